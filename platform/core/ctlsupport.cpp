// Services the core gives the built-in controls.
#include "../control.h"
#include "core.h"

// A top-level control tells its owner.
LRESULT notifyparent(HWND control, UINT code) {
    WndRec* w = wnd(control);
    HWND to = !w ? nullptr : istoplevel(w) ? w->owner : w->parent;
    if (!to) return 0;
    return SendMessage(to, WM_COMMAND, w->id, MAKELPARAM(handleword(control), code));
}

// Replaces a child control's own clip rather than narrowing it: drawing reaches wherever room and
// the parent's clip overlap. The parent's DC is needed just for that clip; the returned one stays
// with the caller.
HDC ctlgetroomdc(HWND hwnd, const RECT* room) {
    HDC dc = makedc(hwnd, false, nullptr);
    WndRec* w = wnd(hwnd);
    if (!w || istoplevel(w)) return dc;
    HDC pdc = makedc(w->parent, false, nullptr);
    DcRec* d = dcrec(dc);
    d->clip = rectintersect(dcrec(pdc)->clip, rectoffset(*room, d->origin.x, d->origin.y));
    ReleaseDC(w->parent, pdc);
    return dc;
}
