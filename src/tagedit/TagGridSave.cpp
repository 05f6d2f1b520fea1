/*
 * Writes an edited grid by the update's own plan and write steps, then reads the result back as a
 * fresh document. SaveTagGrid owns the run and lends it to WriteTagGrid, which looks through the
 * tag names before it hands the run the document's file, tags, table and separator. When the
 * writing returns nothing, the document keeps its modified state.
 */
#include "TagGridSave.h"

#include "platform/Cp1252.h"
#include "platform/UserInterface.h"
#include "tagfile/CellNames.h"
#include "tagfile/ExistingTagFile.h"
#include "tagfile/TagFileRun.h"
#include "tagfile/TagFileUpdate.h"

namespace {
// The first tag name of row 1 that Windows-1252 cannot hold, with its cell and the character.
struct UnheldTagName {
    QString name;
    GridCell cell;
    QString character;
};

std::optional<UnheldTagName> FirstUnheldTagName(const VariantArray& grid)
{
    for (int c = 2; c <= grid.Columns(); ++c) {
        const Variant& name = grid.At(1, c);
        if (name.Type() != VarType::String) continue;
        const QString& text = name.AsString();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (HasAnsiCode(text[i])) continue;
            // A character stored as a surrogate pair is reported whole; a high surrogate that ends
            // the text has no partner and is taken alone.
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            return UnheldTagName{text, {1, c}, text.mid(i, length)};
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<UpdateWritten> WriteTagGrid(UserInterface& ui, TagFileRun& run, const TagGridDocument& document,
                                          UpdateMode mode, UpdateBackup backup)
{
    if (const std::optional<UnheldTagName> unheld = FirstUnheldTagName(document.Grid())) {
        run.Finish();
        // All four texts go into one arg call, so a "%2" inside the path or the tag name is not
        // taken for a placeholder.
        ui.ErrorDialog(QStringLiteral("Cannot write \"%1\": the tag \"%2\" (%3) holds \"%4\", a character outside "
                                      "Windows-1252, which a TAG file's tag names cannot hold; nothing was written.")
                           .arg(run.OutputPath(), unheld->name, CellName(unheld->cell), unheld->character));
        return std::nullopt;
    }
    run.TakeTagFile(document.EditedFile(), document.TagsOfFile(), document.Table(), document.Separator());
    const UpdatePlan plan = PlanUpdate(run.Existing(), run.Tags(), run.Table(), run.Separator());
    return WriteUpdate(run, plan, mode, backup);
}

std::optional<SavedTagGrid> SaveTagGrid(UserInterface& ui, TagGridDocument& document, const QString& path,
                                        UpdateBackup backup)
{
    std::optional<UpdateWritten> written;
    {
        TagFileRun run(ui, QString());
        run.SetOutputPath(path);
        written = WriteTagGrid(ui, run, document, UpdateMode::Write, backup);
        run.Finish();
    }
    if (!written) return std::nullopt;
    SavedTagGrid result{std::move(*written), nullptr};
    // A document just built has done_ and saved_ both at 0 and so counts as unmodified; only
    // without one must the old document be marked.
    if (std::optional<ExistingTagFile> file = ReadExistingTagFile(path, ui))
        result.saved = std::make_unique<TagGridDocument>(std::move(*file), document.Table(), document.Separator());
    else
        document.MarkSaved();
    return result;
}
