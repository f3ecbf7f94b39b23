#pragma once
// The OS driver: the program's one window and its fixed-interval frame loop.
#include "engine/Ios.h"

class CosWin32 : public Ios {
public:
    // The driver, allocated on the first call.
    static CosWin32* instance();
    // The driver if it exists, without making one.
    static CosWin32* current();
    ~CosWin32() override;

    bool create(const deviceConfig* config) override;
    bool run() override;
    bool destroy() override;
    void setDevice(VorloDevice* d) override { device = d; }
    bool isActive() override { return active; }
    float getTime() override { return gameTime; }
    float getDeltaTime() override { return deltaTime; }
    int32_t getFps() override { return fpsShown; }
    void setFullScreen(bool full) override;
    void setTitle(const char* title) override;
    std::string getTitle() override;
    void hideToTray(const char* tip) override { trayIcon(true, tip); }
    plat::HWND getHwnd() override { return hwnd; }
    void setUpdateFunc(updateFn fn) override { updateFunc = fn; }
    void setRenderFunc(voidFn fn) override { renderFunc = fn; }
    void setFocusGainFunc(voidFn fn) override { focusGainFunc = fn; }
    void setFocusLostFunc(voidFn fn) override { focusLostFunc = fn; }
    void setCloseFunc(voidFn fn) override { closeFunc = fn; }
    bool shellExecute(const char* file) override;

    // The frame loop in its three parts, which run() puts together: the
    // start (active, logged), one frame at a time, and the end. frame()
    // dispatches the waiting messages and waits out the interval, then runs
    // one update and, unless the update ended the loop, one render; it
    // returns false when the loop ends instead (the quit message, or an
    // update that returned true). Tests step the game with it.
    void startLoop();
    bool frame();
    void endLoop();

    void setActive(bool a);
    void trayIcon(bool add, const char* tip);

    VorloDevice* device = nullptr;
    const deviceConfig* config = nullptr;
    updateFn updateFunc;
    voidFn renderFunc;
    voidFn focusGainFunc;
    voidFn focusLostFunc;
    voidFn closeFunc;
    bool active = false;
    bool hInstance = false; // the class is registered for this program
    plat::HWND hwnd = nullptr;
    float windowRect[4] = {0, 0, 0, 0};
    float gameTime = 0.0f;
    float deltaTime = 0.0f;
    uint32_t intervalMs = 0;
    int32_t fpsShown = 0;
    uint32_t lastFrameMs = 0;
    uint32_t fpsWindowStartMs = 0;
    int32_t frameCount = 0;

private:
    CosWin32() = default;
    CosWin32(const CosWin32&) = delete;
    CosWin32& operator=(const CosWin32&) = delete;
};

// The window procedure of "VORLO__WNDCLASS".
plat::LRESULT osWndProc(plat::HWND hwnd, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
