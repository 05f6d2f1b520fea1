// The update command end to end, with a recorder for what the user sees, the real spreadsheet
// application, and existing TAG files made here in each form we write.
//
// The existing file is read through Workbooks.Open, which picks the reader by the file's
// content. Where it cannot read a form yet (it refuses the file), the rows that need that form
// are skipped, saying so; they run as soon as the form opens.

#include "automation/ErrorValueCodes.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "platform/Cp1252.h"
#include "platform/Numbers.h"
#include "spreadsheet/CellValue.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/FailingServer.h"
#include "support/FileNames.h"
#include "support/FileSizeLimit.h"
#include "support/HandlesEmpty.h"
#include "support/QStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "support/ZipArchive.h"
#include "tagfile/KeptCells.h"
#include "tagfile/TagCsvWriter.h"
#include "tagfile/UpdateTagFileCommand.h"
#include "workbookfiles/BiffWriter.h"
#include "workbookfiles/XlsxWriter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

namespace update_test {

// The cast comes first and turns the base into a negative int32 value, so adding 2042 moves it
// towards zero and cannot overflow. Code shows this cell as "e:#N/A".
const Variant kNotAvailable(Variant::ErrorCode{static_cast<int32_t>(0x800A0000) + 2042});

enum class Form { Xls, Xlsx, Csv };

// The result is used both as a file extension and as part of the parameterized test names, so each
// one must consist of letters and digits only. The "?" after the switch is reached only by a value
// outside the enum.
const char* Extension(Form form)
{
    switch (form) {
    case Form::Xls: return "xls";
    case Form::Xlsx: return "xlsx";
    case Form::Csv: return "csv";
    }
    return "?";
}

// A cell as the checks compare it: "n:1440", "s:0012", "b:TRUE", "e:#N/A", or "" for empty.
QString Code(const Variant& cell)
{
    // An empty cell and an empty text both give "", so a check does not depend on how a reader
    // reports a blank cell. Both numeric types share the "n:" prefix for the same reason: a whole
    // number may arrive as Int32 or as Double.
    switch (cell.Type()) {
    case VarType::Empty: return {};
    case VarType::Bool: return cell.AsBool() ? QStringLiteral("b:TRUE") : QStringLiteral("b:FALSE");
    case VarType::Int32:
    case VarType::Double: return QStringLiteral("n:") + VarToStr(cell);
    case VarType::String: return cell.AsString().isEmpty() ? QString() : QStringLiteral("s:") + cell.AsString();
    case VarType::Error: return QStringLiteral("e:") + ErrorValueText(cell.AsError());
    // Any other type, an array for example, gives a code that no expectation uses, so the
    // comparison fails visibly.
    default: return QStringLiteral("?");
    }
}

// A TAG grid as the tests build and read it: rows of cells from row 1, column 1.
using Grid = std::vector<std::vector<Variant>>;

// The grid the create command writes for these tags with the standard defaults: in a
// workbook the first 12 parameters are qualified with the tag name and a numeric text is a
// number; in CSV every field is the text.
Grid CreatedGrid(const QStringList& tags, bool workbook)
{
    const DefaultsTable defaults = DefaultsTable::Standard();
    // Turns a text into the cell that would hold it. With workbook set, "2" becomes the number 2
    // while "T1.X1" stays a text; without it "2" stays a text. An empty text becomes an empty cell
    // in both.
    const auto put = [workbook](const QString& text) -> Variant {
        if (workbook)
            if (const auto number = ParseCellNumber(text)) return Variant(*number);
        return text.isEmpty() ? Variant() : Variant(text);
    };
    // One header row and 104 parameter rows, so the parameter with number p stands at index p,
    // which is row p + 1 of the sheet: PARAM13 is in row 14.
    Grid grid(105);
    grid[0].push_back(Variant(QStringLiteral("TAG")));
    // Tag names go through the same conversion as values, so in a workbook a name that reads as a
    // number is held as a number. The matching test for such a name depends on this.
    for (const QString& tag : tags) grid[0].push_back(put(tag));
    for (int p = 1; p <= 104; ++p) {
        std::vector<Variant>& row = grid[static_cast<size_t>(p)];
        row.push_back(Variant(defaults.names[p - 1]));
        for (const QString& tag : tags) {
            const QString& value = defaults.values[p - 1];
            // For tag T1 and the value X1 a workbook gets "T1.X1" and a CSV grid gets "X1". The
            // prefix is added before the conversion, so it is the qualified text that is tested
            // for being a number.
            row.push_back(put(workbook && p <= 12 ? tag + QLatin1Char('.') + value : value));
        }
    }
    return grid;
}

// The row of a parameter (from 0) in a grid, by its name in column A.
size_t RowOf(const Grid& grid, const QString& parameter)
{
    // The search starts below the header and takes the first exact match, blanks included: a
    // parameter named with surrounding blanks has to be asked for with them.
    for (size_t r = 1; r < grid.size(); ++r)
        if (!grid[r].empty() && grid[r][0].Type() == VarType::String && grid[r][0].AsString() == parameter) return r;
    // The failure is recorded without ending the test, because this function returns a value and
    // cannot use a fatal assertion. The caller then goes on with index 0, the header row, so later
    // failures in the same test may only follow from this one.
    ADD_FAILURE() << "no row for " << parameter.toStdString();
    return 0;
}

// Booleans are written in capitals here because KeptCells::CsvText gives "True" and "False", the
// form the update itself writes. Everything else uses the same conversion as the update, turned
// back from bytes into text.
QString CsvText(const Variant& cell)
{
    if (cell.Type() == VarType::Bool) return cell.AsBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return FromAnsi(KeptCells::CsvText(cell));
}

// One worksheet as the tests pass it to WriteSheets and get it back from OpenedSheets. When
// written, grid[0][0] becomes cell A1.
struct NamedGrid {
    QString name;
    Grid grid;
};

// A workbook of these worksheets, in this order.
void WriteSheets(const std::vector<NamedGrid>& sheets, const QString& path, Form form)
{
    WorkbookModel book;
    for (const NamedGrid& named : sheets) {
        // The limits belong to the form that is written at the end, so each sheet gets them when
        // it is created. A grid too large for the form must therefore be written in the wider
        // form, as the test with 300 columns does.
        Worksheet& sheet = book.AddWorksheet(named.name, form == Form::Xls ? kBiff8Limits : kXlsxLimits);
        for (size_t r = 0; r < named.grid.size(); ++r)
            for (size_t c = 0; c < named.grid[r].size(); ++c) {
                const Variant& cell = named.grid[r][c];
                const auto row = static_cast<uint32_t>(r);
                const auto column = static_cast<uint32_t>(c);
                if (cell.Type() == VarType::String)
                    sheet.SetText(row, column, cell.AsString());  // a text stays a text, whatever it reads as
                else
                    StoreValue(sheet, row, column, cell);
            }
    }
    if (form == Form::Xls)
        WriteXlsWorkbook(book, path);
    else
        WriteXlsxWorkbook(book, path);
}

// Writes an existing TAG file for a test. A CSV file is put together here field by field, a
// workbook goes through WriteSheets with a single sheet named TAG. The assertion on opening the
// file returns from this function only; the calling test goes on.
void WriteGrid(const Grid& grid, const QString& path, Form form)
{
    if (form == Form::Csv) {
        AnsiString text;
        for (const auto& row : grid) {
            for (size_t c = 0; c < row.size(); ++c) {
                // The comma goes before each field except the first, so a row has no trailing
                // comma that would read as one more empty column.
                if (c) text.push_back(',');
                text.append(CsvField(ToAnsi(CsvText(row[c]))));
            }
            // Each row ends with a carriage return and a line feed, the last one too. CsvGrid
            // counts on that when it cuts one character off each line.
            text.append("\r\n");
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return;
    }
    WriteSheets({{QStringLiteral("TAG"), grid}}, path, form);
}

// The first worksheet's used range through the spreadsheet application, as the update reads
// it; nothing when Open refuses the file.
std::optional<Grid> OpenedGrid(const QString& path)
{
    // Each call starts an application of its own, so what is read comes from the file on disk and
    // not from a workbook that an update still had open.
    const Variant app = CreateApplication("Excel.Application");
    std::optional<Grid> grid;
    try {
        const Variant book = CallMethod(GetProperty(app, "Workbooks"), "Open", {Variant(path)});
        const Variant sheet = GetProperty(GetProperty(book, "Worksheets"), "Item", {Variant(int32_t{1})});
        // The value of a range with several cells is an array that counts rows and columns from 1,
        // hence the r - 1 below. A range of one cell gives a plain value instead, which this
        // function does not expect; OpenedSheets handles both.
        const Variant values = GetProperty(GetProperty(sheet, "UsedRange"), "Value");
        grid.emplace(static_cast<size_t>(values.VarArrayHighBound(1)));
        for (int r = 1; r <= values.VarArrayHighBound(1); ++r)
            for (int c = 1; c <= values.VarArrayHighBound(2); ++c)
                (*grid)[static_cast<size_t>(r - 1)].push_back(values.Element(r, c));
    } catch (const EOleSysError&) {
        // The grid may already have its rows when a later call fails, so it is dropped as a whole:
        // the caller gets either a complete grid or nothing.
        grid.reset();
    }
    // Reached after a refusal as well. The workbook, sheet and values were declared inside the try
    // block, so they are already released when the application is told to quit.
    CallMethod(app, "Quit");
    return grid;
}

// Every worksheet's name and used range through the spreadsheet application.
std::vector<NamedGrid> OpenedSheets(const QString& path)
{
    // Unlike OpenedGrid this does not catch a refusal. The exception goes up to the test, which is
    // right where the file was just written by a successful update.
    const Variant app = CreateApplication("Excel.Application");
    std::vector<NamedGrid> sheets;
    const Variant book = CallMethod(GetProperty(app, "Workbooks"), "Open", {Variant(path)});
    const Variant all = GetProperty(book, "Worksheets");
    for (int32_t i = 1; i <= GetProperty(all, "Count").AsInt(); ++i) {
        const Variant sheet = GetProperty(all, "Item", {Variant(i)});
        const Variant values = GetProperty(GetProperty(sheet, "UsedRange"), "Value");
        NamedGrid named{GetProperty(sheet, "Name").AsString(), {}};
        // A used range of a single cell, such as a notes sheet holding one text, comes back as a
        // plain value and is wrapped into a grid of one row and one column.
        if (values.Type() != VarType::Array) {
            named.grid = {{values}};
        } else {
            for (int r = 1; r <= values.VarArrayHighBound(1); ++r) {
                named.grid.emplace_back();
                for (int c = 1; c <= values.VarArrayHighBound(2); ++c)
                    named.grid.back().push_back(values.Element(r, c));
            }
        }
        sheets.push_back(std::move(named));
    }
    CallMethod(app, "Quit");
    return sheets;
}

// The fields of a CSV file as our writer writes them (a field with a comma or a quote is quoted).
Grid CsvGrid(const QByteArray& bytes)
{
    Grid grid;
    // The split is made before quotes are looked at, so a field must not contain a line feed. The
    // texts these tests write have none.
    for (const QByteArray& line : bytes.split('\n')) {
        // The line end of the last row leaves one empty piece behind it, which is not a row.
        if (line.isEmpty()) continue;
        std::vector<Variant> row;
        QString field;
        bool quoted = false;
        // Dropping the last byte removes the carriage return. A file with bare line feeds would
        // lose the last character of each row here.
        const QString text = FromAnsi(std::string_view(line.constData(), static_cast<size_t>(line.size() - 1)));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // Inside quotes a doubled quote stands for one quote and both characters are consumed.
            // The field "a, ""quoted"" text" with its outer quotes reads as a, "quoted" text. This
            // test must come before the next one, which would take the first of the two as the
            // closing quote.
            if (quoted && c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = !quoted;
            } else if (c == u',' && !quoted) {
                // A field with characters always becomes a text and never a number, which is why
                // the expectations for CSV output use "s:" even for 1440.5.
                row.push_back(field.isEmpty() ? Variant() : Variant(field));
                field.clear();
            } else {
                field += c;
            }
        }
        // The last field has no comma after it, so it is added once the line ends. A line ending
        // in a comma thus gives one more empty cell.
        row.push_back(field.isEmpty() ? Variant() : Variant(field));
        grid.push_back(std::move(row));
    }
    return grid;
}

// The class does not derive from a gtest class itself. The suites below combine it with either
// Test or TestWithParam, and a Test base in here as well would give them two.
class UpdateFixture {
protected:
    UpdateFixture()
    {
        RegisterSpreadsheetApplication();
        ui.programFolder = dir.Path(QString());
        // The file name is appended to the folder directly on the next line, so the separator has
        // to be there exactly once.
        if (!ui.programFolder.endsWith(QLatin1Char('/'))) ui.programFolder += QLatin1Char('/');
        defaults = ui.programFolder + kDefaultValuesFileName;
        WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
    }
    // A fatal assertion can leave a test between registering the failing server and restoring the
    // real one. Restoring here keeps that from reaching the next test.
    ~UpdateFixture() { FailingServer::Restore(); }

    // Writes the list under one fixed name and returns its path, so a second call in the same test
    // replaces the first list. Tag order in the argument is the order of the lines and so of the
    // columns in the updated file.
    QString TagList(const QStringList& tags) const
    {
        return dir.Write(QStringLiteral("OPCTagsList.INI"),
                         "[Tarvelo OPCTags List]\r\n" + tags.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    // Runs one update with the answers queued in the order the command asks: the tag list first,
    // then the existing TAG file, then where to save. The log is cleared so that checks on it see
    // this run only. The backup option is left at its default, which keeps the replaced file.
    CommandOutcome Update(const QString& tagList, const QString& existing, const QString& output,
                          UpdateMode mode = UpdateMode::Write)
    {
        ui.log.clear();
        ui.openAnswers = {tagList, existing};
        ui.saveAnswers = {output};
        return UpdateTagFile(ui, defaults, mode);
    }

    // Gives the text of the latest success message without its prefix, or an empty text when there
    // was none, so that comparing it with an expected message fails instead of reading past the
    // list.
    QString SuccessText() const
    {
        const QStringList boxes = ui.Lines(QStringLiteral("MessageBox[Success]: "));
        return boxes.isEmpty() ? QString() : boxes.last().mid(QStringLiteral("MessageBox[Success]: ").size());
    }

    TempDir dir;
    RecordingUserInterface ui;
    // Path of the default values workbook in the program folder. The constructor writes the
    // standard table there, and a test may write another table to the same path before it runs an
    // update.
    QString defaults;
};

// ---- Each form to each form -------------------------------------------------------------

struct FormCase {
    // The form of the existing file and the form of the updated one.
    Form in;
    Form out;
};

class EachFormToEachForm : public UpdateFixture, public ::testing::TestWithParam<FormCase> {};

// Tag T1's edited cells, as a workbook holds them and as a CSV file holds them, and what the
// updated file must hold for each: from a workbook to a workbook, from a workbook to CSV, from
// CSV to a workbook and from CSV to CSV.
struct Edit {
    const char* parameter;
    Variant inWorkbook;
    QString inCsv;
    // The expectations use the notation of Code, with "" for an empty cell.
    QString workbookToWorkbook, workbookToCsv, csvToWorkbook, csvToCsv;
};

// PARAM1 belongs to the first 12 parameters, which are qualified with the tag name; the others do
// not. PARAM13 shows the main difference between the forms: the text "0012" stays a text from a
// workbook, but from a CSV file it becomes 12 in a workbook. PARAM16 shows another: a workbook's
// true is written to CSV as "True", while a CSV file's "TRUE" is kept as it is.
std::vector<Edit> Edits()
{
    return {
        {"PARAM1", Variant(QStringLiteral("T1.EDITED")), QStringLiteral("EDITED"), "s:T1.EDITED", "s:T1.EDITED",
         "s:EDITED", "s:EDITED"},
        {"PARAM13", Variant(QStringLiteral("0012")), QStringLiteral("0012"), "s:0012", "s:0012", "n:12", "s:0012"},
        {"PARAM14", Variant(1440.5), QStringLiteral("1440.5"), "n:1440.5", "s:1440.5", "n:1440.5", "s:1440.5"},
        {"PARAM15", Variant(), QString(), "", "", "", ""},
        {"PARAM16", Variant(true), QStringLiteral("TRUE"), "b:TRUE", "s:True", "s:TRUE", "s:TRUE"},
        {"PARAM17", kNotAvailable, QStringLiteral("#N/A"), "e:#N/A", "s:#N/A", "s:#N/A", "s:#N/A"},
        {"PARAM18", Variant(QStringLiteral("a, \"quoted\" text")), QStringLiteral("a, \"quoted\" text"),
         "s:a, \"quoted\" text", "s:a, \"quoted\" text", "s:a, \"quoted\" text", "s:a, \"quoted\" text"},
        {"PARAM31", Variant(QStringLiteral("'quoted")), QStringLiteral("'quoted"), "s:'quoted", "s:'quoted",
         "s:'quoted", "s:'quoted"},
    };
}

TEST_P(EachFormToEachForm, EditedCellsOfKeptTagsStayAsTheyAre)
{
    const FormCase c = GetParam();
    const bool csvIn = c.in == Form::Csv;
    const bool csvOut = c.out == Form::Csv;

    // Tags stand in columns B, C and D, at indexes 1 to 3 of a row. Only a workbook gets qualified
    // names and numbers, as the create command writes them.
    Grid existing = CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}, !csvIn);
    for (const Edit& e : Edits()) {
        const Variant inCsv = e.inCsv.isEmpty() ? Variant() : Variant(e.inCsv);
        // Index 1 is the column of T1. A CSV file can only hold texts, so it gets the text form of
        // the same edit.
        existing[RowOf(existing, QString::fromLatin1(e.parameter))][1] = csvIn ? inCsv : e.inWorkbook;
    }
    const QString existingPath = dir.Path(QStringLiteral("existing.") + QLatin1String(Extension(c.in)));
    WriteGrid(existing, existingPath, c.in);
    const QString output = dir.Path(QStringLiteral("updated.") + QLatin1String(Extension(c.out)));

    // T2 leaves, T3 moves to the front, T4 is new.
    const QString tagList = TagList({QStringLiteral("T3"), QStringLiteral("T1"), QStringLiteral("T4")});
    // With the new order T1 moves from column B to column C, so what was edited at index 1 is
    // looked for at index 2 below, and the message names PARAM17 of T1 as C18.
    ASSERT_EQ(Update(tagList, existingPath, output), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
    // The .xls error value that an .xlsx file holds as its text is named.
    const QString errorsAsText = c.in == Form::Xls && c.out == Form::Xlsx
                                     ? QStringLiteral(
                                           "\n\nError values written as text, since .xlsx files are written "
                                           "without error values: 1 cell\nC18 (T1, PARAM17)")
                                     : QString();
    // The whole message is compared. It has no line about a backup, because the output is a new
    // name in a fresh folder and nothing is replaced.
    EXPECT_EQ(SuccessText(), QStringLiteral("TAG File Updated successfully!\n\n") + output +
                                 QStringLiteral("\n\nTags kept: 2\nTags added: 1\nTags removed: 1\nT2") + errorsAsText);
    // Checked straight after the update, before the test starts an application of its own to read
    // the result.
    EXPECT_TRUE(AllHandlesEmpty());

    // CSV output is parsed from its bytes and not through the application, so the check sees the
    // characters that were written and not what a reader makes of them.
    const std::optional<Grid> read = csvOut ? CsvGrid(TempDir::Read(output)) : OpenedGrid(output);
    ASSERT_TRUE(read.has_value());
    const Grid& got = *read;
    // The header and 104 parameters. The sizes are fatal checks because the lines below index into
    // the rows without testing them again.
    ASSERT_EQ(got.size(), 105u);
    ASSERT_EQ(got[0].size(), 4u);
    EXPECT_EQ(Code(got[0][1]) + Code(got[0][2]) + Code(got[0][3]), QStringLiteral("s:T3s:T1s:T4"));
    for (const Edit& e : Edits()) {
        // The existing form picks the pair of expectations and the output form picks one of the
        // two.
        QString want =
            csvIn ? (csvOut ? e.csvToCsv : e.csvToWorkbook) : (csvOut ? e.workbookToCsv : e.workbookToWorkbook);
        // An .xlsx workbook of ours holds an error value as its text: the library that writes it
        // has no error values.
        if (want.startsWith(QLatin1String("e:")) && (c.in == Form::Xlsx || c.out == Form::Xlsx)) want[0] = u's';
        EXPECT_EQ(Code(got[RowOf(got, QString::fromLatin1(e.parameter))][2]), want) << e.parameter;
    }
    // A kept value of the first 12 parameters that the create command wrote in the existing
    // file's form is written as it writes it in the new form; an edited one stays (PARAM1 above).
    EXPECT_EQ(Code(got[1][1]), csvOut ? QStringLiteral("s:X1") : QStringLiteral("s:T3.X1"));
    // The new tag gets the create command's values.
    EXPECT_EQ(Code(got[1][3]), csvOut ? QStringLiteral("s:X1") : QStringLiteral("s:T4.X1"));
    // Index 13 is the row of PARAM13, whose default is 2. It lies beyond the first 12 parameters,
    // so it is not qualified, and it is a number in a workbook but a text in CSV.
    EXPECT_EQ(Code(got[13][3]), csvOut ? QStringLiteral("s:2") : QStringLiteral("n:2"));

    if (csvIn && csvOut) {
        // Every field of a kept tag, byte for byte.
        const Grid before = CsvGrid(TempDir::Read(existingPath));
        // T3 was the third tag, index 3, and is now the first, index 1. From CSV to CSV no field
        // of it may change, the header included.
        for (size_t r = 0; r < got.size(); ++r) EXPECT_EQ(Code(got[r][1]), Code(before[r][3])) << "row " << r + 1;
    }
}

// The pairs are listed by hand, so a new form needs its own rows here in both directions.
const FormCase kFormCases[] = {
    {Form::Xls, Form::Xls},  {Form::Xls, Form::Xlsx},  {Form::Xls, Form::Csv},
    {Form::Xlsx, Form::Xls}, {Form::Xlsx, Form::Xlsx}, {Form::Xlsx, Form::Csv},
    {Form::Csv, Form::Xls},  {Form::Csv, Form::Xlsx},  {Form::Csv, Form::Csv},
};

// Gives names such as xls_to_csv. They have to be unique within the suite and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Update, EachFormToEachForm, ::testing::ValuesIn(kFormCases), [](const auto& info) {
    return std::string(Extension(info.param.in)) + "_to_" + Extension(info.param.out);
});

// ---- How tags and parameters are matched ---------------------------------------------------

struct CellEdit {
    int column;  // the existing grid's column, from 2 for its first tag
    const char* parameter;
    Variant value;
};

struct CellCheck {
    int column;  // the updated grid's column, from 2 for its first tag
    const char* parameter;
    QString want;
};

// One run of the matching test: the existing file is built from oldTags and edits, the update runs
// with newTags, and the checks are made on the result. An empty changeDefaults leaves the standard
// table as it is.
struct MatchCase {
    const char* name;
    QStringList oldTags;
    std::vector<CellEdit> edits;
    std::function<void(DefaultsTable&)> changeDefaults;
    QStringList newTags;
    QString summary;  // after the path
    std::vector<CellCheck> checks;
};

// The numbers are padded to two digits: a prefix R and a count of 25 give R01 to R25.
QStringList Numbered(const char* prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

class MatchingTest : public UpdateFixture, public ::testing::Test {};

TEST_F(MatchingTest, TagsAndParametersAreMatchedByName)
{
    // Edited values are distinct, so each check shows which old column a value came from. In the
    // case of repeated names the old tags are T1, T1, T2 and the new ones T1, T2, T1, T1: the
    // first T1 takes 100, the second takes 200 from the second old column, and the third finds
    // none left, counts as added and gets the default 2.
    const MatchCase cases[] = {
        {"kept, added, removed and reordered",
         {"A", "B", "C"},
         {{2, "PARAM13", Variant(11.0)}, {3, "PARAM13", Variant(22.0)}, {4, "PARAM13", Variant(33.0)}},
         {},
         {"C", "D", "A"},
         "\n\nTags kept: 2\nTags added: 1\nTags removed: 1\nB",
         {{2, "PARAM13", "n:33"}, {3, "PARAM13", "n:2"}, {4, "PARAM13", "n:11"}, {3, "PARAM1", "s:D.X1"}}},
        {"names match exactly: case and spaces count",
         {"a", "B"},
         {{2, "PARAM13", Variant(11.0)}, {3, "PARAM13", Variant(22.0)}},
         {},
         {"A", "B"},
         "\n\nTags kept: 1\nTags added: 1\nTags removed: 1\na\nNot matched, they differ only in case or "
         "blanks:\n\"a\" -> \"A\"",
         {{2, "PARAM13", "n:2"}, {3, "PARAM13", "n:22"}}},
        {"the k-th occurrence takes the k-th column",
         {"T1", "T1", "T2"},
         {{2, "PARAM13", Variant(100.0)}, {3, "PARAM13", Variant(200.0)}},
         {},
         {"T1", "T2", "T1", "T1"},
         "\n\nTags kept: 3\nTags added: 1\nTags removed: 0",
         {{2, "PARAM13", "n:100"}, {4, "PARAM13", "n:200"}, {5, "PARAM13", "n:2"}}},
        {"a tag name held as a number",
         {"0012", "7"},
         {{2, "PARAM13", Variant(55.0)}},
         {},
         {"0012", "8"},
         "\n\nTags kept: 1\nTags added: 1\nTags removed: 1\n7",
         {{2, "PARAM13", "n:55"}, {2, "PARAM1", "s:0012.X1"}, {3, "PARAM13", "n:2"}}},
        {"more than 20 removed",
         Numbered("R", 25),
         {},
         {},
         {"NEW"},
         "\n\nTags kept: 0\nTags added: 1\nTags removed: 25\n" + Numbered("R", 20).join(u'\n') + "\n... and 5 more",
         {{2, "PARAM13", "n:2"}}},
        {"parameters reordered, renamed, added and removed in the defaults",
         {"T1"},
         {{2, "PARAM13", Variant(130.0)},
          {2, "PARAM14", Variant(140.0)},
          {2, "PARAM20", Variant(200.0)},
          {2, "PARAM30", Variant(300.0)},
          {2, "PARAM2", Variant(QStringLiteral("T1.EDITED"))}},
         [](DefaultsTable& t) {
             // Indexes 12 and 13 are PARAM13 and PARAM14. Names and values are separate lists, so
             // both are swapped to keep each default with its parameter. The edited 130 and 140
             // must follow the names and not the positions.
             t.names.swapItemsAt(12, 13);  // PARAM14 before PARAM13
             t.values.swapItemsAt(12, 13);
             // The old row of PARAM20, with its edited 200, has no parameter to go to and is
             // listed as left out. NEWPARAM has no old row and takes the default at its position,
             // which is 3.
             t.names[19] = QStringLiteral("NEWPARAM");    // PARAM20 gone, NEWPARAM new
             t.names[29] = QStringLiteral(" PARAM30\t");  // trimmed, it still matches
         },
         {"T1"},
         "\n\nTags kept: 1\nTags added: 0\nTags removed: 0\nParameters added: 1\nRows left out, no such parameter: "
         "1\nPARAM20",
         {{2, "PARAM13", "n:130"},
          {2, "PARAM14", "n:140"},
          {2, "NEWPARAM", "n:3"},
          {2, " PARAM30\t", "n:300"},
          {2, "PARAM2", "s:T1.EDITED"},
          {2, "PARAM3", "s:T1.X3"}}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh standard table and writes it to disk again, so the renamed
        // parameters of one case do not reach another.
        DefaultsTable table = DefaultsTable::Standard();
        if (c.changeDefaults) c.changeDefaults(table);
        WriteDefaultsWorkbook(defaults, table);

        Grid existing = CreatedGrid(c.oldTags, true);
        // Columns in the cases count from 1 as in a sheet, with the parameter names in column 1,
        // so the index is one less.
        for (const CellEdit& e : c.edits)
            existing[RowOf(existing, QString::fromLatin1(e.parameter))][static_cast<size_t>(e.column - 1)] = e.value;
        const QString existingPath = dir.Path(QStringLiteral("existing.xls"));
        WriteGrid(existing, existingPath, Form::Xls);
        const QString output = dir.Path(QStringLiteral("updated.xls"));
        QFile::remove(output);  // nothing replaced, no backup

        ASSERT_EQ(Update(TagList(c.newTags), existingPath, output), CommandOutcome::Succeeded)
            << ui.log.join(u'\n').toStdString();
        EXPECT_EQ(SuccessText(), QStringLiteral("TAG File Updated successfully!\n\n") + output + c.summary);
        const std::optional<Grid> got = OpenedGrid(output);
        ASSERT_TRUE(got.has_value());
        // One column for the parameter names and one for each tag of the list. It is fatal since
        // the checks index by column.
        ASSERT_EQ(got->at(0).size(), static_cast<size_t>(c.newTags.size() + 1));
        for (const CellCheck& check : c.checks) {
            // The row is looked up by name in the updated grid, because a changed table of
            // defaults may have moved it.
            const auto& row = (*got)[RowOf(*got, QString::fromLatin1(check.parameter))];
            EXPECT_EQ(Code(row[static_cast<size_t>(check.column - 1)]), check.want)
                << check.parameter << " of column " << check.column;
        }
    }
}

// ---- What the user sees ------------------------------------------------------------------

class UpdateTagFileTest : public UpdateFixture, public ::testing::Test {
protected:
    // Sets up the situation most tests below share: the file holds T1 and T2, the list asks for T1
    // and T3. An update therefore keeps one tag, adds one and removes T2, which is the summary
    // those tests expect.
    void SetUp() override
    {
        existing = dir.Path(QStringLiteral("plant TAG.xls"));
        WriteGrid(CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, true), existing, Form::Xls);
        tagList = TagList({QStringLiteral("T1"), QStringLiteral("T3")});
    }

    // Path of the TAG file to update; several tests save over it or write other contents to it.
    QString existing;
    QString tagList;
};

TEST_F(UpdateTagFileTest, ARunShowsEveryStepInOrder)
{
    const QString output = dir.Path(QStringLiteral("updated.csv"));
    EXPECT_EQ(Update(tagList, existing, output), CommandOutcome::Succeeded);
    const QString summary = QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2");
    // The complete log is compared, so a step that is added, dropped or moved fails here. The
    // entries for reading the default values come between the two open dialogs, and the save
    // dialog proposes the path of the existing file.
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("OpenDialog")} + DefaultsReadingLog() +
                       QStringList{
                           QStringLiteral("OpenTagFileDialog"),
                           QStringLiteral("Status: Reading TAG File: \"plant TAG.xls\""),
                           QStringLiteral("Status: "),
                           QStringLiteral("Cursor: Default"),
                           QStringLiteral("SaveDialog: DefaultExt=xls FilterIndex=1 FileName=") + existing,
                           QStringLiteral("Status: Creating TAG File: \"updated.csv\" - Please Wait..."),
                           QStringLiteral("Status: "),
                           QStringLiteral("Cursor: Default"),
                           QStringLiteral("MessageBox[Success]: TAG File Updated successfully!\n\n") + output + summary,
                       }));
    // T1 held "T1.X1" in the workbook and is written as plain X1, the same as the new tag T3,
    // since CSV values are not qualified.
    EXPECT_TRUE(TempDir::Read(output).startsWith("TAG,T1,T3\r\nPARAM1,X1,X1\r\n"));
    EXPECT_TRUE(AllHandlesEmpty());
}

TEST_F(UpdateTagFileTest, TheExistingFileIsReplacedInPlaceWithTheWorkbooksGauge)
{
    // Read before the update because the same path is both source and target.
    const QByteArray before = TempDir::Read(existing);
    EXPECT_EQ(Update(tagList, existing, existing), CommandOutcome::Succeeded);
    // Only the part from the creating step on matters here. Its status text has no file name and
    // is followed by the gauge, unlike the text for a CSV file.
    const QStringList tail = ui.log.mid(ui.log.indexOf(QStringLiteral("Status: Creating TAG File - Please Wait...")));
    ASSERT_GE(tail.size(), 3);
    EXPECT_EQ(tail[1], QStringLiteral("Gauge.Progress: 0"));
    EXPECT_EQ(tail[2], QStringLiteral("Gauge.MaxValue: 312")) << "(2 + 1) x 104";
    EXPECT_NE(TempDir::Read(existing), before);
    const std::optional<Grid> got = OpenedGrid(existing);
    ASSERT_TRUE(got.has_value());
    // Index 2 is the second tag, where T2 stood before.
    EXPECT_EQ(Code((*got)[0][2]), QStringLiteral("s:T3"));
    EXPECT_EQ(dir.Entries(),
              (QStringList{QStringLiteral("OPCTagsList.INI"), QStringLiteral("TAG File Default Values.xls"),
                           QStringLiteral("plant TAG.bak.xls"), QStringLiteral("plant TAG.xls")}))
        << "no temporary file is left";
}

TEST_F(UpdateTagFileTest, UpdatingInPlaceThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink)
{
    // The real file is moved into a subfolder and a link takes its old path, so the update is
    // given the path of the link for both reading and saving.
    ASSERT_TRUE(QDir(dir.Path(QString())).mkdir(QStringLiteral("real")));
    const QString target = dir.Path(QStringLiteral("real/plant TAG.xls"));
    ASSERT_TRUE(QFile::rename(existing, target));
    TFG_SYMBOLIC_LINK_OR_SKIP(QStringLiteral("real/plant TAG.xls"), existing);  // relative to the link's folder
    EXPECT_EQ(Update(tagList, existing, existing), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
    // Saving by renaming a new file over the given path would replace the link with a plain file.
    // The link must still be there and point to the same target, and the new contents must be
    // found in the target.
    EXPECT_TRUE(QFileInfo(existing).isSymLink());
    EXPECT_EQ(QFileInfo(existing).symLinkTarget(), target);
    const std::optional<Grid> got = OpenedGrid(target);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(Code((*got)[0][2]), QStringLiteral("s:T3"));
    // The folder of the target is the one searched. Names that begin with a dot are hidden on
    // Linux and left out of a listing unless the filter asks for them.
    EXPECT_EQ(QDir(dir.Path(QStringLiteral("real"))).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
              QStringList{})
        << "no temporary file is left";
}

// A kept text that Windows-1252 cannot hold goes into a comma-separated file with "?" and the
// summary names it; a kept text holding a NUL is refused and the earlier file stays.
TEST_F(UpdateTagFileTest, ACsvFileNamesKeptTextsWrittenWithQuestionMarksAndRefusesANul)
{
    // The output exists from the start, so the successful case also makes a backup and its message
    // contains the line for it.
    const QString output = dir.Write(QStringLiteral("updated.csv"), "an earlier TAG file");
    const QString summary = QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2");
    // Either refusal is empty and the suffix and line are checked, or refusal holds the message
    // and the other two are not used. Omega has no code in Windows-1252 and becomes "?", while the
    // degree sign is the single byte B0. The byte literal is split after it because the C that
    // follows would be read as another hexadecimal digit.
    const struct {
        const char* name;
        QString kept;     // T1's PARAM13
        QString suffix;   // after the summary
        QByteArray line;  // a line the file holds
        QString refusal;  // or the message of the refusal
    } cases[] = {
        {"a text without a code", QStringLiteral("\u03A9 \u00B0C"),
         QStringLiteral(
             "\n\nWritten with \"?\" for characters that Windows-1252 cannot hold: 1 cell\nB14 (T1, PARAM13)"),
         "PARAM13,? \xB0"
         "C,2\r\n",
         QString()},
        {"a text with a NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QString(), QByteArray(),
         QStringLiteral("Cannot create file \"%1\". The cell B14 (T1, PARAM13) holds a NUL character, which a "
                        "comma-separated file cannot hold.")
             .arg(output)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid = CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, true);
        // T1 is column B and PARAM13 is row 14, hence the B14 in both messages.
        grid[RowOf(grid, QStringLiteral("PARAM13"))][1] = Variant(c.kept);
        WriteGrid(grid, existing, Form::Xls);
        // In the second case this is the file the first case wrote, which must survive the refusal
        // unchanged.
        const QByteArray before = TempDir::Read(output);
        if (!c.refusal.isEmpty()) {
            try {
                Update(tagList, existing, output);
                // The refusal is thrown and not returned as an outcome. Without this line a run
                // that went through would leave the test without a failure at this point.
                ADD_FAILURE() << "the NUL should be refused";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.refusal);
            }
            EXPECT_EQ(TempDir::Read(output), before);
            continue;
        }
        EXPECT_EQ(Update(tagList, existing, output), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
        const QString backup =
            QStringLiteral("\nThe previous file is kept as: ") + dir.Path(QStringLiteral("updated.bak.csv"));
        // The parts have a fixed order: the counts and removed tags, then the backup, then the
        // cells that were written with a question mark.
        EXPECT_EQ(SuccessText(),
                  QStringLiteral("TAG File Updated successfully!\n\n") + output + summary + backup + c.suffix);
        EXPECT_TRUE(TempDir::Read(output).contains(c.line)) << TempDir::Read(output).toStdString();
    }
}

// A CSV TAG file saved in UTF-8 without a byte order mark, as LibreOffice and Gnumeric save it
// on Linux, keeps its characters: "\u00B0C" does not become "\u00C2\u00B0C".
TEST_F(UpdateTagFileTest, AUtf8CsvFileWithoutAByteOrderMarkKeepsItsCharacters)
{
    // Built as a CSV grid, so the default values are texts and unqualified.
    Grid grid = CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, false);
    grid[RowOf(grid, QStringLiteral("PARAM13"))][1] = Variant(QStringLiteral("\u00B0C"));
    const QString ansi = dir.Path(QStringLiteral("ansi.csv"));
    WriteGrid(grid, ansi, Form::Csv);
    // The file is first written in Windows-1252 and then converted, so both hold the same rows and
    // differ only in encoding: the degree sign goes from the byte B0 to the two bytes C2 B0.
    const QString utf8 = dir.Write(QStringLiteral("utf8.csv"), FromAnsi(TempDir::Read(ansi).toStdString()).toUtf8());
    for (const char* extension : {"csv", "xlsx"}) {
        SCOPED_TRACE(extension);
        const QString output = dir.Path(QStringLiteral("updated.") + QLatin1String(extension));
        ASSERT_EQ(Update(tagList, utf8, output), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
        // The message must have no line about question marks, since each character could be
        // written.
        EXPECT_EQ(SuccessText(), QStringLiteral("TAG File Updated successfully!\n\n") + output +
                                     QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2"));
        const std::optional<Grid> got =
            QLatin1String(extension) == QLatin1String("csv") ? CsvGrid(TempDir::Read(output)) : OpenedGrid(output);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(Code((*got)[RowOf(*got, QStringLiteral("PARAM13"))][1]), QStringLiteral("s:\u00B0C"));
    }
}

TEST_F(UpdateTagFileTest, ADryRunSaysWhatItWouldDoAndWritesNothing)
{
    const QString output = dir.Path(QStringLiteral("updated.xlsx"));
    // The dialogs are answered as for a real run. Only the mode differs, and the message says what
    // would be updated.
    EXPECT_EQ(Update(tagList, existing, output, UpdateMode::DryRun), CommandOutcome::Succeeded);
    EXPECT_EQ(ui.log.last(), QStringLiteral("MessageBox[Success]: TAG File would be updated:\n\n") + output +
                                 QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2"));
    EXPECT_FALSE(QFileInfo::exists(output));
}

// Whether the existing file is comma-separated text is what the spreadsheet application found
// in it (its FileFormat), never what its name says: a CSV field "0012" becomes a number in a
// workbook, a workbook's text "0012" stays a text.
TEST_F(UpdateTagFileTest, TheExistingFilesContentNotItsNameSaysWhetherItIsCsv)
{
    // Each name carries the extension of another form than the contents.
    const struct {
        const char* name;
        Form form;
        QString want;
    } cases[] = {
        {"existing csv.xls", Form::Csv, "n:12"},
        {"existing xls.csv", Form::Xls, "s:0012"},
        {"existing xlsx.csv", Form::Xlsx, "s:0012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This grid hides the member of the same name. Its contents follow the form that is really
        // written, so the CSV case has unqualified texts.
        Grid existing = CreatedGrid({QStringLiteral("T1")}, c.form != Form::Csv);
        existing[RowOf(existing, QStringLiteral("PARAM13"))][1] = Variant(QStringLiteral("0012"));
        const QString existingPath = dir.Path(QString::fromLatin1(c.name));
        WriteGrid(existing, existingPath, c.form);
        const QString output = dir.Path(QStringLiteral("updated.xlsx"));
        // The later cases replace the output of the one before. Only the cell is checked here and
        // not the message, so the backup line this brings does not matter.
        ASSERT_EQ(Update(TagList({QStringLiteral("T1")}), existingPath, output), CommandOutcome::Succeeded);
        const std::optional<Grid> read = OpenedGrid(output);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(Code((*read)[RowOf(*read, QStringLiteral("PARAM13"))][1]), c.want);
    }
}

TEST_F(UpdateTagFileTest, FailuresShowTheirMessageAndWriteNothing)
{
    const QString notTag = dir.Path(QStringLiteral("not tag.xls"));
    Grid grid = CreatedGrid({QStringLiteral("T1")}, true);
    // "TAGS" begins like the expected word, so this also shows that a longer text in the first
    // cell is not accepted.
    grid[0][0] = Variant(QStringLiteral("TAGS"));
    WriteGrid(grid, notTag, Form::Xls);
    const QString empty = dir.Path(QStringLiteral("empty.xls"));
    WriteGrid(Grid{}, empty, Form::Xls);
    // Zero bytes match none of the forms, so Open refuses the file in spite of its extension.
    const QString garbage = dir.Write(QStringLiteral("garbage.xls"), QByteArray(600, '\0'));
    const QString earlier = "an earlier TAG file";
    // The output holds a known text from the start. After each failure the same text must be
    // there, which shows that nothing was written, not even in part.
    const QString output = dir.Write(QStringLiteral("out.xls"), earlier.toLatin1());
    const QString notTagText = QStringLiteral("ErrorDialog: Not a TAG file:\n%1\nIts first cell must hold TAG.");
    // A missing existing or save value stands for a cancelled dialog. An empty tail means that the
    // log is not compared. In the cases where the file is rejected the cursor goes back to normal
    // before the error is shown, and the status is cleared after it.
    const struct {
        const char* name;
        std::optional<QString> existing;
        std::optional<QString> save;
        const char* failAt;  // a spreadsheet call that fails, or nothing
        CommandOutcome outcome;
        QStringList tail;  // the log from the open dialog for the TAG file on
    } cases[] = {
        {"open dialog cancelled",
         std::nullopt,
         output,
         nullptr,
         CommandOutcome::Cancelled,
         {QStringLiteral("OpenTagFileDialog")}},
        {"first cell is not TAG",
         notTag,
         output,
         nullptr,
         CommandOutcome::Failed,
         {QStringLiteral("OpenTagFileDialog"), QStringLiteral("Status: Reading TAG File: \"not tag.xls\""),
          QStringLiteral("Cursor: Default"), notTagText.arg(notTag), QStringLiteral("Status: ")}},
        {"an empty sheet",
         empty,
         output,
         nullptr,
         CommandOutcome::Failed,
         {QStringLiteral("OpenTagFileDialog"), QStringLiteral("Status: Reading TAG File: \"empty.xls\""),
          QStringLiteral("Cursor: Default"), notTagText.arg(empty), QStringLiteral("Status: ")}},
        {"save dialog cancelled",
         existing,
         std::nullopt,
         nullptr,
         CommandOutcome::Cancelled,
         {QStringLiteral("OpenTagFileDialog"), QStringLiteral("Status: Reading TAG File: \"plant TAG.xls\""),
          QStringLiteral("Status: "), QStringLiteral("Cursor: Default"),
          QStringLiteral("SaveDialog: DefaultExt=xls FilterIndex=1 FileName=") + existing, QStringLiteral("Status: ")}},
        {"a cell write fails", existing, output, "Value", CommandOutcome::Failed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers are set here and not through Update, because a cancelled dialog is a missing
        // answer and Update takes only texts.
        ui.log.clear();
        ui.openAnswers = {tagList, c.existing};
        ui.saveAnswers = {c.save};
        if (c.failAt) FailingServer::Register(c.failAt, 150);
        EXPECT_EQ(UpdateTagFile(ui, defaults), c.outcome);
        // Restored at once, so that the following cases and the part after the loop run against
        // the real application.
        FailingServer::Restore();
        if (!c.tail.isEmpty()) {
            // The steps before this dialog are the tag list and the default values, which
            // ARunShowsEveryStepInOrder covers.
            EXPECT_EQ(ui.log.mid(ui.log.indexOf(QStringLiteral("OpenTagFileDialog"))), c.tail);
        }
        EXPECT_TRUE(ui.Lines(QStringLiteral("MessageBox[Success]")).isEmpty());
        EXPECT_EQ(QString::fromLatin1(TempDir::Read(output)), earlier);
        EXPECT_TRUE(AllHandlesEmpty());
    }

    // A file the reader refuses: its own message, which names the file.
    ui.log.clear();
    // A refused file gives the message of the reader, which names the file, and not the one about
    // a missing TAG cell: that one is for files that could be opened.
    ui.openAnswers = {tagList, garbage};
    ui.saveAnswers = {output};
    EXPECT_EQ(UpdateTagFile(ui, defaults), CommandOutcome::Failed);
    const QStringList errors = ui.Lines(QStringLiteral("ErrorDialog: "));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(garbage)) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains(QLatin1String("Not a TAG file")));
    EXPECT_EQ(QString::fromLatin1(TempDir::Read(output)), earlier);
    EXPECT_TRUE(AllHandlesEmpty());
}

TEST_F(UpdateTagFileTest, TheTagSheetIsTheFirstWorksheetWhoseA1HoldsTag)
{
    Grid tagSheet = CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, true);
    tagSheet[RowOf(tagSheet, QStringLiteral("PARAM13"))][1] = Variant(77.0);
    // The copy differs in one cell, 88 against 77, so the result shows which of the two sheets was
    // used.
    Grid laterCopy = tagSheet;
    laterCopy[RowOf(laterCopy, QStringLiteral("PARAM13"))][1] = Variant(88.0);
    // The word stands in B1 here. Only A1 decides, so this sheet must be passed over.
    const Grid notes{{Variant(QStringLiteral("Checked by")), Variant(QStringLiteral("TAG"))},
                     {Variant(), Variant(1.0)}};
    // The comparison respects case, so a sheet with "tag" in A1 does not count.
    const Grid lowerCase{{Variant(QStringLiteral("tag"))}};
    const struct {
        const char* name;
        std::vector<NamedGrid> sheets;
        QString error;  // after the path; nothing when the update succeeds
    } cases[] = {
        {"a notes sheet before it", {{"Notes", notes}, {"Tags", tagSheet}}, {}},
        {"the first of two", {{"Tags", tagSheet}, {"Copy", laterCopy}}, {}},
        {"none of several",
         {{"Notes", notes}, {"Data", lowerCase}},
         "\nIts first cell must hold TAG.\nWorksheets looked at: \"Notes\", \"Data\""},
        {"one sheet", {{"Data", lowerCase}}, "\nIts first cell must hold TAG."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.Path(QStringLiteral("sheets.xlsx"));
        WriteSheets(c.sheets, path, Form::Xlsx);
        const QString output = dir.Path(QStringLiteral("updated.xlsx"));
        // Removes the file of the case before, so that a case cannot pass by reading an old
        // result.
        QFile::remove(output);
        const CommandOutcome outcome = Update(tagList, path, output);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(outcome, CommandOutcome::Failed);
            // The sheets that were looked at are listed only when the workbook has several; with a
            // single one the message ends after the rule.
            EXPECT_EQ(ui.Lines(QStringLiteral("ErrorDialog: ")),
                      QStringList{QStringLiteral("ErrorDialog: Not a TAG file:\n") + path + c.error});
            continue;
        }
        ASSERT_EQ(outcome, CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
        const std::optional<Grid> got = OpenedGrid(output);
        ASSERT_TRUE(got.has_value());
        // 77 is the value of the first matching sheet; 88 would mean the later copy was taken, and
        // the default 2 that the edited cell was lost.
        EXPECT_EQ(Code((*got)[RowOf(*got, QStringLiteral("PARAM13"))][1]), QStringLiteral("n:77"));
    }
}

TEST_F(UpdateTagFileTest, OtherWorksheetsAreCarriedOverIntoAWorkbookAndNamedForCsv)
{
    // One cell of each kind, with an empty one in the middle, so the check covers how each kind is
    // carried over and also that positions are kept.
    const Grid notes{{Variant(QStringLiteral("0012")), Variant(1440.5), Variant(true)},
                     {kNotAvailable, Variant(), Variant(QStringLiteral("checked"))}};
    const Grid data{{Variant(QStringLiteral("x"))}};
    const QString path = dir.Path(QStringLiteral("with notes.xls"));  // holds the error value as such
    // The TAG sheet is in the middle on purpose: the update puts it first, and the others follow
    // in their old order.
    WriteSheets({{"Notes", notes},
                 {"Plant tags", CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, true)},
                 {"Data", data}},
                path, Form::Xls);
    for (const Form form : {Form::Xlsx, Form::Xls}) {
        SCOPED_TRACE(Extension(form));
        const QString output = dir.Path(QStringLiteral("updated.") + QLatin1String(Extension(form)));
        ASSERT_EQ(Update(tagList, path, output), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
        EXPECT_EQ(SuccessText(), QStringLiteral("TAG File Updated successfully!\n\n") + output +
                                     QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2"));
        const std::vector<NamedGrid> got = OpenedSheets(output);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].name + u'|' + got[1].name + u'|' + got[2].name, QStringLiteral("Plant tags|Notes|Data"))
            << "the TAG sheet first, with its name";
        // Index 2 is the second tag of the list, which shows that this sheet was updated and not
        // just copied.
        EXPECT_EQ(Code(got[0].grid[0][2]), QStringLiteral("s:T3"));
        // The cells are listed row by row. The empty one adds an empty entry, so a cell that moved
        // would shift the list and fail the comparison.
        QStringList cells;
        for (const auto& row : got[1].grid)
            for (const Variant& cell : row) cells << Code(cell);
        // Our .xlsx writer keeps an error value as its text.
        const QString error = form == Form::Xlsx ? QStringLiteral("s:#N/A") : QStringLiteral("e:#N/A");
        EXPECT_EQ(cells, (QStringList{"s:0012", "n:1440.5", "b:TRUE", error, "", "s:checked"}));
        EXPECT_EQ(Code(got[2].grid[0][0]), QStringLiteral("s:x"));
    }

    const QString csv = dir.Path(QStringLiteral("updated.csv"));
    // A CSV file has room for the TAG sheet only, so the other two are counted and named in the
    // message.
    ASSERT_EQ(Update(tagList, path, csv), CommandOutcome::Succeeded);
    EXPECT_EQ(SuccessText(), QStringLiteral("TAG File Updated successfully!\n\n") + csv +
                                 QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2\nNot carried "
                                                "over, a CSV file holds one worksheet: 2\nNotes\nData"));

    // The limits of an Excel 97-2003 workbook hold for them too, with the writer's message.
    Grid wide(1);
    // An Excel 97-2003 sheet has 256 columns. The source is written as .xlsx, which holds 300, and
    // the limit is met only when the update saves as .xls.
    for (int c = 0; c < 300; ++c) wide[0].push_back(Variant(double(c)));
    const QString widePath = dir.Path(QStringLiteral("wide notes.xlsx"));
    WriteSheets({{"TAG", CreatedGrid({QStringLiteral("T1")}, true)}, {"Wide", wide}}, widePath, Form::Xlsx);
    const QString xls = dir.Path(QStringLiteral("wide.xls"));
    try {
        Update(tagList, widePath, xls);
        ADD_FAILURE() << "the update went through";
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("the sheet \"Wide\" has 300 columns. Save it as .xlsx instead.")))
            << message.toStdString();
    }
    // The refusal must come before a file is created, or an incomplete workbook would be left
    // under the chosen name.
    EXPECT_FALSE(QFileInfo::exists(xls));
    EXPECT_TRUE(AllHandlesEmpty());
}

// Kept numbers that need 17 significant digits (a sum that a spreadsheet saved, an 18-digit
// code) and the edges of the range (the largest doubles, the smallest normal and subnormal
// numbers, negative zero), in the TAG sheet and in another worksheet, come back as they were
// from an update into every form and from a second update of that file: a workbook holds them
// as numbers, a CSV file as texts that read as them. No cell is named changed, in a dry run
// neither.
TEST_F(UpdateTagFileTest, KeptNumbersComeBackAsTheyWereInEveryForm)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();
    // The first is the result of 0.1 + 0.2 and needs all 17 digits to differ from 0.3. They go
    // into the rows of PARAM14 to PARAM21, beyond the parameters that are qualified with the tag
    // name.
    const double kept[] = {0.30000000000000004,
                           123456789012345678.0,
                           kMax,
                           -kMax,
                           std::numeric_limits<double>::min(),
                           kTiny,
                           -kTiny,
                           -0.0};
    const double otherSum = 1.1 + 2.2;  // 3.3000000000000003
    // Maps the position in the list to a parameter: 0 is PARAM14 and 7 is PARAM21.
    const auto parameter = [](size_t i) { return QStringLiteral("PARAM%1").arg(14 + i); };
    Grid tags = CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, true);
    for (size_t i = 0; i < std::size(kept); ++i) tags[RowOf(tags, parameter(i))][1] = Variant(kept[i]);
    const QString path = dir.Path(QStringLiteral("kept numbers.xls"));
    WriteSheets({{QStringLiteral("TAG"), tags},
                 {QStringLiteral("Notes"), {{Variant(QStringLiteral("sum")), Variant(otherSum), Variant(kMax)}}}},
                path, Form::Xls);
    // A number as the file holds it: a workbook's number, or a CSV file's text read as one.
    const auto number = [](const Variant& cell) -> std::optional<double> {
        // Any other kind of cell gives nothing, so a number that came back as an error or an empty
        // cell fails the check instead of being compared as zero.
        if (cell.Type() == VarType::Double) return cell.AsDouble();
        if (cell.Type() == VarType::String) return ParseCellNumber(cell.AsString());
        return std::nullopt;
    };

    const QString summary = QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2");
    // The dry run goes to .xlsx. Comparing the whole message shows that no line about changed
    // numbers was added.
    ASSERT_EQ(Update(tagList, path, dir.Path(QStringLiteral("dry run.xlsx")), UpdateMode::DryRun),
              CommandOutcome::Succeeded);
    EXPECT_EQ(SuccessText(),
              QStringLiteral("TAG File would be updated:\n\n") + dir.Path(QStringLiteral("dry run.xlsx")) + summary);
    for (const Form form : {Form::Xlsx, Form::Xls, Form::Csv}) {
        SCOPED_TRACE(Extension(form));
        const QString first = dir.Path(QStringLiteral("updated.") + QLatin1String(Extension(form)));
        const QString second = dir.Path(QStringLiteral("again.") + QLatin1String(Extension(form)));
        // The second round updates the file the first round wrote. A digit lost in writing, or one
        // that the reader cannot restore from our own file, shows up in one of the two.
        for (const auto& [from, to] : {std::pair{path, first}, std::pair{first, second}}) {
            SCOPED_TRACE(to.toStdString());
            ASSERT_EQ(Update(tagList, from, to), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
            EXPECT_FALSE(SuccessText().contains(QLatin1String("Numbers changed"))) << SuccessText().toStdString();
            // The full message is known only for the first round into a workbook. In the second
            // round T1 and T3 are both there already, so the counts differ, and a CSV file adds a
            // line about the sheet that is not carried over.
            if (from == path && form != Form::Csv) {
                EXPECT_EQ(SuccessText(), QStringLiteral("TAG File Updated successfully!\n\n") + to + summary);
            }
            const std::vector<NamedGrid> got = OpenedSheets(to);
            ASSERT_FALSE(got.empty());
            const Grid& grid = got[0].grid;
            for (size_t i = 0; i < std::size(kept); ++i) {
                const std::optional<double> back = number(grid[RowOf(grid, parameter(i))][1]);
                ASSERT_TRUE(back) << parameter(i).toStdString() << ": "
                                  << Code(grid[RowOf(grid, parameter(i))][1]).toStdString();
                // The comparison is by value, for which negative zero and zero are equal. This is
                // what lets the CSV form, which writes negative zero as "0", meet it.
                EXPECT_EQ(*back, kept[i]) << parameter(i).toStdString();
            }
            if (form == Form::Csv) continue;  // the other worksheet is not carried over
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(number(got[1].grid[0][1]), otherSum);
            EXPECT_EQ(number(got[1].grid[0][2]), kMax);
        }
    }
}

// Where the .xlsx writer's library kept only 16 significant digits (stood in for here: ours keeps
// every number), the summary would name the kept numbers that need 17 by tag and parameter or
// by sheet, a dry run too; an Excel 97-2003 file holds every number.
TEST_F(UpdateTagFileTest, KeptNumbersThatAnXlsxWriterOf16DigitsWouldRoundAreNamed)
{
    // Declared first and kept for the whole test, so it is in effect for the dry runs as well as
    // for the real ones.
    const XlsxNumberFormStandIn sixteenDigits(XlsxNumberForm::SixteenDigits);
    Grid tags = CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, true);
    tags[RowOf(tags, QStringLiteral("PARAM14"))][1] = Variant(0.30000000000000004);
    tags[RowOf(tags, QStringLiteral("PARAM15"))][1] = Variant(123456789012345678.0);
    // 0.5 needs a single digit and must not be listed. The other two and the sum in the notes
    // sheet need 17, which makes the three cells of the message.
    tags[RowOf(tags, QStringLiteral("PARAM16"))][1] = Variant(0.5);
    const QString path = dir.Path(QStringLiteral("kept numbers.xls"));
    WriteSheets({{QStringLiteral("TAG"), tags},
                 {QStringLiteral("Notes"), {{Variant(QStringLiteral("sum")), Variant(1.1 + 2.2)}}}},
                path, Form::Xls);

    const QString summary = QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2");
    const QString rounded = QStringLiteral(
        "\n\nNumbers changed by rounding to 16 significant digits, the most this system's .xlsx writer keeps: 3 "
        "cells\nB15 (T1, PARAM14)\nB16 (T1, PARAM15)\nNotes!B1");
    // The same source is used for each row. Only the extension of the output decides whether
    // numbers would be rounded, and the list is the same whether or not the file is written.
    const struct {
        const char* output;
        UpdateMode mode;
        QString changed;  // the lines after the summary
    } cases[] = {
        {"updated.xlsx", UpdateMode::Write, rounded},
        {"updated.xls", UpdateMode::Write, QString()},
        {"dry run.xlsx", UpdateMode::DryRun, rounded},
        {"dry run.xls", UpdateMode::DryRun, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const QString output = dir.Path(QString::fromLatin1(c.output));
        ASSERT_EQ(Update(tagList, path, output, c.mode), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
        const QString done = c.mode == UpdateMode::DryRun ? QStringLiteral("TAG File would be updated:\n\n")
                                                          : QStringLiteral("TAG File Updated successfully!\n\n");
        EXPECT_EQ(SuccessText(), done + output + summary + c.changed);
        // A dry run names the cells but must not create the file.
        EXPECT_EQ(QFileInfo::exists(output), c.mode == UpdateMode::Write);
        EXPECT_TRUE(AllHandlesEmpty());
    }
}

TEST_F(UpdateTagFileTest, TheReplacedFileIsKeptAsABackupOfOneGeneration)
{
    const QString backup = dir.Path(QStringLiteral("plant TAG.bak.xls"));
    // The bytes before the first update, which the backup has to hold exactly.
    const QByteArray first = TempDir::Read(existing);
    ASSERT_EQ(Update(tagList, existing, existing), CommandOutcome::Succeeded);
    EXPECT_TRUE(SuccessText().endsWith(QStringLiteral("\nT2\nThe previous file is kept as: ") + backup));
    EXPECT_EQ(TempDir::Read(backup), first);

    // The file as the first update left it. It differs from the first state, so the checks below
    // can tell the two generations apart.
    const QByteArray second = TempDir::Read(existing);
    ASSERT_EQ(Update(tagList, existing, existing, UpdateMode::DryRun), CommandOutcome::Succeeded);
    EXPECT_TRUE(SuccessText().endsWith(QStringLiteral("\nThe previous file would be kept as: ") + backup));
    EXPECT_EQ(TempDir::Read(backup), first) << "a dry run writes nothing";

    // There is one backup and no history: it now holds the second state, and the first is gone.
    ASSERT_EQ(Update(tagList, existing, existing), CommandOutcome::Succeeded);
    EXPECT_EQ(TempDir::Read(backup), second) << "the next update replaces the backup";

    // Without a backup, and when nothing is replaced, no line says one was kept.
    QFile::remove(backup);
    // The command is called directly because Update has no parameter for the backup option.
    // Clearing the log and queueing the answers is therefore done here.
    ui.log.clear();
    ui.openAnswers = {tagList, existing};
    ui.saveAnswers = {existing};
    ASSERT_EQ(UpdateTagFile(ui, defaults, UpdateMode::Write, UpdateBackup::None), CommandOutcome::Succeeded);
    EXPECT_FALSE(SuccessText().contains(QLatin1String("kept as")));
    EXPECT_FALSE(QFileInfo::exists(backup));
    const QString fresh = dir.Path(QStringLiteral("fresh.csv"));
    ASSERT_EQ(Update(tagList, existing, fresh), CommandOutcome::Succeeded);
    EXPECT_FALSE(SuccessText().contains(QLatin1String("kept as")));
    EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("fresh.bak.csv"))));

    // A backup that cannot be written stops the update before anything is replaced.
    const QString blocked = dir.Path(QStringLiteral("blocked.xls"));
    QFile::copy(existing, blocked);
    // A folder already has the name the backup would get, so the backup cannot be written there.
    ASSERT_TRUE(QDir(dir.Path(QString())).mkdir(QStringLiteral("blocked.bak.xls")));
    const QByteArray before = TempDir::Read(blocked);
    EXPECT_THROW(Update(tagList, existing, blocked), Exception);
    // The old contents must still be in place: if the file were replaced first and the backup
    // failed afterwards, the earlier state would be lost.
    EXPECT_EQ(TempDir::Read(blocked), before);
    EXPECT_TRUE(AllHandlesEmpty());
}

// ---- What an update leaves on the disk, however it ends ------------------------------------

// Every file of a folder with its bytes.
std::map<QString, QByteArray> FolderFiles(const TempDir& dir)
{
    // Comparing two such maps shows in one step a file that is missing, one that was left behind
    // and one whose bytes changed.
    std::map<QString, QByteArray> files;
    for (const QString& name : dir.Entries()) files[name] = TempDir::Read(dir.Path(name));
    return files;
}

// Succeeds and NoBackup replace the file. DryRun reports success and writes nothing. The other
// three end with an exception, each at a later point of the update than the one before it in this
// list.
enum class Ending { Succeeds, RefusedBeforeWriting, FailsWhileSaving, FailsAtTheLastRename, NoBackup, DryRun };

struct EndingCase {
    const char* name;
    Ending ending;
    // Whether a backup from before is already there. After a failure it has to be untouched, after
    // a success with a backup it is replaced.
    bool earlierBackup;
};

// gtest finds this by the type of its argument and shows the name of the case instead of the raw
// bytes of the structure.
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class UpdateEnding : public UpdateFixture, public ::testing::TestWithParam<EndingCase> {};

// After a failure, and after an update that writes nothing, every file of the folder is as it
// was, an earlier backup included, and nothing is left behind; after a success the backup holds
// the file as it was just before, and nothing else changed but the file.
TEST_P(UpdateEnding, EveryFileOfTheFolderIsAsItShouldBe)
{
    const EndingCase& c = GetParam();
    // The .xls form refuses 300 tags before anything is written; the rename is made to fail
    // in the CSV writer, whose status text comes just before it saves.
    const bool csv = c.ending == Ending::FailsAtTheLastRename;
    const QString name = csv ? QStringLiteral("plant TAG.csv") : QStringLiteral("plant TAG.xls");
    const QString path = dir.Path(name);
    const QString backup = dir.Path(csv ? QStringLiteral("plant TAG.bak.csv") : QStringLiteral("plant TAG.bak.xls"));
    WriteGrid(CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, !csv), path, csv ? Form::Csv : Form::Xls);
    if (c.earlierBackup) dir.Write(QFileInfo(backup).fileName(), "the state before an earlier update");
    QStringList tags{QStringLiteral("T1"), QStringLiteral("T3")};
    // Together with T1 and T3 this makes 302 tags, more than the 256 columns of an .xls sheet even
    // without the column of names.
    if (c.ending == Ending::RefusedBeforeWriting)
        for (int i = 0; i < 300; ++i) tags << QStringLiteral("W%1").arg(i);
    const QString list = TagList(tags);
    // Taken after the tag list, the TAG file and the earlier backup are written, since the
    // comparison at the end covers each file in the folder.
    const std::map<QString, QByteArray> before = FolderFiles(dir);

    const QString moved = dir.Path(QStringLiteral("moved away"));
    if (c.ending == Ending::FailsAtTheLastRename) {
        // A folder takes the file's name just before the save, so that the new file cannot be
        // renamed over it; the file is put back afterwards.
        ui.onStatus = [&](const QString& text) {
            // Other status texts come earlier and must not trigger the swap: the existing file
            // still has to be read from this path. The CSV text has a colon before the file name,
            // which the one for replacing a workbook does not have.
            if (!text.startsWith(QLatin1String("Creating TAG File: "))) return;
            ASSERT_TRUE(QFile::rename(path, moved));
            ASSERT_TRUE(QDir().mkdir(path));
            // A file inside keeps the folder from being empty, so it cannot give way like an empty
            // one.
            QFile inside(path + QStringLiteral("/inside"));
            ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        };
    }
    // Some platforms cannot limit the size of a file. The case is skipped before the update runs,
    // as it would otherwise succeed.
    if (c.ending == Ending::FailsWhileSaving && !kFileSizeLimits) GTEST_SKIP() << kNoFileSizeLimit;
    ui.openAnswers = {list, path};
    ui.saveAnswers = {path};
    // Stays empty when the update throws, which tells an exception apart from an outcome that was
    // returned.
    std::optional<CommandOutcome> outcome;
    {
        // The new file is larger than the limit; the backup, a second name or a copy, is not
        // written yet.
        std::optional<FileSizeLimit> limit;
        // The limit lives only inside this block. It is lifted before the checks and before gtest
        // writes its own output.
        if (c.ending == Ending::FailsWhileSaving) limit.emplace(4096);
        try {
            outcome = UpdateTagFile(ui, defaults, c.ending == Ending::DryRun ? UpdateMode::DryRun : UpdateMode::Write,
                                    c.ending == Ending::NoBackup ? UpdateBackup::None : UpdateBackup::Keep);
        } catch (const Exception&) {
            // The failures that reach the default error report.
        }
    }
    if (c.ending == Ending::FailsAtTheLastRename) {
        // The callback refers to local variables of this test, and its work is done, so it is
        // removed before the folder is put in order.
        ui.onStatus = nullptr;
        // The folder has to go before the original file can take its name again. After that the
        // folder can be compared like in the other cases.
        EXPECT_TRUE(QDir(path).removeRecursively());
        EXPECT_TRUE(QFile::rename(moved, path));
    }

    const bool succeeds = c.ending == Ending::Succeeds || c.ending == Ending::NoBackup;
    const bool writes = succeeds || c.ending == Ending::DryRun;
    // A dry run counts as succeeded here although it writes nothing, so the file contents are
    // decided by succeeds and the outcome by writes.
    EXPECT_EQ(outcome, writes ? std::optional(CommandOutcome::Succeeded) : std::nullopt);
    // Starts from the state before and changes only what the ending allows: the new contents of
    // the file after a success, and the old contents as the backup when one is kept. With NoBackup
    // an earlier backup stays as it was.
    std::map<QString, QByteArray> expected = before;
    if (succeeds) expected[name] = TempDir::Read(path);
    if (c.ending == Ending::Succeeds) expected[QFileInfo(backup).fileName()] = before.at(name);
    EXPECT_EQ(FolderFiles(dir), expected);
    if (succeeds) {
        // The expected contents were read from the file itself, so this separate check is needed
        // to show that it changed at all.
        EXPECT_NE(TempDir::Read(path), before.at(name)) << "the file was replaced";
    }
    EXPECT_TRUE(AllHandlesEmpty());
}

// Each ending appears without and with an earlier backup. The names become test names, so they
// must be unique and made of letters and digits.
const EndingCase kEndingCases[] = {
    {"Succeeds", Ending::Succeeds, false},
    {"SucceedsReplacingAnEarlierBackup", Ending::Succeeds, true},
    {"RefusedBeforeWriting", Ending::RefusedBeforeWriting, false},
    {"RefusedBeforeWritingWithAnEarlierBackup", Ending::RefusedBeforeWriting, true},
    {"FailsWhileSaving", Ending::FailsWhileSaving, false},
    {"FailsWhileSavingWithAnEarlierBackup", Ending::FailsWhileSaving, true},
    {"FailsAtTheLastRename", Ending::FailsAtTheLastRename, false},
    {"FailsAtTheLastRenameWithAnEarlierBackup", Ending::FailsAtTheLastRename, true},
    {"NoBackup", Ending::NoBackup, false},
    {"NoBackupWithAnEarlierBackup", Ending::NoBackup, true},
    {"DryRun", Ending::DryRun, false},
    {"DryRunWithAnEarlierBackup", Ending::DryRun, true},
};

INSTANTIATE_TEST_SUITE_P(Update, UpdateEnding, ::testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An .xlsx TAG file as a script writes it: inline strings, and formulas without a stored result.
QByteArray ScriptWrittenTagFile(const Grid& grid, const std::vector<std::pair<QString, QString>>& formulas,
                                const QByteArray& notesData)
{
    // Formulas are pairs of a cell reference and the text of its formula. Neither these nor the
    // texts of the grid are escaped here, so a caller writes an ampersand as &amp; itself.
    QByteArray data;
    for (size_t r = 0; r < grid.size(); ++r) {
        data += "<row r=\"" + QByteArray::number(static_cast<qulonglong>(r + 1)) + "\">";
        for (size_t c = 0; c < grid[r].size(); ++c) {
            QString ref;
            // Builds the column letters from the right, with no digit for zero: column 1 gives A
            // and stops at once, while 27 gives A, goes on with 1 and gives A again, which makes
            // AA.
            for (size_t n = c + 1; n > 0; n = (n - 1) / 26) ref.prepend(QChar(u'A' + static_cast<int>((n - 1) % 26)));
            ref += QString::number(r + 1);
            const auto formula =
                std::find_if(formulas.begin(), formulas.end(), [&](const auto& f) { return f.first == ref; });
            // A formula takes the place of whatever the grid holds in that cell. Its value element
            // is there but empty, as in a file that was never calculated by a spreadsheet.
            if (formula != formulas.end()) {
                data += "<c r=\"" + ref.toLatin1() + "\"><f>" + formula->second.toLatin1() + "</f><v></v></c>";
            } else if (grid[r][c].Type() == VarType::String) {
                data += "<c r=\"" + ref.toLatin1() + "\" t=\"inlineStr\"><is><t>" + grid[r][c].AsString().toUtf8() +
                        "</t></is></c>";
            } else if (!grid[r][c].IsEmpty()) {
                data += "<c r=\"" + ref.toLatin1() + "\"><v>" + VarToStr(grid[r][c]).toLatin1() + "</v></c>";
            }
        }
        data += "</row>";
    }
    return Package({{"TAG", "worksheets/sheet1.xml"}, {"Notes", "worksheets/sheet2.xml"}},
                   {{"xl/worksheets/sheet1.xml", WorksheetXml(data)},
                    {"xl/worksheets/sheet2.xml", WorksheetXml(notesData)}})
        .Bytes();
}

TEST_F(UpdateTagFileTest, AFormulaWithoutAStoredResultIsKeptEmptyAndNamed)
{
    // T1 is column B and T2 is column C, so B2 and B14 are PARAM1 and PARAM13 of T1, and C15 is
    // PARAM14 of T2.
    const Grid grid = CreatedGrid({QStringLiteral("T1"), QStringLiteral("T2")}, true);
    // T1's first parameter (an OPC item name) and its PARAM13, T2's PARAM14 (T2 goes), and one
    // cell of the notes sheet.
    const QString path =
        dir.Write(QStringLiteral("script.xlsx"),
                  ScriptWrittenTagFile(grid, {{"B2", "\"T1.\"&amp;\"PV\""}, {"B14", "1+1"}, {"C15", "2*3"}},
                                       "<row r=\"3\"><c r=\"B3\"><f>NOW()</f></c></row>"));
    const QString output = dir.Path(QStringLiteral("updated.xlsx"));
    ASSERT_EQ(Update(tagList, path, output), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();
    // Four formulas are in the file but three are named: C15 belongs to T2, which is removed, so
    // nothing of it is lost in the updated file.
    EXPECT_EQ(SuccessText(), QStringLiteral("TAG File Updated successfully!\n\n") + output +
                                 QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nT2\nFormulas "
                                                "without a stored result, kept empty: 3\nB2 (T1, PARAM1)\nB14 (T1, "
                                                "PARAM13)\nNotes!B3"));
    const std::vector<NamedGrid> got = OpenedSheets(output);
    ASSERT_EQ(got.size(), 2u);
    // The cell must stay empty and not fall back to the default T1.X1, which would hide that a
    // result is missing.
    EXPECT_EQ(Code(got[0].grid[RowOf(got[0].grid, QStringLiteral("PARAM1"))][1]), QString()) << "kept empty";
    EXPECT_EQ(Code(got[0].grid[RowOf(got[0].grid, QStringLiteral("PARAM13"))][1]), QString());
    EXPECT_EQ(Code(got[0].grid[RowOf(got[0].grid, QStringLiteral("PARAM2"))][1]), QStringLiteral("s:T1.X2"));

    const QString csv = dir.Path(QStringLiteral("updated.csv"));
    // The notes sheet does not go into a CSV file, so its formula is no longer counted and two are
    // left.
    ASSERT_EQ(Update(tagList, path, csv), CommandOutcome::Succeeded);
    EXPECT_TRUE(SuccessText().contains(QStringLiteral(
        "Formulas without a stored result, kept empty: 2\nB2 (T1, PARAM1)\nB14 (T1, PARAM13)\nNot carried over")))
        << SuccessText().toStdString();
}

// A kept number goes into a CSV file with the digits it needs to read back as itself.
TEST(UpdateSummary, CsvTextOfKeptCells)
{
    // 0.1 + 0.2 needs 17 digits and gets them, while 0.3 is written with the one digit that reads
    // back as the same number. Very large and very small numbers use an exponent, negative zero
    // loses its sign, and a text is given as Windows-1252 bytes, so the accented letter is the
    // single byte E9.
    const struct {
        Variant cell;
        const char* text;
    } cases[] = {
        {Variant(1440.0), "1440"},
        {Variant(0.1 + 0.2), "0.30000000000000004"},
        {Variant(0.3), "0.3"},
        {Variant(123456789012345678.0), "1.2345678901234568E17"},
        {Variant(std::numeric_limits<double>::max()), "1.7976931348623157E308"},
        {Variant(-std::numeric_limits<double>::max()), "-1.7976931348623157E308"},
        {Variant(std::numeric_limits<double>::min()), "2.2250738585072014E-308"},
        {Variant(std::numeric_limits<double>::denorm_min()), "5E-324"},
        {Variant(-0.0), "0"},
        {Variant(false), "False"},
        {Variant(Variant::ErrorCode{static_cast<int32_t>(0x800A0000) + 2007}), "#DIV/0!"},
        {Variant(), ""},
        {Variant(QStringLiteral("caf\u00e9")), "caf\xe9"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeptCells::CsvText(c.cell), c.text) << c.text;
}

}  // namespace update_test
