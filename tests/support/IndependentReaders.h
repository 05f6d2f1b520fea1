#pragma once

#include "WorkbookModel.h"
#include "support/CellDump.h"
#include "support/NeedsInstalled.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

// Failed comparisons of texts show the texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The helpers of the writers' tests live apart from the program's own names: a helper
// named like a function of the program must never stand in for it at link time.
namespace writer_test_support {

// Reading our files back with programs that share no code with ours: xlrd for .xls,
// openpyxl for .xlsx (both through Debian's python3) and LibreOffice.

// The cells in the form that every reader gives (CellDump.h).
using read_test_support::Bits;
using read_test_support::ErrorText;
using read_test_support::ReadCell;

struct ReadSheet {
    QString name;
    uint32_t rows = 0;
    uint32_t columns = 0;
    std::vector<ReadCell> cells;  // by row, then column
    std::map<uint32_t, double> widths;
};

// What is not installed, for TFG_NEEDS_INSTALLED, else nothing.
std::optional<QString> MissingPythonModule(const char* module);
std::optional<QString> MissingLibreOffice();

// Runs tests/spreadsheet/<script> on the file; a failure is reported as a test failure and
// gives no sheets.
std::vector<ReadSheet> ReadWithPython(const char* script, const QString& file);

// What a reader should find for the model's sheet. Texts keep their text and empty texts are
// absent. For .xls numbers keep every bit and errors their code; for .xlsx numbers are
// rounded to 16 significant digits, as the library writes them (the sign of zero is lost),
// and errors are written as their text.
enum class FileKind { Xls, Xlsx };
std::vector<ReadCell> ExpectedCells(const Worksheet& sheet, FileKind kind);

// Compares cell by cell and reports the first few differences readably (long texts by their
// length and first differing character).
void ExpectSameCells(const std::vector<ReadCell>& got, const std::vector<ReadCell>& want);

// Runs a program to its end; returns its standard output, or nothing after reporting a test
// failure with its error output.
std::optional<QByteArray> RunProgram(const QString& program, const QStringList& arguments, int timeoutMs);

}  // namespace writer_test_support
