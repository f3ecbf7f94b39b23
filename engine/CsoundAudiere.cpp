/*
 * Plays one sound by forwarding each call to a platform stream that load opens on the driver's
 * device. Everything hangs on whether that stream exists: a failed load leaves it null, and each
 * method then falls back to a fixed answer or does nothing.
 */
#include "engine/CsoundAudiere.h"

#include "engine/CsndAudiere.h"
#include "engine/log.h"
#include "platform/audio.h"
#include "platform/sample_source.h"

#include <string>

CsoundAudiere::~CsoundAudiere() {
    // The stream goes before this sound's share of the device it was opened on.
    stream.reset();
    audioDevice.reset();
}

bool CsoundAudiere::load(const char* fileName, bool streaming) {
    // Dropping the old stream first means that a failed reload leaves silence, not the previous
    // sound.
    stream.reset();
    // current() does not create a driver, so loading before one exists takes the no-device path
    // below.
    driver = CsndAudiere::current();
    audioDevice = driver ? driver->audioDevice : nullptr;
    if (!fileName) {
        logPrint("ERROR::Snd::Audiere::cannot load a sound without a file name\n");
        return false;
    }
    if (!audioDevice) {
        logPrint("ERROR::Snd::Audiere::no output device for %s\n", fileName);
        return false;
    }
    std::string why;
    std::shared_ptr<plat::SampleSource> source = plat::SampleSource::open(fileName, &why);
    if (!source) {
        logPrint("ERROR::Snd::Audiere::cannot open sound %s: %s\n", fileName, why.c_str());
        return false;
    }
    // The stream keeps the source if it needs it.
    stream = plat::OutputStream::open(audioDevice, source, streaming, &why);
    if (!stream) {
        logPrint("ERROR::Snd::Audiere::cannot decode sound %s: %s\n", fileName, why.c_str());
        return false;
    }
    return true;
}

// A sound without a stream is silent: nothing plays, and it reads as a
// stopped sound of length 0 at full volume, centred.
void CsoundAudiere::play() {
    if (stream)
        stream->play();
}

void CsoundAudiere::stop() {
    if (stream)
        stream->stop();
}

void CsoundAudiere::reset() {
    if (stream)
        stream->reset();
}

bool CsoundAudiere::isPlaying() { return stream && stream->isPlaying(); }

bool CsoundAudiere::isSeekable() { return stream && stream->isSeekable(); }

int32_t CsoundAudiere::getLength() { return stream ? stream->getLength() : 0; }

bool CsoundAudiere::getRepeat() { return stream && stream->getRepeat(); }

float CsoundAudiere::getVolume() { return stream ? stream->getVolume() : 1.0f; }

float CsoundAudiere::getPan() { return stream ? stream->getPan() : 0.0f; }

int32_t CsoundAudiere::getPosition() { return stream ? stream->getPosition() : 0; }

// Without a stream the setters drop their value instead of storing it: a volume of 0.5 set before
// load is lost, and getVolume still reads 1.0. Settings therefore belong after a successful load.
void CsoundAudiere::setRepeat(bool repeat) {
    if (stream)
        stream->setRepeat(repeat);
}

void CsoundAudiere::setVolume(float volume) {
    if (stream)
        stream->setVolume(volume);
}

void CsoundAudiere::setPan(float pan) {
    if (stream)
        stream->setPan(pan);
}

void CsoundAudiere::setPosition(int32_t position) {
    if (stream)
        stream->setPosition(position);
}
