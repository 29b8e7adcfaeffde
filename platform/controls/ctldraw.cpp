/*
 * Holds the font, drawing and scroll-bar helpers that controls share. Selecting a font hands back
 * the old one, which the caller puts back before it gives up the DC. ctlvscroll passes a view's
 * range and first line to the window's scroll bar, and ctlscrollto goes the other way, from a
 * scroll-bar code to a line that is not yet clamped.
 */
#include "ctldraw.h"

#include <cstring>

HFONT ctlselectfont(HDC dc, HFONT font) { return SelectObject(dc, font ? font : (HFONT)GetStockObject(SYSTEM_FONT)); }

void ctlfontmetrics(HWND hwnd, HFONT font, int* height, int* avgwidth) {
    HDC dc = GetDC(hwnd);
    HFONT old = ctlselectfont(dc, font);
    TEXTMETRIC tm;
    // Zeroed first, so that if no metrics arrive the fallbacks 16 and 8 apply; callers divide by
    // the height.
    std::memset(&tm, 0, sizeof tm);
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    *height = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 16;
    *avgwidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}

FACE ctlface(int kind, const RECT& rc, UINT state) {
    FACE f;
    std::memset(&f, 0, sizeof f);
    f.kind = kind;
    f.rc = rc;
    f.state = state;
    f.underline = -1;
    return f;
}

void ctlfill(HDC dc, const RECT& r, int color, BOOL frame) {
    HBRUSH b = CreateSolidBrush(GetSysColor(color));
    if (frame)
        FrameRect(dc, &r, b);
    else
        FillRect(dc, &r, b);
    DeleteObject(b);
}

void ctlvscroll(HWND hwnd, CTLVSCROLL* shown, int max, int top) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_VSCROLL)) return;
    if (max != shown->max) {
        SetScrollRange(hwnd, SB_VERT, 0, max, FALSE);
        shown->max = max;
        // The range was set without a redraw; -1 matches no line, so the position is sent again
        // and the bar is drawn.
        shown->pos = -1;
    }
    if (top != shown->pos) {
        SetScrollPos(hwnd, SB_VERT, top, TRUE);
        shown->pos = top;
    }
}

BOOL ctlscrollto(int code, int pos, int top, int page, int last, int* to) {
    switch (code) {
    case SB_LINEUP: *to = top - 1; return TRUE;
    case SB_LINEDOWN: *to = top + 1; return TRUE;
    case SB_PAGEUP: *to = top - page; return TRUE;
    case SB_PAGEDOWN: *to = top + page; return TRUE;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: *to = pos; return TRUE;
    case SB_TOP: *to = 0; return TRUE;
    case SB_BOTTOM: *to = last; return TRUE;
    default: return FALSE;
    }
}
