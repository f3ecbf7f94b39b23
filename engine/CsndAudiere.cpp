/*
 * Keeps the single sound driver and opens the output device that its sounds play on. create has to
 * succeed before createSound can give an audible sound, because each sound takes its share of the
 * device while loading.
 */
#include "engine/CsndAudiere.h"

#include "engine/CsoundAudiere.h"
#include "engine/log.h"
#include "platform/audio.h"

#include <string>

namespace {
CsndAudiere* g_snd = nullptr;
} // namespace

CsndAudiere* CsndAudiere::instance() {
    if (!g_snd)
        g_snd = new CsndAudiere();
    return g_snd;
}

CsndAudiere* CsndAudiere::current() { return g_snd; }

CsndAudiere::~CsndAudiere() {
    // The platform closes the output device when its last sound has gone too.
    audioDevice.reset();
    // Clearing the pointer lets a later instance() build a new driver instead of returning a
    // deleted one.
    if (g_snd == this)
        g_snd = nullptr;
}

bool CsndAudiere::create() {
    logPrint("info::Snd::Audiere::begin create snd!\n");
    std::string why;
    audioDevice = plat::AudioDevice::open(&why);
    if (!audioDevice) {
        logPrint("ERROR::Snd::Audiere::no output device: %s\n", why.c_str());
        logPrint("ERROR::Snd::Audiere::create snd Audiere Failed!\n");
        return false;
    }
    const plat::AudioDeviceInfo& info = audioDevice->info();
    if (!info.fallbackReason.empty())
        logPrint("info::Snd::Audiere::no sound device (%s), using the silent device\n", info.fallbackReason.c_str());
    else if (info.silent && !audioDevice->offline())
        logPrint("info::Snd::Audiere::using the silent device\n");
    logPrint("info::Snd::Audiere::output device: %s, %d Hz\n", info.driver.c_str(), info.rate);
    logPrint("info::Snd::Audiere::create snd complete!\n");
    return true;
}

// The result of load is not passed on: a file that fails to load still yields a sound object, a
// silent one, which the caller hands back through releaseSound.
Isound* CsndAudiere::createSound(const char* fileName, bool streaming) {
    auto* sound = new CsoundAudiere();
    sound->load(fileName, streaming);
    return sound;
}

void CsndAudiere::releaseSound(Isound* sound) { delete sound; }
