#pragma once
// Small sound files made by the tests themselves.
#include <cstdint>
#include <string>
#include <vector>

namespace tbxtest {

// A 16-bit WAV whose samples (interleaved) decode to exactly these values.
void writeWav(const std::string& name, int rate, int channels, const std::vector<int16_t>& samples);
// An MP3 of the given float samples (interleaved).
void writeMp3(const std::string& name, int rate, int channels, const std::vector<float>& samples);
// A sine of the given frequency and amplitude (0 to 1), mono.
std::vector<float> sine(int rate, int frames, double hz, double amplitude);
// 16-bit ramp 1, 2, 3, ... (times scale), mono: every frame tells its index.
std::vector<int16_t> ramp(int frames, int scale = 1);

} // namespace tbxtest
