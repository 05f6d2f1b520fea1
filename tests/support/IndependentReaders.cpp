/*
 * Runs outside programs on a spreadsheet file and turns what they print into cells to compare with
 * the model's. ReadWithPython starts a script through RunProgram and parses its JSON into sheets,
 * while ExpectedCells works out from a Worksheet what such a reader should find. ExpectSameCells
 * then pairs the two lists by position, so both must be in the same order. Failures are recorded
 * without ending the test, so a caller gets an empty result and goes on with it.
 */
#include "support/IndependentReaders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>

namespace writer_test_support {

namespace {

// One fixed path for the module check and the scripts, so the interpreter asked about a module is
// the one that later imports it, whatever python3 comes first in PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

QString ScriptPath(const char* script)
{
    return QDir(QStringLiteral(TFG_READER_SCRIPTS_DIR)).filePath(QLatin1String(script));
}

// Gives a number with 17 digits and its bits, as 1.5 becomes "number 1.5 (bits 3ff8000000000000)",
// so that values differing only in the last bit can be told apart.
QString Describe(const ReadCell& cell)
{
    QString value;
    switch (cell.kind) {
    case 's':
        value = cell.text.size() > 60
                    ? QStringLiteral("text of %1 units starting \"%2\"").arg(cell.text.size()).arg(cell.text.left(20))
                    : QStringLiteral("\"%1\"").arg(cell.text);
        break;
    case 'n': {
        double number;
        std::memcpy(&number, &cell.numberBits, 8);
        value = QStringLiteral("number %1 (bits %2)")
                    .arg(number, 0, 'g', 17)
                    .arg(cell.numberBits, 16, 16, QLatin1Char('0'));
        break;
    }
    default: value = QStringLiteral("%1 %2").arg(QLatin1Char(cell.kind)).arg(cell.value);
    }
    // The value goes in last: put in earlier, a %2 inside a cell's text would be taken for a place
    // to fill.
    return QStringLiteral("(%1,%2) %3").arg(cell.row).arg(cell.column).arg(value);
}

}  // namespace

std::optional<QString> MissingPythonModule(const char* module)
{
    if (!QFileInfo::exists(kPython)) return QStringLiteral("%1 is not installed").arg(kPython);
    QProcess python;
    python.start(kPython, {QStringLiteral("-c"), QStringLiteral("import %1").arg(QLatin1String(module))});
    // A python that does not start, an import that takes over a minute and one that raises all
    // count as missing.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("the python3 module %1 is not installed (Debian package python3-%1)")
            .arg(QLatin1String(module));
    return std::nullopt;
}

std::optional<QString> MissingLibreOffice()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        return QStringLiteral("LibreOffice (soffice) is not installed (Debian package libreoffice-calc-nogui)");
    return std::nullopt;
}

std::optional<QByteArray> RunProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // False also when the program could not be started, so exit status and code are looked at only
    // after a true result.
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << " failed ("
                      << (finished ? "exit code " + std::to_string(process.exitCode()) : std::string("did not finish"))
                      << "): " << process.readAllStandardError().toStdString();
        if (!finished) process.kill();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

std::vector<ReadSheet> ReadWithPython(const char* script, const QString& file)
{
    const auto output = RunProgram(kPython, {ScriptPath(script), file}, 600000);
    if (!output) return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*output, &error);
    if (document.isNull()) {
        ADD_FAILURE() << "unreadable output of " << script << ": " << error.errorString().toStdString();
        return {};
    }
    std::vector<ReadSheet> sheets;
    for (const QJsonValue sheetValue : document.object().value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject object = sheetValue.toObject();
        ReadSheet sheet;
        sheet.name = object.value(QStringLiteral("name")).toString();
        sheet.rows = static_cast<uint32_t>(object.value(QStringLiteral("rows")).toInteger());
        sheet.columns = static_cast<uint32_t>(object.value(QStringLiteral("columns")).toInteger());
        for (const QJsonValue cellValue : object.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray entry = cellValue.toArray();
            ReadCell cell;
            cell.row = static_cast<uint32_t>(entry[0].toInteger());
            cell.column = static_cast<uint32_t>(entry[1].toInteger());
            cell.kind = entry[2].toString().toLatin1().at(0);
            // A number comes as the hexadecimal text of its bits, "3ff8000000000000" for 1.5, so
            // no decimal rounding slips in between the file and the comparison.
            if (cell.kind == 's' || cell.kind == '?')
                cell.text = entry[3].toString();
            else if (cell.kind == 'n')
                cell.numberBits = entry[3].toString().toULongLong(nullptr, 16);
            else
                cell.value = entry[3].toInt();
            sheet.cells.push_back(cell);
        }
        const QJsonObject widths = object.value(QStringLiteral("widths")).toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it)
            sheet.widths[it.key().toUInt()] = it.value().toDouble();
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

std::vector<ReadCell> ExpectedCells(const Worksheet& sheet, FileKind kind)
{
    std::vector<ReadCell> cells;
    for (ReadCell cell : read_test_support::SheetCells(sheet)) {
        switch (cell.kind) {
        case 's':
            // This continue belongs to the loop and leaves the cell out; a break only leaves the
            // switch, and the cell is kept.
            if (cell.text.isEmpty()) continue;
            break;
        case 'n':
            // The .xlsx writer writes every number so that it reads back as the same number;
            // "-0" reads back as the integer 0, as a spreadsheet has no negative zero.
            if (kind == FileKind::Xlsx) {
                double number;
                std::memcpy(&number, &cell.numberBits, sizeof number);
                // The test holds for both zeros: bits 8000000000000000 become all zero, and a
                // plain 0 stays as it is.
                if (number == 0) cell.numberBits = Bits(0.0);
            }
            break;
        case 'e':
            if (kind == FileKind::Xlsx) {
                // The cell becomes what ReadWithPython makes of a text; that sets no value for
                // texts, so the error's code is cleared too.
                cell.kind = 's';
                cell.text = ErrorText(static_cast<CellError>(cell.value));
                cell.value = 0;
            }
            break;
        case 'f': continue;  // never written
        }
        cells.push_back(cell);
    }
    return cells;
}

// One missing cell shifts all that follow it, so most later pairs may differ: the size check shows
// the loss, and at most five pairs are reported.
void ExpectSameCells(const std::vector<ReadCell>& got, const std::vector<ReadCell>& want)
{
    EXPECT_EQ(got.size(), want.size()) << "number of cells read back";
    int reported = 0;
    for (size_t i = 0; i < std::min(got.size(), want.size()) && reported < 5; ++i) {
        if (got[i] == want[i]) continue;
        ++reported;
        QString detail;
        if (got[i].kind == 's' && want[i].kind == 's') {
            // Stops at 2 for "abcd" and "abxd"; where one text begins the other, it stops at the
            // shorter one's length.
            qsizetype at = 0;
            while (at < got[i].text.size() && at < want[i].text.size() && got[i].text[at] == want[i].text[at]) ++at;
            detail = QStringLiteral(" (texts first differ at unit %1)").arg(at);
        }
        ADD_FAILURE() << "read " << Describe(got[i]).toStdString() << "\n expected " << Describe(want[i]).toStdString()
                      << detail.toStdString();
    }
}

}  // namespace writer_test_support
