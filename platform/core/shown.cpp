// What the screen shows, as lines of text for tests that drive a real back end from outside:
//
//   title   TAB text                       the main window's title (the bottom visible window)
//   active  TAB caption                    the active window
//   box     TAB caption TAB text           the message box in front, when one is open
//   focus   TAB id TAB text                the control with the focus
//   control TAB id TAB class TAB text TAB state
//                                          each control of the active window, state "v" visible
//                                          and "e" enabled ("-" when not)
//
// Tabs and line breaks inside texts are written as "\t" and "\n".
#include <algorithm>
#include <string>

#include "core.h"

// A window's text as WM_GETTEXT answers it (an edit keeps its own); a password never.
static std::string textof(HWND hwnd) {
    char cls[16];
    GetClassName(hwnd, cls, sizeof cls);
    std::string s((size_t)std::max(0, GetWindowTextLength(hwnd)), '\0');
    if (!s.empty()) s.resize((size_t)GetWindowText(hwnd, s.data(), (int)s.size() + 1));
    if ((GetWindowLong(hwnd, GWL_STYLE) & ES_PASSWORD) && !lstrcmpi(cls, "EDIT")) s.assign(s.size(), '*');
    return s;
}

static void put(std::string* out, const std::string& s) {
    for (char c : s) {
        if (c == '\t') *out += "\\t";
        else if (c == '\n') *out += "\\n";
        else if (c != '\r') *out += c;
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
        out += "\n";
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
        out += "\n";
    }
    if (wnd(active))
        for (HWND c = GetWindow(active, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[64];
            GetClassName(c, cls, sizeof cls);
            out += "control\t" + std::to_string(GetDlgCtrlID(c)) + "\t" + cls + "\t";
            put(&out, textof(c));
            out += std::string("\t") + (IsWindowVisible(c) ? "v" : "-") + (IsWindowEnabled(c) ? "e" : "-") + "\n";
        }
    if (buf && max > 0) {
        size_t n = std::min(out.size(), (size_t)max - 1);
        out.copy(buf, n);
        buf[n] = 0;
    }
    return (int)out.size();
}
