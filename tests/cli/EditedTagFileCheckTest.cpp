// End to end with an editor that shares no code with ours: the batch tool makes a TAG file,
// LibreOffice makes the mistakes people make in such a grid (a column copied from a neighbour
// tag, a "1,5", a time constant outside its range, an #N/A left by a formula, a notes sheet) and saves the
// workbook as .xlsx and as .xls, and the batch tool's check must print exactly those findings.
// The update of the edited file for a longer list must show the same, and nothing for the new tag;
// with --edits, the edited cells and nothing else.

#include "support/IndependentReaders.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

using namespace writer_test_support;

namespace {

const QString kDefaults = QStringLiteral(TFG_DEFAULTS_WORKBOOK);
const QString kEditScript =
    QDir(QStringLiteral(TFG_SOURCE_FOLDER)).filePath(QStringLiteral("edit_with_libreoffice.py"));

constexpr char kList[] = "[Tarvelo OPCTags List]\r\nFIC101\r\nFIC102\r\nTIC-3\r\n";
constexpr char kLongerList[] = "[Tarvelo OPCTags List]\r\nFIC101\r\nFIC102\r\nTIC-3\r\nNEW-9\r\n";

// As the edit script takes them: kind, tag, parameter, value.
const QStringList kEdits{
    QStringLiteral("column"),
    QStringLiteral("FIC102"),
    QStringLiteral("*"),
    QStringLiteral("FIC101"),
    QStringLiteral("text"),
    QStringLiteral("TIC-3"),
    QStringLiteral("Report Period (h)"),
    QStringLiteral("1,5"),
    QStringLiteral("number"),
    QStringLiteral("TIC-3"),
    QStringLiteral("Performance Index Horizon (s)"),
    QStringLiteral("5000"),
    QStringLiteral("formula"),
    QStringLiteral("TIC-3"),
    QStringLiteral("Stiction Threshold"),
    QStringLiteral("=NA()"),
    QStringLiteral("note"),
    QStringLiteral("Notes"),
    QStringLiteral("A1"),
    QStringLiteral("checked by the night shift"),
};

// The first 12 parameters of the shipped defaults, as the create command qualifies them.
const char* const kItems[][2] = {
    {"PV Item", "PV"},
    {"SP Item", "SP"},
    {"OP Item", "OP"},
    {"Mode Item", "MODE"},
    {"PV High Range Item", "PV.EUHI"},
    {"PV Low Range Item", "PV.EULO"},
    {"OP High Limit Item", "OP.HILIM"},
    {"OP Low Limit Item", "OP.LOLIM"},
    {"Gain Item", "K"},
    {"Integral Time Item", "TI"},
    {"Derivative Time Item", "TD"},
    {"Description Item", "DESC"},
};

// What the check prints for the edited grid; with edits, the info line after each cell's finding.
QString ExpectedFindings(bool withEdits, int tags)
{
    QString out;
    for (int p = 0; p < 12; ++p) {
        const QString cell = QStringLiteral("C%1  FIC102  \"%2\"  \"FIC101.%3\"  ")
                                 .arg(p + 2)
                                 .arg(QLatin1String(kItems[p][0]), QLatin1String(kItems[p][1]));
        out += cell + QStringLiteral("error: names tag FIC101, not FIC102 (copied from another column?)\n");
        if (withEdits)
            out +=
                cell +
                QStringLiteral("info: edited; a new file would hold \"FIC102.%1\"\n").arg(QLatin1String(kItems[p][1]));
    }
    const struct {
        const char* cell;
        const char* finding;
        const char* created;
    } others[] = {
        {"D20  TIC-3  \"Report Period (h)\"  \"1,5\"", "error: not a number (a decimal comma? write \"1.5\")", "8"},
        {"D27  TIC-3  \"Stiction Threshold\"  \"#N/A\"", "error: error value", "0.03"},
        {"D30  TIC-3  \"Performance Index Horizon (s)\"  \"5000\"",
         "warning: outside the range: above 1000: a default would become 1000", "60"},
    };
    for (const auto& other : others) {
        out += QLatin1String(other.cell) + QStringLiteral("  ") + QLatin1String(other.finding) + u'\n';
        if (withEdits)
            out += QLatin1String(other.cell) +
                   QStringLiteral("  info: edited; a new file would hold \"%1\"\n").arg(QLatin1String(other.created));
    }
    // The notes sheet LibreOffice added (which the update carries over).
    out += QStringLiteral("Notes!  warning: another worksheet; a TAG file holds the grid alone\n");
    out += QStringLiteral("Checked %1 tags, 104 parameters: 14 errors, 2 warnings").arg(tags);
    out += withEdits ? QStringLiteral(", 15 edited values\n") : QStringLiteral("\n");
    return out;
}

class EditedTagFileCheckTest : public ::testing::TestWithParam<const char*> {
public:
    // LibreOffice takes seconds to start: it edits once, for both forms.
    static void SetUpTestSuite()
    {
        for (const auto& missing : {MissingLibreOffice(), MissingPythonModule("uno")}) {
            if (missing) {
                missing_ = missing;
                return;
            }
        }
        folder_ = new TempDir;
        list_ = folder_->Write(QStringLiteral("OPCTagsList.INI"), kList);
        longerList_ = folder_->Write(QStringLiteral("Longer.INI"), kLongerList);
        const QString created = folder_->Path(QStringLiteral("created.xlsx"));
        const ToolRun create = RunTool({QStringLiteral("--defaults"), kDefaults, list_, created});
        ASSERT_EQ(create.status, 0) << create.err.toStdString();
        RunProgram(
            QStringLiteral("/usr/bin/python3"),
            QStringList{kEditScript, folder_->Path(QStringLiteral("office")), created,
                        folder_->Path(QStringLiteral("edited.xlsx")), folder_->Path(QStringLiteral("edited.xls"))} +
                kEdits,
            600000);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

protected:
    void SetUp() override { TFG_NEEDS_INSTALLED(missing_); }

    static inline TempDir* folder_ = nullptr;
    static inline std::optional<QString> missing_;
    static inline QString list_;
    static inline QString longerList_;
};

TEST_P(EditedTagFileCheckTest, TheCheckFindsEveryMistakeLibreOfficeMade)
{
    const QString edited = folder_->Path(QStringLiteral("edited.") + QLatin1String(GetParam()));
    ASSERT_TRUE(QFileInfo::exists(edited)) << "LibreOffice did not save " << edited.toStdString();
    const ToolRun run = RunTool({QStringLiteral("--check"), edited, QStringLiteral("--defaults"), kDefaults, list_});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, ExpectedFindings(false, 3));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST_P(EditedTagFileCheckTest, AnUpdateOfTheEditedFileShowsOnlyWhatTheEditsBrought)
{
    const QString edited = folder_->Path(QStringLiteral("edited.") + QLatin1String(GetParam()));
    // Into .xls: an .xlsx output keeps an error value only as its text (the library writes error
    // values only as a formula's result), which the check then calls "not a number".
    const QString updated =
        folder_->Path(QStringLiteral("updated-from-") + QLatin1String(GetParam()) + QStringLiteral(".xls"));
    const ToolRun update =
        RunTool({QStringLiteral("--update"), edited, QStringLiteral("--defaults"), kDefaults, longerList_, updated});
    ASSERT_EQ(update.status, 0) << update.err.toStdString();
    const ToolRun run = RunTool({QStringLiteral("--check"), updated, QStringLiteral("--edits"),
                                 QStringLiteral("--defaults"), kDefaults, longerList_});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, ExpectedFindings(true, 4));
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, EditedTagFileCheckTest, ::testing::Values("xlsx", "xls"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
