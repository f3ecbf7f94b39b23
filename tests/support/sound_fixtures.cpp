/*
 * Makes sample data and writes it to sound files through the platform's sound writer. sine() and
 * ramp() build mono samples in memory, and the two write functions make the parent folder first,
 * then throw if the writer fails.
 */
#include "tests/support/sound_fixtures.h"

#include "platform/sound_writer.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace tbxtest {

namespace {
void makeParent(const std::string& name) {
    std::filesystem::path p(name);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
}
} // namespace

void writeWav(const std::string& name, int rate, int channels, const std::vector<int16_t>& samples) {
    // With clipping on, the writer scales floats by 32768: n / 32768 is
    // written back as n.
    std::vector<float> f(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        f[i] = static_cast<float>(samples[i]) / 32768.0f;
    makeParent(name);
    if (!plat::writeSoundFile(name, plat::SoundFileKind::Wav16, rate, channels, f))
        throw std::runtime_error("cannot write " + name);
}

// The floats go to the writer unscaled, unlike the 16-bit samples of writeWav.
void writeMp3(const std::string& name, int rate, int channels, const std::vector<float>& samples) {
    makeParent(name);
    if (!plat::writeSoundFile(name, plat::SoundFileKind::Mp3, rate, channels, samples))
        throw std::runtime_error("cannot write " + name);
}

// Sample i is taken at i / rate seconds: at rate 8000 and 1000 Hz one cycle takes 8 samples.
std::vector<float> sine(int rate, int frames, double hz, double amplitude) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    return s;
}

// ramp(3, 100) gives 100, 200, 300. Keep frames * scale within 32767, or values no longer tell
// their index.
std::vector<int16_t> ramp(int frames, int scale) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = static_cast<int16_t>((i + 1) * scale);
    return s;
}

} // namespace tbxtest
