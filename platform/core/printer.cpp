// Printer device contexts: made by a printer driver module, with its capabilities and the
// escapes a print job uses.
#include <cstring>
#include <string>

#include "../printdrv.h"
#include "core.h"

// Opens printer contexts through a driver module and forwards capability queries and job escapes
// to it. CreateDC binds the job that the driver opened to the context, and GetDeviceCaps and
// Escape hand that job back to the driver. Within Escape, docstarted keeps the order: STARTDOC
// must succeed before NEWFRAME, ENDDOC or ABORTDOC, which otherwise return SP_ERROR. The failure
// text is shared by all contexts and is emptied when a printer is opened or a document started.
static std::string why;

void printerfailure(LPCSTR text) { why = text ? text : ""; }
// The pointer holds only until the text next changes, so a caller that keeps it needs a copy.
LPCSTR printerwhy(void) { return why.c_str(); }

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void*) {
    if (driver && lstrcmpi(driver, "DISPLAY") == 0) return makedc(nullptr, false, nullptr);
    why.clear();
    const MODULEDEF* m = findmodule(driver);
    if (!m || !m->printer) {
        why = std::string("there is no printer driver \"") + (driver ? driver : "") + "\".";
        return nullptr;
    }
    void* job = m->printer->open(device ? device : "", port ? port : "");
    if (!job) return nullptr;
    HDC dc = printerdcnew(m->printer, job);
    // Without a context nothing else refers to the job, so it is closed here or it would leak.
    if (!dc) m->printer->close(job);
    return dc;
}

int GetDeviceCaps(HDC dc, int index) {
    DcRec* d = dcrec(dc);
    if (!d) return 0;
    PRINTERCAPS c{};
    if (d->printer) {
        d->printer->caps(d->job, &c);
    } else {
        c.horzres = c.physcx = core.screencx;
        c.vertres = c.physcy = core.screency;
        c.dpix = c.dpiy = 96;
    }
    switch (index) {
    case DRIVERVERSION: return 0x300;
    case TECHNOLOGY: return d->printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Dots to millimetres in whole numbers: 2400 dots at 300 per inch give 609600 / 3000, cut to
    // 203. A resolution of zero gives 0 instead of a division by zero.
    case HORZSIZE: return c.dpix ? c.horzres * 254 / (c.dpix * 10) : 0;
    case VERTSIZE: return c.dpiy ? c.vertres * 254 / (c.dpiy * 10) : 0;
    case HORZRES: return c.horzres;
    case VERTRES: return c.vertres;
    case BITSPIXEL: return d->printer ? 1 : 8;
    case PLANES: return 1;
    case NUMCOLORS: return d->printer ? 2 : 16;
    case ASPECTX:
    case ASPECTY: return 100;
    case LOGPIXELSX: return c.dpix;
    case LOGPIXELSY: return c.dpiy;
    case RASTERCAPS: return 0;
    }
    return 0;
}

int Escape(HDC dc, int escape, int incount, LPCSTR indata, void* outdata) {
    DcRec* d = dcrec(dc);
    if (!d || !d->printer) return 0;
    const PRINTERDRIVER* p = d->printer;
    PRINTERCAPS c{};
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!indata || incount < (int)sizeof(int)) return 0;
        int e;
        // Copied bytewise because indata is a char pointer and need not be aligned for an int.
        memcpy(&e, indata, sizeof e);
        return e >= NEWFRAME && e <= QUERYESCSUPPORT;
    }
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
        if (!outdata) return 0;
        p->caps(d->job, &c);
        *(POINT*)outdata = escape == GETPHYSPAGESIZE ? POINT{c.physcx, c.physcy} : POINT{c.offsetx, c.offsety};
        return 1;
    case SETABORTPROC: d->abortproc = (ABORTPROCTYPE)(const void*)indata; return 1;
    case STARTDOC: {
        if (d->docstarted) return SP_ERROR;
        why.clear();
        int r = p->startdoc(d->job, indata ? indata : "");
        // Only a positive result opens the document; after any other, NEWFRAME is refused.
        d->docstarted = r > 0;
        d->failed = false;
        return r;
    }
    case NEWFRAME: {
        if (!d->docstarted) return SP_ERROR;
        // The driver lets the program breathe while it spools the page.
        if (d->abortproc && !d->abortproc(dc, 0)) {
            p->abortdoc(d->job);
            d->docstarted = false;
            return SP_APPABORT;
        }
        int r = p->newframe(d->job);
        // The document stays open after a failed page, so ENDDOC or ABORTDOC still reaches the
        // driver.
        if (r < 0) d->failed = true;
        return r;
    }
    case ENDDOC: {
        if (!d->docstarted) return SP_ERROR;
        // Cleared first, so the document counts as closed whatever the driver returns.
        d->docstarted = false;
        return p->enddoc(d->job);
    }
    case ABORTDOC:
        if (!d->docstarted) return SP_ERROR;
        d->docstarted = false;
        return p->abortdoc(d->job);
    }
    return 0;
}
