// The platform demo: a main window with a menu, dialogs with every kind of control, a message
// box, a caption that flashes on a timer, and the help viewer, run in the terminal.
#pragma once

#include "platform.h"

// Commands of the main menu
enum {
    CMD_CONTROLS = 101,
    CMD_FIND = 102,
    CMD_PRINT = 103,
    CMD_EXIT = 104,
    CMD_UNDO = 110,
    CMD_CUT = 111,
    CMD_COPY = 112,
    CMD_PASTE = 113,
    CMD_DELETE = 114,
    CMD_FLASH = 120,
    CMD_MSGBOX = 121,
    CMD_SMALL = 122,
    CMD_LARGE = 123,
    CMD_HELPINDEX = 130,
    CMD_ABOUT = 131,
    CMD_SYSABOUT = 206,  // added to the system menu
};

// Controls of the dialogs
enum {
    ID_NAME = 201,
    ID_PASSWORD = 202,
    ID_NOTES = 203,
    ID_COLOURS = 204,
    ID_SMALL = 205,
    ID_LARGE = 206,
    ID_REMEMBER = 207,
    ID_VOLUME = 208,
    ID_VOLUMETEXT = 209,
    ID_HELP = 210,
    ID_FINDWHAT = 220,
    ID_MATCHCASE = 221,
    ID_FINDNEXT = 222,
};

#define FLASH_TIMER 1

extern const RESOURCES demoresources;
extern HINSTANCE demoinst;
extern HWND demomain;
extern HWND demofind;  // the modeless Find dialog while it is open
extern char demohelpfile[512];

int demorun(void);  // registers the class, makes the main window, runs the loop
void demostatus(LPCSTR text);
BOOL CALLBACK CONTROLSDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL CALLBACK FINDDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL CALLBACK ABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
