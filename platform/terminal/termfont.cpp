// The font mapper and text measuring of the terminal. Every face is drawn in cells, one cell per
// character (two for wide ones), whatever size was asked; a request for large type gets the
// nearest of the block-letter sizes instead.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "termtext.h"

namespace {

// Heights in pixels: 16 for the cell text, then the block letters.
const TBLOCKSIZE blocksizes[] = {
    {TFONT_BLOCK3, 3, 4, 3, 5, true},   // 3x5 dots, half blocks: 3 rows
    {TFONT_BLOCK4, 4, 6, 5, 7, true},   // 5x7 dots, half blocks: 4 rows
    {TFONT_BLOCK7, 7, 6, 5, 7, false},  // 5x7 dots, one cell each: 7 rows
};

bool samename(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) return false;
    return *a == *b;
}

}  // namespace

const TBLOCKSIZE* tblocksize(int id) {
    for (const TBLOCKSIZE& b : blocksizes)
        if (b.id == id) return &b;
    return nullptr;
}

void tmapfont(void*, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm) {
    *got = BKFONT{};
    *tm = TEXTMETRIC{};
    const char* face = want->lfFaceName[0] ? want->lfFaceName : "System";
    std::memcpy(got->face, face, std::min(std::strlen(face), sizeof got->face - 1));
    int height = want->lfHeight == 0 ? 16 : std::abs(want->lfHeight);
    // The nearest size, the smaller on a tie; the system face has the cell text only.
    int best = TFONT_CELL, bestheight = 16;
    if (!samename(face, "System")) {
        for (const TBLOCKSIZE& b : blocksizes) {
            int h = b.rows * 16;
            if (std::abs(h - height) < std::abs(bestheight - height)) best = b.id, bestheight = h;
        }
    }
    const TBLOCKSIZE* b = tblocksize(best);
    got->id = best;
    got->height = bestheight;
    got->avgwidth = b ? b->advance * 8 : 8;
    got->weight = want->lfWeight >= 600 ? 700 : 400;
    got->italic = want->lfItalic ? 1 : 0;
    got->underline = want->lfUnderline ? 1 : 0;
    got->strikeout = want->lfStrikeOut ? 1 : 0;
    got->pitchandfamily = want->lfPitchAndFamily;

    tm->tmHeight = got->height;
    tm->tmAscent = b ? got->height : 12;
    tm->tmDescent = got->height - tm->tmAscent;
    tm->tmAveCharWidth = got->avgwidth;
    tm->tmMaxCharWidth = b ? got->avgwidth : 16;  // a wide character takes two cells
    tm->tmWeight = got->weight;
    tm->tmItalic = got->italic;
    tm->tmUnderlined = got->underline;
    tm->tmStruckOut = got->strikeout;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmPitchAndFamily = got->pitchandfamily;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
}

int ttextwidth(void*, const BKFONT* font, LPCSTR s, int len) {
    const TBLOCKSIZE* b = font ? tblocksize(font->id) : nullptr;
    int cells = 0;
    for (int i = 0; i < len;) {
        uint32_t cp = utf8read(s, len, &i);
        if (b)
            cells += tcharwidth(cp) ? b->advance : 0;
        else
            cells += tcharwidth(cp);
    }
    return cells * 8;
}
