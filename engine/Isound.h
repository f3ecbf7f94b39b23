#pragma once
// One playable sound of the sound driver. Volume runs from 0 (silent) to 1
// (full), pan from -1 (left) to 1 (right); length and position count sample
// frames. Every operation is safe on a sound whose file could not be played:
// it stays silent and reports nothing playing.
#include <cstdint>

class Isound {
public:
    virtual ~Isound() = default;
    virtual bool load(const char* fileName, bool streaming) = 0;
    virtual void unload() = 0;
    virtual void play() = 0;
    // Pauses; play goes on from the same place.
    virtual void stop() = 0;
    // Back to the start.
    virtual void reset() = 0;
    virtual bool isPlaying() = 0;
    virtual bool isSeekable() = 0;
    virtual int32_t getLength() = 0;
    virtual bool getRepeat() = 0;
    virtual float getVolume() = 0;
    virtual float getPan() = 0;
    virtual int32_t getPosition() = 0;
    virtual void setRepeat(bool repeat) = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setPan(float pan) = 0;
    virtual void setPosition(int32_t position) = 0;
};
