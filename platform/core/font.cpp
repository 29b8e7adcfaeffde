// The default font mapper, used when a back end has none: the sizes a simple raster display
// offers, and text widths from the average character width.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../control.h"
#include "core.h"

// Answers font requests without a real font engine: defaultmapfont picks the nearest height from
// this list and derives the other metrics from it by simple fractions. defaulttextwidth then
// measures with the average width stored in the mapped font, so mapping has to come first.
static const int sizes[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 64, 72};

void defaultmapfont(const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm) {
    int h = want->lfHeight == 0 ? 16 : abs(want->lfHeight);
    bool system = want->lfFaceName[0] == 0 || lstrcmpi(want->lfFaceName, "System") == 0;
    int best = 16;
    if (!system) {
        best = sizes[0];
        // The strict comparison lets the smaller size win a tie: a wanted height of -13 becomes
        // 13, equally far from 12 and 14, and gives 12 with an average width of 6.
        for (int s : sizes)
            if (abs(s - h) < abs(best - h)) best = s;
    }
    *got = BKFONT{};
    snprintf(got->face, sizeof got->face, "%s", system ? "System" : want->lfFaceName);
    got->height = best;
    got->avgwidth = system ? 8 : best / 2;
    got->weight = want->lfWeight >= 600 ? FW_BOLD : FW_NORMAL;
    got->italic = want->lfItalic ? 1 : 0;
    got->underline = want->lfUnderline ? 1 : 0;
    got->strikeout = want->lfStrikeOut ? 1 : 0;
    got->pitchandfamily = want->lfPitchAndFamily;
    if (!tm) return;
    *tm = TEXTMETRIC{};
    tm->tmHeight = best;
    // Taken as the remainder so that ascent and descent add up to the height despite rounding: 16
    // gives 13 and 3.
    tm->tmAscent = best - best / 5;
    tm->tmDescent = best / 5;
    tm->tmInternalLeading = system ? 0 : best / 8;
    tm->tmExternalLeading = system ? 0 : best / 16;
    tm->tmAveCharWidth = got->avgwidth;
    tm->tmMaxCharWidth = system ? 8 : best;
    tm->tmWeight = got->weight;
    tm->tmItalic = got->italic;
    tm->tmUnderlined = got->underline;
    tm->tmStruckOut = got->strikeout;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmPitchAndFamily = want->lfPitchAndFamily;
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
}

int defaulttextwidth(const BKFONT* font, LPCSTR s, int len) {
    int n = 0;
    // Counts characters, not bytes: a two-byte UTF-8 letter is one width.
    for (int i = 0; i < len; i = utf8next(s, len, i)) n++;
    return n * font->avgwidth;
}
