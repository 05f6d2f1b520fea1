#include "WorkbookFiles.h"

#include "Codecs.h"
#include "CsvReader.h"
#include "SpreadsheetError.h"
#include "WorkbookFileKind.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

std::unique_ptr<WorkbookModel> ReadWorkbook(const QString& path)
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
    if (head.isEmpty()) throw refuse(QStringLiteral("the file is empty, so it is not a workbook"));
    throw refuse(QStringLiteral("not a workbook (it is neither an Excel workbook nor comma-separated text)"));
}

void WriteWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy)
{
    if (IsLegacyWorkbookName(path))
        WriteXlsWorkbook(book, path, whileBusy);
    else
        WriteXlsxWorkbook(book, path, whileBusy);
}

bool IsLegacyWorkbookName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".xlr"), Qt::CaseInsensitive);
}
