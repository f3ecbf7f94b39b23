#pragma once
// The sound driver interface: the output device, and sounds made from files.
class VorloDevice;
class Isound;

class Isnd {
public:
    virtual ~Isnd() = default;
    // Opens the output device.
    virtual bool create() = 0;
    // Does nothing: the output device goes with the driver.
    virtual void destroy() = 0;
    virtual void setDevice(VorloDevice* device) = 0;
    // A new sound from a file in the working directory, streamed while
    // playing or decoded whole first. Always a sound, silent if the file
    // could not be played; the caller gives it back through releaseSound.
    virtual Isound* createSound(const char* fileName, bool streaming) = 0;
    // Deletes a sound; null is ignored.
    virtual void releaseSound(Isound* sound) = 0;
};
