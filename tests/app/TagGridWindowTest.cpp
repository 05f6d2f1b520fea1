// The grid window on the offscreen platform, opened as the user opens it (the main window's
// check): the keys of a spreadsheet held to the rules, the findings and the filters, undo and
// redo, and the saves with the question before unsaved changes are closed.

#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "GridWindowFixture.h"
#include "app/FindingsModel.h"
#include "app/TagGridModel.h"
#include "app/TagGridView.h"
#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "platform/StatusBar.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"
#include "tagedit/TypedCellValue.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

class GridWindow : public GridWindowFixture {
protected:
    QString Created(const QString& name) { return GridWindowFixture::Created(name, "T1\r\nT2\r\nT3\r\n"); }
};

// The grid's row of a parameter (PARAMn is in row n + 1) and column of a tag (Tn in column n + 1).
GridCell At(int parameter, int tag) { return {parameter + 1, tag + 1}; }

QModelIndex ShownIndex(TagGridWindow& window, GridCell cell)
{
    auto* filter = static_cast<QSortFilterProxyModel*>(Grid(window)->model());
    return filter->mapFromSource(Model(window).IndexOf(cell));
}

void Select(TagGridWindow& window, GridCell cell)
{
    Grid(window)->selectionModel()->setCurrentIndex(ShownIndex(window, cell), QItemSelectionModel::ClearAndSelect);
}

QString ShownValue(const TagGridWindow& window, GridCell cell)
{
    return ShownText(window.Document().Grid().At(cell.row, cell.column));
}

QLineEdit* Editor(TagGridWindow& window)
{
    for (QLineEdit* editor : Grid(window)->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

// Types text into the current cell as a user does: the first key opens the editor, Enter ends it.
void Type(TagGridWindow& window, const QString& text)
{
    QTest::keyClicks(Grid(window), text.left(1));
    QLineEdit* editor = Editor(window);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text on its next turn of the event loop.
    QCoreApplication::processEvents();
}

TEST_F(GridWindow, TypingGoesThroughTheRulesAndEveryChangeUndoes)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx"));
        // PARAM19 must be a number of at most 24 (its default is 2).
        Select(window, At(19, 1));
        Type(window, QStringLiteral("12"));
        EXPECT_EQ(window.Document().Grid().At(20, 2).Type(), VarType::Double);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("12"));
        EXPECT_EQ(window.Document().MarksOf(At(19, 1)), kEditedMark);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx *"));
        EXPECT_EQ(window.CurrentCell(), At(20, 1));  // Enter moved down

        // An error is refused with its reason, and the cell keeps its value; the editor stays
        // open with the text typed, for the user to mend, until Escape drops it.
        Select(window, At(19, 1));
        QTest::keyClick(Grid(window), Qt::Key_F2);
        ASSERT_NE(Editor(window), nullptr);
        EXPECT_EQ(Editor(window)->text(), QStringLiteral("12"));
        // F2 puts the cursor at the end of the text, nothing selected.
        EXPECT_EQ(Editor(window)->cursorPosition(), 2);
        EXPECT_FALSE(Editor(window)->hasSelectedText());
        Editor(window)->selectAll();
        QTest::keyClicks(Editor(window), QStringLiteral("1,5"));
        QTest::keyClick(Editor(window), Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("The value is not taken: it would be an error.\n\n"
                                                        "B20 (T1, PARAM19) \"1,5\": not a number (a decimal comma? "
                                                        "write \"1.5\")"));
        dialogs.boxes.clear();
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("12"));
        ASSERT_NE(Editor(window), nullptr);
        EXPECT_EQ(Editor(window)->text(), QStringLiteral("1,5"));
        EXPECT_EQ(window.CurrentCell(), At(19, 1));
        // A click on another cell leaves the editor as it is, with no second word, and the
        // cursor comes back to the cell being mended.
        {
            const QModelIndex other = ShownIndex(window, At(22, 2));
            QTest::mouseClick(Grid(window)->viewport(), Qt::LeftButton, {}, Grid(window)->visualRect(other).center());
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialogs.boxes.empty());
            ASSERT_NE(Editor(window), nullptr);
            EXPECT_EQ(Editor(window)->text(), QStringLiteral("1,5"));
            EXPECT_EQ(window.CurrentCell(), At(19, 1));
        }
        // A save while the refused text is open does not go ahead: the edit is the user's to
        // mend, as the status bar says.
        Part<QPushButton>(window, "saveButton")->click();
        EXPECT_TRUE(window.Document().IsModified());
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_EQ(Part<TStatusBar>(window, "statusBar")->Panel(0).Text,
                  QStringLiteral("B20 holds a value that is refused: mend it, or drop it with Escape"));
        QTest::keyClick(Editor(window), Qt::Key_Escape);
        EXPECT_EQ(Editor(window), nullptr);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("12"));

        // A warning is taken and marked; Delete empties, which warns too.
        Select(window, At(19, 2));
        Type(window, QStringLiteral("30"));
        EXPECT_EQ(window.Document().MarksOf(At(19, 2)), kWarningMark | kEditedMark);
        Select(window, At(19, 1));
        QTest::keyClick(Grid(window), Qt::Key_Delete);
        EXPECT_EQ(window.Document().Grid().At(20, 2).Type(), VarType::Empty);
        EXPECT_EQ(window.Document().Report().warnings, 2);

        // Ctrl+Z takes each change back in turn; Ctrl+Y and Ctrl+Shift+Z make it again.
        QTest::keyClick(Grid(window), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("12"));
        QTest::keyClick(Grid(window), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QString());
        QTest::keyClick(Grid(window), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Grid(window), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Grid(window), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("2"));
        EXPECT_EQ(ShownValue(window, At(19, 2)), QStringLiteral("2"));
        EXPECT_FALSE(Part<QPushButton>(window, "undoButton")->isEnabled());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx"));
        QTest::keyClick(Grid(window), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("12"));
        EXPECT_TRUE(Part<QPushButton>(window, "undoButton")->isEnabled());
        EXPECT_TRUE(dialogs.boxes.empty());
    });
}

// A cell typed again as its editor shows it comes back as it was, with nothing to undo: an
// empty text stays a text (its editor shows the apostrophe that makes one), as does a text
// that reads as a number.
TEST_F(GridWindow, RetypingACellLeavesItAsItWas)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        const struct {
            const char* typed;
            const char* editor;
        } cases[] = {{"'", "'"}, {"'12", "'12"}, {"X7", "X7"}};
        const QString created = ShownValue(window, At(3, 1));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            Select(window, At(3, 1));
            Type(window, QString::fromUtf8(c.typed));
            const Variant typed = window.Document().Grid().At(4, 2);
            ASSERT_EQ(typed.Type(), VarType::String);

            Select(window, At(3, 1));
            QTest::keyClick(Grid(window), Qt::Key_F2);
            ASSERT_NE(Editor(window), nullptr);
            EXPECT_EQ(Editor(window)->text(), QString::fromUtf8(c.editor));
            QTest::keyClick(Editor(window), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(window.Document().Grid().At(4, 2).Type(), VarType::String);
            EXPECT_EQ(window.Document().Grid().At(4, 2).AsString(), typed.AsString());

            // One undo takes the typing back: the retyping changed nothing.
            QTest::keyClick(Grid(window), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(ShownValue(window, At(3, 1)), created);
        }
        EXPECT_TRUE(dialogs.boxes.empty());
    });
}

TEST_F(GridWindow, BlocksCopyAndPasteInTheFormOfSpreadsheetPrograms)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        // PARAM19 and PARAM20 of T1 and T2.
        Grid(window)->selectionModel()->select(
            QItemSelection(ShownIndex(window, At(19, 1)), ShownIndex(window, At(20, 2))),
            QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(Grid(window), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2\t2\r\n3\t3\r\n"));

        // A block with a quoted line break and doubled quotes lands cell for cell from the current cell.
        Select(window, At(13, 2));
        QApplication::clipboard()->setText(QStringLiteral("\"two\nlines\"\t4\r\n5\t\"say \"\"hi\"\"\"\r\n"));
        QTest::keyClick(Grid(window), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(13, 2)), QStringLiteral("two\nlines"));
        EXPECT_EQ(window.Document().Grid().At(14, 4).Type(), VarType::Double);
        EXPECT_EQ(ShownValue(window, At(13, 3)), QStringLiteral("4"));
        EXPECT_EQ(ShownValue(window, At(14, 2)), QStringLiteral("5"));
        EXPECT_EQ(ShownValue(window, At(14, 3)), QStringLiteral("say \"hi\""));
        // A text where the default is a number is a warning: taken and marked.
        EXPECT_EQ(window.Document().MarksOf(At(13, 2)), kWarningMark | kEditedMark);
        // The paste is one change.
        Part<QPushButton>(window, "undoButton")->click();
        EXPECT_EQ(ShownValue(window, At(13, 2)), QStringLiteral("2"));
        EXPECT_EQ(ShownValue(window, At(14, 3)), QStringLiteral("3"));

        // One value onto a selection fills it; an error anywhere refuses the whole paste.
        Grid(window)->selectionModel()->select(
            QItemSelection(ShownIndex(window, At(19, 1)), ShownIndex(window, At(19, 3))),
            QItemSelectionModel::ClearAndSelect);
        QApplication::clipboard()->setText(QStringLiteral("7\r\n"));
        QTest::keyClick(Grid(window), Qt::Key_V, Qt::ControlModifier);
        for (int tag = 1; tag <= 3; ++tag) EXPECT_EQ(ShownValue(window, At(19, tag)), QStringLiteral("7"));
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keyClick(Grid(window), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Nothing is pasted: a value would be an error.\n\n"
                                                        "B20 (T1, PARAM19) \"abc\": not a number\n"
                                                        "... and 2 more cells with an error"));
        for (int tag = 1; tag <= 3; ++tag) EXPECT_EQ(ShownValue(window, At(19, tag)), QStringLiteral("7"));
        dialogs.boxes.clear();

        // A block that reaches beyond the grid is refused whole.
        Select(window, At(104, 3));
        QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n"));
        QTest::keyClick(Grid(window), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text,
                  QStringLiteral("The block of 1 rows and 2 columns does not fit into the grid from D105."));
        dialogs.boxes.clear();
    });
}

TEST_F(GridWindow, SetValueAndBackToDefaultWorkOnTheSelection)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        // A parameter's row, chosen by its name: every tag shown gets the value.
        Part<QLineEdit>(window, "tagFilterEdit")->setText(QStringLiteral("T?"));
        Grid(window)->selectionModel()->select(ShownIndex(window, At(13, 1)),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        dialogs.textAnswers = {QStringLiteral("9")};
        Part<QPushButton>(window, "setValueButton")->click();
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0], QStringLiteral("Set Value: The value of the 3 selected cells:"));
        for (int tag = 1; tag <= 3; ++tag) EXPECT_EQ(ShownValue(window, At(13, tag)), QStringLiteral("9"));

        // Back to the default: a qualified item gets its tag again.
        Select(window, At(2, 2));
        Type(window, QStringLiteral("AREA5.T2.X2"));
        EXPECT_EQ(window.Document().MarksOf(At(2, 2)), kWarningMark | kEditedMark);
        Select(window, At(2, 2));
        Part<QPushButton>(window, "defaultButton")->click();
        EXPECT_EQ(ShownValue(window, At(2, 2)), QStringLiteral("T2.X2"));
        EXPECT_EQ(window.Document().MarksOf(At(2, 2)), kNoMark);
        EXPECT_TRUE(dialogs.boxes.empty());
    });
}

TEST_F(GridWindow, TheFiltersAndTheFindingsLeadToTheCells)
{
    const QString path = Created(QStringLiteral("plant.csv"));
    QByteArray text = TempDir::Read(path);
    // T2's PARAM19 out of range, T3's PARAM20 edited within it.
    text.replace("PARAM19,2,2,2\r\n", "PARAM19,2,30,2\r\n");
    text.replace("PARAM20,3,3,3\r\n", "PARAM20,3,3,4\r\n");
    dir.Write(QStringLiteral("plant.csv"), text);
    Open(path, [&](TagGridWindow& window) {
        QAbstractItemModel& shown = *Grid(window)->model();
        EXPECT_EQ(shown.columnCount(), 3);
        Part<QComboBox>(window, "showCombo")->setCurrentIndex(1);  // tags with findings
        EXPECT_EQ(shown.columnCount(), 1);
        EXPECT_EQ(shown.headerData(0, Qt::Horizontal).toString(), QStringLiteral("T2"));
        Part<QComboBox>(window, "showCombo")->setCurrentIndex(2);  // tags with edits
        EXPECT_EQ(shown.columnCount(), 2);
        Part<QLineEdit>(window, "tagFilterEdit")->setText(QStringLiteral("*3"));
        EXPECT_EQ(shown.columnCount(), 1);
        EXPECT_EQ(shown.headerData(0, Qt::Horizontal).toString(), QStringLiteral("T3"));

        // The finding's cell is selected, with every tag shown again when its tag was filtered out.
        ASSERT_EQ(ShownFindings(window), 1);
        EXPECT_EQ(ShownFinding(window, 0, 1), QStringLiteral("C20"));
        ChooseFinding(window, 0);
        EXPECT_EQ(window.CurrentCell(), At(19, 2));
        EXPECT_EQ(Part<QLineEdit>(window, "tagFilterEdit")->text(), QString());
        EXPECT_EQ(shown.columnCount(), 3);

        // Ctrl+F leads to the field; Enter goes to the next tag whose name holds the text.
        QTest::keyClick(Grid(window), Qt::Key_F, Qt::ControlModifier);
        Part<QLineEdit>(window, "findTagEdit")->setText(QStringLiteral("t3"));
        QTest::keyClick(Part<QLineEdit>(window, "findTagEdit"), Qt::Key_Return);
        EXPECT_EQ(window.CurrentCell(), At(19, 3));
        Part<QLineEdit>(window, "findTagEdit")->setText(QStringLiteral("NONE*"));
        QTest::keyClick(Part<QLineEdit>(window, "findTagEdit"), Qt::Key_Return);
        EXPECT_EQ(Part<TStatusBar>(window, "statusBar")->Panel(0).Text,
                  QStringLiteral("No tag shown matches \"NONE*\""));
    });
}

TEST_F(GridWindow, TooltipsSayTheDefaultTheRuleAndWhatANewFileWouldHold)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        Select(window, At(19, 2));
        Type(window, QStringLiteral("30"));
        Select(window, At(2, 3));
        Type(window, QStringLiteral("AREA5.X2"));
        QAbstractItemModel& shown = *Grid(window)->model();
        // A parameter's row: its default value and its rule in words.
        const struct {
            int parameter;
            const char* tooltip;
        } rows[] = {
            {2, "Row 3\nDefault value: \"X2\"\nValues: an OPC item that starts with its own tag and \".\""},
            {19, "Row 20\nDefault value: \"2\"\nValues: a number from 1 to 24"},
            {20, "Row 21\nDefault value: \"3\"\nValues: a number at least 1"},
            {21, "Row 22\nDefault value: \"1\"\nValues: a number from 1 to 4"},
            {26, "Row 27\nDefault value: \"3\"\nValues: a number other than 0"},
            {40, "Row 41\nDefault value: \"2\"\nValues: a number"},
        };
        for (const auto& row : rows)
            EXPECT_EQ(shown.headerData(row.parameter - 1, Qt::Vertical, Qt::ToolTipRole).toString(),
                      QString::fromUtf8(row.tooltip));
        // A cell: what a new file would hold there, then its findings.
        const struct {
            GridCell cell;
            const char* tooltip;
        } cells[] = {
            {At(19, 2),
             "C20\nA new file would hold \"2\"\nwarning: outside the range: above 24: a default would "
             "become 2"},
            {At(2, 3), "D3\nA new file would hold \"T3.X2\"\nwarning: not qualified: does not start with \"T3.\""},
            {At(19, 1), "B20\nA new file would hold \"2\""},
        };
        for (const auto& cell : cells)
            EXPECT_EQ(ShownIndex(window, cell.cell).data(Qt::ToolTipRole).toString(), QString::fromUtf8(cell.tooltip));
    });
}

TEST_F(GridWindow, ColumnsFitTheirTextsUpToAWidthAndFitAgainAfterAnEdit)
{
    const QString path = GridWindowFixture::Created(
        QStringLiteral("plant.xlsx"), "T1\r\nFIC101_FEED\r\nUNIT3_FIC102_REFLUX_FLOW_TO_THE_TOP_OF_COLUMN_C3\r\n");
    Open(path, [&](TagGridWindow& window) {
        TagGridView& grid = *Grid(window);
        const QFontMetrics metrics = grid.fontMetrics();
        // Its longest text is an OPC item, "FIC101_FEED.X12".
        EXPECT_GE(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("FIC101_FEED.X12")));
        EXPECT_LT(grid.columnWidth(1), 2 * metrics.horizontalAdvance(QStringLiteral("FIC101_FEED.X12")));
        EXPECT_LT(grid.columnWidth(0), grid.columnWidth(1));
        EXPECT_EQ(grid.columnWidth(2), 320);
        // An edit that makes a text longer widens its column.
        const QString item = QStringLiteral("AREA5.T1.A_LONGER_ITEM_NAME");
        Select(window, At(3, 1));
        Type(window, item);
        EXPECT_GE(grid.columnWidth(0), metrics.horizontalAdvance(item));
        // A double-click on a header's edge fits the column again.
        grid.setColumnWidth(1, 30);
        emit grid.horizontalHeader()->sectionHandleDoubleClicked(1);
        EXPECT_GE(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("FIC101_FEED.X12")));
    });
}

// The findings list shows each finding's text whole, fitted again when its rows change: a
// warning added by an edit, the edited values shown.
TEST_F(GridWindow, TheFindingsListShowsEachFindingsTextWhole)
{
    const QString path = GridWindowFixture::Created(QStringLiteral("plant.xlsx"),
                                                    "T1\r\nUNIT3_FIC102_REFLUX_FLOW_TO_THE_TOP_OF_COLUMN_C3\r\n");
    Open(path, [&](TagGridWindow& window) {
        auto* table = Part<QTableView>(window, "findingsTable");
        const QFontMetrics metrics = table->fontMetrics();
        // Every finding in view: its text, and the width its cell shows.
        const auto expectWhole = [&](const char* when) {
            const QAbstractItemModel* shown = table->model();
            ASSERT_GT(shown->rowCount(), 0) << when;
            for (int row = 0; row < shown->rowCount() && table->rowViewportPosition(row) < table->viewport()->height();
                 ++row) {
                const QModelIndex index = shown->index(row, FindingsModel::kFinding);
                const QString text = index.data().toString();
                EXPECT_GE(table->visualRect(index).width(), metrics.horizontalAdvance(text))
                    << when << ": " << text.toStdString();
            }
        };
        // An edit of the long tag's item, within the rules: a finding once the edits are shown.
        Select(window, At(2, 2));
        Type(window, QStringLiteral("UNIT3_FIC102_REFLUX_FLOW_TO_THE_TOP_OF_COLUMN_C3.Y2"));
        EXPECT_EQ(ShownFindings(window), 0);
        Part<QCheckBox>(window, "showEditsBox")->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(ShownFindings(window), 1);
        expectWhole("the edited values shown");
        EXPECT_GT(table->columnWidth(FindingsModel::kFinding), 320);
        // A warning, whose text is longer still.
        Select(window, At(3, 2));
        Type(window, QStringLiteral("AREA5.X3"));
        QCoreApplication::processEvents();
        ASSERT_EQ(ShownFindings(window), 3);
        EXPECT_TRUE(ShownFinding(window, 1, FindingsModel::kFinding)
                        .startsWith(QStringLiteral("not qualified: does not start with \"UNIT3_FIC102_")));
        expectWhole("a warning");
    });
}

TEST_F(GridWindow, TheGridsKeysWorkWhereverTheFocusIsAndF6MovesBetweenThePanes)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        Select(window, At(19, 1));
        Type(window, QStringLiteral("12"));
        auto* findings = Part<QTableView>(window, "findingsTable");
        auto* setValue = Part<QPushButton>(window, "setValueButton");
        // Ctrl+Z from the findings, Ctrl+Y from a button, Ctrl+G from the filter's list.
        findings->setFocus();
        QTest::keyClick(findings, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("2"));
        setValue->setFocus();
        QTest::keyClick(setValue, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("12"));
        dialogs.textAnswers = {QStringLiteral("D30")};
        QTest::keyClick(Part<QComboBox>(window, "showCombo"), Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(window.CurrentCell(), At(29, 3));
        ASSERT_FALSE(dialogs.questions.empty());
        EXPECT_EQ(dialogs.questions.back(),
                  QStringLiteral("Go to Cell: A cell (C14), or a tag and a parameter (FIC101 / PV Item):"));

        // A button pressed while an edit is open takes the edit first: Back to Default then
        // puts the default over it, and the edit is a change of its own to undo.
        Select(window, At(20, 1));
        QTest::keyClicks(Grid(window), QStringLiteral("4"));
        ASSERT_NE(Editor(window), nullptr);
        QTest::mouseClick(Part<QPushButton>(window, "defaultButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(Editor(window), nullptr);
        EXPECT_EQ(ShownValue(window, At(20, 1)), QStringLiteral("3"));
        Part<QPushButton>(window, "undoButton")->click();
        EXPECT_EQ(ShownValue(window, At(20, 1)), QStringLiteral("4"));

        // F6 moves between the grid and the findings, either way.
        Grid(window)->setFocus();
        QTest::keyClick(Grid(window), Qt::Key_F6);
        EXPECT_TRUE(findings->hasFocus());
        QTest::keyClick(findings, Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_TRUE(Grid(window)->hasFocus());

        // Tab goes through every control in the window's order; in the grid it moves between
        // the cells, and it leaves the findings table.
        QStringList order;
        QWidget* widget = Part<QLineEdit>(window, "tagFilterEdit");
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window) && window.isAncestorOf(widget))
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != Part<QLineEdit>(window, "tagFilterEdit"));
        EXPECT_EQ(order, QStringList({"tagFilterEdit", "showCombo", "findTagEdit", "grid", "undoButton", "redoButton",
                                      "setValueButton", "defaultButton", "saveButton", "saveAsButton", "showEditsBox",
                                      "findingsTable", "checkServerButton", "saveReportButton", "closeButton"}));
        EXPECT_TRUE(Grid(window)->tabKeyNavigation());
        EXPECT_FALSE(findings->tabKeyNavigation());
        EXPECT_TRUE(dialogs.boxes.empty());
    });
}

TEST_F(GridWindow, TheRightClickMenuCutsCopiesWithHeadersAndGoesToACell)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        const auto action = [&](const char* name) {
            auto* found = Grid(window)->findChild<QAction*>(QString::fromLatin1(name));
            EXPECT_NE(found, nullptr) << name;
            return found;
        };
        QStringList entries;
        for (QAction* entry : Grid(window)->findChild<QMenu*>(QStringLiteral("gridMenu"))->actions())
            if (!entry->isSeparator()) entries << entry->text();
        EXPECT_EQ(entries, QStringList({"Cu&t", "&Copy", "Copy with &Headers", "&Paste", "&Delete", "Set &Value...",
                                        "&Back to Default", "&Go to Cell..."}));

        // B20:C20 with the tag names above and the parameter name before.
        Grid(window)->selectionModel()->select(
            QItemSelection(ShownIndex(window, At(19, 1)), ShownIndex(window, At(19, 2))),
            QItemSelectionModel::ClearAndSelect);
        action("copyWithHeadersAction")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("TAG\tT1\tT2\r\nPARAM19\t2\t2\r\n"));
        // Cut copies and empties, as one change to undo.
        action("cutAction")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2\t2\r\n"));
        EXPECT_EQ(ShownValue(window, At(19, 1)), QString());
        EXPECT_EQ(ShownValue(window, At(19, 2)), QString());
        Part<QPushButton>(window, "undoButton")->click();
        EXPECT_EQ(ShownValue(window, At(19, 2)), QStringLiteral("2"));

        // Go to a tag's parameter, its tag filtered out first; a name the grid lacks is said.
        Part<QLineEdit>(window, "tagFilterEdit")->setText(QStringLiteral("T1"));
        dialogs.textAnswers = {QStringLiteral("T3 / PARAM13")};
        action("goToCellAction")->trigger();
        EXPECT_EQ(window.CurrentCell(), At(13, 3));
        EXPECT_EQ(Part<QLineEdit>(window, "tagFilterEdit")->text(), QString());
        dialogs.textAnswers = {QStringLiteral("T9 / PARAM13")};
        action("goToCellAction")->trigger();
        EXPECT_EQ(window.CurrentCell(), At(13, 3));
        EXPECT_EQ(Part<TStatusBar>(window, "statusBar")->Panel(0).Text,
                  QStringLiteral("No cell of the grid is \"T9 / PARAM13\""));
        EXPECT_TRUE(dialogs.boxes.empty());
    });
}

TEST_F(GridWindow, SavingWritesAsTheUpdateDoesAndAsksBeforeChangesAreLost)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    const QByteArray before = TempDir::Read(path);
    Open(path, [&](TagGridWindow& window) {
        // An edit still open when the window is to close is taken first.
        Select(window, At(19, 1));
        QTest::keyClicks(Grid(window), QStringLiteral("3"));
        ASSERT_NE(Editor(window), nullptr);
        QTest::keyClicks(Editor(window), QStringLiteral("0"));

        // Closing asks; Cancel stays.
        dialogs.saveChangesAnswers = {SaveChangesAnswer::Cancel};
        Part<QPushButton>(window, "closeButton")->click();
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0], QStringLiteral("TAG File: Save the changes to \"plant.xlsx\"?"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("30"));

        // Ctrl+S: in place, the previous file kept beside it, and the findings those of the file saved.
        QTest::keyClick(Grid(window), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(TempDir::Read(dir.Path(QStringLiteral("plant.bak.xlsx"))), before);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx"));
        EXPECT_EQ(Part<TStatusBar>(window, "statusBar")->Panel(0).Text, QStringLiteral("Saved: ") + path);
        EXPECT_EQ(window.Document().Report().warnings, 1);
        EXPECT_EQ(ShownFinding(window, 0, 1), QStringLiteral("B20"));
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("30"));
        EXPECT_TRUE(dialogs.boxes.empty());
        // The cursor stays where it was, and Undo goes back past the save, as in a spreadsheet;
        // Redo comes back to the values saved.
        EXPECT_EQ(window.CurrentCell(), At(19, 1));
        ASSERT_TRUE(Part<QPushButton>(window, "undoButton")->isEnabled());
        QTest::keyClick(Grid(window), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("2"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx *"));
        QTest::keyClick(Grid(window), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(ShownValue(window, At(19, 1)), QStringLiteral("30"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx"));

        // Save As another form: the path follows; the other form's file holds the edit.
        Select(window, At(20, 1));
        Type(window, QStringLiteral("4"));
        const QString csv = dir.Path(QStringLiteral("plant.csv"));
        dialogs.saveAnswers = {csv};
        Part<QPushButton>(window, "saveAsButton")->click();
        ASSERT_FALSE(dialogs.saveDialogs.empty());
        EXPECT_EQ(dialogs.saveDialogs.back().title, QStringLiteral("Save the TAG File As"));
        EXPECT_EQ(dialogs.saveDialogs.back().fileName, QStringLiteral("plant.xlsx"));
        EXPECT_EQ(window.Path(), csv);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.csv"));
        const QByteArray written = TempDir::Read(csv);
        EXPECT_TRUE(written.contains("PARAM19,30,2,2\r\n")) << written.toStdString();
        EXPECT_TRUE(written.contains("PARAM20,4,3,3\r\n")) << written.toStdString();
        // In another form the values are others (every one a text): the history stays behind.
        EXPECT_FALSE(Part<QPushButton>(window, "undoButton")->isEnabled());

        // With changes, Save answers the question and the window closes.
        Select(window, At(20, 1));
        Type(window, QStringLiteral("5"));
        dialogs.saveChangesAnswers = {SaveChangesAnswer::Save};
        Part<QPushButton>(window, "closeButton")->click();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(TempDir::Read(dir.Path(QStringLiteral("plant.csv"))).contains("PARAM20,5,3,3\r\n"));
    EXPECT_TRUE(QFileInfo::exists(dir.Path(QStringLiteral("plant.bak.csv"))));
}

TEST_F(GridWindow, AFailedSaveKeepsTheChangesAndTheFile)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Open(path, [&](TagGridWindow& window) {
        Select(window, At(19, 1));
        Type(window, QStringLiteral("5"));
        dialogs.saveAnswers = {dir.Path(QStringLiteral("no such folder/plant.xlsx"))};
        Part<QPushButton>(window, "saveAsButton")->click();
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(window.Path(), path);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx *"));
        EXPECT_TRUE(window.Document().IsModified());
    });
    EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("no such folder"))));
}

// Dialogs that run a press of a button, once, while the next box shows: the box shows in the
// middle of a run, as a button pressed while the run pumps events would arrive.
class PressingDialogs : public AnsweringDialogs {
public:
    std::function<void()> duringNextBox;
    void ShowBox(const QString& caption, const QString& text, MessageIcon icon) override
    {
        AnsweringDialogs::ShowBox(caption, text, icon);
        if (const std::function<void()> press = std::exchange(duringNextBox, nullptr)) press();
    }
};

// The grid window stands beside the main window: the main window stays usable, each check opens
// a window of its own, each window keeps the default values and separator it was checked with,
// and closing the main window closes them first, asking about unsaved changes.
TEST_F(GridWindow, TwoTagFilesAreOpenAtOnceBesideAUsableMainWindow)
{
    const QString first = Created(QStringLiteral("plant.xlsx"));
    const QString second = Created(QStringLiteral("other.xlsx"));
    dialogs.openAnswers = {first};
    form->CheckTagFileButton->click();
    ASSERT_EQ(ShownGridWindows(*form).size(), 1u);
    for (const QPushButton* button : {form->Button2, form->UpdateTagFileButton, form->CheckTagFileButton})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    // The second file is checked with another separator; the first window keeps its own.
    form->TagNameSeparatorEdit->setText(QStringLiteral("_"));
    dialogs.openAnswers = {second};
    form->CheckTagFileButton->click();
    const std::vector<TagGridWindow*> windows = ShownGridWindows(*form);
    ASSERT_EQ(windows.size(), 2u);
    TagGridWindow& plant = *windows[0];
    TagGridWindow& other = *windows[1];
    EXPECT_EQ(plant.Path(), first);
    EXPECT_EQ(other.Path(), second);
    EXPECT_EQ(plant.Document().Separator(), ".");
    EXPECT_EQ(other.Document().Separator(), "_");
    EXPECT_EQ(plant.Document().Report().errors + plant.Document().Report().warnings, 0);
    // The items of the first 12 parameters of the three tags: not qualified with "_".
    EXPECT_EQ(other.Document().Report().warnings, 36);

    // An edit in one leaves the other as it is.
    Select(plant, At(19, 1));
    Type(plant, QStringLiteral("12"));
    EXPECT_TRUE(plant.Document().IsModified());
    EXPECT_FALSE(other.Document().IsModified());
    EXPECT_EQ(ShownValue(other, At(19, 1)), QStringLiteral("2"));

    // The first window saves with its own separator: as CSV its items are its created values, unqualified.
    const QString csv = dir.Path(QStringLiteral("plant.csv"));
    dialogs.saveAnswers = {csv};
    Part<QPushButton>(plant, "saveAsButton")->click();
    EXPECT_TRUE(TempDir::Read(csv).contains("\r\nPARAM1,X1,X1,X1\r\n")) << TempDir::Read(csv).toStdString();
    EXPECT_EQ(plant.Document().Separator(), ".");

    // Closing the main window closes the grid windows first; one that stays keeps it open.
    Select(other, At(19, 1));
    Type(other, QStringLiteral("13"));
    dialogs.saveChangesAnswers = {SaveChangesAnswer::Cancel};
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ShownGridWindows(*form).size(), 1u);
    dialogs.saveChangesAnswers = {SaveChangesAnswer::Discard};
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ShownGridWindows(*form).empty());
    EXPECT_EQ(dialogs.questions,
              (std::vector<QString>{QStringLiteral("TAG File: Save the changes to \"other.xlsx\"?"),
                                    QStringLiteral("TAG File: Save the changes to \"other.xlsx\"?")}));
    DeleteClosedWindows();
}

// The engine's handles are the process's: one command or save runs at a time across all the
// windows, and a button pressed meanwhile says which runs and does nothing.
TEST_F(GridWindow, ACommandOrASaveRunsAloneAcrossTheWindows)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    const QByteArray before = TempDir::Read(path);
    Open(path, [&](TagGridWindow& window) {
        Select(window, At(19, 1));
        Type(window, QStringLiteral("12"));

        // A save pressed while the main window's command runs.
        bool created = false;
        form->onCreate = [&] {
            Part<QPushButton>(window, "saveButton")->click();
            created = true;
        };
        form->Button2->click();
        form->onCreate = nullptr;
        EXPECT_TRUE(created);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text,
                  QStringLiteral("\"Create New TAG File\" is still running. Wait until it has ended, then try again."));
        EXPECT_EQ(TempDir::Read(path), before);
        EXPECT_TRUE(window.Document().IsModified());
        dialogs.boxes.clear();

        // A command pressed while the grid window's save runs (its error box shows within it).
        PressingDialogs pressing;
        bool checked = false;
        form->onCheck = [&] { checked = true; };
        pressing.duringNextBox = [&] { form->CheckTagFileButton->click(); };
        pressing.saveAnswers = {dir.Path(QStringLiteral("no such folder/plant.xlsx"))};
        Part<QPushButton>(window, "saveAsButton")->click();
        EXPECT_FALSE(checked);
        ASSERT_EQ(pressing.boxes.size(), 2u);
        EXPECT_EQ(pressing.boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(pressing.boxes[1].text, QStringLiteral("The save of \"plant.xlsx\" is still running. Wait until it "
                                                         "has ended, then try again."));

        // Once a run has ended, the next one starts.
        form->CheckTagFileButton->click();
        EXPECT_TRUE(checked);
        form->onCheck = nullptr;
        Part<QPushButton>(window, "saveButton")->click();
        EXPECT_FALSE(window.Document().IsModified());
        EXPECT_NE(TempDir::Read(path), before);
    });
}

}  // namespace
