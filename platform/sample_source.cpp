#include "platform/sample_source.h"

#include <sndfile.h>

#include <sys/stat.h>

#include <cmath>

namespace plat {

std::shared_ptr<SampleSource> SampleSource::open(const std::string& fileName, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return std::shared_ptr<SampleSource>();
    };
    // libsndfile would also open a directory or a device node; only a regular
    // file is a sound file.
    struct stat sb {};
    if (stat(fileName.c_str(), &sb) != 0)
        return fail("no such file");
    if (!S_ISREG(sb.st_mode))
        return fail("not a regular file");

    SF_INFO info{};
    SNDFILE* file = sf_open(fileName.c_str(), SFM_READ, &info);
    if (!file)
        return fail(sf_strerror(nullptr));
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return fail("no channels or no sample rate");
    }
    std::shared_ptr<SampleSource> s(new SampleSource());
    s->file_ = file;
    s->channels_ = info.channels;
    s->sampleRate_ = info.samplerate;
    s->statedFrames_ = info.frames > 0 ? static_cast<int64_t>(info.frames) : 0;
    s->seekable_ = info.seekable != 0;
    return s;
}

SampleSource::~SampleSource() {
    if (file_)
        sf_close(file_);
}

int64_t SampleSource::read(float* out, int64_t frames) {
    if (frames <= 0)
        return 0;
    const sf_count_t got = sf_readf_float(file_, out, frames);
    if (got <= 0)
        return 0;
    // A float file can hold anything; what is not a number is silence.
    for (int64_t i = 0, n = got * channels_; i < n; ++i)
        if (!std::isfinite(out[i]))
            out[i] = 0.0f;
    return static_cast<int64_t>(got);
}

bool SampleSource::seek(int64_t frame) {
    if (!seekable_ || frame < 0)
        return false;
    return sf_seek(file_, frame, SEEK_SET) == frame;
}

} // namespace plat
