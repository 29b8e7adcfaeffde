// The back-end interface: what a back end (headless, terminal, graphical) gives the core and what
// the core asks of it. A back end draws what it is told and delivers input; it knows nothing of
// controls, dialogs or menus.
//
// Surfaces. Every visible top-level window (overlapped windows, dialogs, menu pop-ups, message
// boxes, the help viewer) is one surface. The core reports the whole list, top first, each time
// it changes; drawing requests name the surface and use its coordinates (0,0 is the window's
// outer top-left corner). A back end keeps what was drawn on a surface until it is drawn over:
// the core repaints only what it invalidated, never because a surface was uncovered.
//
// Drawing requests carry the window that draws (for a recorder) and a clip rectangle in surface
// coordinates; nothing may appear outside the clip. flush() ends a batch: the core calls it before
// it waits for input, so a back end may buffer until then.
//
// Every entry may be null: the core then uses the default named beside it.
#pragma once

#include "face.h"
#include "platform.h"

#define INFINITE_WAIT 0xFFFFFFFFu

// A realized font: what the back end will draw for a request, chosen by mapfont.
struct BKFONT {
    char face[LF_FACESIZE];
    int height;  // cell height in pixels
    int avgwidth;
    int weight;
    BYTE italic, underline, strikeout, pitchandfamily;
    int id;  // the back end's own number for it; 0 for the default mapper's fonts
};

struct BKTARGET {
    HWND surface;  // the top-level window
    HWND window;   // the window that draws (the surface itself, a control, ...)
    RECT clip;     // surface coordinates
};

struct BKTEXT {
    int x, y;     // top-left of the text cell, surface coordinates
    LPCSTR text;  // UTF-8
    int len;      // bytes
    const BKFONT* font;
    COLORREF fg, bg;
    BOOL opaque;    // fill the cells behind the text with bg
    int underline;  // byte offset of a character to underline (a mnemonic), -1 none
};

struct BKSURFACE {
    HWND hwnd;
    RECT rc;  // screen coordinates
};

enum BkCursor { BKC_NONE, BKC_ARROW, BKC_IBEAM, BKC_WAIT, BKC_CROSS };

struct BACKEND {
    void* ctx;

    // The screen, in virtual pixels. Default 640x480.
    void (*screensize)(void* ctx, int* cx, int* cy);
    // Milliseconds of a monotonic clock. Default: 0 forever (tests inject their own).
    DWORD (*now)(void* ctx);
    // Blocks until input may be there or timeout ms have passed; delivers the input by calling the
    // platform* input entries below before it returns. Default: returns at once.
    void (*wait)(void* ctx, DWORD timeout);
    // A system metric (SM_*) when the back end wants another than dflt. Default: dflt.
    int (*metric)(void* ctx, int index, int dflt);
    // The nearest font the back end has for a request, with its metrics. Default: the core's
    // table of raster sizes (see README).
    void (*mapfont)(void* ctx, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm);
    // Width in pixels of a UTF-8 text in a font. Default: characters x avgwidth.
    int (*textwidth)(void* ctx, const BKFONT* font, LPCSTR s, int len);

    // The visible surfaces, top first; a surface not in the list is hidden or gone.
    void (*surfaces)(void* ctx, const BKSURFACE* list, int n);
    void (*surfacegone)(void* ctx, HWND surface);  // destroyed: forget its contents

    void (*fill)(void* ctx, const BKTARGET* t, const RECT* r, COLORREF color);
    void (*text)(void* ctx, const BKTARGET* t, const BKTEXT* run);
    void (*line)(void* ctx, const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF color);
    void (*face)(void* ctx, const BKTARGET* t, const FACE* f);
    void (*flush)(void* ctx);

    // State to show: the caret (r null: none), the pointer, a beep, new clipboard text.
    void (*caret)(void* ctx, HWND surface, const RECT* r);
    void (*cursor)(void* ctx, int shape);  // BkCursor
    void (*beep)(void* ctx);
    void (*clipboard)(void* ctx, LPCSTR text);
};

// Installs a back end (copied) and makes a fresh platform: no windows, an empty heap and queue.
// The built-in classes (controls, dialogs, menus, message boxes) are registered here.
void platforminit(const BACKEND* backend);
// Destroys the windows left (they get WM_DESTROY and WM_NCDESTROY, no loop runs) and frees
// everything else.
void platformshutdown(void);

// Input, called by the back end (normally from inside wait()).
#define KM_SHIFT 0x0001
#define KM_CTRL 0x0002
#define KM_ALT 0x0004
void platformkey(UINT vk, UINT mods, BOOL down);   // a key without a character of its own
void platformkeypress(UINT vk, UINT mods);         // down and up
void platformchar(uint32_t codepoint, UINT mods);  // a typed character (press and release)
void platformtext(LPCSTR utf8);                    // platformchar for each character
enum BkMouse { BKM_MOVE, BKM_LDOWN, BKM_LUP, BKM_RDOWN, BKM_RUP, BKM_WHEEL };
void platformmouse(int event, int x, int y, UINT mods, int wheel);  // screen coordinates
void platformresize(int cx, int cy);
// The session is ending: asks every top-level window (WM_QUERYENDSESSION), tells them the
// outcome (WM_ENDSESSION) and, when it ends, unwinds the program. TRUE when it ended.
BOOL platformendsession(void);
// The session ends without asking (the terminal is gone, so nobody could answer): every
// top-level window is told (WM_ENDSESSION, TRUE), then the program unwinds.
void platformendsessionnow(void);
// The back end lost what it showed: everything is repainted.
void platformredrawall(void);
// The window's caption is flashing: FlashWindow(TRUE) was called since FlashWindow(FALSE) or the
// window's activation (a back end may ask for the user's attention meanwhile).
BOOL platformflashed(HWND hwnd);
// What the screen shows as lines of text (titles, the message box in front, the focus, the
// active window's controls), for tests that drive a back end from outside. Copies at most
// max - 1 bytes; returns the whole length.
int platformshown(LPSTR buf, int max);
