#include "platform/sample_source.h"

#include <sndfile.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// More channels than this are no sound the game plays: the mixer keeps a
// buffer per channel, and a header is all it takes to declare 1024.
constexpr int kMaxChannels = 8;

// Whether an ID3v2 tag (the MP3 metadata block, whose header states its
// length) claims to run past the end of the file. The MP3 decoder allocates a
// tag's whole stated length before reading it, and it meets tags at the start
// and inside the stream alike, so the whole file is looked through.
bool id3TagRunsPastTheEnd(const std::string& fileName, int64_t fileSize) {
    FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f)
        return false;
    constexpr size_t kHeader = 10;
    uint8_t buffer[65536];
    size_t held = 0;   // bytes in the buffer
    int64_t base = 0;  // the file offset of buffer[0]
    bool pastTheEnd = false;
    for (;;) {
        const size_t got = std::fread(buffer + held, 1, sizeof buffer - held, f);
        held += got;
        if (held < kHeader)
            break;
        size_t i = 0;
        for (; i + kHeader <= held && !pastTheEnd; ++i) {
            const uint8_t* h = buffer + i;
            if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] < 2 || h[3] > 4 || h[4] == 0xFF ||
                ((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0)
                continue;
            const int64_t body = int64_t(h[6]) << 21 | int64_t(h[7]) << 14 | int64_t(h[8]) << 7 | int64_t(h[9]);
            const int64_t footer = (h[3] == 4 && (h[5] & 0x10) != 0) ? 10 : 0;
            pastTheEnd = base + static_cast<int64_t>(i) + static_cast<int64_t>(kHeader) + body + footer > fileSize;
        }
        if (pastTheEnd || got == 0)
            break;
        // Keep the bytes that may begin a header cut by the buffer's end.
        std::memmove(buffer, buffer + i, held - i);
        base += static_cast<int64_t>(i);
        held -= i;
    }
    std::fclose(f);
    return pastTheEnd;
}

// Why a file that is there, and is a regular file, did not open as sound.
// libsndfile's reason for a failed open is its last error, which is kept
// only where it speaks of the file's contents or of a system error: for some
// damaged files (an MP3 cut short, for one) that reason claims the file does
// not exist.
std::string whyNotSound() {
    std::string why = "cannot be read as sound";
    const int code = sf_error(nullptr);
    if (code == SF_ERR_UNRECOGNISED_FORMAT || code == SF_ERR_MALFORMED_FILE || code == SF_ERR_UNSUPPORTED_ENCODING ||
        code == SF_ERR_SYSTEM)
        why += std::string(" (") + sf_strerror(nullptr) + ")";
    return why;
}

} // namespace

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
        return fail(errno == ENOENT ? "no such file" : std::strerror(errno));
    if (!S_ISREG(sb.st_mode))
        return fail("not a regular file");
    if (id3TagRunsPastTheEnd(fileName, static_cast<int64_t>(sb.st_size)))
        return fail("a tag runs past the end of the file");

    SF_INFO info{};
    SNDFILE* file = sf_open(fileName.c_str(), SFM_READ, &info);
    if (!file)
        return fail(whyNotSound());
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return fail("no channels or no sample rate");
    }
    if (info.channels > kMaxChannels) {
        sf_close(file);
        return fail("more than 8 channels");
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
