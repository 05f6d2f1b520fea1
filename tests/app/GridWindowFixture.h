#pragma once

#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "app/TagGridModel.h"
#include "app/TagGridView.h"
#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

// A part of the grid window by its object name ("undoButton", "statusBar"); null when there
// is none, which fails the test.
template <class Widget>
Widget* Part(const TagGridWindow& window, const char* name)
{
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline TagGridView* Grid(const TagGridWindow& window) { return Part<TagGridView>(window, "grid"); }

// The grid's model under the filter of the tags shown.
inline TagGridModel& Model(const TagGridWindow& window)
{
    return *static_cast<TagGridModel*>(static_cast<QSortFilterProxyModel*>(Grid(window)->model())->sourceModel());
}

// The findings table as the user reads it: its rows, one shown text, and a click on a row.
inline int ShownFindings(const TagGridWindow& window)
{
    return Part<QTableView>(window, "findingsTable")->model()->rowCount();
}
inline QString ShownFinding(const TagGridWindow& window, int row, int column)
{
    const QAbstractItemModel* shown = Part<QTableView>(window, "findingsTable")->model();
    return shown->data(shown->index(row, column)).toString();
}
inline void ChooseFinding(const TagGridWindow& window, int row)
{
    QTableView* table = Part<QTableView>(window, "findingsTable");
    table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The grid windows that show, in the order they were opened.
inline std::vector<TagGridWindow*> ShownGridWindows(const TTAGDefaultValuesForm& form)
{
    std::vector<TagGridWindow*> shown;
    for (TagGridWindow* window : form.findChildren<TagGridWindow*>(QString(), Qt::FindDirectChildrenOnly))
        if (window->isVisible()) shown.push_back(window);
    return shown;
}

// Deletes the grid windows closed (each deletes itself once closed, on the event loop's turn).
inline void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Clicks the main window's check button for the TAG file at path (the open dialog answered with
// it) and runs work on the grid window that the check leaves open beside the main window. The
// window is made active first (its shortcuts need it) and is closed after work, its changes
// dropped, unless work closed it. Fails the test when no new window shows.
inline void CheckedInGridWindow(TTAGDefaultValuesForm& form, AnsweringDialogs& dialogs, const QString& path,
                                const std::function<void(TagGridWindow&)>& work)
{
    dialogs.openAnswers = {path};
    const size_t before = ShownGridWindows(form).size();
    form.CheckTagFileButton->click();
    const std::vector<TagGridWindow*> shown = ShownGridWindows(form);
    ASSERT_EQ(shown.size(), before + 1) << "the grid window did not show";
    QPointer<TagGridWindow> window = shown.back();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    work(*window);
    if (window && window->isVisible()) {
        dialogs.saveChangesAnswers.push_back(SaveChangesAnswer::Discard);
        Part<QPushButton>(*window, "closeButton")->click();
    }
    DeleteClosedWindows();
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
