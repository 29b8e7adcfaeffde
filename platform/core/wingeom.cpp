// Window geometry: the frame, caption, menu bar and scroll bars around the client area; moving,
// sizing and stacking; points between windows and the screen; hit testing.
#include <algorithm>

#include "core.h"

// Works from the outer rectangle inward, in coordinates relative to the window's own top-left
// corner: border, caption, menu bar, scroll bars, and what is left is the client area. Parts that
// are absent stay empty rectangles, so a hit test against them fails. Painting offsets, hit tests
// and AdjustWindowRect all depend on this one calculation.
void nclayout(const WndRec* w, NcLayout* out) {
    int cx = w->rc.right - w->rc.left, cy = w->rc.bottom - w->rc.top;
    RECT r{0, 0, cx, cy};
    int bx = 0, by = 0;
    UINT state = 0;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. The full pair gives a caption;
    // WS_DLGFRAME alone gives only a dialog frame. A captioned window with neither a thick nor a
    // modal frame falls through to the thin border, because WS_BORDER is part of the pair.
    DWORD cap = w->style & WS_CAPTION;
    bool modalframe = (w->kind == WK_DIALOG && (w->style & DS_MODALFRAME)) || w->kind == WK_MSGBOX;
    if (w->desktopframe) {
        cap = 0;
    } else if (w->style & WS_THICKFRAME) {
        bx = metric(SM_CXFRAME), by = metric(SM_CYFRAME), state = FS_THICK;
    } else if (cap == WS_DLGFRAME || modalframe) {
        bx = metric(SM_CXDLGFRAME), by = metric(SM_CYDLGFRAME), state = FS_DLGFRAME;
    } else if (w->style & WS_BORDER) {
        bx = metric(SM_CXBORDER), by = metric(SM_CYBORDER), state = FS_THIN;
    }
    // The max keeps a tiny window from turning inside out: with a border of 4 and a width of 6,
    // left is 4 and right is max(4, 2) = 4, which is empty rather than negative.
    r = RECT{bx, by, std::max(bx, cx - bx), std::max(by, cy - by)};
    out->inner = r;
    out->borderstate = state;
    out->caption = RECT{0, 0, 0, 0};
    out->menubar = RECT{0, 0, 0, 0};
    out->vscroll = RECT{0, 0, 0, 0};
    out->hscroll = RECT{0, 0, 0, 0};
    if (cap == WS_CAPTION) {
        out->caption = RECT{r.left, r.top, r.right, std::min(r.bottom, r.top + metric(SM_CYCAPTION))};
        r.top = out->caption.bottom;
    }
    if (istoplevel(w) && w->menu) {
        out->menubar = RECT{r.left, r.top, r.right, std::min(r.bottom, r.top + metric(SM_CYMENU))};
        r.top = out->menubar.bottom;
    }
    // With both bars shown, each stops short of the other and the corner belongs to neither. In a
    // 100 by 100 area with bars 16 thick, the vertical one takes x 84 to 100 and y 0 to 84, the
    // horizontal one x 0 to 84 and y 84 to 100, and the client keeps 84 by 84.
    bool v = w->vscroll.shown, h = w->hscroll.shown;
    if (v) {
        int x = std::max(r.left, r.right - metric(SM_CXVSCROLL));
        out->vscroll = RECT{x, r.top, r.right, h ? std::max(r.top, r.bottom - metric(SM_CYHSCROLL)) : r.bottom};
    }
    if (h) {
        int y = std::max(r.top, r.bottom - metric(SM_CYHSCROLL));
        out->hscroll = RECT{r.left, y, v ? out->vscroll.left : r.right, r.bottom};
    }
    if (v) r.right = out->vscroll.left;
    if (h) r.bottom = out->hscroll.top;
    out->client = r;
}

RECT clientrectof(const WndRec* w) {
    NcLayout l;
    nclayout(w, &l);
    return RECT{0, 0, l.client.right - l.client.left, l.client.bottom - l.client.top};
}

// Finds the top-level window whose surface this window is drawn on, and the window's corner on it.
// A child's rc is relative to its parent's client area, so the search climbs through
// clientsurface, adding one offset per level. If the parent's client starts at (4, 24) and the
// child's rc at (10, 5), the origin is (14, 29).
void windowsurface(HWND hwnd, HWND* surface, POINT* origin) {
    WndRec* w = wnd(hwnd);
    if (!w) {
        *surface = nullptr;
        *origin = POINT{0, 0};
        return;
    }
    if (istoplevel(w)) {
        *surface = hwnd;
        *origin = POINT{0, 0};
        return;
    }
    clientsurface(w->parent, surface, origin);
    origin->x += w->rc.left;
    origin->y += w->rc.top;
}

void clientsurface(HWND hwnd, HWND* surface, POINT* origin) {
    windowsurface(hwnd, surface, origin);
    if (WndRec* w = wnd(hwnd)) {
        NcLayout l;
        nclayout(w, &l);
        origin->x += l.client.left;
        origin->y += l.client.top;
    }
}

// A top-level rc is already in screen coordinates, so its corner turns a surface position into a
// screen position.
static POINT surfacescreen(HWND surface) {
    WndRec* s = wnd(surface);
    return s ? POINT{s->rc.left, s->rc.top} : POINT{0, 0};
}

// A child's rectangle comes out in screen coordinates too, as surface corner plus origin on the
// surface. An unknown handle gives an empty rectangle.
void GetWindowRect(HWND hwnd, RECT* r) {
    WndRec* w = wnd(hwnd);
    if (!r) return;
    if (!w) {
        *r = RECT{0, 0, 0, 0};
        return;
    }
    HWND s;
    POINT o;
    windowsurface(hwnd, &s, &o);
    POINT sc = surfacescreen(s);
    int cx = w->rc.right - w->rc.left, cy = w->rc.bottom - w->rc.top;
    *r = RECT{sc.x + o.x, sc.y + o.y, sc.x + o.x + cx, sc.y + o.y + cy};
}

void GetClientRect(HWND hwnd, RECT* r) {
    WndRec* w = wnd(hwnd);
    if (r) *r = w ? clientrectof(w) : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* p) {
    if (!p || !wnd(hwnd)) return;
    HWND s;
    POINT o;
    clientsurface(hwnd, &s, &o);
    POINT sc = surfacescreen(s);
    p->x += sc.x + o.x;
    p->y += sc.y + o.y;
}

void ScreenToClient(HWND hwnd, POINT* p) {
    if (!p || !wnd(hwnd)) return;
    POINT z{0, 0};
    // Mapping the client origin to the screen and subtracting it makes this the exact inverse of
    // ClientToScreen.
    ClientToScreen(hwnd, &z);
    p->x -= z.x;
    p->y -= z.y;
}

BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu) {
    if (!r) return FALSE;
    // Lays out a made-up 1000 by 1000 window and grows the caller's rectangle by the margins found
    // around its client area. A client running from 4 to 996 moves left out by 4 and right out by
    // 4. The menu handle is only tested for null in nclayout, so 1 serves as "has a menu". Scroll
    // bars are not counted.
    WndRec probe{};
    probe.style = style;
    probe.rc = RECT{0, 0, 1000, 1000};
    probe.menu = menu ? (HMENU)1 : nullptr;
    NcLayout l;
    nclayout(&probe, &l);
    r->left -= l.client.left;
    r->top -= l.client.top;
    r->right += 1000 - l.client.right;
    r->bottom += 1000 - l.client.bottom;
    return TRUE;
}

// ---- stacking, moving, sizing ----------------------------------------------------------------
static void raise(HWND hwnd) {
    // The front of core.toplevels is the top of the stack. A window not in the list, such as a
    // child, is left alone.
    auto& v = core.toplevels;
    auto it = std::find(v.begin(), v.end(), hwnd);
    if (it == v.end()) return;
    v.erase(it);
    pushfront(v, hwnd);
    // Owned windows stay above their owner, in their own order.
    std::vector<HWND> owned;
    // The owned windows are gathered first because each recursive call reorders the list being
    // walked. Raising them from last to first keeps their order: with A above B, B goes up, then
    // A, giving A, B, owner. Windows they own in turn follow by the same recursion.
    for (HWND t : v)
        if (t != hwnd && wnd(t)->owner == hwnd) owned.push_back(t);
    for (auto o = owned.rbegin(); o != owned.rend(); ++o) raise(*o);
}

static void lower(HWND hwnd) {
    auto& v = core.toplevels;
    auto it = std::find(v.begin(), v.end(), hwnd);
    if (it == v.end()) return;
    v.erase(it);
    v.push_back(hwnd);
}

BOOL BringWindowToTop(HWND hwnd) {
    if (!wnd(hwnd)) return FALSE;
    // The zeros are ignored because of the flags. Since SWP_NOACTIVATE is absent, a visible
    // top-level window is also activated.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Tells the backend which top-level windows are on screen, front to back, but only if a handle, a
// rectangle or the order differs from the last report. It is therefore cheap to call after each
// change.
void surfacesupdate(void) {
    std::vector<BKSURFACE> list;
    for (HWND t : core.toplevels) {
        WndRec* w = wnd(t);
        if ((w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) list.push_back(BKSURFACE{t, w->rc});
    }
    bool same = list.size() == core.shownsurfaces.size();
    // Lists of different length skip this loop, so index i is valid in both.
    for (size_t i = 0; same && i < list.size(); i++) {
        const RECT &a = list[i].rc, &b = core.shownsurfaces[i].rc;
        same = list[i].hwnd == core.shownsurfaces[i].hwnd && a.left == b.left && a.top == b.top && a.right == b.right &&
               a.bottom == b.bottom;
    }
    if (same) return;
    // Stored before the callback, so a nested call compares against the new state. The backend
    // gets a pointer into a local list that lives only as long as the call.
    core.shownsurfaces = list;
    if (core.be.surfaces) core.be.surfaces(core.be.ctx, list.data(), (int)list.size());
}

static void hidewindow(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    // The bit is cleared first so that surfacesupdate leaves the window out of its list.
    w->style &= ~WS_VISIBLE;
    if (istoplevel(w)) {
        surfacesupdate();
        if (core.active == hwnd) activatenext(hwnd);
        if (core.focus && isdescendant(hwnd, core.focus)) SetFocus(nullptr);
    } else {
        if (core.focus && isdescendant(hwnd, core.focus)) SetFocus(nullptr);
        // A child shares its parent's surface, so the parent has to repaint the area it covered.
        RECT r = w->rc;
        invalidatewindow(w->parent, &r, true);
    }
}

// A window that would lie partly beyond the right or bottom of the screen is moved in, as far
// as it fits: its caption and as much of the rest as the screen has room for stay reachable.
static void keeponscreen(WndRec* w) {
    if (w->kind == WK_MENUPOPUP || w->kind == WK_MENUSINK || (w->style & WS_MAXIMIZE) || w->desktopframe) return;
    int cx = w->rc.right - w->rc.left, cy = w->rc.bottom - w->rc.top;
    // The outer max wins when the window is larger than the screen. On a screen 640 wide, a window
    // 200 wide at 500 moves to 440, while one 800 wide goes to 0. A negative position also becomes
    // 0.
    int x = std::max(0, std::min((int)w->rc.left, core.screencx - cx));
    int y = std::max(0, std::min((int)w->rc.top, core.screency - cy));
    if (x != w->rc.left || y != w->rc.top)
        SetWindowPos(w->hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void showwindow(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    // Moved while still hidden, so it first appears at its final place.
    if (istoplevel(w)) keeponscreen(w);
    w->style |= WS_VISIBLE;
    invalidatetree(hwnd);
    if (istoplevel(w)) surfacesupdate();
}

// Applies the rectangle, then the stacking, then hiding or showing, and only then sends WM_MOVE
// and WM_SIZE and activates. Handlers thus see the finished state. A handler may destroy the
// window, which is why the handle is looked up again between steps.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WndRec* w = wnd(hwnd);
    if (!w) return FALSE;
    bool top = istoplevel(w);
    RECT old = w->rc;
    RECT nr = old;
    if (!(flags & SWP_NOMOVE)) nr = rectoffset(nr, x - old.left, y - old.top);
    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes count as zero, so the rectangle never becomes inverted.
        nr.right = nr.left + std::max(cx, 0);
        nr.bottom = nr.top + std::max(cy, 0);
    }
    // Compared by value, not by flags: a call that asks for the present position and size sends
    // neither message.
    bool moved = nr.left != old.left || nr.top != old.top;
    bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
    if (moved || sized) {
        // The parent repaints the place being left here, and the place being taken further down,
        // once rc has changed.
        if (!top && (w->style & WS_VISIBLE) && !(flags & SWP_NOREDRAW)) invalidatewindow(w->parent, &old, true);
        w->rc = nr;
        if (sized) {
            UINT cs = w->cls->wc.style;
            // A class with CS_HREDRAW or CS_VREDRAW is repainted on a size change even if
            // SWP_NOREDRAW was given.
            if ((cs & (CS_HREDRAW | CS_VREDRAW)) || !(flags & SWP_NOREDRAW)) invalidatetree(hwnd);
            ncinvalidate(hwnd);
        } else if (!top) {
            // A child that only moved must be drawn again at its new spot on the shared surface. A
            // top-level window moves together with its surface and needs no repaint.
            invalidatetree(hwnd);
        }
        if (!top && (w->style & WS_VISIBLE) && !(flags & SWP_NOREDRAW)) invalidatewindow(w->parent, &nr, true);
    }
    // HWND_BOTTOM is the only special value of after; anything else raises to the top. Children
    // keep their order.
    if (!(flags & SWP_NOZORDER) && top) {
        if (after == HWND_BOTTOM)
            lower(hwnd);
        else
            raise(hwnd);
    }
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) hidewindow(hwnd);
    if (!wnd(hwnd)) return TRUE;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) showwindow(hwnd);
    if (top) surfacesupdate();
    if (!wnd(hwnd)) return TRUE;
    if (moved) {
        // WM_MOVE carries the corner of the client area, not of the frame: in screen coordinates
        // for a top-level window, in the parent's client coordinates for a child. A child at x 10
        // with a border of 1 reports 11.
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        if (!top) ScreenToClient(w->parent, &o);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    if (sized && (w = wnd(hwnd))) {
        RECT c = clientrectof(w);
        UINT kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(c.right, c.bottom));
    }
    // A plain move or resize with SWP_NOZORDER does not activate; showing or restacking a visible
    // window does.
    if (top && wnd(hwnd) && !(flags & SWP_NOACTIVATE) && (wnd(hwnd)->style & WS_VISIBLE) &&
        ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER)))
        activate(hwnd, WA_ACTIVE);
    return TRUE;
}

void MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void sendgeometry(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w) return;
    // Cleared before sending, so a handler that calls ShowWindow does not set off the same
    // messages again.
    w->needsize = false;
    RECT c = clientrectof(w);
    UINT kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(c.right, c.bottom));
    if (!(w = wnd(hwnd))) return;
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    if (!istoplevel(w)) ScreenToClient(w->parent, &o);
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
}

// Returns whether the window was visible before the call, not whether it succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
    WndRec* w = wnd(hwnd);
    if (!w) return FALSE;
    bool was = w->style & WS_VISIBLE;
    bool top = istoplevel(w);
    if (cmd == SW_HIDE) {
        if (!was) return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (wnd(hwnd))
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        // Minimizing leaves rc alone and keeps WS_VISIBLE set; surfacesupdate drops the window
        // because of WS_MINIMIZE. The old rectangle is therefore still there on restore.
        w->style |= WS_MINIMIZE;
        w->style &= ~WS_MAXIMIZE;
        if (!was) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = wnd(hwnd))) return was;
        w->style |= WS_VISIBLE;
        surfacesupdate();
        if (core.active == hwnd) activatenext(hwnd);
        if (!(w = wnd(hwnd))) return was;
        // The WM_SIZE below takes the place of the pending one.
        w->needsize = false;
        RECT c = clientrectof(w);
        SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(c.right, c.bottom));
        return was;
    }
    bool act = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
    if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
        if (w->style & WS_MINIMIZE) {
            w->style &= ~WS_MINIMIZE;
            invalidatetree(hwnd);
            surfacesupdate();
        }
    }
    if (cmd == SW_SHOWMAXIMIZED && !(w->style & WS_MAXIMIZE) && top) {
        // The style changes before the resize so that SetWindowPos reports SIZE_MAXIMIZED in its
        // WM_SIZE.
        w->style |= WS_MAXIMIZE;
        w->style &= ~WS_MINIMIZE;
        SetWindowPos(hwnd, nullptr, 0, 0, core.screencx, core.screency, SWP_NOZORDER | SWP_NOACTIVATE);
        if (!(w = wnd(hwnd))) return was;
    }
    if (!was) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!wnd(hwnd)) return was;
        // With act set, the window is also raised and activated. Otherwise it appears at its
        // present place in the stack, and the active window stays as it is.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (act ? 0 : SWP_NOACTIVATE | SWP_NOZORDER));
    } else if (act) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    if (wnd(hwnd) && wnd(hwnd)->needsize && (wnd(hwnd)->style & WS_VISIBLE)) sendgeometry(hwnd);
    return was;
}

BOOL IsWindowVisible(HWND hwnd) { return iswindowvisibletree(hwnd); }
BOOL IsIconic(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && (w->style & WS_MINIMIZE);
}
BOOL IsZoomed(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WndRec* w = wnd(hwnd);
    if (!w) return FALSE;
    bool wasdisabled = w->style & WS_DISABLED;
    // Both sides are bool, so any nonzero enable counts as true. Disabling a disabled window or
    // enabling an enabled one returns here, without WM_ENABLE.
    if (wasdisabled == !enable) return wasdisabled;
    if (!enable) {
        w->style |= WS_DISABLED;
        // A disabled window cannot keep the focus.
        if (core.focus && isdescendant(hwnd, core.focus)) SetFocus(nullptr);
        // The capture is released even when a descendant holds it, just as with the focus.
        if (core.capture && isdescendant(hwnd, core.capture)) ReleaseCapture();
    } else {
        w->style &= ~WS_DISABLED;
    }
    if (wnd(hwnd)) SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasdisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// ---- points --------------------------------------------------------------------------------
static HWND childat(HWND parent, POINT client) {
    WndRec* p = wnd(parent);
    // The first match wins, so the order of children decides between overlapping siblings. Both
    // the point and each rc are in the parent's client coordinates.
    for (HWND c : p->children) {
        WndRec* cw = wnd(c);
        if ((cw->style & WS_VISIBLE) && rectcontains(cw->rc, client)) return c;
    }
    return nullptr;
}

// The deepest visible window at a screen point, disabled ones included.
HWND pointwindow(POINT screen) {
    for (HWND t : core.toplevels) {
        WndRec* w = wnd(t);
        if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !rectcontains(w->rc, screen)) continue;
        HWND cur = t;
        // Goes down one level per turn. It stops at a window whose frame, not its client area,
        // holds the point, or where no visible child does.
        for (;;) {
            WndRec* cw = wnd(cur);
            NcLayout l;
            nclayout(cw, &l);
            POINT c = screen;
            ScreenToClient(cur, &c);
            RECT cr = clientrectof(cw);
            if (!rectcontains(cr, c)) break;
            HWND k = childat(cur, c);
            if (!k) break;
            cur = k;
        }
        return cur;
    }
    return nullptr;
}

// A disabled child passes the point up to its parent until an enabled window is found. A top-level
// window is returned even if disabled.
HWND WindowFromPoint(POINT screen) {
    HWND h = pointwindow(screen);
    while (h && !istoplevel(wnd(h)) && !IsWindowEnabled(h)) h = wnd(h)->parent;
    return h;
}

// Looks at direct children only and counts hidden and disabled ones. A point in the client area
// but over no child gives the parent itself, and one outside it gives null.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    WndRec* p = wnd(parent);
    if (!p) return nullptr;
    RECT cr = clientrectof(p);
    if (!rectcontains(cr, client)) return nullptr;
    for (HWND c : p->children)
        if (rectcontains(wnd(c)->rc, client)) return c;
    return parent;
}

int nchittest(HWND hwnd, POINT screen) {
    WndRec* w = wnd(hwnd);
    if (!w) return HTNOWHERE;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    if (!rectcontains(wr, screen)) return HTNOWHERE;
    // nclayout's rectangles start at the window's corner, so the point is moved into the same
    // coordinates.
    POINT p{screen.x - wr.left, screen.y - wr.top};
    NcLayout l;
    nclayout(w, &l);
    if (rectcontains(l.client, p)) return HTCLIENT;
    if (rectcontains(l.caption, p)) {
        // The boxes are drawn only beside a system-menu box: the maximize box at the right end,
        // the minimize box left of it, a line between them.
        if (!(w->style & WS_SYSMENU)) return HTCAPTION;
        if (p.x < l.caption.left + metric(SM_CXSIZE)) return HTSYSMENU;
        // With the caption ending at 200 and boxes 20 wide, the maximize box covers 180 to 199.
        // Then right becomes 179 and the minimize box starts at 159, so the line at 179 counts as
        // part of it. Without a maximize box, the minimize box takes the right end.
        int box = metric(SM_CXCAPTIONBOX), right = l.caption.right;
        if (w->style & WS_MAXIMIZEBOX) {
            if (p.x >= right - box) return HTMAXBUTTON;
            right -= box + 1;
        }
        if (hasminbox(w) && p.x >= right - box) return HTMINBUTTON;
        return HTCAPTION;
    }
    if (rectcontains(l.menubar, p)) return HTMENU;
    if (rectcontains(l.vscroll, p)) return HTVSCROLL;
    if (rectcontains(l.hscroll, p)) return HTHSCROLL;
    if (l.borderstate != FS_THICK || (w->style & WS_MAXIMIZE)) return HTBORDER;
    // A thick frame sizes from the edge pointed at; near a corner (a caption box's length) from
    // both edges that meet there.
    int cx = wr.right - wr.left, cy = wr.bottom - wr.top, corner = metric(SM_CXSIZE);
    bool left = p.x < l.inner.left, right = p.x >= l.inner.right;
    bool top = p.y < l.inner.top, bottom = p.y >= l.inner.bottom;
    // Reached inside the frame where no part lies, such as the corner between two scroll bars.
    if (!left && !right && !top && !bottom) return HTBORDER;
    // On a frame 100 wide with a corner of 18, the top edge gives HTTOPLEFT below x 18, HTTOPRIGHT
    // from x 82 and HTTOP between them. On a frame too narrow for both corners, left wins.
    if (top || bottom)
        left = p.x < corner, right = p.x >= cx - corner;
    else
        top = p.y < corner, bottom = p.y >= cy - corner;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
}

bool hasminbox(const WndRec* w) { return (w->style & WS_MINIMIZEBOX) && metric(SM_MINIMIZE); }

void platformresize(int cx, int cy) {
    core.screencx = std::max(cx, 1);
    core.screency = std::max(cy, 1);
    if (WndRec* d = wnd(core.desktop)) d->rc = RECT{0, 0, core.screencx, core.screency};
    // A copy, because the messages sent by SetWindowPos can create, destroy or restack windows
    // during the loop. The null check skips those that have gone.
    std::vector<HWND> tops = core.toplevels;
    for (HWND t : tops) {
        WndRec* w = wnd(t);
        if (!w) continue;
        if (w->style & WS_MAXIMIZE)
            SetWindowPos(t, nullptr, 0, 0, core.screencx, core.screency, SWP_NOZORDER | SWP_NOACTIVATE);
        else if (w->followscreen)
            SetWindowPos(t, nullptr, 0, 0, std::max(core.screencx - w->rc.left, metric(SM_CXMIN)),
                         std::max(core.screency - w->rc.top, metric(SM_CYMIN)),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        else if (w->style & WS_VISIBLE)
            keeponscreen(w);
    }
}
