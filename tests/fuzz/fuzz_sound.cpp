// Feeds arbitrary bytes to the sound reader as a sound file, reads some of
// it, seeks back and streams it on an offline device. The file's name ends in
// ".mp3", as the game's music does, so that the MP3 decoder takes what no
// other format claims.
#include "platform/audio.h"
#include "platform/sample_source.h"

#include "tests/fuzz/memory_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string g_name;

void removeName() { unlink(g_name.c_str()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("sound");
    static std::shared_ptr<plat::AudioDevice> device;
    if (g_name.empty()) {
        g_name = (std::filesystem::temp_directory_path() / ("tbx_fuzz_sound_" + std::to_string(getpid()) + ".mp3"))
                     .string();
        unlink(g_name.c_str());
        if (symlink(file.path(), g_name.c_str()) != 0)
            abort();
        atexit(removeName);
        plat::setAudioOffline(true);
        device = plat::AudioDevice::open(nullptr);
    }
    if (!file.fill(data, size))
        return 0;
    std::string why;
    auto source = plat::SampleSource::open(g_name, &why);
    if (!source) {
        if (why.empty())
            abort();
        return 0;
    }
    if (source->channels() < 1 || source->channels() > 8 || source->sampleRate() <= 0)
        abort();
    std::vector<float> buffer(static_cast<size_t>(1024 * source->channels()));
    for (int i = 0; i < 16 && source->read(buffer.data(), 1024) > 0; ++i) {
    }
    source->seek(0);
    if (auto stream = plat::OutputStream::open(device, source, true, &why)) {
        stream->play();
        device->render(1024);
    }
    return 0;
}
