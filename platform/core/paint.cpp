// Invalid areas and painting: what needs painting, in which order, and the paint context.
#include <algorithm>

#include "core.h"

// Records for each window one invalid rectangle in client coordinates and a dirty mark for the
// frame, and finds the next window to paint from them. Invalidation spreads from a parent to the
// children it touches; nextpaint searches parents before children and redraws dirty frames on its
// way. BeginPaint takes over the invalid area and clears it, and EndPaint must follow to release
// the context. Painting sends messages whose handlers may destroy windows, so records are looked
// up again afterwards.
void invalidatewindow(HWND hwnd, const RECT* r, bool erase) {
    WndRec* w = wnd(hwnd);
    if (!w) return;
    RECT client = clientrectof(w);
    RECT add = r ? rectintersect(*r, client) : client;
    if (rectempty(add)) return;
    w->invalid = w->hasinvalid ? rectunion(w->invalid, add) : add;
    w->hasinvalid = true;
    w->erase = w->erase || erase;
    // Painting the parent covers its children in the back end, so they repaint after it.
    for (HWND c : w->children) {
        WndRec* cw = wnd(c);
        RECT in = rectintersect(add, cw->rc);
        if (rectempty(in)) continue;
        NcLayout l;
        nclayout(cw, &l);
        cw->ncdirty = true;
        // From the parent's client coordinates to the child's: with the child at 10 and its client
        // area 2 further in, a parent x of 30 becomes 18.
        RECT local = rectoffset(in, -cw->rc.left - l.client.left, -cw->rc.top - l.client.top);
        invalidatewindow(c, &local, true);
    }
}

void invalidatetree(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w) return;
    w->ncdirty = true;
    invalidatewindow(hwnd, nullptr, true);
    for (HWND c : w->children) invalidatetree(c);
}

void InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
    if (!hwnd) {
        for (HWND t : core.toplevels) invalidatetree(t);
        return;
    }
    invalidatewindow(hwnd, r, erase);
}

void ValidateRect(HWND hwnd, const RECT* r) {
    WndRec* w = wnd(hwnd);
    if (!w || !w->hasinvalid) return;
    // Only a rectangle that covers the whole invalid area clears it; a smaller one changes
    // nothing, since one rectangle cannot in general describe what would be left.
    if (!r || (r->left <= w->invalid.left && r->top <= w->invalid.top && r->right >= w->invalid.right &&
               r->bottom >= w->invalid.bottom)) {
        w->hasinvalid = false;
        w->erase = false;
    }
}

void ncinvalidate(HWND hwnd) {
    if (WndRec* w = wnd(hwnd)) w->ncdirty = true;
}

void ncpaint(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w) return;
    // Cleared before the message is sent, so that a mark set again while the frame is painted is
    // kept.
    w->ncdirty = false;
    SendMessage(hwnd, WM_NCPAINT, 0, 0);
}

static bool findpaint(HWND hwnd, HWND filter, HWND* out) {
    WndRec* w = wnd(hwnd);
    // A hidden or minimized window ends the search for its whole subtree.
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
    if (w->ncdirty) ncpaint(hwnd);
    if (!(w = wnd(hwnd))) return false;
    if (w->hasinvalid && (!filter || isdescendant(filter, hwnd))) {
        *out = hwnd;
        return true;
    }
    // A copy, because a frame painted during the search runs window procedures that may change the
    // list of children.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        if (findpaint(c, filter, out)) return true;
    return false;
}

bool nextpaint(HWND filter, HWND* out) {
    std::vector<HWND> tops = core.toplevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (findpaint(*it, filter, out)) return true;
    return false;
}

void UpdateWindow(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w || !iswindowvisibletree(hwnd)) return;
    if (w->ncdirty) ncpaint(hwnd);
    if ((w = wnd(hwnd)) && w->hasinvalid) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
        if ((w = wnd(hwnd)) && w->hasinvalid) ValidateRect(hwnd, nullptr);
    }
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WndRec* w = wnd(hwnd);
    if (!w || !ps) return nullptr;
    if (w->ncdirty) ncpaint(hwnd);
    if (!(w = wnd(hwnd))) return nullptr;
    ps->rcPaint = w->hasinvalid ? w->invalid : RECT{0, 0, 0, 0};
    bool erase = w->hasinvalid && w->erase;
    // Cleared before any handler runs, so an area invalidated while erasing counts for the next
    // paint.
    w->hasinvalid = false;
    w->erase = false;
    HDC dc = makedc(hwnd, true, &ps->rcPaint);
    ps->hdc = dc;
    ps->fErase = FALSE;
    // A zero answer means the background was not erased, and fErase passes that on to the painter.
    if (erase) ps->fErase = !SendMessage(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0);
    if (core.caret.owner == hwnd) HideCaret(hwnd);
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (core.caret.owner == hwnd) ShowCaret(hwnd);
    if (ps) ReleaseDC(hwnd, ps->hdc);
}

void platformredrawall(void) {
    core.shownsurfaces.clear();
    surfacesupdate();
    for (HWND t : core.toplevels) invalidatetree(t);
}
