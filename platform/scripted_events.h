#pragma once
// A scripted window system for tests: events that arrive at given times of
// the clock in use, in place of SDL's event queue.
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdint>
#include <deque>

namespace plat {

class ScriptedEvents : public EventSource {
public:
    ScriptedEvents() = default;
    ~ScriptedEvents() override;
    ScriptedEvents(const ScriptedEvents&) = delete;
    ScriptedEvents& operator=(const ScriptedEvents&) = delete;

    // Queue an event for the main window (or target) at atMs on the clock.
    void at(uint32_t atMs, WindowEvent ev, HWND target = nullptr);
    // Delivers every event whose time has come.
    void pump() override;
    bool done() const { return events_.empty(); }
    // Installs this source (and removes it again in the destructor).
    void install();

private:
    struct Item {
        uint32_t atMs;
        WindowEvent ev;
        HWND target;
    };
    std::deque<Item> events_;
    bool installed_ = false;
};

} // namespace plat
