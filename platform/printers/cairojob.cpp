// The cairo and pango side of a printer device context: the page of the configured paper, fonts
// mapped to real faces (a fixed-pitch face by default), text and lines, pages and the stream.
#include "cairojob.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform.h"

// Rounds to the nearest device pixel: at 300 dpi, 210 mm would give 2480.
static int pixels(double mm) { return (int)std::lround(mm / 25.4 * PRINTER_DPI); }
static double points(double mm) { return mm / 25.4 * 72; }
// Adding half a unit rounds non-negative values to the nearest pixel: with PANGO_SCALE 1024, 1535
// gives 1 and 1536 gives 2.
static int unscale(int pangounits) { return (pangounits + PANGO_SCALE / 2) / PANGO_SCALE; }

// Layouts measure and draw without hinting, so widths do not depend on the surface.
static void unhinted(PangoContext* ctx) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(ctx, o);
    cairo_font_options_destroy(o);
}

// The measuring context lives as long as the job and needs no surface, so fonts can be mapped and
// text measured before a document starts. The default font map belongs to pango and is not
// released here.
CairoJob* cairojobnew(LPCSTR driver, bool postscript) {
    auto* j = new CairoJob{};
    j->postscript = postscript;
    j->paper = papersetting(driver);
    j->measure = pango_font_map_create_context(pango_cairo_font_map_get_default());
    unhinted(j->measure);
    return j;
}

// Finishing the surface flushes the remaining output through writeout, so j->out must still be
// open here. The nulled pointers make a second call harmless and turn later drawing calls into
// no-ops.
static void closesurface(CairoJob* j) {
    if (j->layout) g_object_unref(j->layout);
    if (j->cr) cairo_destroy(j->cr);
    if (j->surface) {
        cairo_surface_finish(j->surface);
        if (cairo_surface_status(j->surface) != CAIRO_STATUS_SUCCESS) j->writefailed = true;
        cairo_surface_destroy(j->surface);
    }
    j->layout = nullptr;
    j->cr = nullptr;
    j->surface = nullptr;
}

// Abandons the document: closes the stream and deletes its file. The fonts and the measuring
// context stay, so the job can start another document.
void cairojobdrop(CairoJob* j) {
    closesurface(j);
    if (j->out) fclose(j->out);
    j->out = nullptr;
    if (!j->file.empty()) unlink(j->file.c_str());
    j->file.clear();
}

void cairojobfree(CairoJob* j) {
    if (!j) return;
    cairojobdrop(j);
    for (auto* f : j->fonts) pango_font_description_free(f);
    g_object_unref(j->measure);
    delete j;
}

// A short write is remembered in the job as well as returned to cairo, so that page and document
// ends can report SP_OUTOFDISK rather than a general error.
static cairo_status_t writeout(void* closure, const unsigned char* data, unsigned int length) {
    auto* j = (CairoJob*)closure;
    if (fwrite(data, 1, length, j->out) == length) return CAIRO_STATUS_SUCCESS;
    j->writefailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
}

// Takes over the open stream and the file name: when it returns 0, the stream is already closed
// and the file deleted.
int cairojobstart(CairoJob* j, FILE* out, const std::string& file) {
    j->out = out;
    j->file = file;
    j->writefailed = false;
    double w = points(j->paper->wmm), h = points(j->paper->hmm);
    j->surface = j->postscript ? cairo_ps_surface_create_for_stream(writeout, j, w, h)
                               : cairo_pdf_surface_create_for_stream(writeout, j, w, h);
    // Cairo reports a failed creation through the status of the surface it returns, not through a
    // null pointer.
    if (cairo_surface_status(j->surface) != CAIRO_STATUS_SUCCESS) {
        cairojobdrop(j);
        return 0;
    }
    if (!j->postscript) cairo_pdf_surface_set_metadata(j->surface, CAIRO_PDF_METADATA_CREATOR, GetProgramName());
    j->cr = cairo_create(j->surface);
    // Scaling first makes one user unit one device pixel, so the translation that follows is in
    // pixels too and puts 0,0 at the printable corner. At 300 dpi, 300 units would cover 72
    // points.
    cairo_scale(j->cr, 72.0 / PRINTER_DPI, 72.0 / PRINTER_DPI);
    cairo_translate(j->cr, PRINTER_EDGE, PRINTER_EDGE);
    j->layout = pango_cairo_create_layout(j->cr);
    // The same options as the measuring context, so drawn text is as wide as cairotextwidth says.
    // The layout must then be told that its context changed.
    unhinted(pango_layout_get_context(j->layout));
    pango_layout_context_changed(j->layout);
    // Cairo contexts keep their first error, so one check covers all the calls above.
    if (cairo_status(j->cr) != CAIRO_STATUS_SUCCESS) {
        cairojobdrop(j);
        return 0;
    }
    return 1;
}

// On success j->file keeps its name, so a later cairojobdrop or cairojobfree deletes that file
// unless the name is cleared first.
int cairojobend(CairoJob* j) {
    closesurface(j);
    // Read only after closesurface, because the final flush can itself fail; fclose may still fail
    // on buffered data.
    bool failed = j->writefailed;
    if (j->out && fclose(j->out) != 0) failed = true;
    j->out = nullptr;
    if (failed) {
        if (!j->file.empty()) unlink(j->file.c_str());
        j->file.clear();
        return SP_OUTOFDISK;
    }
    return 1;
}

void cairocaps(void* job, PRINTERCAPS* c) {
    auto* j = (CairoJob*)job;
    int cx = pixels(j->paper->wmm), cy = pixels(j->paper->hmm);
    *c = PRINTERCAPS{cx - 2 * PRINTER_EDGE, cy - 2 * PRINTER_EDGE, cx,          cy,
                     PRINTER_EDGE,          PRINTER_EDGE,          PRINTER_DPI, PRINTER_DPI};
}

// ---- fonts ----------------------------------------------------------------------------------
// A request's cell height (positive) or character height (negative) in pixels; 0 is the
// default size. Pango sizes are character heights, so a cell height is scaled by the face's
// own proportion of cell to em.
static PangoFontDescription* describe(CairoJob* j, const LOGFONT* want) {
    // The caller owns the description returned.
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, want->lfFaceName[0] ? want->lfFaceName : "Monospace");
    pango_font_description_set_weight(d, want->lfWeight >= FW_BOLD ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, want->lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    double em = PRINTER_POINTS * PRINTER_DPI / 72.0;
    if (want->lfHeight < 0) em = -want->lfHeight;
    // Measures the face at a trial size of 100 pixels and scales by proportion: if its cell is 120
    // pixels there, a requested height of 60 gives an em of 50. A face with no metrics uses the
    // requested height as the em, which avoids dividing by zero.
    if (want->lfHeight > 0) {
        pango_font_description_set_absolute_size(d, 100.0 * PANGO_SCALE);
        PangoFontMetrics* m = pango_context_get_metrics(j->measure, d, nullptr);
        int cell = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
        pango_font_metrics_unref(m);
        em = cell > 0 ? want->lfHeight * 100.0 * PANGO_SCALE / cell : want->lfHeight;
    }
    // An absolute size is in device units, so no points-to-pixels resolution is applied to it.
    pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
    return d;
}

void cairomapfont(void* job, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm) {
    auto* j = (CairoJob*)job;
    PangoFontDescription* d = describe(j, want);
    PangoFontMetrics* m = pango_context_get_metrics(j->measure, d, nullptr);
    int ascent = unscale(pango_font_metrics_get_ascent(m));
    int descent = unscale(pango_font_metrics_get_descent(m));
    int avg = unscale(pango_font_metrics_get_approximate_char_width(m));
    int spacing = unscale(pango_font_metrics_get_height(m));
    pango_font_metrics_unref(m);

    // The face that fontconfig really gives, which is what the program is told.
    PangoFont* font = pango_context_load_font(j->measure, d);
    PangoFontDescription* real = font ? pango_font_describe(font) : nullptr;
    // This points into real or d, so the name must be copied before real is freed below.
    const char* face = real ? pango_font_description_get_family(real) : pango_font_description_get_family(d);

    // The job now owns the description and keeps it until cairojobfree. Every call appends one,
    // even for a repeated request, so ids already handed out stay valid.
    j->fonts.push_back(d);
    *got = BKFONT{};
    snprintf(got->face, sizeof got->face, "%s", face ? face : "Monospace");
    got->height = ascent + descent;
    got->avgwidth = avg;
    got->weight = want->lfWeight >= FW_BOLD ? FW_BOLD : FW_NORMAL;
    got->italic = want->lfItalic;
    got->underline = want->lfUnderline;
    got->pitchandfamily = want->lfFaceName[0] ? want->lfPitchAndFamily : (BYTE)(FIXED_PITCH | FF_MODERN);
    // The id is the index plus one, which leaves 0 to mean no mapped font.
    got->id = (int)j->fonts.size();
    if (real) pango_font_description_free(real);
    if (font) g_object_unref(font);

    *tm = TEXTMETRIC{};
    tm->tmHeight = ascent + descent;
    tm->tmAscent = ascent;
    tm->tmDescent = descent;
    // Line spacing beyond the cell: spacing 47 with ascent 35 and descent 9 gives 3. It is clamped
    // because the font's line height can be smaller than the cell, or zero.
    tm->tmExternalLeading = std::max(0, spacing - (ascent + descent));
    tm->tmAveCharWidth = avg;
    tm->tmMaxCharWidth = avg;
    tm->tmWeight = got->weight;
    tm->tmItalic = got->italic;
    tm->tmUnderlined = got->underline;
    tm->tmPitchAndFamily = got->pitchandfamily;
}

// Null for a missing font or an id this job never gave out; measuring then returns 0 and drawing
// does nothing.
static const PangoFontDescription* fontof(CairoJob* j, const BKFONT* f) {
    if (f && f->id > 0 && f->id <= (int)j->fonts.size()) return j->fonts[(size_t)f->id - 1];
    return nullptr;
}

// Text as pango wants it: valid UTF-8, bytes that are not shown as U+FFFD.
static void settext(PangoLayout* layout, const PangoFontDescription* font, LPCSTR s, int len) {
    // The length is passed on, so s need not be terminated; the copy is, hence the -1 below. The
    // layout keeps its own copy of the text, so this one can be freed at once.
    gchar* valid = g_utf8_make_valid(s, len);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
}

int cairotextwidth(void* job, const BKFONT* f, LPCSTR s, int len) {
    auto* j = (CairoJob*)job;
    const PangoFontDescription* font = fontof(j, f);
    if (!font || len <= 0) return 0;
    // A temporary layout on the measuring context, so this works with no document open.
    PangoLayout* layout = pango_layout_new(j->measure);
    settext(layout, font, s, len);
    int w, h;
    pango_layout_get_size(layout, &w, &h);
    g_object_unref(layout);
    return unscale(w);
}

void cairotext(void* job, int x, int y, LPCSTR s, int len, const BKFONT* f, COLORREF fg) {
    auto* j = (CairoJob*)job;
    const PangoFontDescription* font = fontof(j, f);
    if (!j->cr || !font || len <= 0) return;
    settext(j->layout, font, s, len);
    cairo_set_source_rgb(j->cr, GetRValue(fg) / 255.0, GetGValue(fg) / 255.0, GetBValue(fg) / 255.0);
    // The layout hangs from this point: y is the top of the text, not its baseline.
    cairo_move_to(j->cr, x, y);
    pango_cairo_show_layout(j->cr, j->layout);
}

void cairoline(void* job, int x1, int y1, int x2, int y2, COLORREF c) {
    auto* j = (CairoJob*)job;
    if (!j->cr) return;
    cairo_set_source_rgb(j->cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    cairo_set_line_width(j->cr, 2);
    // The half-pixel shift runs the line through pixel centres; the width of 2 is in device pixels
    // as well.
    cairo_move_to(j->cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(j->cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(j->cr);
}

int caironewframe(void* job) {
    auto* j = (CairoJob*)job;
    if (!j->cr) return SP_ERROR;
    cairo_show_page(j->cr);
    // Tested before the cairo status, since a failed write also puts the context in error and
    // would otherwise come back as SP_ERROR.
    if (j->writefailed) return SP_OUTOFDISK;
    return cairo_status(j->cr) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}
