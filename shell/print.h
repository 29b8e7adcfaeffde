// Printing on the default printer (WIN.INI [windows] device=NAME,DRIVER,PORT) and its set-up.
#pragma once

#include "platform.h"

#define PRINTERENTRY_SIZE 256

// The default printer entry split into its three parts. -1 when it is missing, incomplete or
// too long to be read whole.
struct PRINTERENTRY {
    char device[PRINTERENTRY_SIZE];
    char driver[PRINTERENTRY_SIZE];
    char port[PRINTERENTRY_SIZE];
};
int printerentry(PRINTERENTRY* entry);

// A device context of the default printer, or 0 when there is none or it cannot be made.
HDC printerdc(void);

// Writes "LABEL  VALUE" at x, y: the texts of a label control and a value control of the dialog
// (valueId 0: no value).
void printfield(HDC dc, HWND dialog, int labelId, int valueId, int x, int y);

// The abort procedure of every job: lets the program's messages through, never cancels.
BOOL ABORTPROC(HDC dc, int code);

// What a record window prints, by control: its label lines (each the label's text, two blanks and
// the value's, or the label alone when value is 0; the first with label 0 ends them), the items
// of a list indented under them (list 0: none), and its multi-line text.
struct PRINTLINE {
    int label = 0, value = 0;
};
struct PRINTLAYOUT {
    PRINTLINE lines[4] = {};
    int list = 0;
    int text = 0;
};

// The Print command of a record window: the main window and the dialog are disabled while the
// program title and the layout's lines, list and text are printed, page by page. A job that
// cannot be printed is reported in a box that says why.
void printrecord(HWND dialog, const PRINTLAYOUT& layout);

// CMD_PRINTER_SETUP: the default printer's driver opens its own set-up dialog ("DEVICEMODE").
void printersetup(HWND owner);
