#pragma once
// Screenshots as small PNG files: the picture reduced to at most 256 colours
// (its own colours when it has no more; else a median-cut palette, each
// pixel its nearest entry) and written as an indexed PNG.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbxtools {

// The palette of at most maxColours for the opaque ARGB pixels, and each
// pixel's index into it.
void reduceColours(const std::vector<uint32_t>& argb, size_t maxColours, std::vector<uint32_t>& palette,
                   std::vector<uint8_t>& indices);

// Writes the picture (ARGB, alpha ignored) to the file; the bytes written, 0
// on failure.
size_t writeScreenPicture(const std::string& file, const std::vector<uint32_t>& argb, int width, int height);

} // namespace tbxtools
