// The edit control ("EDIT"): one-line, multi-line and password text fields. Texts are UTF-8;
// every position is a byte offset at a character boundary, and a line break ("\r\n", or a lone
// "\n" or "\r" in text set from outside) is one step for the caret.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "../control.h"
#include "ctldraw.h"
#include "wipealloc.h"

typedef std::basic_string<char, std::char_traits<char>, WIPEALLOC<char>> EDITTEXT;

struct EDITLINE {
    int start;  // first byte of the line
    int end;    // end of its text, before the line break
    int next;   // start of the next line (end for a wrapped line)
};

enum EditUndoKind { UNDO_NONE, UNDO_TYPING, UNDO_BACKSPACE, UNDO_DELETE, UNDO_OTHER };

// One level of undo, as users of these fields know it: the last change (a run of typing counts as
// one) can be taken back, and taking it back again restores it.
struct EDITUNDO {
    int kind;          // EditUndoKind; UNDO_NONE: nothing to undo
    int pos;           // where the change happened
    int inslen;        // bytes it inserted at pos
    EDITTEXT deleted;  // what it removed there
};

struct EDITSTATE {
    HWND hwnd;
    DWORD style;
    EDITTEXT text;
    int anchor, caret;  // the selection runs from anchor to caret (the end that moves)
    int limit;          // bytes
    BOOL modified;
    EDITUNDO undo;
    std::vector<EDITLINE> lines;
    int topline;   // first line shown (multi-line)
    int xoffset;   // pixels scrolled sideways (ES_AUTOHSCROLL)
    int desiredx;  // column kept by Up and Down, -1 none
    RECT fmt;      // the formatting rectangle, client coordinates
    BOOL ownfmt;   // set by EM_SETRECT: keep it when the control is resized
    HFONT font;
    int lineheight, avgwidth;
    uint32_t passwordchar;      // ES_PASSWORD: shown instead of each character; 0 shows the text
    std::vector<int> tabstops;  // pixels
    BOOL focus;                 // WM_SETFOCUS arrived (the caret is ours and keys are taken)
    BOOL tracking;              // the left button is held in the control
    CTLVSCROLL shownscroll;
    int asciiwidth[128];  // character widths in the current font, -1 not yet measured
    std::unordered_map<uint32_t, int> widths;
};

#define EDIT_DEFAULTLIMIT 65535  // positions travel in 16-bit halves of EM_GETSEL and EM_SETSEL

// Modifiers of a key for editkey and editmouse.
#define EK_SHIFT 1
#define EK_CTRL 2

EDITSTATE* editcreate(HWND hwnd, DWORD style, LPCSTR text);
void editdestroy(EDITSTATE* st);

// Texts and selection (no change of the text notifies unless it says so).
// WM_SETTEXT: undo emptied, not modified; EN_UPDATE and EN_CHANGE from a one-line field only.
void editsettext(EDITSTATE* st, LPCSTR text);
int editgettext(const EDITSTATE* st, LPSTR buf, int max);
void editsetsel(EDITSTATE* st, int start, int end);  // past the text: to its end
int editselstart(const EDITSTATE* st);
int editselend(const EDITSTATE* st);
// Replaces the selection by text as typing or pasting would: cut to the limit and, without
// ES_AUTOHSCROLL (one-line) or ES_AUTOVSCROLL (multi-line), to what fits the field; a one-line
// field takes the first line. With whole, as EM_REPLACESEL does: the text goes in with its line
// breaks, or nothing does. Result the bytes inserted; -1 when the text could not be inserted.
int editreplacesel(EDITSTATE* st, LPCSTR text, int len, int kind, BOOL whole = FALSE);
BOOL editundo(EDITSTATE* st);
BOOL editcanundo(const EDITSTATE* st);
void editcopy(EDITSTATE* st);
void editcut(EDITSTATE* st);
void editpaste(EDITSTATE* st);
void editclear(EDITSTATE* st);

// Lines (a one-line field has one line holding the whole text).
int editlinecount(const EDITSTATE* st);
int editlineindex(const EDITSTATE* st, int line);                    // -1: the caret's line; -1 when none
int editlinelength(const EDITSTATE* st, int offset);                 // -1: the unselected parts of the selected lines
int editlinefromchar(const EDITSTATE* st, int offset);               // -1: the line of the selection's start
int editgetline(const EDITSTATE* st, int line, LPSTR buf, int max);  // no terminating zero
void editlinescroll(EDITSTATE* st, int lines, int columns);
void editsetlimit(EDITSTATE* st, int bytes);     // 0: the default
void editsetrect(EDITSTATE* st, const RECT* r);  // 0: the client area
void editsettabstops(EDITSTATE* st, int count, const int* units);
void editsetpasswordchar(EDITSTATE* st, uint32_t ch);

// Input.
void editkey(EDITSTATE* st, UINT vk, int mods);
void editchar(EDITSTATE* st, uint32_t ch);
void editbuttondown(EDITSTATE* st, int x, int y, int mods);
void editmousemove(EDITSTATE* st, int x, int y);
void editbuttonup(EDITSTATE* st);
void editdblclick(EDITSTATE* st, int x, int y);
int editpointtooffset(EDITSTATE* st, int x, int y);
void editscroll(EDITSTATE* st, int code, int pos);  // WM_VSCROLL
void editsetfocus(EDITSTATE* st, BOOL focus);
void editsetfont(EDITSTATE* st, HFONT font, BOOL redraw);
void editresize(EDITSTATE* st);
LRESULT editdlgcode(const EDITSTATE* st, const MSG* msg);
void editpaint(EDITSTATE* st);

LRESULT editwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
