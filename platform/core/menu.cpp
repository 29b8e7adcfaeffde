// Menus: menu bars and pop-ups as objects, built from resource tables or by calls; items by
// command or by position; greyed and checked states; the system menu.
#include <algorithm>
#include <cstring>

#include "core.h"

// Keeps each menu as a record behind a handle in core.menus, with items that hold either a command
// or the handle of a submenu, so menus form trees. Calls that name an item resolve it through
// finditem, by position in one menu or by command through the whole tree, and then work on the
// record that really holds it. Every path that attaches a submenu asks canhold first; the
// recursive searches and DestroyMenu rely on there being no cycles. Changing items repaints
// nothing until DrawMenuBar is called.
MenuRec* menurec(HMENU menu) { return (MenuRec*)handleget(core.menus, menu); }

static HMENU newmenu(bool popup) {
    auto* m = new MenuRec();
    m->popup = popup;
    WORD h = handlenew(core.menus, m);
    if (!h) {
        delete m;
        return nullptr;
    }
    return handlemake<HMENU>(h);
}

HMENU CreateMenu(void) { return newmenu(false); }
HMENU CreatePopupMenu(void) { return newmenu(true); }

// outer is menu or holds it somewhere below.
static bool menuholds(HMENU outer, HMENU menu) {
    // A menu counts as holding itself, which is how canhold refuses to put a menu directly into
    // itself.
    if (outer == menu) return true;
    MenuRec* m = menurec(outer);
    if (!m) return false;
    for (auto& it : m->items)
        if (it.sub && menuholds(it.sub, menu)) return true;
    return false;
}

BOOL DestroyMenu(HMENU menu) {
    MenuRec* m = menurec(menu);
    if (!m) return FALSE;
    // Submenus go with their parent. To keep one, detach it with RemoveMenu first.
    for (auto& it : m->items)
        if (it.sub) DestroyMenu(it.sub);
    delete m;
    handledrop(core.menus, menu);
    return TRUE;
}

// Reads one level of a flat menu table; *i ends past the level's closing MF_END.
static void buildlevel(HMENU menu, const MENUDEF* def, int* i) {
    while (*i < def->count) {
        const MENUITEMDEF& d = def->items[(*i)++];
        // The end mark is an entry of its own and adds no item. A table that lacks the last one
        // stops at count.
        if (d.flags & MF_END) return;
        if (d.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            // The shared index carries on where the submenu ended. For File, Open, end, Help, end,
            // the inner call reads entries 1 and 2 and leaves i at 3, so Help lands beside File.
            buildlevel(sub, def, i);
            AppendMenu(menu, (d.flags & ~MF_END), (UINT_PTR)sub, d.text);
        } else {
            AppendMenu(menu, d.flags, d.id, d.text);
        }
    }
}

HMENU LoadMenu(HINSTANCE inst, LPCSTR name) {
    const MENUDEF* def = findmenudef(inst, name);
    if (!def) return nullptr;
    HMENU m = CreateMenu();
    int i = 0;
    buildlevel(m, def, &i);
    return m;
}

// A window that is not top-level has no menu here, so the answer is null.
HMENU GetMenu(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && istoplevel(w) ? w->menu : nullptr;
}

// A null menu takes the bar away. The previous menu is not destroyed and stays with the caller.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    WndRec* w = wnd(hwnd);
    if (!w || !istoplevel(w) || (menu && !menurec(menu))) return FALSE;
    w->menu = menu;
    invalidatetree(hwnd);
    // Measured after the new menu is set, so WM_SIZE reports the client area that goes with it.
    RECT c = clientrectof(w);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    MenuRec* m = menurec(menu);
    if (!m || pos < 0 || pos >= (int)m->items.size()) return nullptr;
    return m->items[(size_t)pos].sub;
}

// The standard items follow the window's state: Restore only when minimized or maximized,
// Move and Size only when neither (and never where the desktop frames the window).
static void sysmenustates(const WndRec* w, HMENU m) {
    bool iconic = w->style & WS_MINIMIZE, zoomed = w->style & WS_MAXIMIZE;
    // Looks items up by command, so a standard item that makesysmenu left out is not found and
    // nothing changes.
    auto set = [m](UINT cmd, bool on) { EnableMenuItem(m, cmd, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    set(SC_RESTORE, iconic || zoomed);
    set(SC_MINIMIZE, !iconic && metric(SM_MINIMIZE));
    set(SC_MAXIMIZE, !zoomed);
    set(SC_MOVE, !iconic && !zoomed && !w->desktopframe);
    set(SC_SIZE, !iconic && !zoomed && !w->desktopframe);
}

// The window's styles decide which items exist, once, at creation; sysmenustates then only greys
// or enables them. A later style change adds no item until the menu is reverted and built again.
HMENU makesysmenu(const WndRec* w) {
    HMENU m = CreatePopupMenu();
    menurec(m)->sysmenu = true;
    if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) AppendMenu(m, MF_ENABLED, SC_RESTORE, "&Restore");
    if (w->style & WS_MINIMIZEBOX) AppendMenu(m, MF_ENABLED, SC_MINIMIZE, "Mi&nimize");
    if (w->style & WS_MAXIMIZEBOX) AppendMenu(m, MF_ENABLED, SC_MAXIMIZE, "Ma&ximize");
    if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_ENABLED, SC_MOVE, "&Move");
    if (w->style & WS_THICKFRAME) AppendMenu(m, MF_ENABLED, SC_SIZE, "&Size");
    AppendMenu(m, MF_ENABLED, SC_CLOSE, "&Close\tAlt+F4");
    sysmenustates(w, m);
    return m;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    WndRec* w = wnd(hwnd);
    if (!w || !istoplevel(w) || !(w->style & WS_SYSMENU)) return nullptr;
    // Reverting discards the program's changes along with the menu and returns null; the next
    // plain call builds a fresh one.
    if (revert) {
        if (w->sysmenu) DestroyMenu(w->sysmenu);
        w->sysmenu = nullptr;
        return nullptr;
    }
    // Asked for each time the menu opens, so its states are those of the moment.
    if (!w->sysmenu)
        w->sysmenu = makesysmenu(w);
    else
        sysmenustates(w, w->sysmenu);
    return w->sysmenu;
}

// Needed after items of a visible bar change, since the item functions do not invalidate the
// window.
void DrawMenuBar(HWND hwnd) { ncinvalidate(hwnd); }

static MenuItem makeitem(UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    MenuItem it{};
    // Keeps only the lasting state bits, so lookup flags such as MF_BYPOSITION are not stored with
    // the item.
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP)
        it.sub = (HMENU)idorpopup;
    else
        it.id = (UINT)idorpopup;
    if (!(flags & MF_SEPARATOR) && text) it.text = text;
    return it;
}

// A pop-up item may go into menu unless that would make a menu hold itself.
static bool canhold(HMENU menu, UINT flags, UINT_PTR idorpopup) {
    // The submenu must be a live menu, and must not already contain the receiving one: if A holds
    // B, adding A to B is refused.
    return !(flags & MF_POPUP) || (menurec((HMENU)idorpopup) && !menuholds((HMENU)idorpopup, menu));
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    MenuRec* m = menurec(menu);
    if (!m || !canhold(menu, flags, idorpopup)) return FALSE;
    m->items.push_back(makeitem(flags, idorpopup, text));
    return TRUE;
}

// The menu of an item with a command at or below menu; a pop-up item's command is its handle,
// looked for only when no item has that command.
static HMENU findcommand(HMENU menu, UINT item, bool popups, size_t* index) {
    MenuRec* m = menurec(menu);
    if (!m) return nullptr;
    for (size_t i = 0; i < m->items.size(); i++) {
        const MenuItem& it = m->items[i];
        // Separators never match, so a search for command 0 does not stop at one. A pop-up is
        // compared by handle, and only in the second pass.
        bool match = it.sub ? popups && handleword(it.sub) == item : !(it.flags & MF_SEPARATOR) && it.id == item;
        if (match) {
            *index = i;
            return menu;
        }
        // Depth first: a submenu's contents are searched before the items after it, and the first
        // match wins when a command occurs twice.
        if (HMENU at = it.sub ? findcommand(it.sub, item, popups, index) : nullptr) return at;
    }
    return nullptr;
}

// The menu and index of an item, by position in this menu or by command anywhere below it.
static HMENU finditem(HMENU menu, UINT item, UINT flags, size_t* index) {
    // A position counts in this menu alone. The unsigned comparison also rejects -1.
    if (flags & MF_BYPOSITION) {
        MenuRec* m = menurec(menu);
        if (!m || item >= m->items.size()) return nullptr;
        *index = item;
        return menu;
    }
    if (HMENU at = findcommand(menu, item, false, index)) return at;
    // Menu handles fit in 16 bits, so a larger number cannot name a pop-up.
    return item <= 0xFFFF ? findcommand(menu, item, true, index) : nullptr;
}

// When this returns false, index is not set, so callers must test the result first.
static bool itemat(HMENU menu, UINT item, UINT flags, MenuRec** out, size_t* index) {
    HMENU at = finditem(menu, item, flags, index);
    *out = menurec(at);
    return at != nullptr;
}

BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    MenuRec* m = menurec(menu);
    if (!m || !canhold(menu, flags, idorpopup)) return FALSE;
    // -1, or by position the item count, appends.
    if (pos == 0xFFFFFFFFu || ((flags & MF_BYPOSITION) && pos == m->items.size()))
        return AppendMenu(menu, flags & ~MF_BYPOSITION, idorpopup, text);
    size_t i;
    HMENU at = finditem(menu, pos, flags, &i);
    // Checked again because a command may be found in a submenu. Inserting File before a command
    // inside File passes the first check against the bar, but here File would hold itself.
    if (!at || !canhold(at, flags, idorpopup)) return FALSE;
    // The new item goes in front of the one found.
    menurec(at)->items.insert(menurec(at)->items.begin() + (long)i, makeitem(flags, idorpopup, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT pos, UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    size_t i;
    HMENU at = finditem(menu, pos, flags, &i);
    if (!at || !canhold(at, flags, idorpopup)) return FALSE;
    // Replaces the whole item: a check mark or grey state not given in flags is lost. A submenu
    // the old item held is detached, not destroyed.
    menurec(at)->items[i] = makeitem(flags, idorpopup, text);
    return TRUE;
}

static BOOL removeitem(HMENU menu, UINT pos, UINT flags, bool destroy) {
    MenuRec* at;
    size_t i;
    if (!itemat(menu, pos, flags, &at, &i)) return FALSE;
    // Must come before the erase, which discards the only handle kept here to the submenu.
    if (destroy && at->items[i].sub) DestroyMenu(at->items[i].sub);
    at->items.erase(at->items.begin() + (long)i);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags) { return removeitem(menu, pos, flags, true); }
// The detached submenu stays alive, and the caller must attach it elsewhere or destroy it.
BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags) { return removeitem(menu, pos, flags, false); }

// Returns the earlier grey and disabled bits, or -1 when there is no such item. Both bits are
// replaced together, so MF_ENABLED, which is zero, clears them.
int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!itemat(menu, item, flags, &at, &i)) return -1;
    UINT& f = at->items[i].flags;
    int old = (int)(f & (MF_GRAYED | MF_DISABLED));
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Returns the earlier check bit, or -1 for a missing item; flags without MF_CHECKED remove the
// mark.
int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!itemat(menu, item, flags, &at, &i)) return -1;
    UINT& f = at->items[i].flags;
    int old = (int)(f & MF_CHECKED);
    f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

int GetMenuItemCount(HMENU menu) {
    MenuRec* m = menurec(menu);
    return m ? (int)m->items.size() : -1;
}

// A pop-up item has no command, so it gives the same all-ones value as a bad position.
UINT GetMenuItemID(HMENU menu, int pos) {
    MenuRec* m = menurec(menu);
    if (!m || pos < 0 || pos >= (int)m->items.size() || m->items[(size_t)pos].sub) return 0xFFFFFFFFu;
    return m->items[(size_t)pos].id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!itemat(menu, item, flags, &at, &i)) return 0xFFFFFFFFu;
    const MenuItem& it = at->items[i];
    // For a pop-up the item count sits above the low eight flag bits: three items give 0x300
    // combined with the flags.
    if (it.sub) return (UINT)(GetMenuItemCount(it.sub) << 8) | it.flags;
    return it.flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buf, int max, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!itemat(menu, item, flags, &at, &i) || !buf || max <= 0) return 0;
    const std::string& t = at->items[i].text;
    // Room is kept for the closing zero: with max 5, "&Close" is cut to "&Clo" and 4 is returned.
    int n = std::min((int)t.size(), max - 1);
    memcpy(buf, t.data(), (size_t)n);
    buf[n] = 0;
    return n;
}
