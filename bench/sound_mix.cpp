// The mixer's cost per audio callback (1024 frames at 44100 Hz, 23 ms of
// sound) with the game's worst case playing at once: every copy of every
// effect pool (76 sounds, 22050 Hz, resampled) and two streamed pieces of
// music cross-fading. Run on the offline device, so that the decoding of the
// streams (the decoder thread's work) and the mix itself (the audio thread's)
// are timed apart; loading the effects whole is timed on its own. Every sound
// must open and still be playing at the end, and the mix must not be silent.
//
//   bench_sound_mix [callbacks]    (default 2000)
#include "platform/audio.h"
#include "platform/sample_source.h"
#include "platform/sound_writer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEffects = 76;
constexpr int kMusic = 2;
constexpr int kCallbackFrames = 1024;

using Clock = std::chrono::steady_clock;
double usSince(Clock::time_point t) { return std::chrono::duration<double, std::micro>(Clock::now() - t).count(); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    const int callbacks = argc > 1 ? std::max(100, atoi(argv[1])) : 2000;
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
    if (!device) {
        fprintf(stderr, "no audio device: %s\n", why.c_str());
        return 1;
    }

    // Every sound must open: a bench that mixes fewer sounds than it says
    // measures nothing.
    std::vector<std::shared_ptr<plat::OutputStream>> streams;
    auto openSound = [&](const std::string& file, bool streaming) {
        why.clear();
        auto source = plat::SampleSource::open(file, &why);
        auto stream = source ? plat::OutputStream::open(device, source, streaming, &why) : nullptr;
        if (!stream) {
            fprintf(stderr, "cannot open %s (%s): %s\n", file.c_str(), streaming ? "streamed" : "whole", why.c_str());
            return false;
        }
        stream->setRepeat(true);
        streams.push_back(stream);
        return true;
    };
    const Clock::time_point loadStart = Clock::now();
    for (int i = 0; i < kEffects; ++i)
        if (!openSound(effect, false))
            return 1;
    const double loadUs = usSince(loadStart);
    for (int i = 0; i < kMusic; ++i) {
        if (!openSound(music, true))
            return 1;
        streams.back()->setVolume(0.5f);
    }
    for (auto& s : streams)
        s->play();

    std::vector<int16_t> out(2 * kCallbackFrames);
    std::vector<double> decodeUs, mixUs;
    decodeUs.reserve(static_cast<size_t>(callbacks));
    mixUs.reserve(static_cast<size_t>(callbacks));
    int64_t loud = 0;
    for (int i = 0; i < callbacks; ++i) {
        const Clock::time_point a = Clock::now();
        device->renderDecode();
        const Clock::time_point b = Clock::now();
        device->renderMix(out.data(), kCallbackFrames);
        mixUs.push_back(usSince(b));
        decodeUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        for (int16_t v : out)
            loud += v != 0;
    }
    int playing = 0;
    for (auto& s : streams)
        playing += s->isPlaying() ? 1 : 0;

    double decodeTotal = 0.0, mixTotal = 0.0;
    for (double v : decodeUs)
        decodeTotal += v;
    for (double v : mixUs)
        mixTotal += v;
    const double callbackUs = 1e6 * kCallbackFrames / device->rate();
    const double perCallback = (decodeTotal + mixTotal) / callbacks;
    printf("sound mix: %zu sounds opened of %d (%d effects whole, %d pieces of music streamed), %d callbacks of %d "
           "frames at %d Hz\n",
           streams.size(), kEffects + kMusic, kEffects, kMusic, callbacks, kCallbackFrames, device->rate());
    printf("  loading the effects whole: %.0f us each (10 s of 22050 Hz mono WAV)\n", loadUs / kEffects);
    printf("  decode (streams)  mean %7.1f us   p99 %7.1f us a callback\n", decodeTotal / callbacks,
           percentile(decodeUs, 0.99));
    printf("  mix               mean %7.1f us   p99 %7.1f us a callback\n", mixTotal / callbacks,
           percentile(mixUs, 0.99));
    printf("  together          %.1f us a callback: %.2f%% of the %.0f us it plays\n", perCallback,
           100.0 * perCallback / callbackUs, callbackUs);
    printf("  still playing at the end: %d of %zu; the mix is %s\n", playing, streams.size(),
           loud > 0 ? "not silent" : "SILENT");
    const bool ok = playing == static_cast<int>(streams.size()) && loud > 0;
    streams.clear();
    device.reset();
    std::filesystem::remove_all(dir);
    return ok ? 0 : 2;
}
