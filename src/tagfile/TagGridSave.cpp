/*
 * Passes an edited grid through a single run object, which supplies the plan's inputs and then
 * writes the result.
 */
#include "TagGridSave.h"

#include "TagFileRun.h"
#include "TagFileUpdate.h"
#include "TagGridDocument.h"

std::optional<UpdateWritten> SaveTagGrid(UserInterface& ui, const TagGridDocument& document, const QString& path,
                                         UpdateBackup backup)
{
    TagFileRun run(ui, QString());
    run.TakeTagFile(document.EditedFile(), document.TagsOfFile(), document.Separator());
    // Must precede WriteUpdate, which reads the output form and the file to back up from this
    // path.
    run.SetOutputPath(path);
    const UpdatePlan plan = PlanUpdate(run.Existing(), run.Tags(), run.Table(), run.Separator());
    std::optional<UpdateWritten> written = WriteUpdate(run, plan, UpdateMode::Write, backup);
    // Runs after a failed write too, so the result is held rather than returned at once.
    run.Finish();
    return written;
}
