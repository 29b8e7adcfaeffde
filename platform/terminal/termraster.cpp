// Drawing requests into a surface's cells: fills, text runs (cell text and block letters) and
// lines as box-drawing characters that join where they meet.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "termscreen.h"
#include "termtext.h"

namespace {

bool inspan(const TSPAN& s, int c, int r) { return c >= s.c0 && c < s.c1 && r >= s.r0 && r < s.r1; }

// Client drawing leaves the frame and the caption alone; the faces draw them.
const uint8_t kept = TF_FRAME | TF_CAPTION;

// Light box-drawing characters by the arms they have: up 1, down 2, left 4, right 8.
const char32_t boxchars[16] = {
    U' ', U'╵', U'╷', U'│', U'╴', U'┘', U'┐', U'┤', U'╶', U'└', U'┌', U'├', U'─', U'┴', U'┬', U'┼',
};

int armsof(char32_t ch) {
    for (int i = 1; i < 16; i++)
        if (boxchars[i] == ch) return i;
    return 0;
}

void putarms(TSURF* sf, const TSPAN& clip, int c, int r, int arms, uint8_t fg) {
    TCELL* cell = tsurfcell(sf, c, r);
    if (!cell || !arms || !inspan(clip, c, r) || (cell->flags & kept)) return;
    cell->ch = boxchars[arms | armsof(cell->ch)];
    cell->mark = 0;
    cell->fg = fg;
    cell->flags &= ~TF_WIDE;
}

uint8_t fontattr(const BKFONT* f) {
    if (!f) return 0;
    uint8_t a = 0;
    // The system font is the plain text of everything; only chosen fonts show their weight.
    if (f->weight >= 700 && (f->id != TFONT_CELL || std::strcmp(f->face, "System") != 0)) a |= TA_BOLD;
    if (f->underline) a |= TA_UNDERLINE;
    if (f->italic) a |= TA_ITALIC;
    return a;
}

void blocktext(TSURF* sf, const TSPAN& clip, const BKTEXT* run, const TBLOCKSIZE* size) {
    int col = tfloordiv(run->x + 3, 8), row = tfloordiv(run->y + 7, 16);
    uint8_t fg = tcolourindex(run->fg), bg = tcolourindex(run->bg);
    bool underline = run->font->underline, italic = run->font->italic;
    for (int i = 0; i < run->len; col += size->advance) {
        uint32_t cp = utf8read(run->text, run->len, &i);
        if (!tcharwidth(cp)) {
            col -= size->advance;
            continue;
        }
        const char* dots = tglyph(size, cp);
        for (int gy = 0; gy < size->rows; gy++) {
            // Italic leans the upper rows to the right.
            int lean = italic ? (size->rows - 1 - gy) / (size->rows / 2 + 1) : 0;
            for (int gx = 0; gx < size->advance; gx++) {
                int c = col + gx, r = row + gy;
                TCELL* cell = tsurfcell(sf, c, r);
                if (!cell || !inspan(clip, c, r) || (cell->flags & kept)) continue;
                int dx = gx - lean;
                auto dot = [&](int y) {
                    return dots && dx >= 0 && dx < size->pixw && y < size->pixh && dots[y * size->pixw + dx] == '#';
                };
                char32_t ch = U' ';
                if (size->half) {
                    bool top = dot(2 * gy), bottom = dot(2 * gy + 1);
                    ch = top && bottom ? U'█' : top ? U'▀' : bottom ? U'▄' : U' ';
                } else if (dot(gy)) {
                    ch = U'█';
                }
                bool lastrow = gy == size->rows - 1;
                if (ch == U' ' && !run->opaque && !(underline && lastrow)) continue;
                cell->ch = ch;
                cell->mark = 0;
                cell->fg = fg;
                if (run->opaque) cell->bg = bg;
                cell->attr = underline && lastrow ? TA_UNDERLINE : 0;
                cell->flags &= ~(TF_WIDE | TF_FOCUS);
            }
        }
        if (!dots) {
            // A character the block letters lack is shown as itself in the middle of its box.
            char buf[4];
            int n = utf8encode(cp, buf);
            tputtext(sf, clip, col + (size->advance - tcharwidth(cp)) / 2, row + size->rows / 2, buf, n, fg,
                     run->opaque ? &bg : nullptr, 0, -1);
        }
    }
}

}  // namespace

TSPAN tcells(const RECT& r) {
    return TSPAN{tceildiv(r.left - 4, 8), tceildiv(r.top - 8, 16), tceildiv(r.right - 4, 8),
                 tceildiv(r.bottom - 8, 16)};
}

TSPAN tspanand(TSPAN a, TSPAN b) {
    return TSPAN{std::max(a.c0, b.c0), std::max(a.r0, b.r0), std::min(a.c1, b.c1), std::min(a.r1, b.r1)};
}

TSPAN tclipcells(const TSURF* sf, const RECT& clip) {
    TSPAN s = tcells(clip);
    int w = sf->rc.right - sf->rc.left, h = sf->rc.bottom - sf->rc.top;
    if (clip.left <= 0) s.c0 = 0;
    if (clip.top <= 0) s.r0 = 0;
    // Within a cell of the edge: the partly covered cells there are reached too (a frame is a
    // whole cell wide, so a client area never reaches them).
    if (clip.right > w - 8) s.c1 = sf->cols;
    if (clip.bottom > h - 8) s.r1 = sf->rows;
    return tspanand(s, TSPAN{0, 0, sf->cols, sf->rows});
}

int tputtext(TSURF* sf, TSPAN span, int col, int row, LPCSTR text, int len, uint8_t fg, const uint8_t* bg, uint8_t attr,
             int underline) {
    TCELL* last = nullptr;
    for (int i = 0; i < len;) {
        int at = i;
        uint32_t cp = utf8read(text, len, &i);
        int w = tcharwidth(cp);
        if (w == 0) {
            if (last && !last->mark) last->mark = cp;
            continue;
        }
        TCELL* cell = tsurfcell(sf, col, row);
        TCELL* right = w == 2 ? tsurfcell(sf, col + 1, row) : nullptr;
        bool fits = cell && inspan(span, col, row) && (w == 1 || (right && inspan(span, col + 1, row)));
        last = nullptr;
        if (fits) {
            cell->ch = tshown(cp);
            cell->mark = 0;
            cell->fg = fg;
            if (bg) cell->bg = *bg;
            cell->attr = attr | (at == underline ? TA_UNDERLINE : 0);
            cell->flags = (uint8_t)((cell->flags & ~TF_WIDE) | (w == 2 ? TF_WIDE : 0));
            if (w == 2) {
                *right = *cell;
                right->ch = 0;
                right->flags &= ~TF_WIDE;
            }
            last = cell;
        } else if (cell && inspan(span, col, row)) {
            // The left half of a wide character at the edge: a blank keeps the cells honest.
            cell->ch = ' ';
            cell->flags &= ~TF_WIDE;
        }
        col += w;
    }
    return col;
}

void tdrawfill(TSCREEN* s, const BKTARGET* t, const RECT* r, COLORREF color) {
    TSURF* sf = tsurffor(s, t->surface);
    tsurfreach(sf, t->clip);
    TSPAN clip = tclipcells(sf, t->clip);
    TSPAN span = tspanand(tcells(*r), clip);
    uint8_t colour = tcolourindex(color);
    uint16_t self = thandleword(t->window);
    s->changed = true;
    if (span.r1 <= span.r0 && span.c1 > span.c0 && r->bottom > r->top) {
        // A bar thinner than a cell (a black rectangle as a rule): a half block in the row that
        // holds its middle.
        int mid = (r->top + r->bottom) / 2, row = tfloordiv(mid, 16);
        for (int col = span.c0; col < span.c1; col++)
            if (TCELL* cell = tsurfcell(sf, col, row); cell && inspan(clip, col, row) && !(cell->flags & kept)) {
                cell->ch = mid - row * 16 < 8 ? U'▀' : U'▄';
                cell->mark = 0;
                cell->fg = colour;
                cell->flags &= ~TF_WIDE;
            }
        return;
    }
    if (span.c1 <= span.c0 && span.r1 > span.r0 && r->right > r->left) {
        int mid = (r->left + r->right) / 2, col = tfloordiv(mid, 8);
        for (int row = span.r0; row < span.r1; row++)
            if (TCELL* cell = tsurfcell(sf, col, row); cell && inspan(clip, col, row) && !(cell->flags & kept)) {
                cell->ch = mid - col * 8 < 4 ? U'▌' : U'▐';
                cell->mark = 0;
                cell->fg = colour;
                cell->flags &= ~TF_WIDE;
            }
        return;
    }
    for (int row = span.r0; row < span.r1; row++)
        for (int col = span.c0; col < span.c1; col++) {
            TCELL* cell = tsurfcell(sf, col, row);
            if (cell->flags & kept) continue;
            uint16_t field = cell->field == self ? self : 0;
            *cell = TCELL{};
            cell->bg = colour;
            cell->field = field;
        }
}

void tdrawtext(TSCREEN* s, const BKTARGET* t, const BKTEXT* run) {
    TSURF* sf = tsurffor(s, t->surface);
    tsurfreach(sf, t->clip);
    TSPAN clip = tclipcells(sf, t->clip);
    s->changed = true;
    if (const TBLOCKSIZE* size = run->font ? tblocksize(run->font->id) : nullptr) {
        blocktext(sf, clip, run, size);
        return;
    }
    int col = tfloordiv(run->x + 3, 8), row = tfloordiv(run->y + 7, 16);
    if (row < clip.r0 || row >= clip.r1) return;
    // A line mostly cut off by the clip (the last line of a field, half shown) is not drawn: its
    // row would lie below the field.
    if (std::min(run->y + 16, (int)t->clip.bottom) - std::max(run->y, (int)t->clip.top) < 8) return;
    // Frame and caption cells are passed by: the run is cut at them.
    TSPAN span = clip;
    int c = std::max(col, clip.c0);
    while (c < clip.c1 && (tsurfcell(sf, c, row)->flags & kept)) c++;
    span.c0 = c;
    while (c < clip.c1 && !(tsurfcell(sf, c, row)->flags & kept)) c++;
    span.c1 = c;
    uint8_t fg = tcolourindex(run->fg), bg = tcolourindex(run->bg);
    tputtext(sf, span, col, row, run->text, run->len, fg, run->opaque ? &bg : nullptr, fontattr(run->font),
             run->underline);
}

void tdrawline(TSCREEN* s, const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF color) {
    TSURF* sf = tsurffor(s, t->surface);
    tsurfreach(sf, t->clip);
    TSPAN clip = tclipcells(sf, t->clip);
    uint8_t fg = tcolourindex(color);
    s->changed = true;
    if (y1 == y2) {
        // A horizontal line lies in the row that holds it; each cell gets the arms the line has
        // on either side of the cell's middle, so that ends meet other lines as corners.
        int lo = std::min(x1, x2), hi = std::max(x1, x2), row = tfloordiv(y1, 16);
        int first = tfloordiv(lo, 8), last = tfloordiv(hi - 1, 8);
        for (int c = first; c <= last; c++) {
            int mid = c * 8 + 4;
            int arms = (lo < mid ? 4 : 0) | (hi - 1 > mid ? 8 : 0);
            putarms(sf, clip, c, row, arms ? arms : 12, fg);
        }
        // A rule across a window meets its frame: the frame's cell where the rule ends, or the
        // next one when the rule runs past the middle of its last cell (a frame is thinner than
        // a cell, so a client-wide rule ends inside the cell beside it).
        auto frameat = [&](int c) {
            TCELL* cell = tsurfcell(sf, c, row);
            return cell && (cell->flags & TF_FRAME) ? cell : nullptr;
        };
        TCELL* l = frameat(first);
        if (!l && lo <= first * 8 + 4) l = frameat(first - 1);
        if (l) l->ch = l->ch == U'║' ? U'╟' : l->ch == U'│' ? U'├' : l->ch;
        TCELL* r = frameat(last);
        if (!r && hi >= last * 8 + 4) r = frameat(last + 1);
        if (r) r->ch = r->ch == U'║' ? U'╢' : r->ch == U'│' ? U'┤' : r->ch;
    } else if (x1 == x2) {
        int lo = std::min(y1, y2), hi = std::max(y1, y2), col = tfloordiv(x1, 8);
        for (int r = tfloordiv(lo, 16); r <= tfloordiv(hi - 1, 16); r++) {
            int mid = r * 16 + 8;
            int arms = (lo < mid ? 1 : 0) | (hi - 1 > mid ? 2 : 0);
            putarms(sf, clip, col, r, arms ? arms : 3, fg);
        }
    } else {
        // A slanted line: a diagonal stroke in each cell it crosses.
        int c1 = tfloordiv(x1, 8), r1 = tfloordiv(y1, 16), c2 = tfloordiv(x2, 8), r2 = tfloordiv(y2, 16);
        int steps = std::max(std::abs(c2 - c1), std::abs(r2 - r1));
        bool falling = (x2 - x1 > 0) == (y2 - y1 > 0);
        for (int k = 0; k <= steps; k++) {
            int c = c1 + (steps ? (c2 - c1) * k / steps : 0), r = r1 + (steps ? (r2 - r1) * k / steps : 0);
            TCELL* cell = tsurfcell(sf, c, r);
            if (!cell || !inspan(clip, c, r) || (cell->flags & kept)) continue;
            cell->ch = c1 == c2 ? U'│' : r1 == r2 ? U'─' : falling ? U'╲' : U'╱';
            cell->mark = 0;
            cell->fg = fg;
            cell->flags &= ~TF_WIDE;
        }
    }
}
