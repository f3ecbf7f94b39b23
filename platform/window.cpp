/*
 * Runs a small Win32-style window system on top of SDL, with classes, window records and one
 * message queue held in a single State. peekMessage first pumps SDL or the installed event source,
 * whose window events become posted messages or a paint flag, and then hands out one message.
 * dispatchMessage passes that to the window's procedure, which can fall back on defWindowProc. A
 * handle is the address of its window record, so it is looked up in the window list before it is
 * used. In headless mode a window is a record with no SDL window behind it.
 */
#include "platform/window.h"

#include "platform/leak_scope.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

// What an HWND points to. The State's list owns each record through a unique_ptr, so the address
// stays the same when the list grows or shifts.
struct WindowRec {
    std::string className;
    WNDPROC proc = nullptr;
    std::string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    // Set when a window is shown or exposed, cleared by defWindowProc on WM_PAINT. Several
    // exposures before a paint therefore give one paint.
    bool needsPaint = false;
    // Set for the rest of the record's life once destroyWindow has begun; isWindow is false from
    // then on, while live stays true.
    bool destroying = false;
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
};

namespace {

struct State {
    std::map<std::string, WNDCLASS> classes;
    std::vector<std::unique_ptr<WindowRec>> windows;
    std::deque<MSG> queue;
    EventSource* source = nullptr;
    std::vector<std::pair<SdlEventObserver, void*>> observers;
    std::vector<std::pair<WindowGoneObserver, void*>> goneObservers;
    bool headless = false;
    bool videoUp = false;
};

State& st() {
    static State s;
    return s;
}

// Compares addresses without reading through h, so a handle whose record is gone can be asked
// about.
bool live(HWND h) {
    if (!h)
        return false;
    for (auto& w : st().windows)
        if (w.get() == h)
            return true;
    return false;
}

HWND bySdlId(uint32_t id) {
    // Headless records have no SDL window and keep the id 0, so they are passed over.
    for (auto& w : st().windows)
        if (w->sdl && w->sdlId == id)
            return w.get();
    return nullptr;
}

bool initVideo() {
    if (st().videoUp)
        return true;
    ThirdPartyAllocations scope;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Set only on success, so after a failure the next window creation tries again.
    st().videoUp = true;
    return true;
}

// The graphics stand-in draws with OpenGL's compatibility profile and a 16-bit
// depth buffer, so every window is made able to carry such a context.
void setGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

void applySdlStyle(WindowRec& w) {
    if (!w.sdl)
        return;
    // All the bits of WS_CAPTION must be set; a style with only some of them gets no border.
    const bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
    SDL_SetWindowBordered(w.sdl, caption ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(w.sdl, (w.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

void pumpSdl() {
    if (!st().videoUp)
        return;
    SDL_Event ev;
    for (;;) {
        {
            // The scope covers the poll alone and ends before the event is handled, so the
            // handlers below run outside it.
            ThirdPartyAllocations scope;
            if (!SDL_PollEvent(&ev))
                break;
        }
        if (ev.type == SDL_WINDOWEVENT) {
            HWND h = bySdlId(ev.window.windowID);
            if (!h)
                continue;
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                deliverWindowEvent(h, WindowEvent::Close);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                deliverWindowEvent(h, WindowEvent::FocusGained);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                deliverWindowEvent(h, WindowEvent::FocusLost);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                deliverWindowEvent(h, WindowEvent::Exposed);
                break;
            default:
                break;
            }
        } else if (ev.type == SDL_QUIT) {
            // The desktop asks the program to end (a signal, a session end):
            // treat it as the close box of the main window.
            if (HWND h = mainWindow())
                deliverWindowEvent(h, WindowEvent::Close);
        } else {
            // Works on a copy, so an observer may add or remove observers while it runs; the
            // change counts from the next event on.
            auto observers = st().observers;
            for (auto& o : observers)
                o.first(ev, o.second);
        }
    }
}

} // namespace

bool registerClass(const WNDCLASS& wc) {
    // A second registration under the same name is refused and leaves the first in place.
    if (wc.name.empty() || !wc.proc || st().classes.count(wc.name))
        return false;
    st().classes[wc.name] = wc;
    return true;
}

bool unregisterClass(const std::string& name) {
    // A class stays registered as long as one window of it is in the list, even one that is being
    // destroyed.
    for (auto& w : st().windows)
        if (w->className == name)
            return false;
    return st().classes.erase(name) > 0;
}

HWND createWindow(uint32_t exStyle, const std::string& className, const std::string& title, uint32_t style, int x,
                  int y, int width, int height) {
    auto cls = st().classes.find(className);
    if (cls == st().classes.end())
        return nullptr;
    auto rec = std::make_unique<WindowRec>();
    rec->className = className;
    // The procedure is copied from the class, so messages need no class lookup later.
    rec->proc = cls->second.proc;
    rec->title = title;
    rec->style = style;
    rec->exStyle = exStyle;
    rec->x = x;
    rec->y = y;
    rec->width = width;
    rec->height = height;
    if (!st().headless) {
        if (!initVideo())
            return nullptr;
        // SDL reads these attributes when it creates an OpenGL window, so they have to be set
        // before SDL_CreateWindow.
        setGlAttributes();
        // The window starts hidden; showWindow below brings it up if the style has WS_VISIBLE.
        uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
        if ((style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        if (exStyle & WS_EX_TOPMOST)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        // Only SDL gets the raised size: a width of 0 is created as 1, but the record, and so
        // windowRect, still says 0.
        const int w = std::max(width, 1), h = std::max(height, 1);
        ThirdPartyAllocations scope;
        rec->sdl = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
        if (!rec->sdl) {
            // No OpenGL on this display: a plain window still shows the program runs.
            rec->sdl = SDL_CreateWindow(title.c_str(), x, y, w, h, flags & ~static_cast<uint32_t>(SDL_WINDOW_OPENGL));
        }
        if (!rec->sdl)
            return nullptr;
        rec->sdlId = SDL_GetWindowID(rec->sdl);
    }
    // The address is taken before the record moves into the list; moving the unique_ptr does not
    // move the record. The earlier returns free it without it ever being listed.
    HWND h = rec.get();
    st().windows.push_back(std::move(rec));
    if (style & WS_VISIBLE)
        showWindow(h, SW_SHOW);
    return h;
}

// Takes a window down in a fixed order: its procedure hears WM_DESTROY, then the observers are
// told, then the SDL window, its queued messages and the record go. The handle is dead on return.
bool destroyWindow(HWND hwnd) {
    if (!live(hwnd) || hwnd->destroying)
        return false;
    // Set before the message goes out, so a destroyWindow call from inside the procedure returns
    // false instead of starting again. sendMessage still gets through because it asks live, not
    // isWindow.
    hwnd->destroying = true;
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    // The observers run while the record and its SDL window still exist, so they can let go of
    // what they tied to the window. The copy lets them remove themselves meanwhile.
    auto gone = st().goneObservers;
    for (auto& o : gone)
        o.first(hwnd, o.second);
    if (hwnd->sdl) {
        ThirdPartyAllocations scope;
        SDL_DestroyWindow(hwnd->sdl);
    }
    auto& q = st().queue;
    // Messages left for this window must not outlive it. Those without a window, such as WM_QUIT,
    // stay in the queue.
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
    auto& ws = st().windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [hwnd](const std::unique_ptr<WindowRec>& w) { return w.get() == hwnd; }),
             ws.end());
    return true;
}

bool isWindow(HWND hwnd) { return live(hwnd) && !hwnd->destroying; }

void showWindow(HWND hwnd, int cmd) {
    if (!isWindow(hwnd))
        return;
    if (cmd == SW_HIDE) {
        hwnd->visible = false;
        hwnd->style &= ~WS_VISIBLE;
        if (hwnd->sdl)
            SDL_HideWindow(hwnd->sdl);
        return;
    }
    // Only the change from hidden to shown asks for a paint; showing a visible window again does
    // not.
    if (!hwnd->visible)
        hwnd->needsPaint = true;
    hwnd->visible = true;
    hwnd->style |= WS_VISIBLE;
    if (hwnd->sdl) {
        SDL_ShowWindow(hwnd->sdl);
        if (cmd == SW_SHOWMAXIMIZED)
            SDL_MaximizeWindow(hwnd->sdl);
    }
}

void updateWindow(HWND hwnd) {
    // Calls the procedure at once, ahead of whatever is queued, and only if a paint is due.
    if (isWindow(hwnd) && hwnd->needsPaint)
        sendMessage(hwnd, WM_PAINT, 0, 0);
}

bool setWindowText(HWND hwnd, const std::string& text) {
    if (!isWindow(hwnd))
        return false;
    hwnd->title = text;
    if (hwnd->sdl)
        SDL_SetWindowTitle(hwnd->sdl, text.c_str());
    return true;
}

std::string windowText(HWND hwnd) { return isWindow(hwnd) ? hwnd->title : std::string(); }

bool isVisible(HWND hwnd) { return isWindow(hwnd) && hwnd->visible; }

void setWindowStyle(HWND hwnd, uint32_t style, uint32_t exStyle) {
    if (!isWindow(hwnd))
        return;
    // The visible bit already in the record is kept, so a new style without WS_VISIBLE does not
    // mark a shown window as hidden.
    hwnd->style = style | (hwnd->style & WS_VISIBLE);
    hwnd->exStyle = exStyle;
    applySdlStyle(*hwnd);
}

void setWindowPos(HWND hwnd, bool topmost, int x, int y, int width, int height) {
    if (!isWindow(hwnd))
        return;
    if (topmost)
        hwnd->exStyle |= WS_EX_TOPMOST;
    else
        hwnd->exStyle &= ~WS_EX_TOPMOST;
    hwnd->x = x;
    hwnd->y = y;
    hwnd->width = width;
    hwnd->height = height;
    if (hwnd->sdl) {
        applySdlStyle(*hwnd);
        // An empty size is kept in the record but not passed on, and SDL then keeps its old size
        // and position.
        if (width > 0 && height > 0) {
            SDL_SetWindowSize(hwnd->sdl, width, height);
            SDL_SetWindowPosition(hwnd->sdl, x, y);
        }
    }
}

uint32_t windowStyle(HWND hwnd) { return isWindow(hwnd) ? hwnd->style : 0; }
uint32_t windowExStyle(HWND hwnd) { return isWindow(hwnd) ? hwnd->exStyle : 0; }

void windowRect(HWND hwnd, int& x, int& y, int& width, int& height) {
    // Cleared first, so a handle that is no window gives an empty rectangle.
    x = y = width = height = 0;
    if (!isWindow(hwnd))
        return;
    x = hwnd->x;
    y = hwnd->y;
    width = hwnd->width;
    height = hwnd->height;
}

int getSystemMetrics(int) {
    // The client area is what SDL sizes; the desktop's frame and caption lie
    // outside it, so the frame metrics the window arithmetic adds are zero.
    return 0;
}

bool peekMessage(MSG& msg) {
    // An installed source takes the place of SDL's queue altogether: SDL is not polled while it is
    // set.
    if (st().source)
        st().source->pump();
    else
        pumpSdl();
    auto& q = st().queue;
    if (q.empty()) {
        // Like the original platform, a window that needs painting gets its
        // paint message once nothing else is waiting.
        for (auto& w : st().windows) {
            // The flag is not cleared here, so the same paint comes back on each call with an
            // empty queue until WM_PAINT reaches defWindowProc. Among several windows the oldest
            // goes first.
            if (w->needsPaint && w->visible && !w->destroying) {
                msg = MSG{w.get(), WM_PAINT, 0, 0};
                return true;
            }
        }
        return false;
    }
    msg = q.front();
    q.pop_front();
    return true;
}

// Calls the procedure directly and returns its result; the queue is not touched. A window that is
// being destroyed can still be reached this way.
LRESULT sendMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!live(hwnd) || !hwnd->proc)
        return 0;
    return hwnd->proc(hwnd, message, wParam, lParam);
}

LRESULT dispatchMessage(const MSG& msg) {
    // Messages without a window, such as WM_QUIT, go to no procedure; the message loop has to look
    // for them itself.
    if (!msg.hwnd || !isWindow(msg.hwnd))
        return 0;
    return sendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool postMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed and queues a message that belongs to no window; a handle that is no
    // longer a window is refused.
    if (hwnd && !isWindow(hwnd))
        return false;
    st().queue.push_back(MSG{hwnd, message, wParam, lParam});
    return true;
}

void postQuitMessage(int code) { st().queue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(code), 0}); }

LRESULT defWindowProc(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM) {
    if (!isWindow(hwnd))
        return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        // The low four bits do not count, so SC_CLOSE + 2 still closes the window.
        if ((wParam & 0xFFF0u) == SC_CLOSE)
            sendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        // The record is freed in this call, so a procedure that passes WM_CLOSE on must not use
        // the handle's record afterwards.
        destroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        hwnd->needsPaint = false; // the paint validates the window
        return 0;
    default:
        return 0;
    }
}

void deliverWindowEvent(HWND hwnd, WindowEvent ev) {
    if (!isWindow(hwnd))
        return;
    switch (ev) {
    case WindowEvent::Close:
        // The close box goes the long way round: WM_SYSCOMMAND is queued, defWindowProc turns it
        // into WM_CLOSE, and that into destroyWindow. The procedure can stop the close at either
        // message.
        postMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case WindowEvent::FocusGained:
        postMessage(hwnd, WM_ACTIVATEAPP, 1, 0);
        break;
    case WindowEvent::FocusLost:
        postMessage(hwnd, WM_ACTIVATEAPP, 0, 0);
        break;
    case WindowEvent::Exposed:
        // No message is queued; peekMessage makes one when the queue is empty.
        hwnd->needsPaint = true;
        break;
    }
}

void setEventSource(EventSource* source) { st().source = source; }

void addSdlEventObserver(SdlEventObserver fn, void* context) { st().observers.emplace_back(fn, context); }

void removeSdlEventObserver(SdlEventObserver fn, void* context) {
    auto& o = st().observers;
    // Function and context must both match; a pair that was added twice is removed twice.
    o.erase(std::remove(o.begin(), o.end(), std::make_pair(fn, context)), o.end());
}

void addWindowGoneObserver(WindowGoneObserver fn, void* context) { st().goneObservers.emplace_back(fn, context); }

void removeWindowGoneObserver(WindowGoneObserver fn, void* context) {
    auto& o = st().goneObservers;
    o.erase(std::remove(o.begin(), o.end(), std::make_pair(fn, context)), o.end());
}

void setHeadless(bool h) { st().headless = h; }
bool headless() { return st().headless; }

SDL_Window* sdlWindow(HWND hwnd) { return isWindow(hwnd) ? hwnd->sdl : nullptr; }

HWND mainWindow() {
    // The oldest window that is not being destroyed counts as the main one, so the role passes to
    // the next when it goes.
    for (auto& w : st().windows)
        if (!w->destroying)
            return w.get();
    return nullptr;
}

int windowCount() { return static_cast<int>(st().windows.size()); }
int classCount() { return static_cast<int>(st().classes.size()); }
int queuedMessages() { return static_cast<int>(st().queue.size()); }

// Takes windows down newest first through destroyWindow, so their procedures and the observers
// hear of it. The observers, the event source, the headless setting and SDL's video state are left
// as they are.
void resetWindowSystem() {
    while (!st().windows.empty()) {
        HWND h = st().windows.back().get();
        if (h->destroying) // destroyed from inside its own destroy message
            break;
        destroyWindow(h);
    }
    st().windows.clear();
    st().classes.clear();
    st().queue.clear();
}

} // namespace plat
