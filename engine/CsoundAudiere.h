#pragma once
// One sound of the sound driver: an output stream of the platform's audio
// layer. Without a stream (the file could not be played) it is silent.
#include "engine/Isound.h"

#include <memory>

class CsndAudiere;
namespace plat {
class AudioDevice;
class OutputStream;
} // namespace plat

class CsoundAudiere : public Isound {
public:
    CsoundAudiere() = default;
    ~CsoundAudiere() override;
    CsoundAudiere(const CsoundAudiere&) = delete;
    CsoundAudiere& operator=(const CsoundAudiere&) = delete;

    // Opens the file, its format found from its contents, and makes the
    // stream. False, with an "ERROR::Snd::Audiere::" line, when the file
    // cannot be opened or decoded; the sound then stays silent.
    bool load(const char* fileName, bool streaming) override;
    void unload() override {}
    void play() override;
    void stop() override;
    void reset() override;
    bool isPlaying() override;
    bool isSeekable() override;
    int32_t getLength() override;
    bool getRepeat() override;
    float getVolume() override;
    float getPan() override;
    int32_t getPosition() override;
    void setRepeat(bool repeat) override;
    void setVolume(float volume) override;
    void setPan(float pan) override;
    void setPosition(int32_t position) override;

    CsndAudiere* driver = nullptr;
    std::shared_ptr<plat::AudioDevice> audioDevice;
    std::shared_ptr<plat::OutputStream> stream;
};
