// The test driver: a test does whatever a user could and reads whatever a user could see.
//
// The program under test runs on a thread of its own (drvstart); the test thread is the user.
// Each action injects input through the headless back end and then lets the program run until it
// is idle again (waiting for input with nothing due), so that after every call the screen is
// settled. Reads look at the windows while the program waits. Without drvstart the test thread
// serves the queue itself after each action, as a main loop would (no modal loop can run then).
// Only one driver session at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../backend.h"
#include "../platform.h"

struct DRVBOX {  // a message box as it was shown
    HWND hwnd;
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
    int result;  // the button it ended with, 0 while open
    BOOL answered;
};

struct DRVRUN {   // a text run painted and still visible
    HWND window;  // the window that painted it
    int x, y;     // client coordinates of that window
    int cx;       // width in pixels
    std::string text;
    std::string face;
    int height;
    int weight;
    BOOL italic, underline;
    COLORREF fg;
};

// A fresh platform on the headless back end: clock at 0, screen 640x480, empty heap and queue.
void drvbegin(int screencx = 640, int screency = 480);
// Ends the program if it still runs (its loops unwind), records every message box nobody
// answered as a problem, shuts the platform down. Returns the problems (empty: all is well).
std::vector<std::string> drvend(void);

// Runs the program (for instance a WinMain) on its own thread, until it is idle or has ended.
void drvstart(std::function<int()> program);
BOOL drvrunning(void);
int drvexitcode(void);  // valid once the program ended
// Runs fn on the program's thread, as if a message had brought it there, then until idle.
void drvcall(std::function<void()> fn);
void drvidle(void);

// The virtual clock. drvadvance moves it forward in steps, to every moment a timer falls due,
// running the program until idle at each.
DWORD drvnow(void);
void drvadvance(DWORD ms);

// Finding windows
HWND drvmainwindow(void);             // the first visible overlapped window without an owner
HWND drvdialog(LPCSTR templateName);  // the newest live dialog made from that template
HWND drvcontrol(HWND dialog, int id);
HWND drvfocus(void);
HWND drvactive(void);

// Doing. Each returns FALSE when a user could not do it (window hidden, disabled, covered, item
// greyed or missing); nothing then happens.
BOOL drvkey(UINT vk, UINT mods = 0);                 // mods: KM_SHIFT, KM_CTRL, KM_ALT
BOOL drvtype(LPCSTR utf8);                           // into whatever has the focus
BOOL drvtypeinto(HWND dialog, int id, LPCSTR utf8);  // tabs to the control (text selected), types
BOOL drvclick(HWND hwnd);                            // left click in the middle of the window
BOOL drvdblclick(HWND hwnd);
BOOL drvclickat(int x, int y, BOOL dbl = FALSE);     // screen coordinates
BOOL drvdrag(const std::vector<POINT>& path);        // screen: press at the first point, move on, release
BOOL drvmenu(HWND hwnd, LPCSTR path);                // "File/Bulletin/Open": "&" and "\t..." ignored
BOOL drvmenucmd(HWND hwnd, UINT id);                 // the item with that command, through its pop-ups
BOOL drvsysmenu(HWND hwnd, LPCSTR item);             // an item of the system menu
BOOL drvselect(HWND dialog, int listid, int index);  // keyboard: focus the list, move there
BOOL drvdblclickitem(HWND dialog, int listid, int index);

// Message boxes
const DRVBOX* drvbox(void);          // the box on top, 0 when none is open
std::vector<DRVBOX> drvboxes(void);  // every box shown so far, in order
BOOL drvanswer(int button);          // chooses a button of the box on top

// Reading
std::string drvtext(HWND hwnd);  // window text (title, control text); a password field: its masks
std::string drvitemtext(HWND dialog, int id);
struct DRVITEM {
    std::string text;
    LPARAM data;
};
std::vector<DRVITEM> drvlist(HWND dialog, int id);
int drvlistsel(HWND dialog, int id);
BOOL drvenabled(HWND hwnd);  // the window and its ancestors take input
BOOL drvvisible(HWND hwnd);
BOOL drvcaptionactive(HWND hwnd);           // the caption as drawn (flashing inverts it)
int drvflashcount(HWND hwnd);               // FlashWindow inversions so far
UINT drvmenustate(HWND hwnd, LPCSTR path);  // MF_GRAYED / MF_CHECKED ..., 0xFFFFFFFF none
std::vector<DRVRUN> drvruns(HWND hwnd);     // text runs painted by the window and still showing
std::string drvclienttext(HWND hwnd);       // those runs as the screen shows them, rows joined by "\n"
int drvcursor(void);                        // BkCursor shape shown
std::string drvhelpfile(void);              // the help viewer: file, "" when closed
std::string drvhelptopic(void);             // title of the topic shown, "" at the index
std::vector<std::string> drvhelplines(void);
std::string drvclipboard(void);
