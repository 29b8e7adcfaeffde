// The input focus, activation of top-level windows, mouse capture and the key state.
#include <algorithm>

#include "core.h"

// The focus, the active window and the capture are handles in core, and windows learn of focus and
// activation changes by message. SetFocus first activates the top-level window around the control,
// then moves the focus. A message handler may destroy windows or move the focus again, so new
// state is stored before messages go out and handles are looked up again after them.
HWND GetFocus(void) { return core.focus; }
HWND GetActiveWindow(void) { return core.active; }

HWND SetFocus(HWND hwnd) {
    HWND old = core.focus;
    if (!hwnd) {
        if (old) {
            core.focus = nullptr;
            SendMessage(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    WndRec* w = wnd(hwnd);
    if (!w) return nullptr;
    HWND top = toplevelof(hwnd);
    if (top != core.active) {
        WndRec* t = wnd(top);
        // A dialog being set up, or a window disabled under a modal box: it is not activated
        // (that would bring it over the box); the control is remembered for its activation.
        if (!(t->style & WS_VISIBLE) || (t->style & WS_DISABLED)) {
            if (t->dlg && hwnd != top) t->dlg->lastfocus = hwnd;
            return old;
        }
        activate(top, WA_ACTIVE);
        if (!wnd(hwnd)) return old;
        // Handlers run by activate may have moved the focus, so the window to be told of the loss
        // is read again.
        old = core.focus;
    }
    if (old == hwnd) return old;
    core.focus = hwnd;
    if (old && wnd(old)) SendMessage(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    // The WM_KILLFOCUS handler may have sent the focus elsewhere or destroyed hwnd; WM_SETFOCUS
    // would then be untrue.
    if (core.focus != hwnd || !wnd(hwnd)) return old;
    SendMessage(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
    if (core.focus == hwnd && wnd(hwnd)) {
        if (WndRec* t = wnd(toplevelof(hwnd)); t && t->dlg && hwnd != t->hwnd) t->dlg->lastfocus = hwnd;
        dlgfocuschanged(hwnd);
    }
    return old;
}

void activate(HWND hwnd, int how) {
    WndRec* w = wnd(hwnd);
    if (!w || !istoplevel(w)) return;
    HWND old = core.active;
    if (old == hwnd) return;
    // Set before any message, so a nested call for the same window returns at the test above
    // instead of recursing.
    core.active = hwnd;
    if (old && wnd(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (wnd(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(handleword(hwnd), 0));
    }
    if (core.active != hwnd || !wnd(hwnd)) return;
    // SWP_NOACTIVATE limits this to raising the window, as the activation is already under way
    // here.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (core.active != hwnd || !wnd(hwnd)) return;
    SendMessage(hwnd, WM_ACTIVATE, (WPARAM)how,
                MAKELPARAM(old && wnd(old) ? handleword(old) : 0, IsIconic(hwnd) ? 1 : 0));
}

static bool activatable(HWND t, HWND leaving) {
    WndRec* w = wnd(t);
    return w && t != leaving && (w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE)) &&
           w->kind != WK_MENUPOPUP && w->kind != WK_MENUSINK && !w->destroying;
}

// The owner of the leaving window is preferred, then the first fit window in core.toplevels order.
// If none is fit and the leaving window was active, nothing stays active, and a focus inside it is
// cleared.
void activatenext(HWND leaving) {
    WndRec* l = wnd(leaving);
    HWND next = nullptr;
    if (l && activatable(l->owner, leaving)) next = l->owner;
    if (!next)
        for (HWND t : core.toplevels)
            if (activatable(t, leaving)) {
                next = t;
                break;
            }
    if (next) {
        activate(next, WA_ACTIVE);
        return;
    }
    if (core.active == leaving) {
        core.active = nullptr;
        if (wnd(leaving)) {
            SendMessage(leaving, WM_NCACTIVATE, FALSE, 0);
            if (wnd(leaving)) SendMessage(leaving, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        if (core.focus && isdescendant(leaving, core.focus)) SetFocus(nullptr);
    }
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = core.active;
    WndRec* w = wnd(hwnd);
    if (!w || !istoplevel(w)) return nullptr;
    activate(hwnd, WA_ACTIVE);
    return old;
}

// A handle without a window record ends the capture, just as ReleaseCapture does.
HWND SetCapture(HWND hwnd) {
    HWND old = core.capture;
    core.capture = wnd(hwnd) ? hwnd : nullptr;
    return old;
}

void ReleaseCapture(void) { core.capture = nullptr; }
HWND GetCapture(void) { return core.capture; }

int GetKeyState(int vk) {
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = core.keymods & KM_SHIFT; break;
    case VK_CONTROL: down = core.keymods & KM_CTRL; break;
    case VK_MENU: down = core.keymods & KM_ALT; break;
    case VK_LBUTTON: down = core.lbuttondown; break;
    }
    // The value is negative while the key is down, with the high bit of its low word set. Keys not
    // listed above report as up.
    return down ? -32768 : 0;
}
