#pragma once

#include <QByteArrayView>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Inflates one raw deflate stream (a zip member's data), fed piece by piece, and hands the
// inflated bytes on piece by piece: a member that inflates to tens of megabytes is never held
// whole. Two engines: zlib's, found everywhere, and ISA-L's, which inflates about three times
// as fast where the system has it (a saved workbook's sheet is read back whole, see
// XlsxPackageCheck.h).
class RawInflater {
public:
    enum class State { NeedsMore, Ended, Damaged };
    using Take = std::function<void(QByteArrayView inflated)>;

    virtual ~RawInflater() = default;
    // Inflates all of `in` that belongs to the stream, handing each piece of output to `take`.
    // Ended once the stream's last block is complete (bytes after it are not read); Damaged for
    // bytes that are no deflate stream; NeedsMore while the stream goes on.
    virtual State Feed(QByteArrayView in, const Take& take) = 0;

    // The fastest engine this build has.
    static std::unique_ptr<RawInflater> Make();
    // Every engine this build has, by name, for the tests.
    static std::vector<std::pair<std::string_view, std::unique_ptr<RawInflater>>> Engines();
};
