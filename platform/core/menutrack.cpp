// Menu tracking: the menu bar and pop-ups while the user is in them, by keyboard and mouse.
// The window gets WM_INITMENU, WM_INITMENUPOPUP before each pop-up opens, WM_MENUSELECT as the
// highlight moves and once more with flags 0xFFFF when the menu closes; then the chosen command
// is posted (WM_COMMAND, or WM_SYSCOMMAND from the system menu). A greyed item is never chosen.
#include <algorithm>
#include <cstring>

#include "../control.h"
#include "core.h"

// Runs menus in a modal loop inside trackmenu, with all state in one Tracker on its stack that trk
// points to meanwhile. Fetched input goes to key or mouse, which move the highlight through
// selectbar and selectitem and open or choose through activatebar and activateitem. Open pop-ups
// form a stack in levels, and each pop-up window holds its own PopupInfo. Choosing only records
// the id; the command is posted after the pop-ups are gone. Messages sent on the way can change
// menus or destroy the window, so handles are looked up again.
struct PopupInfo {
    HMENU menu;
    int hilite;
};

// One open pop-up; the last in the list is the deepest and the one that takes keys.
struct Level {
    HMENU menu;
    HWND popup;
};

// bar is null while the system menu is tracked, which is how the key code knows there is no bar to
// move along. barhilite is -1 until a bar item is highlighted. id means something only when chosen
// is set.
struct Tracker {
    HWND hwnd;
    bool sys;
    HMENU bar;
    int barhilite;
    std::vector<Level> levels;
    bool done;
    bool chosen;
    UINT id;
};

// Set only while trackmenu runs. Most helpers below use it unchecked, so they must be called from
// within tracking.
static Tracker* trk;

// Null when the window is gone or is not a menu pop-up, so callers can test one result.
static PopupInfo* infoof(HWND popup) {
    WndRec* w = wnd(popup);
    return w && w->kind == WK_MENUPOPUP ? (PopupInfo*)w->internal : nullptr;
}

// Item rectangles of a pop-up, relative to its window, and the window's size.
// A pop-up's size and its items' rectangles; accx (when asked) is where the accelerator column
// starts, from an item's left (0 when no item has an accelerator).
void popuplayout(HMENU menu, SIZE* size, std::vector<RECT>* items, int* accx) {
    MenuRec* m = menurec(menu);
    const BKFONT* f = systemfont(nullptr);
    int fx = metric(SM_CXDLGFRAME), fy = metric(SM_CYDLGFRAME), ih = metric(SM_CYMENU);
    int sh = metric(SM_CYMENUSEP);
    int labelw = 0, accw = 0;
    for (auto& it : m->items) {
        char buf[256];
        std::string label = it.text, acc;
        size_t tab = label.find('\t');
        // The text after a tab is the accelerator, measured apart so that all accelerators line up
        // in one column.
        if (tab != std::string::npos) acc = label.substr(tab + 1), label.resize(tab);
        int n = stripmnemonic(label.c_str(), buf, sizeof buf, nullptr);
        labelw = std::max(labelw, bktextwidth(f, buf, n));
        accw = std::max(accw, bktextwidth(f, acc.data(), (int)acc.size()));
    }
    // Margins and the gap are two average characters each. With avgwidth 6, label 40 and
    // accelerator 30, the inner width is 12 + 40 + 42 + 12 = 106 and the accelerator starts at 24
    // + 40 = 64.
    int inner = 2 * f->avgwidth + labelw + (accw ? 2 * f->avgwidth + accw : 0) + 2 * f->avgwidth;
    if (accx) *accx = accw ? 4 * f->avgwidth + labelw : 0;
    size->cx = inner + 2 * fx;
    items->clear();
    int y = fy;
    for (auto& it : m->items) {
        int h = (it.flags & MF_SEPARATOR) ? sh : ih;
        // Separators get a rectangle too, so an index into this list is also the index of the menu
        // item.
        items->push_back(RECT{fx, y, size->cx - fx, y + h});
        y += h;
    }
    size->cy = y + fy;
}

void menupopupitems(HWND popup, std::vector<RECT>* items) {
    items->clear();
    if (PopupInfo* p = infoof(popup)) {
        SIZE s;
        popuplayout(p->menu, &s, items, nullptr);
    }
}

HMENU menupopupmenu(HWND popup) {
    PopupInfo* p = infoof(popup);
    return p ? p->menu : nullptr;
}

static void paintpopup(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PopupInfo* p = infoof(hwnd);
    MenuRec* m = p ? menurec(p->menu) : nullptr;
    if (m) {
        SIZE s;
        std::vector<RECT> rects;
        int accx;
        popuplayout(p->menu, &s, &rects, &accx);
        FACE bg{};
        bg.kind = FACE_POPUP;
        bg.rc = RECT{0, 0, s.cx, s.cy};
        bg.underline = -1;
        DrawFace(dc, &bg);
        for (size_t i = 0; i < m->items.size(); i++) {
            const MenuItem& it = m->items[i];
            FACE f{};
            f.rc = rects[i];
            f.underline = -1;
            char buf[512];
            if (it.flags & MF_SEPARATOR) {
                f.kind = FACE_MENUSEP;
            } else {
                f.kind = FACE_MENUITEM;
                f.state = (p->hilite == (int)i ? FS_HILITE : 0) |
                          (it.flags & (MF_GRAYED | MF_DISABLED) ? FS_GRAYED : 0) |
                          (it.flags & MF_CHECKED ? FS_CHECKED : 0) | (it.sub ? FS_SUBMENU : 0);
                f.len = stripmnemonic(it.text.c_str(), buf, sizeof buf, &f.underline);
                f.text = buf;
                f.value = accx;
            }
            DrawFace(dc, &f);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT menupopupproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        wnd(hwnd)->kind = WK_MENUPOPUP;
        // The creation parameter is the PopupInfo made by openpopup; the window keeps it until
        // WM_NCDESTROY.
        wnd(hwnd)->internal = ((CREATESTRUCT*)lp)->lpCreateParams;
        return TRUE;
    case WM_NCDESTROY:
        delete infoof(hwnd);
        wnd(hwnd)->internal = nullptr;
        return 0;
    case WM_PAINT: paintpopup(hwnd); return 0;
    // Reports the background as erased, since paintpopup draws the whole face itself.
    case WM_ERASEBKGND: return 1;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

static UINT selflags(const MenuItem& it) {
    return (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (it.sub ? MF_POPUP : 0) | MF_HILITE |
           (trk->sys ? MF_SYSMENU : 0);
}

static void notifyselect(HMENU menu, int i, bool mouse) {
    MenuRec* m = menurec(menu);
    if (!m || i < 0 || i >= (int)m->items.size()) return;
    const MenuItem& it = m->items[(size_t)i];
    WPARAM wp = it.sub ? (WPARAM)it.sub : (WPARAM)it.id;
    SendMessage(trk->hwnd, WM_MENUSELECT, wp,
                MAKELPARAM(selflags(it) | (mouse ? MF_MOUSESELECT : 0), handleword(menu)));
}

static void selectbar(int i, bool mouse) {
    // Staying on the same item sends nothing, so mouse moves within one item do not repeat
    // WM_MENUSELECT.
    if (trk->barhilite == i) return;
    trk->barhilite = i;
    // The highlight is also stored in core, outside the Tracker, and the frame is then invalidated
    // so the bar is drawn again.
    core.menuhilitewnd = trk->hwnd;
    core.menuhilite = i;
    ncinvalidate(trk->hwnd);
    notifyselect(trk->bar, i, mouse);
}

static void selectitem(size_t level, int i, bool mouse) {
    PopupInfo* p = infoof(trk->levels[level].popup);
    if (!p || p->hilite == i) return;
    p->hilite = i;
    invalidatewindow(trk->levels[level].popup, nullptr, false);
    if (i >= 0) notifyselect(p->menu, i, mouse);
}

static void closelevels(size_t keep) {
    while (trk->levels.size() > keep) {
        HWND p = trk->levels.back().popup;
        // The level leaves the list before its window is destroyed, so code run by the destruction
        // never finds a level with a dying window.
        trk->levels.pop_back();
        DestroyWindow(p);
    }
}

// Skips separators only; a greyed item can be highlighted, though not chosen.
static int firstselectable(HMENU menu) {
    MenuRec* m = menurec(menu);
    for (size_t i = 0; m && i < m->items.size(); i++)
        if (!(m->items[i].flags & MF_SEPARATOR)) return (int)i;
    return -1;
}

// Opens the pop-up of an item whose screen rectangle is r: below it from the bar, beside it from
// another pop-up.
static void openpopup(HMENU menu, int index, RECT r, bool below, bool keyboard) {
    // Sent before the layout is measured, because the window may add, remove or grey items in
    // response. It may also destroy itself or the menu, hence the checks that follow.
    SendMessage(trk->hwnd, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(index, trk->sys ? 1 : 0));
    if (trk->done || !wnd(trk->hwnd) || !menurec(menu)) return;
    SIZE s;
    std::vector<RECT> items;
    popuplayout(menu, &s, &items, nullptr);
    // A pop-up beside another is raised by the frame height so that its first item lines up with
    // the parent item.
    int x = below ? r.left : r.right, y = below ? r.bottom : r.top - metric(SM_CYDLGFRAME);
    // On a screen 640 wide, a pop-up 120 wide under a bar item at 560 would end at 680, so it
    // moves to 520. Beside a parent item spanning 480 to 600 it flips to the left, at 480 - 120 =
    // 360.
    if (x + s.cx > core.screencx) x = std::max(0, below ? core.screencx - s.cx : r.left - s.cx);
    if (y + s.cy > core.screency) y = std::max(0, core.screency - s.cy);
    auto* info = new PopupInfo{menu, -1};
    HWND p = CreateWindowEx(0, "#menupopup", "", WS_POPUP, x, y, s.cx, s.cy, trk->hwnd, nullptr, core.system, info);
    if (!p) {
        delete info;
        return;
    }
    trk->levels.push_back(Level{menu, p});
    ShowWindow(p, SW_SHOWNA);
    // Opened by keyboard, the first usable item is highlighted at once; opened by mouse, none is
    // until the pointer reaches one.
    if (keyboard) selectitem(trk->levels.size() - 1, firstselectable(menu), false);
}

// The layout is relative to the window, so the window's origin is added to give screen
// coordinates. The index must be a valid bar item.
static RECT barrect(int i) {
    std::vector<RECT> rects;
    menubarlayout(trk->hwnd, &rects);
    RECT wr;
    GetWindowRect(trk->hwnd, &wr);
    return rectoffset(rects[(size_t)i], wr.left, wr.top);
}

static RECT itemrect(size_t level, int i) {
    std::vector<RECT> rects;
    menupopupitems(trk->levels[level].popup, &rects);
    RECT wr;
    GetWindowRect(trk->levels[level].popup, &wr);
    return rectoffset(rects[(size_t)i], wr.left, wr.top);
}

// A greyed item, or a greyed pop-up, is refused.
static void choose(const MenuItem& it) {
    if (it.sub || (it.flags & (MF_GRAYED | MF_DISABLED))) {
        bkbeep();
        return;
    }
    // Setting done ends the loop in trackmenu, which does the posting.
    trk->chosen = true;
    trk->id = it.id;
    trk->done = true;
}

static void activatebar(int i, bool keyboard) {
    MenuRec* m = menurec(trk->bar);
    if (!m || i < 0 || i >= (int)m->items.size()) return;
    // A copy, because WM_INITMENUPOPUP handlers may change the menu and leave a reference into its
    // items dangling.
    MenuItem it = m->items[(size_t)i];
    closelevels(0);
    if (it.sub && !(it.flags & (MF_GRAYED | MF_DISABLED)))
        openpopup(it.sub, i, barrect(i), true, keyboard);
    else
        choose(it);
}

static void activateitem(size_t level, int i, bool keyboard) {
    MenuRec* m = menurec(trk->levels[level].menu);
    if (!m || i < 0 || i >= (int)m->items.size()) return;
    MenuItem it = m->items[(size_t)i];
    if (it.flags & MF_SEPARATOR) return;
    if (it.sub && !(it.flags & (MF_GRAYED | MF_DISABLED))) {
        // If this submenu is already open it is left alone, so it neither flickers nor gets a
        // second WM_INITMENUPOPUP.
        if (trk->levels.size() > level + 1 && trk->levels[level + 1].menu == it.sub) return;
        // Deeper pop-ups belong to another item of this level and must go before the new one is
        // added, since the new one becomes level + 1.
        closelevels(level + 1);
        openpopup(it.sub, i, itemrect(level, i), false, keyboard);
        return;
    }
    choose(it);
}

static void movebar(int d) {
    MenuRec* m = menurec(trk->bar);
    int n = m ? (int)m->items.size() : 0;
    if (n == 0) return;
    // Read before the move: when a pop-up was open, the neighbour's opens in its place, otherwise
    // only the highlight moves.
    bool reopen = !trk->levels.empty();
    // Adding n keeps the remainder from going negative: with 4 items, moving left from 0 gives (0
    // - 1 + 4) % 4 = 3.
    selectbar(((trk->barhilite < 0 ? 0 : trk->barhilite) + d + n) % n, false);
    if (reopen) activatebar(trk->barhilite, true);
}

// Needs at least one open pop-up; key calls it only then.
static void movehilite(int d) {
    size_t l = trk->levels.size() - 1;
    PopupInfo* p = infoof(trk->levels[l].popup);
    MenuRec* m = p ? menurec(p->menu) : nullptr;
    if (!m) return;
    int n = (int)m->items.size();
    int i = p->hilite;
    for (int k = 0; k < n; k++) {
        // With nothing highlighted, down starts at item 0 and up at the last item. The loop makes
        // at most n steps, so it ends even if each item is a separator.
        i = ((i < 0 ? (d > 0 ? -1 : 0) : i) + d + n) % n;
        if (!(m->items[(size_t)i].flags & MF_SEPARATOR)) break;
    }
    selectitem(l, i, false);
}

static int findmnemonic(HMENU menu, int after, uint32_t ch) {
    MenuRec* m = menurec(menu);
    int n = m ? (int)m->items.size() : 0;
    ch = asciifold(ch);
    for (int k = 1; k <= n; k++) {
        int i = ((after < 0 ? -1 : after) + k + n) % n;
        if (mnemonicof(m->items[(size_t)i].text.c_str()) == ch) return i;
    }
    return -1;
}

static void key(UINT vk, uint32_t ch) {
    size_t top = trk->levels.empty() ? 0 : trk->levels.size() - 1;
    PopupInfo* p = trk->levels.empty() ? nullptr : infoof(trk->levels[top].popup);
    bool inpopup = p != nullptr;
    switch (vk) {
    case VK_MENU:
    case VK_F10: trk->done = true; return;
    case VK_ESCAPE:
        // Escape closes one level. Closing the last one leaves the bar highlighted for a further
        // Escape, but the system menu has no bar to fall back to, so tracking ends.
        if (inpopup) closelevels(top);
        if (!inpopup || (trk->levels.empty() && !trk->bar)) trk->done = true;
        return;
    case VK_LEFT:
        // From a nested pop-up, left goes back to its parent; from the first level it moves along
        // the bar.
        if (trk->levels.size() >= 2)
            closelevels(top);
        else if (trk->bar)
            movebar(-1);
        return;
    case VK_RIGHT:
        // Right opens the highlighted submenu if there is one, and otherwise moves to the next bar
        // item.
        if (p && p->hilite >= 0 && menurec(p->menu)->items[(size_t)p->hilite].sub)
            activateitem(top, p->hilite, true);
        else if (trk->bar)
            movebar(1);
        return;
    case VK_UP:
    case VK_DOWN:
        if (inpopup)
            movehilite(vk == VK_DOWN ? 1 : -1);
        else if (trk->bar)
            activatebar(trk->barhilite, true);
        return;
    case VK_RETURN:
        if (inpopup)
            activateitem(top, p->hilite, true);
        else if (trk->bar)
            activatebar(trk->barhilite, true);
        return;
    }
    // Keys without a printable character that were not handled above are ignored without a beep.
    if (ch < ' ') return;
    if (inpopup) {
        int i = findmnemonic(p->menu, p->hilite, ch);
        if (i < 0) {
            bkbeep();
            return;
        }
        // Highlighting comes first, so the window gets WM_MENUSELECT for the item before its
        // pop-up opens or its command is posted.
        selectitem(top, i, false);
        activateitem(top, i, true);
    } else if (trk->bar) {
        int i = findmnemonic(trk->bar, trk->barhilite, ch);
        if (i < 0) {
            bkbeep();
            return;
        }
        selectbar(i, false);
        activatebar(i, true);
    }
}

// Where a screen point lies: a pop-up level and item, or a bar item (level -1).
static bool locate(POINT pt, int* level, int* item) {
    // The deepest level is tested first, because a pop-up may overlap its parent and lies above
    // it.
    for (int l = (int)trk->levels.size() - 1; l >= 0; l--) {
        RECT wr;
        GetWindowRect(trk->levels[(size_t)l].popup, &wr);
        if (!rectcontains(wr, pt)) continue;
        std::vector<RECT> rects;
        menupopupitems(trk->levels[(size_t)l].popup, &rects);
        *level = l;
        *item = -1;
        // A point on the frame matches no item: the pop-up is still reported as hit, with item -1,
        // so a press there does not close the menu.
        for (size_t i = 0; i < rects.size(); i++)
            if (rectcontains(rectoffset(rects[i], wr.left, wr.top), pt)) *item = (int)i;
        return true;
    }
    if (trk->bar) {
        std::vector<RECT> rects;
        menubarlayout(trk->hwnd, &rects);
        RECT wr;
        GetWindowRect(trk->hwnd, &wr);
        for (size_t i = 0; i < rects.size(); i++)
            if (rectcontains(rectoffset(rects[i], wr.left, wr.top), pt)) {
                *level = -1;
                *item = (int)i;
                return true;
            }
    }
    return false;
}

// A press highlights and opens, a release chooses, so both click-click and press-drag-release
// work.
static void mouse(UINT msg, POINT pt) {
    int level, item;
    bool at = locate(pt, &level, &item);
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        if (!at) {
            trk->done = true;
            return;
        }
        if (level < 0) {
            // Must be read before selectbar changes the highlight. Pressing the bar item whose
            // pop-up is open closes that pop-up.
            bool open = !trk->levels.empty() && trk->barhilite == item;
            selectbar(item, true);
            if (open)
                closelevels(0);
            else if (menurec(trk->bar)->items[(size_t)item].sub)
                activatebar(item, false);
            return;
        }
        if (item >= 0) {
            selectitem((size_t)level, item, true);
            if (menurec(trk->levels[(size_t)level].menu)->items[(size_t)item].sub)
                activateitem((size_t)level, item, false);
        }
        return;
    }
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) {
        // A release off the items leaves the menu open.
        if (!at || item < 0) return;
        if (level < 0) {
            const MenuItem& it = menurec(trk->bar)->items[(size_t)item];
            // A bar item without a pop-up is chosen only if it is the highlighted one.
            if (!it.sub && trk->barhilite == item) choose(it);
            return;
        }
        const MenuItem& it = menurec(trk->levels[(size_t)level].menu)->items[(size_t)item];
        if (!it.sub && !(it.flags & MF_SEPARATOR)) choose(it);
        return;
    }
    // Over the bar, the pointer switches pop-ups only while one is already open. Within a pop-up
    // it just moves the highlight; a submenu opens on a press.
    if (msg == WM_MOUSEMOVE && at && item >= 0) {
        if (level >= 0)
            selectitem((size_t)level, item, true);
        else if (!trk->levels.empty() && item != trk->barhilite) {
            selectbar(item, true);
            activatebar(item, false);
        }
    }
}

void trackmenu(HWND hwnd, bool sys, uint32_t ch, POINT* pt) {
    WndRec* w = wnd(hwnd);
    if (!w || trk || core.tracking) return;
    HMENU menu = sys ? GetSystemMenu(hwnd, FALSE) : w->menu;
    // The window still hears of a menu it holds after the menu was destroyed under it.
    if (menu && !menurec(menu)) SendMessage(hwnd, WM_INITMENU, (WPARAM)menu, 0);
    if (!menurec(menu)) {
        bkbeep();
        return;
    }
    Tracker t{hwnd, sys, sys ? nullptr : menu, -1, {}, false, false, 0};
    trk = &t;
    trackstart();
    SendMessage(hwnd, WM_INITMENU, (WPARAM)menu, 0);
    if (!wnd(hwnd)) t.done = true;
    if (t.done) {
    } else if (sys) {
        NcLayout l;
        nclayout(w, &l);
        RECT wr;
        GetWindowRect(hwnd, &wr);
        RECT box = rectoffset(l.caption, wr.left, wr.top);
        box.right = box.left + metric(SM_CXSIZE);
        openpopup(menu, 0, box, true, true);
    } else if (pt) {
        mouse(WM_LBUTTONDOWN, *pt);
    } else if (ch) {
        key(0, ch);
        if (t.barhilite < 0) t.done = true;
    } else {
        selectbar(0, false);
    }
    while (!t.done) {
        if (core.terminating || !wnd(hwnd) || (wnd(hwnd)->style & WS_DISABLED) || (sys && t.levels.empty())) break;
        MSG m;
        if (!trackfetch(&m)) continue;
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)
            key((UINT)m.wParam, (uint32_t)((UINT_PTR)m.lParam >> 32));
        else if (m.message >= WM_MOUSEMOVE && m.message <= WM_RBUTTONDBLCLK)
            mouse(m.message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : m.message,
                  POINT{(short)LOWORD(m.lParam), (short)HIWORD(m.lParam)});
    }
    closelevels(0);
    trackstop();
    core.menuhilitewnd = nullptr;
    core.menuhilite = -1;
    trk = nullptr;
    if (!wnd(hwnd)) return;
    ncinvalidate(hwnd);
    SendMessage(hwnd, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    if (t.chosen && wnd(hwnd)) PostMessage(hwnd, sys ? WM_SYSCOMMAND : WM_COMMAND, t.id, 0);
}

bool menuopen(void) { return trk != nullptr; }

void menuwindowgone(HWND hwnd) {
    // Only flags the end: trackmenu may still be on the stack using the Tracker, so its own loop
    // must do the cleanup.
    if (trk && trk->hwnd == hwnd) trk->done = true;
}
