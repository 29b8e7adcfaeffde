// The headless back end: draws nothing and reads no terminal. Time is a virtual clock that the
// test advances; what would be drawn is recorded per surface, later drawing covering earlier, so
// a test reads what a user would see.
#pragma once

#include <string>
#include <vector>

#include "../backend.h"

enum HlKind { HL_TEXT, HL_FILL, HL_LINE, HL_FACE };

struct HLOP {
    int kind;
    HWND window;       // the window that drew it
    RECT rc;           // surface coordinates; for a line its two end points
    std::string text;  // text runs and faces: the part inside the clip
    BKFONT font;
    COLORREF fg, bg;
    int facekind;
    UINT facestate;
    int underline;
};

BACKEND headlessbackend(void);
// A fresh recorder and clock (0), with a screen of that size.
void headlessreset(int cx, int cy);
DWORD headlessnow(void);
void headlesssetnow(DWORD ms);
// What wait() does: the test driver parks the program there.
void headlesswaithook(void (*hook)(DWORD timeout));
// A system metric the back end gives instead of the core's default, until the next reset.
void headlessmetric(int index, int value);
// The drawing still visible on a surface, oldest first.
std::vector<HLOP> headlessops(HWND surface);
int headlessbeeps(void);
