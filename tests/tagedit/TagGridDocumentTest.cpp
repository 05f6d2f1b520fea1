// A TAG file open for editing, on a small grid in memory: the marks and findings of its cells,
// edits taken with their warnings or refused whole with the reason of their first error,
// undo and redo, the saved point, and what a new file would hold in a cell; and the grid as a
// view shows it (ShownGrid): selections, copied and pasted blocks, finding a tag.

#include "automation/ErrorValueCodes.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/Numbers.h"
#include "support/QStringPrinting.h"
#include "support/RuleDefaults.h"
#include "tagedit/CellToGoTo.h"
#include "tagedit/ShownGrid.h"
#include "tagedit/TagGridDocument.h"
#include "tagedit/TypedCellValue.h"
#include "tagfile/CellNames.h"
#include "tagfile/CheckReportText.h"
#include "tagfile/WorkbookValue.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// An error value rather than a text; the refusal below shows it as "#N/A".
const Variant kNotAvailable(ErrorValueCode(0x2A));

// The order fixes the columns used by the cases below: tag t goes to column t + 2, so FIC101 is B,
// FIC102 is C and TIC-3 is D.
const QStringList kTags{QStringLiteral("FIC101"), QStringLiteral("FIC102"), QStringLiteral("TIC-3")};

// The grid the create command writes for kTags, rows and columns from 1 as in the sheet.
VariantArray CreatedGrid(const DefaultParameterTable& table, bool commaSeparated, const AnsiString& separator,
                         int extraRows = 0)
{
    // One row of tag names, 104 parameter rows and the extra rows, by column A and three tags: 105
    // by 4 without extra rows. An extra row is left empty, and the first one is row 106.
    VariantArray grid(1 + kParameterCount + extraRows, 1 + static_cast<int>(kTags.size()));
    grid.At(1, 1) = QStringLiteral("TAG");
    for (int t = 0; t < kTags.size(); ++t) grid.At(1, t + 2) = kTags[t];
    for (int k = 0; k < kParameterCount; ++k) {
        grid.At(k + 2, 1) = QString::fromLatin1(table.ParameterNames[k]);
        for (int t = 0; t < kTags.size(); ++t) {
            // WorkbookValue takes the parameter's number from 1, hence k + 1, and puts the tag's
            // name before the defaults that are to be qualified. A comma-separated file holds the
            // default as the table gives it.
            const QString text = QString::fromLatin1(
                commaSeparated ? table.DefaultValues[k]
                               : WorkbookValue(kTags[t].toStdString(), k + 1, table.DefaultValues[k], separator));
            // In a workbook a default such as "1440" is held as a number, in a comma-separated
            // file as a text. An empty default becomes an empty cell, not a text of no characters,
            // because the two are different kinds to the document.
            const std::optional<double> number = commaSeparated ? std::nullopt : ParseCellNumber(text);
            grid.At(k + 2, t + 2) = number ? Variant(*number) : text.isEmpty() ? Variant() : Variant(text);
        }
    }
    return grid;
}

// Opens a document straight from a grid, with no file on disk. The separator and commaSeparated
// should be those the grid was created with, since the document works out from them what a new
// file would hold and marks the cells that differ as edited.
std::unique_ptr<TagGridDocument> Open(const VariantArray& grid, const DefaultParameterTable& table,
                                      bool commaSeparated = false, const AnsiString& separator = ".")
{
    ExistingTagFile file;
    file.grid = std::make_shared<const VariantArray>(grid);
    file.tagSheetName = QStringLiteral("TAG");
    file.commaSeparated = commaSeparated;
    return std::make_unique<TagGridDocument>(std::move(file), table, separator);
}

// The findings as lines of the report, in the order given, so that a comparison checks wording and
// order together.
QStringList Lines(const std::vector<Finding>& findings)
{
    QStringList lines;
    for (const Finding& finding : findings) lines << FindingLine(finding);
    return lines;
}

// A value with its kind: "number 30", "text \"abc\"", "empty", "TRUE", "error #N/A".
QString Value(const Variant& value)
{
    // Both number kinds read "number", so an expectation does not depend on whether a cell holds
    // 12 as an integer or as a double. A text is quoted, which keeps the text "7" apart from the
    // number 7; a truth value falls to the default branch.
    switch (value.Type()) {
    case VarType::Empty: return QStringLiteral("empty");
    case VarType::Int32:
    case VarType::Double: return QStringLiteral("number ") + ShownText(value);
    case VarType::String: return QStringLiteral("text \"%1\"").arg(value.AsString());
    case VarType::Error: return QStringLiteral("error ") + ShownText(value);
    default: return ShownText(value);
    }
}

// Every cell of the grid with its kind, to see that nothing changed.
QStringList Cells(const VariantArray& grid)
{
    QStringList cells;
    // Rows and columns count from 1 and both ends are included, as in the sheet; the place is
    // written before each value, so a difference names its cell.
    for (int r = 1; r <= grid.Rows(); ++r)
        for (int c = 1; c <= grid.Columns(); ++c)
            cells << QStringLiteral("%1,%2 %3").arg(r).arg(c).arg(Value(grid.At(r, c)));
    return cells;
}

QString Counts(const TagFileCheckReport& report)
{
    // The five totals in one text, so that one comparison covers them and a failure shows them
    // together. The edits are the cells that differ from what a new file would hold, not the
    // changes made since opening.
    return QStringLiteral("%1 tags, %2 parameters: %3 errors, %4 warnings, %5 edits")
        .arg(report.tags)
        .arg(report.parameters)
        .arg(report.errors)
        .arg(report.warnings)
        .arg(report.edits);
}

// Row first, then column. Row 20 holds parameter 19, as parameter n stands in row n + 1 below the
// tag names; its default is 8 and its upper limit 24.
const GridCell kB20{20, 2};
const GridCell kC20{20, 3};
const GridCell kD20{20, 4};

// The created grid with a value above its range (B20), a decimal comma (C20) and a row that
// names no parameter (row 106).
class TagGridDocumentTest : public ::testing::Test {
protected:
    // Each test starts from a new document with no history and with the same totals: one error
    // (C20), two warnings (B20 and A106) and two edits (B20 and C20). The counts expected in the
    // tests are reckoned from there.
    void SetUp() override
    {
        VariantArray grid = CreatedGrid(table, false, ".", 1);
        grid.At(20, 2) = 25.0;
        grid.At(20, 3) = QStringLiteral("1,5");
        grid.At(106, 1) = QStringLiteral("Notes");
        document = Open(grid, table);
    }

    // Declared before the document, so that it is destroyed after the document opened on it.
    DefaultParameterTable table = RuleDefaults();
    std::unique_ptr<TagGridDocument> document;
};

TEST_F(TagGridDocumentTest, EachCellIsMarkedByItsFindings)
{
    // Marks are bits, joined from the findings of a cell: B20 is both out of range and different
    // from the default 8, so it carries two. A106 has a warning but no edited mark, because a new
    // file has no value to compare it with.
    const struct {
        GridCell cell;
        uint8_t marks;
        QStringList findings;
    } cases[] = {
        {kB20,
         kWarningMark | kEditedMark,
         {QStringLiteral("B20  FIC101  \"PARAM19\"  \"25\"  warning: outside the range: above 24: a default would "
                         "become 2"),
          QStringLiteral("B20  FIC101  \"PARAM19\"  \"25\"  info: edited; a new file would hold \"8\"")}},
        {kC20,
         kErrorMark | kEditedMark,
         {QStringLiteral("C20  FIC102  \"PARAM19\"  \"1,5\"  error: not a number (a decimal comma? write \"1.5\")"),
          QStringLiteral("C20  FIC102  \"PARAM19\"  \"1,5\"  info: edited; a new file would hold \"8\"")}},
        {kD20, kNoMark, {}},
        {{2, 2}, kNoMark, {}},
        {{1, 2}, kNoMark, {}},
        // A cell of the layout: column A of a row that names no parameter.
        {{106, 1},
         kWarningMark,
         {QStringLiteral("A106  \"Notes\"  warning: extra row: column A names no parameter of the default values")}},
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1,%2").arg(c.cell.row).arg(c.cell.column);
        EXPECT_EQ(document->MarksOf(c.cell), c.marks) << name.toStdString();
        EXPECT_EQ(Lines(document->FindingsOf(c.cell)), c.findings) << name.toStdString();
    }
    const TagFileCheckReport& report = document->Report();
    // The two warnings are A106 and B20, the error is C20. B20 and C20 are also the two edits, so
    // one cell can count in two totals.
    EXPECT_EQ(Counts(report), QStringLiteral("3 tags, 104 parameters: 1 errors, 2 warnings, 2 edits"));
    // In the check's order: the layout, then tag by tag.
    EXPECT_EQ(Lines(report.findings).first(), QStringLiteral("A106  \"Notes\"  warning: extra row: column A names no "
                                                             "parameter of the default values"));
    // Place 0 is the layout's finding; B20 has two findings, at 1 and 2, so C20 begins at 3.
    EXPECT_TRUE(Lines(report.findings).at(1).startsWith(QLatin1String("B20 ")));
    EXPECT_TRUE(Lines(report.findings).at(3).startsWith(QLatin1String("C20 ")));
    // Two cells are marked as edited and yet the document is unmodified: the mark compares a cell
    // with a new file, IsModified compares the document with the file as opened or saved.
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->CanUndo());
}

TEST_F(TagGridDocumentTest, AnEditWithAWarningIsTakenAndMarked)
{
    // Apply returns the cells it changed. The error already standing in C20 does not stop an edit
    // of D20: only the cells being edited can cause a refusal.
    EXPECT_EQ(document->Apply({{kD20, 30.0}}, QStringLiteral("Edit D20")), std::vector<GridCell>{kD20});
    EXPECT_EQ(Value(document->Grid().At(20, 4)), QStringLiteral("number 30"));
    EXPECT_EQ(document->MarksOf(kD20), kWarningMark | kEditedMark);
    EXPECT_EQ(Lines(document->FindingsOf(kD20)).first(),
              QStringLiteral("D20  TIC-3  \"PARAM19\"  \"30\"  warning: outside the range: above 24: a default would "
                             "become 2"));
    // D20 adds one warning and one edit to the starting totals: 30 is above 24 and is not the
    // default 8.
    EXPECT_EQ(Counts(document->Report()), QStringLiteral("3 tags, 104 parameters: 1 errors, 3 warnings, 3 edits"));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->UndoText(), QStringLiteral("Edit D20"));

    // An edit that mends an error takes its mark away; back to the default, no mark at all.
    document->Apply({{kC20, 12.0}}, QStringLiteral("Edit C20"));
    // 12 is a number within the range, so the error goes, but it is not the default 8, so the
    // edited mark stays.
    EXPECT_EQ(document->MarksOf(kC20), kEditedMark);
    // CreatedValue gives the value a new file would hold, here the number 8. Putting it back takes
    // both the range warning and the edited mark away.
    document->Apply({{kB20, document->CreatedValue(kB20)}}, QStringLiteral("Default B20"));
    EXPECT_EQ(document->MarksOf(kB20), kNoMark);
    EXPECT_TRUE(document->FindingsOf(kB20).empty());
    // The warnings left are A106 and D20, the edits left are C20 and D20.
    EXPECT_EQ(Counts(document->Report()), QStringLiteral("3 tags, 104 parameters: 0 errors, 2 warnings, 2 edits"));
}

TEST_F(TagGridDocumentTest, AnEditWithAnErrorIsRefusedWholeAndChangesNothing)
{
    // The reason names the first cell with an error, by its place, tag and parameter where it has
    // them, and only counts the others: two bad cells in a paste give the reason for C21 and "...
    // and 1 more cell with an error". Cells outside the values, such as B1, A2 and B106, are
    // refused whatever is put there.
    const struct {
        const char* name;
        std::vector<CellEdit> edits;
        QString reason;
    } cases[] = {
        {"not a number", {{kD20, QStringLiteral("abc")}}, QStringLiteral("D20 (TIC-3, PARAM19) \"abc\": not a number")},
        {"another tag's item",
         {{{2, 2}, QStringLiteral("FIC102.X1")}},
         QStringLiteral("B2 (FIC101, PARAM1) \"FIC102.X1\": names tag FIC102, not FIC101 (copied from another "
                        "column?)")},
        {"error value", {{{30, 2}, kNotAvailable}}, QStringLiteral("B30 (FIC101, PARAM29) \"#N/A\": error value")},
        // A paste: the cells that would be fine are refused with the one that would not.
        {"paste with one error",
         {{{21, 2}, 12.0}, {{21, 3}, QStringLiteral("1 h")}, {{21, 4}, 12.0}},
         QStringLiteral("C21 (FIC102, PARAM20) \"1 h\": not a number")},
        {"paste with two errors",
         {{{21, 2}, 12.0}, {{21, 3}, QStringLiteral("1 h")}, {{22, 3}, QStringLiteral("x")}},
         QStringLiteral("C21 (FIC102, PARAM20) \"1 h\": not a number\n... and 1 more cell with an error")},
        {"a tag name",
         {{kD20, 12.0}, {{1, 2}, QStringLiteral("FIC9")}},
         QStringLiteral("B1: not a value of a tag and a parameter; tag names and parameter names stay as the file "
                        "holds them")},
        {"a parameter name",
         {{{2, 1}, QStringLiteral("PARAM")}},
         QStringLiteral("A2: not a value of a tag and a parameter; tag names and parameter names stay as the file "
                        "holds them")},
        {"a row that names no parameter",
         {{{106, 2}, 1.0}},
         QStringLiteral("B106: not a value of a tag and a parameter; tag names and parameter names stay as the file "
                        "holds them")},
    };
    // Taken once, before the loop: the cases run on the same document, so a cell changed by one
    // refused edit would also show in the cases after it.
    const QStringList cells = Cells(document->Grid());
    const QStringList findings = Lines(document->Report().findings);
    for (const auto& c : cases) {
        try {
            document->Apply(c.edits, QStringLiteral("Refused"));
            // Reached only if Apply did not throw. The failure is noted and the checks below still
            // run, which shows what the edit changed.
            ADD_FAILURE() << c.name << ": taken";
        } catch (const EditRefused& refused) {
            EXPECT_EQ(refused.Message(), c.reason) << c.name;
        }
        EXPECT_EQ(Cells(document->Grid()), cells) << c.name;
        EXPECT_EQ(Lines(document->Report().findings), findings) << c.name;
        // B21 is the sound cell of both pastes. Had its 12 been kept, the cell would differ from
        // its default 30 and be marked as edited.
        EXPECT_EQ(document->MarksOf({21, 2}), kNoMark) << c.name;
        EXPECT_FALSE(document->CanUndo()) << c.name;
        EXPECT_FALSE(document->IsModified()) << c.name;
    }
}

TEST_F(TagGridDocumentTest, ACellEditedTwiceInOneChangeTakesItsLastValue)
{
    // A copy, not a reference, because the grid's cell is about to be edited; it holds the default
    // 8.
    const Variant before = document->Grid().At(20, 4);
    // Back to what it holds: no change at all.
    EXPECT_TRUE(document->Apply({{kD20, 30.0}, {kD20, before}}, QStringLiteral("Paste")).empty());
    // The 30 in between must leave no trace: the last value decides, and it equals what the cell
    // held. With no cell changed there is no step to undo either.
    EXPECT_EQ(Value(document->Grid().At(20, 4)), Value(before));
    EXPECT_FALSE(document->CanUndo());
    // The same value again: no change either.
    EXPECT_TRUE(document->Apply({{{2, 2}, QStringLiteral("FIC101.X1")}}, QStringLiteral("Same")).empty());
    // FIC101.X1 is what B2 holds from the start, so an edit to the value already there leaves
    // nothing to undo.
    EXPECT_FALSE(document->CanUndo());

    // The cell is edited twice but returned once, and it is judged by 12 alone: 30 would have
    // brought a range warning as well.
    EXPECT_EQ(document->Apply({{kD20, 30.0}, {kD20, 12.0}}, QStringLiteral("Paste")), std::vector<GridCell>{kD20});
    EXPECT_EQ(Value(document->Grid().At(20, 4)), QStringLiteral("number 12"));
    EXPECT_EQ(document->MarksOf(kD20), kEditedMark);
    // An error that a later value of the cell mends is none.
    EXPECT_EQ(document->Apply({{kB20, QStringLiteral("x")}, {kB20, 7.0}}, QStringLiteral("Paste")),
              std::vector<GridCell>{kB20});
    // One Undo goes back to the 25 from before the whole change; the "x" in between was never a
    // state of the grid.
    document->Undo();
    EXPECT_EQ(Value(document->Grid().At(20, 2)), QStringLiteral("number 25"));
}

TEST_F(TagGridDocumentTest, UndoTakesAChangeBackAndRedoMakesItAgain)
{
    // D21 starts at its default, the number 30, without a mark.
    const GridCell d21{21, 4};
    document->Apply({{kD20, 30.0}}, QStringLiteral("first"));
    document->Apply({{d21, 12.0}, {kC20, 2.0}}, QStringLiteral("second"));
    // The first change adds the warning and the edit of D20. The second mends C20, whose 2 still
    // differs from the default 8, and makes D21 the fourth edit.
    EXPECT_EQ(Counts(document->Report()), QStringLiteral("3 tags, 104 parameters: 0 errors, 3 warnings, 4 edits"));

    EXPECT_EQ(document->UndoText(), QStringLiteral("second"));
    // Undo returns the cells of the change in the order they were edited, D21 before C20, not
    // sorted by column.
    EXPECT_EQ(document->Undo(), (std::vector<GridCell>{d21, kC20}));
    EXPECT_EQ(Value(document->Grid().At(21, 4)), QStringLiteral("number 30"));
    // The old value comes back with its kind: the text with the decimal comma, and with it the
    // error mark.
    EXPECT_EQ(Value(document->Grid().At(20, 3)), QStringLiteral("text \"1,5\""));
    EXPECT_EQ(document->MarksOf(kC20), kErrorMark | kEditedMark);
    EXPECT_EQ(document->MarksOf(d21), kNoMark);
    // The error of C20 is back, D21 is no longer an edit, and D20 keeps its warning because the
    // first change still stands.
    EXPECT_EQ(Counts(document->Report()), QStringLiteral("3 tags, 104 parameters: 1 errors, 3 warnings, 3 edits"));
    EXPECT_EQ(document->UndoText(), QStringLiteral("first"));
    EXPECT_EQ(document->RedoText(), QStringLiteral("second"));

    EXPECT_EQ(document->Redo(), (std::vector<GridCell>{d21, kC20}));
    EXPECT_EQ(Value(document->Grid().At(21, 4)), QStringLiteral("number 12"));
    EXPECT_EQ(document->MarksOf(kC20), kEditedMark);
    EXPECT_FALSE(document->CanRedo());
    // With nothing left to redo the call returns no cells and does not fail; Undo does the same at
    // the beginning of the history.
    EXPECT_TRUE(document->Redo().empty());

    document->Undo();
    document->Undo();
    EXPECT_FALSE(document->CanUndo());
    EXPECT_TRUE(document->Undo().empty());
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->MarksOf(kD20), kNoMark);
    // Back at the starting totals, which shows that the report follows Undo as well as the marks
    // do.
    EXPECT_EQ(Counts(document->Report()), QStringLiteral("3 tags, 104 parameters: 1 errors, 2 warnings, 2 edits"));

    // A new change ends what could be made again.
    document->Redo();
    // At this point "first" has been made again and "second" is still waiting to be redone; the
    // new change drops it.
    document->Apply({{kD20, 9.0}}, QStringLiteral("third"));
    EXPECT_FALSE(document->CanRedo());
    EXPECT_EQ(document->RedoText(), QString());
    document->Undo();
    // Undoing "third" gives the 30 that "first" put there, not the default 8.
    EXPECT_EQ(Value(document->Grid().At(20, 4)), QStringLiteral("number 30"));
    EXPECT_EQ(document->UndoText(), QStringLiteral("first"));
}

// A finding of the check against the plant's server, as CheckItemsOnServer gives it.
Finding ServerFinding(Severity severity, GridCell cell, const QString& item, const QString& text)
{
    // The two empty texts stand where a finding of the file has its tag and parameter, so its line
    // reads C3  "OTHER.X2"  warning: and so on. The item goes in twice: as the value shown and
    // into the %1 of the text.
    return {severity, CellName(cell), QString(), QString(), item, text.arg(item), cell.row, cell.column};
}

TEST_F(TagGridDocumentTest, TheServersFindingsJoinTheFilesByCellUntilTheCellChangesOrTheNextCheck)
{
    const GridCell b2{2, 2}, c3{3, 3}, d2{2, 4};
    // C3 with a finding of the file's own: an item not qualified with its own tag.
    document->Apply({{c3, QStringLiteral("OTHER.X2")}}, QStringLiteral("Edit C3"));
    // OTHER is no tag of this file, so the item is only a warning; an item of another of the
    // file's tags, such as FIC101.X2 in this column, is an error and is refused further down. The
    // test ends here if C3 has no finding of its own, since the order of the two kinds is checked
    // on it.
    ASSERT_EQ(document->MarksOf(c3), kWarningMark | kEditedMark);
    // Kept from before the server's findings are set, to compare with afterwards.
    const QStringList ownOfC3 = Lines(document->FindingsOf(c3));
    const QString before = Counts(document->Report());
    EXPECT_EQ(before, QStringLiteral("3 tags, 104 parameters: 1 errors, 3 warnings, 3 edits"));
    EXPECT_EQ(document->CheckedServer(), QString());

    const QString notOnServer = QStringLiteral("the OPC item \"%1\" is not on the server");
    const QString notReadable = QStringLiteral("the OPC item \"%1\" cannot be read from the server: BadNotReadable");
    const QString plant = QStringLiteral("opc.tcp://127.0.0.1:4840");
    // Given with C3 before B2, against the order of the report, so that the checks below see them
    // put in their places and not just appended.
    document->SetServerFindings({ServerFinding(Severity::Warning, c3, QStringLiteral("OTHER.X2"), notReadable),
                                 ServerFinding(Severity::Error, b2, QStringLiteral("FIC101.X1"), notOnServer)},
                                plant);
    EXPECT_EQ(document->CheckedServer(), plant);
    EXPECT_EQ(document->ServerFindings(Severity::Error), 1);
    EXPECT_EQ(document->ServerFindings(Severity::Warning), 1);
    // The value of B2 is the default, so the server's error is its only mark: a server finding
    // does not make a cell count as edited.
    EXPECT_EQ(document->MarksOf(b2), kErrorMark);
    // Only the error bit is compared, as column B also holds the warning and the edit of B20. B20
    // has no error, so the bit comes from the server's finding for B2.
    EXPECT_EQ(document->ColumnMarks(2) & kErrorMark, kErrorMark);
    EXPECT_EQ(document->MarksOf(c3), kWarningMark | kEditedMark);
    // A cell's findings: the file's own first, then the server's.
    EXPECT_EQ(Lines(document->FindingsOf(c3)),
              ownOfC3 + QStringList{QStringLiteral("C3  \"OTHER.X2\"  warning: the OPC item \"OTHER.X2\" cannot be "
                                                   "read from the server: BadNotReadable")});
    // One error and one warning more than before; the number of edits does not change.
    EXPECT_EQ(Counts(document->Report()), QStringLiteral("3 tags, 104 parameters: 2 errors, 4 warnings, 3 edits"));
    // The report in the check's order of cells, the server's among the file's own.
    const QStringList report = Lines(document->Report().findings);
    // The place of the first line that starts with the given text, or -1. The blank at the end of
    // "B2 " matters: without it B20 would match too.
    const auto at = [&report](const QString& start) {
        for (qsizetype i = 0; i < report.size(); ++i)
            if (report[i].startsWith(start)) return i;
        return qsizetype(-1);
    };
    EXPECT_LT(at(QStringLiteral("B2 ")), at(QStringLiteral("B20 ")));
    EXPECT_LT(at(QStringLiteral("B20 ")), at(QStringLiteral("C3 ")));
    // C3 has two findings of the file's own, the warning and the edit, so the server's line stands
    // two places after the first of them.
    EXPECT_EQ(report.indexOf(Lines(document->FindingsOf(c3)).last()), at(QStringLiteral("C3 ")) + 2);
    // Rows are ordered as numbers: C3 comes before C20, which would be the other way round if the
    // names were compared as texts.
    EXPECT_LT(at(QStringLiteral("C3 ")), at(QStringLiteral("C20 ")));

    // A change of a cell drops its server findings: an edit, and Undo back to the value
    // checked too, since the server has not seen the cell since.
    document->Apply({{b2, QStringLiteral("FIC101.X1B")}}, QStringLiteral("Edit B2"));
    // The new item still names its own tag, so only the edited mark is left; the server's error
    // went with the value it was about.
    EXPECT_EQ(document->MarksOf(b2), kEditedMark);
    document->Undo();
    // B2 holds the checked value again but does not get its server finding back: no mark, and no
    // error counted from the server.
    EXPECT_EQ(document->MarksOf(b2), kNoMark);
    EXPECT_EQ(document->ServerFindings(Severity::Error), 0);
    EXPECT_EQ(document->MarksOf(c3), kWarningMark | kEditedMark);
    // The edit of B2 left C3 alone, so its server finding is still there behind its own.
    EXPECT_EQ(document->FindingsOf(c3).size(), ownOfC3.size() + 1);
    // A refused edit changes nothing, the server's findings neither.
    EXPECT_THROW(document->Apply({{c3, QStringLiteral("FIC101.X2")}}, QStringLiteral("Copy")), EditRefused);
    EXPECT_EQ(document->ServerFindings(Severity::Warning), 1);

    // The next check replaces them all.
    const QString other = QStringLiteral("opc.tcp://127.0.0.1:4841");
    // The new list takes the place of the old one as a whole: C3, which is not in it, keeps only
    // the file's own findings.
    document->SetServerFindings({ServerFinding(Severity::Error, d2, QStringLiteral("TIC-3.X1"), notOnServer)}, other);
    EXPECT_EQ(document->CheckedServer(), other);
    EXPECT_EQ(Lines(document->FindingsOf(c3)), ownOfC3);
    EXPECT_EQ(document->MarksOf(d2), kErrorMark);
    // The errors are C20 from the file and D2 from the server; the server's warning for C3 is
    // gone, and the edit of B2 was undone.
    EXPECT_EQ(Counts(document->Report()), QStringLiteral("3 tags, 104 parameters: 2 errors, 3 warnings, 3 edits"));
    // An empty list is a check that found nothing: it clears the last server findings, and the
    // totals are those from before the first check.
    document->SetServerFindings({}, other);
    EXPECT_EQ(document->MarksOf(d2), kNoMark);
    EXPECT_EQ(Counts(document->Report()), before);
}

TEST_F(TagGridDocumentTest, TheFileIsUnmodifiedExactlyAtTheSavedPoint)
{
    document->Apply({{kD20, 30.0}}, QStringLiteral("first"));
    document->MarkSaved();
    EXPECT_FALSE(document->IsModified());
    document->Undo();
    // Undo behind the saved point makes the document differ from the file on disk, so it counts as
    // modified although it holds the values it was opened with.
    EXPECT_TRUE(document->IsModified());
    document->Redo();
    EXPECT_FALSE(document->IsModified());

    // The saved values are gone for good once a new change replaces the one undone: as many
    // changes as at the save are no way back to it.
    document->Undo();
    // The save was made after one change, with 30 in D20. This is again one change, but the cell
    // holds 12, so counting changes alone would wrongly call the document unmodified.
    document->Apply({{kD20, 12.0}}, QStringLiteral("second"));
    EXPECT_TRUE(document->IsModified());
    // Undo reaches the 8 and Redo the 12, and neither is the saved 30: the document stays modified
    // on both sides until it is saved again.
    document->Undo();
    EXPECT_TRUE(document->IsModified());
    document->Redo();
    EXPECT_TRUE(document->IsModified());
    document->MarkSaved();
    EXPECT_FALSE(document->IsModified());
}

TEST(TagGridDocument, ANewFileHoldsTheDefaultQualifiedInAWorkbookAndAsItIsInCsv)
{
    // Not const, because the last part of the test changes a default.
    DefaultParameterTable table = RuleDefaults();
    // Rows 2 to 13 hold the twelve parameters whose default gets the tag's name in front; row 14
    // is the first without it. The separator is used as it is given, blanks included: " -> " makes
    // "FIC102 -> X1". Names and places beyond the grid have no created value and give an empty one
    // instead of failing.
    const struct {
        const char* name;
        bool commaSeparated;
        AnsiString separator;
        GridCell cell;
        QString created;
    } cases[] = {
        {"qualified", false, ".", {2, 2}, QStringLiteral("text \"FIC101.X1\"")},
        {"qualified, last of the twelve", false, ".", {13, 4}, QStringLiteral("text \"TIC-3.X12\"")},
        {"qualified with another separator", false, " -> ", {2, 3}, QStringLiteral("text \"FIC102 -> X1\"")},
        {"unqualified number", false, ".", {14, 2}, QStringLiteral("number 1440")},
        {"unqualified text", false, ".", {42, 2}, QStringLiteral("text \"ON\"")},
        {"empty default", false, ".", {43, 2}, QStringLiteral("empty")},
        {"rule row", false, ".", {20, 3}, QStringLiteral("number 8")},
        {"CSV: never qualified", true, ".", {2, 2}, QStringLiteral("text \"X1\"")},
        {"CSV: a number is a text", true, ".", {14, 2}, QStringLiteral("text \"1440\"")},
        {"a tag name", false, ".", {1, 2}, QStringLiteral("empty")},
        {"a parameter name", false, ".", {2, 1}, QStringLiteral("empty")},
        {"beyond the grid", false, ".", {2, 9}, QStringLiteral("empty")},
    };
    for (const auto& c : cases) {
        // The grid and the document get the same settings, so the value asked for is the one the
        // grid was made with.
        const auto document =
            Open(CreatedGrid(table, c.commaSeparated, c.separator), table, c.commaSeparated, c.separator);
        EXPECT_EQ(Value(document->CreatedValue(c.cell)), c.created) << c.name;
    }
    // A numeric default of the first twelve is not qualified.
    table.DefaultValues[11] = "7";
    // Index 11 is the twelfth parameter, in row 13, which held "TIC-3.X12" in column D above. The
    // grid is made again from the changed table, so B13 holds the plain number 7 and agrees with
    // what the document expects there.
    const auto document = Open(CreatedGrid(table, false, "."), table);
    EXPECT_EQ(Value(document->CreatedValue({13, 2})), QStringLiteral("number 7"));
    EXPECT_EQ(document->MarksOf({13, 2}), kNoMark);
}

TEST(TagGridDocument, TheEditedFileNamesItsTagsAndNoLongerHasAFormulaWhereAValueWasPut)
{
    const DefaultParameterTable table = RuleDefaults();
    VariantArray grid = CreatedGrid(table, false, ".");
    // Takes the place of FIC102 in C1; the list of tags gives it back as the text "12".
    grid.At(1, 3) = 12.0;  // a tag held as a number
    grid.At(40, 2) = Variant();
    grid.At(40, 3) = Variant();
    ExistingTagFile file;
    file.grid = std::make_shared<const VariantArray>(grid);
    // Both cells are empty in the grid and listed as formulas whose result the file did not hold.
    file.formulasWithoutResult = {{40, 2}, {40, 3}};
    TagGridDocument document(std::move(file), table, ".");
    EXPECT_EQ(document.TagsOfFile(), (TagList{"FIC101", "12", "TIC-3"}));

    document.Apply({{{40, 2}, 5.0}}, QStringLiteral("Edit"));
    const ExistingTagFile edited = document.EditedFile();
    // B40 has a value now and leaves the list; C40 was not edited and has to stay in it.
    EXPECT_EQ(edited.formulasWithoutResult, (std::vector<GridCell>{{40, 3}}));
    EXPECT_EQ(Value(edited.grid->At(40, 2)), QStringLiteral("number 5"));
}

// A grid read from a workbook holds each value once, its cells places in a table of them: the
// document's edits, undo, its queries and the save's file leave it so, and the cells that
// shared a value still share it, so that an edit of a column does not give a million cells a
// value each.
TEST(TagGridDocument, AGridHeldAsPlacesStaysSoThroughEditsAndTheSave)
{
    const DefaultParameterTable table = RuleDefaults();
    const VariantArray created = CreatedGrid(table, false, ".");
    // Equal values held once, as the reader holds them.
    std::vector<Variant> values;
    // One place per cell, row by row from the top left, each an index into values.
    VariantArray::Places places;
    // Keyed by the text with its kind, so the number 7 and the text "7" do not fall together into
    // one value.
    std::map<QString, uint32_t> placeOfValue;
    for (int r = 1; r <= created.Rows(); ++r)
        for (int c = 1; c <= created.Columns(); ++c) {
            const Variant& value = created.At(r, c);
            // The index offered is that of the next value to be added, and it is kept only if the
            // key is new; the value must be appended right after, or the index would point past
            // the end. In the first row TAG gets 0, FIC101 gets 1, FIC102 gets 2 and TIC-3 gets 3;
            // a value met again gets its old index.
            const auto [it, added] = placeOfValue.try_emplace(Value(value), static_cast<uint32_t>(values.size()));
            if (added) values.push_back(value);
            places.push_back(it->second);
        }
    ExistingTagFile file;
    file.grid = std::make_shared<const VariantArray>(created.Rows(), created.Columns(), values, places);
    TagGridDocument document(std::move(file), table, ".");
    // Compares addresses, not values: two cells share a value only if both lead to the same
    // Variant. B30 and D30 hold the same default. The grid is asked anew at each call, as an edit
    // may have changed how it is held.
    const auto shared = [&] { return &document.Grid().At(30, 2) == &document.Grid().At(30, 4); };
    // If the cells did not share a value to begin with, the checks after the edits would say
    // nothing, so the test ends here.
    ASSERT_TRUE(shared());

    // C30 lies between the two watched cells and held the same value as they do, so its edit has
    // to give it a value of its own and leave the shared one alone.
    document.Apply({{{30, 3}, 5.0}, {{31, 2}, 6.0}}, QStringLiteral("Edit"));
    // The queries and EditedFile are called between the edit and the check because they read the
    // whole row of names or hand out the grid, and must not spread the values out either.
    EXPECT_EQ(document.TagsOfFile(), (TagList{"FIC101", "FIC102", "TIC-3"}));
    EXPECT_EQ(document.ColumnsOfTags(), (std::vector<int>{2, 3, 4}));
    const ExistingTagFile edited = document.EditedFile();
    EXPECT_TRUE(shared());
    document.Undo();
    document.Redo();
    EXPECT_TRUE(shared());
    EXPECT_EQ(Value(edited.grid->At(30, 3)), QStringLiteral("number 5"));
    // D30 keeps the default in the file to be saved, although C30 beside it was changed from that
    // same value.
    EXPECT_EQ(Value(edited.grid->At(30, 4)), Value(created.At(30, 4)));
}

// The queries that --set and the grid window share: a parameter's row by its name, and the
// columns of the tags a pattern matches, among the columns the save keeps as tags.
TEST(TagGridDocument, FindsAParametersRowAndTheColumnsOfTheTagsAPatternMatches)
{
    const DefaultParameterTable table = RuleDefaults();
    VariantArray grid = CreatedGrid(table, false, ".", 1);
    grid.At(1, 3) = 12.0;                                            // a tag held as a number
    grid.At(1, 4) = Variant(true);                                   // no tag: a truth value names no tag
    grid.At(106, 1) = QStringLiteral("  Notes ");                    // a row that names no parameter
    // Row 7 holds the sixth parameter, index 5 of the table, which is the name asked for below.
    grid.At(7, 1) = QStringLiteral(" ") + grid.At(7, 1).AsString();  // blanks before a name
    const auto document = Open(grid, table);
    const QString sixth = QString::fromLatin1(table.ParameterNames[5]);

    // Blanks around a name are ignored on both sides, in the name asked for and in column A.
    // "Notes" stands in the grid but is no parameter of the table, so it has no row; the last
    // parameter is in row 105.
    const struct {
        const char* name;
        QString parameter;
        std::optional<int> row;
    } rows[] = {
        {"the first parameter", QString::fromLatin1(table.ParameterNames[0]), 2},
        {"blanks around the name asked for", QStringLiteral("  ") + sixth + QStringLiteral(" "), 7},
        {"blanks before the name in column A", sixth, 7},
        {"the last parameter", QString::fromLatin1(table.ParameterNames[kParameterCount - 1]), kParameterCount + 1},
        {"a row that names no parameter", QStringLiteral("Notes"), std::nullopt},
        {"letter case counts", QString::fromLatin1(table.ParameterNames[0]).toUpper() + QStringLiteral("x"),
         std::nullopt},
        {"no name", QString(), std::nullopt},
    };
    for (const auto& c : rows) EXPECT_EQ(document->RowOfParameter(c.parameter), c.row) << c.name;

    // No pattern and "*" give the same columns: D is left out of both because its truth value
    // names no tag, and its text TRUE cannot be asked for either. The number 12 is matched by its
    // text, so "1?" finds column C.
    const struct {
        const char* name;
        std::optional<QString> pattern;
        std::vector<int> columns;
    } columns[] = {
        {"every tag", std::nullopt, {2, 3}},
        {"every name", QStringLiteral("*"), {2, 3}},
        {"a number's text", QStringLiteral("1?"), {3}},
        {"a name in full", QStringLiteral("FIC101"), {2}},
        {"letter case counts", QStringLiteral("fic*"), {}},
        {"the truth value's text", QStringLiteral("TRUE"), {}},
    };
    for (const auto& c : columns) EXPECT_EQ(document->ColumnsOfTags(c.pattern), c.columns) << c.name;
    // The same columns decide which tags the file has, so the truth value is missing here too.
    EXPECT_EQ(document->TagsOfFile(), (TagList{"FIC101", "12"}));
}

// The view shows FIC101 and TIC-3 (columns B and D), the tag filter having left FIC102 out:
// every place maps through it. Place (18, x) is row 20, PARAM19; place (104, x) is row 106,
// which names no parameter.
class ShownGridTest : public TagGridDocumentTest {
protected:
    // Made anew for each call, so it shows the document as it stands. Shown column 0 is B and 1 is
    // D; shown row r is row r + 2 of the sheet, the row of tag names not being counted.
    ShownGrid Shown() const { return ShownGrid(*document, {2, 4}); }
    // The text of a cell by its place in the sheet, not by its shown place, so expectations do not
    // pass through the mapping under test.
    QString Shown(GridCell cell) const { return ShownText(document->Grid().At(cell.row, cell.column)); }

    static QStringList Edits(const std::vector<CellEdit>& edits)
    {
        QStringList lines;
        // One line per edit, with the cell's name and the kind of the value, such as "B20 number
        // 1".
        for (const CellEdit& edit : edits) lines << CellName(edit.cell) + u' ' + Value(edit.value);
        return lines;
    }
};

TEST_F(ShownGridTest, TheSelectedValueCellsAreInTheChecksOrderAndTheCurrentCellStandsForNoSelection)
{
    // The first selection is given backwards and comes out as B20, D20, D21, column by column. Its
    // current cell, B2, is not added, as it counts only when nothing is selected. Shown row 104 is
    // row 106, which names no parameter and so has no value cell.
    const struct {
        const char* name;
        std::vector<ShownPosition> selected;
        std::optional<ShownPosition> current;
        std::vector<GridCell> cells;
    } cases[] = {
        {"by column, then row, through the filter",
         {{19, 1}, {18, 1}, {18, 0}},
         ShownPosition{0, 0},
         {{20, 2}, {20, 4}, {21, 4}}},
        {"a row that names no parameter is left out", {{104, 0}, {18, 0}}, std::nullopt, {{20, 2}}},
        {"no selection: the current cell", {}, ShownPosition{0, 1}, {{2, 4}}},
        {"neither", {}, std::nullopt, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown().ValueCells(c.selected, c.current), c.cells) << c.name;
}

TEST_F(ShownGridTest, ACopyIsTheRectangleAroundTheSelectionWithTheCellsNotSelectedEmpty)
{
    // The two selected cells, B20 and D21, are opposite corners of two rows by two columns. D20
    // and B21 lie inside but were not selected, so they are copied as empty cells and D21 keeps
    // its place.
    EXPECT_EQ(Shown().CopiedText({{18, 0}, {19, 1}}),
              QStringLiteral("25\t\r\n\t") + Shown(GridCell{21, 4}) + QStringLiteral("\r\n"));
    EXPECT_EQ(Shown().CopiedText({{18, 1}}), Shown(kD20) + QStringLiteral("\r\n"));
    // Without a selection nothing is copied: unlike ValueCells, a copy is not told the current
    // cell.
    EXPECT_EQ(Shown().CopiedText({}), QString());
}

TEST_F(ShownGridTest, ACopyWithHeadersHasTheTagNamesAboveAndTheParameterNamesBefore)
{
    // Read from column A, which the view does not count among its columns.
    const QString parameter19 = Shown(GridCell{20, 1});
    const QString parameter20 = Shown(GridCell{21, 1});
    // The corner holds the TAG of A1, so the names line up with the columns below. FIC102 is
    // missing from the headers as it is from the view.
    EXPECT_EQ(Shown().CopiedText({{18, 0}, {19, 1}}, true),
              QStringLiteral("TAG\tFIC101\tTIC-3\r\n") + parameter19 + QStringLiteral("\t25\t\r\n") + parameter20 +
                  QStringLiteral("\t\t") + Shown(GridCell{21, 4}) + QStringLiteral("\r\n"));
    // Headers alone are not copied either.
    EXPECT_EQ(Shown().CopiedText({}, true), QString());
}

TEST(TagGridDocument, GoToCellTakesAReferenceATagAndAParameterOrATag)
{
    const DefaultParameterTable table = RuleDefaults();
    const auto document = Open(CreatedGrid(table, false, "."), table);
    // Index 12 is the thirteenth parameter, which stands in row 14.
    const QString parameter = QString::fromLatin1(table.ParameterNames[12]);  // row 14
    // A tag alone leads to its first value, in row 2. The letters of a reference may be small, but
    // a tag's name must match exactly. Only value cells can be reached: B1 and A14 exist in the
    // grid and are still no answer, and E2 lies one column beyond it.
    const struct {
        const char* name;
        QString text;
        std::optional<GridCell> cell;
    } cases[] = {
        {"a reference", QStringLiteral("C14"), GridCell{14, 3}},
        {"letter case aside, blanks around", QStringLiteral("  d105 "), GridCell{105, 4}},
        {"a tag and a parameter", QStringLiteral("FIC102 / ") + parameter, GridCell{14, 3}},
        {"with a comma, no blanks", QStringLiteral("TIC-3,") + parameter, GridCell{14, 4}},
        {"a tag alone", QStringLiteral("TIC-3"), GridCell{2, 4}},
        {"a tag's letter case counts", QStringLiteral("fic102 / ") + parameter, std::nullopt},
        {"a parameter the grid lacks", QStringLiteral("FIC102 / no such"), std::nullopt},
        {"a tag the grid lacks", QStringLiteral("FIC999 / ") + parameter, std::nullopt},
        {"beyond the grid", QStringLiteral("E2"), std::nullopt},
        {"a tag name is no value cell", QStringLiteral("B1"), std::nullopt},
        {"a parameter name is no value cell", QStringLiteral("A14"), std::nullopt},
        {"nothing", QString(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CellToGoTo(*document, c.text), c.cell) << c.name;
}

TEST_F(ShownGridTest, APasteLandsCellForCellOrFillsTheSelectionWithOneValue)
{
    // Values are read as if typed: 1 becomes a number, while the apostrophe makes '0012 the text
    // "0012" and is dropped itself. A single value fills the cells when several are selected, and
    // then no corners are given; otherwise the corners bound the block, so with a short second row
    // D21 gets no edit but is still the bottom right. B106 is passed on as an edit, which Apply
    // refuses.
    const struct {
        const char* name;
        QString text;
        std::vector<ShownPosition> selected;
        ShownPosition current;
        QStringList edits;
        std::optional<ShownPosition> topLeft, bottomRight;
    } cases[] = {
        {"a block from the current cell",
         QStringLiteral("1\t'0012\r\n3\tabc\r\n"),
         {},
         {18, 0},
         {QStringLiteral("B20 number 1"), QStringLiteral("D20 text \"0012\""), QStringLiteral("B21 number 3"),
          QStringLiteral("D21 text \"abc\"")},
         ShownPosition{18, 0},
         ShownPosition{19, 1}},
        {"a block from the selection's top left",
         QStringLiteral("5\r\n"),
         {{19, 1}, {20, 1}},
         {20, 1},
         {QStringLiteral("D21 number 5"), QStringLiteral("D22 number 5")},
         std::nullopt,
         std::nullopt},
        {"one value onto one cell lands there",
         QStringLiteral("9"),
         {{18, 1}},
         {18, 1},
         {QStringLiteral("D20 number 9")},
         ShownPosition{18, 1},
         ShownPosition{18, 1}},
        {"a short row leaves the cells right of it",
         QStringLiteral("1\t2\r\n3\r\n"),
         {},
         {18, 0},
         {QStringLiteral("B20 number 1"), QStringLiteral("D20 number 2"), QStringLiteral("B21 number 3")},
         ShownPosition{18, 0},
         ShownPosition{19, 1}},
        {"a cell that is no value cell is an edit for the document to refuse",
         QStringLiteral("x"),
         {},
         {104, 0},
         {QStringLiteral("B106 text \"x\"")},
         ShownPosition{104, 0},
         ShownPosition{104, 0}},
        {"nothing to paste", QString(), {{18, 0}, {18, 1}}, {18, 0}, {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Paste only works out the edits and the corners; the document is not changed, so the
        // cases do not affect one another.
        const PastedBlock pasted = Shown().Paste(c.text, c.selected, c.current);
        EXPECT_EQ(Edits(pasted.edits), c.edits) << c.name;
        EXPECT_EQ(pasted.topLeft, c.topLeft) << c.name;
        EXPECT_EQ(pasted.bottomRight, c.bottomRight) << c.name;
    }

    // In a CSV file every value stays a text.
    VariantArray grid = CreatedGrid(table, true, ".");
    // The same paste as a number in a workbook stays the text "1" here. With the three tags shown,
    // column 2 is D.
    const auto csv = Open(grid, table, true);
    EXPECT_EQ(Edits(ShownGrid(*csv, {2, 3, 4}).Paste(QStringLiteral("1"), {}, {18, 2}).edits),
              QStringList{QStringLiteral("D20 text \"1\"")});

    // A block that reaches beyond the grid shown is refused, from the cell it was to start at.
    const struct {
        const char* name;
        QString text;
        ShownPosition current;
        const char* message;
    } refused[] = {
        {"beyond the last tag shown",
         QStringLiteral("1\t2"),
         {18, 1},
         "The block of 1 rows and 2 columns does not fit into the grid from D20."},
        {"below the last row",
         QStringLiteral("1\r\n2\r\n3"),
         {103, 1},
         "The block of 3 rows and 1 columns does not fit into the grid from D105."},
    };
    // The first block needs a column to the right of D, the last one shown. The second would cover
    // rows 105 to 107, and the grid ends at 106. The message names the cell in the sheet, D105,
    // not the shown place (103, 1).
    for (const auto& c : refused) {
        try {
            Shown().Paste(c.text, {}, c.current);
            ADD_FAILURE() << c.name << ": pasted";
        } catch (const BlockDoesNotFit& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message)) << c.name;
        }
    }
}

TEST_F(ShownGridTest, FindingATagGoesToTheNextShownTagWhoseNameHoldsOrMatchesTheText)
{
    // With the three tags shown, the places are FIC101 at 0, FIC102 at 1 and TIC-3 at 2.
    const ShownGrid all(*document, {2, 3, 4});
    // The search starts after the given place, -1 meaning from the beginning, goes round the end
    // and tries the given place last: "fic" after 1 passes TIC-3 and returns to 0, and "TIC" after
    // 2 comes back to 2. Plain text may stand anywhere in the name in either letter case; with *
    // or ? the whole name must match in its own letter case, so "FIC*2*" finds FIC102 but not
    // FIC101.
    const struct {
        const char* name;
        QString text;
        int after;
        std::optional<int> column;
    } cases[] = {
        {"the first that holds it, letter case aside", QStringLiteral("fic"), -1, 0},
        {"the next after the current one", QStringLiteral("fic"), 0, 1},
        {"round the end", QStringLiteral("fic"), 1, 0},
        {"itself when it is the only one", QStringLiteral("TIC"), 2, 2},
        {"a pattern matches the whole name, letter case counting", QStringLiteral("T?C-3"), -1, 2},
        {"a pattern that matches no whole name", QStringLiteral("FIC*2*"), 2, 1},
        {"a pattern in the wrong case", QStringLiteral("fic*"), -1, std::nullopt},
        {"none holds it", QStringLiteral("PIC"), -1, std::nullopt},
        {"blanks only", QStringLiteral("  "), -1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(all.NextTag(c.text, c.after), c.column) << c.name;
    // Among the shown tags only.
    EXPECT_EQ(Shown().NextTag(QStringLiteral("FIC102"), -1), std::nullopt);
}

}  // namespace
