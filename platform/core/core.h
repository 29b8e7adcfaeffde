// The core's own records and helpers, shared by its files and by the test driver. Not for the
// application. All of it runs on one thread at a time.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "../backend.h"
#include "../face.h"
#include "../platform.h"

// ---- handles ---------------------------------------------------------------------------------
// Numbers 1..0xFFFF; a freed number comes back only after every other free one was handed out.
struct HandleSpace {
    std::unordered_map<WORD, void*> live;
    WORD next = 1;
};
WORD handlenew(HandleSpace& space, void* rec);  // 0 when all are in use
void* handleget(const HandleSpace& space, const void* handle);
void handledrop(HandleSpace& space, const void* handle);
inline WORD handleword(const void* h) { return (WORD)(UINT_PTR)h; }
template <typename H>
inline H handlemake(WORD w) {
    return (H)(UINT_PTR)w;
}

// ---- instances and resources -----------------------------------------------------------------
struct InstRec {
    std::string module;
    const RESOURCES* res;
};

// ---- classes and windows ---------------------------------------------------------------------
struct ClassRec {
    std::string name;
    WNDCLASS wc;
    std::string menuname;
    std::vector<BYTE> extra;
    bool global;
};

struct ScrollInfo {
    int min = 0, max = 100, pos = 0;
    bool shown = false;
    bool dragging = false;  // the thumb is held: it is drawn at dragpos
    int dragpos = 0;
};

struct DialogRec {
    DLGPROC proc;
    std::string templ;  // the template's name, "#n" for a number
    int defid;
    HWND lastfocus;    // the control to give the focus back to on activation
    HWND savedfocus;   // the focus as the dialog was last deactivated or hidden, for WM_SETFOCUS
    HWND lookdefault;  // the button currently drawn as default
    bool modal, ended;
    bool live;       // made: the dialog procedure gets messages from here on
    bool holdfocus;  // the dialog itself takes the focus: it does not pass it on
    int result;
    int* modalresult;  // DialogBox's copy of the result, which outlives the window
};

enum WindowKind { WK_APP, WK_DIALOG, WK_MENUPOPUP, WK_MSGBOX, WK_HELP, WK_MENUSINK };

struct WndRec {
    HWND hwnd;
    ClassRec* cls;
    WNDPROC proc;
    HINSTANCE inst;
    HWND parent;                 // children
    HWND owner;                  // top-level windows
    std::vector<HWND> children;  // top of the z-order first, which is also the tab order
    DWORD style, exstyle;
    RECT rc;  // window rect: screen coordinates for top-level windows, parent client for children
    std::string text;
    WORD id;
    HMENU menu;
    HMENU sysmenu;
    std::vector<BYTE> extra;
    LONG_PTR userdata;
    RECT invalid;  // client coordinates
    bool hasinvalid, erase, ncdirty;
    bool active;    // the caption state from WM_NCACTIVATE
    bool flashed;   // FlashWindow has inverted it
    bool flashing;  // FlashWindow(TRUE) since the last FlashWindow(FALSE) or activation
    int flashcount;
    bool destroying;
    bool followscreen;  // made with the default size: follows the screen size
    bool needsize;      // a top-level window not yet shown: WM_SIZE and WM_MOVE wait for its first show
    bool desktopframe;  // the main window framed by the desktop (SM_DESKTOPFRAME): no caption or border
    RECT restorerc;     // the rect before maximising
    HFONT font;
    ScrollInfo vscroll, hscroll;
    ScrollInfo ctlscroll{.min = 0, .max = 0};  // the bar of a scroll-bar control: no range at first
    int kind;                                  // WindowKind
    std::unique_ptr<DialogRec> dlg;
    void* internal;  // the record of a core window (menu pop-up, message box, help viewer)
};

WndRec* wnd(HWND hwnd);  // 0 for anything that is not a live window
bool istoplevel(const WndRec* w);
HWND toplevelof(HWND hwnd);
bool isdescendant(HWND ancestor, HWND hwnd);  // hwnd is ancestor or below it
bool iswindowenabledtree(HWND hwnd);          // it and every ancestor enabled
bool iswindowvisibletree(HWND hwnd);

// Window geometry, all relative to the window's outer top-left corner.
struct NcLayout {
    RECT inner;    // inside the border
    RECT caption;  // empty when none
    RECT menubar;
    RECT vscroll, hscroll;
    RECT client;
    UINT borderstate;  // FS_THICK / FS_DLGFRAME / FS_THIN, 0 none
};
void nclayout(const WndRec* w, NcLayout* out);
void windowsurface(HWND hwnd, HWND* surface, POINT* origin);  // origin of the window rect in it
void clientsurface(HWND hwnd, HWND* surface, POINT* origin);  // origin of the client area
RECT clientrectof(const WndRec* w);                           // 0,0-based
int nchittest(HWND hwnd, POINT screen);
// The caption shows a minimize box: the style asks for one and the back end can minimize.
bool hasminbox(const WndRec* w);

// ---- queue ----------------------------------------------------------------------------------
struct InputEvent {
    int kind;  // IE_KEY, IE_MOUSE
    UINT vk;
    UINT mods;
    uint32_t ch;
    bool down;
    int mouse;  // BkMouse
    int x, y;
    int wheel;
    DWORD time;
};
enum { IE_KEY, IE_MOUSE };

struct Timer {
    HWND hwnd;
    UINT id;
    UINT period;
    DWORD due;
    TIMERPROC proc;
    unsigned long order;
};

// What fetch() is for.
#define FETCH_REMOVE 0x01
#define FETCH_WAIT 0x02
#define FETCH_KEEPQUIT 0x04  // a modal loop: leave the quit request for the main loop

// ---- menus -----------------------------------------------------------------------------------
struct MenuItem {
    UINT flags;
    UINT id;
    HMENU sub;
    std::string text;
};
struct MenuRec {
    std::vector<MenuItem> items;
    bool popup;
    bool sysmenu;
};
MenuRec* menurec(HMENU menu);

// ---- GDI -------------------------------------------------------------------------------------
enum GdiKind { GDI_FONT, GDI_BRUSH, GDI_PEN, GDI_BITMAP };
struct GdiRec {
    int kind;
    LOGFONT lf;
    COLORREF color;
    int penstyle;
    bool stock;
    int selected;  // device contexts that hold it
};
struct PRINTERDRIVER;
struct DcRec {
    HWND hwnd;
    bool paint;  // made by BeginPaint
    HWND surface;
    POINT origin;  // surface coordinates of the DC's 0,0
    RECT clip;     // surface coordinates
    HFONT font;
    HBRUSH brush;
    HPEN pen;
    BKFONT bkfont;
    TEXTMETRIC tm;
    COLORREF textcolor, bkcolor;
    int bkmode;
    POINT pos;
    const PRINTERDRIVER* printer;
    void* job;
    ABORTPROCTYPE abortproc;
    bool docstarted, failed;
};
DcRec* dcrec(HDC dc);
GdiRec* gdirec(HGDIOBJ obj);
HDC makedc(HWND hwnd, bool paint, const RECT* cliplocal);
HDC printerdcnew(const PRINTERDRIVER* drv, void* job);
BOOL drawrun(HDC dc, int x, int y, LPCSTR s, int len, int underline);
int dctextwidth(HDC dc, LPCSTR s, int len);
void realizefont(DcRec* dc);  // bkfont and tm for the selected font on the DC's device
void defaultmapfont(const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm);
int defaulttextwidth(const BKFONT* font, LPCSTR s, int len);

// ---- the whole state -------------------------------------------------------------------------
struct CaretState {
    HWND owner;
    int cx, cy;
    POINT pos;
    int hidden;  // ShowCaret/HideCaret nesting; shown while 0
};

struct BoxLog {  // every message box shown, for the driver
    HWND hwnd;
    HWND owner;
    std::string text, caption;
    UINT style;
    int result;
};

// A window procedure at work, and the window whose procedure sent it the message (0 when the
// queue delivered it or no procedure was running). A frame of 0 marks a modal loop: what the loop
// itself sends comes from no procedure, whoever called the loop.
struct ProcCall {
    HWND hwnd;
    HWND sender;
};

struct Core {
    BACKEND be{};
    HINSTANCE system = nullptr;  // the instance of the built-in classes
    HandleSpace windows, menus, gdi, dcs, instances, cursors;
    std::vector<std::unique_ptr<ClassRec>> classes;
    std::vector<std::unique_ptr<WndRec>> graveyard;  // destroyed windows, freed when safe
    std::vector<HWND> toplevels;                     // top first
    HWND desktop = nullptr;
    HWND focus = nullptr, active = nullptr, capture = nullptr;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::deque<MSG> routed;  // input already routed, waiting for a fetch that takes it
    bool quit = false;
    int quitcode = 0;
    bool terminating = false;     // the session ended: every loop unwinds
    int procdepth = 0;            // window procedures running
    std::vector<ProcCall> calls;  // the procedures running, innermost last (messagesender)
    DWORD msgtime = 0;
    UINT keymods = 0;  // modifiers of the message last taken
    bool lbuttondown = false;
    std::vector<Timer> timers;
    unsigned long timerorder = 0;
    UINT nexttimerid = 1;
    CaretState caret{};
    RECT caretshown{0, 0, 0, 0};  // what the back end shows
    HWND caretsurface = nullptr;
    HCURSOR cursor = nullptr;
    int cursorcount = 0;
    int shownshape = -1;
    std::string clipboard;
    bool hasclipboard = false;
    std::vector<BoxLog> boxes;
    int screencx = 640, screency = 480;
    POINT lastclick{-1000, -1000};
    DWORD lastclicktime = 0;
    HWND lastclickwnd = nullptr;
    POINT mousepos{0, 0};
    HWND mousewnd = nullptr;
    bool tracking = false;         // a menu or a move is being tracked: the sink window gets all input
    HWND menuhilitewnd = nullptr;  // the window whose bar item the menu tracker highlights
    int menuhilite = -1;
    HWND sink = nullptr;
    std::vector<BKSURFACE> shownsurfaces;
    void* help = nullptr;  // help viewer state
};
extern Core core;

// ---- helpers across files --------------------------------------------------------------------
DWORD nowms(void);
LRESULT callproc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HWND sender);
HWND runningwindow(void);  // the window whose procedure runs innermost, 0 in none
int fetch(MSG* out, HWND filter, UINT first, UINT last, UINT how);  // 1 a message, 0 WM_QUIT, -1 none
void freegraveyard(void);
void dropwindowmessages(HWND hwnd);
void killwindowtimers(HWND hwnd);
DWORD nexttimerdue(bool* any);
BOOL takeinput(MSG* out);  // the next input event as a routed message; FALSE when none left
void surfacesupdate(void);
void ncinvalidate(HWND hwnd);
void ncpaint(HWND hwnd);
void drawnc(HWND hwnd);
void ncscrollclick(HWND hwnd, int hit, POINT screen);
int cursorshape(void);
void invalidatewindow(HWND hwnd, const RECT* r, bool erase);  // client coordinates
void invalidatetree(HWND hwnd);                               // the window and all below it
void sendgeometry(HWND hwnd);  // WM_SIZE and WM_MOVE with the window's client size and place
bool nextpaint(HWND filter, HWND* out);
void activate(HWND hwnd, int how);            // WA_ACTIVE / WA_CLICKACTIVE
void activatenext(HWND leaving);              // the active window goes: activate its owner or the next
void dlgfocuschanged(HWND control);           // the default-button look follows the focus
void dlgsetfocus(HWND dialog, HWND control);  // as Tab does: an edit's text is selected
HWND dlgarrival(HWND dialog, HWND control);   // a radio button: the checked one of its group
HWND dlgfirstfocus(HWND dialog);              // where the focus goes first: 0 no control takes it
void caretwindowgone(HWND hwnd);
void caretupdate(void);
void cursorupdate(void);
HMENU makesysmenu(const WndRec* w);
void menuwindowgone(HWND hwnd);
void trackmenu(HWND hwnd, bool sys, uint32_t key, POINT* mouse);  // key: Alt+key; mouse: a click
bool menuopen(void);                                              // the menu tracker runs
// REQUIRES: !core.tracking. Key and mouse input goes to core.sink until trackstop().
void trackstart(void);
void trackstop(void);
// One message: true for input to the sink (in *out); anything else is dispatched, false.
bool trackfetch(MSG* out);
// mouse: a drag of the caption (moving) or of a frame's edge (sizing, hit its HT* area)
void trackmovesize(HWND hwnd, bool size, POINT* mouse, int hit = HTNOWHERE);
HWND menutarget(HWND hwnd, bool sys);
HWND pointwindow(
    POINT
        screen);  // the deepest visible window there, disabled ones included    // the window whose menu Alt+key opens
void menubarlayout(HWND hwnd, std::vector<RECT>* items);    // window-relative item rects
void menupopupitems(HWND popup, std::vector<RECT>* items);  // item rects of an open pop-up
HMENU menupopupmenu(HWND popup);
const DLGTEMPLATEDEF* finddialogdef(HINSTANCE inst, LPCSTR name);
const MENUDEF* findmenudef(HINSTANCE inst, LPCSTR name);
const MODULEDEF* findmodule(LPCSTR name);
void registerbuiltinmodules(void);
void waitforinput(void);  // flush the drawing, then wait until input or the next timer
bool isdialog(HWND hwnd);
HWND dialogof(HWND control);  // the dialog a control sits in, or 0
void registerinternalclasses(void);
ATOM registerclassfor(const WNDCLASS* wc, bool global);
LRESULT msgboxproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool msgboxhas(HWND box, int button);  // an open message box shows that button
LRESULT helpproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT menupopupproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void helpreset(void);
void heapreset(void);
void modulereset(void);
void gdireset(void);
// Serves the queue until done() holds: the dialog's own messages through the dialog manager.
// Returns 0, or -1 when the session ended first.
int modalloop(HWND dialog, bool (*done)(void* arg), void* arg);

// Back-end calls with their defaults.
void bkfill(const BKTARGET* t, const RECT* r, COLORREF c);
void bktext(const BKTARGET* t, const BKTEXT* run);
void bkline(const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF c);
void bkface(const BKTARGET* t, const FACE* f);
void bkflush(void);
void bkbeep(void);
void bkmapfont(const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm);
int bktextwidth(const BKFONT* font, LPCSTR s, int len);
int metric(int index);
const BKFONT* systemfont(TEXTMETRIC* tm);

// Rectangles
inline bool rectempty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT rectintersect(const RECT& a, const RECT& b);
RECT rectunion(const RECT& a, const RECT& b);
inline RECT rectoffset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline bool rectcontains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
// Letter case as ASCII has it, whatever the locale: the one fold of names, keys and mnemonics.
uint32_t asciifold(uint32_t ch);  // A..Z to a..z, every other character as it is
bool streqi(const std::string& a, const std::string& b);
// A regular file's whole text, at most limit bytes (textfile.cpp); false with why ("not a
// regular file", too large, the system's reason) and text empty otherwise.
bool textfileread(const std::string& path, size_t limit, std::string* text, std::string* why);
void pushfront(std::vector<HWND>& v, HWND h);  // the top of a z-order
