/*
 * Lets a test start a program, find its window on the X server, inspect it and end it. A usual run
 * is spawnIn(), waitForWindow() with the returned process id, requestClose() on the window, then
 * waitForExit(). Without a display connection the session's methods return empty, zero or false.
 * Started processes are kept in a list that is shared by the whole test process and worked through
 * at exit.
 */
#include "tests/support/x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace tbxtest {
namespace {
// Windows come and go while the test looks at them (the program makes and
// drops windows of its own while it starts); asking about one that has just
// gone is not an error of the test. Xlib's own handler would end the process.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }
} // namespace

X11Session::X11Session() {
    // The handler is set for the whole process, not just for this connection, and stays after the
    // session is destroyed.
    XSetErrorHandler(ignoreXErrors);
    display_ = XOpenDisplay(nullptr);
}

X11Session::~X11Session() {
    if (display_)
        XCloseDisplay(display_);
}

// The UTF-8 title is tried first and the older WM_NAME is the fallback. The length 1024 counts
// 32-bit units, so up to 4096 bytes are read.
std::string X11Session::title(unsigned long window) {
    if (!display_)
        return {};
    Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        out.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return out;
    }
    char* name = nullptr;
    if (XFetchName(display_, window, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

int X11Session::windowPid(unsigned long window) {
    if (!display_)
        return 0;
    Atom netPid = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    int pid = 0;
    if (XGetWindowProperty(display_, window, netPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        // Xlib hands back format 32 items as longs, even where a long has 64 bits, so the value
        // must be read as unsigned long and not as a 32-bit integer.
        if (format == 32 && count == 1)
            pid = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Polls the root window's direct children every 20 ms until one is viewable and matches both title
// and process. A timeout of 0 returns 0 without looking.
unsigned long X11Session::waitForWindow(const std::string& prefix, int timeoutMs, int pid) {
    if (!display_)
        return 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        Window root = DefaultRootWindow(display_), parent, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display_, root, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
                    title(children[i]).rfind(prefix, 0) == 0 && (pid == 0 || windowPid(children[i]) == pid)) {
                    // Copy the id out before the list that holds it is freed.
                    const unsigned long w = children[i];
                    XFree(children);
                    return w;
                }
            }
            if (children)
                XFree(children);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

bool X11Session::geometry(unsigned long window, int& x, int& y, int& width, int& height) {
    XWindowAttributes a;
    if (!display_ || !XGetWindowAttributes(display_, window, &a))
        return false;
    // The attributes give a position relative to the parent window, so the window's own corner (0,
    // 0) is translated to root coordinates instead.
    Window child;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return false;
    width = a.width;
    height = a.height;
    return true;
}

// This is a request: the program decides how to answer it, so follow with waitForExit() to learn
// whether it ended.
void X11Session::requestClose(unsigned long window) {
    if (!display_)
        return;
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &ev);
    // No reply is awaited, so without the flush the event could stay in Xlib's output buffer.
    XFlush(display_);
}

namespace {
std::vector<pid_t>& children() {
    static std::vector<pid_t> c;
    return c;
}
// A program a failed test left running must not outlive the test.
void killChildren() {
    for (pid_t p : children()) {
        // 0 means still running. A child that waitForExit() already collected gives -1 and is not
        // signalled.
        if (waitpid(p, nullptr, WNOHANG) == 0) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    }
}
} // namespace

int spawnIn(const std::string& program, const std::string& workingDirectory, const char* const* unsetNames) {
    // Calling children() first builds its static list before the handler is registered, so at exit
    // the handler runs before the list is destroyed.
    if (children().empty())
        atexit(killChildren);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool drop = false;
        for (const char* const* u = unsetNames; u && *u; ++u) {
            const size_t n = strlen(*u);
            // The '=' check keeps longer names: dropping HOME leaves HOMEPAGE in place.
            if (strncmp(*e, *u, n) == 0 && (*e)[n] == '=')
                drop = true;
        }
        if (!drop)
            env.emplace_back(*e);
    }
    // These pointers refer into env's strings, so env must be complete before they are taken and
    // must not change afterwards.
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string prog = program;
    char* argv[] = {prog.data(), nullptr};
    pid_t pid = fork();
    // The child leaves by _exit, which skips the exit handlers inherited from the test. Exit code
    // 126 means the folder could not be entered, 127 that the program could not be started. The
    // folder is entered first, so a relative program path is resolved from there.
    if (pid == 0) {
        if (chdir(workingDirectory.c_str()) != 0)
            _exit(126);
        // Its terminal output goes to a file in its folder, so that nothing
        // waits on the test's own output for a program that is still running.
        const int out = open("program-output.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(out);
        }
        execve(prog.c_str(), argv, envp.data());
        _exit(127);
    }
    if (pid > 0)
        children().push_back(pid);
    return pid;
}

int waitForExit(int pid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // Collect the killed child too, or it would remain as a zombie.
    waitpid(pid, &status, 0);
    return -1;
}

} // namespace tbxtest
