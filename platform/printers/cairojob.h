// A print job drawn with cairo and pango onto a PDF or PostScript stream: what every driver
// shares. Device pixels are 1/300 inch with 0,0 at the top-left of the printable area, which
// leaves a quarter inch unprinted on every side of the paper.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "printdrv.h"
#include "printersettings.h"

#define PRINTER_DPI 300
#define PRINTER_EDGE 75    // unprinted, on every side
#define PRINTER_POINTS 10  // the size of the default font

struct CairoJob {
    bool postscript;
    const PAPER* paper;
    std::string target;  // PDF, PS: the file or folder; CUPS: the destination
    std::string file;    // the file the document goes to, once started
    FILE* out;
    bool writefailed;
    cairo_surface_t* surface;
    cairo_t* cr;
    PangoContext* measure;                     // measures before and during the document
    PangoLayout* layout;                       // draws, while a document is open
    std::vector<PangoFontDescription*> fonts;  // BKFONT::id - 1
};

// A job on the paper of the driver's settings ("PDF", "PS", "CUPS": its WIN.INI section).
CairoJob* cairojobnew(LPCSTR driver, bool postscript);
// Drops an unfinished document (its file is removed) and frees the job.
void cairojobfree(CairoJob* job);
// Starts the document on an open file, which the job then owns. > 0 started.
int cairojobstart(CairoJob* job, FILE* out, const std::string& file);
// Finishes the document and closes its file, which stays. > 0, or SP_ERROR / SP_OUTOFDISK.
int cairojobend(CairoJob* job);
// Abandons the document: its file is closed and removed.
void cairojobdrop(CairoJob* job);

// The entries of PRINTERDRIVER that every driver shares; job is a CairoJob.
void cairocaps(void* job, PRINTERCAPS* caps);
void cairomapfont(void* job, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm);
int cairotextwidth(void* job, const BKFONT* font, LPCSTR s, int len);
void cairotext(void* job, int x, int y, LPCSTR s, int len, const BKFONT* font, COLORREF fg);
void cairoline(void* job, int x1, int y1, int x2, int y2, COLORREF color);
int caironewframe(void* job);
