// The check's findings on small grids in memory: a TAG grid as the create command writes it,
// with one change per row of the table, and the exact lines the check gives for it.

#include "defaults/DefaultParameterTable.h"
#include "platform/Numbers.h"
#include "support/QStringPrinting.h"
#include "support/RuleDefaults.h"
#include "tagfile/CellNames.h"
#include "tagfile/CheckReportText.h"
#include "tagfile/TagFileCheck.h"
#include "tagfile/WorkbookValue.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Error 2042 is the spreadsheet's #N/A, and the check prints it so. The cast comes before the
// addition so that the sum is made in the signed type that ErrorCode holds.
const Variant kNotAvailable(Variant::ErrorCode{static_cast<int32_t>(0x800A0000) + 2042});

using Rows = std::vector<std::vector<Variant>>;

// Tag i stands in sheet column i + 2, so FIC101 is column B, FIC102 column C and TIC-3 column D.
// The expected lines in the cases name these columns, so a change of order or count here shifts
// them.
const QStringList kTags{QStringLiteral("FIC101"), QStringLiteral("FIC102"), QStringLiteral("TIC-3")};

// The grid the create command writes: in a workbook a text that reads as a number is a number.
Rows CreatedGrid(const DefaultParameterTable& table, bool commaSeparated, const AnsiString& separator = ".")
{
    // The first row is the heading, so parameter n is rows[n] here but row n + 1 in the sheet.
    // With 104 parameters the grid ends at row 105, which is why a row appended by a case is
    // reported as A106.
    Rows rows(1 + kParameterCount);
    rows[0].push_back(QStringLiteral("TAG"));
    for (const QString& tag : kTags) rows[0].push_back(tag);
    for (int k = 0; k < kParameterCount; ++k) {
        std::vector<Variant>& row = rows[static_cast<size_t>(k) + 1];
        row.push_back(QString::fromLatin1(table.ParameterNames[k]));
        for (const QString& tag : kTags) {
            // Only a workbook's values go through WorkbookValue, which puts the tag and separator
            // before the first parameters: X1 becomes "FIC101.X1" for tag FIC101, while a CSV grid
            // keeps "X1". The parameter number passed counts from 1, the table index from 0.
            const AnsiString text = commaSeparated
                                        ? table.DefaultValues[k]
                                        : WorkbookValue(tag.toStdString(), k + 1, table.DefaultValues[k], separator);
            const QString value = QString::fromLatin1(text);
            // A CSV grid skips the number test, so a default of 1440 stays the text "1440" there
            // but is the number 1440 in a workbook. An empty default becomes an empty Variant in
            // both, not an empty text.
            const std::optional<double> number = commaSeparated ? std::nullopt : ParseCellNumber(value);
            row.push_back(number ? Variant(*number) : value.isEmpty() ? Variant() : Variant(value));
        }
    }
    return rows;
}

VariantArray ToArray(const Rows& rows)
{
    // Rows can differ in length after a change, as Put may lengthen one and a case may append a
    // short one. The array takes the width of the longest, and cells that a shorter row lacks are
    // not assigned.
    size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    VariantArray grid(static_cast<int>(rows.size()), static_cast<int>(columns));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid.At(static_cast<int>(r) + 1, static_cast<int>(c) + 1) = rows[r][c];
    return grid;
}

// Rows and columns from 1, as in the sheet.
void Put(Rows& rows, int row, int column, Variant value)
{
    // Only the row is lengthened, never the grid, so the row must already exist; cases that need a
    // new row append it themselves. Writing column 6 of a four-column row also creates an empty
    // column 5.
    auto& cells = rows[static_cast<size_t>(row) - 1];
    if (cells.size() < static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column));
    cells[static_cast<size_t>(column) - 1] = std::move(value);
}

// The cases are initialised by position, so a new field belongs at the end, with a default value,
// or the existing rows change their meaning. The name also becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct CheckCase {
    const char* name;
    bool commaSeparated = false;
    // Runs after the grid is built from the table, so a change to the table alone leaves the cells
    // as they were. Empty means the grid is checked just as created.
    std::function<void(Rows&, DefaultParameterTable&, TagList&, QStringList&)> change;
    QStringList lines;  // the findings, as the batch tool prints them
    // Unless this is set, the check gets no list at all, and whatever the change does to the list
    // has no effect.
    bool withTagList = false;
    bool showEdits = false;
    // Used both to build the grid and to check it, so a case with another separator still starts
    // from properly qualified values.
    AnsiString separator = ".";
};

// Lets GoogleTest show a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

QStringList Lines(const CheckCase& c)
{
    DefaultParameterTable table = RuleDefaults();
    TagList tagList{"FIC101", "FIC102", "TIC-3"};
    QStringList otherSheets;
    Rows rows = CreatedGrid(table, c.commaSeparated, c.separator);
    // The change comes before ToArray, which copies the cells: a later change to the rows would
    // not reach the check. The test for an empty function is needed because calling one throws.
    if (c.change) c.change(rows, table, tagList, otherSheets);
    const VariantArray grid = ToArray(rows);
    TagFileCheckInput input;
    // The input holds plain pointers to the grid, the table and the tag list, so these locals must
    // live until CheckTagGrid has returned.
    input.grid = &grid;
    input.commaSeparated = c.commaSeparated;
    input.separator = c.separator;
    input.table = &table;
    input.tagList = c.withTagList ? &tagList : nullptr;
    input.otherSheets = otherSheets;
    input.showEdits = c.showEdits;
    QStringList lines;
    for (const Finding& finding : CheckTagGrid(input).findings) lines << FindingLine(finding);
    return lines;
}

using Change = std::function<void(Rows&, DefaultParameterTable&, TagList&, QStringList&)>;
Change Cell(int row, int column, Variant value)
{
    // The arguments are captured by value because the change runs long after the table of cases
    // was built, when the parameters of this function are gone.
    return [=](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) { Put(rows, row, column, value); };
}
QString S(const char* text) { return QString::fromUtf8(text); }

// Gives the column another tag name, with the first 12 parameters qualified by it as the create
// command would.
Change RenameTag(int column, Variant name)
{
    // Changing the heading alone would leave twelve values that begin with the old tag, and the
    // check would report them besides the finding under test. A name held as a number works too:
    // 12.0 gives "12.X1". The separator is fixed as a point, so this suits only cases with the
    // default one.
    return [=](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) {
        Put(rows, 1, column, name);
        for (int p = 1; p <= 12; ++p)
            Put(rows, p + 1, column, VarToStr(name) + QStringLiteral(".X") + QString::number(p));
    };
}

Change Both(Change first, Change second)
{
    // The second change sees what the first left, so where both write the same cell the second
    // wins.
    return [=](Rows& rows, DefaultParameterTable& table, TagList& list, QStringList& sheets) {
        first(rows, table, list, sheets);
        second(rows, table, list, sheets);
    };
}

// Each case starts from a fresh grid, and an empty list of lines means that nothing may be found.
// The first three run with the tag list and edits switched on and still expect nothing, so a line
// in a later case stems from its change. To find the parameter behind a cell, subtract one from
// the row: Cell(20, 2, ...) is PARAM19 of FIC101.
const CheckCase kCases[] = {
    {"CreatedWorkbookIsClean", false, {}, {}, true, true},
    {"CreatedCsvIsClean", true, {}, {}, true, true},
    {"CreatedWithOtherSeparatorIsClean", false, {}, {}, true, true, " :: "},
    {"ADefaultThatIsNoNumberInARuleRowIsTheDefaultsWorkbooksToMend",
     false,
     [](Rows& rows, DefaultParameterTable& table, TagList&, QStringList&) {
         // Index 18 is PARAM19, whose row has a number rule. The grid is built again so that its
         // cells hold "abc" as well; otherwise they would keep the old default and the case would
         // test nothing.
         table.DefaultValues[18] = "abc";
         rows = CreatedGrid(table, false);
     },
     {}},

    {"AnotherTagsItem",
     false,
     Cell(2, 3, S("FIC101.X1")),
     {S("C2  FIC102  \"PARAM1\"  \"FIC101.X1\"  error: names tag FIC101, not FIC102 (copied from another column?)")}},
    {"AnotherTagsItemTheLongestTagThatMatches",
     false,
     Both(RenameTag(4, S("FIC101.A")), Cell(2, 3, S("FIC101.A.X1"))),
     {S("C2  FIC102  \"PARAM1\"  \"FIC101.A.X1\"  error: names tag FIC101.A, not FIC102 (copied from another "
        "column?)")}},
    {"AnotherTagsItemIsNoFindingInCsv", true, Cell(2, 3, S("FIC101.X1")), {}},
    {"NotQualified",
     false,
     Cell(3, 2, S("AREA5.X2")),
     {S("B3  FIC101  \"PARAM2\"  \"AREA5.X2\"  warning: not qualified: does not start with \"FIC101.\"")}},
    {"OwnTagFirstIsQualified", false, Cell(3, 2, S("FIC101.AREA5.FIC102.X2")), {}},
    {"NotQualifiedIsNoFindingInCsv", true, Cell(3, 2, S("AREA5.X2")), {}},
    {"NotQualifiedWithOtherSeparator",
     false,
     Cell(2, 2, S("FIC101.X1")),
     {S("B2  FIC101  \"PARAM1\"  \"FIC101.X1\"  warning: not qualified: does not start with \"FIC101-\"")},
     false,
     false,
     "-"},

    {"DecimalComma",
     false,
     Cell(20, 2, S("1,5")),
     {S("B20  FIC101  \"PARAM19\"  \"1,5\"  error: not a number (a decimal comma? write \"1.5\")")}},
    {"UnitAfterTheNumber",
     false,
     Cell(25, 3, S("10 s")),
     {S("C25  FIC102  \"PARAM24\"  \"10 s\"  error: not a number")}},
    {"NotANumberInCsv", true, Cell(31, 4, S("0.5%")), {S("D31  TIC-3  \"PARAM30\"  \"0.5%\"  error: not a number")}},
    {"NumberAsTextInARuleRowIsFine", false, Cell(21, 2, S("12")), {}},

    {"AboveTheRange",
     false,
     Cell(20, 2, 25.0),
     {S("B20  FIC101  \"PARAM19\"  \"25\"  warning: outside the range: above 24: a default would become 2")}},
    {"OutsideTheRangeOneTest",
     false,
     Cell(22, 2, 0.0),
     {S("B22  FIC101  \"PARAM21\"  \"0\"  warning: outside the range: below 1 or above 4: a default would become 1")}},
    {"ZeroWhereZeroIsReplaced",
     true,
     Cell(27, 2, S("0")),
     {S("B27  FIC101  \"PARAM26\"  \"0\"  warning: outside the range: equal to 0: a default would become 0.03")}},
    {"ClampedBelow",
     false,
     Cell(30, 2, 0.01),
     {S("B30  FIC101  \"PARAM29\"  \"0.01\"  warning: outside the range: below 0.05: a default would become "
        "0.05")}},
    {"OnTheBoundIsInside", false, Cell(27, 2, 1.2), {}},

    {"TextWhereTheDefaultIsANumber",
     false,
     Cell(14, 2, S("1440 samples")),
     {S("B14  FIC101  \"PARAM13\"  \"1440 samples\"  warning: text where the default is a number (1440)")}},
    {"NumberWhereTheDefaultIsTextIsFine", false, Cell(42, 2, 1.0), {}},

    {"ErrorValue", false, Cell(29, 2, kNotAvailable), {S("B29  FIC101  \"PARAM28\"  \"#N/A\"  error: error value")}},
    {"ErrorValueAsTagName", false, Cell(1, 3, kNotAvailable), {S("C1  \"#N/A\"  error: error value as tag name")}},

    {"EmptyTagName", false, Cell(1, 3, QString()), {S("C1  error: empty tag name")}},
    {"DuplicateTagName",
     false,
     RenameTag(4, S("FIC101")),
     {S("D1  FIC101  warning: duplicate tag name (first in column B)")}},
    {"EmptyValue",
     false,
     Cell(3, 2, Variant()),
     {S("B3  FIC101  \"PARAM2\"  \"\"  warning: empty; the default is \"X2\"")}},
    {"EmptyTextValue",
     true,
     Cell(15, 4, QString()),
     {S("D15  TIC-3  \"PARAM14\"  \"\"  warning: empty; the default is \"5\"")}},
    {"EmptyWhereTheDefaultIsEmptyIsFine", false, Cell(43, 2, Variant()), {}},

    {"MissingParameter",
     false,
     [](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) { rows.erase(rows.begin() + 49); },
     {S("A:A  \"PARAM49\"  error: missing parameter (row 50 of the default values)")}},
    {"ParametersFoundByNameInAnyOrder",
     false,
     [](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) {
         // PARAM60 moves to sheet row 71 and PARAM70 to row 61. Blanks are then put around the
         // moved name, so the case also requires that they are ignored when a parameter is looked
         // up.
         std::swap(rows[60], rows[70]);
         Put(rows, 71, 1, S(" PARAM60 "));
     },
     {}},
    {"ExtraRow",
     false,
     [](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) {
         // The value beside the unknown name gets no finding of its own: one line for the whole
         // row is expected.
         rows.push_back({S("Notes"), S("checked by JB")});
     },
     {S("A106  \"Notes\"  warning: extra row: column A names no parameter of the default values")}},
    {"RowWithoutParameterName",
     false,
     [](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) {
         rows.push_back({Variant(), S("x")});
     },
     {S("A106  warning: extra row: no parameter name in column A")}},
    {"RepeatedParameterRow",
     false,
     [](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) { rows.push_back(rows[5]); },
     {S("A106  \"PARAM5\"  warning: extra row: the parameter is already in row 6")}},
    {"ContentRightOfTheGrid",
     false,
     Cell(7, 6, S("see note")),
     {S("F7  \"see note\"  warning: extra column: content to the right of the grid")}},
    {"OtherWorksheets",
     false,
     [](Rows&, DefaultParameterTable&, TagList&, QStringList& sheets) { sheets << S("Notes") << S("Sheet 3"); },
     {S("Notes!  warning: another worksheet; a TAG file holds the grid alone"),
      S("Sheet 3!  warning: another worksheet; a TAG file holds the grid alone")}},

    {"CharacterOutsideWindows1252",
     false,
     Cell(42, 3, S("ON \u0142")),
     {S("C42  FIC102  \"PARAM41\"  \"ON \u0142\"  warning: character \"\u0142\" outside Windows-1252 (the importer "
        "would read \"?\")")}},
    {"CharacterOfWindows1252IsFine", false, Cell(42, 3, S("ON \u20ac \u00b0C")), {}},
    {"TagNameOutsideWindows1252",
     true,
     Cell(1, 4, S("TIC\u22123")),
     {S("D1  TIC\u22123  \"TIC\u22123\"  warning: character \"\u2212\" outside Windows-1252 (the importer would "
        "read \"?\")")}},

    {"TagNotInTheList",
     false,
     [](Rows&, DefaultParameterTable&, TagList& list, QStringList&) {
         list = {"FIC101", "TIC-3"};
     },
     {S("C1  FIC102  \"FIC102\"  error: not in the tag list")},
     true},
    {"TagDiffersOnlyInCaseOrBlanks",
     false,
     [](Rows&, DefaultParameterTable&, TagList& list, QStringList&) {
         // One near miss gives two findings, as the file's tag is not listed and the listed tag is
         // not in the file. The three blanks after fic102 in the second line are the tag's own
         // trailing blank and the two that separate fields.
         list = {"FIC101", "fic102 ", "TIC-3"};
     },
     {S("C1  FIC102  \"FIC102\"  error: not in the tag list; differs only in case or blanks from \"fic102 \""),
      S("1:1  fic102   warning: listed tag missing from the file")},
     true},
    {"ListedTagMissing",
     false,
     [](Rows&, DefaultParameterTable&, TagList& list, QStringList&) { list.push_back("NEW-1"); },
     {S("1:1  NEW-1  warning: listed tag missing from the file")},
     true},
    {"TagHeldAsANumberMatchesItsListedText",
     false,
     Both(RenameTag(4, 12.0),
          [](Rows&, DefaultParameterTable&, TagList& list, QStringList&) {
              // The cell holds the number 12 and the list the text "0012". They must match,
              // because a workbook turns such a tag name into a number and loses its zeros.
              list = {"FIC101", "FIC102", "0012"};
          }),
     {},
     true},

    {"EditedValues",
     false,
     [](Rows& rows, DefaultParameterTable&, TagList&, QStringList&) {
         // Three cells are written but only two count as edited: no line is expected for D42, so
         // "ON" must equal what a new file would hold there. B3 gets a warning and an info line,
         // as an edit is reported in addition to other findings.
         Put(rows, 14, 3, 720.0);
         Put(rows, 3, 2, S("AREA5.FIC101.X2"));
         Put(rows, 42, 4, S("ON"));
     },
     {S("B3  FIC101  \"PARAM2\"  \"AREA5.FIC101.X2\"  warning: not qualified: does not start with \"FIC101.\""),
      S("B3  FIC101  \"PARAM2\"  \"AREA5.FIC101.X2\"  info: edited; a new file would hold \"FIC101.X2\""),
      S("C14  FIC102  \"PARAM13\"  \"720\"  info: edited; a new file would hold \"1440\"")},
     false,
     true},
    {"EditedValuesOfCsv",
     true,
     Cell(2, 2, S("FIC101.X1")),
     {S("B2  FIC101  \"PARAM1\"  \"FIC101.X1\"  info: edited; a new file would hold \"X1\"")},
     false,
     true},
    {"EditsOnlyWhenAskedFor", false, Cell(14, 3, 720.0), {}},

    {"LongValuesAreCut",
     false,
     Cell(15, 2, S("a very long text that somebody pasted into the cell instead of a number")),
     {S("B15  FIC101  \"PARAM14\"  \"a very long text that somebody pasted into the \u2026\"  warning: text where "
        "the default is a number (5)")}},
};

class TagFileCheckTest : public testing::TestWithParam<CheckCase> {};

// Whole lists are compared, so an extra finding or another order fails as surely as a missing one.
TEST_P(TagFileCheckTest, FindsWhatIsWrong) { EXPECT_EQ(Lines(GetParam()), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(Findings, TagFileCheckTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagFileCheckReportTest, CountsAndSummary)
{
    const DefaultParameterTable table = RuleDefaults();
    Rows rows = CreatedGrid(table, false);
    // The four changes give an error (C2 names another tag), a warning (25 is above 24), an error
    // (#N/A) and a plain edit (720 for 1440). Each also differs from what a new file would hold,
    // hence 2 errors, 1 warning and 4 edits.
    Put(rows, 2, 3, S("FIC101.X1"));
    Put(rows, 20, 2, 25.0);
    Put(rows, 30, 2, kNotAvailable);
    Put(rows, 14, 4, 720.0);
    const VariantArray grid = ToArray(rows);
    TagFileCheckInput input;
    input.grid = &grid;
    input.table = &table;
    input.showEdits = true;
    std::vector<int> progress;
    // Expected once per tag with the number done so far, so three tags give 1, 2, 3.
    input.progress = [&](int done) { progress.push_back(done); };
    const TagFileCheckReport report = CheckTagGrid(input);
    EXPECT_EQ(report.tags, 3);
    EXPECT_EQ(report.parameters, 104);
    EXPECT_EQ(report.errors, 2);
    EXPECT_EQ(report.warnings, 1);
    EXPECT_EQ(report.edits, 4);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CheckSummaryLine(report, false), S("Checked 3 tags, 104 parameters: 2 errors, 1 warning"));
    EXPECT_EQ(CheckSummaryLine(report, true),
              S("Checked 3 tags, 104 parameters: 2 errors, 1 warning, 4 edited values"));
}

TEST(TagFileCheckReportTest, EachCountOfTheSummaryIsSingularForOne)
{
    // The counts 11 and 21 end in 1 but need the plural, which a test of the last digit alone
    // would get wrong. Zero takes the plural as well.
    const struct {
        int tags, parameters, errors, warnings, edits;
        const char* line;
    } cases[] = {
        {1, 1, 1, 1, 1, "Checked 1 tag, 1 parameter: 1 error, 1 warning, 1 edited value"},
        {0, 0, 0, 0, 0, "Checked 0 tags, 0 parameters: 0 errors, 0 warnings, 0 edited values"},
        {2, 104, 11, 21, 2, "Checked 2 tags, 104 parameters: 11 errors, 21 warnings, 2 edited values"},
    };
    for (const auto& c : cases) {
        // The findings stay empty, so the line has to come from the counts alone.
        TagFileCheckReport report;
        report.tags = c.tags;
        report.parameters = c.parameters;
        report.errors = c.errors;
        report.warnings = c.warnings;
        report.edits = c.edits;
        EXPECT_EQ(CheckSummaryLine(report, true), QString::fromUtf8(c.line));
    }
}

TEST(TagFileCheckReportTest, CsvHasAHeaderAndOneFindingARowWithFieldsQuotedWhereNeeded)
{
    TagFileCheckReport report;
    // The three findings cover the forms a field can take: a comma that forces quotes, a missing
    // tag and value that leave empty fields but keep their commas, and quotes that must be doubled
    // inside a quoted field.
    report.findings = {
        {Severity::Error, S("B20"), S("FIC101"), S("Report Period (h)"), S("1,5"), S("not a number")},
        {Severity::Warning, S("A:A"), {}, S("PARAM49"), std::nullopt, S("missing parameter")},
        {Severity::Info, S("C14"), S("FIC102"), S("PARAM13"), S("720"), S("edited; a new file would hold \"1440\"")},
    };
    // Without edits the Info finding is left out, though it is in the report.
    EXPECT_EQ(FindingsCsv(report, false), QByteArray("Severity,Cell,Tag,Parameter,Value,Finding\r\n"
                                                     "error,B20,FIC101,Report Period (h),\"1,5\",not a number\r\n"
                                                     "warning,A:A,,PARAM49,,missing parameter\r\n"));
    EXPECT_TRUE(FindingsCsv(report, true)
                    .endsWith("info,C14,FIC102,PARAM13,720,\"edited; a new file would hold "
                              "\"\"1440\"\"\"\r\n"));
    EXPECT_EQ(FindingsCsv({}, false), QByteArray("Severity,Cell,Tag,Parameter,Value,Finding\r\n"));
}

TEST(TagFileCheckReportTest, SuccessText)
{
    EXPECT_EQ(CheckSuccessText(S("/plant/TAG.xlsx"), 3),
              S("TAG File checked: no problems found.\n\n/plant/TAG.xlsx\n\nTags: 3"));
}

struct ShortenCase {
    QString text;
    QString shown;
};

TEST(TagFileCheckReportTest, TextsAreCutToAReadableLengthAndKeepToOneLine)
{
    // The limit is 48 characters including the ellipsis: 48 stay whole, while 49 become the first
    // 47 and the ellipsis. Line feed, carriage return and tab are each replaced by one pilcrow, so
    // the length does not change.
    const QString fortyEight(48, u'x');
    const ShortenCase cases[] = {
        {S("FIC101.PV"), S("FIC101.PV")},
        {fortyEight, fortyEight},
        {fortyEight + u'y', QString(47, u'x') + QChar(0x2026)},
        {S("two\nlines\r\tand a tab"), S("two\u00b6lines\u00b6\u00b6and a tab")},
    };
    for (const ShortenCase& c : cases) EXPECT_EQ(Shortened(c.text), c.shown) << c.text.toStdString();
}

TEST(CellNames, ColumnNameRunsFromAToXfd)
{
    // Letters count in base 26 without a zero, so the pairs sit on both sides of each change of
    // length: 26 is Z and 27 AA, 702 is ZZ and 703 AAA. XFD is 24 * 676 + 6 * 26 + 4 = 16384, the
    // last column of an .xlsx sheet.
    const std::pair<int, const char*> cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},
                                                 {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [column, letters] : cases) EXPECT_EQ(ColumnName(column), QLatin1String(letters)) << column;
}

}  // namespace
