// Drawing what the core asks on the surfaces' images: filled rectangles, text runs through
// pango, one-pixel lines as GDI draws them (the end point left out), and the caret.
#include <algorithm>
#include <cstdlib>

#include "gtkint.h"

// Scales the 0 to 255 channels to cairo's 0 to 1. The colour stays the context's source until the
// next call, and gtextat relies on that for its underline.
void gsetcolor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// The right and bottom edges are left out, so 3 to 5 covers pixels 3 and 4. An empty or inverted
// rectangle draws nothing and leaves the source colour as it was.
void grect(cairo_t* cr, double x0, double y0, double x1, double y1, COLORREF c) {
    if (x1 <= x0 || y1 <= y0) return;
    gsetcolor(cr, c);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
}

int gtextat(cairo_t* cr, const GFONT* f, double x, double y, LPCSTR s, int len, COLORREF fg, int underline) {
    if (!s || len <= 0) return 0;
    PangoLayout* l = glayout(f, s, len);
    double baseline = pango_layout_get_baseline(l) / (double)PANGO_SCALE;
    gsetcolor(cr, fg);
    // The y passed in is the top of the text cell. Taking off the layout's own baseline puts the
    // run's baseline at y + ascent.
    cairo_move_to(cr, x, y + f->ascent - baseline);
    pango_cairo_show_layout(cr, l);
    if (underline >= 0 && underline < len) {
        PangoRectangle at;
        pango_layout_index_to_pos(l, underline, &at);
        double ux = x + at.x / (double)PANGO_SCALE, uw = std::abs(at.width) / (double)PANGO_SCALE;
        // Pango gives a right-to-left character a negative width, measured from its right side, so
        // the bar's start moves left by that width.
        if (at.width < 0) ux -= uw;
        double uy = y + f->ascent + 1;
        cairo_rectangle(cr, ux, uy, std::max(1.0, uw), 1);
        cairo_fill(cr);
    }
    int w = glayoutwidth(l);
    g_object_unref(l);
    return w;
}

void gfill(void*, const BKTARGET* t, const RECT* r, COLORREF c) {
    cairo_t* cr = gbegin(t);
    if (!cr) return;
    grect(cr, r->left, r->top, r->right, r->bottom, c);
    cairo_destroy(cr);
}

void gtext(void*, const BKTARGET* t, const BKTEXT* run) {
    cairo_t* cr = gbegin(t);
    if (!cr) return;
    const GFONT* f = gfontof(run->font);
    if (run->opaque) {
        int w = gtextwidth(nullptr, run->font, run->text, run->len);
        grect(cr, run->x, run->y, run->x + w, run->y + f->bk.height, run->bg);
    }
    gtextat(cr, f, run->x, run->y, run->text, run->len, run->fg, run->underline);
    cairo_destroy(cr);
}

void gline(void*, const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF c) {
    if (x1 == x2 && y1 == y2) return;
    cairo_t* cr = gbegin(t);
    if (!cr) return;
    if (y1 == y2) {
        // Both directions drop the end point: 2 to 5 fills pixels 2, 3 and 4, while 5 to 2 fills
        // 5, 4 and 3.
        grect(cr, std::min(x1, x2 + 1), y1, std::max(x1, x2 - 1) + 1, y1 + 1, c);
    } else if (x1 == x2) {
        grect(cr, x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1, y2 - 1) + 1, c);
    } else {
        gsetcolor(cr, c);
        cairo_set_line_width(cr, 1);
        // The half pixel runs the stroke through pixel centres.
        cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
        cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
}

void gcaret(void*, HWND surface, const RECT* r) {
    if (!r) {
        // Hiding the caret of one surface must not remove a caret that another surface has since
        // taken.
        if (gtkbe.caretsurf == surface) gtkbe.caretsurf = nullptr;
    } else {
        gtkbe.caretsurf = surface;
        gtkbe.caret = *r;
        gtkbe.caretlit = true;  // a caret that moved shows at once
        // The input method puts its candidates beside the caret.
        if (const GSURF* s = gsurf(surface, false); s && gtkbe.im) {
            GdkRectangle at{(int)(s->rc.left + r->left), (int)(s->rc.top + r->top), (int)(r->right - r->left),
                            (int)(r->bottom - r->top)};
            gtk_im_context_set_cursor_location(gtkbe.im, &at);
        }
    }
    gtkbe.changed = true;
}
