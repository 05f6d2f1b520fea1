/*
 * Streams the strings through one writer, going on in a new record whenever the open one is full,
 * and notes where every perBucket-th string starts. Those notes become the index written after the
 * table.
 */
#include "BiffSstWriter.h"

#include <algorithm>

namespace {

constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kExtSst = 0x00FF;

// A string starts in a record only when its header and its first characters (a surrogate
// pair included) fit there; else it starts afresh in a CONTINUE record.
constexpr size_t kStringStartRoom = 3 + 4;

struct Bucket {
    uint32_t streamOffset;
    uint16_t recordOffset;
};

size_t Room(const BiffRecordWriter& out) { return BiffRecordWriter::kMaxData - out.RecordDataSize(); }

}  // namespace

void WriteSharedStringTable(BiffRecordWriter& out, const std::vector<QString>& strings, uint32_t references)
{
    const auto unique = static_cast<uint32_t>(strings.size());
    // Keeps the index to at most 128 buckets: 1,023 strings give 8 a bucket and 128 buckets, 2,000
    // give 16 and 125.
    const uint32_t perBucket = std::max<uint32_t>(8, unique / 128 + 1);
    std::vector<Bucket> buckets;

    out.Begin(kSst);
    out.U32(references);
    out.U32(unique);
    for (uint32_t i = 0; i < unique; ++i) {
        const QString& text = strings[i];
        const bool utf16 = !FitsCompressed(text);
        const size_t unit = utf16 ? 2 : 1;
        if (Room(out) < kStringStartRoom) {
            out.End();
            out.Begin(kContinue);
        }
        // Must come after the possible switch to a CONTINUE record, so both offsets refer to the
        // record that holds the string. The 4 counts the record header: the first string, behind 8
        // bytes of counts, gets 12.
        if (i % perBucket == 0)
            buckets.push_back({static_cast<uint32_t>(out.Size()), static_cast<uint16_t>(out.RecordDataSize() + 4)});
        out.U16(static_cast<uint16_t>(text.size()));
        out.U8(utf16 ? 1 : 0);
        qsizetype done = 0;
        for (;;) {
            // Rounds down to whole characters: 9 bytes of room take 4 UTF-16 units. An empty
            // string gives 0 and leaves the loop below.
            qsizetype count = std::min<qsizetype>(static_cast<qsizetype>(Room(out) / unit), text.size() - done);
            // Moves a high surrogate at the cut to the next record, with its partner.
            if (done + count < text.size() && count > 0 && text[done + count - 1].isHighSurrogate()) --count;
            out.Characters(QStringView(text).mid(done, count), utf16);
            done += count;
            if (done == text.size()) break;
            out.End();
            out.Begin(kContinue);
            out.U8(utf16 ? 1 : 0);
        }
    }
    out.End();

    out.Begin(kExtSst);
    out.U16(static_cast<uint16_t>(perBucket));
    for (const Bucket& bucket : buckets) {
        out.U32(bucket.streamOffset);
        out.U16(bucket.recordOffset);
        out.U16(0);
    }
    out.End();
}
