#pragma once
// Writes sound files: 16-bit PCM WAV and MP3 (through libsndfile's LAME
// encoder). For the tools that make the game's own sounds, and for tests.
#include <string>
#include <vector>

namespace plat {

enum class SoundFileKind { Wav16, Mp3 };

// samples: interleaved frames of channels floats from -1 to 1 (beyond is
// clipped). False when the file cannot be written.
bool writeSoundFile(const std::string& fileName, SoundFileKind kind, int rate, int channels,
                    const std::vector<float>& samples);

} // namespace plat
