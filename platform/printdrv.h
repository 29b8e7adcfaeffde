// The contract of a printer driver module: what CreateDC and the printer escapes ask of it.
// A driver is a module (MODULEDEF::printer) linked into the program; coordinates are device
// pixels of the printable area, 0,0 its top-left corner.
#pragma once

#include "backend.h"
#include "platform.h"

struct PRINTERCAPS {
    int horzres, vertres;  // printable area, pixels
    int physcx, physcy;    // whole page, pixels
    int offsetx, offsety;  // printable area within the page
    int dpix, dpiy;
};

struct PRINTERDRIVER {
    void* (*open)(LPCSTR device, LPCSTR port);  // a job context, 0 when the device is refused
    void (*close)(void* job);
    void (*caps)(void* job, PRINTERCAPS* caps);
    void (*mapfont)(void* job, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm);
    int (*textwidth)(void* job, const BKFONT* font, LPCSTR s, int len);
    int (*startdoc)(void* job, LPCSTR name);  // > 0 started
    void (*text)(void* job, int x, int y, LPCSTR s, int len, const BKFONT* font, COLORREF fg);
    void (*line)(void* job, int x1, int y1, int x2, int y2, COLORREF color);
    int (*newframe)(void* job);  // > 0, or an SP_* error
    int (*enddoc)(void* job);    // > 0, or an SP_* error
    int (*abortdoc)(void* job);
};

// The printer set-up entry a driver exports as "DEVICEMODE".
typedef void (*DEVICEMODEPROC)(HWND owner, HINSTANCE module, LPCSTR device, LPCSTR port);

// Why the last CreateDC or document escape of a printer failed, in words a user can act on; ""
// when it did not fail or nobody said. A driver says it with printerfailure before it refuses.
void printerfailure(LPCSTR why);
LPCSTR printerwhy(void);
