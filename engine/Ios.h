#pragma once
// The OS driver interface: the window, the frame loop, the game clock and
// the time step, and the callbacks the loop calls.
#include "engine/deviceConfig.h"
#include "platform/window.h"

#include <boost/function.hpp>

#include <string>

class VorloDevice;

class Ios {
public:
    using updateFn = boost::function<bool()>;
    using voidFn = boost::function<void()>;

    virtual ~Ios() = default;
    virtual bool create(const deviceConfig* config) = 0;
    virtual bool run() = 0;
    virtual bool destroy() = 0;
    virtual void setDevice(VorloDevice* device) = 0;
    virtual bool isActive() = 0;
    virtual float getTime() = 0;
    virtual float getDeltaTime() = 0;
    virtual int32_t getFps() = 0;
    virtual void setFullScreen(bool full) = 0;
    virtual void setTitle(const char* title) = 0;
    virtual std::string getTitle() = 0;
    virtual void hideToTray(const char* tip) = 0;
    virtual plat::HWND getHwnd() = 0;
    virtual void setUpdateFunc(updateFn fn) = 0;
    virtual void setRenderFunc(voidFn fn) = 0;
    virtual void setFocusGainFunc(voidFn fn) = 0;
    virtual void setFocusLostFunc(voidFn fn) = 0;
    virtual void setCloseFunc(voidFn fn) = 0;
    virtual bool shellExecute(const char* file) = 0;
};
