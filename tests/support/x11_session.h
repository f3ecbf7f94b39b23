#pragma once
// A connection to the X server that tests run under (Xvfb): finding a window
// by its title, reading its title and geometry, and asking it to close the
// way a desktop's close box does.
#include <string>

struct _XDisplay;

namespace tbxtest {

class X11Session {
public:
    X11Session();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The first top-level window whose title starts with the prefix, waiting
    // up to timeoutMs; 0 if none appears.
    // With a process id, only a window of that process counts (an earlier
    // program's window that is still going away is passed over).
    unsigned long waitForWindow(const std::string& titlePrefix, int timeoutMs, int pid = 0);
    // The process that made the window (_NET_WM_PID), or 0.
    int windowPid(unsigned long window);
    std::string title(unsigned long window);
    // Position relative to the screen and size of the window's client area.
    bool geometry(unsigned long window, int& x, int& y, int& width, int& height);
    // Sends the window manager's delete-window request.
    void requestClose(unsigned long window);

private:
    _XDisplay* display_ = nullptr;
};

// Starts a program in a working directory with the test's environment less
// the names given, its terminal output going to "program-output.log" there;
// returns its process id, or -1. A program still running when the test
// process ends is killed.
int spawnIn(const std::string& program, const std::string& workingDirectory, const char* const* unsetNames);
// Waits up to timeoutMs for the process to end; returns its exit code, or -1
// (killed) if it had to be killed.
int waitForExit(int pid, int timeoutMs);

} // namespace tbxtest
