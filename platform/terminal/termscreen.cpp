// The surfaces the core reports and the composed screen: the desktop, then every visible surface
// from the bottom up with its shadow and the parts of its frame that lie outside it (the top and
// bottom edges, or the whole frame of a thin border), greyed when it takes no input; then the
// cursor and, on a terminal too small, a notice.
#include <algorithm>
#include <cstdio>
#include <string>

#include "termscreen.h"
#include "termtext.h"

bool operator==(const TCELL& a, const TCELL& b) {
    return a.ch == b.ch && a.mark == b.mark && a.fg == b.fg && a.bg == b.bg && a.attr == b.attr && a.flags == b.flags &&
           a.field == b.field;
}

namespace {

// Field backgrounds: a colour that differs from the windows around them.
uint8_t fieldcolour(int colours) { return colours >= TCOLOUR_16 ? TC_SILVER : TC_TEAL; }

void resizesurf(TSURF* sf, int cols, int rows) {
    std::vector<TCELL> cells((size_t)cols * rows);
    for (int r = 0; r < std::min(rows, sf->rows); r++)
        for (int c = 0; c < std::min(cols, sf->cols); c++) {
            TCELL cell = sf->cells[(size_t)r * sf->cols + c];
            cell.flags &= TF_WIDE;  // frames and captions are drawn again where they now are
            cells[(size_t)r * cols + c] = cell;
        }
    sf->cells.swap(cells);
    sf->cols = cols;
    sf->rows = rows;
}

void setrect(TSURF* sf, const RECT& rc) {
    sf->rc = rc;
    int cols = std::max(0, (rc.right - rc.left + 7) / 8), rows = std::max(0, (rc.bottom - rc.top + 15) / 16);
    if (cols != sf->cols || rows != sf->rows) resizesurf(sf, cols, rows);
}

// Where the keys go in a surface, as a cell of it: the caret, else its focused control.
bool focuscell(const TSCREEN* s, const TSURF* sf, int* col, int* row) {
    if (s->caretsurf == sf->hwnd) {
        *col = tfloordiv(s->caret.left + 3, 8);
        *row = tfloordiv(s->caret.top + 7, 16);
        return true;
    }
    for (size_t i = 0; i < sf->cells.size(); i++)
        if (sf->cells[i].flags & TF_FOCUS) {
            *col = (int)i % sf->cols;
            *row = (int)i / sf->cols;
            return true;
        }
    return false;
}

// The first cell of a surface too big for the terminal in one direction: its start, or moved so
// far that the focus (at, -1 none) is in view, never so far that the terminal shows past its end.
int follow(int size, int screen, int extra, int at) {
    int o = extra;
    if (at >= 0 && o + at > screen - 1 - extra) o = screen - 1 - extra - at;
    return std::max(o, screen - size - extra);
}

// The screen cell of a surface's corner: rounded, then kept inside the terminal when it fits; on
// a terminal too small for it the view follows the focus.
void place(const TSCREEN* s, TSURF* sf) {
    int c = tfloordiv(sf->rc.left + 4, 8), r = tfloordiv(sf->rc.top + 8, 16);
    int extra = sf->border == FS_THIN ? 1 : 0;                  // its frame lies around it
    int rows = s->rows < TERM_MINROWS ? s->rows - 1 : s->rows;  // the notice takes the last row
    c = std::max(std::min(c, s->cols - sf->cols - extra), extra);
    r = std::max(std::min(r, rows - sf->rows - extra), extra);
    int fc = -1, fr = -1;
    if (sf->cols + 2 * extra > s->cols || sf->rows + 2 * extra > rows) focuscell(s, sf, &fc, &fr);
    if (sf->cols + 2 * extra > s->cols) c = follow(sf->cols, s->cols, extra, fc);
    if (sf->rows + 2 * extra > rows) r = follow(sf->rows, rows, extra, fr);
    sf->col0 = c;
    sf->row0 = r;
}

TCELL& at(TSCREEN* s, int c, int r) { return s->comp[(size_t)r * s->cols + c]; }

TCELL* compcell(TSCREEN* s, int c, int r) {
    if (c < 0 || r < 0 || c >= s->cols || r >= s->rows) return nullptr;
    return &s->comp[(size_t)r * s->cols + c];
}

void shade(TSCREEN* s, int c, int r) {
    if (TCELL* cell = compcell(s, c, r)) {
        cell->fg = TC_GREY;
        cell->bg = TC_BLACK;
        cell->attr = 0;
        cell->field = 0;
        cell->flags |= TF_SHADOW;
    }
}

void putframe(TSCREEN* s, int c, int r, char32_t ch) {
    if (TCELL* cell = compcell(s, c, r)) {
        *cell = TCELL{};
        cell->ch = ch;
        cell->fg = TC_BLACK;
        cell->bg = TC_WHITE;
    }
}

void grey(TCELL* cell) {
    bool dark = cell->bg == TC_BLACK || cell->bg == TC_NAVY || cell->bg == TC_GREY;
    cell->fg = dark ? TC_SILVER : TC_GREY;
    cell->attr = (uint8_t)((cell->attr & ~TA_BOLD) | TA_DIM);
}

// A frame around a window with a thin border (the border itself is thinner than a cell).
void outerframe(TSCREEN* s, const TSURF* sf) {
    const TBOX& b = tboxsingle;
    int c0 = sf->col0 - 1, c1 = sf->col0 + sf->cols, r0 = sf->row0 - 1, r1 = sf->row0 + sf->rows;
    for (int r = r0 + 1; r < r1; r++) putframe(s, c0, r, b.v), putframe(s, c1, r, b.v);
    for (int c = c0 + 1; c < c1; c++) putframe(s, c, r0, b.h), putframe(s, c, r1, b.h);
    putframe(s, c0, r0, b.tl);
    putframe(s, c1, r0, b.tr);
    putframe(s, c0, r1, b.bl);
    putframe(s, c1, r1, b.br);
}

// The top and bottom edges of a framed window or a pop-up menu lie outside it, on the rows above
// and below; the top edge is left out where a caption on the window's first row takes its place,
// and for a menu that had no room to drop below the bar or caption it comes from.
bool hasedges(const TSURF* sf) { return sf->menu || sf->border == FS_THICK || sf->border == FS_DLGFRAME; }

bool topedge(TSCREEN* s, const TSURF* sf) {
    if (!hasedges(sf) || sf->cols < 2 || sf->rows < 1) return false;
    if (!sf->menu) return !(sf->cells[1].flags & TF_CAPTION);
    const TCELL* above = compcell(s, sf->col0 + 1, sf->row0 - 1);
    return above && !(above->flags & (TF_BAR | TF_CAPTION));
}

void edge(TSCREEN* s, const TSURF* sf, int r, bool top) {
    const TBOX& b = sf->border == FS_DLGFRAME && !sf->menu ? tboxdouble : tboxsingle;
    int c1 = sf->col0 + sf->cols - 1;
    for (int c = sf->col0 + 1; c < c1; c++) putframe(s, c, r, b.h);
    putframe(s, sf->col0, r, top ? b.tl : b.bl);
    putframe(s, c1, r, top ? b.tr : b.br);
}

// The longest wording that fits the terminal's width.
void notice(TSCREEN* s) {
    std::string has = std::to_string(s->cols) + "x" + std::to_string(s->rows);
    std::string needs = std::to_string(TERM_MINCOLS) + "x" + std::to_string(TERM_MINROWS);
    const std::string wordings[] = {
        " The terminal is " + has + "; the screen needs " + needs + " and is cut off. ",
        " The terminal is " + has + "; the screen needs " + needs + ". ",
        " Terminal " + has + "; the screen needs " + needs + " ",
        " The screen needs " + needs + " ",
        " needs " + needs + " ",
    };
    std::string text;
    for (const std::string& w : wordings)
        if ((int)(text = w).size() <= s->cols) break;
    int r = s->rows - 1, c = 0;
    for (int i = 0, n = (int)text.size(); i < n && c < s->cols; c++) {
        TCELL& cell = at(s, c, r);
        cell = TCELL{};
        cell.ch = utf8read(text.c_str(), n, &i);
        cell.fg = TC_WHITE;
        cell.bg = TC_RED;
        cell.attr = TA_BOLD;
    }
}

// A wide character cut in half by a surface above it shows as a blank.
void mendwide(TSCREEN* s) {
    for (int r = 0; r < s->rows; r++)
        for (int c = 0; c < s->cols; c++) {
            TCELL& cell = at(s, c, r);
            if ((cell.flags & TF_WIDE) && (c + 1 >= s->cols || at(s, c + 1, r).ch != 0)) {
                cell.ch = ' ';
                cell.flags &= ~TF_WIDE;
            } else if (cell.ch == 0 && (c == 0 || !(at(s, c - 1, r).flags & TF_WIDE))) {
                cell.ch = ' ';
            }
        }
}

const TSURF* surfat(const TSCREEN* s, int c, int r) {
    for (const TSURF& sf : s->surfs) {
        if (!sf.shown) break;
        if (c >= sf.col0 && c < sf.col0 + sf.cols && r >= sf.row0 && r < sf.row0 + sf.rows) return &sf;
    }
    return nullptr;
}

void showcursor(TSCREEN* s, const TSURF* sf, int c, int r) {
    if (surfat(s, c, r) == sf && !(s->rows < TERM_MINROWS && r == s->rows - 1) && c >= 0 && c < s->cols) {
        s->caretcol = c;
        s->caretrow = r;
    }
}

}  // namespace

void tscreeninit(TSCREEN* s, int cols, int rows, int colours) {
    *s = TSCREEN{};
    s->colours = colours;
    tscreenresize(s, cols, rows);
}

void tscreenresize(TSCREEN* s, int cols, int rows) {
    s->cols = std::max(cols, 1);
    s->rows = std::max(rows, 1);
    s->comp.assign((size_t)s->cols * s->rows, TCELL{});
    s->changed = true;
}

TSURF* tscreensurf(TSCREEN* s, HWND hwnd) {
    for (TSURF& sf : s->surfs)
        if (sf.hwnd == hwnd) return &sf;
    return nullptr;
}

TSURF* tsurffor(TSCREEN* s, HWND surface) {
    if (TSURF* sf = tscreensurf(s, surface)) return sf;
    TSURF sf;
    sf.hwnd = surface;
    s->surfs.push_back(sf);
    return &s->surfs.back();
}

TCELL* tsurfcell(TSURF* sf, int col, int row) {
    if (col < 0 || row < 0 || col >= sf->cols || row >= sf->rows) return nullptr;
    return &sf->cells[(size_t)row * sf->cols + col];
}

// Drawing may reach a surface before it is first listed: it then grows to what is drawn.
void tsurfreach(TSURF* sf, const RECT& clip) {
    if (sf->shown || (clip.right <= sf->rc.right - sf->rc.left && clip.bottom <= sf->rc.bottom - sf->rc.top)) return;
    RECT rc = sf->rc;
    rc.right = std::max(rc.right, rc.left + clip.right);
    rc.bottom = std::max(rc.bottom, rc.top + clip.bottom);
    setrect(sf, rc);
}

void tscreensurfaces(TSCREEN* s, const BKSURFACE* list, int n) {
    std::vector<TSURF> order;
    order.reserve(s->surfs.size() + n);
    for (int i = 0; i < n; i++) {
        TSURF* known = tscreensurf(s, list[i].hwnd);
        TSURF sf;
        if (known) {
            sf = std::move(*known);
            known->hwnd = nullptr;
        }
        sf.hwnd = list[i].hwnd;
        setrect(&sf, list[i].rc);
        sf.shown = true;
        order.push_back(std::move(sf));
    }
    for (TSURF& sf : s->surfs)
        if (sf.hwnd) {
            sf.shown = false;
            order.push_back(std::move(sf));
        }
    s->surfs.swap(order);
    s->changed = true;
}

void tscreengone(TSCREEN* s, HWND surface) {
    s->surfs.erase(
        std::remove_if(s->surfs.begin(), s->surfs.end(), [surface](const TSURF& sf) { return sf.hwnd == surface; }),
        s->surfs.end());
    if (s->caretsurf == surface) s->caretsurf = nullptr;
    s->changed = true;
}

void tscreencompose(TSCREEN* s) {
    if (!s->changed) return;
    s->changed = false;
    TCELL desktop;
    desktop.bg = TC_TEAL;
    s->comp.assign((size_t)s->cols * s->rows, desktop);
    int shown = 0;
    while (shown < (int)s->surfs.size() && s->surfs[shown].shown) shown++;
    for (int i = shown - 1; i >= 0; i--) {
        TSURF* sf = &s->surfs[i];
        place(s, sf);
        // A pop-up dropping from a menu bar or a caption (the system menu: over the bar under
        // it) goes down below them, where there is room, so that it has its top edge like any
        // other.
        for (const TCELL* above; sf->menu && (above = compcell(s, sf->col0 + 1, sf->row0 - 1)) &&
                                 (above->flags & (TF_BAR | TF_CAPTION)) && sf->row0 + sf->rows + 1 < s->rows;)
            sf->row0++;
        int extra = sf->border == FS_THIN ? 1 : 0;
        bool top = topedge(s, sf), bottom = hasedges(sf) && sf->cols >= 2;
        int c0 = sf->col0 - extra, c1 = sf->col0 + sf->cols + extra;
        int r0 = sf->row0 - extra - (top ? 1 : 0), r1 = sf->row0 + sf->rows + extra + (bottom ? 1 : 0);
        if (c1 - c0 < s->cols || r1 - r0 < s->rows) {
            for (int c = c0 + 2; c < c1 + 2; c++) shade(s, c, r1);
            for (int r = r0 + 1; r < r1; r++) shade(s, c1, r), shade(s, c1 + 1, r);
        }
        // A window that takes no input (the owner of a modal box) shows greyed.
        bool greyed = s->enabled && !s->enabled(sf->hwnd);
        for (int r = 0; r < sf->rows; r++)
            for (int c = 0; c < sf->cols; c++) {
                TCELL* to = compcell(s, sf->col0 + c, sf->row0 + r);
                if (!to) continue;
                *to = sf->cells[(size_t)r * sf->cols + c];
                if (to->field && to->bg == TC_WHITE) to->bg = fieldcolour(s->colours);
                if (greyed) grey(to);
            }
        if (extra && sf->cols && sf->rows) outerframe(s, sf);
        if (top) edge(s, sf, sf->row0 - 1, true);
        if (bottom) edge(s, sf, sf->row0 + sf->rows, false);
    }
    mendwide(s);
    if (s->cols < TERM_MINCOLS || s->rows < TERM_MINROWS) notice(s);

    s->caretcol = s->caretrow = -1;
    if (const TSURF* sf = s->caretsurf ? tscreensurf(s, s->caretsurf) : nullptr; sf && sf->shown) {
        int c = sf->col0 + tfloordiv(s->caret.left + 3, 8), r = sf->row0 + tfloordiv(s->caret.top + 7, 16);
        showcursor(s, sf, c, r);
    }
    // Without a caret the cursor stands on the focused control of the window on top (a button,
    // a check box, a list's current entry), as terminal programs show where the keys go.
    if (s->caretcol < 0 && !s->surfs.empty() && s->surfs[0].shown) {
        const TSURF* sf = &s->surfs[0];
        for (size_t i = 0; i < sf->cells.size() && s->caretcol < 0; i++)
            if (sf->cells[i].flags & TF_FOCUS)
                showcursor(s, sf, sf->col0 + (int)i % sf->cols, sf->row0 + (int)i / sf->cols);
    }
}

const TCELL& tscreencell(const TSCREEN* s, int col, int row) {
    static const TCELL none;
    if (col < 0 || row < 0 || col >= s->cols || row >= s->rows) return none;
    return s->comp[(size_t)row * s->cols + col];
}

std::string tscreenrow(const TSCREEN* s, int row) {
    std::string out;
    char buf[4];
    for (int c = 0; c < s->cols; c++) {
        const TCELL& cell = tscreencell(s, c, row);
        if (cell.ch == 0) continue;
        out.append(buf, utf8encode(cell.ch, buf));
        if (cell.mark) out.append(buf, utf8encode(cell.mark, buf));
    }
    return out;
}

POINT tscreenpoint(const TSCREEN* s, int col, int row) {
    if (const TSURF* sf = surfat(s, col, row)) {
        int x = sf->rc.left + (col - sf->col0) * 8 + 4, y = sf->rc.top + (row - sf->row0) * 16 + 8;
        return POINT{std::min(x, sf->rc.right - 1), std::min(y, sf->rc.bottom - 1)};
    }
    return POINT{col * 8 + 4, row * 16 + 8};
}
