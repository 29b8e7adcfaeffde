// Faces in cells: frames of box-drawing characters with the caption on their top row, menu bars
// and pop-ups, push buttons in brackets, check boxes, radio buttons, group boxes, scroll bars,
// message-box icons and fields. Colours follow the usual light scheme: navy captions and
// selections, black on white windows, silver buttons and fields.
#include <algorithm>
#include <cstring>

#include "../control.h"
#include "termscreen.h"
#include "termtext.h"

namespace {

struct Ctx {
    TSCREEN* s;
    TSURF* sf;
    TSPAN clip;
    HWND window;
};

// Cells of a face's rectangle; a rectangle too thin to cover a cell's middle still gets the
// cells it lies in, so that separators and narrow bars show.
TSPAN facecells(const Ctx& x, const RECT& rc) {
    TSPAN s = tcells(rc);
    if (s.c1 <= s.c0 && rc.right > rc.left) s.c0 = tfloordiv((rc.left + rc.right) / 2, 8), s.c1 = s.c0 + 1;
    if (s.r1 <= s.r0 && rc.bottom > rc.top) s.r0 = tfloordiv((rc.top + rc.bottom) / 2, 16), s.r1 = s.r0 + 1;
    return tspanand(s, x.clip);
}

TCELL* cellat(const Ctx& x, int c, int r) {
    if (c < x.clip.c0 || c >= x.clip.c1 || r < x.clip.r0 || r >= x.clip.r1) return nullptr;
    return tsurfcell(x.sf, c, r);
}

void put(const Ctx& x, int c, int r, char32_t ch, uint8_t fg, uint8_t bg, uint8_t attr = 0) {
    if (TCELL* cell = cellat(x, c, r)) {
        uint8_t keep = cell->flags & (TF_FRAME | TF_CAPTION | TF_BAR);
        uint16_t field = cell->field;
        *cell = TCELL{};
        cell->ch = ch;
        cell->fg = fg;
        cell->bg = bg;
        cell->attr = attr;
        cell->flags = keep;
        cell->field = field;
    }
}

void fillrow(const Ctx& x, int c0, int c1, int r, char32_t ch, uint8_t fg, uint8_t bg, uint8_t attr = 0) {
    for (int c = c0; c < c1; c++) put(x, c, r, ch, fg, bg, attr);
}

void setflag(const Ctx& x, TSPAN s, uint8_t flag, bool on) {
    for (int r = s.r0; r < s.r1; r++)
        for (int c = s.c0; c < s.c1; c++)
            if (TCELL* cell = cellat(x, c, r)) cell->flags = on ? cell->flags | flag : cell->flags & ~flag;
}

int textcells(LPCSTR text, int len) { return text ? ttextwidth(nullptr, nullptr, text, len) / 8 : 0; }

// Writes a text within [c0, c1) of a row, cut with an ellipsis when it does not fit.
void puttext(const Ctx& x, int c0, int c1, int r, LPCSTR text, int len, uint8_t fg, uint8_t bg, uint8_t attr,
             int underline) {
    if (c1 <= c0 || !text) return;
    TSPAN span = tspanand(x.clip, TSPAN{c0, r, c1, r + 1});
    if (textcells(text, len) <= c1 - c0) {
        tputtext(x.sf, span, c0, r, text, len, fg, &bg, attr, underline);
        return;
    }
    int cut = 0, w = 0;
    for (int i = 0; i < len;) {
        int cw = tcharwidth(utf8read(text, len, &i));
        if (w + cw > c1 - c0 - 1) break;
        w += cw;
        cut = i;
    }
    int end = tputtext(x.sf, span, c0, r, text, cut, fg, &bg, attr, underline);
    tputtext(x.sf, span, end, r, "…", (int)std::strlen("…"), fg, &bg, attr, -1);
}

int centred(int c0, int c1, int cells) { return c0 + std::max(0, (c1 - c0 - cells) / 2); }

// ---- frames and captions --------------------------------------------------------------------
void ring(const Ctx& x, int c0, int r0, int c1, int r1, const TBOX& b, uint8_t fg, uint8_t bg, bool frame) {
    auto edge = [&](int c, int r, char32_t ch) {
        TCELL* cell = cellat(x, c, r);
        if (!cell || (cell->flags & TF_CAPTION)) return;
        // A rule drawn across the window before its frame (or under a frame drawn again) meets
        // the frame's side.
        if (frame && ch == b.v && (c == c0 || c == c1 - 1)) {
            const TCELL* inner = cellat(x, c == c0 ? c + 1 : c - 1, r);
            if (inner && inner->ch == U'─' && !(inner->flags & (TF_FRAME | TF_CAPTION)))
                ch = c == c0 ? (b.v == U'║' ? U'╟' : U'├') : (b.v == U'║' ? U'╢' : U'┤');
        }
        put(x, c, r, ch, fg, bg);
        if (frame) cell->flags |= TF_FRAME;
    };
    for (int c = c0 + 1; c < c1 - 1; c++) edge(c, r0, b.h), edge(c, r1 - 1, b.h);
    for (int r = r0 + 1; r < r1 - 1; r++) edge(c0, r, b.v), edge(c1 - 1, r, b.v);
    edge(c0, r0, b.tl);
    edge(c1 - 1, r0, b.tr);
    edge(c0, r1 - 1, b.bl);
    edge(c1 - 1, r1 - 1, b.br);
}

// The caption's row ends in the frame's top corners.
void captioncorners(const Ctx& x, int c0, int c1, int r) {
    const TBOX& b = x.sf->border == FS_DLGFRAME ? tboxdouble : tboxsingle;
    if (TCELL* l = cellat(x, c0 - 1, r); l && (l->flags & TF_FRAME)) l->ch = b.tl;
    if (TCELL* rt = cellat(x, c1, r); rt && (rt->flags & TF_FRAME)) rt->ch = b.tr;
}

// A frame's sides take the outermost columns; its top and bottom edges lie on the rows above
// and below the window (the compositor draws them), except that a caption on the top row
// carries the top corners.
void border(const Ctx& x, const FACE* f) {
    if (x.window != x.sf->hwnd) return;  // a control's thin border: its field shows where it is
    UINT kind = f->state & (FS_THICK | FS_DLGFRAME | FS_THIN);
    x.sf->border = kind;
    for (TCELL& cell : x.sf->cells) cell.flags &= ~TF_FRAME;
    x.s->changed = true;
    if (kind == FS_THIN || !kind) return;
    int c0 = tfloordiv(f->rc.left, 8), r0 = tfloordiv(f->rc.top, 16);
    int c1 = tceildiv(f->rc.right, 8), r1 = tceildiv(f->rc.bottom, 16);
    const TBOX& b = kind == FS_DLGFRAME ? tboxdouble : tboxsingle;
    ring(x, c0, r0 - 1, c1, r1 + 1, b, TC_BLACK, TC_WHITE, true);
    if (TCELL* cap = cellat(x, c0 + 1, r0); cap && (cap->flags & TF_CAPTION)) captioncorners(x, c0 + 1, c1 - 1, r0);
}

void caption(const Ctx& x, const FACE* f) {
    TSPAN s = facecells(x, f->rc);
    if (s.r1 <= s.r0) return;
    int r = s.r0, c0 = s.c0, c1 = s.c1;
    // A window's caption reaches its frame on both sides, however its rectangle rounds to cells.
    if (x.window == x.sf->hwnd) {
        for (TCELL* l; c0 > 0 && (l = cellat(x, c0 - 1, r)) && !(l->flags & TF_FRAME);) c0--;
        for (TCELL* rt; (rt = cellat(x, c1, r)) && !(rt->flags & TF_FRAME);) c1++;
    }
    const int left = c0, right = c1;
    bool active = f->state & FS_ACTIVE;
    uint8_t fg = active ? TC_WHITE : TC_BLACK, bg = active ? TC_NAVY : TC_WHITE;
    // An inactive caption reads as the frame's top edge with the title in it.
    char32_t fill = active ? U' ' : x.sf->border == FS_DLGFRAME ? U'═' : U'─';
    fillrow(x, c0, c1, r, fill, fg, bg);
    setflag(x, TSPAN{c0, r, c1, r + 1}, TF_CAPTION, true);
    if ((f->state & FS_SYSMENU) && c1 - c0 >= 3) {
        put(x, c0, r, '[', fg, bg);
        put(x, c0 + 1, r, U'─', fg, bg);
        put(x, c0 + 2, r, ']', fg, bg);
        c0 += 3;
    }
    if (f->state & FS_MAXBOX) put(x, --c1, r, U'▲', fg, bg);
    if (f->state & FS_MINBOX) put(x, --c1, r, U'▼', fg, bg);
    int w = f->text ? std::min(textcells(f->text, f->len) + 2, c1 - c0 - 2) : 0;
    if (w > 2) {
        int at = centred(c0, c1, w);
        put(x, at, r, ' ', fg, bg);
        puttext(x, at + 1, at + w - 1, r, f->text, f->len, fg, bg, active ? TA_BOLD : 0, -1);
        put(x, at + w - 1, r, ' ', fg, bg);
    }
    if (x.window == x.sf->hwnd) captioncorners(x, left, right, r);
}

// ---- menus ----------------------------------------------------------------------------------
void menuitem(const Ctx& x, const FACE* f) {
    TSPAN s = facecells(x, f->rc);
    bool inbar = f->state & FS_INBAR;
    if (s.r1 <= s.r0 || s.c1 <= s.c0) return;
    int r = s.r0;
    bool hilite = f->state & FS_HILITE, greyed = f->state & FS_GRAYED;
    uint8_t bg = hilite ? TC_NAVY : TC_WHITE;
    uint8_t fg = greyed ? TC_GREY : hilite ? TC_WHITE : TC_BLACK;
    fillrow(x, s.c0, s.c1, r, ' ', fg, bg);
    int len = f->text ? f->len : 0;
    int tab = 0;
    while (tab < len && f->text[tab] != '\t') tab++;
    if (inbar) {
        puttext(x, centred(s.c0, s.c1, textcells(f->text, tab)), s.c1, r, f->text, tab, fg, bg, 0, f->underline);
        return;
    }
    // The item has two cells before its label (the check mark in the second) and two after its
    // accelerator (the sub-menu arrow in the first).
    if (f->state & FS_CHECKED) put(x, s.c0 + 1, r, U'✓', fg, bg);
    if (f->state & FS_SUBMENU) put(x, s.c1 - 2, r, U'►', fg, bg);
    int right = s.c1 - 2;
    if (tab < len) {
        int w = textcells(f->text + tab + 1, len - tab - 1);
        int at = std::max(s.c0 + 2, right - w);
        puttext(x, at, right, r, f->text + tab + 1, len - tab - 1, fg, bg, 0, -1);
        right = at - 1;
    }
    puttext(x, s.c0 + 2, right, r, f->text, tab, fg, bg, 0, f->underline);
}

// A pop-up's margins hold its sides; the compositor adds the top and bottom edges.
void popup(const Ctx& x, const FACE* f) {
    if (x.window == x.sf->hwnd) x.sf->menu = true;
    TSPAN b = facecells(x, f->rc);
    for (int r = b.r0; r < b.r1; r++) fillrow(x, b.c0, b.c1, r, ' ', TC_BLACK, TC_WHITE);
    if (b.c1 - b.c0 < 2) return;
    ring(x, b.c0, b.r0 - 1, b.c1, b.r1 + 1, tboxsingle, TC_BLACK, TC_WHITE, true);
}

void separator(const Ctx& x, const FACE* f) {
    TSPAN b = facecells(x, f->rc);
    if (b.r1 <= b.r0) return;
    fillrow(x, b.c0, b.c1, b.r0, U'─', TC_BLACK, TC_WHITE);
    if (TCELL* l = cellat(x, b.c0 - 1, b.r0); l && l->ch == U'│') l->ch = U'├';
    if (TCELL* r = cellat(x, b.c1, b.r0); r && r->ch == U'│') r->ch = U'┤';
}

// ---- buttons --------------------------------------------------------------------------------
int middlerow(const TSPAN& s) { return s.r0 + (s.r1 - s.r0 - 1) / 2; }

void button(const Ctx& x, const FACE* f) {
    TSPAN s = facecells(x, f->rc);
    if (s.r1 <= s.r0 || s.c1 - s.c0 < 2) return;
    int r = middlerow(s);
    bool focus = f->state & FS_FOCUS, pushed = f->state & FS_PUSHED;
    uint8_t bg = pushed ? TC_BLACK : focus ? TC_NAVY : TC_SILVER;
    uint8_t fg = (f->state & FS_DISABLED) ? TC_GREY : (pushed || focus) ? TC_WHITE : TC_BLACK;
    fillrow(x, s.c0, s.c1, r, ' ', fg, bg);
    int w = textcells(f->text, f->len);
    int c0 = s.c0, c1 = s.c1;
    // A caption wider than the button's inside takes the brackets' cells before it is cut,
    // and the default button's marks before them.
    if (w <= c1 - c0 - 2) {
        put(x, c0++, r, '[', fg, bg);
        put(x, --c1, r, ']', fg, bg);
    }
    if ((f->state & FS_DEFAULT) && c1 - c0 >= 4 && w <= c1 - c0 - 2) {
        put(x, c0++, r, '>', fg, bg, TA_BOLD);
        put(x, --c1, r, '<', fg, bg, TA_BOLD);
    }
    puttext(x, centred(c0, c1, w), c1, r, f->text, f->len, fg, bg, (f->state & FS_DEFAULT) ? TA_BOLD : 0, f->underline);
    setflag(x, TSPAN{s.c0, r, s.c1, r + 1}, TF_FOCUS, focus);
}

void checkbox(const Ctx& x, const FACE* f, bool radio) {
    TSPAN s = facecells(x, f->rc);
    if (s.r1 <= s.r0 || s.c1 - s.c0 < 3) return;
    int r = middlerow(s);
    bool disabled = f->state & FS_DISABLED, focus = f->state & FS_FOCUS;
    uint8_t fg = disabled ? TC_GREY : TC_BLACK;
    fillrow(x, s.c0, s.c1, r, ' ', fg, TC_WHITE);
    char32_t mark = U' ';
    if (radio && f->value)
        mark = U'•';
    else if (f->value == 1)
        mark = 'X';
    else if (f->value == 2)
        mark = U'▒';  // the third state
    put(x, s.c0, r, radio ? '(' : '[', fg, TC_WHITE);
    put(x, s.c0 + 1, r, mark, fg, TC_WHITE);
    put(x, s.c0 + 2, r, radio ? ')' : ']', fg, TC_WHITE);
    int w = std::min(textcells(f->text, f->len), s.c1 - s.c0 - 4);
    puttext(x, s.c0 + 4, s.c0 + 4 + w, r, f->text, f->len, focus ? (uint8_t)TC_WHITE : fg, focus ? TC_NAVY : TC_WHITE,
            0, f->underline);
    setflag(x, TSPAN{s.c0, r, s.c1, r + 1}, TF_FOCUS, focus);
}

void groupbox(const Ctx& x, const FACE* f) {
    TSPAN s = facecells(x, f->rc);
    if (s.r1 - s.r0 < 2 || s.c1 - s.c0 < 2) return;
    ring(x, s.c0, s.r0, s.c1, s.r1, tboxsingle, TC_BLACK, TC_WHITE, false);
    if (f->text && f->len > 0) {
        int w = std::min(textcells(f->text, f->len) + 2, s.c1 - s.c0 - 3);
        if (w <= 2) return;
        put(x, s.c0 + 1, s.r0, ' ', TC_BLACK, TC_WHITE);
        puttext(x, s.c0 + 2, s.c0 + w, s.r0, f->text, f->len, TC_BLACK, TC_WHITE, 0, f->underline);
        put(x, s.c0 + w, s.r0, ' ', TC_BLACK, TC_WHITE);
    }
}

// ---- scroll bars, icons, fields -------------------------------------------------------------
void scrollbar(const Ctx& x, const FACE* f) {
    TSPAN s = facecells(x, f->rc);
    if (s.r1 <= s.r0 || s.c1 <= s.c0) return;
    bool vert = f->state & FS_VERT, disabled = f->state & FS_DISABLED;
    int length = vert ? s.r1 - s.r0 : s.c1 - s.c0;
    auto at = [&](int k, char32_t ch, uint8_t fg, uint8_t bg) {
        if (vert)
            fillrow(x, s.c0, s.c1, s.r0 + k, ch, fg, bg);
        else
            for (int r = s.r0; r < s.r1; r++) put(x, s.c0 + k, r, ch, fg, bg);
    };
    for (int k = 0; k < length; k++) at(k, U'░', TC_GREY, TC_WHITE);
    uint8_t arrow = disabled ? TC_GREY : TC_BLACK;
    at(0, vert ? U'▲' : U'◄', arrow, TC_SILVER);
    if (length >= 2) at(length - 1, vert ? U'▼' : U'►', arrow, TC_SILVER);
    if (disabled || length < 3 || f->max <= f->min) return;
    // The thumb where the core's hit testing finds it.
    RECT th;
    scrollthumb(&f->rc, vert, f->value, f->min, f->max, &th);
    TSPAN t = facecells(x, th);
    int a = vert ? t.r0 - s.r0 : t.c0 - s.c0, b = vert ? t.r1 - s.r0 : t.c1 - s.c0;
    a = std::clamp(a, 1, length - 2);
    b = std::clamp(b, a + 1, length - 1);
    for (int k = a; k < b; k++) at(k, U'█', TC_GREY, TC_WHITE);
}

void icon(const Ctx& x, const FACE* f) {
    TSPAN s = facecells(x, f->rc);
    if (s.r1 <= s.r0) return;
    const char* sym = "(i)";
    uint8_t fg = TC_WHITE, bg = TC_BLUE;
    switch (f->value & 0xF0) {
    case 0x10: sym = "STOP", bg = TC_RED; break;
    case 0x20: sym = "(?)"; break;
    case 0x30: sym = "/!\\", fg = TC_BLACK, bg = TC_YELLOW; break;
    }
    int n = (int)std::strlen(sym);
    puttext(x, centred(s.c0, s.c1, n), s.c1, s.r0, sym, n, fg, bg, TA_BOLD, -1);
}

// A field's rows are those its lines of text fall in: a one-line edit is one row wherever its
// top lies, so that its text is always inside it.
void field(const Ctx& x, const FACE* f) {
    TSPAN s = tcells(f->rc);
    s.r0 = tfloordiv(f->rc.top + 7, 16);
    s.r1 = s.r0 + std::max(1, (f->rc.bottom - f->rc.top + 8) / 16);
    s = tspanand(s, x.clip);
    uint16_t owner = thandleword(x.window);
    for (int r = s.r0; r < s.r1; r++)
        for (int c = s.c0; c < s.c1; c++) {
            TCELL* cell = cellat(x, c, r);
            if (!cell || (cell->flags & (TF_FRAME | TF_CAPTION))) continue;
            *cell = TCELL{};
            cell->field = owner;
        }
}

}  // namespace

const TBOX tboxsingle = {U'┌', U'┐', U'└', U'┘', U'─', U'│'};
const TBOX tboxdouble = {U'╔', U'╗', U'╚', U'╝', U'═', U'║'};

void tdrawface(TSCREEN* s, const BKTARGET* t, const FACE* f) {
    TSURF* sf = tsurffor(s, t->surface);
    tsurfreach(sf, t->clip);
    Ctx x{s, sf, tclipcells(sf, t->clip), t->window};
    s->changed = true;
    switch (f->kind) {
    case FACE_BORDER: border(x, f); break;
    case FACE_CAPTION: caption(x, f); break;
    case FACE_MENUBAR: {
        TSPAN b = facecells(x, f->rc);
        for (int r = b.r0; r < b.r1; r++) fillrow(x, b.c0, b.c1, r, ' ', TC_BLACK, TC_WHITE);
        setflag(x, b, TF_BAR, true);
        break;
    }
    case FACE_POPUP: popup(x, f); break;
    case FACE_MENUITEM: menuitem(x, f); break;
    case FACE_MENUSEP: separator(x, f); break;
    case FACE_BUTTON: button(x, f); break;
    case FACE_CHECKBOX: checkbox(x, f, false); break;
    case FACE_RADIO: checkbox(x, f, true); break;
    case FACE_GROUPBOX: groupbox(x, f); break;
    case FACE_SCROLLBAR: scrollbar(x, f); break;
    case FACE_ICON: icon(x, f); break;
    case FACE_FOCUSRECT: {
        // Drawn twice it is gone again, as with the dotted rectangle it stands for.
        TSPAN b = facecells(x, f->rc);
        for (int r = b.r0; r < b.r1; r++)
            for (int c = b.c0; c < b.c1; c++)
                if (TCELL* cell = cellat(x, c, r)) cell->flags ^= TF_FOCUS;
        break;
    }
    case FACE_FIELD: field(x, f); break;
    }
}
