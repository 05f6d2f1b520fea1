// Reading an .xls file: libgsf opens the compound file and hands over the "Workbook" stream,
// which our own record reader (XlsReaderStream) turns into the workbook model.

#include "XlsReader.h"

#include "GsfHandles.h"
#include "WorkbookFileRefusal.h"
#include "XlsReaderStream.h"
#include "platform/LibraryFileName.h"

// GLib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// No real workbook stream comes near this; a larger one is refused before anything is read.
constexpr gsf_off_t kMaxStreamSize = 256 * 1024 * 1024;

// The root entry of a compound file's directory heads the tree: it has children but never
// siblings. libgsf follows sibling links of the root too and loses the entries it reads there
// (each damaged file would leak memory), so such a file is refused before libgsf opens it.
// Only the root entry is looked at, where libgsf will look for it; any other damage to the
// header or the directory is left to libgsf to report.
void CheckRootEntry(GsfInput* file)
{
    constexpr gsf_off_t kHeaderSize = 512;
    constexpr size_t kLeftSibling = 0x44, kRightSibling = 0x48;
    constexpr quint32 kLastEntryNumber = 0xFFFFFFF9;  // larger values are markers, not entries
    std::array<guint8, kHeaderSize> header;
    if (gsf_input_size(file) < kHeaderSize || gsf_input_seek(file, 0, G_SEEK_SET) ||
        !gsf_input_read(file, header.size(), header.data()))
        return;
    const unsigned shift = qFromLittleEndian<quint16>(header.data() + 0x1E);
    const quint32 firstDirectorySector = qFromLittleEndian<quint32>(header.data() + 0x30);
    if (shift < 6 || shift > 30 || firstDirectorySector > kLastEntryNumber) return;
    const gsf_off_t sectorSize = gsf_off_t{1} << shift;
    const gsf_off_t at = std::max(kHeaderSize, sectorSize) + (gsf_off_t{firstDirectorySector} << shift);
    std::array<guint8, 128> root;
    if (at > gsf_input_size(file) - static_cast<gsf_off_t>(root.size()) || gsf_input_seek(file, at, G_SEEK_SET) ||
        !gsf_input_read(file, root.size(), root.data()))
        return;
    if (qFromLittleEndian<quint32>(root.data() + kLeftSibling) <= kLastEntryNumber ||
        qFromLittleEndian<quint32>(root.data() + kRightSibling) <= kLastEntryNumber)
        throw WorkbookFileRefusal(QStringLiteral("the file is damaged (its root directory entry has siblings)"));
}

// The index of the compound file's entry called `name` (case does not matter), or -1.
int FindEntry(GsfInfile* compound, const char* name)
{
    const int count = gsf_infile_num_children(compound);
    for (int i = 0; i < count; ++i) {
        const char* entry = gsf_infile_name_by_index(compound, i);
        if (entry && g_ascii_strcasecmp(entry, name) == 0) return i;
    }
    return -1;
}

QByteArray ReadWorkbookStream(const QString& path)
{
    InitGsf();
    const QByteArray localPath = LibraryFileName(path);
    GError* error = nullptr;
    GsfPtr<GsfInput> file(gsf_input_stdio_new(localPath.constData(), &error));
    if (!file) throw WorkbookFileRefusal(TakeGsfError(error, localPath));
    CheckRootEntry(file.get());
    if (gsf_input_seek(file.get(), 0, G_SEEK_SET)) throw WorkbookFileRefusal(QStringLiteral("the file cannot be read"));
    GsfPtr<GsfInfile> compound(gsf_infile_msole_new(file.get(), &error));
    if (!compound)
        throw WorkbookFileRefusal(QStringLiteral("the file is damaged (%1)").arg(TakeGsfError(error, localPath)));

    const int index = FindEntry(compound.get(), "Workbook");
    if (index < 0) {
        // An encrypted .xlsx workbook is a compound file that holds the encrypted package.
        if (FindEntry(compound.get(), "EncryptedPackage") >= 0)
            throw WorkbookFileRefusal(
                QStringLiteral("the file is encrypted (it is a password-protected .xlsx workbook)"));
        if (FindEntry(compound.get(), "Book") >= 0)
            throw WorkbookFileRefusal(
                QStringLiteral("it is an Excel 5.0/95 workbook; only Excel 97-2003 workbooks can be read"));
        throw WorkbookFileRefusal(QStringLiteral("not an Excel 97-2003 workbook (the file holds no workbook stream)"));
    }
    GsfPtr<GsfInput> stream(gsf_infile_child_by_index(compound.get(), index));
    if (!stream)
        throw WorkbookFileRefusal(QStringLiteral("the file is damaged (its workbook stream cannot be opened)"));
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size > kMaxStreamSize)
        throw WorkbookFileRefusal(
            QStringLiteral("the workbook stream is too large (%1 bytes)").arg(static_cast<qint64>(size)));
    // The stream lies inside the file: a larger size is a damaged directory, not a large sheet.
    if (size < 0 || size > gsf_input_size(file.get()))
        throw WorkbookFileRefusal(QStringLiteral("the file is damaged (its workbook stream is larger than the file)"));

    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    constexpr gsf_off_t kChunk = 64 * 1024;
    for (gsf_off_t done = 0; done < size;) {
        const gsf_off_t step = std::min(kChunk, size - done);
        if (!gsf_input_read(stream.get(), static_cast<size_t>(step), reinterpret_cast<guint8*>(bytes.data() + done)))
            throw WorkbookFileRefusal(QStringLiteral("the file is damaged (its workbook stream cannot be read)"));
        done += step;
    }
    return bytes;
}

}  // namespace

std::unique_ptr<WorkbookModel> ReadXlsWorkbook(const QString& path)
{
    try {
        return ReadXlsWorkbookStream(ReadWorkbookStream(path));
    } catch (const BiffUnsupported& unsupported) {
        throw WorkbookFileRefusal(unsupported.Message());
    } catch (const BiffDamage& damage) {
        throw WorkbookFileRefusal(QStringLiteral("the workbook stream is damaged (%1)").arg(damage.Message()));
    }
}
