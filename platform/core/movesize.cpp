// Moving and sizing a top-level window: from the system menu with the arrow keys (a cell at a
// time, Enter keeps, Escape puts it back), or by dragging the caption with the mouse.
#include <algorithm>

#include "core.h"

// Runs its own message loop until the move or size ends. Messages for the hidden sink window steer
// the tracked window, and the rest are dispatched as usual, so the program keeps working
// meanwhile. core.tracking makes a nested call return at once, and it is cleared together with the
// sink on the way out. A non-null mouse selects dragging and gives the grab point.
void trackmovesize(HWND hwnd, bool size, POINT* mouse) {
    WndRec* w = wnd(hwnd);
    if (!w || core.tracking) return;
    TEXTMETRIC tm;
    systemfont(&tm);
    int dx = tm.tmAveCharWidth, dy = tm.tmHeight;
    RECT start = w->rc, cur = start;
    POINT grab = mouse ? *mouse : POINT{0, 0};
    core.tracking = true;
    core.sink = CreateWindowEx(0, "#menusink", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, core.system, nullptr);
    bool done = false, restore = false;
    auto place = [&](RECT r) {
        int minw = metric(SM_CXMIN), minh = metric(SM_CYMIN);
        if (r.right - r.left < minw) r.right = r.left + minw;
        if (r.bottom - r.top < minh) r.bottom = r.top + minh;
        // cur takes the rectangle after the minimum size is applied, so the next arrow key steps
        // from what is on screen.
        cur = r;
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // A dispatched message may destroy the window, so its handle is looked up again on each round.
    while (!done && !core.terminating && wnd(hwnd)) {
        MSG m;
        if (fetch(&m, nullptr, 0, 0, FETCH_REMOVE | FETCH_WAIT | FETCH_KEEPQUIT) != 1) continue;
        if (m.hwnd != core.sink) {
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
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
                    // Sizing moves the right and bottom edges; the top left corner stays where it
                    // is.
                    r.right += mx;
                    r.bottom += my;
                } else {
                    r = rectoffset(r, mx, my);
                }
                place(r);
            }
        } else if (mouse && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
            POINT p{(short)LOWORD(m.lParam), (short)HIWORD(m.lParam)};
            // The offset is taken from the starting rectangle, not from cur, so moves do not add
            // up: grabbed at x 10 with the mouse now at 25, the window stands 15 right of its
            // start.
            place(rectoffset(start, p.x - grab.x, p.y - grab.y));
            if (m.message == WM_LBUTTONUP) done = true;
        } else if (m.message == WM_LBUTTONDOWN && !mouse) {
            done = true;
        }
    }
    DestroyWindow(core.sink);
    core.sink = nullptr;
    core.tracking = false;
    if (restore && wnd(hwnd)) place(start);
}
