// The scroll-bar control ("SCROLLBAR", SBS_HORZ or SBS_VERT). It draws the range and position
// that the core keeps for it (SetScrollRange / SetScrollPos with SB_CTL) and tells its parent
// what the user does with WM_HSCROLL / WM_VSCROLL (code, MAKELPARAM(position, the bar)), as a
// window scroll bar does; the parent moves it. Holding the button on an arrow or the trough
// repeats.
#pragma once

#include "../control.h"

struct SCROLLBARSTATE {
    HWND hwnd;
    BOOL vertical;
    int tracking;  // the SB_* code being held, -1 none
    int thumbpos;  // while the thumb is dragged: the position it stands for
    POINT last;    // where the pointer was last seen while held
};

#define SCROLL_REPEAT_TIMER 1
#define SCROLL_FIRST_DELAY 400  // ms before a held arrow or trough starts repeating
#define SCROLL_REPEAT_DELAY 100

SCROLLBARSTATE* scrollbarcreate(HWND hwnd, DWORD style);
void scrollbarbuttondown(SCROLLBARSTATE* st, POINT p);
void scrollbarmousemove(SCROLLBARSTATE* st, POINT p);
void scrollbarbuttonup(SCROLLBARSTATE* st);
void scrollbartimer(SCROLLBARSTATE* st);
void scrollbarkey(SCROLLBARSTATE* st, UINT vk);
void scrollbarpaint(SCROLLBARSTATE* st);

LRESULT scrollbarwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
