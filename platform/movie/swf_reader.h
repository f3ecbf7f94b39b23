#pragma once
// What the movie reader's parts share: a bounded reader of bytes and bit
// fields, the error that stops a movie, zlib inflation into a checked size,
// and the lossless bitmap decoder. Only the reader itself uses these.
#include "platform/movie/swf_movie.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {
namespace swf {
namespace detail {

// Reads bytes and bit fields from a bounded range. Reading past the end
// gives zeros and marks the reader bad; callers test bad() when a record
// is complete.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool bad() const { return bad_; }
    size_t pos() const { return pos_; }
    size_t left() const { return bad_ ? 0 : size_ - pos_; }
    const uint8_t* here() const { return data_ + pos_; }

    // Steps to the next whole byte (past the bits of a partly read one).
    void align() {
        if (bit_ != 0) {
            bit_ = 0;
            ++pos_;
        }
    }
    uint8_t u8() {
        align();
        if (pos_ >= size_) {
            bad_ = true;
            return 0;
        }
        return data_[pos_++];
    }
    uint16_t u16() {
        const uint32_t lo = u8();
        return static_cast<uint16_t>(lo | static_cast<uint32_t>(u8()) << 8);
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | static_cast<uint32_t>(u16()) << 16;
    }
    bool skip(size_t n) {
        align();
        if (n > size_ - pos_) {
            bad_ = true;
            pos_ = size_;
            return false;
        }
        pos_ += n;
        return true;
    }
    // An unsigned field of n bits (0 to 32), most significant bit first.
    uint32_t ub(uint32_t n) {
        uint64_t v = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (pos_ >= size_) {
                bad_ = true;
                return 0;
            }
            const uint32_t bit = (data_[pos_] >> (7 - bit_)) & 1u;
            v = v << 1 | bit;
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        return static_cast<uint32_t>(v);
    }
    // A signed field of n bits (0 to 32), two's complement.
    int32_t sb(uint32_t n) {
        if (n == 0)
            return 0;
        const uint64_t v = ub(n);
        const uint64_t sign = uint64_t(1) << (n - 1);
        return static_cast<int32_t>(static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign));
    }
    // A 16.16 fixed-point field of n bits.
    double fb(uint32_t n) { return static_cast<double>(sb(n)) / 65536.0; }
    // A zero-terminated string inside the range.
    void skipString() {
        align();
        while (pos_ < size_)
            if (data_[pos_++] == 0)
                return;
        bad_ = true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    uint32_t bit_ = 0;
    bool bad_ = false;
};

// A tag body that cannot be read stops the whole movie: thrown from inside
// the reader and caught by readMovie, which reports it as its result.
struct Malformed {
    std::string why;
};

[[noreturn]] void fail(const std::string& why);
// The tag's name, or "tag <code>".
std::string tagLabel(uint32_t code);
uint32_t readColour(Reader& r, bool withAlpha);

// Whether expected bytes can come out of compressed bytes of zlib data (it
// makes at most about 1032 bytes of one): a declared size beyond that is a
// lie, whatever the caps allow.
bool inflateFits(size_t compressed, size_t expected);
// Inflates a zlib stream into exactly expected bytes; false when the stream
// is broken or ends short of them (or of its own end). Bytes beyond them are
// not read.
bool inflateExactly(const uint8_t* in, size_t inSize, uint8_t* out, size_t expected);

// Reads the rest of a DefineBitsLossless (version 1) or DefineBitsLossless2
// (2) body after its id. budget is what the movie's bitmaps may still take,
// in bytes of texels.
Bitmap readLosslessBitmap(Reader& r, int version, uint32_t code, size_t budget);

} // namespace detail
} // namespace swf
} // namespace plat
