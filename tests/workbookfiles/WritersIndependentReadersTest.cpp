// Both writers' files opened by LibreOffice, a reader that shares nothing with ours, and the
// shipped default values workbook read back by xlrd.
// LibreOffice takes seconds to start, so every file is converted in one run before the tests.

#include "BiffWriter.h"
#include "XlsxWriter.h"
#include "support/IndependentReaders.h"
#include "support/SampleWorkbooks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <charconv>
#include <cmath>
#include <map>

using namespace writer_test_support;

namespace {

// The sample is not owned: the pointer refers to an element of the list that SampleWorkbooks()
// hands out, so that list has to outlive the test parameters.
struct ConvertedFile {
    const SampleWorkbook* sample;
    FileKind kind;
    // Serves as the file's base name, as the name of the exported .csv and as the test's name. The
    // export replaces the extension, so without the suffix the .xls and the .xlsx of one sample
    // would end up in the same .csv. GoogleTest accepts letters, digits and underscores in such a
    // name.
    std::string Name() const { return std::string(sample->name) + (kind == FileKind::Xls ? "_xls" : "_xlsx"); }
};
void PrintTo(const ConvertedFile& file, std::ostream* out) { *out << file.Name(); }

// Used when the files are written and again when the tests are instantiated. Both calls must give
// the same list, or a test would look for a file that was not converted.
std::vector<ConvertedFile> ConvertedFiles()
{
    std::vector<ConvertedFile> files;
    for (const SampleWorkbook& sample : SampleWorkbooks()) {
        const std::string name = sample.name;
        // LibreOffice's text export holds the first sheet only; these samples keep all on it.
        if (name == "SeveralSheets" || name == "FarCorners" || name == "EmptyTexts") continue;
        files.push_back({&sample, FileKind::Xls});
        files.push_back({&sample, FileKind::Xlsx});
    }
    return files;
}

// A tab-separated UTF-8 file as LibreOffice exports it: fields with a tab, a quote or a line
// break are quoted, with quotes doubled.
std::map<std::pair<uint32_t, uint32_t>, QString> ParseTabSeparated(const QString& text)
{
    // Empty fields are left out, so a position absent from the map means an empty field or no
    // field at all.
    std::map<std::pair<uint32_t, uint32_t>, QString> fields;
    uint32_t row = 0, column = 0;
    QString field;
    bool quoted = false;
    const auto endField = [&] {
        if (!field.isEmpty()) fields[{row, column}] = field;
        field.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes a tab or a line break belongs to the field and moves neither the row nor
        // the column.
        if (quoted) {
            // The doubled quote has to be tested before the single one, and the extra step of i
            // skips its second half. Thus "a""b" is read as a"b instead of ending after the a.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\t') {
            endField();
            ++column;
        } else if (c == u'\n') {
            endField();
            ++row;
            column = 0;
        } else if (c != u'\r') {
            // A carriage return outside quotes is dropped, so CR LF ends a row just as LF does and
            // leaves nothing behind in the last field.
            field += c;
        }
    }
    // Stores a last field that no line break follows. After a closing line break the field is
    // empty and nothing is added.
    endField();
    return fields;
}

// The suite set-up writes and converts the files; each test then reads its own .csv from the
// shared folder.
class LibreOfficeReadBackTest : public ::testing::TestWithParam<ConvertedFile> {
public:
    static void SetUpTestSuite()
    {
        // On this path folder_ stays null, so a test must check missing_ before it touches the
        // folder.
        if (const auto missing = MissingLibreOffice()) {
            missing_ = missing;
            return;
        }
        folder_ = new TempDir;
        // A profile of its own keeps the run apart from the user's settings and from a LibreOffice
        // that is already open. The export options have to agree with ParseTabSeparated: 9 and 34
        // are the character codes of the tab and the double quote.
        QStringList arguments{
            QStringLiteral("-env:UserInstallation=file://") + folder_->Path(QStringLiteral("profile")),
            QStringLiteral("--headless"),
            QStringLiteral("--convert-to"),
            QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false"),
            QStringLiteral("--outdir"),
            folder_->Path(QStringLiteral("out"))};
        for (const ConvertedFile& file : ConvertedFiles()) {
            // Both file kinds are built with the same limits, and the test builds the book again
            // with them to know what to expect, so make must yield the same contents on each call.
            const auto book = file.sample->make(kXlsxLimits);
            const QString path =
                folder_->Path(QString::fromStdString(file.Name()) +
                              (file.kind == FileKind::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx")));
            if (file.kind == FileKind::Xls)
                WriteXlsWorkbook(*book, path);
            else
                WriteXlsxWorkbook(*book, path);
            arguments << path;
        }
        RunProgram(QStringLiteral("soffice"), arguments, 600000);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

protected:
    static inline TempDir* folder_ = nullptr;
    static inline std::optional<QString> missing_;
};

TEST_P(LibreOfficeReadBackTest, ReadsTheFirstSheetCellForCell)
{
    TFG_NEEDS_INSTALLED(missing_);
    const ConvertedFile& file = GetParam();
    QFile csv(folder_->Path(QStringLiteral("out/") + QString::fromStdString(file.Name()) + QStringLiteral(".csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << "LibreOffice did not convert " << file.Name();
    auto fields = ParseTabSeparated(QString::fromUtf8(csv.readAll()));

    const auto book = file.sample->make(kXlsxLimits);
    int mismatches = 0;
    for (const ReadCell& want : ExpectedCells(book->Sheet(0), file.kind)) {
        const auto found = fields.find({want.row, want.column});
        // A text export cannot tell an empty text from an empty cell, so an absent field counts as
        // an empty string and matches an expected empty text.
        const QString got = found == fields.end() ? QString() : found->second;
        // Fields that were expected are taken out, so whatever is left after the loop is a cell
        // that nobody wrote.
        if (found != fields.end()) fields.erase(found);
        bool same = false;
        QString expected;
        switch (want.kind) {
        case 's':
            same = got == want.text;
            expected = want.text.left(40);
            break;
        case 'n': {
            // LibreOffice writes 15 significant digits.
            double wanted;
            std::memcpy(&wanted, &want.numberBits, 8);
            const QByteArray utf8 = got.toUtf8();
            // from_chars leaves the value alone when the text does not start with a number. NaN
            // then fails both comparisons below, and the cell counts as a mismatch.
            double value = NAN;
            std::from_chars(utf8.constData(), utf8.constData() + utf8.size(), value);
            // The tolerance is relative: rounding to 15 significant digits shifts a value by at
            // most 5 parts in 10^15, half of what is allowed here.
            same = value == wanted || std::fabs(value - wanted) <= 1e-14 * std::fabs(wanted);
            expected = QString::number(wanted, 'g', 17);
            break;
        }
        case 'b':
            // An .xls truth value comes out of LibreOffice's import as 1 or 0.
            same = got == (want.value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) ||
                   (file.kind == FileKind::Xls && got == QString::number(want.value));
            expected = want.value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            break;
        case 'e':
            same = got == writer_test_support::ErrorText(static_cast<CellError>(want.value));
            expected = writer_test_support::ErrorText(static_cast<CellError>(want.value));
            break;
        }
        // Mismatches are all counted, but only the first five are described, so that a file that
        // is wrong throughout does not flood the log.
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << "cell (" << want.row << "," << want.column << "): read \"" << got.left(40).toStdString()
                          << "\" (" << got.size() << " units), expected \"" << expected.toStdString() << "\"";
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(fields.empty()) << "LibreOffice read " << fields.size() << " cells that were not written";
}

INSTANTIATE_TEST_SUITE_P(Samples, LibreOfficeReadBackTest, ::testing::ValuesIn(ConvertedFiles()),
                         [](const auto& info) { return info.param.Name(); });

// ---- the default values workbook that the build puts beside the programs --------------------

double NumberOf(const ReadCell& cell)
{
    // Copies the raw bits into a double. The result has a meaning only for a cell of kind 'n'.
    double value;
    std::memcpy(&value, &cell.numberBits, 8);
    return value;
}

TEST(DefaultValuesWorkbookTest, HoldsAHeadingAnd104ParametersThatNoRowRuleChanges)
{
    TFG_NEEDS_INSTALLED(MissingPythonModule("xlrd"));
    const auto sheets = ReadWithPython("read_xls.py", QStringLiteral(TFG_DEFAULTS_WORKBOOK));
    ASSERT_FALSE(sheets.empty());
    std::map<std::pair<uint32_t, uint32_t>, ReadCell> cells;
    for (const ReadCell& cell : sheets[0].cells) cells[{cell.row, cell.column}] = cell;
    // Looking up an absent position adds a default cell to the map, so the size has to be asserted
    // before the first call.
    const auto at = [&](uint32_t row, uint32_t column) { return cells[{row, column}]; };
    // Every cell of 105 rows by 3 columns is filled, and nothing lies outside them.
    ASSERT_EQ(cells.size(), 105u * 3);
    // Keys sort by row and then by column, so the last one is the rightmost cell of the bottom
    // row.
    ASSERT_EQ(cells.rbegin()->first, (std::pair<uint32_t, uint32_t>{104, 2}));
    EXPECT_EQ(at(0, 0).text, QStringLiteral("Parameter"));
    EXPECT_EQ(at(0, 1).text, QStringLiteral("Default Value"));
    EXPECT_EQ(at(0, 2).text, QStringLiteral("Help"));
    EXPECT_EQ(at(1, 0).text, QStringLiteral("PV Item"));
    EXPECT_EQ(at(1, 1).text, QStringLiteral("PV"));

    // Rows count from zero here, while the trace gives the number a spreadsheet shows: row 12, the
    // last with a text default, is sheet row 13.
    for (uint32_t row = 1; row <= 104; ++row) {
        SCOPED_TRACE("sheet row " + std::to_string(row + 1));
        EXPECT_EQ(at(row, 0).kind, 's');
        EXPECT_EQ(at(row, 2).kind, 's');
        // The first 12 defaults are OPC item names that the TAG file qualifies with the tag name;
        // the others are numbers.
        EXPECT_EQ(at(row, 1).kind, row <= 12 ? 's' : 'n');
    }
    // Sheet rows 20 to 31 hold the defaults that the row rules check: each lies in its range.
    const struct {
        // Counted from one, as a spreadsheet shows it; the lookup below subtracts one. Both bounds
        // are inclusive, and an infinite bound leaves that side open.
        uint32_t sheetRow;
        double low;
        double high;
        bool nonZero;
    } ranges[] = {
        {20, 1, 24, false},
        {21, 1, INFINITY, false},
        {22, 1, 4, false},
        {25, 1, 2, false},
        {26, 1, 1.2, false},
        {27, -INFINITY, INFINITY, true},
        {28, -INFINITY, INFINITY, true},
        {29, -INFINITY, INFINITY, true},
        {30, 0.05, 1000, false},
        {31, 0, INFINITY, false},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE("sheet row " + std::to_string(range.sheetRow));
        const double value = NumberOf(at(range.sheetRow - 1, 1));
        EXPECT_GE(value, range.low);
        EXPECT_LE(value, range.high);
        // Where both bounds are infinite, this is the check that matters: a value of either sign
        // will do, but zero will not.
        if (range.nonZero) {
            EXPECT_NE(value, 0);
        }
    }
}

}  // namespace
