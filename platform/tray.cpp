/*
 * Keeps the tray icon as a flag and a tip, and hides or shows the window through showWindow as the
 * icon comes and goes.
 */
#include "platform/tray.h"

namespace plat {
namespace {
bool g_shown = false;
std::string g_tip;
} // namespace

bool trayAdd(HWND hwnd, uint32_t, const std::string& tip) {
    g_tip = tip.substr(0, 63);
    g_shown = true;
    showWindow(hwnd, SW_HIDE);
    return true;
}

bool trayDelete(HWND hwnd) {
    bool was = g_shown;
    g_shown = false;
    g_tip.clear();
    showWindow(hwnd, SW_SHOW);
    return was;
}

bool trayShown() { return g_shown; }
std::string trayTip() { return g_tip; }

} // namespace plat
