#pragma once
// The program's window and its message queue: the stand-in for the Win32
// window class, window, message loop and window procedure, over SDL2.
//
// SDL's events become the messages the OS driver's window procedure handles:
// the close box becomes the system menu's close command (whose default
// handling destroys the window, which sends the destroy message, whose
// handler posts the quit message), focus changes become the activate-app
// message and exposure becomes a paint.
//
// Test seams: headless windows (no SDL, only the record) and a replaceable
// event source, so a test can script what the window system says.
#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace plat {

struct WindowRec;
using HWND = WindowRec*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND, uint32_t, WPARAM, LPARAM);

// Message numbers (the values of the original platform).
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_DESTROY = 0x0002,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ACTIVATEAPP = 0x001C,
    WM_SYSCOMMAND = 0x0112,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_USER = 0x0400,
};
constexpr WPARAM SC_CLOSE = 0xF060;

// Window styles.
enum : uint32_t {
    WS_POPUP = 0x80000000u,
    WS_VISIBLE = 0x10000000u,
    WS_CAPTION = 0x00C00000u,
    WS_SYSMENU = 0x00080000u,
    WS_MINIMIZEBOX = 0x00020000u,
    WS_EX_TOPMOST = 0x00000008u,
};
// Class styles.
enum : uint32_t { CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8, CS_OWNDC = 0x20 };
// Show commands.
enum : int { SW_HIDE = 0, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5 };
// System metrics.
enum : int { SM_CYCAPTION = 4, SM_CXFIXEDFRAME = 7, SM_CYFIXEDFRAME = 8 };

struct MSG {
    HWND hwnd = nullptr;
    uint32_t message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct WNDCLASS {
    uint32_t style = 0;
    WNDPROC proc = nullptr;
    std::string name;
};

bool registerClass(const WNDCLASS& wc);
bool unregisterClass(const std::string& name);

// Creates a window of a registered class; the size is the outer size (which
// here equals the client area: the desktop draws the frame outside it).
// Returns null on failure. WS_VISIBLE shows the window at once.
HWND createWindow(uint32_t exStyle, const std::string& className, const std::string& title, uint32_t style, int x,
                  int y, int width, int height);
// Sends the destroy message to the window procedure, then destroys the window.
bool destroyWindow(HWND hwnd);
bool isWindow(HWND hwnd);

void showWindow(HWND hwnd, int cmd);
// Sends a paint message at once if the window needs painting.
void updateWindow(HWND hwnd);
bool setWindowText(HWND hwnd, const std::string& text);
std::string windowText(HWND hwnd);
bool isVisible(HWND hwnd);

// Switch between the windowed (caption) and the full-screen (pop-up, topmost)
// styles; x, y, w, h are the new outer rectangle.
void setWindowStyle(HWND hwnd, uint32_t style, uint32_t exStyle);
void setWindowPos(HWND hwnd, bool topmost, int x, int y, int width, int height);
uint32_t windowStyle(HWND hwnd);
uint32_t windowExStyle(HWND hwnd);
void windowRect(HWND hwnd, int& x, int& y, int& width, int& height);

int getSystemMetrics(int index);

// The message queue of the program's one thread.
bool peekMessage(MSG& msg); // removes the message it returns
LRESULT dispatchMessage(const MSG& msg);
LRESULT sendMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
bool postMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
void postQuitMessage(int code);
LRESULT defWindowProc(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);

// What the window system can say about a window.
enum class WindowEvent { Close, FocusGained, FocusLost, Exposed };
// Turns a window-system event into the messages the window procedure sees.
void deliverWindowEvent(HWND hwnd, WindowEvent ev);

// The source of window-system events; peekMessage pumps it before looking at
// the queue. The default source is SDL's event queue.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void pump() = 0;
};
void setEventSource(EventSource* source); // null: SDL

// SDL events that are not about windows (keys, mouse wheel, controllers) are
// passed on to observers, such as the input stand-in.
using SdlEventObserver = void (*)(const SDL_Event& ev, void* context);
void addSdlEventObserver(SdlEventObserver fn, void* context);
void removeSdlEventObserver(SdlEventObserver fn, void* context);

// Told right before a window's SDL window is destroyed (the graphics
// stand-in lets go of its context then).
using WindowGoneObserver = void (*)(HWND hwnd, void* context);
void addWindowGoneObserver(WindowGoneObserver fn, void* context);
void removeWindowGoneObserver(WindowGoneObserver fn, void* context);

// Headless windows: records only, no SDL window (the tests' window).
void setHeadless(bool headless);
bool headless();

// The SDL window behind a window, for the graphics and input stand-ins; null
// for a headless window.
SDL_Window* sdlWindow(HWND hwnd);
// The first live window (the program has one), or null.
HWND mainWindow();

// Number of live windows, registered classes and waiting messages (for tests).
int windowCount();
int classCount();
int queuedMessages();
// Test seam: back to the state of first use: every window destroyed (each
// still gets its destroy message), every class unregistered, the message
// queue emptied.
void resetWindowSystem();

} // namespace plat
