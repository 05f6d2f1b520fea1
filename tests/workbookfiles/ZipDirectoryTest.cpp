// The zip directory that the .xlsx package checks every part against: what it states for each
// member, in the classic and the zip64 form of its end record, and nothing for a directory that
// cannot be walked.

#include "ZipDirectory.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"
#include "support/ZipArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QtEndian>
#include <algorithm>

namespace {

// Runs zlib's CRC-32 from its start value 0 over the uncompressed bytes. This is the checksum a
// zip entry stores, so the tests can compare it directly with what the directory states.
uint32_t Crc(const QByteArray& bytes)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size()));
}

// The type argument fixes the width of the field, so callers name it explicitly: Le<uint16_t>(45)
// gives the two bytes 2D 00, Le<uint64_t>(45) gives eight. A wrong type would shift every field
// after it.
template <class T>
QByteArray Le(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A little-endian field of the archive, read byte by byte (checked), not through a cast pointer.
template <class T>
T FieldAt(const QByteArray& bytes, qsizetype at)
{
    T value = 0;
    // The lowest byte comes first: 34 12 read as uint16_t is 0x34 | 0x12 << 8 = 0x1234. The cast
    // to uint8_t keeps a byte from 0x80 up from being sign-extended, and the cast to T comes
    // before the shift so that the upper bytes of a 64-bit field are not shifted out of an int.
    for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i)
        value = static_cast<T>(value | static_cast<T>(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i));
    return value;
}

// The same archive with its end record in the zip64 form: the classic record's fields say
// "see the zip64 record", which the locator before it points to.
QByteArray WithZip64End(const QByteArray& archive)
{
    // Searched from the back, because the end record closes the archive. Its total entry count is
    // at +10, the directory's size at +12 and the directory's offset at +16.
    const qsizetype end = archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const auto entries = FieldAt<uint16_t>(archive, end + 10);
    const auto size = FieldAt<uint32_t>(archive, end + 12);
    const auto offset = FieldAt<uint32_t>(archive, end + 16);
    // The 44 is the record's length without its signature and the length field itself: 56 - 12.
    const QByteArray zip64End = QByteArray("PK\x06\x06", 4) + Le<uint64_t>(44) + Le<uint16_t>(45) + Le<uint16_t>(45) +
                                Le<uint32_t>(0) + Le<uint32_t>(0) + Le<uint64_t>(entries) + Le<uint64_t>(entries) +
                                Le<uint64_t>(size) + Le<uint64_t>(offset);
    // The zip64 record takes the place where the classic one began, so its offset is the old
    // `end`. Everything before that stays put, and the directory's offset remains valid.
    const QByteArray locator =
        QByteArray("PK\x06\x07", 4) + Le<uint32_t>(0) + Le<uint64_t>(static_cast<uint64_t>(end)) + Le<uint32_t>(1);
    const QByteArray classic = QByteArray("PK\x05\x06", 4) + Le<uint16_t>(0) + Le<uint16_t>(0) + Le<uint16_t>(0xFFFF) +
                               Le<uint16_t>(0xFFFF) + Le<uint32_t>(0xFFFFFFFF) + Le<uint32_t>(0xFFFFFFFF) +
                               Le<uint16_t>(0);
    return archive.left(end) + zip64End + locator + classic;
}

// Both forms of the end record must lead to the same entries, so one set of expectations serves
// them both.
TEST(ZipDirectory, StatesEachMembersChecksumAndSize)
{
    const QByteArray one = "<a>one</a>", two = "<b>two, longer</b>";
    ZipArchive archive;
    archive.Add(QStringLiteral("xl/one.xml"), one).Add(QStringLiteral("two.xml"), two);
    archive.Add(QStringLiteral("two.xml"), one);  // a damaged archive may list a name twice
    TempDir dir;

    const struct {
        const char* form;
        QByteArray bytes;
    } forms[] = {{"classic end record", archive.Bytes()}, {"zip64 end record", WithZip64End(archive.Bytes())}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        const auto directory = ZipDirectory::Read(dir.Write(QStringLiteral("a.zip"), form.bytes));
        ASSERT_TRUE(directory);
        const QList<ZipDirectory::Entry> first = directory->Find(QStringLiteral("xl/one.xml"));
        ASSERT_EQ(first.size(), 1);
        EXPECT_EQ(first[0].crc32, Crc(one));
        EXPECT_EQ(first[0].size, static_cast<uint64_t>(one.size()));
        // Both entries of the repeated name must be found, but in no particular order, so the
        // checksums are sorted on both sides before they are compared.
        QList<uint32_t> crcs;
        for (const auto& entry : directory->Find(QStringLiteral("two.xml"))) crcs << entry.crc32;
        std::sort(crcs.begin(), crcs.end());
        QList<uint32_t> expected{Crc(one), Crc(two)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(crcs, expected);
        EXPECT_TRUE(directory->Find(QStringLiteral("missing.xml")).isEmpty());
    }
}

// The same archive with its first directory entry's sizes and local header offset in a zip64
// extra field, their 32-bit fields saying "see there".
QByteArray WithZip64Entry(const QByteArray& archive)
{
    // In a directory entry the compressed size is at +20, the size at +24, the name's length at
    // +28, the extra field's length at +30, the local header's offset at +42 and the name at +46.
    const qsizetype central = archive.indexOf(QByteArray("PK\x01\x02", 4));
    const auto compressed = FieldAt<uint32_t>(archive, central + 20);
    const auto size = FieldAt<uint32_t>(archive, central + 24);
    const auto nameLength = FieldAt<uint16_t>(archive, central + 28);
    const auto offset = FieldAt<uint32_t>(archive, central + 42);
    // The extra field puts the uncompressed size before the compressed one, the reverse of the
    // entry's own order. Its 24 counts the three 64-bit values; with the id and length before them
    // the field is 28 bytes.
    const QByteArray extra =
        Le<uint16_t>(1) + Le<uint16_t>(24) + Le<uint64_t>(size) + Le<uint64_t>(compressed) + Le<uint64_t>(offset);
    QByteArray bytes = archive;
    for (const qsizetype at : {central + 20, central + 24, central + 42})
        qToLittleEndian<uint32_t>(0xFFFFFFFF, bytes.data() + at);
    // Overwrites the extra length instead of adding to it, which holds only for an entry that has
    // no extra field yet.
    qToLittleEndian<uint16_t>(static_cast<uint16_t>(extra.size()), bytes.data() + central + 30);
    bytes.insert(central + 46 + nameLength, extra);
    // The insertion has moved the end record, so it is looked up again. The directory is now 28
    // bytes longer, which its stated size must include; its offset stays, since the bytes went in
    // after its start.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    qToLittleEndian<uint32_t>(FieldAt<uint32_t>(bytes, end + 12) + static_cast<uint32_t>(extra.size()),
                              bytes.data() + end + 12);
    return bytes;
}

// One deflated and one stored member, so that method, sizes and offsets differ between them. In
// the zip64 form only the first entry is altered, and the second is found only if the walk steps
// over the extra field correctly.
TEST(ZipDirectory, StatesWhereAndHowEachMemberIsStored)
{
    const QByteArray one = "<a>one, deflated</a>", two = "<b>two, stored</b>";
    ZipArchive archive;
    archive.Add(QStringLiteral("one.xml"), one).AddStored(QStringLiteral("two.xml"), two);
    const QByteArray bytes = archive.Bytes();
    const auto oneCompressed = FieldAt<uint32_t>(bytes, 18);  // from the first local header
    TempDir dir;
    const struct {
        const char* form;
        QByteArray bytes;
    } forms[] = {{"classic entries", bytes}, {"zip64 extra field", WithZip64Entry(bytes)}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        const auto directory = ZipDirectory::Read(dir.Write(QStringLiteral("a.zip"), form.bytes));
        ASSERT_TRUE(directory);
        const QList<ZipDirectory::Entry> first = directory->Find(QStringLiteral("one.xml"));
        const QList<ZipDirectory::Entry> second = directory->Find(QStringLiteral("two.xml"));
        ASSERT_EQ(first.size(), 1);
        ASSERT_EQ(second.size(), 1);
        // Method 8 is deflate; 0, expected below, is stored, where the compressed size equals the
        // plain size.
        EXPECT_EQ(first[0].method, 8);
        EXPECT_EQ(first[0].size, static_cast<uint64_t>(one.size()));
        EXPECT_EQ(first[0].compressedSize, oneCompressed);
        EXPECT_EQ(first[0].localHeaderOffset, 0u);
        EXPECT_EQ(second[0].method, 0);
        EXPECT_EQ(second[0].compressedSize, static_cast<uint64_t>(two.size()));
        // The second local header follows the first member: 30 fixed header bytes, the 7 of
        // "one.xml", then the compressed data.
        EXPECT_EQ(second[0].localHeaderOffset, 30u + 7u + oneCompressed);
    }
}

// Each case spoils one thing in a valid archive of a single member, or is no archive at all, and
// Read must return nothing instead of a partial directory.
TEST(ZipDirectory, NothingForADirectoryThatCannotBeWalked)
{
    ZipArchive archive;
    archive.Add(QStringLiteral("a.xml"), "<a/>");
    const QByteArray good = archive.Bytes();
    const qsizetype end = good.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype central = good.indexOf(QByteArray("PK\x01\x02", 4));

    // Only the total count at +10 becomes 5; the directory still holds one entry and its stated
    // size is unchanged.
    QByteArray entriesBeyond = good;
    qToLittleEndian<uint16_t>(5, entriesBeyond.data() + end + 10);  // more entries than the directory holds
    QByteArray offsetBeyond = good;
    qToLittleEndian<uint32_t>(0x7FFFFFFF, offsetBeyond.data() + end + 16);
    QByteArray nameBeyond = good;
    // The entry claims a name of 65,535 bytes, far more than the bytes left after it.
    qToLittleEndian<uint16_t>(0xFFFF, nameBeyond.data() + central + 28);

    TempDir dir;
    const struct {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"no end record", good.left(end)},
        {"more entries than there are", entriesBeyond},
        {"a directory beyond the file", offsetBeyond},
        {"a name running past the directory", nameBeyond},
        {"not a zip archive", QByteArray(100, 'x')},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(ZipDirectory::Read(dir.Write(QStringLiteral("a.zip"), c.bytes)));
    }
}

}  // namespace
