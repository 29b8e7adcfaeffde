// The terminal back end: the programs drawn in a real terminal with ncursesw, driven by its
// keyboard and mouse. A program's main opens the terminal, hands the back end to the platform,
// runs, and closes the terminal again:
//
//     TERMSETTINGS set;
//     terminalsettings(&set);
//     BACKEND be;
//     if (!terminalopen(&set, &be)) return 1;
//     platforminit(&be);
//     int code = program();
//     platformshutdown();
//     terminalclose();
//
// The terminal is also restored on exit(), on SIGINT, SIGTERM and SIGHUP (which first ask the
// program to end its session) and on a crash. What the program writes to stderr meanwhile is
// kept and written out after the screen is restored.
#pragma once

#include "../backend.h"

struct TERMSETTINGS {
    BOOL mouse;      // take the mouse; off leaves the terminal's own text selection
    BOOL clipboard;  // copy also to the terminal's clipboard (OSC 52)
    int colours;     // -1 as many as the terminal has, 0 none, 8 or 16
};

// WIN.INI [Terminal] Mouse=, Clipboard=, Colours= (0/1, off/on, no/yes; Colours a number), then
// the environment: LARK_MOUSE, LARK_CLIPBOARD, LARK_COLOURS, and NO_COLOR for none.
void terminalsettings(TERMSETTINGS* out);
// Sets the terminal up and fills the back end. FALSE (with a message on stderr) when stdin or
// stdout is not a terminal or the terminal cannot be used.
BOOL terminalopen(const TERMSETTINGS* settings, BACKEND* be);
void terminalclose(void);
// Sets the terminal's title (UTF-8) while the terminal is open. Null puts back the one it had
// before, as closing the terminal does; a terminal that cannot gets back instead.
void terminaltitle(LPCSTR text, LPCSTR back);
