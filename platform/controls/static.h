// The static control ("STATIC"): a label (left, centred or right, words wrapped, "&" marking its
// mnemonic unless SS_NOPREFIX) or a filled or framed rectangle.
#pragma once

#include <string>

#include "../control.h"

struct STATICSTATE {
    HWND hwnd;
    DWORD style;
    std::string text;
    HFONT font;
    int drawnright;  // where the text last drawn may reach, past the rectangle (client x)
};

STATICSTATE* staticcreate(HWND hwnd, DWORD style, LPCSTR text);
void staticsettext(STATICSTATE* st, LPCSTR text);
void staticpaint(STATICSTATE* st);
// The part of the parent a left-aligned label may draw its text in, and the top of its first
// line there, in the label's client coordinates.
RECT staticroom(HWND hwnd, int lineheight, int* texttop);

LRESULT staticwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
