// Writes the game's own effect sounds (WAV) and title music (MP3) into a
// content folder: make_sounds <content folder>. Everything is synthesised
// here from simple waves and noise, the same bytes on every run.
#include "platform/sound_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

double square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0; }
double triangle(double phase) {
    const double p = std::fmod(phase, 1.0);
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

// A mono effect of the given length: f(t, sample index) gives each sample.
std::vector<float> effect(double seconds, const std::function<double(double)>& f) {
    const int n = static_cast<int>(seconds * kEffectRate);
    std::vector<float> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kEffectRate;
        // A short fade at both ends keeps every sound free of clicks.
        const double edge = std::fmin(1.0, std::fmin(t / 0.002, (seconds - t) / 0.004));
        out[static_cast<size_t>(i)] = static_cast<float>(f(t) * edge);
    }
    return out;
}

// A tone whose frequency glides from f0 to f1 over the sound; wave(phase).
std::function<double(double)> glide(double seconds, double f0, double f1, double (*wave)(double), double decay,
                                    double level) {
    auto phase = std::make_shared<double>(0.0);
    return [=](double t) {
        const double f = f0 + (f1 - f0) * (t / seconds);
        *phase += f / kEffectRate;
        return level * wave(*phase) * std::exp(-decay * t);
    };
}

// Low-passed noise with an exponential decay, and a falling thump under it.
std::vector<float> explosion(double seconds, double decay, double cutoff, double thumpHz, double level) {
    Noise noise;
    double lp = 0.0;
    double phase = 0.0;
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kEffectRate);
    return effect(seconds, [&](double t) {
        lp += a * (noise.next() - lp);
        phase += thumpHz * std::exp(-3.0 * t) / kEffectRate;
        const double env = std::exp(-decay * t);
        return level * env * (0.8 * lp * 2.0 + 0.5 * std::sin(2.0 * kPi * phase));
    });
}

// Notes one after another, each with its own short decay.
std::vector<float> notes(const std::vector<double>& hz, double noteSeconds, double (*wave)(double), double level) {
    const double total = noteSeconds * static_cast<double>(hz.size());
    double phase = 0.0;
    return effect(total, [&](double t) {
        const size_t k = std::min(hz.size() - 1, static_cast<size_t>(t / noteSeconds));
        const double local = t - noteSeconds * static_cast<double>(k);
        phase += hz[k] / kEffectRate;
        return level * wave(phase) * std::exp(-6.0 * local / noteSeconds);
    });
}

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// The title music: eight bars at 120 beats a minute over A minor, F, C and G,
// a bass line, a chord arpeggio and a lead, in stereo. It loops cleanly.
std::vector<float> titleMusic() {
    const double beat = 0.5;
    const int bars = 8;
    const double seconds = bars * 4 * beat;
    const int n = static_cast<int>(seconds * kMusicRate);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}; // Am F C G
    const int lead[32] = {76, 0, 74, 72, 71, 72, 74, 0, 72, 0, 69, 0, 67, 69, 72, 0,
                          72, 0, 71, 72, 74, 76, 79, 0, 77, 76, 74, 0, 71, 0, 74, 0};
    std::vector<float> out(static_cast<size_t>(n) * 2);
    double bassPhase = 0.0, arpPhase = 0.0, leadPhase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kMusicRate;
        const int beatIndex = static_cast<int>(t / beat);
        const double inBeat = t - beatIndex * beat;
        const int bar = beatIndex / 4;
        const int* chord = chords[bar % 4];

        const double bassHz = midi(chord[0] - 12);
        bassPhase += bassHz / kMusicRate;
        const double bass = 0.28 * triangle(bassPhase) * (0.6 + 0.4 * std::exp(-4.0 * inBeat));

        const double sixteenth = beat / 4.0;
        const int step = static_cast<int>(t / sixteenth);
        const double inStep = t - step * sixteenth;
        const int arpNote = chord[step % 3] + 12 * ((step / 3) % 2);
        arpPhase += midi(arpNote) / kMusicRate;
        const double arp = 0.10 * square(arpPhase) * std::exp(-10.0 * inStep);

        const int eighth = static_cast<int>(t / (beat / 2.0)) % 32;
        const double inEighth = t - static_cast<int>(t / (beat / 2.0)) * (beat / 2.0);
        double tone = 0.0;
        if (lead[eighth] != 0) {
            leadPhase += midi(lead[eighth]) / kMusicRate;
            tone = 0.16 * (0.7 * triangle(leadPhase) + 0.3 * square(leadPhase)) * std::exp(-2.5 * inEighth);
        }
        out[2 * static_cast<size_t>(i)] = static_cast<float>(bass + 0.8 * arp + 0.9 * tone);
        out[2 * static_cast<size_t>(i) + 1] = static_cast<float>(bass + 1.0 * arp + 0.7 * tone);
    }
    return out;
}

struct Output {
    const char* name;
    std::function<std::vector<float>()> make;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path top = argv[1];
    const Output effects[] = {
        {"sound/enemyExplorer0.wav", [] { return explosion(0.45, 7.0, 2500.0, 160.0, 0.35); }},
        {"sound/bossExplorer.wav", [] { return explosion(2.2, 1.6, 900.0, 70.0, 0.5); }},
        {"sound/vanshipShot.wav", [] { return effect(0.06, glide(0.06, 1400.0, 900.0, square, 40.0, 0.12)); }},
        {"sound/vanshipBomb.wav",
         [] {
             std::vector<float> boom = explosion(1.3, 2.2, 1400.0, 90.0, 0.4);
             std::vector<float> sweep = effect(1.3, glide(1.3, 900.0, 60.0, triangle, 2.0, 0.3));
             for (size_t i = 0; i < boom.size(); ++i)
                 boom[i] += sweep[i];
             return boom;
         }},
        {"sound/vanshipGetGold.wav", [] { return notes({midi(88), midi(93)}, 0.06, square, 0.18); }},
        {"sound/vanshipGetPower.wav",
         [] { return notes({midi(72), midi(76), midi(79), midi(84)}, 0.06, triangle, 0.4); }},
        {"sound/vanshipGetBomb.wav", [] { return effect(0.3, glide(0.3, 300.0, 1200.0, square, 4.0, 0.2)); }},
        {"sound/vanshipStop.wav", [] { return effect(0.15, glide(0.15, 120.0, 90.0, square, 12.0, 0.3)); }},
        {"sound/vanshipGetLife.wav",
         [] { return notes({midi(72), midi(76), midi(79), midi(84), midi(88), midi(91)}, 0.09, triangle, 0.45); }},
        {"sound/vanshipDie.wav",
         [] {
             std::vector<float> boom = explosion(1.4, 2.5, 1800.0, 120.0, 0.45);
             std::vector<float> fall = effect(1.4, glide(1.4, 800.0, 80.0, square, 2.5, 0.15));
             for (size_t i = 0; i < boom.size(); ++i)
                 boom[i] += fall[i];
             return boom;
         }},
        {"sound/menuAppear.wav", [] { return effect(0.2, glide(0.2, 400.0, 900.0, triangle, 8.0, 0.35)); }},
        {"sound/menuChange.wav", [] { return notes({midi(84)}, 0.05, square, 0.15); }},
        {"sound/menuEnter.wav", [] { return notes({midi(79), midi(86)}, 0.1, triangle, 0.4); }},
        {"sound/menuCancel.wav", [] { return notes({midi(76), midi(69)}, 0.09, triangle, 0.4); }},
    };
    std::error_code ec;
    std::filesystem::create_directories(top / "sound", ec);
    std::filesystem::create_directories(top / "bgm", ec);
    for (const Output& e : effects) {
        const std::string path = (top / e.name).string();
        if (!plat::writeSoundFile(path, plat::SoundFileKind::Wav16, kEffectRate, 1, e.make())) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string music = (top / "bgm/title.MP3").string();
    if (!plat::writeSoundFile(music, plat::SoundFileKind::Mp3, kMusicRate, 2, titleMusic())) {
        fprintf(stderr, "cannot write %s\n", music.c_str());
        return 1;
    }
    return 0;
}
