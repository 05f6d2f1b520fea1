/*
 * Builds zip archives in memory, including ones whose headers disagree with their contents, and
 * minimal .xlsx packages on top of them. The Add methods compress or store a member at once and
 * keep it with its checksum and claimed size; Bytes later lays all members out in the order they
 * were added. Large members are fed to the compressor piece by piece, so their full contents never
 * exist in memory. Package uses the same calls to write the parts that tie a workbook together.
 */
#include "support/ZipArchive.h"

#include <zlib.h>
#include <QtEndian>
#include <algorithm>
#include <stdexcept>

namespace {

// Zip fields are little-endian whatever the machine's own byte order is.
void U16(QByteArray& out, uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}
void U32(QByteArray& out, uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Raw deflate (no zlib header), as zip members hold it, of `size` bytes that `chunk` gives.
template <class Chunk>
QByteArray Deflate(uint64_t size, Chunk chunk)
{
    // The callback is asked with the number of bytes given so far until that number reaches
    // `size`. Its pieces must add up to `size`, or the loop would not end; an empty piece is
    // harmless and just leads to the next call.
    z_stream stream{};
    // The negative window size is what makes zlib leave out its header and trailer.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
    QByteArray out;
    char buffer[64 * 1024];
    uint64_t done = 0;
    int flush = Z_NO_FLUSH;
    do {
        QByteArray in;
        if (done < size) {
            in = chunk(done);
            done += static_cast<uint64_t>(in.size());
        }
        // Decided after `done` has moved on, so the last piece itself goes in with Z_FINISH. For
        // size 0 the loop runs once with no input and still writes a valid end of stream.
        flush = done >= size ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room. By then it has also taken all input, and `in` may be
        // replaced.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

}  // namespace

ZipArchive& ZipArchive::Add(const QString& name, const QByteArray& bytes, std::optional<uint32_t> claimedSize)
{
    Member member;
    member.name = name.toUtf8();
    member.deflated = Deflate(static_cast<uint64_t>(bytes.size()), [&bytes](uint64_t) { return bytes; });
    member.crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    // Only the size field follows the claim; the data and the checksum stay those of the real
    // bytes.
    member.size = claimedSize.value_or(static_cast<uint32_t>(bytes.size()));
    members_.push_back(member);
    return *this;
}

ZipArchive& ZipArchive::AddStored(const QString& name, const QByteArray& bytes)
{
    Member member;
    member.name = name.toUtf8();
    member.deflated = bytes;
    // Method 0 means stored: the data follow the header as they are, and both size fields come out
    // equal.
    member.method = 0;
    member.crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    member.size = static_cast<uint32_t>(bytes.size());
    members_.push_back(member);
    return *this;
}

ZipArchive& ZipArchive::AddRepeated(const QString& name, const QByteArray& head, const QByteArray& unit, uint64_t count,
                                    const QByteArray& tail)
{
    // Units in chunks of about a megabyte.
    const uint64_t perChunk = std::max<uint64_t>(1, (uint64_t{1} << 20) / std::max<qsizetype>(unit.size(), 1));
    // A unit of 100 bytes gives chunks of 10,485 units. The limits in the line above keep an empty
    // unit from dividing by zero and let a unit larger than a megabyte form a chunk alone.
    const QByteArray chunk = unit.repeated(static_cast<qsizetype>(perChunk));
    const uint64_t size = static_cast<uint64_t>(head.size()) + count * static_cast<uint64_t>(unit.size()) +
                          static_cast<uint64_t>(tail.size());
    Member member;
    member.name = name.toUtf8();
    uLong crc = crc32(0, nullptr, 0);
    uint64_t unitsLeft = count;
    bool headDone = false;
    // Hands out the head, then the units, then the tail, and ignores the position because the
    // captured state tells what comes next. With 25,000 units of 100 bytes the unit pieces hold
    // 10,485, 10,485 and 4,030 units. An empty head costs one empty piece.
    member.deflated = Deflate(size, [&](uint64_t) {
        QByteArray piece;
        if (!headDone) {
            piece = head;
            headDone = true;
        } else if (unitsLeft > 0) {
            const uint64_t units = std::min(unitsLeft, perChunk);
            piece = units == perChunk ? chunk : unit.repeated(static_cast<qsizetype>(units));
            unitsLeft -= units;
        } else {
            piece = tail;
        }
        // The checksum runs over the uncompressed pieces in the order in which they are handed
        // out, so it equals that of the whole member.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.constData()), static_cast<uInt>(piece.size()));
        return piece;
    });
    member.crc = static_cast<uint32_t>(crc);
    member.size = static_cast<uint32_t>(size);
    members_.push_back(member);
    return *this;
}

// Replaces the data of a member but keeps its checksum and size fields from the earlier bytes, so
// the two no longer match. The new data are packed by the member's own method. The search runs
// backwards, so among members of the same name the one added last is changed.
ZipArchive& ZipArchive::AlterAfterChecksum(const QString& name, const QByteArray& altered)
{
    const QByteArray key = name.toUtf8();
    for (auto member = members_.rbegin(); member != members_.rend(); ++member) {
        if (member->name != key) continue;
        member->deflated = member->method == 0 ? altered
                                               : Deflate(static_cast<uint64_t>(altered.size()),
                                                         [&altered](uint64_t) { return altered; });
        return *this;
    }
    throw std::logic_error("ZipArchive::AlterAfterChecksum: no such member");
}

ZipArchive& ZipArchive::AddZeros(const QString& name, uint64_t size)
{
    const QByteArray zeros(1 << 20, '\0');
    Member member;
    member.name = name.toUtf8();
    uLong crc = crc32(0, nullptr, 0);
    // Uses the position to cut the last piece: 2,500,000 zeros go out as 1,048,576, 1,048,576 and
    // 402,848 bytes.
    member.deflated = Deflate(size, [&](uint64_t done) {
        const QByteArray chunk = zeros.left(static_cast<qsizetype>(std::min<uint64_t>(zeros.size(), size - done)));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), static_cast<uInt>(chunk.size()));
        return chunk;
    });
    member.crc = static_cast<uint32_t>(crc);
    member.size = static_cast<uint32_t>(size);
    members_.push_back(member);
    return *this;
}

// Writes each member's local header and data, and collects the central directory beside them to
// append at the end. The members are not changed, so it can be called again after further
// additions.
QByteArray ZipArchive::Bytes() const
{
    QByteArray out, directory;
    for (const Member& m : members_) {
        // Taken before the local header is written, since the directory must point at that header.
        // A first member with a one-byte name and 5 bytes of data takes 30 + 1 + 5 = 36 bytes, so
        // the second starts at 36.
        const auto offset = static_cast<uint32_t>(out.size());
        // One function writes both kinds of header, so their common fields cannot drift apart. The
        // order of the calls is the layout of the format; `at` matters only for the directory.
        const auto header = [&m](QByteArray& to, bool central, uint32_t at) {
            U32(to, central ? 0x02014B50 : 0x04034B50);
            if (central) U16(to, 20);  // made by
            U16(to, 20);               // needed to extract
            U16(to, 0x0800);           // UTF-8 names
            U16(to, m.method);
            // Time and date are fixed, so the same members give the same bytes on every run.
            U16(to, 0);     // time
            U16(to, 0x21);  // date
            U32(to, m.crc);
            U32(to, static_cast<uint32_t>(m.deflated.size()));
            U32(to, m.size);
            U16(to, static_cast<uint16_t>(m.name.size()));
            U16(to, 0);  // extra field
            if (central) {
                U16(to, 0);  // comment
                U16(to, 0);  // disk
                U16(to, 0);  // internal attributes
                U32(to, 0);  // external attributes
                U32(to, at);
            }
            to += m.name;
        };
        header(out, false, 0);
        out += m.deflated;
        header(directory, true, offset);
    }
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    // The closing record, from which readers find the directory. The count appears twice, for this
    // disk and for the whole archive, which are the same here.
    U32(out, 0x06054B50);
    U16(out, 0);
    U16(out, 0);
    U16(out, static_cast<uint16_t>(members_.size()));
    U16(out, static_cast<uint16_t>(members_.size()));
    U32(out, static_cast<uint32_t>(directory.size()));
    U32(out, directoryOffset);
    U16(out, 0);
    return out;
}

namespace {
const QByteArray kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const QByteArray kTypeBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const QByteArray kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
}  // namespace

// Writes the fixed parts first and then the caller's parts, which must include the worksheets
// themselves. Each target has to lead to one of those part names, relative to xl/. Names and
// targets enter the XML unescaped.
ZipArchive Package(const std::vector<SheetPart>& sheets, const std::vector<std::pair<QString, QByteArray>>& parts,
                   const QString& sharedStringsTarget)
{
    ZipArchive zip;
    zip.Add(QStringLiteral("[Content_Types].xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    zip.Add(QStringLiteral("_rels/.rels"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" +
                                               kRelationshipsNs + "\"><Relationship Id=\"rId1\" Type=\"" + kTypeBase +
                                               "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    QByteArray list, relationships;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The id joins the two lists: the second sheet has sheetId 2 and r:id rId2, and the
        // relationship rId2 names its type and target.
        const QByteArray id = "rId" + QByteArray::number(qulonglong(i + 1));
        list += "<sheet name=\"" + sheets[i].name.toUtf8() + "\" sheetId=\"" + QByteArray::number(qulonglong(i + 1)) +
                "\" r:id=\"" + id + "\"/>";
        relationships += "<Relationship Id=\"" + id + "\" Type=\"" + kTypeBase + sheets[i].type.toUtf8() +
                         "\" Target=\"" + sheets[i].target.toUtf8() + "\"/>";
    }
    // Without a target the package declares no shared strings. The id rIdS cannot clash with the
    // numbered ones.
    if (!sharedStringsTarget.isEmpty())
        relationships += "<Relationship Id=\"rIdS\" Type=\"" + kTypeBase + "sharedStrings\" Target=\"" +
                         sharedStringsTarget.toUtf8() + "\"/>";
    zip.Add(QStringLiteral("xl/workbook.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + kMainNs +
                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + list +
                "</sheets></workbook>");
    zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + kRelationshipsNs + "\">" +
                relationships + "</Relationships>");
    for (const auto& [name, bytes] : parts) zip.Add(name, bytes);
    return zip;
}

// The rows are inserted as given, so the caller supplies complete, escaped XML.
QByteArray WorksheetXml(const QByteArray& sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kMainNs + "\"><sheetData>" + sheetData +
           "</sheetData></worksheet>";
}

// Cells refer to the items by position, counted from 0, so their order matters.
QByteArray SharedStringsXml(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + kMainNs + "\">" + items + "</sst>";
}
