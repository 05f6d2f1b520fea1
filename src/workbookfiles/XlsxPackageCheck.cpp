/*
 * Reads a written workbook back through its zip directory and stops at the first fault found. One
 * directory and one open archive serve all lookups. Each part looked at is inflated in full while
 * only its end is kept, which is enough to tell a finished worksheet from a cut-off one.
 */
#include "XlsxPackageCheck.h"

#include "ZipDirectory.h"
#include "ZipMember.h"
#include "platform/LibraryFileName.h"

#include <QFile>
#include <string>

namespace {

// The part's last bytes, or nothing when it is not in the archive once, or does not inflate
// completely.
std::optional<std::string> Tail(QFile& archive, const ZipDirectory& directory, const QString& name,
                                const WhileBusy& whileBusy)
{
    const QList<ZipDirectory::Entry> entries = directory.Find(name);
    if (entries.size() != 1) return std::nullopt;
    constexpr size_t kTailSize = 256;
    std::string tail;
    const auto keepTail = [&tail](QByteArrayView piece) {
        const QByteArrayView end = piece.last(std::min<qsizetype>(piece.size(), kTailSize));
        tail.append(end.data(), static_cast<size_t>(end.size()));
        // The closing tag can be split between pieces, so earlier bytes stay: 200 held plus 100
        // new make 300, and the first 44 go.
        if (tail.size() > kTailSize) tail.erase(0, tail.size() - kTailSize);
    };
    // A result here means the reading failed, so the tail gathered so far is dropped.
    if (ReadZipMember(archive, entries.front(), keepTail, whileBusy)) return std::nullopt;
    return tail;
}

bool EndsWith(std::string text, std::string_view end)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // The size test comes first because the unsigned subtraction would wrap around for a shorter
    // text.
    return text.size() >= end.size() && std::string_view(text).substr(text.size() - end.size()) == end;
}

}  // namespace

std::optional<QString> FindXlsxDamage(const QByteArray& fileName, size_t sheetCount, const WhileBusy& whileBusy)
{
    const QString path = FromLibraryFileName(fileName);
    const auto directory = ZipDirectory::Read(path);
    QFile archive(path);
    if (!directory || !archive.open(QIODevice::ReadOnly))
        return QStringLiteral("the file written is not a readable zip package (its directory cannot be read).");
    if (!Tail(archive, *directory, QStringLiteral("xl/workbook.xml"), whileBusy))
        return QStringLiteral("the file written has no readable workbook part.");
    // Part names count from 1: two sheets mean sheet1.xml and sheet2.xml.
    for (size_t i = 1; i <= sheetCount; ++i) {
        const auto tail = Tail(archive, *directory, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), whileBusy);
        if (!tail || !EndsWith(*tail, "</worksheet>"))
            return QStringLiteral("the file written has an incomplete worksheet %1 (the disk may be full).").arg(i);
    }
    return std::nullopt;
}
