// The font mapper of the window: real type from fontconfig through pango. The system face is a
// sans face sized so that its lines are 16 pixels high (the cell the layouts are made for);
// other faces map by name and family to a sans, serif (Roman) or monospace face, at the height
// asked for: a positive height is the cell, a negative one the character's em size.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gtkint.h"

namespace {

bool samename(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) return false;
    return *a == *b;
}

bool isany(const char* face, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (samename(face, n)) return true;
    return false;
}

// The fontconfig family list for a request.
const char* familyfor(const char* face, BYTE pitchandfamily) {
    if (isany(face, {"Tms Rmn", "Times", "Times New Roman", "Roman", "Serif", "Liberation Serif", "DejaVu Serif"}))
        return "DejaVu Serif, Liberation Serif, Serif";
    if (isany(face, {"Courier", "Courier New", "Modern", "Monospace", "Terminal", "Fixedsys"}))
        return "DejaVu Sans Mono, Liberation Mono, Monospace";
    if (isany(face, {"System", "Helv", "Helvetica", "Arial", "MS Sans Serif", "Swiss", "Sans"}))
        return "DejaVu Sans, Liberation Sans, Sans";
    switch (pitchandfamily & 0xF0) {
    case FF_ROMAN: return "DejaVu Serif, Liberation Serif, Serif";
    case FF_MODERN: return "DejaVu Sans Mono, Liberation Mono, Monospace";
    default: return "DejaVu Sans, Liberation Sans, Sans";
    }
}

struct Metrics {
    double ascent, descent, avgwidth, maxwidth;  // pixels
};

// The average width is that of the Latin letters, as they come in words: the dialog units made
// from it leave room for labels the way the layouts expect (pango's approximate width, taken
// over all of a font's characters, is narrower than text is).
Metrics measure(PangoFontDescription* desc) {
    PangoFontMetrics* m = pango_context_get_metrics(gtkbe.pango, desc, nullptr);
    Metrics r{pango_font_metrics_get_ascent(m) / (double)PANGO_SCALE,
              pango_font_metrics_get_descent(m) / (double)PANGO_SCALE, 0, 0};
    pango_font_metrics_unref(m);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    PangoLayout* l = pango_layout_new(gtkbe.pango);
    pango_layout_set_font_description(l, desc);
    PangoRectangle ext;
    pango_layout_set_text(l, letters, -1);
    pango_layout_get_extents(l, nullptr, &ext);
    r.avgwidth = ext.width / (double)PANGO_SCALE / (sizeof letters - 1);
    // The widest of the common characters stands for the widest of all.
    pango_layout_set_text(l, "W", -1);
    pango_layout_get_extents(l, nullptr, &ext);
    r.maxwidth = ext.width / (double)PANGO_SCALE;
    g_object_unref(l);
    return r;
}

// The pixel size at which a face's cell (ascent + descent, rounded up) is at most height.
double sizeforcell(PangoFontDescription* desc, int height) {
    pango_font_description_set_absolute_size(desc, 100.0 * PANGO_SCALE);
    Metrics m = measure(desc);
    double perpx = (m.ascent + m.descent) / 100.0;
    double size = height / perpx;
    for (int guard = 0; guard < 20 && size > 1; guard++) {
        pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
        Metrics k = measure(desc);
        if (std::ceil(k.ascent) + std::ceil(k.descent) <= height) break;
        size -= 0.25;
    }
    return size;
}

}  // namespace

void gmapfont(void*, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm) {
    const char* face = want->lfFaceName[0] ? want->lfFaceName : "System";
    bool system = samename(face, "System");
    int height = want->lfHeight == 0 ? 16 : want->lfHeight;
    if (system) height = 16;  // the system face has one size, as the layouts assume
    int weight = want->lfWeight >= 600 ? 700 : 400;
    BYTE italic = want->lfItalic ? 1 : 0, underline = want->lfUnderline ? 1 : 0, strike = want->lfStrikeOut ? 1 : 0;
    for (const GFONT& f : gtkbe.fonts)
        if (f.asked == height && samename(f.bk.face, face) && f.bk.weight == weight && f.bk.italic == italic &&
            f.bk.underline == underline && f.bk.strikeout == strike && f.bk.pitchandfamily == want->lfPitchAndFamily) {
            *got = f.bk;
            *tm = f.tm;
            return;
        }
    GFONT f;
    f.asked = height;
    f.desc = pango_font_description_from_string(familyfor(face, want->lfPitchAndFamily));
    pango_font_description_set_weight(f.desc, weight == 700 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(f.desc, want->lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    int cell;
    if (height > 0) {
        sizeforcell(f.desc, height);
        cell = height;
    } else {
        pango_font_description_set_absolute_size(f.desc, -height * (double)PANGO_SCALE);
        Metrics m = measure(f.desc);
        cell = (int)(std::ceil(m.ascent) + std::ceil(m.descent));
    }
    Metrics m = measure(f.desc);
    int ascent = (int)std::ceil(m.ascent);
    // The cell's spare pixels go above and below in equal parts.
    int spare = std::max(0, cell - ascent - (int)std::ceil(m.descent));
    f.ascent = ascent + spare / 2;

    std::memset(&f.bk, 0, sizeof f.bk);
    std::memcpy(f.bk.face, face, std::min(std::strlen(face), sizeof f.bk.face - 1));
    f.bk.height = cell;
    f.bk.avgwidth = std::max(1, (int)std::lround(m.avgwidth));
    f.bk.weight = weight;
    f.bk.italic = italic;
    f.bk.underline = underline;
    f.bk.strikeout = strike;
    f.bk.pitchandfamily = want->lfPitchAndFamily;
    f.bk.id = (int)gtkbe.fonts.size() + 1;

    f.tm = TEXTMETRIC{};
    f.tm.tmHeight = cell;
    f.tm.tmAscent = f.ascent;
    f.tm.tmDescent = cell - f.ascent;
    f.tm.tmInternalLeading =
        std::max(0, cell - (int)std::lround(pango_font_description_get_size(f.desc) / (double)PANGO_SCALE));
    f.tm.tmAveCharWidth = f.bk.avgwidth;
    f.tm.tmMaxCharWidth = std::max(f.bk.avgwidth, (int)std::ceil(m.maxwidth));
    f.tm.tmWeight = weight;
    f.tm.tmItalic = f.bk.italic;
    f.tm.tmUnderlined = f.bk.underline;
    f.tm.tmStruckOut = f.bk.strikeout;
    f.tm.tmFirstChar = 0x20;
    f.tm.tmLastChar = 0xFF;
    f.tm.tmDefaultChar = '?';
    f.tm.tmBreakChar = ' ';
    f.tm.tmPitchAndFamily = want->lfPitchAndFamily;
    f.tm.tmDigitizedAspectX = f.tm.tmDigitizedAspectY = 96;
    gtkbe.fonts.push_back(f);
    *got = f.bk;
    *tm = f.tm;
}

const GFONT* gfontof(const BKFONT* font) {
    if (font && font->id > 0 && font->id <= (int)gtkbe.fonts.size()) return &gtkbe.fonts[font->id - 1];
    return gsystemfont();
}

const GFONT* gfontnamed(LPCSTR face, int height, int weight) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    BKFONT bk;
    TEXTMETRIC tm;
    gmapfont(nullptr, &lf, &bk, &tm);
    return &gtkbe.fonts[bk.id - 1];
}

const GFONT* gsystemfont(void) { return gfontnamed("System", 16, FW_NORMAL); }

PangoLayout* glayout(const GFONT* font, LPCSTR s, int len) {
    PangoLayout* l = pango_layout_new(gtkbe.pango);
    pango_layout_set_font_description(l, font->desc);
    if (font->bk.underline || font->bk.strikeout) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font->bk.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font->bk.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);
    }
    // Texts come from the core as UTF-8; pango replaces what is not.
    pango_layout_set_text(l, s ? s : "", s ? len : 0);
    pango_layout_set_single_paragraph_mode(l, TRUE);
    return l;
}

int glayoutwidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return (int)std::lround(logical.width / (double)PANGO_SCALE);
}

int gtextwidth(void*, const BKFONT* font, LPCSTR s, int len) {
    if (!s || len <= 0) return 0;
    PangoLayout* l = glayout(gfontof(font), s, len);
    int w = glayoutwidth(l);
    g_object_unref(l);
    return w;
}

void gfontsinit(void) {
    if (gtkbe.pango) return;
    gtkbe.pango = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_resolution(gtkbe.pango, 96);
    // Positions are whole pixels of the layout, so metrics are not hinted.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(gtkbe.pango, fo);
    cairo_font_options_destroy(fo);
}

void gfontsfree(void) {
    for (GFONT& f : gtkbe.fonts) pango_font_description_free(f.desc);
    gtkbe.fonts.clear();
    if (gtkbe.pango) g_object_unref(gtkbe.pango);
    gtkbe.pango = nullptr;
}
