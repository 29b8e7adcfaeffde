// The window system the programs are written against: windows and classes, messages and the
// queue, dialogs and the dialog manager, menus, timers, message boxes, the local heap, WIN.INI,
// procedure instances and built-in modules, GDI and printing, the cursor, help and the clipboard.
//
// Names follow the calls the application makes; numeric values are this layer's own except
// WM_USER (0x400), so that the application's private UM_COMMAND is 0x500. Coordinates are virtual
// pixels of a 640x480-style screen with an 8x16 system font; a dialog unit is 1/4 of the base
// width and 1/8 of the base height (2x2 pixels).
//
// Handles are small numbers (1..0xFFFF) dressed as typed pointers, so one fits a WORD: a window
// handle travels in the low word of WM_COMMAND's lParam, a menu handle in the high word of
// WM_MENUSELECT's. A freed handle is not handed out again until every other number has been used,
// so a stale handle is refused, never confused with a new window. Fixed local-heap blocks are the
// exception: their handle is their address, as the application expects.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------------------------
#define WINAPI
#define CALLBACK
#define FAR
#define NEAR
#define PASCAL

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t WPARAM;  // wide enough for a Unicode character in WM_CHAR
typedef intptr_t LPARAM;   // wide enough for a pointer (WM_GETTEXT, LB_ADDSTRING, WM_CREATE)
typedef intptr_t LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef WORD ATOM;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define PLATFORM_HANDLE(name) typedef struct name##__* name
PLATFORM_HANDLE(HWND);
PLATFORM_HANDLE(HMENU);
PLATFORM_HANDLE(HDC);
PLATFORM_HANDLE(HFONT);
PLATFORM_HANDLE(HBRUSH);
PLATFORM_HANDLE(HPEN);
PLATFORM_HANDLE(HBITMAP);
PLATFORM_HANDLE(HCURSOR);
PLATFORM_HANDLE(HICON);
PLATFORM_HANDLE(HINSTANCE);
#undef PLATFORM_HANDLE
typedef void* HANDLE;
typedef HANDLE HLOCAL;
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);
typedef BOOL (*ABORTPROCTYPE)(HDC, int);  // the program names its own procedure ABORTPROC
typedef void (*FARPROC)(void);            // any procedure; cast to its real type before calling

#define LOWORD(l) ((WORD)((UINT_PTR)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((UINT_PTR)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define RGB(r, g, b) ((COLORREF)((BYTE)(r) | ((WORD)(BYTE)(g) << 8) | ((DWORD)(BYTE)(b) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// A resource addressed by number instead of name.
#define MAKEINTRESOURCE(i) ((LPCSTR)(UINT_PTR)(WORD)(i))
#define IS_INTRESOURCE(p) (((UINT_PTR)(p)) <= 0xFFFF)

struct POINT {
    int x, y;
};
struct RECT {
    int left, top, right, bottom;
};
struct SIZE {
    int cx, cy;
};
typedef POINT* LPPOINT;
typedef RECT* LPRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;  // for a child: its control id
    HWND hwndParent;
    int cy, cx, y, x;
    DWORD style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

#define LF_FACESIZE 32
struct LOGFONT {
    int lfHeight;  // cell height in pixels; negative: character height; 0: the default size
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
};

// ---------------------------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0004       // wParam SIZE_*, lParam MAKELPARAM(client cx, cy)
#define WM_ACTIVATE 0x0005   // wParam WA_*, LOWORD(lParam) the other window
#define WM_SETFOCUS 0x0006   // wParam the window that lost the focus
#define WM_KILLFOCUS 0x0007  // wParam the window that gains the focus
#define WM_ENABLE 0x0008     // wParam TRUE when enabled
#define WM_SETTEXT 0x0009    // lParam LPCSTR
#define WM_GETTEXT 0x000A    // wParam buffer size, lParam LPSTR; result: characters copied
#define WM_GETTEXTLENGTH 0x000B
#define WM_PAINT 0x000C
#define WM_CLOSE 0x000D
#define WM_QUERYENDSESSION 0x000E  // result FALSE refuses the end of the session
#define WM_QUIT 0x000F
#define WM_ERASEBKGND 0x0010  // wParam HDC
#define WM_ENDSESSION 0x0011  // wParam TRUE when the session really ends
#define WM_SHOWWINDOW 0x0012  // wParam TRUE when shown
#define WM_SETCURSOR 0x0013   // wParam window under the pointer, LOWORD(lParam) hit code
#define WM_MOUSEACTIVATE 0x0014
#define WM_SETFONT 0x0015  // wParam HFONT, LOWORD(lParam) redraw
#define WM_GETFONT 0x0016
#define WM_NEXTDLGCTL 0x0017  // wParam control or direction, LOWORD(lParam) TRUE: wParam is a control
#define WM_NCCREATE 0x0020
#define WM_NCDESTROY 0x0021
#define WM_NCHITTEST 0x0022  // lParam MAKELPARAM(screen x, y); result HT*
#define WM_NCPAINT 0x0023
#define WM_NCACTIVATE 0x0024  // wParam TRUE: draw the caption active
#define WM_GETDLGCODE 0x0025  // lParam MSG* of the key, or 0; result DLGC_* bits
#define WM_NCMOUSEMOVE 0x0030
#define WM_NCLBUTTONDOWN 0x0031  // wParam hit code, lParam screen point
#define WM_NCLBUTTONUP 0x0032
#define WM_NCLBUTTONDBLCLK 0x0033
#define WM_KEYDOWN 0x0040  // wParam VK_*, lParam repeat count in the low word
#define WM_KEYUP 0x0041
#define WM_CHAR 0x0042        // wParam a Unicode character (control codes for Enter, Tab, ...)
#define WM_SYSKEYDOWN 0x0043  // keys pressed with Alt, and F10
#define WM_SYSKEYUP 0x0044
#define WM_SYSCHAR 0x0045     // the character of an Alt+key
#define WM_INITDIALOG 0x0050  // wParam the control to get the focus, lParam the init value
#define WM_COMMAND 0x0051     // wParam id; lParam MAKELPARAM(control, notification) or 0
#define WM_SYSCOMMAND 0x0052  // wParam SC_* or a command added to the system menu
#define WM_TIMER 0x0053       // wParam timer id, lParam TIMERPROC or 0
#define WM_HSCROLL 0x0054     // wParam SB_*, LOWORD(lParam) thumb position, HIWORD scroll bar
#define WM_VSCROLL 0x0055
#define WM_INITMENU 0x0056       // wParam HMENU of the bar or system menu
#define WM_INITMENUPOPUP 0x0057  // wParam HMENU, LOWORD(lParam) index, HIWORD(lParam) system menu
// WM_MENUSELECT: wParam id or HMENU, LOWORD(lParam) MF_* flags, HIWORD(lParam) menu; flags 0xFFFF
// with menu 0: the menu was closed.
#define WM_MENUSELECT 0x0058
#define WM_ENTERIDLE 0x0059
#define WM_MOUSEMOVE 0x0060  // wParam MK_*, lParam MAKELPARAM(client x, y)
#define WM_LBUTTONDOWN 0x0061
#define WM_LBUTTONUP 0x0062
#define WM_LBUTTONDBLCLK 0x0063  // only for classes with CS_DBLCLKS
#define WM_RBUTTONDOWN 0x0064
#define WM_RBUTTONUP 0x0065
#define WM_RBUTTONDBLCLK 0x0066
#define WM_MOUSEWHEEL 0x0067  // wParam MAKEWPARAM(MK_*, signed lines, + away from the user)
#define WM_CUT 0x0070
#define WM_COPY 0x0071
#define WM_PASTE 0x0072
#define WM_CLEAR 0x0073
#define WM_UNDO 0x0074
#define WM_USER 0x0400

// Parameters of the messages above
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 4
#define HTHSCROLL 5
#define HTVSCROLL 6
#define HTBORDER 7
#define HTCLOSE 8
#define HTMINBUTTON 9
#define HTMAXBUTTON 10
#define HTLEFT 11
#define HTRIGHT 12
#define HTTOP 13
#define HTTOPLEFT 14
#define HTTOPRIGHT 15
#define HTBOTTOM 16
#define HTBOTTOMLEFT 17
#define HTBOTTOMRIGHT 18

#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2

// System commands. A command the application adds to the system menu keeps its own number.
#define SC_RESTORE 0xE000
#define SC_MOVE 0xE001
#define SC_SIZE 0xE002
#define SC_MINIMIZE 0xE003
#define SC_MAXIMIZE 0xE004
#define SC_CLOSE 0xE005
#define SC_KEYMENU 0xE006  // lParam: the character of Alt+key, 0 for F10, ' ' for the system menu
#define SC_MOUSEMENU 0xE007
#define SC_NEXTWINDOW 0xE008
#define SC_PREVWINDOW 0xE009
#define SC_TASKLIST 0xE00A

// Virtual keys: letters and digits are their ASCII upper-case codes.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_SHIFT 0x01
#define VK_CONTROL 0x02
#define VK_MENU 0x03  // Alt
#define VK_LBUTTON 0x04
#define VK_RBUTTON 0x05
#define VK_PRIOR 0x81
#define VK_NEXT 0x82
#define VK_END 0x83
#define VK_HOME 0x84
#define VK_LEFT 0x85
#define VK_UP 0x86
#define VK_RIGHT 0x87
#define VK_DOWN 0x88
#define VK_INSERT 0x89
#define VK_DELETE 0x8A
#define VK_F1 0x91
#define VK_F2 0x92
#define VK_F3 0x93
#define VK_F4 0x94
#define VK_F5 0x95
#define VK_F6 0x96
#define VK_F7 0x97
#define VK_F8 0x98
#define VK_F9 0x99
#define VK_F10 0x9A
#define VK_F11 0x9B
#define VK_F12 0x9C

// ---------------------------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x20000000L
#define WS_DISABLED 0x10000000L
#define WS_MINIMIZE 0x08000000L
#define WS_MAXIMIZE 0x04000000L
#define WS_CLIPSIBLINGS 0x02000000L
#define WS_CLIPCHILDREN 0x01000000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_CAPTION 0x00C00000L  // border and dialog frame together
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L        // children
#define WS_TABSTOP 0x00010000L      // children
#define WS_MINIMIZEBOX 0x00020000L  // top-level windows
#define WS_MAXIMIZEBOX 0x00010000L  // top-level windows
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define CW_USEDEFAULT ((int)0x80000000)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0004
#define CS_OWNDC 0x0008
#define CS_CLASSDC 0x0010
#define CS_PARENTDC 0x0020
#define CS_NOCLOSE 0x0040
#define CS_SAVEBITS 0x0080
#define CS_GLOBALCLASS 0x0100  // visible to every program instance (the built-in controls)

#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_LOCALEDIT 0x0004L
#define DS_SETFONT 0x0008L
#define DS_MODALFRAME 0x0010L
#define DS_NOIDLEMSG 0x0020L

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L  // without it a one-line edit takes only what fits its width
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0200L
#define ES_READONLY 0x0400L
#define ES_WANTRETURN 0x0800L

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L  // sorted by text, letter case ignored
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_HASSTRINGS 0x0010L
#define LBS_USETABSTOPS 0x0020L
#define LBS_NOINTEGRALHEIGHT 0x0040L
#define LBS_WANTKEYBOARDINPUT 0x0080L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define BS_PUSHBUTTON 0x0000L
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_CHECKBOX 0x0002L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_RADIOBUTTON 0x0004L
#define BS_3STATE 0x0005L
#define BS_AUTO3STATE 0x0006L
#define BS_GROUPBOX 0x0007L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_TYPEMASK 0x000FL
#define BS_LEFTTEXT 0x0020L

#define SS_LEFT 0x0000L
#define SS_CENTER 0x0001L
#define SS_RIGHT 0x0002L
#define SS_ICON 0x0003L
#define SS_BLACKRECT 0x0004L
#define SS_GRAYRECT 0x0005L
#define SS_WHITERECT 0x0006L
#define SS_BLACKFRAME 0x0007L
#define SS_GRAYFRAME 0x0008L
#define SS_WHITEFRAME 0x0009L
#define SS_SIMPLE 0x000BL
#define SS_LEFTNOWORDWRAP 0x000CL
#define SS_TYPEMASK 0x000FL
#define SS_NOPREFIX 0x0080L

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

// ---------------------------------------------------------------------------------------------
// Control messages and notifications
// ---------------------------------------------------------------------------------------------
// Edit controls. Positions are byte offsets into the UTF-8 text.
#define EM_GETSEL 0x0140  // result MAKELONG(start, end)
#define EM_SETSEL 0x0141  // lParam MAKELPARAM(start, end); end 0xFFFF or past the text: to its end
#define EM_GETRECT 0x0142
#define EM_SETRECT 0x0143
#define EM_LINESCROLL 0x0144  // lParam MAKELPARAM(lines, columns)
#define EM_GETMODIFY 0x0145
#define EM_SETMODIFY 0x0146
#define EM_GETLINECOUNT 0x0147
#define EM_LINEINDEX 0x0148   // wParam line, -1 the caret's; result offset of its first character
#define EM_LINELENGTH 0x0149  // wParam an offset within the line
#define EM_REPLACESEL 0x014A  // lParam LPCSTR
#define EM_GETLINE 0x014B     // wParam line, lParam buffer whose first WORD holds its size
#define EM_LIMITTEXT 0x014C   // wParam bytes, 0 no limit
#define EM_CANUNDO 0x014D
#define EM_UNDO 0x014E
#define EM_EMPTYUNDOBUFFER 0x014F
#define EM_LINEFROMCHAR 0x0150
#define EM_SETPASSWORDCHAR 0x0151
#define EM_SETTABSTOPS 0x0152
#define EM_GETFIRSTVISIBLELINE 0x0153

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0101
#define EN_CHANGE 0x0102
#define EN_UPDATE 0x0103
#define EN_ERRSPACE 0x0104
#define EN_MAXTEXT 0x0105
#define EN_HSCROLL 0x0106
#define EN_VSCROLL 0x0107

// Buttons
#define BM_GETCHECK 0x0170
#define BM_SETCHECK 0x0171
#define BM_GETSTATE 0x0172
#define BM_SETSTATE 0x0173
#define BM_SETSTYLE 0x0174  // wParam BS_PUSHBUTTON or BS_DEFPUSHBUTTON, LOWORD(lParam) redraw
#define BM_CLICK 0x0175     // acts as if clicked

#define BN_CLICKED 0
#define BN_DOUBLECLICKED 1

// List boxes
#define LB_ADDSTRING 0x0180     // lParam LPCSTR; result index or LB_ERR / LB_ERRSPACE
#define LB_INSERTSTRING 0x0181  // wParam index (-1 at the end)
#define LB_DELETESTRING 0x0182  // result count left or LB_ERR
#define LB_RESETCONTENT 0x0183
#define LB_SETSEL 0x0184
#define LB_SETCURSEL 0x0185  // wParam index, -1 none
#define LB_GETSEL 0x0186
#define LB_GETCURSEL 0x0187  // result index or LB_ERR
#define LB_GETTEXT 0x0188    // wParam index, lParam LPSTR
#define LB_GETTEXTLEN 0x0189
#define LB_GETCOUNT 0x018A
#define LB_SELECTSTRING 0x018B  // wParam start after (-1 from the first), lParam prefix
#define LB_FINDSTRING 0x018C
#define LB_GETTOPINDEX 0x018D
#define LB_SETTOPINDEX 0x018E
#define LB_GETITEMDATA 0x018F
#define LB_SETITEMDATA 0x0190  // lParam the item data
#define LB_SETTABSTOPS 0x0191  // wParam count, lParam const int* in dialog units
#define LB_GETITEMRECT 0x0192  // wParam index, lParam RECT* in client coordinates

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 3
#define LBN_KILLFOCUS 4
#define LBN_ERRSPACE 5

// Dialogs
#define DM_GETDEFID 0x03E0  // result MAKELONG(id, DC_HASDEFID)
#define DM_SETDEFID 0x03E1
#define DC_HASDEFID 0x534B

// Answers to WM_GETDLGCODE
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Button ids, also the results of MessageBox
#define IDOK 1
#define IDCANCEL 2
#define IDYES 3
#define IDNO 4
#define IDABORT 5
#define IDRETRY 6
#define IDIGNORE 7

// ---------------------------------------------------------------------------------------------
// Windows and classes
// ---------------------------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE inst, LPCSTR className, WNDCLASS* out);
int GetClassName(HWND hwnd, LPSTR buf, int max);

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menuOrId, HINSTANCE inst, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param);
BOOL DestroyWindow(HWND hwnd);  // its children and the windows it owns go first
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a top-level window
HWND SetParent(HWND hwnd, HWND parent);
HWND GetWindow(HWND hwnd, UINT rel);
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
HWND FindWindow(LPCSTR className, LPCSTR title);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);

BOOL ShowWindow(HWND hwnd, int cmd);  // result: was visible before
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 2
#define SW_SHOWNOACTIVATE 3
#define SW_SHOWNA 4
#define SW_SHOWMINIMIZED 5
#define SW_SHOWMAXIMIZED 6
#define SW_MAXIMIZE 6
#define SW_MINIMIZE 7
#define SW_RESTORE 8
#define SW_SHOWMINNOACTIVE 9
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
void UpdateWindow(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // result: was disabled before
BOOL IsWindowEnabled(HWND hwnd);

void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buf, int max);
int GetWindowTextLength(HWND hwnd);

void MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
BOOL BringWindowToTop(HWND hwnd);
void GetWindowRect(HWND hwnd, RECT* r);  // screen coordinates, frame included
void GetClientRect(HWND hwnd, RECT* r);  // 0,0 to the client size
void ClientToScreen(HWND hwnd, POINT* p);
void ScreenToClient(HWND hwnd, POINT* p);
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu);

int GetSystemMetrics(int index);
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16  // the client area of a maximised window
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 18
#define SM_CXHSCROLL 19
#define SM_CXMIN 20
#define SM_CYMIN 21
#define SM_CXSIZE 22
#define SM_CYSIZE 23
#define SM_CXFRAME 24
#define SM_CYFRAME 25
#define SM_CXDOUBLECLK 26
#define SM_CYDOUBLECLK 27
#define SM_MOUSEPRESENT 28
#define SM_SWAPBUTTON 29
#define SM_CMETRICS 30

// Window scroll bars (WS_VSCROLL / WS_HSCROLL); the core draws them and sends WM_VSCROLL /
// WM_HSCROLL when they are clicked; a dragged thumb gives SB_THUMBTRACK for each new position and
// SB_THUMBPOSITION on release (the window sets the position it keeps). SB_CTL addresses a
// scroll-bar control, whose position and range the core keeps for it (and repaints it when they
// change).
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // result the previous position
int GetScrollPos(HWND hwnd, int bar);
void GetScrollRange(HWND hwnd, int bar, int* min, int* max);

void InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);  // r null: the whole client area
void ValidateRect(HWND hwnd, const RECT* r);

// Per-window and per-class storage. Non-negative indexes address the extra bytes of
// cbWndExtra / cbClsExtra. A procedure or pointer needs the window's LONG_PTR forms.
WORD GetWindowWord(HWND hwnd, int index);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
#define GWL_WNDPROC (-4)  // LONG_PTR forms only
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define DWL_MSGRESULT 0  // dialogs: the slots of the dialog manager come before the extra bytes
#define DWL_DLGPROC 8
#define DWL_USER 16
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_STYLE (-26)

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Focus and activation
HWND SetFocus(HWND hwnd);  // result: the window that had the focus
HWND GetFocus(void);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow(void);
HWND SetCapture(HWND hwnd);
void ReleaseCapture(void);
HWND GetCapture(void);
int GetKeyState(int vk);  // negative while the key is down (shift, control, Alt, buttons)

BOOL FlashWindow(HWND hwnd, BOOL invert);  // result: the caption was drawn active before
void MessageBeep(UINT type);

// ---------------------------------------------------------------------------------------------
// Messages and the queue
// ---------------------------------------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // hwnd 0: to the program
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);  // FALSE for WM_QUIT
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
LONG GetMessageTime(void);

// ---------------------------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------------------------
HWND CreateDialog(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc, LPARAM init);
// The result given to EndDialog; 0 for a dialog destroyed without it, -1 when none was made.
int DialogBox(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc, LPARAM init);
void EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buf, int max);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
void MapDialogRect(HWND dialog, RECT* r);
LONG GetDialogBaseUnits(void);  // MAKELONG(8, 16)

// ---------------------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------------------
#define MF_BYCOMMAND 0x0000
#define MF_ENABLED 0x0000
#define MF_STRING 0x0000
#define MF_UNCHECKED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0004
#define MF_POPUP 0x0010
#define MF_HILITE 0x0020
#define MF_END 0x0040  // templates: closes the pop-up opened by the matching MF_POPUP entry
#define MF_BYPOSITION 0x0100
#define MF_SEPARATOR 0x0200
#define MF_SYSMENU 0x0400
#define MF_MOUSESELECT 0x0800

HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetSubMenu(HMENU menu, int pos);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
void DrawMenuBar(HWND hwnd);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT pos, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags);
int EnableMenuItem(HMENU menu, UINT item, UINT flags);  // result the previous state, -1 no item
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);               // -1 for a pop-up
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // 0xFFFFFFFF no item
int GetMenuString(HMENU menu, UINT item, LPSTR buf, int max, UINT flags);

// ---------------------------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------------------------
// A timer that falls due while the program is busy gives one WM_TIMER, not one per period.
UINT SetTimer(HWND hwnd, UINT id, UINT ms, TIMERPROC proc);  // 0 on failure
BOOL KillTimer(HWND hwnd, UINT id);
DWORD GetTickCount(void);

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONSTOP 0x0010
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONINFORMATION 0x0040
#define MB_ICONASTERISK 0x0040
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);  // the button chosen

// ---------------------------------------------------------------------------------------------
// Resources of a program: dialog templates, menus and string tables as C++ tables
// ---------------------------------------------------------------------------------------------
// A control of a dialog template. Position and size in dialog units; the dialog manager adds
// WS_CHILD | WS_VISIBLE to the style.
struct DLGITEMDEF {
    LPCSTR className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR" or a registered class
    LPCSTR text;
    int id;
    DWORD style;
    int x, y, cx, cy;
};
struct DLGTEMPLATEDEF {
    LPCSTR name;  // addressed by this name (letter case ignored) ...
    int number;   // ... or by MAKEINTRESOURCE(number) when number is not 0
    DWORD style;  // a dialog without WS_CHILD is a pop-up owned by the window that creates it
    // x, y: the window's top-left corner (frame included), from the owner's client area, or from
    // the screen with DS_ABSALIGN; cx, cy: the size of the client area.
    int x, y, cx, cy;
    LPCSTR caption;
    const DLGITEMDEF* items;
    int count;
};
// A menu as a flat list: an MF_POPUP entry opens a pop-up that the next MF_END entry closes.
// Texts carry "&" before the mnemonic and "\t" before the accelerator text shown at the right.
struct MENUITEMDEF {
    UINT flags;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_END
    UINT id;
    LPCSTR text;
};
struct MENUDEF {
    LPCSTR name;
    const MENUITEMDEF* items;
    int count;
};
struct STRINGDEF {
    UINT id;
    LPCSTR text;
};
struct RESOURCES {
    const DLGTEMPLATEDEF* dialogs;
    int ndialogs;
    const MENUDEF* menus;
    int nmenus;
    const STRINGDEF* strings;
    int nstrings;
};
// Makes the instance of a program with its resource tables (what the loader does for WinMain).
HINSTANCE CreateProgramInstance(LPCSTR moduleName, const RESOURCES* resources);

int LoadString(HINSTANCE inst, UINT id, LPSTR buf, int max);  // cut to max - 1; 0: no string
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);              // inst 0 with IDC_*: the standard pointers
HICON LoadIcon(HINSTANCE inst, LPCSTR name);
#define IDC_ARROW MAKEINTRESOURCE(0x7F01)
#define IDC_IBEAM MAKEINTRESOURCE(0x7F02)
#define IDC_WAIT MAKEINTRESOURCE(0x7F03)
#define IDC_CROSS MAKEINTRESOURCE(0x7F04)
#define IDI_APPLICATION MAKEINTRESOURCE(0x7E01)
#define IDI_HAND MAKEINTRESOURCE(0x7E02)
#define IDI_QUESTION MAKEINTRESOURCE(0x7E03)
#define IDI_EXCLAMATION MAKEINTRESOURCE(0x7E04)
#define IDI_ASTERISK MAKEINTRESOURCE(0x7E05)

// ---------------------------------------------------------------------------------------------
// The cursor
// ---------------------------------------------------------------------------------------------
HCURSOR SetCursor(HCURSOR cursor);  // 0 hides the pointer; result the previous one
int ShowCursor(BOOL show);          // the display count; the pointer shows while it is >= 0

// ---------------------------------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------------------------------
#define HELP_INDEX 0x0001
#define HELP_CONTEXT 0x0002
#define HELP_KEY 0x0003
#define HELP_QUIT 0x0004
#define HELP_HELPONHELP 0x0005
// data is pointer-wide: HELP_KEY passes the topic name in it.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, UINT_PTR data);

// ---------------------------------------------------------------------------------------------
// The text clipboard
// ---------------------------------------------------------------------------------------------
#define CF_TEXT 1
BOOL IsClipboardFormatAvailable(UINT format);
BOOL SetClipboardText(LPCSTR text, int len);  // len -1: up to the terminating zero
int GetClipboardText(LPSTR buf, int max);     // result the length; buf 0: only the length
// The clipboard holds nothing (the desktop's holds no text): TRUE when it held something.
BOOL EmptyClipboard(void);

// ---------------------------------------------------------------------------------------------
// KERNEL: the local heap
// ---------------------------------------------------------------------------------------------
// Movable blocks move while unlocked; fixed blocks never move and their handle is their address.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED
HLOCAL LocalAlloc(UINT flags, UINT bytes);  // 0 when the heap limit would be passed
char* LocalLock(HLOCAL h);                  // 0 for a handle that is not a live block
BOOL LocalUnlock(HLOCAL h);                 // TRUE while the block stays locked
HLOCAL LocalFree(HLOCAL h);                 // 0 on success, h when it is not a live block
UINT LocalSize(HLOCAL h);
HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags);  // 0 on failure; a locked block keeps its place

// ---------------------------------------------------------------------------------------------
// KERNEL: WIN.INI, procedure instances, built-in modules, strings
// ---------------------------------------------------------------------------------------------
// The program's names, given by it before anything else: the name the desktop and the printers
// show (window title, print job, document creator) and the short name of its settings folder
// and its print files. Both are "" until given.
void SetProgramNames(LPCSTR name, LPCSTR shortname);
LPCSTR GetProgramName(void);
LPCSTR GetProgramShortName(void);

// WIN.INI is $WININI, else $XDG_CONFIG_HOME/SHORT/win.ini, else ~/.config/SHORT/win.ini, SHORT
// being the program's short name.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR dflt, LPSTR buf, int max);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int dflt);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE inst);  // counted; free each with FreeProcInstance
void FreeProcInstance(FARPROC proc);

// Modules are linked into the program and registered by name; nothing is loaded from disk.
HINSTANCE LoadLibrary(LPCSTR name);  // "NAME", "NAME.DRV" or "name.drv"; 0 when there is none
FARPROC GetProcAddress(HINSTANCE module, LPCSTR entry);
void FreeLibrary(HINSTANCE module);

// wsprintf takes the C library's arguments (%ld wants a long) and the sizes I64, I32 and I (a
// pointer's size) as Windows spells them; %p gives the pointer's digits alone, %n writes nothing.
// At most 1024 characters are written.
int wsprintf(LPSTR buf, LPCSTR fmt, ...) __attribute__((format(printf, 2, 3)));
int wvsprintf(LPSTR buf, LPCSTR fmt, va_list args) __attribute__((format(printf, 2, 0)));
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);

// ---------------------------------------------------------------------------------------------
// GDI
// ---------------------------------------------------------------------------------------------
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);  // the client area
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* init);  // printers
BOOL DeleteDC(HDC dc);

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                 LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT* lf);
HBRUSH CreateSolidBrush(COLORREF color);
// A pen draws one pixel wide; PS_NULL draws nothing, every other style draws solid.
HPEN CreatePen(int style, int width, COLORREF color);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);  // result the object of that kind selected before
inline HFONT SelectObject(HDC dc, HFONT f) { return (HFONT)SelectObject(dc, (HGDIOBJ)f); }
inline HBRUSH SelectObject(HDC dc, HBRUSH b) { return (HBRUSH)SelectObject(dc, (HGDIOBJ)b); }
inline HPEN SelectObject(HDC dc, HPEN p) { return (HPEN)SelectObject(dc, (HGDIOBJ)p); }
BOOL DeleteObject(HGDIOBJ obj);  // refused while selected into a device context
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 9
#define SYSTEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define DEVICE_DEFAULT_FONT 13
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
int GetTextFace(HDC dc, int max, LPSTR buf);
DWORD GetTextExtent(HDC dc, LPCSTR s, int len);  // MAKELONG(width, height)
BOOL TextOut(HDC dc, int x, int y, LPCSTR s, int len);
int DrawText(HDC dc, LPCSTR s, int len, RECT* r, UINT format);  // result the text height
#define DT_LEFT 0x0000
#define DT_TOP 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800           // without it "&x" underlines x and "&&" shows "&"
DWORD MoveTo(HDC dc, int x, int y);  // result the previous position, MAKELONG(x, y)
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF SetBkColor(HDC dc, COLORREF c);
int SetBkMode(HDC dc, int mode);
#define TRANSPARENT 1
#define OPAQUE 2
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);  // a stock brush of that colour
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18

// Device capabilities and printer escapes
int GetDeviceCaps(HDC dc, int index);
#define DRIVERVERSION 0
#define TECHNOLOGY 1
#define HORZSIZE 2  // millimetres
#define VERTSIZE 3
#define HORZRES 4  // pixels of the printable area
#define VERTRES 5
#define BITSPIXEL 6
#define PLANES 7
#define NUMCOLORS 8
#define ASPECTX 9
#define ASPECTY 10
#define LOGPIXELSX 11
#define LOGPIXELSY 12
#define RASTERCAPS 13
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
int Escape(HDC dc, int escape, int inCount, LPCSTR inData, void* outData);
#define NEWFRAME 1  // ends the page; result > 0, or an SP_* error
#define ABORTDOC 2
#define SETABORTPROC 3  // inData: the abort procedure, cast to LPCSTR
#define STARTDOC 4      // inData: the document name
#define ENDDOC 5
#define GETPHYSPAGESIZE 6  // outData: POINT, the page in device pixels
#define GETPRINTINGOFFSET 7
#define QUERYESCSUPPORT 8  // inData: int escape number
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// Caret: one per program, owned by the window that made it (normally the focus).
BOOL CreateCaret(HWND hwnd, HBITMAP shape, int cx, int cy);
BOOL DestroyCaret(void);
BOOL ShowCaret(HWND hwnd);  // hiding nests: each HideCaret needs a ShowCaret
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);

// ---------------------------------------------------------------------------------------------
// This layer's own settings, counters and registrations
// ---------------------------------------------------------------------------------------------
void localheaplimit(size_t bytes);  // total bytes of live blocks allowed
void localheapchecking(BOOL on);    // unlocked movable blocks move; old bytes are poisoned
int localheapcheck(void);           // poisoned bytes found written since the last call
size_t localheapused(void);
int localheapblocks(void);
int procinstancecount(void);  // procedure instances made and not freed
int moduleloadcount(void);    // LoadLibrary calls not matched by FreeLibrary

struct PRINTERDRIVER;  // printdrv.h
struct MODULEEXPORT {
    LPCSTR name;
    FARPROC proc;
};
struct MODULEDEF {
    LPCSTR name;  // without ".drv"
    const MODULEEXPORT* exports;
    int nexports;
    const PRINTERDRIVER* printer;  // a printer driver for CreateDC, or 0
    const RESOURCES* resources;    // its dialogs and strings, or 0
};
BOOL registermodule(const MODULEDEF* module);  // the table must outlive the program
