#pragma once
// The notification-area icon. This desktop offers the program no tray of
// its own through SDL, so the icon is a record: adding it hides the window,
// deleting it shows the window again. The tip is kept (at most 63
// characters) so the program's behaviour can be checked.
#include "platform/window.h"

#include <string>

namespace plat {

bool trayAdd(HWND hwnd, uint32_t callbackMessage, const std::string& tip);
bool trayDelete(HWND hwnd);
bool trayShown();
std::string trayTip();

} // namespace plat
