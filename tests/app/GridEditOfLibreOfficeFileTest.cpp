// End to end with an editor that shares no code with ours: the create command makes a TAG file,
// LibreOffice changes cells and adds a notes sheet and saves it as .xlsx, the grid window opens
// the saved file (through the main window's check), types a value, pastes a block with a quoted
// tab, sets a cell back to its default and saves with Ctrl+S; openpyxl then reads the saved
// file. Every edit is there with its kind, LibreOffice's own edit and notes sheet are kept, and
// the file LibreOffice saved is the backup, byte for byte.

#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "GridWindowFixture.h"
#include "app/TagGridModel.h"
#include "app/TagGridView.h"
#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/IndependentReaders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace writer_test_support;

namespace {

const QString kEditScript = QStringLiteral(TFG_EDIT_SCRIPT);

// Tags FIC101, TIC-2 and PIC-4 are columns B, C and D; PARAMn is row n + 1.
GridCell At(int parameter, int column) { return {parameter + 1, column}; }

void Select(TagGridWindow& window, GridCell cell)
{
    auto* filter = static_cast<QSortFilterProxyModel*>(Grid(window)->model());
    Grid(window)->selectionModel()->setCurrentIndex(filter->mapFromSource(Model(window).IndexOf(cell)),
                                                    QItemSelectionModel::ClearAndSelect);
}

// The cell of an openpyxl sheet, rows and columns from 1, as kind and text ("n 12", "s FIC101.X2").
QString CellOf(const ReadSheet& sheet, GridCell cell)
{
    for (const ReadCell& read : sheet.cells) {
        if (read.row + 1 != static_cast<uint32_t>(cell.row) || read.column + 1 != static_cast<uint32_t>(cell.column))
            continue;
        if (read.kind == 'n') return QStringLiteral("n ") + QString::number(std::bit_cast<double>(read.numberBits));
        return QString(QLatin1Char(read.kind)) + u' ' + read.text;
    }
    return QStringLiteral("empty");
}

TEST(GridEditOfLibreOfficeFile, EveryEditReachesTheSavedFileAndLibreOfficesWorkStays)
{
    TFG_NEEDS_INSTALLED(MissingLibreOffice());
    TFG_NEEDS_INSTALLED(MissingPythonModule("uno"));
    TFG_NEEDS_INSTALLED(MissingPythonModule("openpyxl"));

    TempDir dir;
    SeparatorGuard regionalSeparator{','};
    AnsweringDialogs dialogs;
    RegisterSpreadsheetApplication();
    TTAGDefaultValuesForm form;
    form.SetProgramFolder(dir.Path(QStringLiteral("x")).chopped(1));
    WriteDefaultsWorkbook(dir.Path(QStringLiteral("TAG File Default Values.xls")), DefaultsTable::Standard());
    form.show();

    const QString created = dir.Path(QStringLiteral("created.xlsx"));
    dialogs.openAnswers = {
        dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nFIC101\r\nTIC-2\r\nPIC-4\r\n")};
    dialogs.saveAnswers = {created};
    form.Button2->click();
    ASSERT_TRUE(QFileInfo::exists(created));
    dialogs.boxes.clear();

    const QString edited = dir.Path(QStringLiteral("edited.xlsx"));
    RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {kEditScript, dir.Path(QStringLiteral("office")), created, edited, dir.Path(QStringLiteral("edited.xls")),
         QStringLiteral("number"), QStringLiteral("TIC-2"), QStringLiteral("PARAM13"), QStringLiteral("720.5"),
         QStringLiteral("text"), QStringLiteral("FIC101"), QStringLiteral("PARAM2"), QStringLiteral("AREA5.FIC101.X2"),
         QStringLiteral("note"), QStringLiteral("Notes"), QStringLiteral("B2"), QStringLiteral("checked")},
        600000);
    ASSERT_TRUE(QFileInfo::exists(edited)) << "LibreOffice did not save edited.xlsx";
    const QByteArray asLibreOfficeSavedIt = TempDir::Read(edited);

    CheckedInGridWindow(form, dialogs, edited, [&](TagGridWindow& window) {
        // The check's findings of LibreOffice's edits: the unqualified item is a warning.
        EXPECT_EQ(window.Document().MarksOf(At(2, 2)), kWarningMark | kEditedMark);

        Select(window, At(19, 2));
        QTest::keyClicks(Grid(window), QStringLiteral("1"));
        for (QLineEdit* editor : Grid(window)->viewport()->findChildren<QLineEdit*>()) {
            if (!editor->isVisible()) continue;
            QTest::keyClicks(editor, QStringLiteral("2"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCoreApplication::processEvents();

        Select(window, At(14, 4));
        QApplication::clipboard()->setText(QStringLiteral("\"a\tb\"\r\n7\r\n"));
        QTest::keyClick(Grid(window), Qt::Key_V, Qt::ControlModifier);

        Select(window, At(2, 2));
        Part<QPushButton>(window, "defaultButton")->click();

        QTest::keyClick(Grid(window), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(window.Document().IsModified());
    });
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front().text.toStdString();

    EXPECT_EQ(TempDir::Read(dir.Path(QStringLiteral("edited.bak.xlsx"))), asLibreOfficeSavedIt);
    const std::vector<ReadSheet> sheets = ReadWithPython("read_xlsx.py", edited);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].name, QStringLiteral("Notes"));
    EXPECT_EQ(CellOf(sheets[1], {2, 2}), QStringLiteral("s checked"));
    const ReadSheet& tags = sheets[0];
    EXPECT_EQ(CellOf(tags, {1, 4}), QStringLiteral("s PIC-4"));
    EXPECT_EQ(CellOf(tags, At(19, 2)), QStringLiteral("n 12"));        // typed
    EXPECT_EQ(CellOf(tags, At(14, 4)), QStringLiteral("s a\tb"));      // pasted, the tab kept
    EXPECT_EQ(CellOf(tags, At(15, 4)), QStringLiteral("n 7"));         // pasted
    EXPECT_EQ(CellOf(tags, At(2, 2)), QStringLiteral("s FIC101.X2"));  // back to the default
    EXPECT_EQ(CellOf(tags, At(13, 3)), QStringLiteral("n 720.5"));     // LibreOffice's edit
    EXPECT_EQ(CellOf(tags, At(19, 3)), QStringLiteral("n 2"));         // as created
}

}  // namespace
