// The terminal's picture of the screen, kept apart from ncurses so that tests can read it: one
// grid of cells per surface (what the core drew there), and the composed screen made from them
// with frames, shadows and the z-order.
//
// Geometry. A cell is 8x16 virtual pixels. A rectangle covers the cells whose centre lies inside
// it; a text run starts in the cell whose centre lies in its first character. A surface's grid is
// its pixel size rounded up to whole cells, and its screen cell is its top-left corner rounded to
// the nearest cell, then moved as little as needed to keep it inside the terminal.
#pragma once

#include <string>
#include <vector>

#include "../backend.h"

// Cell attributes (what the terminal shows besides colours).
enum : uint8_t {
    TA_BOLD = 0x01,
    TA_UNDERLINE = 0x02,
    TA_DIM = 0x04,
    TA_REVERSE = 0x08,
    TA_ITALIC = 0x10,
};

// Cell flags (how later drawing treats the cell).
enum : uint8_t {
    TF_WIDE = 0x01,     // left half of a double-width character; the right half has ch 0
    TF_FRAME = 0x02,    // the window's frame: client drawing passes it by
    TF_CAPTION = 0x04,  // the caption bar, which sits on the frame's top row
    TF_FOCUS = 0x08,    // a focused control, or inside a focus rectangle: the cursor goes there
    TF_BAR = 0x10,      // a menu bar
    TF_SHADOW = 0x20,   // composed screen only: darkened by a shadow
};

// Colours are indexes of the 16-colour palette in terminal order.
enum : uint8_t {
    TC_BLACK,
    TC_MAROON,
    TC_GREEN,
    TC_OLIVE,
    TC_NAVY,
    TC_PURPLE,
    TC_TEAL,
    TC_SILVER,
    TC_GREY,
    TC_RED,
    TC_LIME,
    TC_YELLOW,
    TC_BLUE,
    TC_FUCHSIA,
    TC_AQUA,
    TC_WHITE,
};
struct TCELL {
    char32_t ch = ' ';  // 0: right half of the wide character to the left
    char32_t mark = 0;  // one combining mark drawn on the character
    uint8_t fg = 0, bg = 15;
    uint8_t attr = 0, flags = 0;
    uint16_t field = 0;  // the control whose edit or list field this is (handle number), 0 none
};
bool operator==(const TCELL& a, const TCELL& b);

struct TSURF {
    HWND hwnd = nullptr;
    RECT rc{};               // screen pixels, as the core reported it
    int cols = 0, rows = 0;  // rc rounded up to whole cells
    std::vector<TCELL> cells;
    UINT border = 0;         // FS_THICK / FS_DLGFRAME / FS_THIN of its own frame, 0 none
    bool menu = false;       // a pop-up menu
    bool shown = false;      // in the list of visible surfaces
    int col0 = 0, row0 = 0;  // screen cell of the top-left corner (set by composing)
};

enum { TCOLOUR_MONO = 0, TCOLOUR_8 = 8, TCOLOUR_16 = 16 };

struct TSCREEN {
    int cols = 80, rows = 24;  // the terminal
    int colours = TCOLOUR_16;
    std::vector<TSURF> surfs;         // visible ones top first, then hidden ones
    std::vector<TCELL> comp;          // the composed screen, cols x rows
    bool changed = true;              // something was drawn since the last composing
    BOOL (*enabled)(HWND) = nullptr;  // asked while composing; 0: every window takes input
    HWND caretsurf = nullptr;
    RECT caret{};
    int caretcol = -1, caretrow = -1;  // composed: the cursor's screen cell (the caret, else the
                                       // focused control), -1 hidden
};

// The least screen the core is told about; a smaller terminal shows its top-left part.
#define TERM_MINCOLS 80
#define TERM_MINROWS 24

void tscreeninit(TSCREEN* s, int cols, int rows, int colours);
void tscreenresize(TSCREEN* s, int cols, int rows);
// Fills the entries of a back end that draw and measure (screensize, metric, mapfont,
// textwidth, surfaces, surfacegone, fill, text, line, face, caret), with the screen as ctx.
void tscreenbackend(TSCREEN* s, BACKEND* be);
// Makes the composed screen from the surfaces when anything changed.
void tscreencompose(TSCREEN* s);
const TCELL& tscreencell(const TSCREEN* s, int col, int row);
std::string tscreenrow(const TSCREEN* s, int row);  // composed texts, UTF-8, trailing blanks kept
TSURF* tscreensurf(TSCREEN* s, HWND hwnd);          // 0 when nothing is known of it
// The screen pixel a click on a terminal cell stands for (surfaces may be shown moved).
POINT tscreenpoint(const TSCREEN* s, int col, int row);

// ---- inside the back end ----------------------------------------------------------------------
inline int tfloordiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int tceildiv(int a, int b) { return -tfloordiv(-a, b); }
inline uint16_t thandleword(HWND h) { return (uint16_t)(uintptr_t)h; }  // handles fit a WORD

// Box-drawing characters of a frame: light, and doubled for dialog frames.
struct TBOX {
    char32_t tl, tr, bl, br, h, v;
};
extern const TBOX tboxsingle, tboxdouble;
// Cells of a pixel rectangle by centre sampling, as [c0, c1) x [r0, r1).
struct TSPAN {
    int c0, r0, c1, r1;
};
TSPAN tcells(const RECT& r);
TSPAN tspanand(TSPAN a, TSPAN b);
// Cells a request may touch: its clip within the surface; a clip that comes within a cell of the
// surface's right or bottom edge reaches the partly covered cells there.
TSPAN tclipcells(const TSURF* sf, const RECT& clip);
TSURF* tsurffor(TSCREEN* s, HWND surface);     // made on first use
void tsurfreach(TSURF* sf, const RECT& clip);  // a surface not yet listed grows to what is drawn
void tscreensurfaces(TSCREEN* s, const BKSURFACE* list, int n);
void tscreengone(TSCREEN* s, HWND surface);
TCELL* tsurfcell(TSURF* sf, int col, int row);  // 0 outside

// Colours: the palette index nearest to a colour.
uint8_t tcolourindex(COLORREF c);
// How a composed cell shows on a terminal of some colours: palette indexes (-1 the terminal's
// own) and attributes. Without colours, light text on a dark ground shows reversed and grey
// text dim, so captions, selections and greyed items stay apart.
struct TLOOK {
    int fg, bg;
    uint8_t attr;
};
TLOOK tlook(const TCELL& c, int colours);

void tdrawfill(TSCREEN* s, const BKTARGET* t, const RECT* r, COLORREF color);
void tdrawtext(TSCREEN* s, const BKTARGET* t, const BKTEXT* run);
void tdrawline(TSCREEN* s, const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF color);
void tdrawface(TSCREEN* s, const BKTARGET* t, const FACE* f);
// Writes a text into cells from (col,row) within the span: returns the column after it.
// Wide characters take two cells; a combining mark joins the character before it.
int tputtext(TSURF* sf, TSPAN span, int col, int row, LPCSTR text, int len, uint8_t fg, const uint8_t* bg, uint8_t attr,
             int underline);
