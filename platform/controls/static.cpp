/*
 * Keeps a label's text, style and font and draws from them at each paint; a change of text, font
 * or enabled state can invalidate the window to bring that about. Rectangles and centred or
 * right-aligned text are drawn with the control's own paint context. Left-aligned text in a
 * control with a parent goes through a second context that may reach over the parent's free space,
 * and drawnright carries the limit of that area to the next paint.
 */
#include "static.h"

#include <algorithm>

#include "ctldraw.h"
#include "ctltext.h"

STATICSTATE* staticcreate(HWND hwnd, DWORD style, LPCSTR text) {
    STATICSTATE* st = new STATICSTATE();
    st->hwnd = hwnd;
    st->style = style;
    // The name given at creation can be a small integer id instead of a pointer and must not be
    // read as a string; such a label starts empty, as does one with null.
    if (text && !IS_INTRESOURCE(text)) st->text = text;
    return st;
}

void staticsettext(STATICSTATE* st, LPCSTR text) {
    st->text = text ? text : "";
    InvalidateRect(st->hwnd, 0, TRUE);
}

void staticpaint(STATICSTATE* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(st->hwnd, &ps);
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    switch (st->style & SS_TYPEMASK) {
    case SS_BLACKRECT: ctlfill(dc, rc, COLOR_WINDOWFRAME, FALSE); break;
    case SS_GRAYRECT: ctlfill(dc, rc, COLOR_BTNSHADOW, FALSE); break;
    case SS_WHITERECT: ctlfill(dc, rc, COLOR_WINDOW, FALSE); break;
    case SS_BLACKFRAME: ctlfill(dc, rc, COLOR_WINDOWFRAME, TRUE); break;
    case SS_GRAYFRAME: ctlfill(dc, rc, COLOR_BTNSHADOW, TRUE); break;
    case SS_WHITEFRAME: ctlfill(dc, rc, COLOR_WINDOW, TRUE); break;
    case SS_ICON: break;
    default: {
        UINT format;
        switch (st->style & SS_TYPEMASK) {
        case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_SINGLELINE; break;
        default: format = DT_LEFT | DT_WORDBREAK; break;
        }
        if (st->style & SS_NOPREFIX) format |= DT_NOPREFIX;
        ctlfill(dc, rc, COLOR_WINDOW, FALSE);
        HDC tdc = dc;
        HWND parent = GetParent(st->hwnd);
        RECT tr = rc;
        // DT_LEFT is 0, so left alignment shows only as the absence of the other two flags.
        if (!(format & (DT_CENTER | DT_RIGHT)) && parent) {
            HFONT f = ctlselectfont(dc, st->font);
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            RECT need = rc;
            DrawText(dc, st->text.data(), (int)st->text.size(), &need, format | DT_EXPANDTABS | DT_CALCRECT);
            SelectObject(dc, f);
            int top;
            RECT room = staticroom(st->hwnd, tm.tmHeight + tm.tmExternalLeading, &top);
            tdc = ctlgetroomdc(st->hwnd, &room);
            // What a longer text left past the rectangle goes first; the parent may have drawn
            // there otherwise.
            if (st->drawnright > rc.right)
                ctlfill(tdc, RECT{rc.right, top, std::min(st->drawnright, (int)room.right), top + tm.tmHeight},
                        COLOR_WINDOW, FALSE);
            // The fill of rc above covers only the label's own box; a line moved to match a
            // neighbouring field can start above it or end below it and needs its own background.
            if (top != rc.top) ctlfill(tdc, RECT{rc.left, top, rc.right, top + tm.tmHeight}, COLOR_WINDOW, FALSE);
            // A text that fits keeps its lines as laid out.
            if (need.right <= rc.right && need.bottom <= rc.bottom) room.right = rc.right;
            // Stores the limit of the text, not its measured end. With rc.right 80 and a room up
            // to 200, a one-line text needing 60 stores 80 and one needing 95 stores 200; the next
            // paint then clears from 80 to 200 if the room still reaches that far.
            st->drawnright = (int)room.right;
            tr = RECT{room.left, top, room.right, room.bottom};
        }
        HFONT old = ctlselectfont(tdc, st->font);
        SetBkMode(tdc, TRANSPARENT);
        SetTextColor(tdc, GetSysColor(IsWindowEnabled(st->hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        DrawText(tdc, st->text.data(), (int)st->text.size(), &tr, format | DT_EXPANDTABS);
        SelectObject(tdc, old);
        // Only the context fetched for the room is released here; the one from BeginPaint ends
        // with EndPaint.
        if (tdc != dc) ReleaseDC(st->hwnd, tdc);
        break;
    }
    }
    EndPaint(st->hwnd, &ps);
}

LRESULT staticwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    STATICSTATE* st = (STATICSTATE*)GetWindowLongPtr(hwnd, CTL_STATE);
    if (msg == WM_NCCREATE) {
        const CREATESTRUCT* cs = (const CREATESTRUCT*)lParam;
        st = staticcreate(hwnd, cs->style, cs->lpszName);
        SetWindowLongPtr(hwnd, CTL_STATE, (LONG_PTR)st);
        return TRUE;
    }
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, CTL_STATE, 0);
        // The font is not deleted with the state, as it belongs to whoever sent WM_SETFONT.
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: staticpaint(st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: staticsettext(st, (LPCSTR)lParam); return TRUE;
    case WM_GETTEXT: return ctlcopytext(st->text.data(), (int)st->text.size(), (LPSTR)lParam, (int)wParam);
    case WM_GETTEXTLENGTH: return (LRESULT)st->text.size();
    case WM_SETFONT:
        st->font = (HFONT)wParam;
        if (LOWORD(lParam)) InvalidateRect(hwnd, 0, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_ENABLE: InvalidateRect(hwnd, 0, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
