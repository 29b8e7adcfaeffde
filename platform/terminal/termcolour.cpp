// The 16-colour palette and how a cell shows on terminals with 16, 8 or no colours.
#include "termscreen.h"

namespace {

struct Rgb {
    int r, g, b;
};
const Rgb palette[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

int luminance(int index) {
    const Rgb& c = palette[index & 15];
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

}  // namespace

uint8_t tcolourindex(COLORREF c) {
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int best = 0;
    long bestd = -1;
    for (int i = 0; i < 16; i++) {
        long dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
        long d = dr * dr + dg * dg + db * db;
        if (bestd < 0 || d < bestd) best = i, bestd = d;
    }
    return (uint8_t)best;
}

TLOOK tlook(const TCELL& c, int colours) {
    TLOOK l{c.fg & 15, c.bg & 15, c.attr};
    if (colours >= TCOLOUR_16) return l;
    if (colours >= TCOLOUR_8) {
        // Bright text is the dark colour in bold; bright grounds are their dark colour, the
        // greys silver.
        if (l.fg >= 8) l.fg -= 8, l.attr |= TA_BOLD;
        if (l.bg == TC_GREY)
            l.bg = TC_SILVER;
        else if (l.bg >= 8)
            l.bg -= 8;
        return l;
    }
    l.fg = l.bg = -1;
    bool grey = c.fg == TC_GREY || c.fg == TC_SILVER;
    bool reversed = luminance(c.bg) < luminance(c.fg);
    if (grey && !reversed) l.attr |= TA_DIM;
    if (reversed) l.attr ^= TA_REVERSE;
    if (c.field && !reversed) l.attr |= TA_UNDERLINE;
    return l;
}
