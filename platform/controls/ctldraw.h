// How the built-in controls show themselves: their font, faces, rectangles in a system colour,
// and the window scroll bar (WS_VSCROLL) that shows where their view stands and moves it.
#pragma once

#include "../control.h"

// Selects the control's font (0: the system font) into a DC; result the font it replaced.
HFONT ctlselectfont(HDC dc, HFONT font);
// Line height and average character width of a font (0: the system font).
void ctlfontmetrics(HWND hwnd, HFONT font, int* height, int* avgwidth);

// A face of kind on rc, with state bits and no text.
FACE ctlface(int kind, const RECT& rc, UINT state);
// Fills (or frames) a rectangle in a system colour (COLOR_*).
void ctlfill(HDC dc, const RECT& r, int color, BOOL frame = FALSE);

// What the window scroll bar was last told, so that it is told only of changes.
struct CTLVSCROLL {
    int max = -1, pos = -1;
};
// Shows a view of first line top of 0..max on the window's vertical scroll bar, if it has one.
void ctlvscroll(HWND hwnd, CTLVSCROLL* shown, int max, int top);
// The first line a view showing line top scrolls to for a scroll-bar code (SB_*): a line, a page
// of page lines, the thumb's position pos, line 0 or line last. FALSE for a code that does not
// scroll; the caller clamps the line.
BOOL ctlscrollto(int code, int pos, int top, int page, int last, int* to);
