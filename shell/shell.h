// The application shell: start-up and end, the main window with its command table, the logon,
// the new-mail watch, painting, About box and help, and the dialog helpers that every record
// and list window uses.
#pragma once

#include <initializer_list>

#include "commands.h"
#include "platform.h"
#include "stringids.h"

#define PROGRAM_TITLE "Larkpost"

#define TIMER_FLASH 102     // every second while unread mail waits
#define TIMER_WATCH 103     // every minute; every fifth tick looks for new mail
#define TIMER_MAILSTAT 104  // every few seconds: have AdrMsgDB's files changed?
#define TIMER_CHECK 105     // while the new-mail check goes on: its next slice

#define LOGONID_SIZE 20  // LogonId: at most 19 characters
#define NEWPASSWORD_MAX 24

// A way the main window opens a window as its record window: for the kind in the mode, and by
// the File menu's route command (0: none), which closes the record window and asks for both.
struct WINDOWROUTE {
    int mode = 0, kind = 0;
    UINT route = 0;
};

// A window the main window can open, a record or list window or one of its modal dialogs: the
// template and dialog procedure; the modes and kinds it is the record window for; the commands
// by which other windows ask for it as the record window (show, with the status showstatus, or
// 0 for the mode's: updating in mode Open, else reading) or as the list window over it
// (showlist); and what follows once it has opened for a kind (opened: the kind command's lParam).
struct WINDOWDEF {
    LPCSTR templ = nullptr;
    DLGPROC proc = nullptr;
    WINDOWROUTE routes[3] = {};  // the first with mode 0 ends them
    UINT show = 0, showlist = 0;
    int showstatus = 0;
    void (*opened)(LPARAM lParam) = nullptr;
};

// What differs between the two programs.
struct PROGRAMDEF {
    LPCSTR name;       // "larkadmin": command name, in messages
    LPCSTR module;     // "LARKADMIN": the instance's module name
    LPCSTR classname;  // the main window class
    const RESOURCES* resources;
    BOOL admin;                       // creates missing databases and the help file; has the Address menu
    const WINDOWDEF* const* windows;  // ends with a null entry; windows missing open nothing
};

// Program-wide state
extern const PROGRAMDEF* Program;
extern HINSTANCE hInst;
extern HWND hwndMain;  // none before creation and after the message loop
extern HWND RecordWindow;
extern HWND ListWindow;
extern FARPROC RecordProc;  // procedure instances, freed by the dialogs themselves
extern FARPROC ListProc;
extern BOOL DbReady;  // every database opened and its field set allocated
extern FARPROC lpEditFilter;
extern char LogonId[LOGONID_SIZE];
extern char BootstrapUserId[LOGONID_SIZE];

// Main window state
extern int CurMode, ReqMode, CurKind, ReqKind;
extern int StatusId;
extern HWND FocusTarget;
extern int WatchCount;
extern BOOL Flashing;

// Start-up and end
int WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int show);
int maildbinit(void);
// Every normal end comes here (Exit, the window manager's close, the end of the session): the
// record window is closed first, so that a record opened for update is released.
void maildbexit(void);
void recordwindowsclose(void);
void helpfilewrite(void);  // the help file beside the databases, when it is missing there
// Ends the program at once with the code: the error box with the quit flag comes here.
[[noreturn]] void shellquit(int code);
// Shows a failure in a stop box over the window with the focus, which gets the focus back.
void shellshowerror(const char* text, const char* caption);

// How long an action waits for a database another workstation has open: WIN.INI
// [LARKPOST] LockWait, in seconds (default 10). A value that is no number from 0 to 600 is
// refused with -1 (isamlockwait unchanged): a negative one would wrap into a wait of days.
// WIN.INI [LARKPOST] DBPath, else the current directory with "/" appended. DBPATH_READSIZE
// bytes hold more than any directory allowed, so a longer one is seen, never cut.
#define DBPATH_READSIZE 512
void dbpathread(char* dir, int size);
#define LOCKWAIT_DEFAULT 10
#define LOCKWAIT_MAX 600
int lockwaitread(void);
// WIN.INI [LARKPOST] Sync, how much each action syncs: full (the default), normal or off;
// anything else keeps full.
void syncread(void);
extern void (*QuitHook)(void);  // set by the program to restore its terminal first
// Run in place of the session once the logon has succeeded (the mail export, for one): the
// program then ends with its result as the exit code. Null for the ordinary session.
extern int (*LogonTask)(void);

// The request from outside the program: re-index (SIGUSR1 from the same user)
void shellsignalsinstall(void);
void shellsignalspoll(void);  // from the back end's wait: acts on what arrived

// Main window
LRESULT WINDOWPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int docommand(HWND hwnd, UINT command, LPARAM lParam);  // 1 handled, 0 route, -1 not ours
void openrecordwindow(LPCSTR templ, FARPROC procInstance, int mode, int kind);
void openlistwindow(LPCSTR templ, DLGPROC proc, int mode, int kind);
DLGPROC windowprocedure(LPCSTR templ);  // the program's procedure for a template, or 0
// The program's record window for the kind in the mode (0: in any mode), its File menu route
// by command, and the window another window asks for by command; 0 when it has none.
const WINDOWDEF* windowforkind(int mode, int kind);
const WINDOWROUTE* windowroute(UINT command);
const WINDOWDEF* windowasked(UINT command);
void settitle(void);
void setstatus(int id);
void paintstatus(HWND hwnd, HDC dc);
void painttitle(HWND hwnd, HDC dc);
void aboutbox(void);
void helpindex(void);

// Logon and the new-mail watch
BOOL LOGONWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CONFIRMDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUTBOXWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void watchstart(void);
void watchrestart(void);
void watchtimer(UINT id);
void watchnow(void);    // the look-up at once, which counts as well
void watchfound(void);  // the look-up found unread mail: flashing, unless it is already
void watchbusy(void);   // the look-up found AdrMsgDB in use: the next tick looks again

// The notices of new mail beyond the flashing caption, as the program's back end gives them;
// each may be null. title(null) puts back the title that was there before.
struct MAILNOTICE {
    void (*desktop)(LPCSTR summary, LPCSTR body);
    void (*bell)(void);
    void (*title)(LPCSTR text);
};
extern MAILNOTICE MailNotice;
extern int UnreadCount;     // the user's unread mails at the last count; -1 before one
void mailwatchstart(void);  // the cheap watch's timer
void mailwatchtick(void);   // its tick: the look-up at once when the files changed
void mailcheckstart(void);  // the look-up from the user's first link on; a check under way starts over
void mailcheckslice(void);  // its next slice; once all is seen, the count and the news of arrivals
void mailwatchseen(void);   // the in-tray was opened: the title goes back, a check under way flashes nothing
void mailwatchreset(void);  // a new program run: nothing counted or told yet

// Dialog helpers
HLOCAL handlerealloc(HLOCAL block, UINT bytes, UINT flags);
HLOCAL dlgtextget(HWND dialog, HLOCAL block, int controlId);
void dlgtextset(HWND dialog, HLOCAL block, int controlId);
HLOCAL handlecopy(HLOCAL target, HLOCAL source);
HLOCAL handleset(HLOCAL block, const char* text);  // the new block, holding a copy of text
// The selected entry's ID ("%8ld" of its item data), or "" when none is selected or the data is
// no ID (below 0 or above LISTID_MAX).
#define LISTID_MAX 99999999L
#define LISTID_SIZE 12
void listselid(HWND dialog, char* out);  // REQUIRES: out holds LISTID_SIZE bytes
// The list's tab stops under the headings (controls above it), from the list's left edge.
void listtabstops(HWND dialog, int listId, std::initializer_list<int> headings);
int firstblank(HWND dialog, ...);  // control ids, then 0
void menuenable(HWND window, BOOL enable, ...);
void controlsenable(HWND dialog, BOOL enable, ...);
int msgbox(int textId, int captionId, UINT style);
int msgboxfor(int textId, const char* name, int captionId, UINT style);  // "%s" in the text: name
void titleuser(HWND window);
void centerwindow(HWND window);
// The procedure of a dialog that only shows: fill at WM_INITDIALOG, then centred; Cancel ends it.
BOOL showdialogproc(HWND dialog, UINT message, WPARAM wParam, void (*fill)(HWND));
void captionshow(HWND dialog, WPARAM active);  // the caption follows enabling and showing
void editfilterset(HWND dialog, int controlId);
// The dialog's push buttons scroll the text control with PgUp, PgDn, Up, Down, Home and End.
void scrollkeysset(HWND dialog, int textId);
LRESULT MULTILINEEDITFILTER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Ctrl+F from the main message loop: asks the main window for Find. TRUE when the key was it.
BOOL findkey(const MSG* msg);
// Typed text: the end of the program (Exit, the close box, the end of the session) asks before it
// loses what was typed into the record window and not saved, and so does the close of a record
// window (its Close, Escape, another window taking its place). typedsaved: all of it is saved.
BOOL endconfirmed(void);           // TRUE: nothing typed is lost, or the user chose to lose it
BOOL closeconfirmed(HWND dialog);  // the same for closing it; on TRUE its text counts as given up
void typedsaved(HWND dialog);

// The focus target and the Edit menu
void focustargetset(HWND lost);
// Hands the focus back, on every way out, to the window that had it: after a dialog box or a
// print job the keys go on where the user was typing.
struct FOCUSKEPT {
    HWND had = GetFocus();
    FOCUSKEPT() = default;
    FOCUSKEPT(const FOCUSKEPT&) = delete;
    FOCUSKEPT& operator=(const FOCUSKEPT&) = delete;
    ~FOCUSKEPT() {
        if (IsWindow(had) && IsWindowEnabled(had) && IsWindowVisible(had)) SetFocus(had);
    }
};
void editmenuopen(void);
void editcommand(UINT command);

// Procedure instances of dialog and window procedures, and the procedures they stand for
FARPROC procinstance(DLGPROC proc);
FARPROC procinstance(WNDPROC proc);
DLGPROC dlgproc(FARPROC instance);
WNDPROC wndproc(FARPROC instance);
