// Device contexts and drawing objects; text, lines, rectangles and faces on windows and printers.
#include <algorithm>
#include <cstring>

#include "../control.h"
#include "../printdrv.h"
#include "core.h"

// Keeps drawing objects and device contexts as records behind small handle numbers and carries out
// drawing on them. A DC holds the selected font, brush and pen, and each object counts the DCs
// that hold it. Drawing calls look up both records, shift client coordinates by the DC's origin
// and pass a target with its clip to the back end, or go to the printer driver when the DC has
// one. Stock objects and system color brushes are made on first use and cached here until
// gdireset.
static HGDIOBJ stock[DEVICE_DEFAULT_FONT + 1];
static HBRUSH syscolorbrush[COLOR_BTNTEXT + 1];

// Null, stale or out-of-range handles give a null record, which is what the checks in the calls
// below rest on.
DcRec* dcrec(HDC dc) { return (DcRec*)handleget(core.dcs, dc); }
GdiRec* gdirec(HGDIOBJ obj) { return (GdiRec*)handleget(core.gdi, obj); }

static HGDIOBJ newobj(const GdiRec& r) {
    auto* g = new GdiRec(r);
    WORD h = handlenew(core.gdi, g);
    // The handle space can be full; the copy is freed then, and the caller gets null.
    if (!h) {
        delete g;
        return nullptr;
    }
    return handlemake<HGDIOBJ>(h);
}

void gdireset(void) {
    for (auto& [h, rec] : core.gdi.live) delete (GdiRec*)rec;
    for (auto& [h, rec] : core.dcs.live) delete (DcRec*)rec;
    core.gdi.live.clear();
    core.dcs.live.clear();
    // The caches must go with the records, or the next GetStockObject would hand out a number that
    // no longer has a record.
    memset(stock, 0, sizeof stock);
    memset(syscolorbrush, 0, sizeof syscolorbrush);
}

static LOGFONT facefont(LPCSTR face, int height, BYTE pitch) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = pitch;
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
}

HGDIOBJ GetStockObject(int i) {
    if (i < 0 || i > DEVICE_DEFAULT_FONT) return nullptr;
    // Made once and shared by all callers; the stock flag keeps DeleteObject from freeing it, so
    // the cached handle stays good.
    if (stock[i]) return stock[i];
    GdiRec r{};
    r.stock = true;
    switch (i) {
    case WHITE_BRUSH: r.kind = GDI_BRUSH, r.color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: r.kind = GDI_BRUSH, r.color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: r.kind = GDI_BRUSH, r.color = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: r.kind = GDI_BRUSH, r.color = RGB(64, 64, 64); break;
    case BLACK_BRUSH: r.kind = GDI_BRUSH, r.color = RGB(0, 0, 0); break;
    // A brush borrows penstyle to say that it paints nothing; FillRect and Rectangle test for
    // PS_NULL.
    case NULL_BRUSH: r.kind = GDI_BRUSH, r.penstyle = PS_NULL; break;
    case WHITE_PEN: r.kind = GDI_PEN, r.color = RGB(255, 255, 255); break;
    case BLACK_PEN: r.kind = GDI_PEN, r.color = RGB(0, 0, 0); break;
    case NULL_PEN: r.kind = GDI_PEN, r.penstyle = PS_NULL; break;
    case SYSTEM_FONT: r.kind = GDI_FONT, r.lf = facefont("System", 16, VARIABLE_PITCH | FF_SWISS); break;
    case DEVICE_DEFAULT_FONT: r.kind = GDI_FONT, r.lf = facefont("", 0, 0); break;  // whatever the device has
    case SYSTEM_FIXED_FONT:
    case ANSI_FIXED_FONT: r.kind = GDI_FONT, r.lf = facefont("System", 16, FIXED_PITCH | FF_MODERN); break;
    case ANSI_VAR_FONT: r.kind = GDI_FONT, r.lf = facefont("Helv", 16, VARIABLE_PITCH | FF_SWISS); break;
    }
    stock[i] = newobj(r);
    return stock[i];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_BTNTEXT) return nullptr;
    if (!syscolorbrush[index]) {
        GdiRec r{};
        r.kind = GDI_BRUSH;
        r.stock = true;
        r.color = GetSysColor(index);
        syscolorbrush[index] = (HBRUSH)newobj(r);
    }
    return syscolorbrush[index];
}

DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(192, 192, 192);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(255, 255, 255);
    case COLOR_MENU: return RGB(255, 255, 255);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    }
    // An index without a color of its own reads as black.
    return 0;
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    GdiRec r{};
    r.kind = GDI_FONT;
    r.lf = *lf;
    // The caller's name may fill the whole array, so the last byte is forced to end the string.
    r.lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return (HFONT)newobj(r);
}

HFONT CreateFont(int height, int width, int esc, int orient, int weight, BYTE italic, BYTE underline, BYTE strike,
                 BYTE charset, BYTE outprec, BYTE clipprec, BYTE quality, BYTE pitch, LPCSTR face) {
    // The values fill LOGFONT by position, so their order must match its fields; the face name is
    // written afterwards.
    LOGFONT lf{height, width,   esc,     orient,   weight,  italic, underline,
               strike, charset, outprec, clipprec, quality, pitch,  {}};
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face ? face : "");
    return CreateFontIndirect(&lf);
}

HBRUSH CreateSolidBrush(COLORREF c) {
    GdiRec r{};
    r.kind = GDI_BRUSH;
    r.color = c;
    return (HBRUSH)newobj(r);
}

HPEN CreatePen(int style, int width, COLORREF c) {
    (void)width;
    GdiRec r{};
    r.kind = GDI_PEN;
    r.color = c;
    r.penstyle = style;
    return (HPEN)newobj(r);
}

BOOL DeleteObject(HGDIOBJ obj) {
    GdiRec* g = gdirec(obj);
    if (!g) return FALSE;
    // Deleting a stock object reports success but leaves it alive, as others share it.
    if (g->stock) return TRUE;
    // An object still selected in a DC is refused, since the DC would be left with a dead handle.
    // Select another one first.
    if (g->selected > 0) return FALSE;
    delete g;
    handledrop(core.gdi, obj);
    return TRUE;
}

// ---- device contexts -----------------------------------------------------------------------
void realizefont(DcRec* dc) {
    // Turns the selected font into the device's nearest match and caches it in bkfont and tm.
    // Measuring and drawing read only that cache, so this has to run after each change of
    // dc->font.
    GdiRec* g = gdirec(dc->font);
    LOGFONT lf = g ? g->lf : facefont("System", 16, 0);
    if (dc->printer)
        dc->printer->mapfont(dc->job, &lf, &dc->bkfont, &dc->tm);
    else
        bkmapfont(&lf, &dc->bkfont, &dc->tm);
}

static void selectinto(HGDIOBJ* slot, HGDIOBJ obj) {
    // The old object is released before the new one is counted, so selecting the same object again
    // leaves its count unchanged. A null obj just empties the slot.
    if (GdiRec* old = gdirec(*slot)) old->selected--;
    *slot = obj;
    if (GdiRec* g = gdirec(obj)) g->selected++;
}

// Takes over d: when no handle is left, d is deleted and null returned, so callers must not touch
// it afterwards. printer and job must be set before the call, because they decide the default font
// and who maps it.
static HDC newdc(DcRec* d) {
    WORD h = handlenew(core.dcs, d);
    if (!h) {
        delete d;
        return nullptr;
    }
    d->textcolor = RGB(0, 0, 0);
    d->bkcolor = RGB(255, 255, 255);
    d->bkmode = OPAQUE;
    selectinto((HGDIOBJ*)&d->font, GetStockObject(d->printer ? DEVICE_DEFAULT_FONT : SYSTEM_FONT));
    selectinto((HGDIOBJ*)&d->brush, GetStockObject(WHITE_BRUSH));
    selectinto((HGDIOBJ*)&d->pen, GetStockObject(BLACK_PEN));
    realizefont(d);
    return handlemake<HDC>(h);
}

// The part of the window a DC may draw on, in surface coordinates: its client area cut by every
// ancestor's client area.
static RECT visibleclip(HWND hwnd) {
    HWND s;
    POINT o;
    WndRec* w = wnd(hwnd);
    clientsurface(hwnd, &s, &o);
    RECT r = rectoffset(clientrectof(w), o.x, o.y);
    // Climbs the parents up to and including the top-level window. A child client area of 10,10 to
    // 110,110 in a parent client area of 0,0 to 80,80 leaves 10,10 to 80,80.
    for (WndRec* p = istoplevel(w) ? nullptr : wnd(w->parent); p; p = istoplevel(p) ? nullptr : wnd(p->parent)) {
        clientsurface(p->hwnd, &s, &o);
        r = rectintersect(r, rectoffset(clientrectof(p), o.x, o.y));
    }
    return r;
}

HDC makedc(HWND hwnd, bool paint, const RECT* cliplocal) {
    auto* d = new DcRec();
    d->hwnd = hwnd;
    d->paint = paint;
    if (WndRec* w = wnd(hwnd)) {
        clientsurface(hwnd, &d->surface, &d->origin);
        d->clip = visibleclip(hwnd);
        // cliplocal is in client coordinates, so it is shifted to the surface first. It can only
        // narrow the visible part, never widen it.
        if (cliplocal) d->clip = rectintersect(d->clip, rectoffset(*cliplocal, d->origin.x, d->origin.y));
        if (w->font) {
            HDC h = newdc(d);
            // Goes through SelectObject so that the window's font is also counted and mapped. If
            // newdc failed, h is null and this call does nothing.
            SelectObject(h, (HGDIOBJ)w->font);
            return h;
        }
    }
    return newdc(d);
}

HDC GetDC(HWND hwnd) { return makedc(hwnd, false, nullptr); }

static void freedc(HDC h) {
    DcRec* d = dcrec(h);
    // Gives the objects back first; otherwise their counts would stay up and DeleteObject would
    // refuse them for good.
    selectinto((HGDIOBJ*)&d->font, nullptr);
    selectinto((HGDIOBJ*)&d->brush, nullptr);
    selectinto((HGDIOBJ*)&d->pen, nullptr);
    delete d;
    handledrop(core.dcs, h);
}

int ReleaseDC(HWND, HDC dc) {
    DcRec* d = dcrec(dc);
    // A printer DC is refused here because its job has to be closed, which DeleteDC does.
    if (!d || d->printer) return 0;
    freedc(dc);
    return 1;
}

// The DC holds job until DeleteDC closes it. On failure newdc deletes only the record, so job is
// still open when this returns null.
HDC printerdcnew(const PRINTERDRIVER* drv, void* job) {
    auto* d = new DcRec();
    d->printer = drv;
    d->job = job;
    return newdc(d);
}

BOOL DeleteDC(HDC dc) {
    DcRec* d = dcrec(dc);
    if (!d) return FALSE;
    // Must come before freedc, which deletes d and with it the driver and job pointers.
    if (d->printer) d->printer->close(d->job);
    freedc(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    DcRec* d = dcrec(dc);
    GdiRec* g = gdirec(obj);
    if (!d || !g) return nullptr;
    HGDIOBJ old = nullptr;
    // The object's kind picks the slot, so one call serves fonts, brushes and pens. The handle
    // returned is the one it replaced, for the caller to select again later.
    switch (g->kind) {
    case GDI_FONT:
        old = d->font;
        selectinto((HGDIOBJ*)&d->font, obj);
        realizefont(d);
        break;
    case GDI_BRUSH:
        old = d->brush;
        selectinto((HGDIOBJ*)&d->brush, obj);
        break;
    case GDI_PEN:
        old = d->pen;
        selectinto((HGDIOBJ*)&d->pen, obj);
        break;
    }
    return old;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
    DcRec* d = dcrec(dc);
    if (!d || !tm) return FALSE;
    *tm = d->tm;
    return TRUE;
}

int GetTextFace(HDC dc, int max, LPSTR buf) {
    DcRec* d = dcrec(dc);
    if (!d || !buf || max <= 0) return 0;
    // Cuts the name to leave room for the ending zero: "System" with max 4 gives "Sys" and returns
    // 3. The name is that of the mapped font, not of the one asked for.
    int n = std::min((int)strlen(d->bkfont.face), max - 1);
    memcpy(buf, d->bkfont.face, (size_t)n);
    buf[n] = 0;
    return n;
}

static int textwidthon(DcRec* d, LPCSTR s, int len) {
    // Measures with the device that will draw, so that layout and output agree.
    if (d->printer) return d->printer->textwidth(d->job, &d->bkfont, s, len);
    return bktextwidth(&d->bkfont, s, len);
}

DWORD GetTextExtent(HDC dc, LPCSTR s, int len) {
    DcRec* d = dcrec(dc);
    if (!d || !s) return 0;
    if (len < 0) len = (int)strlen(s);
    // Width in the low word, height in the high word. The height comes from the font's metrics and
    // does not depend on the text.
    return (DWORD)MAKELONG(textwidthon(d, s, len), d->tm.tmHeight);
}

int dctextwidth(HDC dc, LPCSTR s, int len) { return LOWORD(GetTextExtent(dc, s, len)); }

static BKTARGET target(const DcRec* d) { return BKTARGET{d->surface, d->hwnd, d->clip}; }

BOOL drawrun(HDC dc, int x, int y, LPCSTR s, int len, int underline) {
    DcRec* d = dcrec(dc);
    if (!d || !s) return FALSE;
    if (len < 0) len = (int)strlen(s);
    if (d->printer) {
        // Text sent before the document has started is dropped, yet the call still succeeds. The
        // driver is not told of the underline.
        if (d->docstarted) d->printer->text(d->job, x, y, s, len, &d->bkfont, d->textcolor);
        return TRUE;
    }
    // A DC without a surface can still be measured with; drawing on it succeeds and shows nothing.
    if (!d->surface) return TRUE;
    BKTEXT run{d->origin.x + x, d->origin.y + y,     s,        len, &d->bkfont, d->textcolor,
               d->bkcolor,      d->bkmode == OPAQUE, underline};
    BKTARGET t = target(d);
    bktext(&t, &run);
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR s, int len) { return drawrun(dc, x, y, s, len, -1); }

DWORD MoveTo(HDC dc, int x, int y) {
    DcRec* d = dcrec(dc);
    if (!d) return 0;
    // The old position is packed into two 16-bit halves, x in the low one.
    DWORD old = (DWORD)MAKELONG(d->pos.x, d->pos.y);
    d->pos = POINT{x, y};
    return old;
}

static void drawline(DcRec* d, int x1, int y1, int x2, int y2, COLORREF c) {
    if (d->printer) {
        if (d->docstarted) d->printer->line(d->job, x1, y1, x2, y2, c);
        return;
    }
    if (!d->surface) return;
    BKTARGET t = target(d);
    bkline(&t, d->origin.x + x1, d->origin.y + y1, d->origin.x + x2, d->origin.y + y2, c);
}

BOOL LineTo(HDC dc, int x, int y) {
    DcRec* d = dcrec(dc);
    if (!d) return FALSE;
    GdiRec* pen = gdirec(d->pen);
    if (pen && pen->penstyle != PS_NULL) drawline(d, d->pos.x, d->pos.y, x, y, pen->color);
    // The position moves on even when a null pen draws nothing, so a chain of LineTo calls keeps
    // its shape.
    d->pos = POINT{x, y};
    return TRUE;
}

static void fillon(DcRec* d, const RECT& r, COLORREF c) {
    // Fills are for windows only; on a printer DC they are left out, while lines still print.
    if (d->printer || !d->surface) return;
    BKTARGET t = target(d);
    RECT s = rectoffset(r, d->origin.x, d->origin.y);
    bkfill(&t, &s, c);
}

int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
    DcRec* d = dcrec(dc);
    GdiRec* b = gdirec(brush);
    if (!d || !r || !b || b->kind != GDI_BRUSH) return 0;
    // A null brush paints nothing, but the call counts as done and returns 1.
    if (b->penstyle != PS_NULL) fillon(d, *r, b->color);
    return 1;
}

// Right and bottom lie just outside the rectangle: 0,0,10,5 has its last corner at 9,4. Each side
// starts where the one before ended, so the frame closes even if a line leaves out its end point.
static void outline(DcRec* d, const RECT& r, COLORREF c) {
    drawline(d, r.left, r.top, r.right - 1, r.top, c);
    drawline(d, r.right - 1, r.top, r.right - 1, r.bottom - 1, c);
    drawline(d, r.right - 1, r.bottom - 1, r.left, r.bottom - 1, c);
    drawline(d, r.left, r.bottom - 1, r.left, r.top, c);
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
    DcRec* d = dcrec(dc);
    GdiRec* b = gdirec(brush);
    if (!d || !r || !b) return 0;
    outline(d, *r, b->color);
    return 1;
}

BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
    DcRec* d = dcrec(dc);
    if (!d) return FALSE;
    RECT rc{l, t, r, b};
    GdiRec* br = gdirec(d->brush);
    // Filled before the outline, because the fill covers the whole rectangle and would paint over
    // the frame.
    if (br && br->penstyle != PS_NULL) fillon(d, rc, br->color);
    GdiRec* pen = gdirec(d->pen);
    if (pen && pen->penstyle != PS_NULL) outline(d, rc, pen->color);
    return TRUE;
}

void DrawFace(HDC dc, const FACE* f) {
    DcRec* d = dcrec(dc);
    if (!d || !f || d->printer || !d->surface) return;
    // Works on a copy, so the caller's face keeps its client coordinates; both rectangles need the
    // same shift.
    FACE s = *f;
    s.rc = rectoffset(f->rc, d->origin.x, d->origin.y);
    s.inner = rectoffset(f->inner, d->origin.x, d->origin.y);
    BKTARGET t = target(d);
    bkface(&t, &s);
}

COLORREF SetTextColor(HDC dc, COLORREF c) {
    DcRec* d = dcrec(dc);
    if (!d) return 0;
    // Handed back so that the caller can restore it. The 0 returned for a bad DC looks the same as
    // black.
    COLORREF old = d->textcolor;
    d->textcolor = c;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF c) {
    DcRec* d = dcrec(dc);
    if (!d) return 0;
    COLORREF old = d->bkcolor;
    d->bkcolor = c;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    DcRec* d = dcrec(dc);
    if (!d) return 0;
    int old = d->bkmode;
    // drawrun compares this with OPAQUE to tell the back end whether to paint bkcolor behind the
    // text.
    d->bkmode = mode;
    return old;
}
