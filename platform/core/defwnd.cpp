// DefWindowProc: what a window does with a message its own procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "core.h"

// Supplies the standard behaviour of a window, from painting and text to focus, cursor and menus.
// Clicks on the frame and system keys are not acted on directly where a system command exists:
// they are sent as WM_SYSCOMMAND, so a window procedure can step in before syscommand carries the
// command out. State lives in the WndRec behind the handle, and a call that runs other code may
// destroy it, so it is looked up again before further use. Points unpack as signed shorts, so
// 0xFFFF reads as -1, left of or above the origin.
static POINT lpoint(LPARAM lp) { return POINT{(short)LOWORD(lp), (short)HIWORD(lp)}; }

// Gives the window whose menu a key should open, or null when there is none. For the menu bar the
// walk stops at the first window with a menu, even a disabled one, which yields null instead of
// trying its owner.
HWND menutarget(HWND hwnd, bool sys) {
    HWND top = toplevelof(hwnd);
    if (sys) {
        WndRec* w = wnd(top);
        // WS_CAPTION is two bits, so a plain nonzero test would also accept a window with just a
        // border.
        return w && (w->style & WS_SYSMENU) && (w->style & WS_CAPTION) == WS_CAPTION ? top : nullptr;
    }
    // A dialog has no menu bar of its own: Alt+letter reaches the menu of the window owning it.
    for (WndRec* w = wnd(top); w; w = wnd(w->owner))
        if (w->menu) return (w->style & WS_DISABLED) ? nullptr : w->hwnd;
    return nullptr;
}

static LRESULT syscommand(HWND hwnd, WPARAM cmd, LPARAM lp) {
    WndRec* w = wnd(hwnd);
    switch (cmd) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
    case SC_MOVE:
    case SC_SIZE: {
        // lParam holds the pointer for a drag of the caption, 0 from the keyboard.
        POINT p = lpoint(lp);
        if (istoplevel(w)) trackmovesize(hwnd, cmd == SC_SIZE, lp ? &p : nullptr);
        return 0;
    }
    case SC_MINIMIZE:
        // Without a place to get it back from, a minimized window would be lost.
        if (!metric(SM_MINIMIZE))
            bkbeep();
        else
            ShowWindow(hwnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        if (w->style & WS_MINIMIZE) ShowWindow(hwnd, SW_RESTORE);
        // Restoring can run window procedures that destroy the window, so the record is fetched
        // afresh.
        if (!(w = wnd(hwnd))) return 0;
        // Maximizing an already maximized window must not overwrite the rectangle SC_RESTORE
        // returns to.
        if (!(w->style & WS_MAXIMIZE)) w->restorerc = w->rc;
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        return 0;
    case SC_RESTORE:
        if (w->style & WS_MAXIMIZE) {
            w->style &= ~WS_MAXIMIZE;
            // The desktop's frame sizes the screen itself: the main window fills it again.
            RECT r = w->desktopframe ? RECT{0, 0, core.screencx, core.screency} : w->restorerc;
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        }
        ShowWindow(hwnd, SW_RESTORE);
        return 0;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW: {
        std::vector<HWND> cand;
        for (HWND t : core.toplevels) {
            WndRec* tw = wnd(t);
            if ((tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED) && (tw->kind == WK_APP || tw->kind == WK_DIALOG))
                cand.push_back(t);
        }
        // With candidates A, B, C in list order, next activates C and previous activates B. A lone
        // candidate is left as it is.
        if (cand.size() > 1) activate(cmd == SC_NEXTWINDOW ? cand.back() : cand[1], WA_ACTIVE);
        return 0;
    }
    case SC_KEYMENU: {
        // Alt+Space arrives as a space and opens the system menu; F10 arrives as 0 and opens the
        // menu bar with no letter chosen.
        uint32_t ch = (uint32_t)lp;
        bool sys = ch == ' ';
        HWND t = menutarget(hwnd, sys);
        if (!t) {
            bkbeep();
            return 0;
        }
        if (t != core.active) activate(t, WA_ACTIVE);
        // Activation sends messages, so the target may be gone by now.
        if (wnd(t)) trackmenu(t, sys, sys ? 0 : ch, nullptr);
        return 0;
    }
    case SC_MOUSEMENU: {
        POINT p = lpoint(lp);
        // Clicks on the menu bar and on the system menu box share this command; hit-testing the
        // point again tells them apart.
        bool sys = nchittest(hwnd, p) == HTSYSMENU;
        trackmenu(hwnd, sys, 0, &p);
        return 0;
    }
    }
    return 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = (const CREATESTRUCT*)lp;
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCHITTEST: return nchittest(hwnd, lpoint(lp));
    case WM_NCPAINT: drawnc(hwnd); return 0;
    case WM_NCACTIVATE:
        w->active = wp != 0;
        // A change of activation also ends any flashing, before the frame is redrawn.
        w->flashed = false;
        w->flashing = false;
        ncinvalidate(hwnd);
        return TRUE;
    case WM_SETTEXT:
        w->text = lp ? (LPCSTR)lp : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION) ncinvalidate(hwnd);
        return TRUE;
    case WM_GETTEXT: {
        if (!lp || wp == 0) return 0;
        // wp counts the terminating zero: with wp 4, "Hello" gives n = 3, stores "Hel" and returns
        // 3. A wp of 0 has returned already, as the subtraction would wrap.
        size_t n = std::min(w->text.size(), (size_t)wp - 1);
        memcpy((char*)lp, w->text.data(), n);
        ((char*)lp)[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty paint validates the update region; without it WM_PAINT would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH b = w->cls->wc.hbrBackground;
        // Zero reports the background as not erased.
        if (!b) return 0;
        RECT r = clientrectof(w);
        FillRect((HDC)wp, &r, b);
        return 1;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
        return 0;
    case WM_SETCURSOR: {
        // Ancestors are asked first, and TRUE from one ends the search. One that merely defaults
        // sees that wp names another window and answers FALSE, so the child sets its own cursor.
        if (!istoplevel(w) && SendMessage(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
        if ((HWND)wp != hwnd) return FALSE;  // a parent asked about its child: the child decides
        int hit = (short)LOWORD(lp);
        if (hit == HTCLIENT) {
            if (w->cls->wc.hCursor) SetCursor(w->cls->wc.hCursor);
        } else {
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        }
        return TRUE;
    }
    case WM_SYSKEYDOWN:
        if (wp == VK_F4 && ((lp >> 16) & KM_ALT)) {
            SendMessage(toplevelof(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wp == VK_F10) {
            SendMessage(toplevelof(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        } else if (wp == VK_F6 && ((lp >> 16) & KM_ALT)) {
            SendMessage(toplevelof(hwnd), WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // The character travels in lParam, where SC_KEYMENU reads it.
        if ((lp >> 16) & KM_ALT) SendMessage(toplevelof(hwnd), WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wp);
        return 0;
    case WM_SYSCOMMAND: return syscommand(hwnd, wp, lp);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        switch ((int)wp) {
        case HTMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lp); break;
        case HTSYSMENU:
            // The second press of a double-click closes the window; a single press opens the menu
            // and needs the point in lp.
            SendMessage(hwnd, WM_SYSCOMMAND, msg == WM_NCLBUTTONDBLCLK ? SC_CLOSE : SC_MOUSEMENU, lp);
            break;
        case HTCLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
        case HTMAXBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0); break;
        case HTCAPTION:
            // A maximized window stays where it is; a double-click maximizes or restores.
            if (msg == WM_NCLBUTTONDBLCLK && (w->style & WS_MAXIMIZEBOX))
                SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
            else if (msg == WM_NCLBUTTONDOWN && !IsZoomed(hwnd))
                SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE, lp);
            break;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            // wp names the edge or corner grabbed, which fixes the sides the drag moves.
            if (msg == WM_NCLBUTTONDOWN && istoplevel(w)) {
                POINT p = lpoint(lp);
                trackmovesize(hwnd, true, &p, (int)wp);
            }
            break;
        case HTVSCROLL:
        case HTHSCROLL: ncscrollclick(hwnd, (int)wp, lpoint(lp)); break;
        }
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel climbs one parent at a time through SendMessage, so each ancestor's procedure
        // can take it before the top-level window drops it.
        if (!istoplevel(w)) return SendMessage(w->parent, WM_MOUSEWHEEL, wp, lp);
        return 0;
    case WM_SETFONT:
        w->font = (HFONT)wp;
        if (LOWORD(lp)) invalidatewindow(hwnd, nullptr, true);
        return 0;
    case WM_GETFONT: return (LRESULT)w->font;
    }
    return 0;
}
