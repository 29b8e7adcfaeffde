// Scroll bars: the window scroll bars of WS_VSCROLL / WS_HSCROLL, and the geometry shared with
// scroll-bar controls (arrows at both ends, a thumb between).
#include <algorithm>

#include "../control.h"
#include "core.h"

static ScrollInfo* barof(HWND hwnd, int bar) {
    WndRec* w = wnd(hwnd);
    if (!w) return nullptr;
    if (bar == SB_VERT) return &w->vscroll;
    if (bar == SB_HORZ) return &w->hscroll;
    // SB_CTL names the bar of a scroll-bar control, which no other window has.
    if (bar == SB_CTL && streqi(w->cls->name, "SCROLLBAR")) return &w->ctlscroll;
    return nullptr;
}

// A window's bar is in its frame; a control's bar is its client area.
static void redrawbar(HWND hwnd, int bar) {
    if (bar == SB_CTL)
        invalidatewindow(hwnd, nullptr, false);
    else
        ncinvalidate(hwnd);
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    ScrollInfo* s = barof(hwnd, bar);
    if (!s) return FALSE;
    s->min = min;
    s->max = max;
    // std::clamp needs an upper bound no lower than the lower one. A reversed range such as 5 to 3
    // is treated as 5 to 5.
    s->pos = std::clamp(s->pos, min, std::max(min, max));
    if (redraw) redrawbar(hwnd, bar);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollInfo* s = barof(hwnd, bar);
    if (!s) return 0;
    int old = s->pos;
    s->pos = std::clamp(pos, s->min, std::max(s->min, s->max));
    if (redraw && old != s->pos) redrawbar(hwnd, bar);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollInfo* s = barof(hwnd, bar);
    return s ? s->pos : 0;
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    ScrollInfo* s = barof(hwnd, bar);
    if (min) *min = s ? s->min : 0;
    if (max) *max = s ? s->max : 0;
}

struct Track {
    int start, end;  // the track between the arrows
    int thumb;       // thumb length
};

static Track trackof(const RECT* bar, BOOL vert) {
    // On a short bar each arrow shrinks to a third: a length of 30 with a metric of 16 leaves 10
    // for each arrow and 10 for the track.
    int a = vert ? std::min(metric(SM_CYVSCROLL), (bar->bottom - bar->top) / 3)
                 : std::min(metric(SM_CXHSCROLL), (bar->right - bar->left) / 3);
    int lo = vert ? bar->top : bar->left, hi = vert ? bar->bottom : bar->right;
    int th = vert ? metric(SM_CYVTHUMB) : metric(SM_CXHTHUMB);
    Track t{lo + a, hi - a, 0};
    t.thumb = std::min(th, std::max(0, t.end - t.start));
    return t;
}

void scrollthumb(const RECT* bar, BOOL vert, int pos, int min, int max, RECT* thumb) {
    Track t = trackof(bar, vert);
    int room = t.end - t.start - t.thumb;
    // room is how far the thumb can travel. With a track from 16 to 116 and a thumb of 20 it is
    // 80, so position 25 of 0 to 100 lies at 16 + 20 = 36. The product is taken in long long
    // because a large range would overflow an int.
    int at = t.start + (max > min ? (int)((long long)(std::clamp(pos, min, max) - min) * room / (max - min)) : 0);
    if (vert)
        *thumb = RECT{bar->left, at, bar->right, at + t.thumb};
    else
        *thumb = RECT{at, bar->top, at + t.thumb, bar->bottom};
}

int scrollhit(const RECT* bar, BOOL vert, int pos, int min, int max, POINT p) {
    if (!rectcontains(*bar, p)) return -1;
    Track t = trackof(bar, vert);
    int v = vert ? p.y : p.x;
    // The arrows are tested before the thumb. The UP and DOWN codes also serve a horizontal bar,
    // for left and right.
    if (v < t.start) return SB_LINEUP;
    if (v >= t.end) return SB_LINEDOWN;
    RECT th;
    scrollthumb(bar, vert, pos, min, max, &th);
    int a = vert ? th.top : th.left, b = vert ? th.bottom : th.right;
    if (v < a) return SB_PAGEUP;
    if (v >= b) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

int scrollvalueat(const RECT* bar, BOOL vert, int min, int max, POINT p) {
    Track t = trackof(bar, vert);
    int room = t.end - t.start - t.thumb;
    if (room <= 0 || max <= min) return min;
    // Half the thumb is taken off so that its middle comes under the pointer. With the same track,
    // a point at 66 gives 66 - 16 - 10 = 40, and 40 * 100 / 80 is position 50.
    int v = (vert ? p.y : p.x) - t.start - t.thumb / 2;
    return min + (int)((long long)std::clamp(v, 0, room) * (max - min) / room);
}

// The bar of a window scroll bar, and a screen point, relative to the window's outer corner.
static RECT windowbar(WndRec* w, bool vert, POINT screen, POINT* at) {
    NcLayout l;
    nclayout(w, &l);
    RECT wr;
    GetWindowRect(w->hwnd, &wr);
    *at = POINT{screen.x - wr.left, screen.y - wr.top};
    return vert ? l.vscroll : l.hscroll;
}

// While the button is held the thumb follows the pointer: SB_THUMBTRACK for each new position,
// SB_THUMBPOSITION with the last on release. The bar shows the thumb where it is dragged; the
// position it keeps afterwards is the window's choice (SetScrollPos).
static void dragthumb(HWND hwnd, bool vert) {
    UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
    int which = vert ? SB_VERT : SB_HORZ;
    ScrollInfo* si = barof(hwnd, which);
    si->dragging = true;
    si->dragpos = si->pos;
    trackstart();
    bool done = false;
    while (!done && !core.terminating && wnd(hwnd)) {
        MSG m;
        if (!trackfetch(&m) || (m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONUP)) continue;
        done = m.message == WM_LBUTTONUP;
        si = barof(hwnd, which);
        POINT p;
        RECT bar = windowbar(wnd(hwnd), vert, POINT{(short)LOWORD(m.lParam), (short)HIWORD(m.lParam)}, &p);
        int v = scrollvalueat(&bar, vert, si->min, si->max, p);
        if (v == si->dragpos) continue;
        si->dragpos = v;
        ncinvalidate(hwnd);
        SendMessage(hwnd, msg, SB_THUMBTRACK, MAKELPARAM(v, 0));
    }
    trackstop();
    if (!(si = barof(hwnd, which))) return;
    si->dragging = false;
    ncinvalidate(hwnd);
    SendMessage(hwnd, msg, SB_THUMBPOSITION, MAKELPARAM(si->dragpos, 0));
}

void ncscrollclick(HWND hwnd, int hit, POINT screen) {
    WndRec* w = wnd(hwnd);
    if (!w || core.tracking) return;
    bool vert = hit == HTVSCROLL;
    POINT p;
    RECT bar = windowbar(w, vert, screen, &p);
    const ScrollInfo& si = vert ? w->vscroll : w->hscroll;
    int code = scrollhit(&bar, vert, si.pos, si.min, si.max, p);
    if (code < 0 || si.min >= si.max) return;
    UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
    if (code == SB_THUMBTRACK)
        dragthumb(hwnd, vert);
    else
        SendMessage(hwnd, msg, (WPARAM)code, 0);
    if (wnd(hwnd)) SendMessage(hwnd, msg, SB_ENDSCROLL, 0);
}
