// Faces drawn with bevels in the classic light scheme: navy captions with white titles (white
// with black when inactive), grey frames outlined in black, white menus with navy selections,
// grey push buttons with a white and a dark edge (the default one outlined twice), white fields,
// grey scroll bars with arrow buttons, and round message-box icons.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "../control.h"
#include "gtkint.h"

namespace {

// Paints the parts of windows, menus and controls with cairo, from rectangles, triangles and pango
// text. gface is the entry: it opens a cairo context for the target, lets shownface settle the
// active state on a copy of the FACE, picks a painter by kind and destroys the context. The
// painters work from the outside in, laying down a background, then outlines and bevels, then text
// through centredtext and fittext, so later strokes cover earlier ones and the order matters.
// Right and bottom edges of rectangles are exclusive. Sizes come from gmetric and from the system
// font's 16-pixel cell.
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF SILVER = RGB(192, 192, 192);
constexpr COLORREF GREY = RGB(128, 128, 128);
constexpr COLORREF NAVY = RGB(0, 0, 128);

// The four strips lie inside r, because right and bottom are exclusive: for a RECT of 0, 0, 10, 10
// the lower line fills row 9. A caller that wants the outline around an area must grow the
// rectangle first, as border does for its inner line.
void frame(cairo_t* cr, const RECT& r, COLORREF c) {
    grect(cr, r.left, r.top, r.right, r.top + 1, c);
    grect(cr, r.left, r.bottom - 1, r.right, r.bottom, c);
    grect(cr, r.left, r.top, r.left + 1, r.bottom, c);
    grect(cr, r.right - 1, r.top, r.right, r.bottom, c);
}

// A raised (or sunken) edge of width px inside r.
void bevel(cairo_t* cr, RECT r, int px, bool sunken) {
    // Sunken only swaps the two colours; the geometry stays the same.
    COLORREF lit = sunken ? GREY : WHITE, dark = sunken ? WHITE : GREY;
    for (int i = 0; i < px; i++) {
        // The light strips stop one pixel short and the dark ones start one pixel late, so the top
        // right and bottom left corner pixels of each ring belong to neither and keep the
        // background. The face must therefore be filled before the bevel is drawn.
        grect(cr, r.left, r.top, r.right - 1, r.top + 1, lit);
        grect(cr, r.left, r.top, r.left + 1, r.bottom - 1, lit);
        grect(cr, r.left + 1, r.bottom - 1, r.right, r.bottom, dark);
        grect(cr, r.right - 1, r.top + 1, r.right, r.bottom, dark);
        // Each pass draws a ring one pixel further in. r is a copy, so the caller's rectangle is
        // unchanged and has to be inset separately by the same px.
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

RECT inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// The empty cases are caught here, so painters can pass a FACE's text without checking it. The
// width is looked up through the id in f->bk, which finds the same font entry that fittext draws
// with.
int textwidth(const GFONT* f, LPCSTR s, int len) { return s && len > 0 ? gtextwidth(nullptr, &f->bk, s, len) : 0; }

// A text cut with an ellipsis to fit width, drawn with its cell's top at y.
void fittext(cairo_t* cr, const GFONT* f, double x, double y, double width, LPCSTR s, int len, COLORREF c,
             int underline) {
    // Nothing has been allocated yet, so leaving here needs no clean-up; past this point the
    // layout has to be unreferenced at the end. A width of zero or less comes up when a painter
    // has used up its room.
    if (!s || len <= 0 || width <= 0) return;
    PangoLayout* l = glayout(f, s, len);
    // Pango counts in units of 1/PANGO_SCALE pixel, hence the scaling here and the division of
    // what it returns.
    pango_layout_set_width(l, (int)(width * PANGO_SCALE));
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    double baseline = pango_layout_get_baseline(l) / (double)PANGO_SCALE;
    gsetcolor(cr, c);
    // Pango places a layout by its top, while the cell has its own ascent, which includes half of
    // the spare pixels. Moving by the difference puts the baseline at y + f->ascent, whatever
    // height the layout itself has.
    cairo_move_to(cr, x, y + f->ascent - baseline);
    pango_cairo_show_layout(cr, l);
    if (underline >= 0 && underline < len && pango_layout_get_unknown_glyphs_count(l) >= 0) {
        PangoRectangle at;
        // underline is a byte index into s, and the position comes back relative to the layout, so
        // x is added to it.
        pango_layout_index_to_pos(l, underline, &at);
        double ux = x + at.x / (double)PANGO_SCALE, uw = std::abs(at.width) / (double)PANGO_SCALE;
        // The mark is left out altogether when its character would end beyond width. It sits one
        // pixel below the baseline and is at least one pixel wide.
        if (ux + uw <= x + width) grect(cr, ux, y + f->ascent + 1, ux + std::max(1.0, uw), y + f->ascent + 2, c);
    }
    g_object_unref(l);
}

// A text centred in r (vertically always, horizontally when asked).
void centredtext(cairo_t* cr, const GFONT* f, const RECT& r, LPCSTR s, int len, COLORREF c, int underline,
                 bool across = true, double dx = 0, double dy = 0) {
    // With a room of 80 and a text of 50 the text starts 15 pixels in. A text wider than the room
    // starts at the left edge instead of before it, and fittext then shortens it with an ellipsis.
    int w = textwidth(f, s, len), room = r.right - r.left;
    double x = across ? r.left + std::max(0, (room - w) / 2) : r.left;
    // A rectangle lower than the cell gives a negative offset, so the text sticks out above and
    // below by about the same amount: a 16-pixel cell in 14 pixels starts one pixel above r.top.
    double y = r.top + (r.bottom - r.top - f->bk.height) / 2;
    // dx and dy move the finished placement and are not taken off the width, so a pushed label is
    // cut at the same character as one that is not pushed.
    fittext(cr, f, x + dx, y + dy, r.right - x, s, len, c, underline);
}

void triangle(cairo_t* cr, double cx, double cy, double size, int dir, COLORREF c) {
    // dir: 0 up, 1 down, 2 left, 3 right
    gsetcolor(cr, c);
    // The shape is size long across its base and half of that from base to tip, centred on cx, cy.
    // Size 8 pointing right gives a triangle 4 wide and 8 high.
    double h = size / 2;
    switch (dir) {
    case 0:
        cairo_move_to(cr, cx - h, cy + h / 2), cairo_line_to(cr, cx + h, cy + h / 2), cairo_line_to(cr, cx, cy - h / 2);
        break;
    case 1:
        cairo_move_to(cr, cx - h, cy - h / 2), cairo_line_to(cr, cx + h, cy - h / 2), cairo_line_to(cr, cx, cy + h / 2);
        break;
    case 2:
        cairo_move_to(cr, cx + h / 2, cy - h), cairo_line_to(cr, cx + h / 2, cy + h), cairo_line_to(cr, cx - h / 2, cy);
        break;
    default:
        cairo_move_to(cr, cx - h / 2, cy - h), cairo_line_to(cr, cx - h / 2, cy + h), cairo_line_to(cr, cx + h / 2, cy);
        break;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// ---- frames and captions --------------------------------------------------------------------
void border(cairo_t* cr, const FACE* f) {
    // The style is compared as a whole below, not bit by bit: a state with two of these bits
    // matches none of the single tests and gets a silver band without corner marks.
    UINT kind = f->state & (FS_THICK | FS_DLGFRAME | FS_THIN);
    const RECT& o = f->rc;
    const RECT& i = f->inner;
    if (kind == FS_THIN) {
        frame(cr, o, BLACK);
        return;
    }
    COLORREF band = kind == FS_DLGFRAME ? ((f->state & FS_ACTIVE) ? NAVY : WHITE) : SILVER;
    // The band is painted as four strips, the upper and lower ones taking the corners, so that the
    // area within inner is not touched.
    grect(cr, o.left, o.top, o.right, i.top, band);
    grect(cr, o.left, i.bottom, o.right, o.bottom, band);
    grect(cr, o.left, i.top, i.left, i.bottom, band);
    grect(cr, i.right, i.top, o.right, i.bottom, band);
    frame(cr, o, BLACK);
    // The second outline takes the innermost pixel of the band, just outside inner. With a band of
    // 4 pixels, column 0 is black, 1 and 2 show the band and 3 is black. A band one pixel wide has
    // room for the outer line alone.
    if (i.left - o.left > 1) frame(cr, RECT{i.left - 1, i.top - 1, i.right + 1, i.bottom + 1}, BLACK);
    if (kind == FS_THICK && i.left - o.left >= 3) {
        // The sizing corners are marked off on the frame.
        int c = 20;
        // Eight ticks cross the band 20 pixels from the corners, two for each corner. They need a
        // band of at least 3 pixels, or no band colour would be left between the two outlines for
        // them to divide.
        grect(cr, o.left + c, o.top, o.left + c + 1, i.top, BLACK);
        grect(cr, o.right - c - 1, o.top, o.right - c, i.top, BLACK);
        grect(cr, o.left + c, i.bottom, o.left + c + 1, o.bottom, BLACK);
        grect(cr, o.right - c - 1, i.bottom, o.right - c, o.bottom, BLACK);
        grect(cr, o.left, o.top + c, i.left, o.top + c + 1, BLACK);
        grect(cr, o.left, o.bottom - c - 1, i.left, o.bottom - c, BLACK);
        grect(cr, i.right, o.top + c, o.right, o.top + c + 1, BLACK);
        grect(cr, i.right, o.bottom - c - 1, o.right, o.bottom - c, BLACK);
    }
}

// dir is passed on to triangle: caption uses 0 for the maximize box and 1 for the minimize box.
void sizebox(cairo_t* cr, const RECT& r, int dir) {
    grect(cr, r.left, r.top, r.right, r.bottom, SILVER);
    bevel(cr, RECT{r.left, r.top, r.right, r.bottom}, 1, false);
    triangle(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, (r.bottom - r.top) / 2.0, dir, BLACK);
}

void caption(cairo_t* cr, const FACE* f) {
    RECT r = f->rc;
    bool active = f->state & FS_ACTIVE;
    COLORREF bg = active ? NAVY : WHITE, fg = active ? WHITE : BLACK;
    grect(cr, r.left, r.top, r.right, r.bottom, bg);
    grect(cr, r.left, r.bottom - 1, r.right, r.bottom, BLACK);
    // The black line just drawn is taken out of r, so that neither the boxes nor the title cover
    // it.
    r.bottom--;
    // For a caption 20 pixels high, 19 remain after the line, and gmetric also answers 19, so the
    // boxes are square. A lower caption gets boxes as wide as it is high.
    int box = std::min((int)(r.bottom - r.top), gmetric(nullptr, SM_CXSIZE, 18));
    if (f->state & FS_SYSMENU) {
        RECT b{r.left, r.top, r.left + box, r.bottom};
        grect(cr, b.left, b.top, b.right, b.bottom, SILVER);
        grect(cr, b.right, b.top, b.right + 1, b.bottom, BLACK);
        int h = b.bottom - b.top;
        double y = b.top + h / 2.0 - 1;
        grect(cr, b.left + 3, y, b.right - 3, y + 3, WHITE);
        frame(cr, RECT{b.left + 3, (int)y, b.right - 3, (int)y + 3}, BLACK);
        // The extra pixel is the black divider to the right of the box; the title's room begins
        // after it.
        r.left = b.right + 1;
    }
    // The boxes are cut from the right end one after the other, so the maximize box must come
    // first to be outermost; without it the minimize box takes its place. In a caption from 0 to
    // 200 with boxes of 19, maximize covers 181 to 200 with its divider at 180, minimize 161 to
    // 180 with its divider at 160, and the title ends at 160.
    if (f->state & FS_MAXBOX) {
        sizebox(cr, RECT{r.right - box, r.top, r.right, r.bottom}, 0);
        r.right -= box;
        grect(cr, r.right - 1, r.top, r.right, r.bottom, BLACK);
        r.right--;
    }
    if (f->state & FS_MINBOX) {
        sizebox(cr, RECT{r.right - box, r.top, r.right, r.bottom}, 1);
        r.right -= box;
        grect(cr, r.right - 1, r.top, r.right, r.bottom, BLACK);
        r.right--;
    }
    // The title is centred in what the boxes leave, not in the whole caption, so it shifts when
    // there are boxes on one side only.
    centredtext(cr, gsystemfont(), inset(r, 0), f->text, f->len, fg, -1);
}

// ---- menus ----------------------------------------------------------------------------------
void menuitem(cairo_t* cr, const FACE* f) {
    RECT r = f->rc;
    // A bar item spans the bar's whole height; the bar's bottom line stays.
    if (f->state & FS_INBAR) r.bottom--;
    bool hilite = f->state & FS_HILITE, greyed = f->state & FS_GRAYED;
    // Greyed wins over highlighted for the text: a selected item that is greyed shows grey on
    // navy.
    COLORREF bg = hilite ? NAVY : WHITE, fg = greyed ? GREY : hilite ? WHITE : BLACK;
    grect(cr, r.left, r.top, r.right, r.bottom, bg);
    const GFONT* font = gsystemfont();
    int len = f->text ? f->len : 0, tab = 0;
    while (tab < len && f->text[tab] != '\t') tab++;
    if (f->state & FS_INBAR) {
        // Only the part before the tab is shown in the bar; an accelerator after it is dropped.
        centredtext(cr, font, r, f->text, tab, fg, f->underline);
        return;
    }
    // A pop-up item keeps the width of a character before its label for the check mark, and
    // one after its accelerator for the arrow of a sub-menu.
    int cw = font->bk.avgwidth;
    double midy = (r.top + r.bottom) / 2.0;
    if (f->state & FS_CHECKED) {
        gsetcolor(cr, fg);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, r.left + 3, midy);
        cairo_line_to(cr, r.left + cw * 0.8, midy + 4);
        cairo_line_to(cr, r.left + cw * 1.8, midy - 4);
        cairo_stroke(cr);
    }
    if (f->state & FS_SUBMENU) triangle(cr, r.right - cw, midy, 8, 3, fg);
    // The column for the sub-menu arrow is kept free whether or not the item has one, so that
    // items of equal width line up.
    int right = r.right - 2 * cw;
    if (tab < len) {
        // The accelerators line up in the column the core laid out, else end at the right.
        int w = textwidth(font, f->text + tab + 1, len - tab - 1);
        // A positive value is an offset from the item's left edge. Otherwise the text is
        // right-aligned: for an item from 0 to 200 with cw 8, right is 184 and an accelerator 40
        // wide starts at 144. It does not start before the label's own column at 2 * cw.
        int at = f->value > 0 ? (int)r.left + f->value : std::max((int)r.left + 2 * cw, right - w);
        centredtext(cr, font, RECT{at, r.top, right, r.bottom}, f->text + tab + 1, len - tab - 1, fg, -1, false);
        // The label has to end one character before the accelerator; in the example above it is
        // cut at 136.
        right = at - cw;
    }
    // The length passed is tab, so an underline index in the accelerator part is ignored by
    // fittext.
    centredtext(cr, font, RECT{r.left + 2 * cw, r.top, right, r.bottom}, f->text, tab, fg, f->underline, false);
}

void popup(cairo_t* cr, const FACE* f) {
    const RECT& r = f->rc;
    grect(cr, r.left, r.top, r.right, r.bottom, WHITE);
    frame(cr, r, BLACK);
    // A shadow on the right and below, within the surface.
    grect(cr, r.right - 2, r.top + 2, r.right, r.bottom, GREY);
    grect(cr, r.left + 2, r.bottom - 2, r.right, r.bottom, GREY);
    // The shadow has just covered the right and lower lines of the frame, so they are drawn again
    // three pixels in, where the visible menu ends.
    grect(cr, r.right - 3, r.top, r.right - 2, r.bottom - 2, BLACK);
    grect(cr, r.left, r.bottom - 3, r.right - 2, r.bottom - 2, BLACK);
}

void separator(cairo_t* cr, const FACE* f) {
    const RECT& r = f->rc;
    grect(cr, r.left, r.top, r.right, r.bottom, WHITE);
    int y = (r.top + r.bottom) / 2;
    grect(cr, r.left, y, r.right, y + 1, BLACK);
}

// ---- buttons --------------------------------------------------------------------------------
// The pixels of a dotted rectangle, every other one, as one path: each pixel is covered once,
// so that a focus rectangle drawn by difference twice is gone again.
void dottedpath(cairo_t* cr, const RECT& r) {
    // An empty rectangle must add nothing: with zero height the loop below would still put dots on
    // the row at r.top.
    if (r.right <= r.left || r.bottom <= r.top) return;
    auto dot = [&](int x, int y) {
        // The parity counts from the rectangle's own corner, so the pattern is the same wherever
        // it lies and a second drawing hits the same pixels. A rectangle 4 wide and 3 high gets x
        // 0 and 2 in the top and bottom rows, and only the right-hand pixel in the middle row.
        if ((x - r.left + y - r.top) % 2 == 0) cairo_rectangle(cr, x, y, 1, 1);
    };
    for (int x = r.left; x < r.right; x++) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The rows above already own the corners, so the columns leave them out. The tests for a
    // second row or column keep a rectangle one pixel high or wide from adding its dots twice.
    for (int y = r.top + 1; y < r.bottom - 1; y++) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
}

void dotted(cairo_t* cr, const RECT& r) {
    gsetcolor(cr, BLACK);
    dottedpath(cr, r);
    cairo_fill(cr);
}

void button(cairo_t* cr, const FACE* f) {
    RECT r = f->rc;
    if (r.right - r.left < 4 || r.bottom - r.top < 4) return;
    bool pushed = f->state & FS_PUSHED, def = f->state & FS_DEFAULT;
    grect(cr, r.left, r.top, r.right, r.bottom, SILVER);
    // The outline leaves the corner pixels out: the button looks rounded.
    grect(cr, r.left + 1, r.top, r.right - 1, r.top + 1, BLACK);
    grect(cr, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, BLACK);
    grect(cr, r.left, r.top + 1, r.left + 1, r.bottom - 1, BLACK);
    grect(cr, r.right - 1, r.top + 1, r.right, r.bottom - 1, BLACK);
    r = inset(r, 1);
    // The second outline takes a pixel from every side, so a default button has less room for its
    // bevel and label than a plain one of the same size.
    if (def) {
        frame(cr, r, BLACK);
        r = inset(r, 1);
    }
    // A button one text line high (a message box's) keeps a one-pixel bevel, so that its label
    // is not covered.
    const GFONT* font = gsystemfont();
    // With the 16-pixel cell, 20 pixels within the outline are needed for the wide bevel. A plain
    // button 22 high has exactly 20 and gets 2; a default one of that height has 18 and gets 1.
    int edge = r.bottom - r.top >= font->bk.height + 4 ? 2 : 1;
    if (pushed) {
        grect(cr, r.left, r.top, r.right, r.top + 1, GREY);
        grect(cr, r.left, r.top, r.left + 1, r.bottom, GREY);
    } else {
        bevel(cr, r, edge, false);
    }
    // The same edge is taken off when pushed, though only one grey line was drawn, so the label
    // moves by exactly d and does not jump.
    RECT in = inset(r, edge);
    COLORREF fg = (f->state & FS_DISABLED) ? GREY : BLACK;
    int d = pushed ? 1 : 0;
    centredtext(cr, font, in, f->text, f->len, fg, f->underline, true, d, d);
    if (f->state & FS_FOCUS) {
        // Around the label as centredtext placed it, inside the bevel.
        int room = in.right - in.left, w = std::min(textwidth(font, f->text, f->len), room - 4);
        // This repeats centredtext's arithmetic and must change along with it. In a room of 60 a
        // label of 30 starts at 15, and the dots run from 13 to 47. A long label counts as room -
        // 4, which leaves the two pixels on either side.
        int x = in.left + std::max(0, (room - w) / 2) + d, y = in.top + (in.bottom - in.top - font->bk.height) / 2 + d;
        RECT fr{std::max(x - 2, (int)in.left), std::max(y, (int)in.top), std::min(x + w + 2, (int)in.right),
                std::min(y + font->bk.height, (int)in.bottom)};
        dotted(cr, fr);
    }
}

void checkbox(cairo_t* cr, const FACE* f, bool radio) {
    const RECT& r = f->rc;
    bool disabled = f->state & FS_DISABLED;
    COLORREF fg = disabled ? GREY : BLACK;
    const GFONT* font = gsystemfont();
    int size = 12;
    double top = (r.top + r.bottom - size) / 2.0;
    // The box is centred in height and cut down to whole pixels, so its one-pixel lines stay
    // sharp: in a rectangle 21 high it starts at 4, not 4.5.
    RECT box{r.left, (int)top, r.left + size, (int)top + size};
    if (radio) {
        double cx = box.left + size / 2.0, cy = box.top + size / 2.0;
        gsetcolor(cr, WHITE);
        // The radius is half a pixel short because the stroke is centred on the path; the ring
        // then stays within the 12 pixels.
        cairo_arc(cr, cx, cy, size / 2.0 - 0.5, 0, 2 * M_PI);
        cairo_fill_preserve(cr);
        gsetcolor(cr, fg);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Any value but zero fills the radio button. Stroking has cleared the path and left fg as
        // the colour, so the dot needs neither set again.
        if (f->value) {
            cairo_arc(cr, cx, cy, size / 4.0, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else {
        // Value 2 shows as a silver box without a cross, 1 as a white box with a cross, and others
        // as an empty white box.
        grect(cr, box.left, box.top, box.right, box.bottom, f->value == 2 ? SILVER : WHITE);
        frame(cr, box, fg);
        if (f->value == 1) {
            gsetcolor(cr, fg);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, box.left + 1, box.top + 1), cairo_line_to(cr, box.right - 1, box.bottom - 1);
            cairo_move_to(cr, box.right - 1, box.top + 1), cairo_line_to(cr, box.left + 1, box.bottom - 1);
            cairo_stroke(cr);
        }
    }
    // No background is painted here; the label goes over whatever is already in the rectangle.
    RECT label{r.left + size + 6, r.top, r.right, r.bottom};
    centredtext(cr, font, label, f->text, f->len, fg, f->underline, false);
    if (f->state & FS_FOCUS) {
        int w = std::min(textwidth(font, f->text, f->len), (int)(label.right - label.left));
        int y = (r.top + r.bottom - font->bk.height) / 2;
        dotted(cr, RECT{label.left - 2, y, label.left + w + 2, y + font->bk.height});
    }
}

void groupbox(cairo_t* cr, const FACE* f) {
    const GFONT* font = gsystemfont();
    RECT r = f->rc;
    int half = font->bk.height / 2;
    // The upper line runs through the middle of the label's cell. It has to be drawn before the
    // label, whose white patch then opens a gap in it.
    frame(cr, RECT{r.left, r.top + half, r.right, r.bottom}, BLACK);
    if (f->text && f->len > 0) {
        // Eight pixels are kept free at either end. For a label 40 wide the patch covers 6 to 50
        // and the text 8 to 48, so two white pixels separate it from the line.
        int w = std::min(textwidth(font, f->text, f->len), (int)(r.right - r.left - 16));
        if (w <= 0) return;
        grect(cr, r.left + 6, r.top, r.left + 10 + w, r.top + font->bk.height, WHITE);
        fittext(cr, font, r.left + 8, r.top, w, f->text, f->len, BLACK, f->underline);
    }
}

// ---- scroll bars, icons, fields -------------------------------------------------------------
void arrowbutton(cairo_t* cr, const RECT& r, int dir, bool disabled) {
    grect(cr, r.left, r.top, r.right, r.bottom, SILVER);
    frame(cr, r, BLACK);
    bevel(cr, inset(r, 1), 1, false);
    double size = std::min(r.right - r.left, r.bottom - r.top) / 2.0;
    triangle(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, size, dir, disabled ? GREY : BLACK);
}

void scrollbar(cairo_t* cr, const FACE* f) {
    const RECT& r = f->rc;
    bool vert = f->state & FS_VERT, disabled = f->state & FS_DISABLED;
    grect(cr, r.left, r.top, r.right, r.bottom, SILVER);
    frame(cr, r, BLACK);
    int len = vert ? r.bottom - r.top : r.right - r.left;
    // A bar shorter than two arrows splits its length between them: at 20 pixels each gets 10
    // instead of 16, and they do not overlap.
    int arrow = std::min(len / 2, vert ? gmetric(nullptr, SM_CYVSCROLL, 16) : gmetric(nullptr, SM_CXHSCROLL, 16));
    if (vert) {
        arrowbutton(cr, RECT{r.left, r.top, r.right, r.top + arrow}, 0, disabled);
        arrowbutton(cr, RECT{r.left, r.bottom - arrow, r.right, r.bottom}, 1, disabled);
    } else {
        arrowbutton(cr, RECT{r.left, r.top, r.left + arrow, r.bottom}, 2, disabled);
        arrowbutton(cr, RECT{r.right - arrow, r.top, r.right, r.bottom}, 3, disabled);
    }
    // An empty or reversed range leaves nothing to scroll, so the bar keeps its arrows but shows
    // no thumb.
    if (disabled || f->max <= f->min) return;
    RECT th;
    // The thumb's place comes from scrollthumb rather than being worked out here; th holds nothing
    // until that call has set it.
    scrollthumb(&f->rc, vert, f->value, f->min, f->max, &th);
    grect(cr, th.left, th.top, th.right, th.bottom, SILVER);
    frame(cr, th, BLACK);
    bevel(cr, inset(th, 1), 1, false);
}

void icon(cairo_t* cr, const FACE* f) {
    const RECT& r = f->rc;
    double size = std::min(r.right - r.left, r.bottom - r.top);
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, rad = size / 2 - 1;
    COLORREF bg = NAVY, fg = WHITE;
    const char* sym = "i";
    // Only these four bits choose the sign, so other bits in value do no harm. 0x20 keeps the navy
    // disc and changes just the letter; values not listed give the "i".
    switch (f->value & 0xF0) {
    case 0x10: bg = RGB(255, 0, 0), sym = "STOP"; break;
    case 0x20: sym = "?"; break;
    case 0x30: bg = RGB(255, 255, 0), fg = BLACK, sym = "!"; break;
    }
    gsetcolor(cr, bg);
    if ((f->value & 0xF0) == 0x10) {
        // A stop sign: an octagon.
        for (int k = 0; k < 8; k++) {
            // Starting an eighth of pi round puts flat sides, not points, at the top, bottom, left
            // and right.
            double a = M_PI / 8 + k * M_PI / 4;
            if (k == 0)
                cairo_move_to(cr, cx + rad * std::cos(a), cy + rad * std::sin(a));
            else
                cairo_line_to(cr, cx + rad * std::cos(a), cy + rad * std::sin(a));
        }
        cairo_close_path(cr);
    } else if ((f->value & 0xF0) == 0x30) {
        cairo_move_to(cr, cx, cy - rad);
        cairo_line_to(cr, cx + rad, cy + rad * 0.8);
        cairo_line_to(cr, cx - rad, cy + rad * 0.8);
        cairo_close_path(cr);
    } else {
        cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    }
    // Filling with preserve keeps the path, so the black outline follows whichever shape was built
    // above.
    cairo_fill_preserve(cr);
    gsetcolor(cr, BLACK);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The sign's letters in a bold sans face as large as fits inside it: a word across the
    // octagon, a single mark at most two thirds of the icon high.
    int n = (int)std::strlen(sym);
    // For an icon of 32, rad is 15: the word gets a width of 24 and starts at a height of 13, a
    // single mark gets 18 and starts at 21.
    double room = n > 1 ? rad * 1.6 : rad * 1.2;
    int height = (int)(n > 1 ? rad * 0.9 : rad * 1.4);
    const GFONT* font = nullptr;
    int w = 0;
    for (; height >= 6; height--) {
        // Each height tried becomes an entry in gtkbe.fonts and stays there, so later paintings of
        // the same icon find it again instead of measuring anew. If even 6 is too wide, the text
        // is drawn at 6.
        font = gfontnamed("Helv", height, FW_BOLD);
        w = textwidth(font, sym, n);
        if (w <= room) break;
    }
    double dy = (f->value & 0xF0) == 0x30 ? rad * 0.2 : 0;  // the triangle's middle is low
    gtextat(cr, font, cx - w / 2.0, cy - font->bk.height / 2.0 + dy, sym, n, fg, -1);
}

// Without the keyboard every caption and frame is inactive, except that one the core shows
// inverted by FlashWindow lights up: the program in the background asks for attention.
FACE shownface(const BKTARGET* t, const FACE* f) {
    // The changes go into a copy, so the caller's FACE keeps the state it was given.
    FACE shown = *f;
    if (!gtkbe.focused && (f->kind == FACE_CAPTION || f->kind == FACE_BORDER)) {
        bool active = GetActiveWindow() == t->surface && IsWindow(t->surface);
        // Flashing shows as a state that disagrees with the real one. An active window asked to be
        // drawn active is not flashed and comes out inactive; asked to be drawn inactive, it is
        // flashed and lights up. For a window that is not active it is the other way round.
        bool flashed = ((f->state & FS_ACTIVE) != 0) != active;
        shown.state = flashed ? f->state | FS_ACTIVE : f->state & ~FS_ACTIVE;
    }
    return shown;
}

}  // namespace

// An index listed here ignores dflt, so the fallbacks the painters pass, such as 18 for SM_CXSIZE,
// do not take effect. Changing a number changes both the layout of whoever asks and the drawing
// here.
int gmetric(void*, int index, int dflt) {
    switch (index) {
    case SM_MINIMIZE:
    case SM_DESKTOPFRAME: return gtkbe.managed;
    case SM_CYCAPTION: return 20;
    case SM_CYMENU: return 20;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXSIZE:
    // One less than the caption height, for the black line that caption keeps at the bottom.
    case SM_CYSIZE: return 19;
    case SM_CXTEXTMARGIN:
    case SM_CYTEXTMARGIN: return 3;
    case SM_CYMENUSEP: return 8;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    default: return dflt;
    }
}

void gface(void*, const BKTARGET* t, const FACE* given) {
    cairo_t* cr = gbegin(t);
    // Without a context there is nothing to draw on or to free.
    if (!cr) return;
    FACE shown = shownface(t, given);
    const FACE* f = &shown;
    switch (f->kind) {
    case FACE_BORDER: border(cr, f); break;
    case FACE_CAPTION: caption(cr, f); break;
    case FACE_MENUBAR:
        grect(cr, f->rc.left, f->rc.top, f->rc.right, f->rc.bottom, WHITE);
        // This is the line menuitem spares by shortening items in the bar.
        grect(cr, f->rc.left, f->rc.bottom - 1, f->rc.right, f->rc.bottom, BLACK);
        break;
    case FACE_POPUP: popup(cr, f); break;
    case FACE_MENUITEM: menuitem(cr, f); break;
    case FACE_MENUSEP: separator(cr, f); break;
    case FACE_BUTTON: button(cr, f); break;
    case FACE_CHECKBOX: checkbox(cr, f, false); break;
    case FACE_RADIO: checkbox(cr, f, true); break;
    case FACE_GROUPBOX: groupbox(cr, f); break;
    case FACE_SCROLLBAR: scrollbar(cr, f); break;
    case FACE_ICON: icon(cr, f); break;
    case FACE_FOCUSRECT: {
        // Drawn twice it is gone again, as the dotted rectangle is.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        // Difference with white inverts what is there: 0.75 becomes 0.25, and 0.75 again the
        // second time. The operator needs no resetting, since the context is destroyed below.
        cairo_set_source_rgb(cr, 1, 1, 1);
        dottedpath(cr, f->rc);
        cairo_fill(cr);
        break;
    }
    case FACE_FIELD: grect(cr, f->rc.left, f->rc.top, f->rc.right, f->rc.bottom, WHITE); break;
    }
    // Every case must reach this line, so a new one has to end in break and not return, or the
    // context leaks.
    cairo_destroy(cr);
}
