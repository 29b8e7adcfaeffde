// The button control ("BUTTON"): push buttons (the default one marked), check boxes, radio
// buttons and group boxes. A click is the button pressed and released with the pointer inside, or
// the space bar pressed and released while it has the focus; it sends BN_CLICKED to the parent.
#pragma once

#include <string>

#include "../control.h"

struct BUTTONSTATE {
    HWND hwnd;
    std::string text;
    HFONT font;
    BOOL pushed;    // drawn pressed in
    BOOL tracking;  // the left button went down here and is still held
    BOOL spacedown;
    BOOL focus;
    int check;  // check boxes and radio buttons: 0, 1, or 2 (three-state)
};

#define BST_PUSHED 0x0004  // BM_GETSTATE
#define BST_FOCUS 0x0008

BUTTONSTATE* buttoncreate(HWND hwnd, LPCSTR text);
void buttonsetstyle(BUTTONSTATE* st, DWORD type, BOOL redraw);  // BM_SETSTYLE
void buttonsetcheck(BUTTONSTATE* st, int check);
void buttonbuttondown(BUTTONSTATE* st);
void buttonmousemove(BUTTONSTATE* st, int x, int y);
void buttonbuttonup(BUTTONSTATE* st);
void buttonkey(BUTTONSTATE* st, UINT vk, BOOL down);
void buttonsetfocus(BUTTONSTATE* st, BOOL focus);
LRESULT buttondlgcode(const BUTTONSTATE* st);
void buttonpaint(BUTTONSTATE* st);

LRESULT buttonwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
