// Menus: menu bars and pop-ups as objects, built from resource tables or by calls; items by
// command or by position; greyed and checked states; the system menu.
#include <algorithm>
#include <cstring>

#include "core.h"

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

BOOL DestroyMenu(HMENU menu) {
    MenuRec* m = menurec(menu);
    if (!m) return FALSE;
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
        if (d.flags & MF_END) return;
        if (d.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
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

HMENU GetMenu(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && istoplevel(w) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    WndRec* w = wnd(hwnd);
    if (!w || !istoplevel(w) || (menu && !menurec(menu))) return FALSE;
    w->menu = menu;
    invalidatetree(hwnd);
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
    auto set = [m](UINT cmd, bool on) { EnableMenuItem(m, cmd, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    set(SC_RESTORE, iconic || zoomed);
    set(SC_MINIMIZE, !iconic && metric(SM_MINIMIZE));
    set(SC_MAXIMIZE, !zoomed);
    set(SC_MOVE, !iconic && !zoomed && !w->desktopframe);
    set(SC_SIZE, !iconic && !zoomed && !w->desktopframe);
}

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
    if (revert) {
        if (w->sysmenu) DestroyMenu(w->sysmenu);
        w->sysmenu = nullptr;
        return nullptr;
    }
    // Asked for each time the menu opens, so its states are those of the moment.
    if (!w->sysmenu) w->sysmenu = makesysmenu(w);
    else sysmenustates(w, w->sysmenu);
    return w->sysmenu;
}

void DrawMenuBar(HWND hwnd) { ncinvalidate(hwnd); }

static MenuItem makeitem(UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    MenuItem it{};
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP)
        it.sub = (HMENU)idorpopup;
    else
        it.id = (UINT)idorpopup;
    if (!(flags & MF_SEPARATOR) && text) it.text = text;
    return it;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    MenuRec* m = menurec(menu);
    if (!m || ((flags & MF_POPUP) && !menurec((HMENU)idorpopup))) return FALSE;
    m->items.push_back(makeitem(flags, idorpopup, text));
    return TRUE;
}

// The menu and index of an item, by position in this menu or by command anywhere below it.
static bool finditem(HMENU menu, UINT item, UINT flags, MenuRec** out, size_t* index) {
    MenuRec* m = menurec(menu);
    if (!m) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *out = m;
        *index = item;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); i++) {
        const MenuItem& it = m->items[i];
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == item) {
            *out = m;
            *index = i;
            return true;
        }
        if (it.sub && finditem(it.sub, item, flags, out, index)) return true;
    }
    return false;
}

BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    MenuRec* m = menurec(menu);
    if (!m || ((flags & MF_POPUP) && !menurec((HMENU)idorpopup))) return FALSE;
    if (pos == 0xFFFFFFFFu) return AppendMenu(menu, flags & ~MF_BYPOSITION, idorpopup, text);
    MenuRec* at;
    size_t i;
    if (!finditem(menu, pos, flags, &at, &i)) return FALSE;
    at->items.insert(at->items.begin() + (long)i, makeitem(flags, idorpopup, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT pos, UINT flags, UINT_PTR idorpopup, LPCSTR text) {
    MenuRec* at;
    size_t i;
    if (!finditem(menu, pos, flags, &at, &i)) return FALSE;
    at->items[i] = makeitem(flags, idorpopup, text);
    return TRUE;
}

static BOOL removeitem(HMENU menu, UINT pos, UINT flags, bool destroy) {
    MenuRec* at;
    size_t i;
    if (!finditem(menu, pos, flags, &at, &i)) return FALSE;
    if (destroy && at->items[i].sub) DestroyMenu(at->items[i].sub);
    at->items.erase(at->items.begin() + (long)i);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags) { return removeitem(menu, pos, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags) { return removeitem(menu, pos, flags, false); }

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!finditem(menu, item, flags, &at, &i)) return -1;
    UINT& f = at->items[i].flags;
    int old = (int)(f & (MF_GRAYED | MF_DISABLED));
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!finditem(menu, item, flags, &at, &i)) return -1;
    UINT& f = at->items[i].flags;
    int old = (int)(f & MF_CHECKED);
    f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

int GetMenuItemCount(HMENU menu) {
    MenuRec* m = menurec(menu);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    MenuRec* m = menurec(menu);
    if (!m || pos < 0 || pos >= (int)m->items.size() || m->items[(size_t)pos].sub) return 0xFFFFFFFFu;
    return m->items[(size_t)pos].id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!finditem(menu, item, flags, &at, &i)) return 0xFFFFFFFFu;
    const MenuItem& it = at->items[i];
    if (it.sub) return (UINT)(GetMenuItemCount(it.sub) << 8) | it.flags;
    return it.flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buf, int max, UINT flags) {
    MenuRec* at;
    size_t i;
    if (!finditem(menu, item, flags, &at, &i) || !buf || max <= 0) return 0;
    const std::string& t = at->items[i].text;
    int n = std::min((int)t.size(), max - 1);
    memcpy(buf, t.data(), (size_t)n);
    buf[n] = 0;
    return n;
}
