#pragma once
// A sound file opened for decoding, its format found from the file's
// contents (WAV, MP3 and whatever else libsndfile reads). Samples come out as
// interleaved floats from -1 to 1 at the file's own rate and channel count.
//
// A source is used by one thread at a time: the output stream that owns it
// decodes from it on the decoder thread only.
#include <cstdint>
#include <memory>
#include <string>

struct sf_private_tag;

namespace plat {

class SampleSource {
public:
    // Opens the file (a path relative to the working directory). Gives null,
    // with the reason in *error, when the file is missing, unreadable or not a
    // sound file libsndfile knows ("cannot be read as sound", with
    // libsndfile's reason only where it speaks of the contents or of a system
    // error), has more than 8 channels, or holds a tag that claims to run past
    // the end of the file.
    static std::shared_ptr<SampleSource> open(const std::string& fileName, std::string* error);
    ~SampleSource();
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // The frame count the file states. For MP3 it can be larger than what
    // decodes: only reading to the end gives the true length.
    int64_t statedFrames() const { return statedFrames_; }
    bool seekable() const { return seekable_; }

    // Reads up to frames frames into out (frames * channels floats). Gives the
    // frames read: 0 at the end of the data or when decoding fails.
    int64_t read(float* out, int64_t frames);
    // Moves the read position to a frame from the start; false when the
    // source cannot seek there.
    bool seek(int64_t frame);

private:
    SampleSource() = default;
    sf_private_tag* file_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t statedFrames_ = 0;
    bool seekable_ = false;
};

} // namespace plat
