// The caret: one per program, owned by a window, shown by the back end in surface coordinates.
#include "core.h"

// The new caret starts with hidden at 1, so it takes one ShowCaret before it can appear. A size of
// zero or less becomes 1 wide or 16 high. Destroying the old caret first also lets caretupdate
// take it off its surface.
BOOL CreateCaret(HWND hwnd, HBITMAP, int cx, int cy) {
    if (!wnd(hwnd)) return FALSE;
    DestroyCaret();
    core.caret = CaretState{hwnd, cx > 0 ? cx : 1, cy > 0 ? cy : 16, POINT{0, 0}, 1};
    return TRUE;
}

BOOL DestroyCaret(void) {
    if (!core.caret.owner) return FALSE;
    core.caret = CaretState{};
    caretupdate();
    return TRUE;
}

void caretwindowgone(HWND hwnd) {
    if (core.caret.owner == hwnd) DestroyCaret();
}

BOOL ShowCaret(HWND hwnd) {
    if (!core.caret.owner || (hwnd && hwnd != core.caret.owner)) return FALSE;
    // The count stops at 0, so extra calls are not saved up against a later HideCaret.
    if (core.caret.hidden > 0) core.caret.hidden--;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    if (!core.caret.owner || (hwnd && hwnd != core.caret.owner)) return FALSE;
    core.caret.hidden++;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!core.caret.owner) return FALSE;
    core.caret.pos = POINT{x, y};
    return TRUE;
}

// Reports the caret to the back end when what it should show has changed.
void caretupdate(void) {
    // surface stays null when nothing should show, which the comparison below treats like any
    // other state.
    HWND surface = nullptr;
    RECT r{0, 0, 0, 0};
    const CaretState& c = core.caret;
    if (c.owner && c.hidden == 0 && iswindowvisibletree(c.owner)) {
        POINT o;
        clientsurface(c.owner, &surface, &o);
        r = RECT{o.x + c.pos.x, o.y + c.pos.y, o.x + c.pos.x + c.cx, o.y + c.pos.y + c.cy};
    }
    RECT& shown = core.caretshown;
    if (surface == core.caretsurface && r.left == shown.left && r.top == shown.top && r.right == shown.right &&
        r.bottom == shown.bottom)
        return;
    if (core.be.caret) {
        // A caret that changes surface is first removed from the old one, unless that window is
        // already gone.
        if (core.caretsurface && core.caretsurface != surface && wnd(core.caretsurface))
            core.be.caret(core.be.ctx, core.caretsurface, nullptr);
        if (surface) core.be.caret(core.be.ctx, surface, &r);
    }
    shown = r;
    core.caretsurface = surface;
}
