// Moving and sizing a top-level window: from the system menu with the arrow keys (a cell at a
// time, Enter keeps, Escape puts it back), or by dragging the caption or a thick frame's edge
// with the mouse. A window the user placed no longer follows the screen's size.
#include <algorithm>

#include "core.h"

// Which edges a drag from a frame's hit-test area moves.
struct Edges {
    bool left, top, right, bottom;
};

static Edges edgesof(int hit) {
    switch (hit) {
    case HTLEFT: return {true, false, false, false};
    case HTRIGHT: return {false, false, true, false};
    case HTTOP: return {false, true, false, false};
    case HTBOTTOM: return {false, false, false, true};
    case HTTOPLEFT: return {true, true, false, false};
    case HTTOPRIGHT: return {false, true, true, false};
    case HTBOTTOMLEFT: return {true, false, false, true};
    case HTBOTTOMRIGHT: return {false, false, true, true};
    }
    return {false, false, true, true};  // from the keyboard: the bottom-right corner moves
}

void trackmovesize(HWND hwnd, bool size, POINT* mouse, int hit) {
    WndRec* w = wnd(hwnd);
    if (!w || core.tracking) return;
    TEXTMETRIC tm;
    systemfont(&tm);
    int dx = tm.tmAveCharWidth, dy = tm.tmHeight;
    RECT start = w->rc, cur = start;
    POINT grab = mouse ? *mouse : POINT{0, 0};
    trackstart();
    Edges e = edgesof(hit);
    bool followed = w->followscreen;
    bool done = false, restore = false;
    auto place = [&](RECT r) {
        // Too small: the edge that moves stops, the other stays.
        int minw = metric(SM_CXMIN), minh = metric(SM_CYMIN);
        if (r.right - r.left < minw) {
            if (size && e.left)
                r.left = r.right - minw;
            else
                r.right = r.left + minw;
        }
        if (r.bottom - r.top < minh) {
            if (size && e.top)
                r.top = r.bottom - minh;
            else
                r.bottom = r.top + minh;
        }
        if (r.left != cur.left || r.top != cur.top || r.right != cur.right || r.bottom != cur.bottom)
            w->followscreen = false;
        cur = r;
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    while (!done && !core.terminating && wnd(hwnd)) {
        MSG m;
        if (!trackfetch(&m)) continue;
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            int mx = 0, my = 0;
            switch (m.wParam) {
            case VK_LEFT: mx = -dx; break;
            case VK_RIGHT: mx = dx; break;
            case VK_UP: my = -dy; break;
            case VK_DOWN: my = dy; break;
            case VK_RETURN: done = true; break;
            case VK_ESCAPE: done = restore = true; break;
            }
            if (mx || my) {
                RECT r = cur;
                if (size) {
                    r.right += mx;
                    r.bottom += my;
                } else {
                    r = rectoffset(r, mx, my);
                }
                place(r);
            }
        } else if (mouse && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
            POINT p{(short)LOWORD(m.lParam), (short)HIWORD(m.lParam)};
            int mx = p.x - grab.x, my = p.y - grab.y;
            RECT r = rectoffset(start, mx, my);
            if (size) {
                r = start;
                if (e.left) r.left += mx;
                if (e.right) r.right += mx;
                if (e.top) r.top += my;
                if (e.bottom) r.bottom += my;
            }
            place(r);
            if (m.message == WM_LBUTTONUP) done = true;
        } else if (m.message == WM_LBUTTONDOWN && !mouse) {
            done = true;
        }
    }
    trackstop();
    if (restore && wnd(hwnd)) {
        place(start);
        if ((w = wnd(hwnd))) w->followscreen = followed;
    }
}
