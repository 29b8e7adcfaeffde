// The list box ("LISTBOX"): entries of UTF-8 text, each with one item-data value, kept in the
// order added or, with LBS_SORT, by text without regard to letter case (an entry goes after
// those that compare equal to it). One entry is selected at most, except with LBS_MULTIPLESEL.
#pragma once

#include <string>
#include <vector>

#include "../control.h"
#include "ctldraw.h"

struct LBITEM {
    std::string text;
    LPARAM data;
    BOOL selected;  // LBS_MULTIPLESEL only
};

struct LISTBOXSTATE {
    HWND hwnd;
    DWORD style;
    std::vector<LBITEM> items;
    int cursel;     // the selected entry, -1 none (single selection)
    int caretitem;  // the entry with the focus mark; keys move from it
    int top;        // first entry shown
    HFONT font;
    int itemheight, avgwidth;
    std::vector<int> tabstops;  // pixels, used with LBS_USETABSTOPS
    BOOL focus, tracking;
    std::string typed;  // type-ahead prefix and when its last character came
    DWORD typedtime;
    CTLVSCROLL shownscroll;
};

#define LB_MAXITEMS 32767    // indexes stay within a signed 16-bit number
#define LB_TYPEAHEADMS 1000  // characters typed closer together than this extend the prefix

LISTBOXSTATE* lbcreate(HWND hwnd, DWORD style);
void lbdestroy(LISTBOXSTATE* st);

// The operations of the LB_ messages, with their results.
int lbaddstring(LISTBOXSTATE* st, LPCSTR text);                // index, LB_ERR when not added
int lbinsertstring(LISTBOXSTATE* st, int index, LPCSTR text);  // index -1: at the end
int lbdeletestring(LISTBOXSTATE* st, int index);               // entries left, LB_ERR
void lbresetcontent(LISTBOXSTATE* st);
int lbgetcount(const LISTBOXSTATE* st);
int lbgetcursel(const LISTBOXSTATE* st);
int lbsetcursel(LISTBOXSTATE* st, int index);                 // -1 selects none (result LB_ERR)
int lbgettext(const LISTBOXSTATE* st, int index, LPSTR buf);  // copies text and zero; its length
int lbgettextlen(const LISTBOXSTATE* st, int index);
// The first entry after start (from the first when start is -1 or past the end), wrapping round
// to the start, whose text begins with prefix, letter case ignored (a directory "[name]" or a
// drive "[-x-]" also when its name does); LB_ERR when none.
int lbfindstring(const LISTBOXSTATE* st, int start, LPCSTR prefix);
int lbselectstring(LISTBOXSTATE* st, int start, LPCSTR prefix);  // lbfindstring, then selects it
LRESULT lbgetitemdata(const LISTBOXSTATE* st, int index);
int lbsetitemdata(LISTBOXSTATE* st, int index, LPARAM data);  // TRUE, LB_ERR
BOOL lbsettabstops(LISTBOXSTATE* st, int count, const int* units);
int lbgettopindex(const LISTBOXSTATE* st);
int lbsettopindex(LISTBOXSTATE* st, int index);
int lbgetitemrect(const LISTBOXSTATE* st, int index, RECT* r);  // TRUE, LB_ERR
int lbgetsel(const LISTBOXSTATE* st, int index);
int lbsetsel(LISTBOXSTATE* st, BOOL select, int index);  // LBS_MULTIPLESEL; index -1: all

// Input, as a user gives it (y: client coordinate of the pointer); selections made this way
// notify the parent (LBS_NOTIFY).
void lbkey(LISTBOXSTATE* st, UINT vk);
void lbchar(LISTBOXSTATE* st, uint32_t ch, DWORD time);
int lbitemfrompoint(const LISTBOXSTATE* st, int y);  // LB_ERR below the last entry
void lbbuttondown(LISTBOXSTATE* st, int y);
void lbmousemove(LISTBOXSTATE* st, int y);
void lbbuttonup(LISTBOXSTATE* st);
void lbdblclick(LISTBOXSTATE* st, int y);
void lbscroll(LISTBOXSTATE* st, int code, int pos);  // WM_VSCROLL
void lbsetfocus(LISTBOXSTATE* st, BOOL focus);
void lbsetfont(LISTBOXSTATE* st, HFONT font, BOOL redraw);
void lbpaint(LISTBOXSTATE* st);

LRESULT listboxwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
