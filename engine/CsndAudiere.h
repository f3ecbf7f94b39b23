#pragma once
// The sound driver: one output device of the platform's audio layer, and the
// sounds played on it.
#include "engine/Isnd.h"

#include <memory>

namespace plat {
class AudioDevice;
}

class CsndAudiere : public Isnd {
public:
    // The driver, allocated on the first call.
    static CsndAudiere* instance();
    // The driver if it exists, without making one.
    static CsndAudiere* current();
    ~CsndAudiere() override;

    bool create() override;
    void destroy() override {}
    void setDevice(VorloDevice* d) override { device = d; }
    Isound* createSound(const char* fileName, bool streaming) override;
    void releaseSound(Isound* sound) override;

    VorloDevice* device = nullptr;
    // Shared with every sound made on it: the device outlives its sounds.
    std::shared_ptr<plat::AudioDevice> audioDevice;

private:
    CsndAudiere() = default;
    CsndAudiere(const CsndAudiere&) = delete;
    CsndAudiere& operator=(const CsndAudiere&) = delete;
};
