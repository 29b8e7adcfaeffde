// The state of the open terminal, shared by the files of the terminal back end.
#pragma once

#include <array>
#include <string>

#include "terminal.h"
#include "termscreen.h"

struct TTERM {
    bool open = false;
    TERMSETTINGS settings{};
    bool utf8 = true;  // the locale's character set is UTF-8; else line drawing is ACS
    TSCREEN screen;
    std::vector<TCELL> shown;  // what the terminal shows now; empty: everything is redrawn
    bool redraw = true;
    std::array<short, 256> pairs{};  // the ncurses pair of each foreground and background, 0 none yet
    int nextpair = 1;
    // Input
    bool pasting = false;
    std::string paste;
    bool ownpaste = false;  // the clipboard is being set from a paste: not sent back
    int held = 0;           // mouse buttons held (1 left, 2 right)
    // Signals
    int sigpipe[2] = {-1, -1};
    std::string resetseq;  // written to the terminal to restore it in an emergency
};

extern TTERM term;

// terminal.cpp
bool talternate(void);  // the terminal has a screen of its own that leaving gives back

// termoutput.cpp
int toutputinit(void);  // starts colours; the colours the screen gets
void tflush(void* ctx);
// terminput.cpp
void tinputinit(void);
void tmodes(bool on);      // mouse reports (when set) and bracketed paste, on or off
void tresized(void);       // the terminal's size as it now is, to the screen and the core
bool tinputpending(void);  // delivered something (reads what ncurses has without waiting)
void tdeliverpaste(void);
// termsignal.cpp
bool tsignalsinstall(void);
void tsignalsremove(void);
void tsignalspoll(void);                          // acts on signals that arrived: suspend, end of session
void tresetprepare(void);                         // once ncurses runs: what temergency() writes
void temergency(void);                            // restores the terminal from a signal handler
void twriteall(int fd, const char* p, size_t n);  // async-signal-safe
// termstderr.cpp
void tcaptureerr(void);
void treleaseerr(void);
void terremergency(void);  // from a signal handler: stderr back, with what it got
// termclip.cpp
void tclipboard(void* ctx, LPCSTR text);
std::string tbase64(const char* data, size_t len);
