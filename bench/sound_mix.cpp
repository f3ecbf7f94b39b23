// The mixer's cost per audio callback (1024 frames at 44100 Hz, 23 ms of
// sound) with the game's worst case playing at once: every copy of every
// effect pool (76 sounds, 22050 Hz, resampled) and two streamed pieces of
// music cross-fading. Run on the offline device, so the decoding of the
// streams is timed separately from the mix itself.
#include "platform/audio.h"
#include "platform/sample_source.h"
#include "platform/sound_writer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tbx_bench_sound_mix";
    std::filesystem::create_directories(dir);
    const std::string effect = (dir / "effect.wav").string();
    const std::string music = (dir / "music.mp3").string();
    std::vector<float> e(22050 * 10), m(44100 * 20 * 2);
    for (size_t i = 0; i < e.size(); ++i)
        e[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = 0.3f * std::sin(static_cast<float>(i / 2) * 0.03f);
    if (!plat::writeSoundFile(effect, plat::SoundFileKind::Wav16, 22050, 1, e) ||
        !plat::writeSoundFile(music, plat::SoundFileKind::Mp3, 44100, 2, m)) {
        fprintf(stderr, "cannot write the bench's sounds in %s\n", dir.string().c_str());
        return 1;
    }
    plat::setAudioOffline(true);
    std::string why;
    auto device = plat::AudioDevice::open(&why);
    std::vector<std::shared_ptr<plat::OutputStream>> streams;
    for (int i = 0; i < 76; ++i) {
        streams.push_back(plat::OutputStream::open(device, plat::SampleSource::open(effect, &why), false, &why));
        streams.back()->setRepeat(true);
    }
    for (int i = 0; i < 2; ++i) {
        streams.push_back(plat::OutputStream::open(device, plat::SampleSource::open(music, &why), true, &why));
        streams.back()->setRepeat(true);
        streams.back()->setVolume(0.5f);
    }
    for (auto& s : streams)
        s->play();

    const int callbacks = 2000;
    std::vector<int16_t> out(2 * 1024);
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    for (int i = 0; i < callbacks; ++i)
        device->render(out.data(), 1024);
    const double total = std::chrono::duration<double, std::micro>(clock::now() - start).count();
    printf("sound mix: %zu sounds, %d callbacks of 1024 frames\n", streams.size(), callbacks);
    printf("  mix and decode: %.1f us a callback (%.2f%% of the 23220 us it plays)\n", total / callbacks,
           100.0 * total / callbacks / 23220.0);
    streams.clear();
    device.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
