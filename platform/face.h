// Faces: the parts of the screen whose look belongs to the back end (frames, captions, menus,
// buttons, scroll bars, icons). The core and the controls say what is there and in which state;
// a terminal draws it with cells, a graphical back end with bevels.
#pragma once

#include "platform.h"

enum FaceKind {
    FACE_BORDER,     // rc the window, inner the rect inside the border; FS_THICK / FS_DLGFRAME / FS_THIN
    FACE_CAPTION,    // rc the caption bar; text the title; FS_ACTIVE, FS_SYSMENU, FS_MINBOX, FS_MAXBOX
    FACE_MENUBAR,    // rc the whole bar (its items follow as FACE_MENUITEM with FS_INBAR)
    FACE_POPUP,      // rc a pop-up menu's whole surface
    FACE_MENUITEM,   // rc the item; text with "\t" before the accelerator text; FS_HILITE, FS_GRAYED,
                     // FS_CHECKED, FS_SUBMENU (opens a pop-up), FS_INBAR; in a pop-up, value is where
                     // the accelerators' column starts, from rc.left (0: none has one)
    FACE_MENUSEP,    // rc a separator line of a pop-up
    FACE_BUTTON,     // rc a push button; FS_DEFAULT, FS_PUSHED, FS_FOCUS, FS_DISABLED
    FACE_CHECKBOX,   // rc the box and its text; FS_CHECKED, FS_FOCUS, FS_DISABLED
    FACE_RADIO,      // as FACE_CHECKBOX
    FACE_GROUPBOX,   // rc the frame; text the title
    FACE_SCROLLBAR,  // rc the bar; FS_VERT, FS_DISABLED; value, min, max, page
    FACE_ICON,       // rc the icon; value the MB_ICON* kind
    FACE_FOCUSRECT,  // rc the dotted focus rectangle
    FACE_FIELD,      // rc the background of an edit or list field (a terminal shows it in colour)
};

// Metrics of this layer's own that a back end may give through metric(): the blank left and
// right of the text of edits and list entries, and above the text of a one-line edit and below
// and above a message box's button labels (both 0 by default, where a field's text starts in
// its first cell); the height of a pop-up menu's separator (default: an item's).
#define SM_CXTEXTMARGIN 0x100
#define SM_CYTEXTMARGIN 0x101
#define SM_CYMENUSEP 0x102
// The width of a caption's minimize and maximize boxes (default SM_CXSIZE, the system-menu box's).
#define SM_CXCAPTIONBOX 0x103
// 1 when the back end can put a minimized main window where the user gets it back (a window
// manager's icon or task bar); 0 (the default): the main window has no minimize box and its
// Minimize is greyed.
#define SM_MINIMIZE 0x104
// 1 when the desktop frames the main window (a window manager draws its caption, its boxes and
// its border): the main window then fills the screen with its menu bar and client area only.
#define SM_DESKTOPFRAME 0x105

// Face states, combined as bits.
constexpr UINT FS_ACTIVE = 0x0001;
constexpr UINT FS_SYSMENU = 0x0002;
constexpr UINT FS_MINBOX = 0x0004;
constexpr UINT FS_MAXBOX = 0x0008;
constexpr UINT FS_THICK = 0x0010;
constexpr UINT FS_DLGFRAME = 0x0020;
constexpr UINT FS_THIN = 0x0040;
constexpr UINT FS_HILITE = 0x0080;
constexpr UINT FS_GRAYED = 0x0100;
constexpr UINT FS_CHECKED = 0x0200;
constexpr UINT FS_SUBMENU = 0x0400;
constexpr UINT FS_INBAR = 0x0800;
constexpr UINT FS_DEFAULT = 0x1000;
constexpr UINT FS_PUSHED = 0x2000;
constexpr UINT FS_FOCUS = 0x4000;
constexpr UINT FS_DISABLED = 0x8000;
constexpr UINT FS_VERT = 0x10000;

struct FACE {
    int kind;    // FaceKind
    UINT state;  // FS_* bits
    RECT rc;
    RECT inner;   // FACE_BORDER only
    LPCSTR text;  // UTF-8, "&" markers already removed; may be 0
    int len;
    int underline;              // byte offset of the mnemonic character in text, -1 none
    int value, min, max, page;  // scroll bars: position and range; icons: the kind
};
