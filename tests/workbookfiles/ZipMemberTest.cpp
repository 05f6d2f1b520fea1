// Reading one member of a zip archive, inflated piece by piece: each inflating engine the build
// has, fed in pieces of any size, and what the reader says of a member that is stored, cut
// short, damaged or misplaced.

#include "RawInflater.h"
#include "ZipDirectory.h"
#include "ZipMember.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"
#include "support/ZipArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QtEndian>

namespace {

// Some 400 KB that compress, but not to nothing: more than one piece of output either way.
QByteArray Payload()
{
    QByteArray bytes;
    // The size ends the loop, not a row count. Row 1 reads <c r="B1"><v>919</v></c> and row 2
    // holds 838, since 2 * 7919 % 1000 is 838. A row has at least 21 bytes, so i stays below
    // 20,000 and the product fits an int.
    for (int i = 0; bytes.size() < 400 * 1024; ++i)
        bytes += "<c r=\"B" + QByteArray::number(i) + "\"><v>" + QByteArray::number(i * 7919 % 1000) + "</v></c>";
    return bytes;
}

// Raw deflate, as a zip member holds it.
QByteArray Deflated(const QByteArray& bytes)
{
    z_stream stream{};
    // The negative window bits make zlib leave out its own header and checksum, which a zip member
    // does not carry.
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // With room for deflateBound() bytes, a single deflate() call with Z_FINISH can reach
    // Z_STREAM_END. The spare bytes are trimmed afterwards by total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

struct Fed {
    QByteArray out;
    RawInflater::State state = RawInflater::State::NeedsMore;
};

// Stops at the first state other than NeedsMore, so an inflater that has ended or found damage
// gets no further piece. Empty input leaves the state at NeedsMore. pieceSize must be above zero,
// or the loop would not advance; the last piece may be shorter.
Fed Feed(RawInflater& inflater, const QByteArray& in, qsizetype pieceSize)
{
    Fed fed;
    for (qsizetype at = 0; at < in.size() && fed.state == RawInflater::State::NeedsMore; at += pieceSize)
        fed.state = inflater.Feed(QByteArrayView(in).sliced(at, std::min(pieceSize, in.size() - at)),
                                  [&fed](QByteArrayView piece) { fed.out += piece; });
    return fed;
}

TEST(RawInflaterTest, EveryEngineInflatesAStreamFedInAnyPieces)
{
    const QByteArray payload = Payload();
    const QByteArray stream = Deflated(payload);
    // In the last case the stream's final bytes and the foreign ones can arrive in one piece: the
    // engine must still report Ended and put out nothing for the surplus.
    const struct {
        const char* name;
        QByteArray in;
        qsizetype pieceSize;
    } cases[] = {
        {"byte by byte", stream, 1},
        {"odd pieces", stream, 7},
        {"pieces of 64 KB", stream, 64 * 1024},
        {"whole", stream, stream.size()},
        {"bytes after the stream's end", stream + QByteArray(100, 'x'), 4096},
    };
    // Engines() is asked again for each case, and nothing here resets an inflater: the test relies
    // on getting ones that stand at the start of a stream.
    for (const auto& c : cases)
        for (auto& [engine, inflater] : RawInflater::Engines()) {
            SCOPED_TRACE(std::string(engine) + ", " + c.name);
            const Fed fed = Feed(*inflater, c.in, c.pieceSize);
            EXPECT_EQ(fed.state, RawInflater::State::Ended);
            // Compared inside EXPECT_TRUE so that a failure prints two sizes, not 400 KB of
            // payload twice.
            EXPECT_TRUE(fed.out == payload) << fed.out.size() << " bytes of " << payload.size();
        }
}

// The install script brings ISA-L where Debian has it: a build there without it would be slower
// for no reason a user could see.
TEST(RawInflaterTest, TheFastEngineIsBuiltWhereDebianHasIt)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the Windows build's libraries have no ISA-L: zlib inflates there";
#elif defined(__x86_64__) || defined(__aarch64__)
    bool fast = false;
    for (const auto& engine : RawInflater::Engines()) fast |= engine.first == "ISA-L";
    EXPECT_TRUE(fast) << "libisal-dev is missing: scripts/install-deps.sh installs it";
#else
    GTEST_SKIP() << "no ISA-L for this processor";
#endif
}

TEST(RawInflaterTest, ACutStreamWantsMoreAndNoStreamIsDamaged)
{
    const QByteArray payload = Payload();
    const QByteArray stream = Deflated(payload);
    // A byte of 0xFF, read from its lowest bit, says "last block" with 1 and then gives block type
    // 11, which deflate reserves. The stream that lacks just its last byte still lacks part of its
    // closing code, so it may not count as ended.
    const struct {
        const char* name;
        QByteArray in;
        RawInflater::State state;
    } cases[] = {
        {"cut in the middle", stream.left(stream.size() / 2), RawInflater::State::NeedsMore},
        {"cut before its last byte", stream.chopped(1), RawInflater::State::NeedsMore},
        {"a reserved block type", QByteArray(64, '\xFF'), RawInflater::State::Damaged},
    };
    for (const auto& c : cases)
        for (auto& [engine, inflater] : RawInflater::Engines()) {
            SCOPED_TRACE(std::string(engine) + ", " + c.name);
            const Fed fed = Feed(*inflater, c.in, 4096);
            EXPECT_EQ(fed.state, c.state);
            // Whatever came out before the cut must be right. No output at all passes too, as an
            // empty array is a prefix of any.
            EXPECT_TRUE(payload.startsWith(fed.out));
        }
}

// No value in problem means that the member was read without complaint; bytes then holds its
// content.
struct Read {
    std::optional<QString> problem;
    QByteArray bytes;
    int busyCalls = 0;
};

Read ReadMember(const QString& path, const QString& name)
{
    Read read;
    const auto directory = ZipDirectory::Read(path);
    // An unreadable directory, a missing name and a name found twice all end in the same check
    // below, which must come before entries.front().
    const QList<ZipDirectory::Entry> entries = directory ? directory->Find(name) : QList<ZipDirectory::Entry>();
    QFile archive(path);
    if (entries.size() != 1 || !archive.open(QIODevice::ReadOnly)) {
        read.problem = QStringLiteral("no single entry in a readable directory");
        return read;
    }
    read.problem = ReadZipMember(
        archive, entries.front(), [&read](QByteArrayView piece) { read.bytes += piece; },
        [&read] { ++read.busyCalls; });
    return read;
}

TEST(ZipMemberTest, ReadsStoredAndDeflatedMembers)
{
    const QByteArray payload = Payload();
    ZipArchive archive;
    archive.Add(QStringLiteral("small.xml"), "<a/>")
        .AddStored(QStringLiteral("stored.xml"), payload)
        .Add(QStringLiteral("big.xml"), payload)
        .AddStored(QStringLiteral("empty.xml"), QByteArray());
    TempDir dir;
    const QString path = dir.Write(QStringLiteral("a.zip"), archive.Bytes());
    const struct {
        const char* name;
        QByteArray bytes;
    } members[] = {{"small.xml", "<a/>"}, {"stored.xml", payload}, {"big.xml", payload}, {"empty.xml", {}}};
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        const Read read = ReadMember(path, QString::fromLatin1(m.name));
        EXPECT_EQ(read.problem, std::nullopt);
        EXPECT_TRUE(read.bytes == m.bytes) << read.bytes.size() << " bytes of " << m.bytes.size();
    }
    // 400 KB is 6.25 times 64 KB, hence at least six calls; the remainder may bring another.
    EXPECT_GE(ReadMember(path, QStringLiteral("stored.xml")).busyCalls, 6);  // once per 64 KB
}

TEST(ZipMemberTest, SaysWhatIsWrongWithAMember)
{
    const QByteArray payload = Payload();
    ZipArchive sound;
    sound.Add(QStringLiteral("a.xml"), payload);
    const QByteArray good = sound.Bytes();
    // The archive has one member, so the first central directory signature is taken as its entry.
    // The offsets below count from here: 10 is the method, 20 the compressed size, 42 the position
    // of the local header.
    const qsizetype central = good.indexOf(QByteArray("PK\x01\x02", 4));
    const auto compressedSize = qFromLittleEndian<uint32_t>(good.constData() + central + 20);
    // The type of value decides how many bytes are overwritten, so the method must be passed as
    // uint16_t and sizes and offsets as uint32_t. Only the directory entry changes in the cases
    // below; the local header keeps its values.
    const auto changed = [&good](qsizetype at, auto value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    QByteArray noSignature = good;
    noSignature[0] = 'X';  // the local header where the entry says, its signature spoilt
    QByteArray damagedData = good;
    // A local header has 30 fixed bytes and "a.xml" adds 5, so the data start at 35. Replacing 64
    // bytes by 64 keeps every later offset valid.
    damagedData.replace(30 + 5, 64, QByteArray(64, '\xFF'));  // after the local header and the name
    ZipArchive claiming;
    claiming.Add(QStringLiteral("a.xml"), payload, static_cast<uint32_t>(payload.size() + 1));

    TempDir dir;
    // Half the compressed size leaves the inflater wanting more, while 1000 bytes too many reach
    // past the end of the archive. A header offset of 1 lands on the "K" of the signature, so it
    // gives the same message as the spoilt signature.
    const struct {
        const char* name;
        QByteArray archive;
        QString problem;
    } cases[] = {
        {"an unknown method", changed(central + 10, uint16_t{12}),
         QStringLiteral("it is stored by method 12, which is not read here")},
        {"data cut short", changed(central + 20, compressedSize / 2),
         QStringLiteral("it ends before its data is complete")},
        {"data beyond the file", changed(central + 20, compressedSize + 1000),
         QStringLiteral("its data does not lie within the file")},
        {"no local header where the entry says", changed(central + 42, uint32_t{1}),
         QStringLiteral("its data does not lie within the file")},
        {"a local header without its signature", noSignature, QStringLiteral("its data does not lie within the file")},
        {"data that do not inflate", damagedData, QStringLiteral("it does not inflate")},
        {"a size that the data do not reach", claiming.Bytes(),
         QStringLiteral("it inflates to %1 bytes where its entry states %2")
             .arg(payload.size())
             .arg(payload.size() + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message is compared, so a change of wording in the reader has to be made here
        // as well.
        EXPECT_EQ(ReadMember(dir.Write(QStringLiteral("a.zip"), c.archive), QStringLiteral("a.xml")).problem,
                  c.problem);
    }
}

}  // namespace
