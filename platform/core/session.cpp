// The end of the session: every program window is asked, then told; when the session ends the
// program's loops unwind and it ends with exit code 0.
#include <vector>

#include "core.h"

BOOL platformendsession(void) {
    std::vector<HWND> tops;
    for (HWND t : core.toplevels)
        if (WndRec* w = wnd(t); w->kind == WK_APP || w->kind == WK_DIALOG) tops.push_back(t);
    bool ok = true;
    for (HWND t : tops)
        if (wnd(t) && !SendMessage(t, WM_QUERYENDSESSION, 0, 0)) {
            ok = false;
            break;
        }
    for (HWND t : tops)
        if (wnd(t)) SendMessage(t, WM_ENDSESSION, ok, 0);
    if (ok) {
        core.terminating = true;
        core.quitcode = 0;
    }
    return ok;
}

void platformendsessionnow(void) {
    std::vector<HWND> tops;
    for (HWND t : core.toplevels)
        if (WndRec* w = wnd(t); w->kind == WK_APP || w->kind == WK_DIALOG) tops.push_back(t);
    for (HWND t : tops)
        if (wnd(t)) SendMessage(t, WM_ENDSESSION, TRUE, 0);
    core.terminating = true;
    core.quitcode = 0;
}
