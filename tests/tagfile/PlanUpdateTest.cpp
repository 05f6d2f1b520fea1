// The update's matching alone, over small grids made in memory: which cells are kept, and what
// the summary says.

#include "support/QStringPrinting.h"
#include "tagfile/ShownName.h"
#include "tagfile/TagFileUpdate.h"

#include <gtest/gtest.h>

// Each test builds a small existing TAG file, passes it to PlanUpdate with a new tag list and the
// standard parameter table, and checks the returned plan: the summary of what was kept, added or
// left out, and the cells that remain usable. The later tests fill an UpdateSummary by hand, so
// the wording of its text is checked apart from the matching. Tags are matched by name across row
// 1 and parameters by name down column A. Grid positions count from 1, but a tag's place in the
// list counts from 0. The printer here makes a failed comparison of near matches readable, its
// quotes showing blanks at either end.
inline void PrintTo(const NearMatch& m, std::ostream* os)
{
    *os << '"' << m.removed.toStdString() << "\" -> \"" << m.added.toStdString() << '"';
}

namespace plan_update_test {

// A text cell, a number cell and an empty one. S("") is a text of no length while E holds nothing,
// and the cases use both because a heading of either kind names no tag.
Variant S(const char* text) { return Variant(QString::fromUtf8(text)); }
Variant N(double number) { return Variant(number); }
const Variant E;

// The standard defaults: PARAM1 to PARAM104; the first 12 default to "X1" ... "X12", PARAM2 to
// the number "0.5", the others to "2".
DefaultParameterTable Table()
{
    DefaultParameterTable table;
    for (int p = 1; p <= kParameterCount; ++p) {
        table.ParameterNames[p - 1] = "PARAM" + std::to_string(p);
        // The test for 2 must come first: 2 is also within the first 12 and would otherwise become
        // "X2".
        table.DefaultValues[p - 1] = p == 2 ? "0.5" : p <= 12 ? "X" + std::to_string(p) : "2";
    }
    return table;
}

// The grid is as wide as its longest row, so a case may leave out trailing cells. Rows of 5 and 1
// cells give a grid of 2 by 5 in which the last four cells of row 2 are never assigned.
std::shared_ptr<const VariantArray> Grid(const std::vector<std::vector<Variant>>& rows)
{
    size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    auto grid = std::make_shared<VariantArray>(static_cast<int>(rows.size()), static_cast<int>(columns));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid->At(static_cast<int>(r + 1), static_cast<int>(c + 1)) = rows[r][c];
    return grid;
}

// The lists of formulas and of other worksheets keep their initial state; a test that needs them
// fills them in afterwards.
ExistingTagFile Existing(const std::vector<std::vector<Variant>>& rows, bool commaSeparated = false)
{
    ExistingTagFile existing;
    existing.grid = Grid(rows);
    existing.tagSheetName = QStringLiteral("TAG");
    existing.commaSeparated = commaSeparated;
    return existing;
}

TEST(PlanUpdate, WhatTheSummaryNames)
{
    // In the first case only "T9" matches exactly, so 1 tag is kept and the other 4 in the list
    // are new, the second "T9" among them. The three unmatched columns count as removed and are
    // also paired with the new tag they resemble. In the third case the wholly empty row 5 goes
    // unmentioned, while row 8 is named "42" from its number in column A. In the last, column D is
    // passed over because nothing stands below its empty heading.
    const struct {
        const char* name;
        ExistingTagFile existing;
        TagList tags;
        UpdateSummary want;  // parametersAdded is 104 less the parameter rows matched
    } cases[] = {
        {"near matches: case and blanks at either end; a second occurrence too",
         Existing({{S("TAG"), S("Lic303"), S(" FIC1 "), S("T9"), S("t9")}, {S("PARAM1")}}),
         {"LIC303", "FIC1", "T10", "T9", "T9"},
         {1,
          4,
          {"Lic303", " FIC1 ", "t9"},
          {{"Lic303", "LIC303"}, {" FIC1 ", "FIC1"}, {"t9", "T9"}},
          103,
          {},
          {},
          {},
          {},
          {}}},
        {"no near match across inner blanks",
         Existing({{S("TAG"), S("FIC 1")}, {S("PARAM1")}}),
         {"FIC1"},
         {0, 1, {"FIC 1"}, {}, 103, {}, {}, {}, {}, {}}},
        {"rows that are not parameters: by column A, else by number when they hold something",
         Existing({{S("TAG"), S("T1")},
                   {S("PARAM1"), S("T1.X1")},
                   {S("Checked by"), S("J. Smith")},
                   {E, S("a note")},
                   {E, E},
                   {S("  "), N(1)},
                   {S(" PARAM1"), S("second")},
                   {N(42), E}}),
         {"T1"},
         {1, 0, {}, {}, 103, {"Checked by", "row 4", "row 6", " PARAM1", "42"}, {}, {}, {}, {}}},
        {"columns without a tag name that hold something",
         Existing({{S("TAG"), S("T1"), E, E, S(""), S("T2")}, {S("PARAM1"), E, S("note"), E, N(3), E}}),
         {"T1"},
         {1, 0, {"T2"}, {}, 103, {}, {"column C", "column E"}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateSummary got = PlanUpdate(c.existing, c.tags, Table(), ".").summary;
        EXPECT_EQ(got.tagsKept, c.want.tagsKept);
        EXPECT_EQ(got.tagsAdded, c.want.tagsAdded);
        EXPECT_EQ(got.removedTags, c.want.removedTags);
        EXPECT_EQ(got.nearMatches, c.want.nearMatches);
        EXPECT_EQ(got.parametersAdded, c.want.parametersAdded);
        EXPECT_EQ(got.rowsLeftOut, c.want.rowsLeftOut);
        EXPECT_EQ(got.columnsLeftOut, c.want.columnsLeftOut);
    }
}

// The k-th occurrence of a name in the list takes the k-th column that holds it, in column order,
// whether the column holds it as a text or as a number; one more occurrence is a new tag.
TEST(PlanUpdate, TheKthOccurrenceTakesTheKthColumnInColumnOrder)
{
    // The number 7 and the text "7" count as the same name, so columns 2, 3, 5 and 6 serve the
    // first four "7"s in that order. The fifth finds no column left and gets 0, which marks a new
    // tag.
    const ExistingTagFile existing = Existing({{S("TAG"), N(7), S("7"), S("T"), N(7), S("7")}, {S("PARAM1")}});
    const UpdatePlan plan = PlanUpdate(existing, {"7", "T", "7", "7", "7", "7"}, Table(), ".");
    const int want[] = {2, 4, 3, 5, 6, 0};
    for (size_t t = 0; t < std::size(want); ++t) EXPECT_EQ(plan.kept.TagColumn(t), want[t]) << "tag " << t;
}

TEST(PlanUpdate, FormulasWithoutAResultAreNamedWhereTheyAreKept)
{
    ExistingTagFile existing =
        Existing({{S("TAG"), S("T1"), S("GONE")}, {S("PARAM1"), E, E}, {S("NOTE"), E, E}, {S("PARAM13"), E, N(1)}});
    // Of these four cells only B2 and B4 lie in both a kept tag's column and a known parameter's
    // row. C2 belongs to the removed GONE and B3 to the row NOTE.
    existing.formulasWithoutResult = {{2, 2}, {2, 3}, {3, 2}, {4, 2}};
    existing.otherSheets = {{QStringLiteral("Notes"), Grid({{E}}), {{1, 1}, {12, 28}}},
                            {QStringLiteral("More"), Grid({{S("x")}}), {}}};
    const UpdateSummary got = PlanUpdate(existing, {"T1"}, Table(), ".").summary;
    EXPECT_EQ(got.formulasWithoutResult, (QStringList{"B2 (T1, PARAM1)", "B4 (T1, PARAM13)"}))
        << "those of a removed tag and of a row left out go with them";
    // Cells of other worksheets have no tag or parameter to go by, so sheet and cell name them:
    // column 28 is 26 + 2, hence AB. "More" has no such formula but is still listed among the
    // sheets.
    EXPECT_EQ(got.formulasInOtherSheets, (QStringList{"Notes!A1", "Notes!AB12"}));
    EXPECT_EQ(got.otherSheets, (QStringList{"Notes", "More"}));
}

TEST(PlanUpdate, TheCreateCommandsOwnValuesOfTheFirst12FollowTheNewForm)
{
    const Variant* none = nullptr;
    // The create command writes "T1.X1" into a workbook but plain "X1" into a CSV file. A cell
    // holding just what the old form would have been given is therefore no edit, and gives way to
    // the create command's value when the form changes. Any other value is the user's and is kept
    // in both forms, as both flags being true shows.
    const struct {
        const char* name;
        bool csvIn;
        const char* separator;
        int p;
        Variant cell;
        bool toWorkbook, toCsv;  // whether the kept cell is written (else the create command's value)
    } cases[] = {
        {"workbook: qualified default", false, ".", 1, S("T1.X1"), true, false},
        {"workbook: another separator", false, "-", 1, S("T1-X1"), true, false},
        {"workbook: qualified with another separator is an edit", false, "-", 1, S("T1.X1"), true, true},
        {"workbook: edited", false, ".", 1, S("T1.EDITED"), true, true},
        {"workbook: the numeric default as a number", false, ".", 2, N(0.5), true, false},
        {"workbook: another number", false, ".", 2, N(0.25), true, true},
        {"workbook: the bare default is an edit", false, ".", 1, S("X1"), true, true},
        {"workbook: beyond the first 12 nothing switches", false, ".", 13, N(2), true, true},
        {"CSV: the default text", true, ".", 1, S("X1"), false, true},
        {"CSV: the numeric default", true, ".", 2, S("0.5"), false, true},
        {"CSV: qualified is an edit", true, ".", 1, S("T1.X1"), true, true},
        {"CSV: edited", true, ".", 1, S("EDITED"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Variant>> rows{{S("TAG"), S("T1")}};
        // The parameter always stands in row 2, whatever its number, so PARAM13 is found there
        // only if rows are matched by name and not by position.
        rows.push_back({Variant(QStringLiteral("PARAM%1").arg(c.p)), c.cell});
        const UpdatePlan plan = PlanUpdate(Existing(rows, c.csvIn), {"T1"}, Table(), c.separator);
        // Find takes the tag's index from 0 and the parameter's number from 1; a null result means
        // that no old cell is to be written.
        EXPECT_EQ(plan.kept.Find(0, c.p, TagFileForm::Workbook) != none, c.toWorkbook);
        EXPECT_EQ(plan.kept.Find(0, c.p, TagFileForm::CommaSeparated) != none, c.toCsv);
    }
}

TEST(UpdateSummaryText, EachLineOnlyWhenItHasSomethingToSay)
{
    UpdateSummary small;
    small.tagsKept = 3;
    EXPECT_EQ(UpdateSummaryText(small, TagFileForm::Workbook),
              QStringLiteral("\n\nTags kept: 3\nTags added: 0\nTags removed: 0"));
    small.otherSheets = {QStringLiteral("Notes")};
    EXPECT_EQ(UpdateSummaryText(small, TagFileForm::Workbook),
              QStringLiteral("\n\nTags kept: 3\nTags added: 0\nTags removed: 0"))
        << "a workbook carries the other worksheets over";

    // With every field filled, each line appears once, which also fixes the order of the lines.
    UpdateSummary full;
    full.tagsKept = 1;
    full.tagsAdded = 1;
    const QString longName = QString(100, u'L');
    full.removedTags = {longName};
    full.nearMatches = {{QStringLiteral("a "), QStringLiteral("a")}};
    full.parametersAdded = 2;
    full.rowsLeftOut = {QStringLiteral("Checked by")};
    full.columnsLeftOut = {QStringLiteral("column F")};
    full.formulasWithoutResult = {QStringLiteral("B2 (T1, PARAM1)")};
    full.formulasInOtherSheets = {QStringLiteral("Notes!A1")};
    full.otherSheets = {QStringLiteral("Notes")};
    const QString shared = QStringLiteral(
                               "\n\nTags kept: 1\nTags added: 1\nTags removed: 1\n%1\nNot matched, they differ only in "
                               "case or blanks:\n\"a \" -> \"a\"\nParameters added: 2\nRows left out, no such "
                               "parameter: 1\nChecked by\nColumns left out, no tag name: 1\ncolumn F\n")
                               .arg(QString(61, u'L') + QStringLiteral("..."));
    // A workbook counts the formulas of the TAG sheet and of the other sheets together, 1 + 1 = 2.
    // A CSV file takes no other sheets, so its count stays at 1 and the sheets are named as not
    // carried over.
    EXPECT_EQ(UpdateSummaryText(full, TagFileForm::Workbook),
              shared + QStringLiteral("Formulas without a stored result, kept empty: 2\nB2 (T1, PARAM1)\nNotes!A1"));
    EXPECT_EQ(UpdateSummaryText(full, TagFileForm::CommaSeparated),
              shared + QStringLiteral("Formulas without a stored result, kept empty: 1\nB2 (T1, PARAM1)\nNot carried "
                                      "over, a CSV file holds one worksheet: 1\nNotes"));
}

TEST(UpdateSummaryText, ALongListShowsTwentyThenACount)
{
    UpdateSummary summary;
    for (int i = 1; i <= 23; ++i) {
        summary.removedTags << QStringLiteral("t%1").arg(i);
        summary.nearMatches.push_back({QStringLiteral("t%1").arg(i), QStringLiteral("T%1").arg(i)});
    }
    const QString text = UpdateSummaryText(summary, TagFileForm::Workbook);
    // Both lists hold 23 entries and each is cut by itself, 23 - 20 = 3, so the closing line must
    // occur twice. Since "t21" would stand in either list, its absence checks both.
    EXPECT_EQ(text.count(QStringLiteral("\n... and 3 more")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\"t20\" -> \"T20\"\n... and 3 more")));
    EXPECT_FALSE(text.contains(QStringLiteral("t21")));
}

TEST(ShownName, CutToAReadableLength)
{
    // A name of up to 64 UTF-16 units is shown whole; a longer one is cut to 61 and three dots, 64
    // again. In the last case the emoji takes units 61 and 62, so cutting after 61 would leave
    // half a surrogate pair; the cut moves back to 60.
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString(), QString()},
        {QString(64, u'a'), QString(64, u'a')},
        {QString(65, u'a'), QString(61, u'a') + QStringLiteral("...")},
        {QString(60, u'a') + QStringLiteral("\U0001F600") + QString(10, u'b'),
         QString(60, u'a') + QStringLiteral("...")},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown);
}

}  // namespace plan_update_test
