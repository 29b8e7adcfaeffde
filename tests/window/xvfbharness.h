// End-to-end tests of the programs in their window: each test has an X server of its own (Xvfb on
// a display it picks itself, so tests running side by side never meet), a private directory
// with WIN.INI, the database directory and the file in which the program writes what it shows
// (LARK_SHOWN). The test sends keys, text and clicks with xdotool, waits until the shown file
// says what it expects (never a fixed sleep), and reads the X window's title or a screenshot.
//
// xvfbend() (also run by the destructor) kills the program, the server, the window manager and
// the helpers left serving on every path; all run under `timeout`, so that even a test process
// that dies leaves nothing behind for long.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct XVFB {
    std::string dir;      // private: win.ini, db/, shown, stderr
    std::string display;  // ":N"
    pid_t server = -1;    // the process groups of the server, the window manager and the program
    pid_t wm = -1;
    pid_t other = -1;            // another program's window (xvfbother)
    std::vector<pid_t> servers;  // xclip serving a selection (xvfbsetselection)
    pid_t program = -1;
    pid_t child = -1;              // the program itself, under `timeout` (found by xvfbsignal)
    int status = -1;               // the program's exit status once it ended
    std::string window;            // the program's X window, found on the first input
    int originx = 0, originy = 0;  // its top-left on the X screen
    int cx = 0, cy = 0;            // its size in X pixels
    int scale = 1;                 // X pixels per pixel of the program (GDK_SCALE given to xvfbrun)
    ~XVFB();
};

// Makes the private directory (win.ini naming db/ as DBPath) and starts the server with a
// screen of cx x cy. False when the server did not come up within ten seconds.
bool xvfbstart(XVFB* x, int cx = 1024, int cy = 768);
// Starts a window manager (openbox) on the server, bound to only Alt+F4 (close), so that every
// other key reaches the program; false when it did not take the screen within ten seconds.
bool xvfbwm(XVFB* x);
// Starts a program (an argv) on the display with WININI, LARK_SHOWN and HOME in the private
// directory and its stderr in a file there. env adds "NAME=value" or, without "=", removes NAME.
bool xvfbrun(XVFB* x, const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
void xvfbend(XVFB* x);

// Polls until pred holds; false when timeoutms passed first. The default is generous: a wait
// ends as soon as pred holds, and a loaded machine (the whole suite at once) draws slowly.
bool xvfbwaitfor(const std::function<bool()>& pred, int timeoutms = 20000);
std::string xvfbshown(XVFB* x);  // the shown file as the program wrote it last
// Waits until the shown file contains text (or, with gone, until it does not).
bool xvfbwait(XVFB* x, const std::string& text, int timeoutms = 20000, bool gone = false);
// The program's exit status once it ended within timeoutms, else -1.
int xvfbended(XVFB* x, int timeoutms = 20000);
std::string xvfbstderr(XVFB* x);
// Sends a signal to the program itself (not to the `timeout` that runs it).
bool xvfbsignal(XVFB* x, int sig);

// A line of the shown file, split at its tabs, with the rect its last field gives (none: all 0).
struct SHOWNLINE {
    std::vector<std::string> fields;
    int left = 0, top = 0, right = 0, bottom = 0;
};
std::vector<SHOWNLINE> xvfblines(const std::string& shown);
// Waits for a line of kind ("control", "menubar", "menu", ...) one of whose fields is what (a
// control's id or text, a menu item's text), and clicks the middle of its rect.
bool xvfbclickon(XVFB* x, const std::string& kind, const std::string& what);

// xdotool key names ("Return", "Tab", "alt+f", "BackSpace", ...), to the program's window.
bool xvfbkeys(XVFB* x, const std::vector<std::string>& keys);
bool xvfbtype(XVFB* x, const std::string& utf8);
// Pixels of the program's window (times scale on X); the left button unless told.
bool xvfbclick(XVFB* x, int px, int py, int button = 1);
bool xvfbfindwindow(XVFB* x);  // waits for the program's X window: window, origin, size
bool xvfbmapped(XVFB* x);      // the program's window is shown (not iconified)
// A helper command on the display (xdotool, xclip ...); its stdout in *out.
bool xvfbcommand(XVFB* x, const std::vector<std::string>& argv, std::string* out = nullptr);
// The pixels of a column of the screen from the top down to y (ImageMagick's names for them,
// "srgb(0,0,128)" or "navy"), empty when they cannot be read.
std::vector<std::string> xvfbcolumn(XVFB* x, int sx, int y);
// Shows another program's window (xmessage) at the screen's right and gives it the keyboard.
bool xvfbother(XVFB* x);
// Another program (xclip) puts text on a selection ("clipboard" or "primary") and serves it.
bool xvfbsetselection(XVFB* x, const std::string& which, const std::string& text);
// What a selection holds, as another program reads it; "" when it holds no text.
std::string xvfbselection(XVFB* x, const std::string& which);
std::string xvfbtitle(XVFB* x);                        // the X window's title
bool xvfbscreenshot(XVFB* x, const std::string& png);  // the whole screen
