// The drawing half of the terminal back end: the entries of BACKEND that measure and draw,
// working on a TSCREEN. The terminal itself (ncurses, input, the clock) fills in the rest.
#include <algorithm>

#include "termscreen.h"
#include "termtext.h"

namespace {

TSCREEN* scr(void* ctx) { return static_cast<TSCREEN*>(ctx); }

void screensize(void* ctx, int* cx, int* cy) {
    *cx = std::max(scr(ctx)->cols, TERM_MINCOLS) * 8;
    *cy = std::max(scr(ctx)->rows, TERM_MINROWS) * 16;
}

// Frames are a cell wide and no height: their top and bottom edges are drawn on the rows above
// and below a window, so that a caption is its first row and the rows of a client area start
// where the window's rows do. The system-menu box is three cells, the maximize box one.
int metric(void*, int index, int dflt) {
    switch (index) {
    case SM_CXFRAME:
    case SM_CXDLGFRAME: return 8;
    case SM_CYFRAME:
    case SM_CYDLGFRAME: return 0;
    case SM_CXSIZE: return 24;
    case SM_CXCAPTIONBOX: return 8;
    case SM_CYSIZE: return 16;
    case SM_CXVSCROLL: return 8;
    case SM_CYVSCROLL: return 16;
    case SM_CXHSCROLL: return 8;
    case SM_CYHSCROLL: return 16;
    case SM_CYVTHUMB: return 16;
    case SM_CXHTHUMB: return 8;
    default: return dflt;
    }
}

void surfaces(void* ctx, const BKSURFACE* list, int n) { tscreensurfaces(scr(ctx), list, n); }
void surfacegone(void* ctx, HWND surface) { tscreengone(scr(ctx), surface); }
void fill(void* ctx, const BKTARGET* t, const RECT* r, COLORREF c) { tdrawfill(scr(ctx), t, r, c); }
void text(void* ctx, const BKTARGET* t, const BKTEXT* run) { tdrawtext(scr(ctx), t, run); }
void line(void* ctx, const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF c) {
    tdrawline(scr(ctx), t, x1, y1, x2, y2, c);
}
void face(void* ctx, const BKTARGET* t, const FACE* f) { tdrawface(scr(ctx), t, f); }

void caret(void* ctx, HWND surface, const RECT* r) {
    TSCREEN* s = scr(ctx);
    s->caretsurf = r ? surface : nullptr;
    if (r) s->caret = *r;
    s->changed = true;
}

}  // namespace

void tscreenbackend(TSCREEN* s, BACKEND* be) {
    be->ctx = s;
    be->screensize = screensize;
    be->metric = metric;
    be->mapfont = tmapfont;
    be->textwidth = ttextwidth;
    be->surfaces = surfaces;
    be->surfacegone = surfacegone;
    be->fill = fill;
    be->text = text;
    be->line = line;
    be->face = face;
    be->caret = caret;
}
