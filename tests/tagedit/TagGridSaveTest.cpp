// An edited grid saved as the update writes a TAG file: in place with a backup and the other
// worksheets, under another name in another form, read back by readers that share no code with
// ours; and a save that fails leaves the folder as it was.

#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "platform/Exception.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/IndependentReaders.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "tagedit/TagGridDocument.h"
#include "tagedit/TagGridSave.h"
#include "tagedit/TypedCellValue.h"
#include "tagfile/CreateTagFileCommand.h"
#include "tagfile/TagNameSeparator.h"
#include "workbook/WorkbookModel.h"
#include "workbookfiles/WorkbookFiles.h"
#include "workbookfiles/XlsxWriter.h"

#include <gtest/gtest.h>
#include <QFile>
#include <map>
#include <memory>

using namespace writer_test_support;

namespace {

// The cells that the tests look at, by their name: "B20".
using Cells = std::map<QString, QString>;

QString Name(const ReadCell& cell)
{
    return QChar(u'A' + static_cast<char16_t>(cell.column)) + QString::number(cell.row + 1);
}

Cells CellsOf(const ReadSheet& sheet, const QStringList& names)
{
    Cells cells;
    for (const ReadCell& cell : sheet.cells)
        if (names.contains(Name(cell))) cells[Name(cell)] = Shown(cell);
    return cells;
}

class TagGridSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSpreadsheetApplication();
        ui.programFolder = dir.Path(QString()) + u'/';
        defaults = dir.Path(kDefaultValuesFileName);
        WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
    }

    // A TAG file of tags T1 and T2 as the create command writes it.
    QString Create(const QString& name)
    {
        const QString path = dir.Path(name);
        ui.openAnswers = {dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nT1\r\nT2\r\n")};
        ui.saveAnswers = {path};
        EXPECT_EQ(CreateTagFile(ui, defaults), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
        ui.log.clear();
        return path;
    }

    // The .xlsx TAG file with a second worksheet, "Notes".
    QString CreateWithNotes()
    {
        const QString path = Create(QStringLiteral("plant.xlsx"));
        std::unique_ptr<WorkbookModel> book = ReadWorkbook(path);
        book->AddWorksheet(QStringLiteral("Notes"), kXlsxLimits).SetText(0, 0, QStringLiteral("checked by JB"));
        WriteXlsxWorkbook(*book, path);
        return path;
    }

    std::unique_ptr<TagGridDocument> Open(const QString& path)
    {
        std::optional<ExistingTagFile> file = ReadExistingTagFile(path, ui);
        EXPECT_TRUE(file) << ui.log.join(u'\n').toStdString();
        if (!file) return nullptr;
        return std::make_unique<TagGridDocument>(std::move(*file), TheDefaultParameterTable(), ".");
    }

    // B20 (T1, PARAM19) becomes 12, C15 (T2, PARAM14) the text "0012".
    static void Edit(TagGridDocument& document)
    {
        document.Apply({{{20, 2}, TypedCellValue(QStringLiteral("12"), document.CommaSeparated())},
                        {{15, 3}, TypedCellValue(QStringLiteral("'0012"), document.CommaSeparated())}},
                       QStringLiteral("Edit"));
    }

    TempDir dir;
    RecordingUserInterface ui;
    QString defaults;
};

const QStringList kLookedAt{QStringLiteral("A1"),  QStringLiteral("B1"),  QStringLiteral("B2"),
                            QStringLiteral("B20"), QStringLiteral("C15"), QStringLiteral("C20")};

TEST_F(TagGridSaveTest, SavedInPlaceTheFileKeepsItsBackupAndItsOtherWorksheets)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("openpyxl"));
    const QString path = CreateWithNotes();
    const QByteArray before = TempDir::Read(path);
    const auto document = Open(path);
    ASSERT_TRUE(document);
    Edit(*document);

    const std::optional<SavedTagGrid> saved = SaveTagGrid(ui, *document, path);
    ASSERT_TRUE(saved) << ui.log.join(u'\n').toStdString();
    const UpdateWritten* written = &saved->written;
    const QString backup = dir.Path(QStringLiteral("plant.bak.xlsx"));
    EXPECT_EQ(written->summary, QStringLiteral("\n\nTags kept: 2\nTags added: 0\nTags removed: 0\nThe previous file is "
                                               "kept as: ") +
                                    backup);
    EXPECT_TRUE(written->keptEverything);
    EXPECT_EQ(TempDir::Read(backup), before);

    const std::vector<ReadSheet> sheets = ReadWithPython("read_xlsx.py", path);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(CellsOf(sheets[0], kLookedAt), (Cells{{QStringLiteral("A1"), QStringLiteral("text \"TAG\"")},
                                                    {QStringLiteral("B1"), QStringLiteral("text \"T1\"")},
                                                    {QStringLiteral("B2"), QStringLiteral("text \"T1.X1\"")},
                                                    {QStringLiteral("B20"), QStringLiteral("number 12")},
                                                    {QStringLiteral("C15"), QStringLiteral("text \"0012\"")},
                                                    {QStringLiteral("C20"), QStringLiteral("number 2")}}));
    EXPECT_EQ(sheets[1].name, QStringLiteral("Notes"));
    EXPECT_EQ(CellsOf(sheets[1], {QStringLiteral("A1")}),
              (Cells{{QStringLiteral("A1"), QStringLiteral("text \"checked by JB\"")}}));
}

TEST_F(TagGridSaveTest, SavedUnderAnotherNameTheGridTakesThatNamesForm)
{
    const struct {
        const char* name;
        const char* script;
        const char* module;
        Cells cells;
        const char* summaryEnd;
        size_t sheets;  // the TAG sheet, and in a workbook the other worksheet
    } cases[] = {
        {"plant.csv",
         "read_csv.py",
         "csv",
         // The created values of the first 12 parameters follow the form: unqualified in CSV.
         {{QStringLiteral("A1"), QStringLiteral("text \"TAG\"")},
          {QStringLiteral("B1"), QStringLiteral("text \"T1\"")},
          {QStringLiteral("B2"), QStringLiteral("text \"X1\"")},
          {QStringLiteral("B20"), QStringLiteral("text \"12\"")},
          {QStringLiteral("C15"), QStringLiteral("text \"0012\"")},
          {QStringLiteral("C20"), QStringLiteral("text \"2\"")}},
         "Tags removed: 0\nNot carried over, a CSV file holds one worksheet: 1\nNotes",
         1},
        {"plant.xls",
         "read_xls.py",
         "xlrd",
         {{QStringLiteral("A1"), QStringLiteral("text \"TAG\"")},
          {QStringLiteral("B1"), QStringLiteral("text \"T1\"")},
          {QStringLiteral("B2"), QStringLiteral("text \"T1.X1\"")},
          {QStringLiteral("B20"), QStringLiteral("number 12")},
          {QStringLiteral("C15"), QStringLiteral("text \"0012\"")},
          {QStringLiteral("C20"), QStringLiteral("number 2")}},
         "Tags removed: 0",
         2},
    };
    const QString path = CreateWithNotes();
    const QByteArray before = TempDir::Read(path);
    const auto document = Open(path);
    ASSERT_TRUE(document);
    Edit(*document);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFG_NEEDS_INSTALLED(MissingPythonModule(c.module));
        const QString output = dir.Path(QLatin1String(c.name));
        const QStringList entries = dir.Entries();
        const std::optional<SavedTagGrid> saved = SaveTagGrid(ui, *document, output);
        ASSERT_TRUE(saved) << ui.log.join(u'\n').toStdString();
        const UpdateWritten* written = &saved->written;
        EXPECT_TRUE(written->summary.endsWith(QLatin1String(c.summaryEnd))) << written->summary.toStdString();
        // One file more, no backup, and the file read untouched.
        QStringList withOutput = QStringList(entries) << QLatin1String(c.name);
        withOutput.sort();
        EXPECT_EQ(dir.Entries(), withOutput);
        EXPECT_EQ(TempDir::Read(path), before);
        const std::vector<ReadSheet> sheets = ReadWithPython(c.script, output);
        ASSERT_EQ(sheets.size(), c.sheets);
        EXPECT_EQ(CellsOf(sheets[0], kLookedAt), c.cells);
    }
}

TEST_F(TagGridSaveTest, ASaveThatFailsLeavesEveryFileOfTheFolderAsItWas)
{
    const QString path = Create(QStringLiteral("plant.xlsx"));
    const auto document = Open(path);
    ASSERT_TRUE(document);
    Edit(*document);
    const QByteArray before = TempDir::Read(path);
    const QStringList entries = dir.Entries();
    for (const char* name : {"missing/plant.xlsx", "missing/plant.xls", "missing/plant.csv"}) {
        SCOPED_TRACE(name);
        // The writer's error, naming the file, reaches the caller as the update's does.
        try {
            SaveTagGrid(ui, *document, dir.Path(QLatin1String(name)));
            ADD_FAILURE() << "saved";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(dir.Path(QLatin1String(name)))) << e.Message().toStdString();
        }
        EXPECT_EQ(dir.Entries(), entries);
        EXPECT_EQ(TempDir::Read(path), before);
    }
}

TEST_F(TagGridSaveTest, ATagNameThatATagFileCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    // Written with such a name, the column would come back as "?", with the default values.
    const QString path = Create(QStringLiteral("plant.csv"));
    QByteArray bytes = TempDir::Read(path);
    ASSERT_TRUE(bytes.startsWith("TAG,T1,T2\r\n"));
    bytes.replace(0, 11, QStringLiteral("TAG,T1,T\u6771\r\n").toUtf8());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const auto document = Open(path);
    ASSERT_TRUE(document);
    Edit(*document);

    const QStringList entries = dir.Entries();
    EXPECT_FALSE(SaveTagGrid(ui, *document, path));
    EXPECT_EQ(ui.Lines(QStringLiteral("ErrorDialog")),
              QStringList{QStringLiteral("ErrorDialog: Cannot write \"") + path +
                          QStringLiteral("\": the tag \"T\u6771\" (C1) holds \"\u6771\", a character outside "
                                         "Windows-1252, which a TAG file's tag names cannot hold; nothing was "
                                         "written.")});
    EXPECT_EQ(dir.Entries(), entries);
    EXPECT_EQ(TempDir::Read(path), bytes);
}

// The save writes with the document's default values and separator, whatever the process's
// are by then (another window's run may have read others), sets neither, and gives the file
// saved as a document held to the same ones.
TEST_F(TagGridSaveTest, TheSaveWritesWithTheDocumentsDefaultValuesAndSeparatorAndReadsTheFileAgain)
{
    const QString path = Create(QStringLiteral("plant.xlsx"));
    const auto document = Open(path);
    ASSERT_TRUE(document);
    Edit(*document);
    const DefaultParameterTable before = TheDefaultParameterTable();
    const AnsiString separatorBefore = TagNameSeparator();
    TheDefaultParameterTable().ParameterNames[0] = "OTHER1";
    TheDefaultParameterTable().DefaultValues[99] = "other";
    TagNameSeparator() = "_";

    const QString csv = dir.Path(QStringLiteral("plant.csv"));
    const std::optional<SavedTagGrid> saved = SaveTagGrid(ui, *document, csv);
    const DefaultParameterTable processTable = TheDefaultParameterTable();
    const AnsiString processSeparator = TagNameSeparator();
    TheDefaultParameterTable() = before;
    TagNameSeparator() = separatorBefore;
    ASSERT_TRUE(saved) << ui.log.join(u'\n').toStdString();
    EXPECT_EQ(processTable.ParameterNames[0], "OTHER1");
    EXPECT_EQ(processSeparator, "_");

    // Column A and the values that the create command writes follow the document's: "T1.X1"
    // is its created value, so the CSV file holds it unqualified.
    const QByteArray written = TempDir::Read(csv);
    EXPECT_TRUE(written.contains("\r\nPARAM1,X1,X1\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("\r\nPARAM19,12,2\r\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("OTHER1")) << written.toStdString();

    // The file saved, read again: CSV now, held to the same default values and separator.
    ASSERT_TRUE(saved->saved);
    EXPECT_TRUE(saved->saved->CommaSeparated());
    EXPECT_EQ(saved->saved->Separator(), ".");
    EXPECT_EQ(saved->saved->Table().ParameterNames[0], "PARAM1");
    EXPECT_FALSE(saved->saved->IsModified());
    EXPECT_EQ(saved->saved->Report().errors, 0);
    EXPECT_EQ(saved->saved->Report().edits, 2);  // B20 and C15, as edited before
    EXPECT_TRUE(document->IsModified());         // the document saved stays as it was
}

}  // namespace
