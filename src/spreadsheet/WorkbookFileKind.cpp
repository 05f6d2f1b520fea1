/*
 * Chooses a workbook's reader by the first bytes of the file, so the ending of its name plays no
 * part. ReadWorkbookFile reads a head of at most kWorkbookSniffSize bytes, WorkbookFileKindOf
 * sorts it, and the matching reader is then given the path, not the bytes.
 */
#include "WorkbookFileKind.h"

#include "Codecs.h"
#include "CsvReader.h"
#include "SpreadsheetError.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

WorkbookFileKind WorkbookFileKindOf(QByteArrayView head)
{
    head = head.first(std::min(head.size(), kWorkbookSniffSize));
    if (head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return WorkbookFileKind::CompoundFile;
    // A local file header, or the end of an empty archive's directory.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return WorkbookFileKind::ZipPackage;
    // A zero byte rules out text. This comes after the two signatures because those binary files
    // usually hold zero bytes as well.
    if (head.isEmpty() || head.contains('\0')) return WorkbookFileKind::NotAWorkbook;
    return WorkbookFileKind::Text;
}

std::unique_ptr<WorkbookModel> ReadWorkbookFile(const QString& path)
{
    const auto refuse = [&path](const QString& reason) {
        return SpreadsheetError(QStringLiteral("Cannot open \"%1\": %2").arg(path, reason));
    };
    if (QFileInfo(path).isDir()) throw refuse(QStringLiteral("it is a folder, not a file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw refuse(file.errorString());
    const QByteArray head = file.read(kWorkbookSniffSize);
    if (file.error() != QFileDevice::NoError) throw refuse(file.errorString());
    file.close();

    switch (WorkbookFileKindOf(head)) {
    case WorkbookFileKind::CompoundFile: return ReadXlsWorkbook(path);
    case WorkbookFileKind::ZipPackage: return ReadXlsxWorkbook(path);
    case WorkbookFileKind::Text: return ReadCsvWorkbook(path);
    case WorkbookFileKind::NotAWorkbook: break;
    }
    // An empty file also comes out as NotAWorkbook; the head tells it apart for a clearer message.
    if (head.isEmpty()) throw refuse(QStringLiteral("the file is empty, so it is not a workbook"));
    throw refuse(QStringLiteral("not a workbook (it is neither an Excel workbook nor comma-separated text)"));
}
