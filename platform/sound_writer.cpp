/*
 * Writes a whole buffer of interleaved floats to a new sound file in one call.
 */
#include "platform/sound_writer.h"

#include <sndfile.h>

namespace plat {

bool writeSoundFile(const std::string& fileName, SoundFileKind kind, int rate, int channels,
                    const std::vector<float>& samples) {
    if (rate <= 0 || channels <= 0)
        return false;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = kind == SoundFileKind::Mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)
                                             : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(fileName.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Floats beyond full scale are clipped, not wrapped.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Only whole frames are written: 7 floats in 2 channels give 3 frames, and the last float is
    // left out.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    // The close comes first in the test so that it also runs after a short write.
    return sf_close(file) == 0 && ok;
}

} // namespace plat
