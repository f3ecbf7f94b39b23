/*
 * Decodes UTF-8 in one pass: the lead byte sets the sequence length, the loop gathers six bits
 * from each further byte, and the result is checked before it is stored.
 */
#include "engine/utf8.h"

#include <cstdint>

size_t utf8Decode(const char* text, char32_t* out, size_t capacity) {
    if (!out || capacity == 0)
        return 0;
    size_t n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p && n + 1 < capacity) {
        const unsigned char b = *p;
        int extra;
        char32_t cp;
        // The smallest code point that needs this length; C0 80 decodes to 0, below 0x80, and so
        // is refused as overlong.
        char32_t min;
        if (b < 0x80) {
            out[n++] = b;
            ++p;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1Fu;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0Fu;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07u;
            min = 0x10000;
        } else {
            out[n++] = 0xFFFD; // a continuation byte without a lead, or 0xF8 and up
            ++p;
            continue;
        }
        int i = 1;
        for (; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                break; // also stops at the terminating zero
            cp = (cp << 6) | (p[i] & 0x3Fu);
        }
        if (i <= extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out[n++] = 0xFFFD;
            // Only the lead byte is skipped: E2 82 41 gives U+FFFD, U+FFFD and then the letter A.
            ++p; // go on from the next byte
            continue;
        }
        out[n++] = cp;
        p += extra + 1;
    }
    out[n] = 0;
    return n;
}
