#include "platform/audio.h"

#include "platform/sample_source.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <thread>

namespace plat {

namespace {

bool g_offline = false;
int g_offlineRate = 44100;

constexpr int kWantedRate = 44100;
constexpr int kMixFrames = 1024;          // frames per mix pass
constexpr int64_t kRingFrames = 1 << 15;  // decoded frames a streamed sound keeps ahead (about 0.7 s)
constexpr int64_t kDecodeFrames = 4096;   // frames per decoder read
constexpr int64_t kMinDecodeFrames = 1024; // the decoder waits until this much room is free
constexpr int64_t kWholeMaxSamples = int64_t(1) << 26; // 256 MB of floats: longer files must stream
constexpr auto kDecoderPeriod = std::chrono::milliseconds(5);

} // namespace

// One sound's state. The fixed part is set before the voice joins a device;
// the play state and the ring are guarded by the device's mutex; the decoder
// part by the voice's own decoder mutex.
struct Voice {
    // Fixed.
    bool streaming = false;
    int channels = 1;
    double step = 1.0; // file frames per mixed frame
    bool seekable = false;
    int64_t statedFrames = 0;
    std::vector<float> pcm; // a whole sound's every frame
    int64_t frames = 0;

    // Play state (device mutex).
    bool playing = false;
    bool repeat = false;
    float volume = 1.0f;
    float pan = 0.0f;
    // A whole sound's place in its frames; a streamed sound's place in the
    // numbered run of frames the decoder has put into the ring.
    double pos = 0.0;

    // A streamed sound's ring (device mutex). The decoder numbers the frames
    // it decodes 0, 1, 2, ... on and on, across loops and seeks; the ring
    // holds the numbers [head, tail).
    std::vector<float> ring;
    int64_t head = 0;
    int64_t tail = 0;
    std::deque<int64_t> loopStarts; // numbers at which the file starts over
    int64_t endSeq = -1;            // number after the last frame, once the end is decoded without repeat
    int64_t segSeq = 0;             // frame number segSeq holds the file's frame segFrame
    int64_t segFrame = 0;
    int64_t knownLength = -1; // frames up to the end, once the decoder got there
    uint64_t generation = 0;  // counts the seeks the decoder has to follow
    int64_t seekTarget = 0;

    // Decoder (decoder mutex).
    std::mutex decoderMutex;
    std::shared_ptr<SampleSource> source;
    uint64_t decodedGeneration = 0;
    int64_t filePos = 0; // the source's read position; -1 unknown (after a failed seek)
    bool atEnd = false;  // the end is in the ring (endSeq set)
    std::vector<float> scratch;

    const float* ringFrame(int64_t seq) const {
        return &ring[static_cast<size_t>(seq & (kRingFrames - 1)) * static_cast<size_t>(channels)];
    }
    int64_t length() const { return streaming ? (knownLength >= 0 ? knownLength : statedFrames) : frames; }

    int64_t filePosition() const {
        if (!streaming)
            return static_cast<int64_t>(pos);
        const int64_t s = static_cast<int64_t>(pos);
        int64_t baseSeq = segSeq;
        int64_t baseFrame = segFrame;
        for (int64_t start : loopStarts) {
            if (start > s)
                break;
            baseSeq = start;
            baseFrame = 0;
        }
        return baseFrame + (s - baseSeq);
    }

    // Streamed: drop what is buffered and have the decoder go on from frame.
    void seekStream(int64_t frame) {
        ++generation;
        seekTarget = frame;
        head = tail;
        loopStarts.clear();
        endSeq = -1;
        pos = static_cast<double>(tail);
        segSeq = tail;
        segFrame = frame;
    }

    // Played to the end without repeat: stop and rewind.
    void finish() {
        playing = false;
        if (streaming)
            seekStream(0);
        else
            pos = 0.0;
    }

    // Whole: what passing the last frame does.
    void wrapWhole() {
        if (pos < static_cast<double>(frames))
            return;
        if (repeat)
            pos = std::fmod(pos, static_cast<double>(frames));
        else
            finish();
    }

    // Streamed: whether frame s can be mixed now; crosses the loop starts
    // behind it, and stops at the end.
    bool streamReady(int64_t s) {
        while (!loopStarts.empty() && s >= loopStarts.front()) {
            if (!repeat) {
                finish();
                return false;
            }
            segSeq = loopStarts.front();
            segFrame = 0;
            loopStarts.pop_front();
        }
        if (endSeq >= 0 && s >= endSeq) {
            // With repeat switched on since, the decoder will go on from the
            // start: wait for it.
            if (!repeat)
                finish();
            return false;
        }
        return s < tail; // else the decoder is behind: silence, the place is kept
    }

    // Adds this voice into acc (frames stereo floats).
    void mixInto(float* acc, int count) {
        const float left = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
        const float right = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
        const size_t ch = static_cast<size_t>(channels);
        const size_t second = channels > 1 ? 1 : 0;
        for (int i = 0; i < count && playing; ++i) {
            const float* a;
            const float* b;
            double frac;
            if (!streaming) {
                const int64_t i0 = static_cast<int64_t>(pos);
                int64_t i1 = i0 + 1;
                if (i1 >= frames)
                    i1 = repeat ? 0 : i0;
                a = &pcm[static_cast<size_t>(i0) * ch];
                b = &pcm[static_cast<size_t>(i1) * ch];
                frac = pos - static_cast<double>(i0);
            } else {
                const int64_t s0 = static_cast<int64_t>(pos);
                if (!streamReady(s0))
                    break;
                a = ringFrame(s0);
                b = s0 + 1 < tail ? ringFrame(s0 + 1) : a;
                frac = pos - static_cast<double>(s0);
            }
            const float f = static_cast<float>(frac);
            acc[2 * i] += (a[0] + (b[0] - a[0]) * f) * left;
            acc[2 * i + 1] += (a[second] + (b[second] - a[second]) * f) * right;
            pos += step;
            if (!streaming)
                wrapWhole();
        }
        if (streaming)
            head = std::max(head, std::min(static_cast<int64_t>(pos), tail));
    }
};

namespace {

// Decodes what a streamed voice has room for. Runs on the decoder thread (or
// in an offline render), never in the audio callback; takes the device's
// mutex only to look and to copy.
void decodeVoice(std::mutex& deviceMutex, Voice& v) {
    std::lock_guard<std::mutex> decoding(v.decoderMutex);
    const size_t ch = static_cast<size_t>(v.channels);
    for (;;) {
        uint64_t generation;
        int64_t target;
        int64_t room;
        bool repeat;
        {
            std::lock_guard<std::mutex> lock(deviceMutex);
            generation = v.generation;
            target = v.seekTarget;
            room = kRingFrames - (v.tail - v.head);
            repeat = v.repeat;
        }
        if (generation != v.decodedGeneration) {
            v.decodedGeneration = generation;
            v.atEnd = false;
            v.filePos = v.source->seek(target) ? target : -1;
        }
        if (v.atEnd) {
            // The end is buffered; repeat switched on since makes it a loop.
            if (!repeat || !v.source->seek(0))
                return;
            std::lock_guard<std::mutex> lock(deviceMutex);
            if (generation != v.generation)
                continue;
            v.loopStarts.push_back(v.endSeq);
            v.endSeq = -1;
            v.filePos = 0;
            v.atEnd = false;
            continue;
        }
        if (room < kMinDecodeFrames)
            return;
        const int64_t want = std::min(room, kDecodeFrames);
        const int64_t got = v.filePos == -1 ? 0 : v.source->read(v.scratch.data(), want);

        std::unique_lock<std::mutex> lock(deviceMutex);
        if (generation != v.generation)
            continue; // a seek came while decoding: what was read is stale
        if (got > 0) {
            const int64_t at = v.tail & (kRingFrames - 1);
            const int64_t first = std::min(got, kRingFrames - at);
            std::memcpy(&v.ring[static_cast<size_t>(at) * ch], v.scratch.data(),
                        static_cast<size_t>(first) * ch * sizeof(float));
            if (got > first)
                std::memcpy(v.ring.data(), &v.scratch[static_cast<size_t>(first) * ch],
                            static_cast<size_t>(got - first) * ch * sizeof(float));
            v.tail += got;
            v.filePos += got;
            continue;
        }
        // The end of the data.
        if (v.filePos > 0)
            v.knownLength = v.filePos;
        if (v.repeat && v.filePos != 0) {
            v.loopStarts.push_back(v.tail);
            lock.unlock();
            v.filePos = v.source->seek(0) ? 0 : -1;
            continue;
        }
        // No repeat, or nothing decodes from the start: the end.
        v.endSeq = v.tail;
        v.atEnd = true;
        return;
    }
}

// Opens SDL's audio on a driver (null: SDL's choice). False with the reason.
bool openSdl(const char* driver, SDL_AudioCallback callback, void* callbackData, uint32_t* id, SDL_AudioSpec* have, std::string* error) {
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kMixFrames;
    want.callback = callback;
    want.userdata = callbackData;
    // SDL converts to whatever the hardware takes.
    *id = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
    if (*id == 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

struct AudioDevice::Decoder {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
};

std::shared_ptr<AudioDevice> AudioDevice::open(std::string* error) {
    std::shared_ptr<AudioDevice> d(new AudioDevice());
    if (g_offline) {
        d->info_.driver = "offline";
        d->info_.rate = g_offlineRate;
        d->info_.silent = true;
        return d;
    }
    SDL_AudioSpec have{};
    std::string firstError;
    if (!openSdl(nullptr, &AudioDevice::callback, d.get(), &d->sdlDevice_, &have, &firstError)) {
        std::string dummyError;
        if (!openSdl("dummy", &AudioDevice::callback, d.get(), &d->sdlDevice_, &have, &dummyError)) {
            if (error)
                *error = firstError + "; dummy driver: " + dummyError;
            return nullptr;
        }
        d->info_.fallbackReason = firstError.empty() ? "no device" : firstError;
    }
    d->audioInit_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    d->info_.driver = name ? name : "";
    d->info_.rate = have.freq;
    d->info_.silent = d->info_.driver == "dummy";

    d->decoder_.reset(new Decoder());
    AudioDevice* self = d.get();
    d->decoder_->thread = std::thread([self] { self->decoderLoop(); });
    SDL_PauseAudioDevice(d->sdlDevice_, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (sdlDevice_)
        SDL_CloseAudioDevice(sdlDevice_); // waits for a running callback
    if (decoder_) {
        {
            std::lock_guard<std::mutex> lock(decoder_->mutex);
            decoder_->stop = true;
        }
        decoder_->wake.notify_one();
        decoder_->thread.join();
    }
    if (audioInit_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::decoderLoop() {
    std::unique_lock<std::mutex> lock(decoder_->mutex);
    while (!decoder_->stop) {
        lock.unlock();
        decodeAhead();
        lock.lock();
        decoder_->wake.wait_for(lock, kDecoderPeriod, [this] { return decoder_->stop; });
    }
}

void AudioDevice::decodeAhead() {
    std::vector<std::shared_ptr<Voice>> streamed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& v : voices_)
            if (v->streaming)
                streamed.push_back(v);
    }
    for (const auto& v : streamed)
        decodeVoice(mutex_, *v);
}

void AudioDevice::callback(void* device, uint8_t* stream, int bytes) {
    // The audio thread only mixes. 16-bit stereo: four bytes a frame.
    auto* d = static_cast<AudioDevice*>(device);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int frames = bytes / 4;
    for (int done = 0; done < frames; done += kMixFrames)
        d->mix(out + 2 * done, std::min(kMixFrames, frames - done));
}

void AudioDevice::render(int16_t* out, int frames) {
    if (!offline())
        return;
    // What the decoder thread would have done comes before each mix.
    for (int done = 0; done < frames; done += kMixFrames) {
        decodeAhead();
        mix(out + 2 * done, std::min(kMixFrames, frames - done));
    }
}

void AudioDevice::renderDecode() {
    if (offline())
        decodeAhead();
}

void AudioDevice::renderMix(int16_t* out, int frames) {
    if (offline() && out && frames > 0)
        mix(out, std::min(kMixFrames, frames));
}

std::vector<int16_t> AudioDevice::render(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(std::max(frames, 0)) * 2);
    render(out.data(), frames);
    return out;
}

void AudioDevice::mix(int16_t* out, int frames) {
    float acc[2 * kMixFrames];
    std::fill(acc, acc + 2 * frames, 0.0f);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& v : voices_)
            if (v->playing)
                v->mixInto(acc, frames);
    }
    for (int i = 0; i < 2 * frames; ++i) {
        // Clipped, never wrapped: full scale is 32768 so that 16-bit input
        // comes out exactly as it went in.
        const float s = std::clamp(acc[i] * 32768.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(s));
    }
}

void AudioDevice::attach(const std::shared_ptr<Voice>& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back(v);
}

void AudioDevice::detach(const Voice* v) {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [v](const std::shared_ptr<Voice>& p) { return p.get() == v; }),
                  voices_.end());
}

std::shared_ptr<OutputStream> OutputStream::open(const std::shared_ptr<AudioDevice>& device,
                                                 const std::shared_ptr<SampleSource>& source, bool streaming,
                                                 std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return std::shared_ptr<OutputStream>();
    };
    if (!device || !source)
        return fail("no device or no source");
    auto v = std::make_shared<Voice>();
    v->streaming = streaming;
    v->channels = source->channels();
    v->step = static_cast<double>(source->sampleRate()) / static_cast<double>(device->rate());
    v->statedFrames = source->statedFrames();
    const size_t ch = static_cast<size_t>(v->channels);
    if (!streaming) {
        // The stated frame count can overstate (MP3): read until nothing comes.
        std::vector<float> chunk(static_cast<size_t>(kDecodeFrames) * ch);
        for (;;) {
            const int64_t got = source->read(chunk.data(), kDecodeFrames);
            if (got == 0)
                break;
            const size_t needed = v->pcm.size() + static_cast<size_t>(got) * ch;
            if (static_cast<int64_t>(needed) > kWholeMaxSamples)
                return fail("too long to load whole");
            // Grown by doubling, but never past the cap.
            if (needed > v->pcm.capacity())
                v->pcm.reserve(std::min(std::max(needed, 2 * v->pcm.capacity()), static_cast<size_t>(kWholeMaxSamples)));
            v->pcm.insert(v->pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got) * static_cast<std::ptrdiff_t>(ch));
        }
        v->frames = static_cast<int64_t>(v->pcm.size() / ch);
        if (v->frames == 0)
            return fail("no sound data decodes");
        v->seekable = true;
    } else {
        v->seekable = source->seekable();
        v->source = source;
        v->ring.assign(static_cast<size_t>(kRingFrames) * ch, 0.0f);
        v->scratch.assign(static_cast<size_t>(kDecodeFrames) * ch, 0.0f);
        // The first stretch is decoded now, so that play starts at once.
        decodeVoice(device->mutex_, *v);
        if (v->tail == 0)
            return fail("no sound data decodes");
    }
    device->attach(v);
    std::shared_ptr<OutputStream> s(new OutputStream());
    s->device_ = device;
    s->voice_ = v;
    return s;
}

OutputStream::~OutputStream() { device_->detach(voice_.get()); }

void OutputStream::play() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    voice_->playing = true;
}

void OutputStream::stop() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    voice_->playing = false;
}

bool OutputStream::isPlaying() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    return voice_->playing;
}

void OutputStream::reset() { setPosition(0); }

void OutputStream::setRepeat(bool repeat) {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    voice_->repeat = repeat;
}

bool OutputStream::getRepeat() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    return voice_->repeat;
}

void OutputStream::setVolume(float volume) {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    voice_->volume = volume > 1.0f ? 1.0f : volume >= 0.0f ? volume : 0.0f; // NaN: silent
}

float OutputStream::getVolume() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    return voice_->volume;
}

void OutputStream::setPan(float pan) {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    voice_->pan = pan > 1.0f ? 1.0f : pan >= -1.0f ? pan : pan < -1.0f ? -1.0f : 0.0f; // NaN: centre
}

float OutputStream::getPan() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    return voice_->pan;
}

bool OutputStream::isSeekable() { return voice_->seekable; }

int32_t OutputStream::getLength() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    return static_cast<int32_t>(std::min<int64_t>(voice_->length(), std::numeric_limits<int32_t>::max()));
}

void OutputStream::setPosition(int32_t frame) {
    Voice& v = *voice_;
    if (!v.seekable)
        return;
    {
        std::lock_guard<std::mutex> lock(device_->mutex_);
        const int64_t to = std::clamp<int64_t>(frame, 0, v.length());
        if (v.streaming) {
            v.seekStream(to);
        } else {
            v.pos = static_cast<double>(to);
            v.wrapWhole();
        }
    }
    if (device_->decoder_)
        device_->decoder_->wake.notify_one();
}

int32_t OutputStream::getPosition() {
    std::lock_guard<std::mutex> lock(device_->mutex_);
    return static_cast<int32_t>(std::min<int64_t>(voice_->filePosition(), std::numeric_limits<int32_t>::max()));
}

void setAudioOffline(bool offline, int rate) {
    g_offline = offline;
    g_offlineRate = rate > 0 ? rate : 44100;
}

bool audioOffline() { return g_offline; }

} // namespace plat
