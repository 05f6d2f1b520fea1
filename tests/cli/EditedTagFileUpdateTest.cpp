// End to end with an editor that shares no code with ours: the batch tool makes a TAG file,
// LibreOffice changes a few cells and saves the workbook as .xlsx and as .xls, and the batch tool
// updates each saved workbook for a changed tag list. The result must be cell for cell what the
// create command writes for the new list, except where the user's edits of a kept tag lie: there
// it holds the edit, with its kind (a text that reads as a number stays a text, an edited item
// among the first 12 parameters is not qualified again, a formula keeps its stored result), and
// the notes sheet LibreOffice added follows the TAG sheet.

#include "support/IndependentReaders.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"
#include "workbookfiles/WorkbookFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <map>
#include <optional>

using namespace writer_test_support;

namespace {

const QString kDefaults = QStringLiteral(TFG_DEFAULTS_WORKBOOK);
const QString kEditScript =
    QDir(QStringLiteral(TFG_SOURCE_FOLDER)).filePath(QStringLiteral("edit_with_libreoffice.py"));

// LIC300 goes, NEW-9 comes, and the kept tags change their order.
constexpr char kOldList[] = "[Tarvelo OPCTags List]\r\nFIC101\r\nLIC300\r\nTIC-2\r\nPIC-4\r\n";
constexpr char kNewList[] = "[Tarvelo OPCTags List]\r\nPIC-4\r\nTIC-2\r\nNEW-9\r\nFIC101\r\n";
const QString kSummary = QStringLiteral("\n\nTags kept: 3\nTags added: 1\nTags removed: 1\nLIC300\n");

struct Edit {
    const char* kind;   // as the edit script takes it: "number", "text", "formula" or "note"
    QString tag;        // for a note, the worksheet
    QString parameter;  // for a note, the cell
    QString value;
    const char* result = nullptr;  // a formula's result as the comparison shows it
    // The value as LibreOffice's .xlsx holds it, where that differs: it writes numbers there with
    // 15 significant digits (the largest double with 17, which 15 would put beyond the range).
    const char* inXlsx = nullptr;
};

const std::vector<Edit>& Edits()
{
    static const std::vector<Edit> edits = {
        {"number", QStringLiteral("TIC-2"), QStringLiteral("Analysis Window (samples)"), QStringLiteral("720.5")},
        {"text", QStringLiteral("FIC101"), QStringLiteral("Report History (days)"), QStringLiteral("0012")},
        // The second parameter, made "FIC101.SP" by the create command.
        {"text", QStringLiteral("FIC101"), QStringLiteral("SP Item"), QStringLiteral("AREA5.FIC101.SP")},
        // A tag that the new list drops: its edit must not reach any column of the result.
        {"number", QStringLiteral("LIC300"), QStringLiteral("Scan Rate (s)"), QStringLiteral("5")},
        // A formula keeps its stored result.
        {"formula", QStringLiteral("PIC-4"), QStringLiteral("Scan Rate (s)"), QStringLiteral("=6*7"), "number 42"},
        // A number that needs 17 significant digits and the edges of the range come back as the
        // numbers the edited file holds.
        {"number", QStringLiteral("TIC-2"), QStringLiteral("Noise Band Multiplier"),
         QStringLiteral("0.30000000000000004"), nullptr, "number 0.29999999999999999"},
        {"number", QStringLiteral("PIC-4"), QStringLiteral("Stiction Threshold"),
         QStringLiteral("2.2250738585072014E-308"), nullptr, "number 2.2250738585071999e-308"},
        {"number", QStringLiteral("FIC101"), QStringLiteral("PV Filter Constant (s)"),
         QStringLiteral("1.7976931348623157E308")},
        {"number", QStringLiteral("PIC-4"), QStringLiteral("Compression Deviation (%)"),
         QStringLiteral("-1.7976931348623157E308")},
        {"number", QStringLiteral("TIC-2"), QStringLiteral("Settling Time Factor"), QStringLiteral("5E-324")},
        // A notes sheet after the TAG sheet is carried over.
        {"note", QStringLiteral("Notes"), QStringLiteral("B2"), QStringLiteral("checked 0012")},
    };
    return edits;
}

// A cell as a failure message shows it; numbers with every digit, so equal texts mean equal bits.
QString Describe(const Worksheet& sheet, uint32_t row, uint32_t column)
{
    const Cell cell = sheet.At(row, column);
    switch (cell.kind) {
    case CellKind::Empty: return QStringLiteral("empty");
    case CellKind::Number: return QStringLiteral("number ") + QString::number(cell.number, 'g', 17);
    case CellKind::Text: return QStringLiteral("text \"") + sheet.TextOf(cell).toString() + u'"';
    case CellKind::Boolean: return cell.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Error: return QStringLiteral("error ") + QString::number(static_cast<int>(cell.error));
    case CellKind::FormulaWithoutResult: return QStringLiteral("formula without result");
    }
    return {};
}

QString DescribeEdit(const Edit& edit, bool fromXlsx)
{
    if (fromXlsx && edit.inXlsx) return QLatin1String(edit.inXlsx);
    if (edit.result) return QLatin1String(edit.result);
    if (QLatin1String(edit.kind) == QLatin1String("number"))
        return QStringLiteral("number ") + QString::number(edit.value.toDouble(), 'g', 17);
    return QStringLiteral("text \"") + edit.value + u'"';
}

std::optional<uint32_t> FindText(const Worksheet& sheet, bool alongRow, const QString& text)
{
    const uint32_t count = alongRow ? sheet.UsedColumns() : sheet.UsedRows();
    for (uint32_t i = 1; i < count; ++i) {
        const Cell cell = alongRow ? sheet.At(0, i) : sheet.At(i, 0);
        if (cell.kind == CellKind::Text && sheet.TextOf(cell) == text) return i;
    }
    return std::nullopt;
}

void ExpectCreated(const QString& tagList, const QString& output)
{
    const ToolRun run = RunTool({QStringLiteral("--defaults"), kDefaults, tagList, output});
    ASSERT_TRUE(run.finished) << "tagfilegen did not finish: " << run.err.toStdString();
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
}

struct UpdateCase {
    const char* name;
    const char* edited;  // the workbook as LibreOffice saved it
    const char* output;  // the updated TAG file
    const char* fresh;   // what the create command writes for the new list, in the output's form
};

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

const UpdateCase kCases[] = {
    {"XlsxToXlsx", "edited.xlsx", "updated.xlsx", "fresh.xlsx"},
    {"XlsToXls", "edited.xls", "updated.xls", "fresh.xls"},
    {"XlsxToXls", "edited.xlsx", "updated-from-xlsx.xls", "fresh.xls"},
    {"XlsToXlsx", "edited.xls", "updated-from-xls.xlsx", "fresh.xlsx"},
};

class EditedTagFileUpdateTest : public ::testing::TestWithParam<UpdateCase> {
public:
    // LibreOffice takes seconds to start: it edits once, for every case.
    static void SetUpTestSuite()
    {
        if (const auto missing = MissingLibreOffice()) {
            missing_ = missing;
            return;
        }
        if (const auto missing = MissingPythonModule("uno")) {
            missing_ = missing;
            return;
        }
        folder_ = new TempDir;
        oldList_ = folder_->Write(QStringLiteral("OPCTagsList.INI"), kOldList);
        newList_ = folder_->Write(QStringLiteral("NewOPCTagsList.INI"), kNewList);
        const QString created = folder_->Path(QStringLiteral("created.xlsx"));
        ExpectCreated(oldList_, created);
        ExpectCreated(newList_, folder_->Path(QStringLiteral("fresh.xlsx")));
        ExpectCreated(newList_, folder_->Path(QStringLiteral("fresh.xls")));

        QStringList arguments{kEditScript, folder_->Path(QStringLiteral("office")), created,
                              folder_->Path(QStringLiteral("edited.xlsx")),
                              folder_->Path(QStringLiteral("edited.xls"))};
        for (const Edit& edit : Edits())
            arguments << QLatin1String(edit.kind) << edit.tag << edit.parameter << edit.value;
        RunProgram(QStringLiteral("/usr/bin/python3"), arguments, 600000);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

protected:
    static inline TempDir* folder_ = nullptr;
    static inline std::optional<QString> missing_;
    static inline QString oldList_;
    static inline QString newList_;
};

TEST_P(EditedTagFileUpdateTest, TheEditsOfKeptTagsAreInTheResultAndNewTagsGetTheDefaults)
{
    TFG_NEEDS_INSTALLED(missing_);
    const UpdateCase& c = GetParam();
    const QString edited = folder_->Path(QLatin1String(c.edited));
    ASSERT_TRUE(QFileInfo::exists(edited)) << "LibreOffice did not save " << c.edited;
    const QString output = folder_->Path(QLatin1String(c.output));

    const ToolRun run =
        RunTool({QStringLiteral("--update"), edited, QStringLiteral("--defaults"), kDefaults, newList_, output});
    ASSERT_TRUE(run.finished) << "tagfilegen did not finish: " << run.err.toStdString();
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("TAG File Updated successfully!\n\n") + output + kSummary);

    const std::unique_ptr<WorkbookModel> result = ReadWorkbook(output);
    const std::unique_ptr<WorkbookModel> fresh = ReadWorkbook(folder_->Path(QLatin1String(c.fresh)));
    ASSERT_EQ(result->SheetCount(), 2u) << "the TAG sheet, then the notes";
    EXPECT_EQ(result->Sheet(1).Name(), QStringLiteral("Notes"));
    EXPECT_EQ(Describe(result->Sheet(1), 1, 1), QStringLiteral("text \"checked 0012\""));
    const Worksheet& got = result->Sheet(0);
    const Worksheet& want = fresh->Sheet(0);
    ASSERT_EQ(got.UsedRows(), want.UsedRows());
    ASSERT_EQ(got.UsedColumns(), want.UsedColumns());

    std::map<std::pair<uint32_t, uint32_t>, QString> edits;
    for (const Edit& edit : Edits()) {
        if (QLatin1String(edit.kind) == QLatin1String("note")) continue;
        const auto column = FindText(want, true, edit.tag);
        const auto row = FindText(want, false, edit.parameter);
        ASSERT_TRUE(row) << "the defaults have no parameter " << edit.parameter.toStdString();
        if (column) edits[{*row, *column}] = DescribeEdit(edit, edited.endsWith(QLatin1String(".xlsx")));
    }
    ASSERT_EQ(edits.size(), Edits().size() - 2)
        << "every edit but the removed tag's and the note lies in a kept column";

    int differences = 0;
    for (uint32_t row = 0; row < want.UsedRows() && differences < 10; ++row) {
        for (uint32_t column = 0; column < want.UsedColumns() && differences < 10; ++column) {
            const auto edit = edits.find({row, column});
            const QString expected = edit != edits.end() ? edit->second : Describe(want, row, column);
            const QString actual = Describe(got, row, column);
            if (actual == expected) continue;
            ++differences;
            ADD_FAILURE() << "row " << row + 1 << ", column " << column + 1 << " ("
                          << Describe(want, row, 0).toStdString() << " of " << Describe(want, 0, column).toStdString()
                          << "): " << actual.toStdString() << ", expected " << expected.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, EditedTagFileUpdateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
