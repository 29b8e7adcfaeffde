// What the files of the graphical back end share: the one top-level window that stands for the
// screen, the surfaces' backing images, the realized fonts, and the drawing helpers.
#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "../backend.h"
#include "../face.h"

// One top-level window of the core. What the core drew on it is kept in img (logical pixels
// of the surface, device-scaled for HiDPI) until it is drawn over.
struct GSURF {
    HWND hwnd = nullptr;
    RECT rc{};  // screen coordinates, as the core reported them last
    cairo_surface_t* img = nullptr;
    int cx = 0, cy = 0;  // the image's size in logical pixels
    bool visible = false;
};

// A realized font: the pango description and the metrics the core was told.
struct GFONT {
    PangoFontDescription* desc = nullptr;
    BKFONT bk{};
    TEXTMETRIC tm{};
    int ascent = 0;  // baseline below the top of the cell
    int asked = 0;   // the LOGFONT height it was made for
};

struct GTKBE {
    bool open = false;
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;  // the drawing area that is the screen
    GtkIMContext* im = nullptr;
    PangoContext* pango = nullptr;  // measuring; drawing uses layouts made from it too
    int scale = 1;                  // the window's HiDPI factor
    int cx = 640, cy = 480;         // the screen in logical pixels
    gint64 startus = 0;

    std::vector<GSURF> surfs;  // every surface the core drew on, not yet gone
    std::vector<HWND> order;   // the visible ones, top first
    std::vector<GFONT> fonts;  // by BKFONT::id - 1

    HWND caretsurf = nullptr;
    RECT caret{};          // surface coordinates
    bool caretlit = true;  // the blink phase
    guint blinktimer = 0;

    bool changed = false;    // drawn since the last flush
    bool inputseen = false;  // input delivered during the current wait
    bool flashing = false;   // the urgency hint is set
    int cursor = BKC_ARROW;

    bool managed = false;                           // a window manager frames the window (gtkdesktop.cpp)
    bool focused = true;                            // the window has the keyboard: captions as the core says, a caret
    HWND mainwnd = nullptr;                         // the main window: the bottom of the first surfaces the core showed
    bool xiconic = false, xzoomed = false;          // the window's state, as last reported
    bool askediconic = false, askedzoomed = false;  // what was last asked of the window manager
    bool closewanted = false;                       // closed during a modal box: the main window closes once it is back

    std::string clipowned;     // the text this program put on GTK's clipboard
    std::string primaryowned;  // the selection this program offers as the X PRIMARY selection
    std::string primarypaste;  // the PRIMARY text a middle click pastes once its click is taken
    bool primarypending = false;
};

extern GTKBE gtkbe;

// ---- fonts (gtkfont.cpp) -----------------------------------------------------------------------
// The pango context the fonts are measured in; needs no display. gfontsfree ends it.
void gfontsinit(void);
void gmapfont(void* ctx, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm);
int gtextwidth(void* ctx, const BKFONT* font, LPCSTR s, int len);
// The realized font behind a BKFONT (the system font when it is not one of ours).
const GFONT* gfontof(const BKFONT* font);
const GFONT* gsystemfont(void);
// The realized font for a face at a height and weight.
const GFONT* gfontnamed(LPCSTR face, int height, int weight);
// A layout of a text in a font, for drawing or measuring; the caller unrefs it.
PangoLayout* glayout(const GFONT* font, LPCSTR s, int len);
int glayoutwidth(PangoLayout* layout);
void gfontsfree(void);

// ---- surfaces and drawing (gtksurface.cpp, gtkdraw.cpp) ----------------------------------------
GSURF* gsurf(HWND surface, bool create);
// A cairo context on a surface's image, clipped to t->clip; null when there is nothing to draw on.
cairo_t* gbegin(const BKTARGET* t);
void gsurfaces(void* ctx, const BKSURFACE* list, int n);
void gsurfacegone(void* ctx, HWND surface);
void gsurfacesfree(void);
// Paints the screen: the surfaces bottom to top, then the caret.
void gcompose(cairo_t* cr);

void gsetcolor(cairo_t* cr, COLORREF c);
void grect(cairo_t* cr, double x0, double y0, double x1, double y1, COLORREF c);  // filled
// A text with its cell's top-left at x, y; underline is the byte offset of a character to
// underline (-1 none). Returns the width drawn.
int gtextat(cairo_t* cr, const GFONT* f, double x, double y, LPCSTR s, int len, COLORREF fg, int underline);
void gfill(void* ctx, const BKTARGET* t, const RECT* r, COLORREF c);
void gtext(void* ctx, const BKTARGET* t, const BKTEXT* run);
void gline(void* ctx, const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF c);
void gcaret(void* ctx, HWND surface, const RECT* r);

// ---- faces (gtkface.cpp) -----------------------------------------------------------------------
void gface(void* ctx, const BKTARGET* t, const FACE* f);
int gmetric(void* ctx, int index, int dflt);

// ---- input (gtkinput.cpp) ----------------------------------------------------------------------
void ginputconnect(GtkWidget* area);

// ---- clipboard (gtkclip.cpp) -------------------------------------------------------------------
void gclipboardconnect(void);  // follows the desktop's clipboard
void gclipboard(void* ctx, LPCSTR text);
// Before a paste key: GTK's clipboard text, when another program owns it, becomes the core's.
void gclipboardtake(void);
// At the start of a wait: an edit's selection is offered as PRIMARY; a middle click's text goes
// into the edit its click focused.
void gprimaryidle(void);
// A middle click at x, y: true when it lands on an edit and PRIMARY holds text, which then
// waits for the click that gives that edit the focus.
bool gprimarypaste(int x, int y);

// ---- the desktop (gtkdesktop.cpp) --------------------------------------------------------------
bool gwindowmanaged(void);
// The size the window opens at: 800x600, or less when the monitor's work area is smaller.
void gdefaultsize(int* cx, int* cy);
void gdesktopconnect(GtkWidget* window);
// Before a wait: the window's state follows the main window's (minimized, maximized).
void gdesktopsync(void);

// ---- what the core shows, for tests (gtkprobe.cpp) ---------------------------------------------
void gprobewrite(void);
