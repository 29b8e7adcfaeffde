/*
 * Turns the mouse, key and timer input of a scroll-bar window into SB_* codes sent to its parent,
 * and paints the bar from the range and position the core holds. Nothing here sets that position:
 * the parent does so when told, and later paints and hit tests read it back. A press stores its
 * code in tracking, which pointer moves and timer ticks act on until the release resets it to -1.
 */
#include "scrollbar.h"

#include "ctldraw.h"
#include "ctlstates.h"

SCROLLBARSTATE* scrollbarcreate(HWND hwnd, DWORD style) {
    SCROLLBARSTATE* st = new SCROLLBARSTATE();
    st->hwnd = hwnd;
    st->vertical = (style & SBS_VERT) != 0;
    // Zero would not do as the idle value, since SB_LINEUP is 0.
    st->tracking = -1;
    return st;
}

static void tellparent(SCROLLBARSTATE* st, int code, int pos) {
    SendMessage(GetParent(st->hwnd), st->vertical ? WM_VSCROLL : WM_HSCROLL, (WPARAM)code,
                MAKELPARAM(pos, (WORD)(UINT_PTR)st->hwnd));
}

static int hit(SCROLLBARSTATE* st, POINT p) {
    RECT rc;
    int lo, hi;
    GetClientRect(st->hwnd, &rc);
    GetScrollRange(st->hwnd, SB_CTL, &lo, &hi);
    return scrollhit(&rc, st->vertical, GetScrollPos(st->hwnd, SB_CTL), lo, hi, p);
}

void scrollbarbuttondown(SCROLLBARSTATE* st, POINT p) {
    int code = hit(st, p);
    if (code < 0) return;
    st->tracking = code;
    st->last = p;
    st->thumbpos = GetScrollPos(st->hwnd, SB_CTL);
    SetCapture(st->hwnd);
    // A thumb drag neither repeats nor reports on the press itself; an arrow or the trough acts at
    // once and then waits for the timer.
    if (code != SB_THUMBTRACK) {
        SetTimer(st->hwnd, SCROLL_REPEAT_TIMER, SCROLL_FIRST_DELAY, 0);
        tellparent(st, code, 0);
    }
}

void scrollbarmousemove(SCROLLBARSTATE* st, POINT p) {
    if (st->tracking < 0) return;
    st->last = p;
    if (st->tracking != SB_THUMBTRACK) return;
    RECT rc;
    int lo, hi;
    GetClientRect(st->hwnd, &rc);
    GetScrollRange(st->hwnd, SB_CTL, &lo, &hi);
    int v = scrollvalueat(&rc, st->vertical, lo, hi, p);
    if (v != st->thumbpos) {
        st->thumbpos = v;
        tellparent(st, SB_THUMBTRACK, v);
    }
}

void scrollbartimer(SCROLLBARSTATE* st) {
    // A held arrow or trough repeats while the pointer stays on it (the trough shrinks towards
    // the pointer as the thumb moves).
    if (st->tracking < 0 || st->tracking == SB_THUMBTRACK) return;
    // Setting the same timer id again replaces the first delay of 400 ms with 100 ms: an arrow
    // held for 650 ms sends its code at about 0, 400, 500 and 600 ms. The timer runs on while the
    // pointer is elsewhere, so the repeat resumes when it comes back.
    SetTimer(st->hwnd, SCROLL_REPEAT_TIMER, SCROLL_REPEAT_DELAY, 0);
    if (hit(st, st->last) == st->tracking) tellparent(st, st->tracking, 0);
}

void scrollbarbuttonup(SCROLLBARSTATE* st) {
    if (st->tracking < 0) return;
    int code = st->tracking;
    // Cleared before the calls below, so that a focus loss they cause finds no hold and
    // SB_ENDSCROLL goes out once.
    st->tracking = -1;
    KillTimer(st->hwnd, SCROLL_REPEAT_TIMER);
    if (GetCapture() == st->hwnd) ReleaseCapture();
    if (code == SB_THUMBTRACK) tellparent(st, SB_THUMBPOSITION, st->thumbpos);
    tellparent(st, SB_ENDSCROLL, 0);
}

void scrollbarkey(SCROLLBARSTATE* st, UINT vk) {
    int code;
    switch (vk) {
    case VK_UP:
    case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
    }
    tellparent(st, code, 0);
    tellparent(st, SB_ENDSCROLL, 0);
}

void scrollbarpaint(SCROLLBARSTATE* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(st->hwnd, &ps);
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    FACE f = ctlface(FACE_SCROLLBAR, rc, 0);
    GetScrollRange(st->hwnd, SB_CTL, &f.min, &f.max);
    // During a drag the thumb is painted at the dragged position even if the parent has not moved
    // the bar; after the release the core's position counts again.
    f.value = st->tracking == SB_THUMBTRACK ? st->thumbpos : GetScrollPos(st->hwnd, SB_CTL);
    if (st->vertical) f.state |= FS_VERT;
    if (!IsWindowEnabled(st->hwnd) || f.min >= f.max) f.state |= FS_DISABLED;
    DrawFace(dc, &f);
    EndPaint(st->hwnd, &ps);
}

LRESULT scrollbarwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    SCROLLBARSTATE* st = (SCROLLBARSTATE*)GetWindowLongPtr(hwnd, CTL_STATE);
    if (msg == WM_NCCREATE) {
        st = scrollbarcreate(hwnd, ((const CREATESTRUCT*)lParam)->style);
        ctlstateadd(st, [](void* p) { delete (SCROLLBARSTATE*)p; });
        SetWindowLongPtr(hwnd, CTL_STATE, (LONG_PTR)st);
        return TRUE;
    }
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    // With the mouse captured, coordinates can be negative: an x of -5 arrives as 65531, and the
    // cast to short restores it.
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (msg) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, CTL_STATE, 0);
        ctlstateremove(st);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: scrollbarpaint(st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, 0, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: scrollbarkey(st, (UINT)wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: scrollbarbuttondown(st, p); return 0;
    case WM_MOUSEMOVE: scrollbarmousemove(st, p); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP: scrollbarbuttonup(st); return 0;
    case WM_KILLFOCUS: scrollbarbuttonup(st); return 0;
    case WM_TIMER:
        if (wParam == SCROLL_REPEAT_TIMER) scrollbartimer(st);
        return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
