#pragma once
// Sound output over SDL2 audio: one output device with a software mixer, and
// output streams that play a sample source on it, either decoded whole into
// memory first or streamed from the file while playing.
//
// Threads. The frame loop calls the device and the streams; SDL's audio
// thread runs the mixer; a decoder thread of the device keeps every streamed
// sound's buffer filled ahead of the mixer, so that the audio callback never
// decodes or waits on a file. One mutex per device guards the play state of
// every stream; the mixer holds it for one mix, the others only for a copy or
// a few assignments.
//
// Mixing. Every stream is resampled to the device rate (linear
// interpolation), its first two channels (a mono source feeds both sides)
// scaled by its volume and its pan, summed in floats, and clipped to the
// 16-bit range, never wrapped.
//
// Test seam: an offline device (setAudioOffline) opens no SDL device and
// starts no thread; render() pulls the mix, decoding what streams need first,
// so a test hears exactly the samples the audio callback would get.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class SampleSource;
struct Voice;

struct AudioDeviceInfo {
    std::string driver; // SDL's audio driver in use ("alsa", "pulseaudio", "dummy", ...; "offline")
    int rate = 0;       // frames per second of the mix
    bool silent = false;     // no sound reaches a speaker (the dummy driver)
    std::string fallbackReason; // why the default driver was given up for the dummy one, if it was
};

class AudioDevice {
public:
    // Opens the default output device: 16-bit stereo, 44100 Hz asked for.
    // When the default driver has no device (a machine without sound
    // hardware), the device is opened on SDL's dummy driver instead, which
    // runs the mixer in real time and discards its output. Gives null, with
    // the reason in *error, only when neither can be opened.
    static std::shared_ptr<AudioDevice> open(std::string* error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const AudioDeviceInfo& info() const { return info_; }
    int rate() const { return info_.rate; }
    bool offline() const { return sdlDevice_ == 0; }

    // Offline devices only: mixes the next frames into out (2 * frames
    // interleaved samples, left first).
    void render(int16_t* out, int frames);
    std::vector<int16_t> render(int frames);
    // Offline devices only: the two halves of one render() step, for timing
    // them apart: what the decoder thread would do (fill every streamed
    // sound's buffer), then one mix of at most 1024 frames.
    void renderDecode();
    void renderMix(int16_t* out, int frames);

private:
    friend class OutputStream;
    AudioDevice() = default;
    static void callback(void* device, uint8_t* stream, int bytes);
    void mix(int16_t* out, int frames);
    void decodeAhead();
    void decoderLoop();
    void attach(const std::shared_ptr<Voice>& v);
    void detach(const Voice* v);

    AudioDeviceInfo info_;
    uint32_t sdlDevice_ = 0;
    bool audioInit_ = false;
    std::mutex mutex_; // the play state of every voice
    std::vector<std::shared_ptr<Voice>> voices_;
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

// One sound on a device. Volume runs from 0 (silent) to 1 (full), pan from -1
// (left only) to 1 (right only); values beyond are held at the ends. Length
// and position count sample frames of the file (at its own rate). A sound
// that plays to its end without repeat stops and rewinds to the start.
class OutputStream {
public:
    // Streaming decodes from the source while playing and keeps the source;
    // otherwise the whole source is decoded now and the source is not kept.
    // Gives null, with the reason in *error, when nothing decodes.
    static std::shared_ptr<OutputStream> open(const std::shared_ptr<AudioDevice>& device,
                                              const std::shared_ptr<SampleSource>& source, bool streaming,
                                              std::string* error);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    void play();
    // Pauses: play goes on from the same place.
    void stop();
    bool isPlaying();
    // Back to the start; a playing stream goes on playing from there.
    void reset();
    void setRepeat(bool repeat);
    bool getRepeat();
    void setVolume(float volume);
    float getVolume();
    void setPan(float pan);
    float getPan();
    bool isSeekable();
    // The length in frames. A streamed MP3 gives the length its file states
    // until the decoder has reached its end once, the true length after.
    int32_t getLength();
    void setPosition(int32_t frame);
    int32_t getPosition();

private:
    OutputStream() = default;
    std::shared_ptr<AudioDevice> device_;
    std::shared_ptr<Voice> voice_;
};

// Test seam: devices opened from now on are offline (no SDL, no threads) and
// mix at the given rate; false goes back to real devices.
void setAudioOffline(bool offline, int rate = 44100);
bool audioOffline();

} // namespace plat
