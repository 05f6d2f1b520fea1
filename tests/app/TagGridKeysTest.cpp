// The grid window's moves as a spreadsheet user makes them, on the offscreen platform: every
// move selects where the cursor goes (or extends the selection with Shift), so that what Delete
// and Set Value change is what the status bar names.

#include "platform/AnsweringDialogs.h"

#include "GridWindowFixture.h"
#include "app/TagGridModel.h"
#include "app/TagGridView.h"
#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "platform/StatusBar.h"
#include "support/QStringPrinting.h"
#include "tagedit/TypedCellValue.h"
#include "tagfile/CellNames.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTest>
#include <functional>
#include <set>

namespace {

// A cell by its name, "C14" (one letter is enough here).
GridCell Named(const QString& name) { return {name.mid(1).toInt(), name[0].unicode() - u'A' + 1}; }

// The cells of "C14" or "B14:D15".
std::set<QString> CellsOf(const QString& range)
{
    // Without a colon the list has one entry, which is then both front and back, so a single cell
    // needs no case of its own.
    const QStringList ends = range.split(u':');
    const GridCell first = Named(ends.front());
    const GridCell last = Named(ends.back());
    std::set<QString> cells;
    // The first cell must be the upper left one; a range written the other way round would give an
    // empty set. "B14:D15" gives 2 rows by 3 columns, 6 cells.
    for (int row = first.row; row <= last.row; ++row)
        for (int column = first.column; column <= last.column; ++column) cells.insert(CellName({row, column}));
    return cells;
}

// Goes from a cell of the sheet through the source model to the view's filter model. A cell
// filtered out gives an invalid index.
QModelIndex ShownIndex(TagGridWindow& window, GridCell cell)
{
    auto* filter = static_cast<QSortFilterProxyModel*>(Grid(window)->model());
    return filter->mapFromSource(Model(window).IndexOf(cell));
}

void Click(TagGridWindow& window, const QString& name)
{
    const QModelIndex index = ShownIndex(window, Named(name));
    // visualRect() is in the viewport's coordinates, so a cell outside the view must be scrolled
    // in first or the click would miss it.
    Grid(window)->scrollTo(index);
    QTest::mouseClick(Grid(window)->viewport(), Qt::LeftButton, {}, Grid(window)->visualRect(index).center());
}

// The value cells whose values differ between two grids.
std::set<QString> Changed(const VariantArray& before, const VariantArray& after)
{
    // Starts at row and column 2, past the names, and expects both grids to be of one size. Types
    // are compared as well as texts, so the text "2" turned into the number 2 counts as a change.
    std::set<QString> cells;
    for (int row = 2; row <= after.Rows(); ++row)
        for (int column = 2; column <= after.Columns(); ++column)
            if (before.At(row, column).Type() != after.At(row, column).Type() ||
                ShownText(before.At(row, column)) != ShownText(after.At(row, column)))
                cells.insert(CellName({row, column}));
    return cells;
}

void Key(TagGridWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(Grid(window), key, modifiers);
}

struct Move {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* start;  // the cell clicked first
    std::function<void(TagGridWindow&)> move;
    const char* selected;  // the cells the status bar names and the edits change
};

// Six tags T1 to T6 in columns B to G, the parameters in rows 2 to 105; E14 is empty.
const Move kMoves[] = {
    {"Click", "D20", [](TagGridWindow&) {}, "D20"},
    {"CtrlHome", "E30", [](TagGridWindow& w) { Key(w, Qt::Key_Home, Qt::ControlModifier); }, "B2"},
    {"CtrlEnd", "C14", [](TagGridWindow& w) { Key(w, Qt::Key_End, Qt::ControlModifier); }, "G105"},
    {"Home", "E30", [](TagGridWindow& w) { Key(w, Qt::Key_Home); }, "B30"},
    {"End", "C30", [](TagGridWindow& w) { Key(w, Qt::Key_End); }, "G30"},
    {"Arrow", "C14", [](TagGridWindow& w) { Key(w, Qt::Key_Down); }, "C15"},
    {"CtrlRightToTheLastFilledBeforeAnEmptyCell", "B14",
     [](TagGridWindow& w) { Key(w, Qt::Key_Right, Qt::ControlModifier); }, "D14"},
    {"CtrlRightOverTheEmptyCellToTheNextFilled", "D14",
     [](TagGridWindow& w) { Key(w, Qt::Key_Right, Qt::ControlModifier); }, "F14"},
    {"CtrlRightToTheGridsEdge", "F14", [](TagGridWindow& w) { Key(w, Qt::Key_Right, Qt::ControlModifier); }, "G14"},
    {"CtrlLeft", "G30", [](TagGridWindow& w) { Key(w, Qt::Key_Left, Qt::ControlModifier); }, "B30"},
    {"CtrlDown", "E2", [](TagGridWindow& w) { Key(w, Qt::Key_Down, Qt::ControlModifier); }, "E13"},
    {"CtrlUp", "C30", [](TagGridWindow& w) { Key(w, Qt::Key_Up, Qt::ControlModifier); }, "C2"},
    {"ShiftArrowExtends", "C14", [](TagGridWindow& w) { Key(w, Qt::Key_Right, Qt::ShiftModifier); }, "C14:D14"},
    {"ShiftArrowsExtendARectangle", "C14",
     [](TagGridWindow& w) {
         // The cell clicked stays the anchor while the other corner moves from C14 to D14 and then
         // to D15, which makes the four cells C14:D15.
         Key(w, Qt::Key_Right, Qt::ShiftModifier);
         Key(w, Qt::Key_Down, Qt::ShiftModifier);
     },
     "C14:D15"},
    {"ShiftCtrlRightExtendsToTheEdge", "B30",
     [](TagGridWindow& w) { Key(w, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier); }, "B30:G30"},
    {"ShiftCtrlEnd", "F104", [](TagGridWindow& w) { Key(w, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier); },
     "F104:G105"},
    {"ShiftSpaceSelectsTheRow", "C14", [](TagGridWindow& w) { Key(w, Qt::Key_Space, Qt::ShiftModifier); }, "B14:G14"},
    {"CtrlSpaceSelectsTheColumn", "C14", [](TagGridWindow& w) { Key(w, Qt::Key_Space, Qt::ControlModifier); },
     "C2:C105"},
    {"RowHeader", "C14",
     [](TagGridWindow& w) {
         // Header sections count from 0 and the first is the sheet's row 2, so section 18 is row
         // 20.
         QHeaderView* header = Grid(w)->verticalHeader();
         QTest::mouseClick(
             header->viewport(), Qt::LeftButton, {},
             QPoint(header->width() / 2, header->sectionViewportPosition(18) + header->sectionSize(18) / 2));
     },
     "B20:G20"},
    {"FindTag", "C14",
     [](TagGridWindow& w) {
         // The search changes only the column: T5 is in F, and the cursor keeps row 14.
         Part<QLineEdit>(w, "findTagEdit")->setText(QStringLiteral("T5"));
         QTest::keyClick(Part<QLineEdit>(w, "findTagEdit"), Qt::Key_Return);
     },
     "F14"},
};

class GridKeys : public GridWindowFixture, public ::testing::WithParamInterface<Move> {};

// Found by GoogleTest through the argument's type. It prints the move's name in place of the bytes
// of the struct.
void PrintTo(const Move& move, std::ostream* out) { *out << move.name; }

TEST_P(GridKeys, WhatTheEditsChangeIsWhatTheStatusBarNames)
{
    const Move& c = GetParam();
    const QString path = Created(QStringLiteral("plant.xlsx"), "T1\r\nT2\r\nT3\r\nT4\r\nT5\r\nT6\r\n");
    Open(path, [&](TagGridWindow& window) {
        // Makes the gap that the moves with Ctrl and an arrow stop at or jump over: Ctrl+Down from
        // E2 ends at E13 because E14 is empty. It is a change of its own, so the single undo below
        // does not bring the value back.
        Click(window, QStringLiteral("E14"));
        Key(window, Qt::Key_Delete);
        ASSERT_TRUE(window.Document().Grid().At(14, 5).Type() == VarType::Empty);

        Click(window, QLatin1String(c.start));
        c.move(window);
        const QString selected = QLatin1String(c.selected);
        const std::set<QString> cells = CellsOf(selected);
        // Read before any edit, so that it is the text the move alone has left there.
        const QString named = Part<TStatusBar>(window, "statusBar")->Panel(1).Text;
        // The blanks after the name matter: without them an expected "B2" would also accept "B20".
        // Four cells read "C14:D15 (4 cells)".
        EXPECT_TRUE(named.startsWith(cells.size() == 1
                                         ? selected + QStringLiteral("  ")
                                         : QStringLiteral("%1 (%2 cells)   ").arg(selected).arg(cells.size())))
            << named.toStdString();

        // Delete empties those cells (E14 is empty already), and Set Value fills them all.
        std::set<QString> filled = cells;
        // Does nothing for a move that leaves E14 out. For the row B14:G14 it leaves five of the
        // six cells, since emptying an empty cell changes nothing.
        filled.erase(QStringLiteral("E14"));
        // A copy, taken with E14 already empty. Both comparisons below are made against it.
        const VariantArray before = window.Document().Grid();
        Key(window, Qt::Key_Delete);
        EXPECT_EQ(Changed(before, window.Document().Grid()), filled);
        // Puts the deleted values back, so that Set Value is measured from the same state as
        // Delete was.
        Part<QPushButton>(window, "undoButton")->click();
        // The value has to differ from what each selected cell holds, or that cell would be
        // missing from the changed ones.
        dialogs.textAnswers = {QStringLiteral("7")};
        Part<QPushButton>(window, "setValueButton")->click();
        EXPECT_EQ(Changed(before, window.Document().Grid()), cells);
        EXPECT_TRUE(dialogs.boxes.empty());
    });
}

INSTANTIATE_TEST_SUITE_P(Moves, GridKeys, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

TEST_F(GridWindowFixture, AHeaderPressedSelectsItsRowOrColumnAndLeavesTheGridWhereItIs)
{
    QByteArray tags;
    // Enough tags to make the grid wider than its view. The assertion on x below fails if there is
    // nothing to scroll.
    for (int tag = 1; tag <= 40; ++tag) tags += "T" + QByteArray::number(tag) + "\r\n";
    const QString path = Created(QStringLiteral("plant.xlsx"), tags);
    Open(path, [&](TagGridWindow& window) {
        TagGridView& grid = *Grid(window);
        Click(window, QStringLiteral("F30"));
        // Scrolled by hand, away from the current cell.
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum() / 2 + 1);
        grid.verticalScrollBar()->setValue(5);
        // Read back and not assumed, because a scroll bar limits a value to its range.
        const int x = grid.horizontalScrollBar()->value();
        const int y = grid.verticalScrollBar()->value();
        ASSERT_GT(x, 0);

        QHeaderView* rows = grid.verticalHeader();
        // The section in the middle of the header is in view already, so pressing it gives the
        // grid no reason of its own to scroll.
        const int row = rows->logicalIndexAt(rows->height() / 2);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          QPoint(rows->width() / 2, rows->sectionViewportPosition(row) + rows->sectionSize(row) / 2));
        // The current cell moves to the pressed row in column F, away from where the view was
        // scrolled by hand. The view must not follow it there.
        EXPECT_EQ(grid.horizontalScrollBar()->value(), x);
        EXPECT_EQ(grid.verticalScrollBar()->value(), y);
        // The current cell keeps its column (F), in the row pressed.
        EXPECT_EQ(window.CurrentCell(), (GridCell{row + 2, 6}));
        // One cell for each of the 40 tags.
        EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 40);

        QHeaderView* columns = grid.horizontalHeader();
        const int column = columns->logicalIndexAt(columns->width() / 2);
        QTest::mouseClick(
            columns->viewport(), Qt::LeftButton, {},
            QPoint(columns->sectionViewportPosition(column) + columns->sectionSize(column) / 2, columns->height() / 2));
        EXPECT_EQ(grid.horizontalScrollBar()->value(), x);
        EXPECT_EQ(grid.verticalScrollBar()->value(), y);
        // This time the row stays, the one pressed before, and the column changes. Section 0 is
        // column B, hence the 2 added to both.
        EXPECT_EQ(window.CurrentCell(), (GridCell{row + 2, column + 2}));
        // One cell for each parameter, rows 2 to 105.
        EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 104);
    });
}

TEST_F(GridWindowFixture, OpenTagFileShowsTheGridWhichEscapeLeavesOpenAndWhichKeepsItsPlace)
{
    const QString path = Created(QStringLiteral("plant.xlsx"), "T1\r\nT2\r\n");
    // Cleared before the first window opens, so that no place kept by an earlier run decides its
    // geometry.
    QSettings(QStringLiteral("tagfilegen"), QStringLiteral("tagfilegen")).clear();
    // Open TAG File... asks for the file and shows it in the grid, with the check's findings.
    dialogs.openDialogs.clear();
    dialogs.openAnswers = {path};
    form->OpenTagFileButton->click();
    ASSERT_EQ(dialogs.openDialogs.size(), 1u);
    EXPECT_EQ(dialogs.openDialogs[0].title, QStringLiteral("Open a TAG File"));
    std::vector<TagGridWindow*> shown = ShownGridWindows(*form);
    ASSERT_EQ(shown.size(), 1u);
    // Valid only until DeleteClosedWindows() runs, and not used after it.
    TagGridWindow& window = *shown[0];
    EXPECT_EQ(window.Path(), path);
    // Escape does not close it; without changes, Close closes it without a question.
    QTest::keyClick(&window, Qt::Key_Escape);
    // Sent to the window and to the grid separately, since a key reaches whichever of them has the
    // focus.
    QTest::keyClick(Grid(window), Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    window.resize(900, 500);
    window.move(40, 30);
    // Read before the window closes, to be compared with the next one.
    const QRect place = window.geometry();
    Part<QPushButton>(window, "closeButton")->click();
    EXPECT_TRUE(dialogs.questions.empty());
    // A closed window is no longer listed as shown, even before DeleteClosedWindows() has removed
    // it.
    EXPECT_TRUE(ShownGridWindows(*form).empty());
    DeleteClosedWindows();

    // The program's argument opens the file with no dialog, in the place the last window had.
    form->OpenTagFile(path);
    // Still the one dialog from the button above, so opening by path has asked for nothing.
    EXPECT_EQ(dialogs.openDialogs.size(), 1u);
    shown = ShownGridWindows(*form);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Path(), path);
    // Only the size is compared; the position is left out.
    EXPECT_EQ(shown[0]->geometry().size(), place.size());
    Part<QPushButton>(*shown[0], "closeButton")->click();
    DeleteClosedWindows();
}

}  // namespace
