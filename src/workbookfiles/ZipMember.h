#pragma once

#include "RawInflater.h"
#include "WhileBusy.h"
#include "ZipDirectory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Reads one member of a zip archive, as its directory entry places it, a piece at a time: each
// Next() reads at most `pieceSize` bytes of the member's data and hands what they inflate to on
// to `take`. The member must be stored or deflated and its data must lie within the archive;
// the reader that reads the member to its end checks that it inflates completely to the size
// its entry states. A failure reads as a reason about the member: "it does not inflate".
class ZipMemberReader {
public:
    using Take = std::function<void(QByteArrayView)>;

    ZipMemberReader(QFile& archive, const ZipDirectory::Entry& entry, qint64 pieceSize = 64 * 1024);

    // Reads the next piece; false once the member has ended or failed.
    bool Next(const Take& take);
    // Whether all of the member's data was read (a deflated member: its stream ended).
    bool Ended() const { return ended_; }
    // What is wrong with the member, once something is.
    const std::optional<QString>& Failure() const { return failure_; }
    // What the member inflated to so far.
    uint64_t Inflated() const { return inflated_; }

private:
    bool Fail(QString reason);

    QFile& archive_;
    uint64_t at_ = 0;  // where the member's next bytes are
    uint64_t left_ = 0;
    qint64 pieceSize_;
    std::unique_ptr<RawInflater> inflater_;  // none for a stored member
    QByteArray piece_;
    uint64_t inflated_ = 0;
    bool ended_ = false;
    std::optional<QString> failure_;
};

// Reads the whole member with a ZipMemberReader, handing its bytes on to `take`, and checks that
// it inflates to the size its entry states. Returns what is wrong, or nothing. whileBusy is
// called after every 64 KB read.
std::optional<QString> ReadZipMember(QFile& archive, const ZipDirectory::Entry& entry,
                                     const std::function<void(QByteArrayView)>& take, const WhileBusy& whileBusy = {});
