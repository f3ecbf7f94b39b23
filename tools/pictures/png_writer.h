#pragma once
// Writes 8-bit RGBA pictures as PNG files (libpng), the same bytes for the
// same texels on every run.
#include <cstdint>
#include <string>
#include <vector>

namespace pic {

// rgba holds width * height texels of four bytes, rows top to bottom.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace pic
