// Writes the game's own effect sounds (WAV), the title music and the music of
// stages 1 and 2 (MP3) into a content folder: make_sounds <content folder>.
// Everything is synthesised here from simple waves and noise, the same bytes
// on every run.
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

// An envelope for a note from start to end (seconds): attack, decay to a
// level, and a short release that ends with the note.
double envelope(double t, double length, double attack, double decay, double sustain) {
    if (t < 0.0 || t >= length)
        return 0.0;
    const double a = t < attack ? t / attack : 1.0;
    const double body = sustain + (1.0 - sustain) * std::exp(-decay * t);
    const double release = std::fmin(1.0, (length - t) / 0.006);
    return a * body * release;
}

// The MIDI note of a degree of the natural minor scale on the tonic (a MIDI
// note), the notes of the pitch class raised (0 to 11; -1 for none) a
// semitone higher: the leading tone under the dominant chord.
int minorScaleNote(int degree, int tonic, int raised) {
    static const int steps[7] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - octave * 7;
    int note = tonic + 12 * octave + steps[d];
    if (note % 12 == raised)
        ++note;
    return note;
}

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

// The music of stage 1: 80 bars at 150 beats a minute (128 seconds) in E minor,
// in six sections: an intro that builds, a theme, a second theme, the theme an
// octave up, a bridge, and a turn that leads back to the intro, so that the
// piece loops cleanly. Drums, a driving bass, an arpeggio, a pad and a lead,
// in stereo; every note ends inside its own step.
namespace stage1 {

constexpr double kBeat = 0.4;
constexpr double kStep = kBeat / 4.0; // a sixteenth
constexpr int kBars = 80;

enum Chord { Em, C, G, D, B, Am };
// Triads around the fourth octave, and the bass roots.
constexpr int kTriad[6][3] = {{64, 67, 71}, {60, 64, 67}, {62, 67, 71}, {62, 66, 69}, {63, 66, 71}, {60, 64, 69}};
constexpr int kRoot[6] = {40, 36, 43, 38, 35, 45};
// Scale-degree shift of each chord in E natural minor (E F# G A B C D).
constexpr int kDegree[6] = {0, 5, 2, 6, 4, 3};

// The chord of each bar.
Chord chordOf(int bar) {
    static const Chord intro[8] = {Em, Em, C, D, Em, Em, C, D};
    static const Chord themeA[16] = {Em, C, G, D, Em, C, D, B, Em, C, G, D, Am, C, D, B};
    static const Chord themeB[16] = {Am, Em, C, D, Am, Em, B, B, Am, Em, C, D, C, D, B, B};
    static const Chord bridge[16] = {C, D, Em, Em, C, D, B, B, C, D, G, Em, Am, C, B, B};
    static const Chord turn[8] = {Em, C, D, B, Em, C, D, B};
    if (bar < 8)
        return intro[bar];
    if (bar < 24)
        return themeA[bar - 8];
    if (bar < 40)
        return themeB[bar - 24];
    if (bar < 56)
        return themeA[bar - 40];
    if (bar < 72)
        return bridge[bar - 56];
    return turn[bar - 72];
}

// The lead's notes, two bars of eighths each, in scale degrees from the
// bar's chord (kRest: silent).
constexpr int kRest = -99;
constexpr int kMotifA[16] = {0, kRest, 2, 4, 7, 4, 2, 4, 5, 4, 2, 1, 2, kRest, 0, kRest};
constexpr int kMotifB[16] = {4, 4, 7, 9, 7, 4, 5, 4, 2, kRest, 4, 2, 1, 0, 1, 2};
constexpr int kMotifC[16] = {7, kRest, kRest, 6, 4, kRest, 2, kRest, 4, kRest, kRest, kRest, 2, 1, 0, kRest};
constexpr int kMotifTurn[16] = {0, 2, 4, 7, 4, 2, 0, 2, 4, 7, 9, 7, 4, 2, 1, kRest};

// The lead's note in an eighth (0 to 639), or 0 for none.
int leadNote(int eighth) {
    const int bar = eighth / 8;
    if (bar < 8)
        return 0;
    const int* motif = kMotifA;
    int octave = 0;
    if (bar >= 24 && bar < 40)
        motif = kMotifB;
    else if (bar >= 40 && bar < 56)
        octave = 7;
    else if (bar >= 56 && bar < 72)
        motif = kMotifC;
    else if (bar >= 72)
        motif = kMotifTurn;
    const int degree = motif[eighth % 16];
    if (degree == kRest)
        return 0;
    const Chord chord = chordOf(bar);
    // The motif follows the chord's root, a few steps up or down at most.
    const int shift = kDegree[chord] <= 3 ? kDegree[chord] : kDegree[chord] - 7;
    // From E4; D is raised to D# under the B chord.
    return minorScaleNote(degree + shift + octave, 64, chord == B ? 2 : -1);
}

std::vector<float> music() {
    const double seconds = kBars * 16 * kStep;
    const int n = static_cast<int>(seconds * kMusicRate);
    std::vector<float> out(static_cast<size_t>(n) * 2);
    Noise noise;
    double bassPhase = 0.0, arpPhase = 0.0, leadPhase = 0.0, padPhase[3] = {0.0, 0.0, 0.0};
    double bassLow = 0.0, hatLow = 0.0, kickPhase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kMusicRate;
        const int step = std::min(kBars * 16 - 1, static_cast<int>(t / kStep));
        const double inStep = t - step * kStep;
        const int bar = step / 16;
        const int inBar = step % 16;
        const Chord chord = chordOf(bar);
        const bool full = bar >= 4;   // the intro's first four bars have kick and bass only
        const bool bridge = bar >= 56 && bar < 72;

        // Drums: kick on 1 and 3 (and the last sixteenth of some bars), snare
        // on 2 and 4, hats on the eighths (sixteenths in the second theme).
        double drums = 0.0;
        const bool kick = inBar == 0 || inBar == 8 || (inBar == 14 && bar % 2 == 1) || (bridge && inBar == 10);
        if (kick) {
            kickPhase += (45.0 + 110.0 * std::exp(-inStep * 30.0)) / kMusicRate;
            drums += 0.42 * std::sin(2.0 * kPi * kickPhase) * envelope(inStep, kStep, 0.001, 18.0, 0.0);
        } else {
            kickPhase = 0.0;
        }
        const double white = noise.next();
        if (full && (inBar == 4 || inBar == 12 || (bar % 8 == 7 && inBar >= 13))) {
            const double snare = 0.22 * white + 0.12 * std::sin(2.0 * kPi * 190.0 * inStep);
            drums += snare * envelope(inStep, kStep, 0.001, 24.0, 0.0);
        }
        hatLow += 0.35 * (white - hatLow);
        const bool hat = full && (inBar % 2 == 0 || (bar >= 24 && bar < 40));
        if (hat)
            drums += 0.07 * (white - hatLow) * envelope(inStep, kStep, 0.0005, 70.0, 0.0);

        // Bass: eighths on the root, every other one an octave up.
        const int eighth = step / 2;
        const double inEighth = t - eighth * 2 * kStep;
        const int bassNote = kRoot[chord] + ((eighth % 2 == 1) ? 12 : 0);
        bassPhase += midi(bassNote) / kMusicRate;
        const double raw = 0.6 * square(bassPhase) + 0.4 * triangle(bassPhase * 0.5 + 0.25);
        bassLow += 0.08 * (raw - bassLow);
        const double bass = 0.3 * bassLow * envelope(inEighth, 2 * kStep * 0.92, 0.002, 6.0, 0.55);

        // Arpeggio: sixteenths up and down the triad, an octave above it.
        static const int arpOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        double arp = 0.0;
        if (full) {
            const int arpNote = kTriad[chord][arpOrder[inBar % 8]] + (inBar >= 8 ? 12 : 0);
            arpPhase += midi(arpNote) / kMusicRate;
            arp = 0.06 * square(arpPhase) * envelope(inStep, kStep * 0.9, 0.001, 14.0, 0.2);
        }

        // Pad: the triad held through the bar, slow to rise.
        double pad = 0.0;
        const double inBarTime = t - bar * 16 * kStep;
        for (int k = 0; k < 3; ++k) {
            padPhase[k] += midi(kTriad[chord][k] - 12) / kMusicRate;
            pad += triangle(padPhase[k]);
        }
        pad *= 0.035 * envelope(inBarTime, 16 * kStep, 0.25, 0.0, 1.0) * (bridge ? 1.6 : 1.0);

        // Lead, with a little vibrato on long notes.
        double lead = 0.0;
        const int note = leadNote(eighth);
        if (note != 0) {
            const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * inEighth) * std::fmin(1.0, inEighth * 6.0);
            leadPhase += midi(note) * vibrato / kMusicRate;
            const double tone = 0.65 * triangle(leadPhase) + 0.35 * square(leadPhase);
            lead = 0.13 * tone * envelope(inEighth, 2 * kStep * 0.95, 0.004, 3.0, 0.6);
        }

        const double left = drums + bass + 0.8 * arp + pad + 0.9 * lead;
        const double right = drums + bass + 1.1 * arp + pad + 0.75 * lead;
        out[2 * static_cast<size_t>(i)] = static_cast<float>(std::tanh(1.2 * left) * 0.85);
        out[2 * static_cast<size_t>(i) + 1] = static_cast<float>(std::tanh(1.2 * right) * 0.85);
    }
    return out;
}

} // namespace stage1

// The music of stage 2: 72 bars at 140 beats a minute (about 123 seconds) in
// D minor, harder and darker than stage 1's: an intro on a pulsing bass, a
// theme, a second theme an octave up, a half-time breakdown with a pad, the
// theme again and a turn that leads back to the intro, so that the piece
// loops cleanly. Four-on-the-floor kick, snare, a metallic clank on the
// off-beats, a sixteenth-note bass, an arpeggio with an echo on the right, and
// a lead that glides between its notes.
namespace stage2 {

constexpr double kBeat = 60.0 / 140.0;
constexpr double kStep = kBeat / 4.0; // a sixteenth
constexpr int kBars = 72;

enum Chord { Dm, Bb, C, A, Gm, F };
constexpr int kTriad[6][3] = {{62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {61, 64, 69}, {62, 67, 70}, {60, 65, 69}};
constexpr int kRoot[6] = {38, 34, 36, 33, 43, 41};
// Scale-degree shift of each chord in D natural minor (D E F G A Bb C).
constexpr int kDegree[6] = {0, -2, -1, 4, 3, 2};

enum Section { Intro, ThemeA, ThemeB, Breakdown, ThemeAgain, Turn };

Section sectionOf(int bar) {
    if (bar < 8)
        return Intro;
    if (bar < 24)
        return ThemeA;
    if (bar < 40)
        return ThemeB;
    if (bar < 56)
        return Breakdown;
    if (bar < 64)
        return ThemeAgain;
    return Turn;
}

Chord chordOf(int bar) {
    static const Chord intro[8] = {Dm, Dm, Dm, Dm, Bb, Bb, C, A};
    static const Chord themeA[16] = {Dm, Dm, Bb, C, Dm, Dm, Gm, A, Dm, Dm, Bb, C, Gm, A, Dm, Dm};
    static const Chord themeB[16] = {Gm, Gm, Dm, Dm, Bb, C, Dm, Dm, Gm, Gm, Dm, Dm, Bb, C, A, A};
    static const Chord breakdown[16] = {F, F, C, C, Dm, Dm, Bb, A, F, F, C, C, Gm, Gm, A, A};
    static const Chord again[8] = {Dm, Dm, Bb, C, Gm, A, Dm, Dm};
    static const Chord turn[8] = {Bb, C, Dm, Dm, Bb, C, A, A};
    switch (sectionOf(bar)) {
    case Intro: return intro[bar];
    case ThemeA: return themeA[bar - 8];
    case ThemeB: return themeB[bar - 24];
    case Breakdown: return breakdown[bar - 40];
    case ThemeAgain: return again[bar - 56];
    default: return turn[bar - 64];
    }
}

// The lead's phrases, two bars of eighths each, in scale degrees from the
// bar's chord (kRest: silent).
constexpr int kRest = -99;
constexpr int kPhraseA1[16] = {0, kRest, 0, 1, 2, kRest, 4, kRest, 3, 2, 1, kRest, 2, kRest, kRest, kRest};
constexpr int kPhraseA2[16] = {4, kRest, 4, 5, 4, 2, 1, 2, 0, kRest, kRest, kRest, -1, kRest, 0, kRest};
constexpr int kPhraseB[16] = {7, kRest, 6, 4, kRest, 4, 5, 6, 7, kRest, 9, kRest, 7, kRest, kRest, kRest};
constexpr int kPhraseC[16] = {4, kRest, kRest, kRest, kRest, kRest, 3, kRest, 2, kRest, kRest, kRest, 1, kRest,
                              kRest, kRest};
constexpr int kPhraseTurn[16] = {0, 1, 2, 4, 2, 1, 0, 1, 2, 4, 5, 7, 5, 4, 2, kRest};

// The lead's note in an eighth (0 to 575), or 0 for none.
int leadNote(int eighth) {
    const int bar = eighth / 8;
    const Section section = sectionOf(bar);
    if (section == Intro)
        return 0;
    const bool second = (bar / 2) % 2 == 1;
    const int* phrase = second ? kPhraseA2 : kPhraseA1;
    int octave = 0;
    if (section == ThemeB) {
        // The high phrase, answered by the theme's second phrase an octave up.
        phrase = second ? kPhraseA2 : kPhraseB;
        octave = second ? 7 : 0;
    } else if (section == Breakdown) {
        phrase = kPhraseC;
        octave = 7;
    } else if (section == Turn) {
        phrase = kPhraseTurn;
    }
    const int degree = phrase[eighth % 16];
    if (degree == kRest)
        return 0;
    const Chord chord = chordOf(bar);
    // From D4; C is raised to C# under the A chord.
    return minorScaleNote(degree + kDegree[chord] + octave, 62, chord == A ? 0 : -1);
}

// A pulse wave of the duty cycle, its mean taken out.
double pulse(double phase, double duty) { return (std::fmod(phase, 1.0) < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0); }
double saw(double phase) { return 2.0 * std::fmod(phase, 1.0) - 1.0; }

std::vector<float> music() {
    const double seconds = kBars * 16 * kStep;
    const int n = static_cast<int>(seconds * kMusicRate);
    std::vector<float> out(static_cast<size_t>(n) * 2);
    // The arpeggio's echo, three sixteenths later on the right.
    const size_t echo = static_cast<size_t>(3 * kStep * kMusicRate);
    std::vector<float> arpTrack(static_cast<size_t>(n), 0.0f);
    Noise noise;
    double bassPhase = 0.0, arpPhase = 0.0, leadPhase = 0.0, kickPhase = 0.0, clankA = 0.0, clankB = 0.0;
    double padPhase[3] = {0.0, 0.0, 0.0};
    double bassLow = 0.0, leadLow = 0.0, hatLow = 0.0, leadHz = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kMusicRate;
        const int step = std::min(kBars * 16 - 1, static_cast<int>(t / kStep));
        const double inStep = t - step * kStep;
        const int bar = step / 16;
        const int inBar = step % 16;
        const Section section = sectionOf(bar);
        const Chord chord = chordOf(bar);
        const bool half = section == Breakdown;
        const bool sparse = section == Intro && bar < 4;

        // Drums: the kick on every beat (on 1 and 3 only in the breakdown, and a
        // push before the bar in its last bars), the snare on 2 and 4 with a
        // roll at every eighth bar's end, hats on the off-beat eighths and a
        // metallic clank on two off-beat sixteenths.
        double drums = 0.0;
        const bool kick = half ? (inBar == 0 || inBar == 8 || (bar % 4 == 3 && inBar == 14)) : inBar % 4 == 0;
        if (kick) {
            kickPhase += (42.0 + 120.0 * std::exp(-inStep * 34.0)) / kMusicRate;
            drums += 0.45 * std::sin(2.0 * kPi * kickPhase) * envelope(inStep, kStep, 0.001, 16.0, 0.0);
        } else {
            kickPhase = 0.0;
        }
        const double white = noise.next();
        const bool snare = !sparse && (half ? inBar == 8 : (inBar == 4 || inBar == 12 || (bar % 8 == 7 && inBar >= 12)));
        if (snare) {
            const double body = 0.24 * white + 0.1 * std::sin(2.0 * kPi * 210.0 * inStep);
            drums += body * envelope(inStep, kStep, 0.001, 22.0, 0.0);
        }
        hatLow += 0.4 * (white - hatLow);
        if (!sparse && inBar % 4 == 2)
            drums += 0.08 * (white - hatLow) * envelope(inStep, kStep, 0.0005, 60.0, 0.0);
        if (!sparse && !half && (inBar == 3 || inBar == 11)) {
            clankA += 1230.0 / kMusicRate;
            clankB += 1735.0 / kMusicRate;
            drums += 0.06 * square(clankA) * square(clankB) * envelope(inStep, kStep, 0.0005, 45.0, 0.0);
        }

        // Bass: sixteenths on the root, an octave up on some, through a low pass.
        static const int octaveUp[16] = {0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0};
        const int bassNote = kRoot[chord] + (octaveUp[inBar] ? 12 : 0);
        bassPhase += midi(bassNote) / kMusicRate;
        bassLow += 0.09 * (pulse(bassPhase, 0.25) - bassLow);
        const double bassLevel = half ? 0.2 : 0.3;
        const double bass = bassLevel * bassLow * envelope(inStep, kStep * 0.9, 0.002, 9.0, 0.5);

        // Arpeggio: a thin pulse up and down the triad, two octaves.
        static const int arpOrder[8] = {0, 1, 2, 1, 2, 0, 1, 2};
        double arp = 0.0;
        if (section != Intro || bar >= 4) {
            const int arpNote = kTriad[chord][arpOrder[inBar % 8]] + ((inBar / 4) % 2 == 1 ? 12 : 0);
            arpPhase += midi(arpNote) / kMusicRate;
            arp = 0.05 * pulse(arpPhase, 0.125) * envelope(inStep, kStep * 0.85, 0.001, 16.0, 0.15);
        }
        arpTrack[static_cast<size_t>(i)] = static_cast<float>(arp);
        const double arpEcho = static_cast<size_t>(i) >= echo ? arpTrack[static_cast<size_t>(i) - echo] : 0.0;

        // Pad: the triad held through the bar in the breakdown and the turn.
        double pad = 0.0;
        if (section == Breakdown || section == Turn) {
            const double inBarTime = t - bar * 16 * kStep;
            for (int k = 0; k < 3; ++k) {
                padPhase[k] += midi(kTriad[chord][k] - 12) * (1.0 + 0.002 * k) / kMusicRate;
                pad += saw(padPhase[k]);
            }
            pad *= 0.03 * envelope(inBarTime, 16 * kStep, 0.3, 0.0, 1.0);
        }

        // Lead: a filtered saw that glides into each note.
        double lead = 0.0;
        const int eighth = step / 2;
        const double inEighth = t - eighth * 2 * kStep;
        const int note = leadNote(eighth);
        if (note != 0) {
            const double target = midi(note);
            leadHz = leadHz <= 0.0 ? target : leadHz + (target - leadHz) * 0.0025;
            const double vibrato = 1.0 + 0.005 * std::sin(2.0 * kPi * 6.0 * inEighth) * std::fmin(1.0, inEighth * 5.0);
            leadPhase += leadHz * vibrato / kMusicRate;
            leadLow += 0.25 * (0.6 * saw(leadPhase) + 0.4 * pulse(leadPhase, 0.5) - leadLow);
            lead = 0.14 * leadLow * envelope(inEighth, 2 * kStep * 0.95, 0.004, 2.5, 0.65);
        }

        const double left = drums + bass + 0.9 * arp + 0.3 * arpEcho + pad + 0.85 * lead;
        const double right = drums + bass + 0.6 * arp + 0.7 * arpEcho + pad + 0.75 * lead;
        out[2 * static_cast<size_t>(i)] = static_cast<float>(std::tanh(1.25 * left) * 0.85);
        out[2 * static_cast<size_t>(i) + 1] = static_cast<float>(std::tanh(1.25 * right) * 0.85);
    }
    return out;
}

} // namespace stage2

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
    const Output pieces[] = {
        {"bgm/title.MP3", titleMusic},
        {"bgm/stage1.MP3", stage1::music},
        {"bgm/stage2.MP3", stage2::music},
    };
    for (const Output& m : pieces) {
        const std::string path = (top / m.name).string();
        if (!plat::writeSoundFile(path, plat::SoundFileKind::Mp3, kMusicRate, 2, m.make())) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
