// Showing the composed screen: only the cells that differ from what the terminal shows are
// written, then one update, so nothing flickers. Colours become ncurses pairs made on first use.
#include <climits>
#include <cwchar>

#include <curses.h>

#include "termterm.h"

namespace {

attr_t attrs(uint8_t a) {
    attr_t out = A_NORMAL;
    if (a & TA_BOLD) out |= A_BOLD;
    if (a & TA_UNDERLINE) out |= A_UNDERLINE;
    if (a & TA_DIM) out |= A_DIM;
    if (a & TA_REVERSE) out |= A_REVERSE;
    if (a & TA_ITALIC) out |= A_ITALIC;
    return out;
}

// Pairs are made as colours are first used, so that a terminal with few pairs (64 on some)
// still has the ones the screen needs; when they run out the terminal's own colours are used.
short pairof(int fg, int bg) {
    if (fg < 0 || bg < 0) return 0;
    short& pair = term.pairs[(size_t)(fg * 16 + bg)];
    if (pair == 0 && term.nextpair < COLOR_PAIRS && term.nextpair <= 0x7FFF) {
        pair = (short)term.nextpair++;
        init_pair(pair, (short)fg, (short)bg);
    }
    return pair;
}

// Where the locale's character set is not UTF-8: the terminal's line-drawing set for the frames,
// arrows and shades, the locale's own characters for text, and "?" for what it lacks.
chtype linedrawing(char32_t ch) {
    switch (ch) {
    case U'─':
    case U'═':
    case U'╴':
    case U'╶': return ACS_HLINE;
    case U'│':
    case U'║':
    case U'╵':
    case U'╷':
    case U'▌':
    case U'▐': return ACS_VLINE;
    case U'┌':
    case U'╔': return ACS_ULCORNER;
    case U'┐':
    case U'╗': return ACS_URCORNER;
    case U'└':
    case U'╚': return ACS_LLCORNER;
    case U'┘':
    case U'╝': return ACS_LRCORNER;
    case U'├':
    case U'╟':
    case U'╠': return ACS_LTEE;
    case U'┤':
    case U'╢':
    case U'╣': return ACS_RTEE;
    case U'┴':
    case U'╧':
    case U'╩': return ACS_BTEE;
    case U'┬':
    case U'╤':
    case U'╦': return ACS_TTEE;
    case U'┼': return ACS_PLUS;
    case U'▲': return ACS_UARROW;
    case U'▼': return ACS_DARROW;
    case U'◄': return ACS_LARROW;
    case U'►': return ACS_RARROW;
    case U'░':
    case U'▒': return ACS_CKBOARD;
    case U'█': return ACS_BLOCK;
    case U'▀': return ACS_S1;
    case U'▄': return ACS_S9;
    case U'•': return ACS_BULLET;
    }
    return 0;
}

bool inlocale(char32_t ch) {
    char mb[MB_LEN_MAX];
    mbstate_t state{};
    return wcrtomb(mb, (wchar_t)ch, &state) != (size_t)-1;
}

void putcell(int col, int row, const TCELL& c) {
    TLOOK l = tlook(c, term.screen.colours);
    wchar_t text[3] = {(wchar_t)c.ch, (wchar_t)c.mark, 0};
    attr_t a = attrs(l.attr);
    if (!term.utf8) {
        text[1] = 0;  // a combining mark the locale may lack is left out
        if (c.ch == 0)
            text[0] = L' ';
        else if (chtype acs = linedrawing(c.ch))
            text[0] = (wchar_t)(acs & A_CHARTEXT), a |= acs & A_ALTCHARSET;
        else if (c.ch == U'✓')
            text[0] = L'*';
        else if (!inlocale(c.ch))
            text[0] = L'?';
    }
    cchar_t cc;
    setcchar(&cc, text, a, pairof(l.fg, l.bg), nullptr);
    mvadd_wch(row, col, &cc);  // the last cell of the screen reports an error, yet is drawn
}

}  // namespace

int toutputinit(void) {
    int want = term.settings.colours;
    int mode = TCOLOUR_MONO;
    if (want != 0 && has_colors() && start_color() == OK && COLOR_PAIRS > 1) {
        if (COLORS >= 16 && want != 8)
            mode = TCOLOUR_16;
        else if (COLORS >= 8)
            mode = TCOLOUR_8;
    }
    term.pairs.fill(0);
    term.nextpair = 1;
    return mode;
}

void tflush(void*) {
    TSCREEN* s = &term.screen;
    tscreencompose(s);
    size_t n = (size_t)s->cols * s->rows;
    if (term.redraw || term.shown.size() != n) {
        TCELL unknown;
        unknown.ch = 0xFFFF;  // differs from every cell: the whole screen is written
        term.shown.assign(n, unknown);
        clearok(curscr, TRUE);
        term.redraw = false;
    }
    for (int r = 0; r < s->rows; r++)
        for (int c = 0; c < s->cols; c++) {
            size_t i = (size_t)r * s->cols + c;
            const TCELL& cell = s->comp[i];
            if (cell == term.shown[i]) continue;
            term.shown[i] = cell;
            // The right half of a wide character; blanked when the character showed as "?".
            if (cell.ch == 0 && (term.utf8 || c == 0 || inlocale(s->comp[i - 1].ch))) continue;
            putcell(c, r, cell);
        }
    if (s->caretcol >= 0) {
        curs_set(1);
        move(s->caretrow, s->caretcol);
    } else {
        curs_set(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}
