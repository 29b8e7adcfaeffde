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

// The Print command of a record window, named by its template ("SC_ADDRESS", "SC_MESSAGE",
// "SC_READMAIL", "SC_MAIL", "SC_TOPIC"): the main window and the dialog are disabled while the
// program title, the label lines, the list (bulletins) and the text are printed, page by page.
// A job that cannot be printed is reported in a box that says why.
void printrecord(HWND dialog, LPCSTR templ);

// CMD_PRINTER_SETUP: the default printer's driver opens its own set-up dialog ("DEVICEMODE").
void printersetup(HWND owner);
