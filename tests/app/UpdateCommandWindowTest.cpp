// The update command from the real main window, offscreen, with answered dialogs and a
// program folder of the test's own.

#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "app/Unit4.h"
#include "platform/StatusBar.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <functional>
#include <memory>

namespace {

// Dialogs that click again while the command waits for the TAG file to update.
class ClickingDialogs : public AnsweringDialogs {
public:
    // Runs inside ExecuteOpen, before the prepared answer is returned, so whatever it does happens
    // while the update command is still waiting for its file. Left empty, the dialogs answer as in
    // the base class.
    std::function<void()> whileTagFileDialogShows;
    std::optional<QString> ExecuteOpen(const FileDialogSettings& settings) override
    {
        // The title picks out one dialog: the open dialogs for the tag lists pass straight to the
        // base class, even with a callback set.
        if (settings.title == QLatin1String("Select the TAG File to Update") && whileTagFileDialogShows)
            whileTagFileDialogShows();
        return AnsweringDialogs::ExecuteOpen(settings);
    }
};

class UpdateFromWindow : public ::testing::Test {
protected:
    UpdateFromWindow()
    {
        RegisterSpreadsheetApplication();
        form = std::make_unique<TTAGDefaultValuesForm>();
        // Chopping the one letter "x" off the path leaves the folder with its trailing separator.
        form->SetProgramFolder(dir.Path(QStringLiteral("x")).chopped(1));
        WriteDefaultsWorkbook(dir.Path(QStringLiteral("TAG File Default Values.xls")), DefaultsTable::Standard());
        form->show();
    }

    TempDir dir;
    SeparatorGuard regionalSeparator{','};
    ClickingDialogs dialogs;
    // Declared last, so the form is destroyed first, while the dialogs, the separator and the
    // folder still exist.
    std::unique_ptr<TTAGDefaultValuesForm> form;
};

TEST_F(UpdateFromWindow, TheButtonRunsTheUpdateAndASecondClickMeanwhileIsIgnored)
{
    // An existing TAG file made by the create command from this window.
    const QString existing = dir.Path(QStringLiteral("plant.xls"));
    dialogs.openAnswers = {dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nT1\r\nT2\r\n")};
    dialogs.saveAnswers = {existing};
    form->Button2->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);

    // Create's own box goes, so that the count of one further down is the update's alone.
    dialogs.boxes.clear();
    const QString tagList = dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nT2\r\nT3\r\n");
    const QString output = dir.Path(QStringLiteral("updated.csv"));
    // In the order the update asks: first the tag list, then the TAG file.
    dialogs.openAnswers = {tagList, existing};
    dialogs.saveAnswers = {output};
    bool busyMeanwhile = false;
    dialogs.whileTagFileDialogShows = [&] {
        dialogs.whileTagFileDialogShows = nullptr;
        busyMeanwhile = form->Busy();
        form->UpdateTagFileButton->click();  // a second run would ask for another tag list
        form->Button2->click();
    };
    form->UpdateTagFileButton->click();

    EXPECT_TRUE(busyMeanwhile);
    // One from create and two from the update; a second run let through would raise the count.
    EXPECT_EQ(dialogs.openDialogs.size(), 3u) << "create's tag list, update's tag list and TAG file";
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Success"));
    // The file holds T1 and T2, the new list T2 and T3: T2 is kept, T3 added, and T1 removed and
    // named at the end.
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("TAG File Updated successfully!\n\n") + output +
                                         QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT1"));
    // The save dialog proposed the existing file, though the answer given was another path.
    EXPECT_EQ(dialogs.saveDialogs.back().fileName, existing);
    EXPECT_TRUE(dialogs.saveDialogs.back().overwritePrompt);
    EXPECT_EQ(form->StatusBar1->Panel(0).Text, QString());
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(TempDir::Read(output).startsWith("TAG,T2,T3\r\nPARAM1,X1,X1\r\n"));
}

}  // namespace
