// The headless back end.
#include "headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "../utf8.h"

// Records drawing for inspection instead of showing it. headlessbackend hands out a table of
// callbacks, and they all work on the single static state hl, which the headless* functions set up
// and read back. Each drawing callback turns its request into an HLOP and passes it to add, which
// removes what the new drawing covers before appending it to the target surface's list.
// headlessreset clears the recordings, so metrics must be set after it.
struct Surface {
    RECT rc;
    std::vector<HLOP> ops;
};

static struct {
    DWORD now = 0;
    int cx = 640, cy = 480;
    std::map<HWND, Surface> surfaces;
    std::map<int, int> metrics;
    int beeps = 0;
    void (*hook)(DWORD) = nullptr;
} hl;

// The wait hook is left alone, so a driver installed earlier stays in place after a reset.
void headlessreset(int cx, int cy) {
    hl.now = 0;
    hl.cx = cx;
    hl.cy = cy;
    hl.surfaces.clear();
    hl.metrics.clear();
    hl.beeps = 0;
}

void headlessmetric(int index, int value) { hl.metrics[index] = value; }

// Looks for the entry itself rather than a nonzero value, so an override of 0 counts.
static int hlmetric(void*, int index, int dflt) {
    auto it = hl.metrics.find(index);
    return it == hl.metrics.end() ? dflt : it->second;
}

DWORD headlessnow(void) { return hl.now; }
void headlesssetnow(DWORD ms) { hl.now = ms; }
void headlesswaithook(void (*hook)(DWORD)) { hl.hook = hook; }
int headlessbeeps(void) { return hl.beeps; }

// Returns a copy, which later drawing does not change. Using find keeps a query from creating an
// empty surface.
std::vector<HLOP> headlessops(HWND surface) {
    auto it = hl.surfaces.find(surface);
    return it == hl.surfaces.end() ? std::vector<HLOP>{} : it->second.ops;
}

// Edges are half-open: rectangles spanning 0..8 and 8..16 only touch and do not overlap.
static bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

static RECT clipped(const RECT& r, const RECT& clip) {
    RECT x{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
           std::min(r.bottom, clip.bottom)};
    if (x.right <= x.left || x.bottom <= x.top) return RECT{0, 0, 0, 0};
    return x;
}

// The characters of a run that lie wholly left of x0 or wholly right of x1, as runs of their own.
static void keepoutside(const HLOP& run, int x0, int x1, std::vector<HLOP>* out) {
    HLOP left = run, right = run;
    left.text.clear();
    right.text.clear();
    left.underline = right.underline = -1;
    int x = run.rc.left, n = (int)run.text.size(), w = run.font.avgwidth;
    // Cells are stepped by the average width, as hltext laid them out. With width 8, "abcdef" at 0
    // covered from 12 to 28 leaves "a" at 0..8 and "ef" at 32..48; the half-covered b and d go
    // too.
    for (int i = 0; i < n; x += w) {
        int j = utf8next(run.text.data(), n, i);
        if (x + w <= x0) {
            left.text.append(run.text, (size_t)i, (size_t)(j - i));
            left.rc.right = x + w;
        }
        if (x >= x1) {
            if (right.text.empty()) right.rc.left = x;
            right.text.append(run.text, (size_t)i, (size_t)(j - i));
        }
        i = j;
    }
    if (!left.text.empty()) out->push_back(left);
    if (!right.text.empty()) out->push_back(right);
}

// New drawing covers what was under it. A text run covered only in part keeps the characters
// outside, as a screen would; faces and fills covered at all are gone.
static void add(const BKTARGET* t, HLOP op) {
    Surface& s = hl.surfaces[t->surface];
    // Lines cover nothing and are never covered, since their rc holds two end points that need not
    // form a proper rectangle. They stay until the surface goes or the recorder is reset.
    if (op.kind != HL_LINE) {
        if (op.rc.right <= op.rc.left || op.rc.bottom <= op.rc.top) return;
        std::vector<HLOP> kept;
        for (const HLOP& o : s.ops) {
            if (o.kind == HL_LINE || !overlaps(o.rc, op.rc)) {
                kept.push_back(o);
            } else if (o.kind == HL_TEXT && op.rc.top <= o.rc.top && op.rc.bottom >= o.rc.bottom) {
                // Reached only when the new drawing spans the run's full height; a run covered
                // over part of its height is dropped whole.
                keepoutside(o, op.rc.left, op.rc.right, &kept);
            }
        }
        s.ops = kept;
    }
    s.ops.push_back(op);
}

// Updates rectangles only: recorded drawing is kept, and surfaces missing from the list stay until
// hlgone.
static void hlsurfaces(void*, const BKSURFACE* list, int n) {
    for (int i = 0; i < n; i++) hl.surfaces[list[i].hwnd].rc = list[i].rc;
}

static void hlgone(void*, HWND surface) { hl.surfaces.erase(surface); }

static void hlfill(void*, const BKTARGET* t, const RECT* r, COLORREF c) {
    HLOP op{};
    op.kind = HL_FILL;
    op.window = t->window;
    op.rc = clipped(*r, t->clip);
    op.bg = c;
    add(t, op);
}

// The core's default text width: every character one average width.
static int width(const BKFONT* f, LPCSTR s, int len) {
    // Counts characters, not bytes, so a two-byte UTF-8 character is still one cell.
    int n = 0;
    for (int i = 0; i < len; i = utf8next(s, len, i)) n++;
    return n * f->avgwidth;
}

static void hltext(void*, const BKTARGET* t, const BKTEXT* run) {
    int h = run->font->height;
    // A run may hang below the clip by up to half its height: with height 16 and clip bottom 100,
    // y 92 is kept and 93 is dropped.
    if (run->y < t->clip.top || run->y + h > t->clip.bottom + h / 2) return;
    // Keep the characters whose cells lie inside the clip.
    std::string vis;
    int x = run->x, first = -1;
    for (int i = 0; i < run->len;) {
        int j = utf8next(run->text, run->len, i);
        int w = width(run->font, run->text + i, j - i);
        if (x >= t->clip.left && x + w <= t->clip.right) {
            if (first < 0) first = x;
            vis.append(run->text + i, (size_t)(j - i));
        }
        x += w;
        i = j;
    }
    // With no whole character visible nothing is recorded, so the drawing underneath survives.
    if (first < 0) return;
    HLOP op{};
    op.kind = HL_TEXT;
    op.window = t->window;
    op.rc = RECT{first, run->y, first + width(run->font, vis.data(), (int)vis.size()), run->y + h};
    op.text = vis;
    op.font = *run->font;
    op.fg = run->fg;
    op.bg = run->bg;
    op.underline = run->underline;
    add(t, op);
}

static void hlline(void*, const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF c) {
    HLOP op{};
    op.kind = HL_LINE;
    op.window = t->window;
    op.rc = RECT{x1, y1, x2, y2};
    op.fg = c;
    add(t, op);
}

static void hlface(void*, const BKTARGET* t, const FACE* f) {
    HLOP op{};
    op.kind = HL_FACE;
    op.window = t->window;
    // Only the rectangle is clipped; the text is recorded whole. Through add a face covers its
    // entire rectangle, so a border must be drawn before its contents.
    op.rc = clipped(f->rc, t->clip);
    if (f->text) op.text.assign(f->text, (size_t)f->len);
    op.facekind = f->kind;
    op.facestate = f->state;
    op.underline = f->underline;
    add(t, op);
}

static void hlscreen(void*, int* cx, int* cy) {
    *cx = hl.cx;
    *cy = hl.cy;
}

static DWORD hlnow(void*) { return hl.now; }

static void hlwait(void*, DWORD timeout) {
    if (hl.hook) {
        hl.hook(timeout);
        return;
    }
    // Without a hook nothing here could advance the clock or supply input, so the program stops
    // rather than hangs.
    fprintf(stderr, "headless: the program waits for input, but no driver runs it\n");
    abort();
}

static void hlbeep(void*) { hl.beeps++; }

BACKEND headlessbackend(void) {
    BACKEND b{};
    b.screensize = hlscreen;
    b.now = hlnow;
    b.wait = hlwait;
    b.surfaces = hlsurfaces;
    b.surfacegone = hlgone;
    b.fill = hlfill;
    b.text = hltext;
    b.line = hlline;
    b.face = hlface;
    b.beep = hlbeep;
    b.metric = hlmetric;
    return b;
}
