#pragma once

#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Clicks the main window's check button for the TAG file at path (the open dialog answered with
// it) and runs work while the grid window shows: the command lets events be handled while it
// reads, so a timer waits for the window. The window is made active first (its shortcuts need
// it) and is closed after work, its changes dropped, unless work closed it. Fails the test when
// the window does not show.
inline void CheckedInGridWindow(TTAGDefaultValuesForm& form, AnsweringDialogs& dialogs, const QString& path,
                                const std::function<void(TagGridWindow&)>& work)
{
    dialogs.openAnswers = {path};
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = form.findChild<TagGridWindow*>(QStringLiteral("TagGridWindow"));
        if (!window || !window->isVisible()) return;
        poll.stop();
        shown = true;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        work(*window);
        if (window->isVisible()) {
            dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::Discard);
            window->closeButton->click();
        }
    });
    poll.start(0);
    form.CheckTagFileButton->click();
    EXPECT_TRUE(shown) << "the grid window did not show";
}

// The main window offscreen, with the standard default values beside it (DefaultsTable), for
// the tests of the check and the grid window.
class GridWindowFixture : public ::testing::Test {
protected:
    GridWindowFixture()
    {
        RegisterSpreadsheetApplication();
        form = std::make_unique<TTAGDefaultValuesForm>();
        form->SetProgramFolder(dir.Path(QStringLiteral("x")).chopped(1));
        WriteDefaultsWorkbook(dir.Path(QStringLiteral("TAG File Default Values.xls")), DefaultsTable::Standard());
        form->show();
    }

    // A TAG file made by the create command from the main window for the tags (one a line).
    QString Created(const QString& name, const QByteArray& tags)
    {
        const QString path = dir.Path(name);
        dialogs.openAnswers = {dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\n" + tags)};
        dialogs.saveAnswers = {path};
        form->Button2->click();
        dialogs.boxes.clear();
        return path;
    }

    // The check button on the file; work runs while the grid window shows (CheckedInGridWindow).
    void Open(const QString& path, const std::function<void(TagGridWindow&)>& work)
    {
        CheckedInGridWindow(*form, dialogs, path, work);
    }

    TempDir dir;
    SeparatorGuard regionalSeparator{','};
    AnsweringDialogs dialogs;
    std::unique_ptr<TTAGDefaultValuesForm> form;
};
