/*
 * Supplies the shared helpers under the movie reader: the throw that ends a movie, tag names for
 * its messages, colour reading and zlib inflation into a buffer of known size. inflateFits is a
 * cheap test of a declared size, to be made before memory is set aside for it; inflateExactly then
 * does the work and holds the stream to that size. Nothing is kept between calls: the read
 * position lives in the caller's Reader and the zlib state lives inside one call.
 */
#include "platform/movie/swf_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace plat {
namespace swf {

namespace detail {

namespace {
constexpr size_t kInflateRatio = 1032;
constexpr size_t kInflateSlack = 256;
} // namespace

void fail(const std::string& why) { throw Malformed{why}; }

// Relies on tagName giving an empty string, not null, for an unlisted code: code 3 becomes "tag
// 3", code 2 "DefineShape".
std::string tagLabel(uint32_t code) {
    const char* name = tagName(code);
    return *name ? std::string(name) : "tag " + std::to_string(code);
}

uint32_t readColour(Reader& r, bool withAlpha) {
    // Each declarator is finished before the next begins, so the bytes are taken in the order red,
    // green, blue. The bytes FF 80 00 without alpha give 0xFFFF8000.
    const uint32_t red = r.u8(), green = r.u8(), blue = r.u8();
    // Without alpha no fourth byte is consumed, so a wrong flag would shift every later read of
    // the record.
    const uint32_t alpha = withAlpha ? r.u8() : 0xFFu;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

bool inflateExactly(const uint8_t* in, size_t inSize, uint8_t* out, size_t expected) {
    z_stream z;
    // Null allocator fields make zlib use its own allocation, and avail_in of zero makes the first
    // pass load input.
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK)
        return false;
    size_t produced = 0;
    size_t consumed = 0;
    int rc = Z_OK;
    // zlib counts in 32-bit amounts: feed it in pieces.
    constexpr size_t kPiece = 1u << 30;
    while (produced < expected) {
        if (z.avail_in == 0 && consumed < inSize) {
            const size_t n = std::min(kPiece, inSize - consumed);
            z.next_in = const_cast<Bytef*>(in + consumed);
            z.avail_in = static_cast<uInt>(n);
            consumed += n;
        }
        // The output room is capped as well, since avail_out is a 32-bit count too.
        const size_t room = std::min(kPiece, expected - produced);
        z.next_out = out + produced;
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        // zlib lowers avail_out by what it wrote, so the difference is this pass's output.
        produced += room - z.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK) // broken data, or no progress possible (input used up)
            break;
    }
    // All that was asked for has come: the stream must go on to its end (a
    // stream cut inside its checksum is cut short) or hold more (beyond the
    // declared size, and not read).
    while (produced == expected && rc == Z_OK) {
        if (z.avail_in == 0 && consumed < inSize) {
            const size_t n = std::min(kPiece, inSize - consumed);
            z.next_in = const_cast<Bytef*>(in + consumed);
            z.avail_in = static_cast<uInt>(n);
            consumed += n;
        }
        // Output here is only a probe and is thrown away. A pass that gives Z_OK with no output
        // has merely consumed input, so the loop goes on; with the input used up zlib reports an
        // error code and the result is false.
        Bytef spare[64];
        z.next_out = spare;
        z.avail_out = sizeof spare;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_OK && z.avail_out < sizeof spare)
            break; // more than declared
    }
    inflateEnd(&z);
    return produced == expected && (rc == Z_OK || rc == Z_STREAM_END);
}

// The slack keeps very small streams from being refused: 10 compressed bytes allow up to 10576,
// and none allow 256.
bool inflateFits(size_t compressed, size_t expected) {
    return expected <= compressed * kInflateRatio + kInflateSlack;
}

} // namespace detail

const char* tagName(uint32_t code) {
    switch (code) {
    case 0: return "End";
    case 1: return "ShowFrame";
    case 2: return "DefineShape";
    case 4: return "PlaceObject";
    case 5: return "RemoveObject";
    case 6: return "DefineBits";
    case 7: return "DefineButton";
    case 8: return "JPEGTables";
    case 9: return "SetBackgroundColor";
    case 10: return "DefineFont";
    case 11: return "DefineText";
    case 12: return "DoAction";
    case 13: return "DefineFontInfo";
    case 14: return "DefineSound";
    case 15: return "StartSound";
    case 18: return "SoundStreamHead";
    case 19: return "SoundStreamBlock";
    case 20: return "DefineBitsLossless";
    case 21: return "DefineBitsJPEG2";
    case 22: return "DefineShape2";
    case 24: return "Protect";
    case 26: return "PlaceObject2";
    case 28: return "RemoveObject2";
    case 32: return "DefineShape3";
    case 33: return "DefineText2";
    case 34: return "DefineButton2";
    case 35: return "DefineBitsJPEG3";
    case 36: return "DefineBitsLossless2";
    case 37: return "DefineEditText";
    case 39: return "DefineSprite";
    case 43: return "FrameLabel";
    case 45: return "SoundStreamHead2";
    case 46: return "DefineMorphShape";
    case 48: return "DefineFont2";
    case 56: return "ExportAssets";
    case 59: return "DoInitAction";
    case 60: return "DefineVideoStream";
    case 69: return "FileAttributes";
    case 70: return "PlaceObject3";
    case 75: return "DefineFont3";
    case 76: return "SymbolClass";
    case 77: return "Metadata";
    case 82: return "DoABC";
    case 83: return "DefineShape4";
    case 84: return "DefineMorphShape2";
    case 86: return "DefineSceneAndFrameLabelData";
    // Empty rather than null, so callers can look at the first character without a test.
    default: return "";
    }
}

} // namespace swf
} // namespace plat
