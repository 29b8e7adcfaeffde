// What the screen shows, as lines of text for tests that drive a real back end from outside:
//
//   title   TAB text                       the main window's title (the bottom visible window)
//   state   TAB normal|minimized|maximized the main window's
//   active  TAB caption                    the active window
//   box     TAB caption TAB text           the message box in front, when one is open
//   focus   TAB id TAB text TAB rect       the control with the focus
//   control TAB id TAB class TAB text TAB state TAB rect
//                                          each control of the active window, state "v" visible
//                                          and "e" enabled ("-" when not)
//   menubar TAB text TAB state TAB rect    each item of the main window's menu bar, state "e"
//                                          enabled or "-" greyed
//   menu    TAB level TAB text TAB state TAB rect
//                                          each item of each open pop-up menu, level 0 the one
//                                          opened from the bar, 1 its submenu, ...; separators
//                                          have the text "-"
//
// A rect is "left top right bottom" (right and bottom outside) in screen coordinates: the window
// back end's pixels from the top-left of its drawing area. Under an X server without a window
// manager the window sits undecorated at 0,0, so these are the pixels of the X screen too;
// elsewhere add the window's position. Menu texts keep their "&" and their "\t" accelerator.
// Password edits read empty. Tabs and line breaks inside texts are written as "\t" and "\n".
#include <algorithm>
#include <string>
#include <vector>

#include "core.h"

// A window's text as WM_GETTEXT answers it (an edit keeps its own). A password edit gives its
// text only to its own window, so here it reads empty; the masking is for an edit that did not.
static std::string textof(HWND hwnd) {
    char cls[16];
    GetClassName(hwnd, cls, sizeof cls);
    std::string s((size_t)std::max(0, GetWindowTextLength(hwnd)), '\0');
    if (!s.empty()) s.resize((size_t)GetWindowText(hwnd, s.data(), (int)s.size() + 1));
    if ((GetWindowLong(hwnd, GWL_STYLE) & ES_PASSWORD) && !lstrcmpi(cls, "EDIT")) s.assign(s.size(), '*');
    return s;
}

static std::string rectof(RECT r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

static void put(std::string* out, const std::string& s) {
    for (char c : s) {
        if (c == '\t')
            *out += "\\t";
        else if (c == '\n')
            *out += "\\n";
        else if (c != '\r')
            *out += c;
    }
}

// The items of a menu, their rects (relative to x, y) beside them.
static void menuitems(std::string* out, const std::string& head, HMENU menu, int x, int y,
                      const std::vector<RECT>& rects) {
    MenuRec* m = menurec(menu);
    if (!m) return;
    for (size_t i = 0; i < m->items.size() && i < rects.size(); i++) {
        const MenuItem& it = m->items[i];
        *out += head;
        put(out, it.flags & MF_SEPARATOR ? "-" : it.text);
        *out += std::string("\t") + (it.flags & (MF_GRAYED | MF_DISABLED) ? "-" : "e") + "\t" +
                rectof(RECT{rects[i].left + x, rects[i].top + y, rects[i].right + x, rects[i].bottom + y}) + "\n";
    }
}

int platformshown(LPSTR buf, int max) {
    std::string out;
    HWND bottom = nullptr, top = nullptr;
    for (HWND t : core.toplevels) {
        WndRec* w = wnd(t);
        if (!w || !(w->style & WS_VISIBLE) || w->kind == WK_MENUPOPUP || w->kind == WK_MENUSINK) continue;
        if (!top) top = t;
        bottom = t;
    }
    if (WndRec* b = wnd(bottom)) {
        out += "title\t";
        put(&out, textof(b->hwnd));
        out += std::string("\nstate\t") +
               (b->style & WS_MINIMIZE   ? "minimized"
                : b->style & WS_MAXIMIZE ? "maximized"
                                         : "normal") +
               "\n";
    }
    HWND active = GetActiveWindow();
    if (WndRec* a = wnd(active)) {
        out += "active\t";
        put(&out, textof(a->hwnd));
        out += "\n";
    }
    if (WndRec* t = wnd(top); t && t->kind == WK_MSGBOX)
        for (auto it = core.boxes.rbegin(); it != core.boxes.rend(); ++it)
            if (it->hwnd == top) {
                out += "box\t";
                put(&out, it->caption);
                out += "\t";
                put(&out, it->text);
                out += "\n";
                break;
            }
    if (WndRec* f = wnd(GetFocus())) {
        out += "focus\t" + std::to_string(GetDlgCtrlID(f->hwnd)) + "\t";
        put(&out, textof(f->hwnd));
        RECT r;
        GetWindowRect(f->hwnd, &r);
        out += "\t" + rectof(r) + "\n";
    }
    if (wnd(active))
        for (HWND c = GetWindow(active, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[64];
            GetClassName(c, cls, sizeof cls);
            out += "control\t" + std::to_string(GetDlgCtrlID(c)) + "\t" + cls + "\t";
            put(&out, textof(c));
            RECT r;
            GetWindowRect(c, &r);
            out += std::string("\t") + (IsWindowVisible(c) ? "v" : "-") + (IsWindowEnabled(c) ? "e" : "-") + "\t" +
                   rectof(r) + "\n";
        }
    std::vector<RECT> items;
    if (WndRec* b = wnd(bottom)) {
        menubarlayout(b->hwnd, &items);
        menuitems(&out, "menubar\t", b->menu, b->rc.left, b->rc.top, items);
    }
    // Pop-ups open bottom first: the bar's own, then its submenus.
    int level = 0;
    for (auto it = core.toplevels.rbegin(); it != core.toplevels.rend(); ++it)
        if (WndRec* p = wnd(*it); p && p->kind == WK_MENUPOPUP && (p->style & WS_VISIBLE)) {
            menupopupitems(p->hwnd, &items);
            menuitems(&out, "menu\t" + std::to_string(level++) + "\t", menupopupmenu(p->hwnd), p->rc.left, p->rc.top,
                      items);
        }
    if (buf && max > 0) {
        size_t n = std::min(out.size(), (size_t)max - 1);
        out.copy(buf, n);
        buf[n] = 0;
    }
    return (int)out.size();
}
