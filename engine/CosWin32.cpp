/*
 * Opens the program's window and runs the frame loop that calls the game's update and render
 * functions. create registers the class, sizes and shows the window and starts the clocks; frame
 * then empties the message queue, waits for the interval and advances gameTime, which the input
 * driver reads through getTime. Window messages come back through osWndProc, which finds the
 * driver with current. The active flag gates the loop: while it is false, messages are still
 * handled but game time stands still.
 */
#include "engine/CosWin32.h"

#include "engine/Igx.h"
#include "engine/VorloDevice.h"
#include "engine/log.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"
#include "platform/timer.h"
#include "platform/tray.h"

#include <cstdio>

namespace {
CosWin32* g_os = nullptr;

const char* const kClassName = "VORLO__WNDCLASS";
// There is no sizing border among these bits, which fits the fixed-frame metrics that create
// measures with.
constexpr uint32_t kWindowedStyle = 0x90CA0000u;   // pop-up, visible, caption, system menu, minimise box
constexpr uint32_t kFullScreenStyle = 0x90000000u; // pop-up, visible
// Lies above WM_USER (0x400), clear of the system's own window messages.
constexpr uint32_t kTrayMessage = 0x1001;
} // namespace

CosWin32* CosWin32::instance() {
    if (!g_os)
        g_os = new CosWin32();
    return g_os;
}

CosWin32* CosWin32::current() { return g_os; }

// The window and the class are destroy's business. Clearing g_os makes current return null, which
// osWndProc checks for.
CosWin32::~CosWin32() {
    if (g_os == this)
        g_os = nullptr;
}

// The settings are kept by pointer, not copied, so they must outlive the driver: getTitle reads
// them later and setFullScreen writes to them.
bool CosWin32::create(const deviceConfig* settings) {
    logPrint("info::OS::WIN32::begin create OS!\n");
    const plat::LocalTime t = plat::localTime();
    logPrint("info::OS::WIN32::Date: %02d.%02d.%d, %02d:%02d:%02d\n", t.day, t.month, t.year, t.hour, t.minute,
             t.second);
    logPrint("info::OS::WIN32::Application: %s\n", settings->title.c_str());
    const plat::OsVersion v = plat::osVersion();
    logPrint("info::OS::WIN32::OS: %s %ld.%ld.%ld\n", v.name.c_str(), v.major, v.minor, v.build);
    const plat::MemoryStatus m = plat::memoryStatus();
    // Shifting by 10 turns bytes into K, so 8589934592 bytes are logged as 8388608K.
    logPrint("info::OS::WIN32::Memory: %ldK total, %ldK free\n", static_cast<long>(m.totalBytes >> 10),
             static_cast<long>(m.availableBytes >> 10));

    config = settings;
    plat::WNDCLASS wc;
    // Without CS_DBLCLKS the window would get no double-click messages; CS_OWNDC gives it a device
    // context of its own.
    wc.style = plat::CS_VREDRAW | plat::CS_HREDRAW | plat::CS_DBLCLKS | plat::CS_OWNDC;
    wc.proc = osWndProc;
    wc.name = kClassName;
    if (!plat::registerClass(wc)) {
        logPrint("ERROR: register windows class failed!!!");
        return false;
    }
    hInstance = true;

    // The configured size is taken as the inner area, and the frame on both sides and the caption
    // are added. With a 3-pixel frame and a 22-pixel caption, 800 x 600 becomes 806 x 628.
    const int outerW = static_cast<int>(2.0f * static_cast<float>(plat::getSystemMetrics(plat::SM_CXFIXEDFRAME)) +
                                        config->width);
    const int outerH = static_cast<int>(2.0f * static_cast<float>(plat::getSystemMetrics(plat::SM_CYFIXEDFRAME)) +
                                        static_cast<float>(plat::getSystemMetrics(plat::SM_CYCAPTION)) +
                                        config->height);
    // Left, top, right and bottom are filled in even for a full-screen start, because
    // setFullScreen places the window from them later.
    windowRect[0] = config->x;
    windowRect[1] = config->y;
    windowRect[2] = config->x + static_cast<float>(outerW);
    windowRect[3] = config->y + static_cast<float>(outerH);
    if (config->fullScreen == 0)
        hwnd = plat::createWindow(0, kClassName, config->title, kWindowedStyle, static_cast<int>(config->x),
                                  static_cast<int>(config->y), outerW, outerH);
    else
        hwnd = plat::createWindow(plat::WS_EX_TOPMOST, kClassName, config->title, kFullScreenStyle, 0, 0, 0, 0);
    logPrint("info::OS::WIN32::create os complete!\n");

    plat::showWindow(hwnd, plat::SW_SHOW);
    plat::updateWindow(hwnd);
    // A 1 ms timer resolution keeps the short sleeps in frame from lasting a much coarser system
    // tick.
    plat::timeBeginPeriod(1);

    gameTime = 0.0f;
    lastFrameMs = fpsWindowStartMs = plat::timeGetTime();
    frameCount = 0;
    fpsShown = 0;
    // Cut to whole milliseconds: 60 fps gives 16. A rate of 0 or less gives 0, and frame then
    // waits only for its 1 ms minimum.
    intervalMs = config->fps > 0 ? static_cast<uint32_t>(1000.0 / config->fps) : 0;
    return true;
}

bool CosWin32::run() {
    startLoop();
    while (frame()) {
    }
    endLoop();
    return true;
}

// Sets the flag directly, so focusGainFunc is not called for the start.
void CosWin32::startLoop() {
    active = true;
    logPrint("info::OS::WIN32::start os!\n");
}

void CosWin32::endLoop() {
    logPrint("info::OS::WIN32::end os!\n");
    active = false;
}

bool CosWin32::frame() {
    for (;;) {
        plat::MSG msg;
        if (plat::peekMessage(msg)) {
            if (msg.message == plat::WM_QUIT)
                return false;
            plat::dispatchMessage(msg);
            // Back for the next message, so that the queue is empty before a frame runs.
            continue;
        }
        if (!active) {
            // Sleeping avoids a busy loop in the background. A pause of 200 ms or more is not
            // added to the game time, because the clamp below replaces it.
            plat::sleepMs(1);
            continue;
        }
        uint32_t elapsed;
        // At least 1 ms must pass, so that the step is not 0 without an interval. The unsigned
        // subtraction stays right when the millisecond counter wraps to 0.
        do {
            elapsed = plat::timeGetTime() - lastFrameMs;
        } while (elapsed < 1);
        if (elapsed < intervalMs) {
            // Sleeps only while more than 3 ms remain, since a sleep can overrun: with a 16 ms
            // interval it sleeps below 13 ms and spins through the rest.
            if (elapsed + 3 < intervalMs)
                plat::sleepMs(1);
            continue;
        }
        // The step is clamped on the whole milliseconds, so that 200 ms is
        // replaced whatever the rounding of the product.
        if (elapsed >= 200)
            deltaTime = intervalMs > 0 ? static_cast<float>(intervalMs) * 0.001f : 0.01f;
        else
            deltaTime = static_cast<float>(elapsed) * 0.001f;
        gameTime += deltaTime;
        lastFrameMs = plat::timeGetTime();
        if (lastFrameMs - fpsWindowStartMs >= 1000) {
            char caption[32];
            snprintf(caption, sizeof caption, "fps is %d", frameCount);
            plat::setWindowText(hwnd, caption);
            fpsShown = frameCount;
            frameCount = 0;
            fpsWindowStartMs = lastFrameMs;
        } else {
            frameCount += 1;
        }
        if (updateFunc && updateFunc())
            return false;
        if (renderFunc)
            renderFunc();
        return true;
    }
}

// The window goes first, because Windows does not unregister a class that still has one.
bool CosWin32::destroy() {
    if (hwnd) {
        plat::destroyWindow(hwnd);
        hwnd = nullptr;
    }
    if (hInstance) {
        plat::unregisterClass(kClassName);
        hInstance = false;
    }
    return true;
}

// The flag changes before the callback, which therefore already sees the new state through
// isActive.
void CosWin32::setActive(bool a) {
    active = a;
    if (a) {
        if (focusGainFunc)
            focusGainFunc();
    } else if (focusLostFunc) {
        focusLostFunc();
    }
}

void CosWin32::setFullScreen(bool full) {
    if (!config || (config->fullScreen != 0) == full)
        return;
    // The settings are the device's own record.
    const_cast<deviceConfig*>(config)->fullScreen = full ? 1 : 0;
    if (full) {
        // Only the topmost bit is changed; the other extended style bits are carried over.
        plat::setWindowStyle(hwnd, kFullScreenStyle, plat::windowExStyle(hwnd) | plat::WS_EX_TOPMOST);
        plat::setWindowPos(hwnd, true, 0, 0, 0, 0);
    } else {
        plat::setWindowStyle(hwnd, kWindowedStyle, plat::windowExStyle(hwnd) & ~plat::WS_EX_TOPMOST);
        plat::setWindowPos(hwnd, false, static_cast<int>(windowRect[0]), static_cast<int>(windowRect[1]),
                           static_cast<int>(windowRect[2] - windowRect[0]),
                           static_cast<int>(windowRect[3] - windowRect[1]));
    }
    // The graphics driver is reset last, when the window already has its new style and place.
    if (device && device->gx)
        device->gx->reset(full);
}

void CosWin32::setTitle(const char* title) { plat::setWindowText(hwnd, title ? title : ""); }

// Gives the title from the settings, which neither setTitle nor the fps caption changes.
std::string CosWin32::getTitle() { return config ? config->title : std::string(); }

void CosWin32::trayIcon(bool add, const char* tip) {
    if (add)
        plat::trayAdd(hwnd, kTrayMessage, tip ? tip : "");
    else
        plat::trayDelete(hwnd);
}

bool CosWin32::shellExecute(const char* file) { return file && plat::shellOpen(file); }

// Uses current rather than instance, so that a message arriving without a driver does not allocate
// one.
plat::LRESULT osWndProc(plat::HWND hwnd, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
    CosWin32* os = CosWin32::current();
    switch (message) {
    case plat::WM_ACTIVATEAPP:
        // Only a real change is passed on, so repeated messages do not call the focus functions
        // again.
        if (os && os->active != (wParam == 1))
            os->setActive(wParam == 1);
        return 0;
    case plat::WM_DESTROY:
        // Posts the quit message that makes frame return false.
        plat::postQuitMessage(0);
        return 0;
    case plat::WM_PAINT:
        if (os && os->renderFunc)
            os->renderFunc();
        // The default handling marks the window as painted; otherwise Windows would keep sending
        // WM_PAINT.
        return plat::defWindowProc(hwnd, message, wParam, lParam);
    case plat::WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so they are masked off before the
        // comparison.
        if ((wParam & 0xFFF0u) == plat::SC_CLOSE && os && os->closeFunc) {
            os->closeFunc();
            os->active = false;
        }
        return plat::defWindowProc(hwnd, message, wParam, lParam);
    case kTrayMessage:
        if (lParam == plat::WM_LBUTTONDBLCLK && os)
            os->trayIcon(false, "");
        return plat::defWindowProc(hwnd, message, wParam, lParam);
    default:
        return plat::defWindowProc(hwnd, message, wParam, lParam);
    }
}
