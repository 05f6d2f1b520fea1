/*
 * Inflates raw deflate data through a fixed 64 KB buffer, with zlib or, where the build has it,
 * ISA-L. Each Feed points the engine's stream at the caller's bytes, then loops: fill the buffer,
 * hand its content to `take`, and decide from the return code and the remaining counts whether to
 * go on. The stream's state lives in the object between calls, so the pieces must come in order,
 * and one object serves one stream.
 */
#include "RawInflater.h"

#include <zlib.h>

#include <new>

#if TFG_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif

namespace {

constexpr size_t kOutSize = 64 * 1024;

class ZlibInflater final : public RawInflater {
public:
    ZlibInflater()
    {
        // Negative window bits mean raw deflate, without zlib's header and checksum. When this
        // throws, the destructor does not run, so inflateEnd never sees a stream that was not set
        // up.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    }
    ~ZlibInflater() override { inflateEnd(&stream_); }
    // The stream owns memory that inflateEnd frees: a copy would free it a second time.
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    State Feed(QByteArrayView in, const Take& take) override
    {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream_.avail_in = static_cast<uInt>(in.size());
        // For input that makes 150,000 bytes, the rounds give 65,536, 65,536 and 18,928; the last
        // leaves 46,608 bytes of the buffer free, which shows that nothing more is waiting.
        for (;;) {
            stream_.next_out = out_;
            stream_.avail_out = sizeof out_;
            const int rc = inflate(&stream_, Z_NO_FLUSH);
            const size_t made = sizeof out_ - stream_.avail_out;
            // The view points into out_, which the next round overwrites: `take` must use or copy
            // the bytes before it returns.
            if (made > 0) take(QByteArrayView(reinterpret_cast<const char*>(out_), static_cast<qsizetype>(made)));
            if (rc == Z_STREAM_END) return State::Ended;
            // Z_BUF_ERROR only says that no progress was possible, so it is not damage. Output
            // made before a failure has already gone to `take`.
            if (rc != Z_OK && rc != Z_BUF_ERROR) return State::Damaged;
            // All input taken and the output not filled: the stream wants more.
            if (stream_.avail_in == 0 && stream_.avail_out != 0) return State::NeedsMore;
            if (rc == Z_BUF_ERROR && made == 0) return State::NeedsMore;
        }
    }

private:
    z_stream stream_{};
    Bytef out_[kOutSize];
};

#if TFG_HAVE_ISAL
class IsalInflater final : public RawInflater {
public:
    IsalInflater()
    {
        isal_inflate_init(&state_);
        // Raw deflate without a wrapper or checksum, the counterpart of zlib's negative window
        // bits.
        state_.crc_flag = ISAL_DEFLATE;
    }

    State Feed(QByteArrayView in, const Take& take) override
    {
        state_.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(in.data()));
        state_.avail_in = static_cast<uint32_t>(in.size());
        for (;;) {
            state_.next_out = out_;
            state_.avail_out = sizeof out_;
            const int rc = isal_inflate(&state_);
            const size_t made = sizeof out_ - state_.avail_out;
            if (made > 0) take(QByteArrayView(reinterpret_cast<const char*>(out_), static_cast<qsizetype>(made)));
            if (rc != ISAL_DECOMP_OK) return State::Damaged;
            // ISA-L tells the end of the stream by its block state, not by the return code.
            if (state_.block_state == ISAL_BLOCK_FINISH) return State::Ended;
            // A full buffer may mean that output is still held back in the state, so another round
            // follows even when no input is left.
            if (state_.avail_in == 0 && made < sizeof out_) return State::NeedsMore;
        }
    }

private:
    inflate_state state_;
    uint8_t out_[kOutSize];
};
#endif

}  // namespace

std::unique_ptr<RawInflater> RawInflater::Make()
{
#if TFG_HAVE_ISAL
    return std::make_unique<IsalInflater>();
#else
    return std::make_unique<ZlibInflater>();
#endif
}

std::vector<std::pair<std::string_view, std::unique_ptr<RawInflater>>> RawInflater::Engines()
{
    std::vector<std::pair<std::string_view, std::unique_ptr<RawInflater>>> engines;
    engines.emplace_back("zlib", std::make_unique<ZlibInflater>());
#if TFG_HAVE_ISAL
    engines.emplace_back("ISA-L", std::make_unique<IsalInflater>());
#endif
    return engines;
}
