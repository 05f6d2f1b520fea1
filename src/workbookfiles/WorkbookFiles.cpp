#include "WorkbookFiles.h"

#include "Codecs.h"

#include <QFile>
#include <QFileInfo>

namespace {

// What a file's first bytes say it is.
enum class FileKind { CompoundFile, Other };

FileKind KindOf(const QString& path)
{
    static const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileKind::Other;
    return file.read(kCompoundFile.size()) == kCompoundFile ? FileKind::CompoundFile : FileKind::Other;
}

}  // namespace

std::unique_ptr<WorkbookModel> ReadWorkbook(const QString& path)
{
    switch (KindOf(path)) {
    case FileKind::CompoundFile: return ReadXlsWorkbook(path);
    case FileKind::Other: break;
    }
    // No other reader yet: the .xls reader says what the file is not, in its own words.
    return ReadXlsWorkbook(path);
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
