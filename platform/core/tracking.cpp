// Tracking: while a menu, a move or size, or a thumb drag follows the user, every key and mouse
// message goes to a sink window of the tracker, and the rest of the queue keeps being served.
#include "core.h"

void trackstart(void) {
    core.tracking = true;
    core.sink = CreateWindowEx(0, "#menusink", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, core.system, nullptr);
}

void trackstop(void) {
    DestroyWindow(core.sink);
    core.sink = nullptr;
    core.tracking = false;
}

bool trackfetch(MSG* out) {
    if (fetch(out, nullptr, 0, 0, FETCH_REMOVE | FETCH_WAIT | FETCH_KEEPQUIT) != 1) return false;
    if (out->hwnd && out->hwnd == core.sink) return true;
    TranslateMessage(out);
    DispatchMessage(out);
    return false;
}
