/*
 * Loads a workbook by the content of its first bytes and saves one by its name's extension.
 * Loading goes through ReadByContent, whose refusals ReadWorkbook rethrows as SpreadsheetError
 * with the path added. Saving and the forecast of changed numbers share IsLegacyWorkbookName, so
 * both settle on the same format.
 */
#include "WorkbookFiles.h"

#include "BiffWriter.h"
#include "CsvReader.h"
#include "RegularFile.h"
#include "SpreadsheetError.h"
#include "WorkbookFileKind.h"
#include "WorkbookFileRefusal.h"
#include "XlsReader.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QFile>
#include <QFileInfo>
#include <new>

namespace {
// The reader that the file's first bytes choose. Every reader gives the reason alone, as a
// WorkbookFileRefusal; ReadWorkbook names the file.
std::unique_ptr<WorkbookModel> ReadByContent(const QString& path, WorkbookFileKind& kind)
{
    if (const auto reason = NotARegularFile(path)) throw WorkbookFileRefusal(*reason);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw WorkbookFileRefusal(file.errorString());
    const QByteArray head = file.read(kWorkbookSniffSize);
    // A failed read also gives an empty array; unchecked, it would be reported below as an empty
    // file.
    if (file.error() != QFileDevice::NoError) throw WorkbookFileRefusal(file.errorString());
    file.close();

    kind = WorkbookFileKindOf(head);
    switch (kind) {
    case WorkbookFileKind::CompoundFile: return ReadXlsWorkbook(path);
    case WorkbookFileKind::ZipPackage: return ReadXlsxWorkbook(path);
    case WorkbookFileKind::Text: return ReadCsvWorkbook(path);
    case WorkbookFileKind::NotAWorkbook: break;
    }
    if (head.isEmpty()) throw WorkbookFileRefusal(QStringLiteral("the file is empty, so it is not a workbook"));
    throw WorkbookFileRefusal(
        QStringLiteral("not a workbook (it is neither an Excel workbook nor comma-separated text)"));
}
}  // namespace

std::unique_ptr<WorkbookModel> ReadWorkbook(const QString& path, WorkbookFileKind* kind)
{
    try {
        WorkbookFileKind read = WorkbookFileKind::NotAWorkbook;
        std::unique_ptr<WorkbookModel> model = ReadByContent(path, read);
        // Set only once the reader has succeeded, so the caller's value stays untouched when this
        // function throws.
        if (kind) *kind = read;
        return model;
    } catch (const WorkbookFileRefusal& refusal) {
        // The two-argument arg() fills both places in one pass, so a path that itself contains
        // "%2" stays as it is.
        throw SpreadsheetError(QStringLiteral("Cannot open \"%1\": %2").arg(path, refusal.Message()));
    } catch (const std::bad_alloc&) {
        // Whatever the reader was doing when the system said no, the user learns which file did it.
        throw SpreadsheetError(QStringLiteral("Not enough memory to open \"%1\".").arg(path));
    }
}

SavedWorkbook WriteWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy)
{
    if (IsLegacyWorkbookName(path)) {
        WriteXlsWorkbook(book, path, whileBusy);
        return {WorkbookFileKind::CompoundFile, {}};
    }
    return {WorkbookFileKind::ZipPackage, WriteXlsxWorkbook(book, path, whileBusy)};
}

ChangedNumbers ChangedNumbersOfWriting(const WorkbookModel& book, const QString& path)
{
    // The legacy branch gives an empty result without looking at the book.
    return IsLegacyWorkbookName(path) ? ChangedNumbers() : XlsxChangedNumbers(book);
}

bool IsLegacyWorkbookName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the end of the name counts: "Report.XLS" is legacy, while "report.xlsx",
    // "report.xls.bak" and a name without an extension are not.
    return name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".xlr"), Qt::CaseInsensitive);
}
