// Awkward default texts through the create command into each form of TAG file, read back by
// readers that share no code with ours: xlrd (.xls), openpyxl (.xlsx) and Python's csv module.
// Every cell holds its text exactly as derived; only a text that reads as a number becomes
// that number, and only in a workbook.

#include "defaults/DefaultValuesReader.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/IndependentReaders.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "tagfile/CreateTagFileCommand.h"

#include <gtest/gtest.h>
#include <map>

using namespace writer_test_support;

namespace {

struct AwkwardText {
    const char* name;
    int parameter;  // from 13 on (never qualified), avoiding the rows that the row rules check
    QString text;
    std::optional<double> inWorkbook;  // the number a workbook holds, else the text itself
};

const AwkwardText kTexts[] = {
    {"leading apostrophe", 13, QStringLiteral("'quoted"), std::nullopt},
    {"lone apostrophe", 14, QStringLiteral("'"), std::nullopt},
    {"two apostrophes", 15, QStringLiteral("''"), std::nullopt},
    {"looks like an escape", 16, QStringLiteral("_x0041_"), std::nullopt},
    {"blanks at both ends", 17, QStringLiteral("  padded  "), std::nullopt},
    {"plus sign", 18, QStringLiteral("+1"), 1.0},
    {"exponent", 31, QStringLiteral("1E5"), 100000.0},
    {"leading zeros", 32, QStringLiteral("0012"), 12.0},
    {"number with blanks", 33, QStringLiteral(" 5 "), 5.0},
    {"empty", 34, QString(), std::nullopt},
    {"comma", 35, QStringLiteral("a,b"), std::nullopt},
    {"quote", 36, QStringLiteral("say \"hi\""), std::nullopt},
    {"line break", 37, QStringLiteral("line\nbreak"), std::nullopt},
};

// A parameter name and a tag name with a leading apostrophe, and qualified defaults.
constexpr int kApostropheNameParameter = 40;
const QString kApostropheName = QStringLiteral("'name");
const QString kTags[] = {QStringLiteral("T1"), QStringLiteral("'T2")};

enum class Form { Xls, Xlsx, Csv };

struct FormCase {
    Form form;
    const char* extension;
    const char* script;
    const char* module;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.extension; }

const FormCase kForms[] = {
    {Form::Xls, "xls", "read_xls.py", "xlrd"},
    {Form::Xlsx, "xlsx", "read_xlsx.py", "openpyxl"},
    {Form::Csv, "csv", "read_csv.py", "csv"},
};

// openpyxl gives an .xlsx text as the file holds it, without decoding the "_xHHHH_" escape:
// a literal "_x0041_" is held as "_x005F_x0041_", which a spreadsheet reads as written
// (test_xlsx_escaped_texts reads such texts back through LibreOffice).
QString AsXlsxHoldsIt(QString text) { return text.replace(QLatin1String("_x"), QLatin1String("_x005F_x")); }

ReadCell Text(uint32_t row, uint32_t column, const QString& text) { return {row, column, 's', text, 0, 0}; }
ReadCell Number(uint32_t row, uint32_t column, double number) { return {row, column, 'n', {}, Bits(number), 0}; }

class CreatedTextsReadBackTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(CreatedTextsReadBackTest, EveryCellHoldsItsTextExactly)
{
    const FormCase& c = GetParam();
    TFG_NEEDS_INSTALLED(MissingPythonModule(c.module));
    RegisterSpreadsheetApplication();
    TempDir dir;
    RecordingUserInterface ui;
    ui.programFolder = dir.Path(QString()) + QLatin1Char('/');
    const QString defaults = ui.programFolder + kDefaultValuesFileName;
    DefaultsTable table = DefaultsTable::Standard();
    table.valuesAsTexts = true;
    table.values[0] = QStringLiteral("'q");
    table.values[1] = QStringLiteral("+1");
    for (const AwkwardText& t : kTexts) table.values[t.parameter - 1] = t.text;
    table.names[kApostropheNameParameter - 1] = kApostropheName;
    WriteDefaultsWorkbook(defaults, table);

    const QString output = dir.Path(QStringLiteral("tags.") + QLatin1String(c.extension));
    ui.openAnswers = {dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nT1\r\n'T2\r\n")};
    ui.saveAnswers = {output};
    ASSERT_EQ(CreateTagFile(ui, defaults), CommandOutcome::Succeeded) << ui.log.join(u'\n').toStdString();

    const std::vector<ReadSheet> sheets = ReadWithPython(c.script, output);
    ASSERT_FALSE(sheets.empty());
    std::map<std::pair<uint32_t, uint32_t>, ReadCell> got;
    for (const ReadCell& cell : sheets[0].cells) got[{cell.row, cell.column}] = cell;
    const auto expect = [&](const ReadCell& want, const char* what) {
        const auto found = got.find({want.row, want.column});
        if (found == got.end()) {
            ADD_FAILURE() << what << ": nothing read at row " << want.row + 1 << ", column " << want.column + 1;
            return;
        }
        ExpectSameCells({found->second}, {want});
    };
    const auto expectEmpty = [&](uint32_t row, uint32_t column, const char* what) {
        EXPECT_EQ(got.count({row, column}), 0u) << what << ": row " << row + 1 << ", column " << column + 1;
    };

    const bool workbook = c.form != Form::Csv;
    expect(Text(0, 0, QStringLiteral("TAG")), "heading");
    expect(Text(kApostropheNameParameter, 0, kApostropheName), "parameter name");
    for (uint32_t t = 0; t < 2; ++t) {
        const uint32_t column = t + 1;
        expect(Text(0, column, kTags[t]), "tag name");
        expect(Text(1, column, workbook ? kTags[t] + QStringLiteral(".'q") : QStringLiteral("'q")), "qualified");
        expect(workbook ? Number(2, column, 1) : Text(2, column, QStringLiteral("+1")), "numeric, not qualified");
        for (const AwkwardText& text : kTexts) {
            const auto row = static_cast<uint32_t>(text.parameter);
            if (text.text.isEmpty())
                expectEmpty(row, column, text.name);
            else if (workbook && text.inWorkbook)
                expect(Number(row, column, *text.inWorkbook), text.name);
            else
                expect(Text(row, column, c.form == Form::Xlsx ? AsXlsxHoldsIt(text.text) : text.text), text.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Create, CreatedTextsReadBackTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
