/*
 * Holds scripted window events sorted by time and, at each pump, passes those that are due to
 * deliverWindowEvent.
 */
#include "platform/scripted_events.h"

#include <algorithm>

namespace plat {

ScriptedEvents::~ScriptedEvents() {
    if (installed_)
        setEventSource(nullptr);
}

void ScriptedEvents::at(uint32_t atMs, WindowEvent ev, HWND target) {
    Item it{atMs, ev, target};
    auto pos = std::upper_bound(events_.begin(), events_.end(), it,
                                [](const Item& a, const Item& b) { return a.atMs < b.atMs; });
    events_.insert(pos, it);
}

void ScriptedEvents::pump() {
    if (events_.empty())
        return;
    const uint32_t now = clock().nowMs();
    // The signed difference holds across the clock's wrap: now 5 and atMs 0xFFFFFFFB give 10, so
    // the event is due.
    while (!events_.empty() && static_cast<int32_t>(now - events_.front().atMs) >= 0) {
        Item it = events_.front();
        events_.pop_front();
        HWND h = it.target ? it.target : mainWindow();
        deliverWindowEvent(h, it.ev);
    }
}

void ScriptedEvents::install() {
    setEventSource(this);
    installed_ = true;
}

} // namespace plat
