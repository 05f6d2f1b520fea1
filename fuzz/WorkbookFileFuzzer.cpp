// Arbitrary bytes opened as a workbook, the way Workbooks.Open reads a file: the first bytes
// choose the .xls, .xlsx or comma-separated text reader. Valid outcomes: a workbook whose every
// cell can be read, or SpreadsheetError with a message that names the file. Anything else (a
// crash, a hang, an unbounded allocation, a foreign exception) is a bug.
//
// A zip package that reads is read once more with the checksum of every member broken in the
// package's directory (the mutation a part altered after its checksum was taken amounts to):
// that must be refused, never read as sound.

#include "FuzzFile.h"
#include "workbook/SpreadsheetError.h"
#include "workbookfiles/WorkbookFileKind.h"
#include "workbookfiles/WorkbookFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

uint32_t U32(const QByteArray& bytes, qsizetype at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}
uint16_t U16(const QByteArray& bytes, qsizetype at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// The package with the CRC-32 of every non-empty member flipped in its central directory;
// nothing when the directory cannot be walked plainly (the reader decides about such files).
std::optional<QByteArray> WithChecksumsBroken(QByteArray bytes)
{
    if (!bytes.startsWith("PK\x03\x04")) return std::nullopt;
    qsizetype end = bytes.size() - 22;
    for (; end >= 0 && end >= bytes.size() - 22 - 0xFFFF; --end)
        if (U32(bytes, end) == 0x06054b50 && end + 22 + U16(bytes, end + 20) <= bytes.size()) break;
    if (end < 0 || end < bytes.size() - 22 - 0xFFFF) return std::nullopt;
    const uint16_t entries = U16(bytes, end + 10);
    qsizetype at = U32(bytes, end + 16);
    bool broken = false;
    for (uint16_t i = 0; i < entries; ++i) {
        if (at < 0 || at + 46 > bytes.size() || U32(bytes, at) != 0x02014b50) return std::nullopt;
        if (U32(bytes, at + 24) != 0) {
            bytes[at + 16] = static_cast<char>(bytes[at + 16] ^ 0x5A);
            broken = true;
        }
        at += 46 + U16(bytes, at + 28) + U16(bytes, at + 30) + U16(bytes, at + 32);
    }
    if (!broken) return std::nullopt;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(QStringLiteral(".xlsx"));
    file.Write(data, size);
    try {
        const auto book = ReadWorkbook(file.Path());
        if (const auto broken = WithChecksumsBroken(
                QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) {
            file.Write(reinterpret_cast<const uint8_t*>(broken->constData()), static_cast<size_t>(broken->size()));
            bool refused = false;
            try {
                ReadWorkbook(file.Path());
            } catch (const SpreadsheetError&) {
                refused = true;
            }
            if (!refused) {
                std::fprintf(stderr, "a package whose checksums were broken was read as sound\n");
                std::abort();
            }
        }
        for (size_t i = 0; i < book->SheetCount(); ++i) {
            const Worksheet& sheet = book->Sheet(i);
            if (sheet.UsedRows() > sheet.Limits().rows || sheet.UsedColumns() > sheet.Limits().columns) std::abort();
            for (uint32_t column = 0; column < sheet.UsedColumns(); ++column)
                for (const auto& entry : sheet.ColumnEntries(column))
                    if (entry.cell.kind == CellKind::Text && sheet.TextOf(entry.cell).size() < 0) std::abort();
        }
    } catch (const SpreadsheetError& e) {
        if (!e.Message().contains(file.Path())) {
            std::fprintf(stderr, "the message does not name the file: %s\n", e.what());
            std::abort();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "foreign exception: %s\n", e.what());
        std::abort();
    }
    return 0;
}
