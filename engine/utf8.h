#pragma once
// UTF-8 text, the encoding of the game's data files, decoded to code points.
#include <cstddef>

// Decodes the zero-terminated text into out, at most capacity - 1 code
// points, and ends them with a zero; gives the count. A byte sequence that is
// not UTF-8 (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a value beyond U+10FFFF) becomes U+FFFD, one per bad byte.
size_t utf8Decode(const char* text, char32_t* out, size_t capacity);
