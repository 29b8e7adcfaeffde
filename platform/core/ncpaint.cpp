// The frame around the client area: border, caption (active, inactive, flashed), menu bar and
// scroll bars, drawn as faces by the back end.
#include <cstring>

#include "../control.h"
#include "core.h"

// Builds a FACE record for each part of a window's frame and hands it to bkface in a fixed order:
// border, caption, menu bar and its items, then the two scroll bars. drawnc works out one target
// and one NcLayout and uses them for all parts. The layout counts from the window's own corner, so
// rectangles are shifted by the window's origin on its surface before drawing. FlashWindow draws
// nothing itself: it changes the flags and marks the frame dirty, and the frame is redrawn when
// the paint code picks up that mark.
static BKTARGET nctarget(HWND hwnd, POINT* origin) {
    HWND s;
    windowsurface(hwnd, &s, origin);
    WndRec* w = wnd(hwnd);
    RECT clip{origin->x, origin->y, origin->x + w->rc.right - w->rc.left, origin->y + w->rc.bottom - w->rc.top};
    if (!istoplevel(w)) {
        HWND ps;
        POINT po;
        clientsurface(w->parent, &ps, &po);
        // A child's frame is also cut to its parent's client area, moved to the same surface
        // coordinates, or a child hanging over the edge would draw on its parent's frame.
        clip = rectintersect(clip, rectoffset(clientrectof(wnd(w->parent)), po.x, po.y));
    }
    return BKTARGET{s, hwnd, clip};
}

// The face points into buf instead of holding a copy, so buf must stay unchanged until the face
// has been drawn.
static FACE textface(int kind, UINT state, RECT rc, const std::string& text, char* buf, int max) {
    FACE f{};
    f.kind = kind;
    f.state = state;
    f.rc = rc;
    f.len = stripmnemonic(text.c_str(), buf, max, &f.underline);
    f.text = buf;
    return f;
}

// The list is emptied first, so a window without a menu yields no rectangles; otherwise there is
// exactly one for each item, in menu order.
void menubarlayout(HWND hwnd, std::vector<RECT>* items) {
    items->clear();
    WndRec* w = wnd(hwnd);
    MenuRec* m = w ? menurec(w->menu) : nullptr;
    if (!m) return;
    NcLayout l;
    nclayout(w, &l);
    int x = l.menubar.left;
    const BKFONT* f = systemfont(nullptr);
    for (auto& it : m->items) {
        char buf[256];
        int n = stripmnemonic(it.text.c_str(), buf, sizeof buf, nullptr);
        // The mnemonic mark takes no width. A text 30 wide with an average character width of 7
        // gives an item 44 wide, and the next one starts there.
        int cx = bktextwidth(f, buf, n) + 2 * f->avgwidth;
        items->push_back(RECT{x, l.menubar.top, x + cx, l.menubar.bottom});
        x += cx;
    }
}

static void scrollface(const BKTARGET& t, POINT o, RECT rc, const ScrollInfo& si, bool vert) {
    if (rectempty(rc)) return;
    FACE f{};
    f.kind = FACE_SCROLLBAR;
    f.rc = rectoffset(rc, o.x, o.y);
    // A range with no room to move, such as 0 to 0, shows a disabled bar.
    f.state = (vert ? FS_VERT : 0) | (si.min >= si.max ? FS_DISABLED : 0);
    // During a drag the thumb follows dragpos, while pos keeps the position set before.
    f.value = si.dragging ? si.dragpos : si.pos;
    f.min = si.min;
    f.max = si.max;
    f.underline = -1;
    bkface(&t, &f);
}

void drawnc(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w || !iswindowvisibletree(hwnd)) return;
    POINT o;
    BKTARGET t = nctarget(hwnd, &o);
    NcLayout l;
    nclayout(w, &l);
    RECT whole{0, 0, w->rc.right - w->rc.left, w->rc.bottom - w->rc.top};
    // Flashing inverts the look: a flashed active window is drawn inactive, a flashed inactive one
    // active.
    bool drawnactive = w->active != w->flashed;
    char buf[512];
    if (l.borderstate) {
        FACE f{};
        f.kind = FACE_BORDER;
        f.state = l.borderstate | (drawnactive ? FS_ACTIVE : 0);
        f.rc = rectoffset(whole, o.x, o.y);
        f.inner = rectoffset(l.inner, o.x, o.y);
        f.underline = -1;
        bkface(&t, &f);
    }
    if (!rectempty(l.caption)) {
        UINT st = (drawnactive ? FS_ACTIVE : 0) | (w->style & WS_SYSMENU ? FS_SYSMENU : 0);
        if (w->style & WS_SYSMENU) st |= (hasminbox(w) ? FS_MINBOX : 0) | (w->style & WS_MAXIMIZEBOX ? FS_MAXBOX : 0);
        FACE f{};
        f.kind = FACE_CAPTION;
        f.state = st;
        f.rc = rectoffset(l.caption, o.x, o.y);
        f.text = w->text.c_str();
        f.len = (int)w->text.size();
        f.underline = -1;
        bkface(&t, &f);
    }
    if (!rectempty(l.menubar)) {
        FACE bar{};
        bar.kind = FACE_MENUBAR;
        bar.rc = rectoffset(l.menubar, o.x, o.y);
        bar.underline = -1;
        bkface(&t, &bar);
        std::vector<RECT> rects;
        menubarlayout(hwnd, &rects);
        MenuRec* m = menurec(w->menu);
        // Indexing rects by i relies on menubarlayout having walked this same menu.
        for (size_t i = 0; m && i < m->items.size(); i++) {
            const MenuItem& it = m->items[i];
            UINT st = FS_INBAR | (it.flags & (MF_GRAYED | MF_DISABLED) ? FS_GRAYED : 0) |
                      (core.menuhilitewnd == hwnd && core.menuhilite == (int)i ? FS_HILITE : 0);
            FACE f = textface(FACE_MENUITEM, st, rectoffset(rects[i], o.x, o.y), it.text, buf, sizeof buf);
            bkface(&t, &f);
        }
    }
    scrollface(t, o, l.vscroll, w->vscroll, true);
    scrollface(t, o, l.hscroll, w->hscroll, false);
}

// Returns how the frame looked before the call. For an inactive window, the first inverting call
// returns FALSE and makes it look active; the second returns TRUE and turns it back.
BOOL FlashWindow(HWND hwnd, BOOL invert) {
    WndRec* w = wnd(hwnd);
    if (!w) return FALSE;
    bool before = w->active != w->flashed;
    if (invert) {
        w->flashed = !w->flashed;
        w->flashing = true;
        w->flashcount++;
    } else {
        w->flashed = false;
        w->flashing = false;
    }
    ncinvalidate(hwnd);
    return before;
}

void MessageBeep(UINT) { bkbeep(); }

BOOL platformflashed(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && w->flashing;
}
