// The contract between the core and the built-in controls (static, button, edit, list box,
// scroll bar). A control is an ordinary window class: the core knows nothing of its logic, and
// the control knows the core only through platform.h and the few services below.
//
// Registration. platforminit() calls registercontrolclasses() once with the system instance; it
// registers each class with RegisterClass, style CS_GLOBALCLASS (so every program instance finds
// it) plus what the class needs (CS_DBLCLKS for list boxes), under the names "STATIC", "BUTTON",
// "EDIT", "LISTBOX" and "SCROLLBAR" (class names are compared without regard to letter case).
//
// State. cbWndExtra is at least sizeof(LONG_PTR); the extra bytes at CTL_STATE hold a pointer to
// the control's state record, made on WM_NCCREATE and freed on WM_NCDESTROY (the last message a
// window gets). The window procedure is a thin switch that unpacks the parameters and calls typed
// helpers that tests can call directly.
//
// Painting. On WM_PAINT: BeginPaint (the DC holds the system font, or the font the control was
// given with WM_SETFONT, which it selects itself), draw with TextOut, DrawText, FillRect, lines and
// DrawFace, EndPaint. WS_BORDER and the window scroll bars of WS_VSCROLL / WS_HSCROLL are outside
// the client area: the core draws them and turns clicks on a scroll bar into WM_VSCROLL /
// WM_HSCROLL. Colours come from GetSysColor. A control repaints by InvalidateRect, never by
// drawing outside WM_PAINT.
//
// Input. The core sends nothing to a window that is disabled or whose top-level window is
// disabled. WM_SETFOCUS / WM_KILLFOCUS carry the other window; a control that shows a caret makes
// it on WM_SETFOCUS (CreateCaret, SetCaretPos, ShowCaret) and destroys it on WM_KILLFOCUS. Keys
// come as WM_KEYDOWN with a VK_* code (modifiers by GetKeyState(VK_SHIFT / VK_CONTROL / VK_MENU)),
// Alt combinations as WM_SYSKEYDOWN; characters as WM_CHAR with a Unicode code point (texts are
// kept in UTF-8; all offsets and lengths are bytes). Mouse messages carry client coordinates in
// lParam and MK_* in wParam; WM_LBUTTONDBLCLK arrives only for a class with CS_DBLCLKS;
// WM_MOUSEWHEEL carries signed lines in HIWORD(wParam). SetCapture keeps the mouse while a button
// is held.
//
// The dialog manager (IsDialogMessage) asks the focus control WM_GETDLGCODE, lParam the MSG* of
// the key in question (0 when it asks in general), before it acts on a key:
//   DLGC_WANTALLKEYS  every key, Enter and Escape included, goes to the control
//   DLGC_WANTTAB      Tab goes to the control instead of moving the focus
//   DLGC_WANTARROWS   arrows go to the control instead of moving within the group
//   DLGC_WANTCHARS    WM_CHAR goes to the control, so plain letters are not mnemonics
//   DLGC_HASSETSEL    on arriving by Tab or a mnemonic the control gets EM_SETSEL 0, 0xFFFF
//   DLGC_DEFPUSHBUTTON / DLGC_UNDEFPUSHBUTTON  a push button: as the focus moves the dialog
//                     manager sends BM_SETSTYLE (BS_DEFPUSHBUTTON or BS_PUSHBUTTON, redraw) so that
//                     the focused button, else the dialog's default button, looks default
//   DLGC_STATIC       a label: its mnemonic gives the focus to the next tab stop after it
//   DLGC_BUTTON       a button: its mnemonic clicks it (a check box or radio button gets the
//                     focus and BM_CLICK, which it handles as a click of the mouse)
//   DLGC_RADIOBUTTON  a radio button: an arrow that moves the focus onto it sends it BM_CLICK,
//                     so that an auto radio button marks itself and clears the rest of its group
// When a button is chosen from the keyboard (Enter, a mnemonic) the dialog manager itself sends
// the dialog WM_COMMAND id, MAKELPARAM(button, BN_CLICKED); a mouse click or the space bar is the
// button's own business and ends in the same WM_COMMAND from the button.
//
// Notifications go to the parent (a top-level control's owner) as WM_COMMAND id,
// MAKELPARAM(control, code) (notifyparent).
//
// What the test driver relies on (and a user sees): WM_GETTEXT / WM_GETTEXTLENGTH / WM_SETTEXT on
// every control; EM_GETSEL; LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_GETCURSEL,
// LB_GETTOPINDEX and LB_GETITEMRECT (the driver clicks an entry at its rectangle); list boxes move
// the selection with Up, Down, Home, End, PgUp, PgDn and report LBN_SELCHANGE and LBN_DBLCLK when
// they have LBS_NOTIFY; a push button clicked with the mouse (down and up inside) sends BN_CLICKED.
// A one-line password field (ES_PASSWORD) answers WM_GETTEXT, WM_GETTEXTLENGTH and EM_GETLINE
// only when messagesender() is a window under its own top-level window; the driver reads the
// masks it shows instead.
//
// Services: timers (SetTimer on the control), the text clipboard (SetClipboardText,
// GetClipboardText, IsClipboardFormatAvailable), the caret, GetTextExtent for measuring, and the
// helpers below.
#pragma once

#include "face.h"
#include "platform.h"
#include "utf8.h"

// Implemented in platform/controls/; registers the classes named above.
void registercontrolclasses(HINSTANCE system);

#define CTL_STATE 0  // offset of the state pointer in the extra window bytes

// Draws a face (face.h) on a device context; rectangles in the DC's coordinates.
void DrawFace(HDC dc, const FACE* f);

// The window whose procedure sent the message being handled: 0 when the queue delivered it, or
// when it was sent from outside every window procedure (a main or modal loop, the test driver).
// A control that holds a secret answers only the windows it trusts.
HWND messagesender(void);

// A DC on a control that may draw past its client area, in room (the control's client
// coordinates) as far as the parent's client area goes; ReleaseDC frees it. A label draws its
// text with it where its own rectangle is too narrow.
HDC ctlgetroomdc(HWND hwnd, const RECT* room);

// WM_COMMAND to the parent, or the owner of a top-level control: id, MAKELPARAM(control, code).
// The result is the receiver's.
LRESULT notifyparent(HWND control, UINT code);

// The mnemonic of a text ("&Send" gives 's'), folded to lower case; 0 when it has none.
uint32_t mnemonicof(LPCSTR text);
// A text without its "&" markers ("&&" stays one "&"); *underline gets the byte offset of the
// mnemonic character in the result, or -1.
int stripmnemonic(LPCSTR text, char* out, int max, int* underline);

// Window scroll bars (WS_VSCROLL / WS_HSCROLL, platform.h) and scroll-bar controls share this
// geometry.
// Where on a bar a point lies: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK
// (on the thumb), or -1 outside the bar.
int scrollhit(const RECT* bar, BOOL vertical, int pos, int min, int max, POINT p);
void scrollthumb(const RECT* bar, BOOL vertical, int pos, int min, int max, RECT* thumb);
// The position a thumb dragged to p stands for.
int scrollvalueat(const RECT* bar, BOOL vertical, int min, int max, POINT p);
