// Where a left-aligned label may draw its text. Labels are laid out for a proportional font;
// in fixed-pitch text they come out wider than their rectangles and would be cut. The text
// therefore runs on to the right over the parent's free space, up to the next control on its
// line or the edge of the parent (or of a group box around it); and a one-line label beside a
// one-line field is drawn on the field's text line, so that the two stay on one row.
#include <algorithm>

#include "static.h"

namespace {

// A window's client area, or its whole rectangle, in the parent's client coordinates.
RECT inparent(HWND parent, HWND hwnd, bool client) {
    RECT r;
    POINT a, b;
    if (client) {
        GetClientRect(hwnd, &r);
        a = POINT{r.left, r.top};
        b = POINT{r.right, r.bottom};
        ClientToScreen(hwnd, &a);
        ClientToScreen(hwnd, &b);
    } else {
        GetWindowRect(hwnd, &r);
        a = POINT{r.left, r.top};
        b = POINT{r.right, r.bottom};
    }
    ScreenToClient(parent, &a);
    ScreenToClient(parent, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

bool isclass(HWND hwnd, const char* name) {
    char buf[16];
    GetClassName(hwnd, buf, sizeof buf);
    return lstrcmpi(buf, name) == 0;
}

}  // namespace

RECT staticroom(HWND hwnd, int lineheight, int* texttop) {
    HWND parent = GetParent(hwnd);
    RECT own = inparent(parent, hwnd, true);
    RECT room = own;
    *texttop = 0;
    if (!parent) return RECT{0, 0, own.right - own.left, own.bottom - own.top};
    int top = own.top, bottom = own.bottom;
    // The field beside a one-line label gives the text its line.
    if (own.bottom - own.top < 2 * lineheight) {
        int best = -1;
        for (HWND s = GetWindow(hwnd, GW_HWNDFIRST); s; s = GetWindow(s, GW_HWNDNEXT)) {
            if (s == hwnd || !isclass(s, "EDIT") || (GetWindowLong(s, GWL_STYLE) & ES_MULTILINE)) continue;
            RECT f = inparent(parent, s, false);
            if (f.left < own.left || f.top >= own.bottom || f.bottom <= own.top) continue;
            if (best < 0 || f.left < best) {
                best = f.left;
                top = inparent(parent, s, true).top;
            }
        }
        bottom = top + lineheight;
        room.top = std::min(own.top, top);
        room.bottom = std::max(own.bottom, bottom);
    }
    RECT area;
    GetClientRect(parent, &area);
    int right = area.right;
    for (HWND s = GetWindow(hwnd, GW_HWNDFIRST); s; s = GetWindow(s, GW_HWNDNEXT)) {
        if (s == hwnd) continue;
        RECT r = inparent(parent, s, false);
        if (r.top >= bottom || r.bottom <= top) continue;
        if (r.left > own.left)
            right = std::min(right, (int)r.left);
        else if (r.right > own.left && isclass(s, "BUTTON") &&
                 (GetWindowLong(s, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX)
            right = std::min(right, (int)r.right - LOWORD(GetDialogBaseUnits()));  // its frame
    }
    // Never less room than the label's own rectangle: a control laid over it was placed there.
    room.right = std::max(own.right, right);
    *texttop = top - own.top;
    return RECT{room.left - own.left, room.top - own.top, room.right - own.left, room.bottom - own.top};
}
