/*
 * Keeps the entries, selection, focus mark and scroll position of a list box in one LISTBOXSTATE
 * and turns window messages into changes to it. listboxwndproc makes that state at WM_NCCREATE,
 * holds its pointer in the window's CTL_STATE slot and frees it at WM_NCDESTROY. Program requests
 * change the selection without a selection notice, while keys, typing and the mouse end in
 * userselect or usertoggle, which may notify the parent. Scrolling goes through settop, which
 * keeps top in range, and a change only invalidates the window, so lbpaint draws the result later.
 */
#include "listbox.h"

#include <algorithm>
#include <cstring>

#include "ctltext.h"

static BOOL multisel(const LISTBOXSTATE* st) { return (st->style & LBS_MULTIPLESEL) != 0; }
static int count(const LISTBOXSTATE* st) { return (int)st->items.size(); }
static BOOL valid(const LISTBOXSTATE* st, int i) { return i >= 0 && i < count(st); }
static void redraw(LISTBOXSTATE* st) { InvalidateRect(st->hwnd, 0, FALSE); }

static int visibleitems(const LISTBOXSTATE* st) {
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    // Only whole rows count: a client height of 70 with itemheight 16 gives 4, and the last 6
    // pixels show part of a fifth row. A window lower than one row still counts as 1. itemheight
    // must not be zero.
    int n = (rc.bottom - rc.top) / st->itemheight;
    return n > 0 ? n : 1;
}

static int maxtop(const LISTBOXSTATE* st) { return std::max(0, count(st) - visibleitems(st)); }

static void updatescrollbar(LISTBOXSTATE* st) { ctlvscroll(st->hwnd, &st->shownscroll, maxtop(st), st->top); }

// Callers also pass the present top on purpose: after a deletion, a resize or a new font the clamp
// may pull it back, for instance from 6 to 5 when the tenth entry goes with 4 rows visible. The
// scroll bar is updated even when top stays, because its range can have changed.
static void settop(LISTBOXSTATE* st, int top) {
    top = std::clamp(top, 0, maxtop(st));
    if (top != st->top) {
        st->top = top;
        redraw(st);
    }
    updatescrollbar(st);
}

// Scrolls no further than needed. With top 0 and 5 rows visible, entry 7 gives top 3 and lands on
// the last whole row.
static void showitem(LISTBOXSTATE* st, int i) {
    int top = st->top;
    if (i < top) top = i;
    if (i >= top + visibleitems(st)) top = i - visibleitems(st) + 1;
    settop(st, top);
}

// ---------------------------------------------------------------------------------------------
// The entries
// ---------------------------------------------------------------------------------------------
LISTBOXSTATE* lbcreate(HWND hwnd, DWORD style) {
    LISTBOXSTATE* st = new LISTBOXSTATE();
    st->hwnd = hwnd;
    st->style = style;
    // The mark and top start at 0 from the value-initialisation, but cursel needs -1 because 0 is
    // a real entry.
    st->cursel = -1;
    st->tabstops = ctltabstops(0, 0);
    // The row height must be known before updatescrollbar, which divides by it through maxtop and
    // visibleitems.
    ctlfontmetrics(hwnd, 0, &st->itemheight, &st->avgwidth);
    updatescrollbar(st);
    return st;
}

void lbdestroy(LISTBOXSTATE* st) { delete st; }

// Where a text goes in a sorted list: after every entry that does not sort after it.
static int sortedplace(const LISTBOXSTATE* st, const std::string& text) {
    // The binary search relies on the entries already being in sorted order. With "apple", "Bob"
    // and "cat" present, "bob" gets index 2, after its equal.
    auto it = std::upper_bound(st->items.begin(), st->items.end(), text, [](const std::string& t, const LBITEM& item) {
        return ctlfoldcmp(t.data(), (int)t.size(), item.text.data(), (int)item.text.size()) < 0;
    });
    return (int)(it - st->items.begin());
}

// A negative index asks for the default place, by sort order or at the end; any other must lie in
// 0..count, which the callers see to. When nothing can be added the parent gets LBN_ERRSPACE,
// whether or not LBS_NOTIFY is set.
static int insertat(LISTBOXSTATE* st, int index, LPCSTR text) {
    if (!text || count(st) >= LB_MAXITEMS) {
        notifyparent(st->hwnd, LBN_ERRSPACE);
        return LB_ERR;
    }
    LBITEM item;
    item.text = text;
    item.data = 0;
    item.selected = FALSE;
    if (index < 0) index = (st->style & LBS_SORT) ? sortedplace(st, item.text) : count(st);
    st->items.insert(st->items.begin() + index, std::move(item));
    // The selection follows its entry: inserting at 1 moves a cursel of 1 to 2, while -1 is below
    // every index and stays.
    if (st->cursel >= index) st->cursel++;
    // count already includes the new entry, so the first one put into an empty list leaves the
    // mark at 0 and does not push it past the end.
    if (st->caretitem >= index && count(st) > 1) st->caretitem++;
    updatescrollbar(st);
    redraw(st);
    return index;
}

int lbaddstring(LISTBOXSTATE* st, LPCSTR text) { return insertat(st, -1, text); }

int lbinsertstring(LISTBOXSTATE* st, int index, LPCSTR text) {
    if (index < -1 || index > count(st)) return LB_ERR;
    // -1 becomes the count here because insertat would take it as a request to sort; entries
    // inserted this way ignore LBS_SORT.
    return insertat(st, index < 0 ? count(st) : index, text);
}

int lbdeletestring(LISTBOXSTATE* st, int index) {
    if (!valid(st, index)) return LB_ERR;
    st->items.erase(st->items.begin() + index);
    if (st->cursel == index)
        st->cursel = -1;
    else if (st->cursel > index)
        st->cursel--;
    // The mark steps back when an entry before it goes, or when it would stand past the end: with
    // 3 entries and the mark on 2, deleting 2 gives 1. In an emptied list it rests at 0.
    if (st->caretitem > index || st->caretitem >= count(st)) st->caretitem = std::max(0, st->caretitem - 1);
    settop(st, st->top);
    redraw(st);
    return count(st);
}

void lbresetcontent(LISTBOXSTATE* st) {
    st->items.clear();
    st->cursel = -1;
    st->caretitem = 0;
    st->top = 0;
    updatescrollbar(st);
    redraw(st);
}

int lbgetcount(const LISTBOXSTATE* st) { return count(st); }

int lbgetcursel(const LISTBOXSTATE* st) {
    // With several selections possible there is no single current one, so the entry with the focus
    // mark is reported, selected or not.
    if (multisel(st)) return count(st) ? st->caretitem : LB_ERR;
    return st->cursel;
}

int lbsetcursel(LISTBOXSTATE* st, int index) {
    if (multisel(st)) return LB_ERR;
    if (index != -1 && !valid(st, index)) return LB_ERR;
    st->cursel = index;
    if (index >= 0) {
        st->caretitem = index;
        showitem(st, index);
    }
    redraw(st);
    return index < 0 ? LB_ERR : index;
}

int lbgettext(const LISTBOXSTATE* st, int index, LPSTR buf) {
    if (!valid(st, index)) return LB_ERR;
    const std::string& t = st->items[index].text;
    if (buf) std::memcpy(buf, t.c_str(), t.size() + 1);
    return (int)t.size();
}

int lbgettextlen(const LISTBOXSTATE* st, int index) {
    return valid(st, index) ? (int)st->items[index].text.size() : LB_ERR;
}

int lbfindstring(const LISTBOXSTATE* st, int start, LPCSTR prefix) {
    int n = count(st);
    if (!prefix || n == 0) return LB_ERR;
    // Turning a bad start into -1 makes the loop begin at entry 0. With n 3 and start 1 the order
    // is 2, 0, 1, so the start entry is tried last and can still match.
    if (start < 0 || start >= n) start = -1;
    int plen = (int)std::strlen(prefix);
    for (int k = 1; k <= n; k++) {
        int i = (start + k) % n;
        const std::string& t = st->items[i].text;
        if (ctlfoldprefix(t.data(), (int)t.size(), prefix, plen)) return i;
        // A directory "[name]" and a drive "[-x-]" are found by their name too.
        if (t.size() > 1 && t[0] == '[') {
            // Skips "[" or "[-" so that the comparison begins at the name: "[docs]" is compared as
            // "docs]" and "[-c-]" as "c-]".
            size_t from = t[1] == '-' ? 2 : 1;
            if (ctlfoldprefix(t.data() + from, (int)(t.size() - from), prefix, plen)) return i;
        }
    }
    return LB_ERR;
}

int lbselectstring(LISTBOXSTATE* st, int start, LPCSTR prefix) {
    int i = lbfindstring(st, start, prefix);
    if (i < 0) return LB_ERR;
    // Here the match is added to what is selected already; lbsetcursel would refuse such a list.
    if (multisel(st)) {
        st->items[i].selected = TRUE;
        st->caretitem = i;
        showitem(st, i);
        redraw(st);
        return i;
    }
    return lbsetcursel(st, i);
}

LRESULT lbgetitemdata(const LISTBOXSTATE* st, int index) {
    return valid(st, index) ? (LRESULT)st->items[index].data : LB_ERR;
}

int lbsetitemdata(LISTBOXSTATE* st, int index, LPARAM data) {
    if (!valid(st, index)) return LB_ERR;
    st->items[index].data = data;
    return TRUE;
}

BOOL lbsettabstops(LISTBOXSTATE* st, int nstops, const int* units) {
    if (!(st->style & LBS_USETABSTOPS)) return FALSE;
    st->tabstops = ctltabstops(nstops, units);
    redraw(st);
    return TRUE;
}

int lbgettopindex(const LISTBOXSTATE* st) { return st->top; }

int lbsettopindex(LISTBOXSTATE* st, int index) {
    // Index 0 is accepted for an empty list. The entry need not end up first: with 10 entries and
    // 4 rows visible, index 9 is clamped to 6.
    if (!valid(st, index) && !(index == 0 && count(st) == 0)) return LB_ERR;
    settop(st, index);
    return LB_OKAY;
}

int lbgetitemrect(const LISTBOXSTATE* st, int index, RECT* r) {
    if (!valid(st, index) || !r) return LB_ERR;
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    r->left = 0;
    r->right = rc.right;
    // Entries scrolled out of view get a rectangle too: with top 5 and itemheight 16, entry 3
    // starts at -32.
    r->top = (index - st->top) * st->itemheight;
    r->bottom = r->top + st->itemheight;
    return TRUE;
}

int lbgetsel(const LISTBOXSTATE* st, int index) {
    if (!valid(st, index)) return LB_ERR;
    return multisel(st) ? st->items[index].selected : index == st->cursel;
}

int lbsetsel(LISTBOXSTATE* st, BOOL select, int index) {
    if (!multisel(st) || (index != -1 && !valid(st, index))) return LB_ERR;
    if (index == -1) {
        for (LBITEM& item : st->items) item.selected = select;
    } else {
        st->items[index].selected = select;
    }
    redraw(st);
    return LB_OKAY;
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------
// The user chose entry i (single selection) or moved the focus mark to it (several).
static void userselect(LISTBOXSTATE* st, int i) {
    if (!valid(st, i)) return;
    // This must be worked out before the fields are overwritten. In single selection cursel counts
    // as well, since it may be -1 while the mark already stands on i.
    BOOL changed = st->caretitem != i || (!multisel(st) && st->cursel != i);
    st->caretitem = i;
    if (!multisel(st)) st->cursel = i;
    showitem(st, i);
    redraw(st);
    // The notice comes last and st is not used after it, because the parent's handler may destroy
    // the list box.
    if (changed && (st->style & LBS_NOTIFY)) notifyparent(st->hwnd, LBN_SELCHANGE);
}

static void usertoggle(LISTBOXSTATE* st, int i) {
    if (!valid(st, i)) return;
    st->items[i].selected = !st->items[i].selected;
    st->caretitem = i;
    showitem(st, i);
    redraw(st);
    if (st->style & LBS_NOTIFY) notifyparent(st->hwnd, LBN_SELCHANGE);
}

void lbkey(LISTBOXSTATE* st, UINT vk) {
    int n = count(st);
    if (n == 0) return;
    int from = multisel(st) || st->cursel < 0 ? st->caretitem : st->cursel;
    // A page is one row less than the window shows, so one row of the old page stays in view: 5
    // visible rows give steps of 4.
    int page = std::max(1, visibleitems(st) - 1);
    int to;
    switch (vk) {
    case VK_UP:
    case VK_LEFT: to = from - 1; break;
    case VK_DOWN:
    case VK_RIGHT: to = from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
        if (multisel(st)) usertoggle(st, from);
        return;
    default: return;
    }
    // With nothing selected the first key selects where the mark is.
    if (!multisel(st) && st->cursel < 0 && (vk == VK_UP || vk == VK_DOWN)) to = from;
    // Without the clamp, paging past either end would fail the test in userselect and do nothing.
    userselect(st, std::clamp(to, 0, n - 1));
}

// TRUE when s is c over and over.
static BOOL repeats(const std::string& s, const std::string& c) {
    if (s.size() % c.size()) return FALSE;
    for (size_t k = 0; k < s.size(); k += c.size())
        if (s.compare(k, c.size(), c) != 0) return FALSE;
    return TRUE;
}

void lbchar(LISTBOXSTATE* st, uint32_t ch, DWORD time) {
    if (ch < 0x20 || ch == 0x7F || count(st) == 0) return;
    char buf[4];
    std::string c(buf, utf8encode(ch, buf));
    // Unsigned subtraction keeps the elapsed time right when the millisecond count wraps: 0x100
    // after 0xFFFFFF00 is 512 ms, still within the limit.
    BOOL fresh = st->typed.empty() || time - st->typedtime > LB_TYPEAHEADMS;
    // The same letter again steps through the entries it begins; other letters extend the
    // prefix, which may still match the entry already chosen.
    BOOL repeat = !fresh && repeats(st->typed, c);
    int from = multisel(st) || st->cursel < 0 ? st->caretitem : st->cursel;
    if (st->cursel < 0 && !multisel(st)) from = -1;
    int start = from;
    if (fresh || repeat) {
        st->typed = c;
    } else {
        st->typed += c;
        // lbfindstring begins one past start, so the step back makes it try the present entry
        // first. With entry 4 chosen, an extended prefix is searched from 4, a repeated letter
        // from 5.
        start = from - 1;
    }
    st->typedtime = time;
    int i = lbfindstring(st, start < -1 ? -1 : start, st->typed.c_str());
    if (i >= 0) userselect(st, i);
}

int lbitemfrompoint(const LISTBOXSTATE* st, int y) {
    // Division truncates toward zero, so without this test a y of -5 with itemheight 16 would give
    // the top entry.
    if (y < 0) return LB_ERR;
    int i = st->top + y / st->itemheight;
    return valid(st, i) ? i : LB_ERR;
}

void lbbuttondown(LISTBOXSTATE* st, int y) {
    HWND hwnd = st->hwnd;
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        // SetFocus runs other code, which may destroy this list box. WM_NCDESTROY clears the slot,
        // so the comparison finds that out without reading st.
        if ((LISTBOXSTATE*)GetWindowLongPtr(hwnd, CTL_STATE) != st) return;
    }
    int i = lbitemfrompoint(st, y);
    if (i < 0) return;
    if (multisel(st)) {
        usertoggle(st, i);
        return;
    }
    // Tracking and capture are set up before userselect, after whose notice st may be gone. The
    // capture keeps moves coming when the pointer leaves the window.
    st->tracking = TRUE;
    SetCapture(hwnd);
    userselect(st, i);
}

void lbmousemove(LISTBOXSTATE* st, int y) {
    if (!st->tracking) return;
    int i;
    // The partial row under the last whole one counts as past the edge: with 4 rows of 16 pixels,
    // y 64 chooses top + 4, which showitem then scrolls fully into view. Past an edge, each move
    // message scrolls by one entry until the list ends.
    if (y < 0)
        i = st->top - 1;  // dragging past an edge scrolls
    else if (y >= visibleitems(st) * st->itemheight)
        i = st->top + visibleitems(st);
    else
        i = lbitemfrompoint(st, y);
    if (i >= 0 && i < count(st)) userselect(st, i);
}

void lbbuttonup(LISTBOXSTATE* st) {
    if (!st->tracking) return;
    st->tracking = FALSE;
    // Another window may have taken the capture since, and it must keep it.
    if (GetCapture() == st->hwnd) ReleaseCapture();
}

void lbdblclick(LISTBOXSTATE* st, int y) {
    int i = lbitemfrompoint(st, y);
    if (i < 0) return;
    // Both values are copied out first because userselect can notify the parent, whose handler may
    // destroy the list box and free st.
    HWND hwnd = st->hwnd;
    BOOL notify = (st->style & LBS_NOTIFY) != 0;
    if (!multisel(st)) userselect(st, i);
    if (notify && IsWindow(hwnd)) notifyparent(hwnd, LBN_DBLCLK);
}

void lbscroll(LISTBOXSTATE* st, int code, int pos) {
    int top;
    if (ctlscrollto(code, pos, st->top, std::max(1, visibleitems(st) - 1), maxtop(st), &top)) settop(st, top);
}

void lbsetfocus(LISTBOXSTATE* st, BOOL focus) {
    st->focus = focus;
    // The focus going ends a choice made with the button held, and the parent hears of it.
    BOOL chose = !focus && st->tracking;
    // chose had to be read before this call, which clears tracking.
    if (!focus) lbbuttonup(st);
    if (chose && (st->style & LBS_NOTIFY) && count(st) > 0) {
        HWND hwnd = st->hwnd;
        notifyparent(hwnd, LBN_SELCHANGE);
        if ((LISTBOXSTATE*)GetWindowLongPtr(hwnd, CTL_STATE) != st) return;
    }
    redraw(st);
    notifyparent(st->hwnd, focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

void lbsetfont(LISTBOXSTATE* st, HFONT font, BOOL redrawnow) {
    st->font = font;
    ctlfontmetrics(st->hwnd, font, &st->itemheight, &st->avgwidth);
    // Another row height changes how many rows fit, so top and the scroll range are worked out
    // again even when no redraw is asked for.
    settop(st, st->top);
    if (redrawnow) redraw(st);
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------
// Draws an entry's text from x; with LBS_USETABSTOPS each tab moves on to the next stop.
static void drawitemtext(LISTBOXSTATE* st, HDC dc, const std::string& t, int y) {
    BOOL tabs = (st->style & LBS_USETABSTOPS) != 0;
    int margin = GetSystemMetrics(SM_CXTEXTMARGIN);  // tab stops count from the text's left
    int x = 0;
    size_t from = 0;
    for (;;) {
        // Each pass draws the run up to the next tab, then moves x past it. "ab\tc" gives the runs
        // "ab" and "c"; a tab at the end leaves an empty run, which is not drawn.
        size_t tab = t.find('\t', from);
        size_t end = tab == std::string::npos ? t.size() : tab;
        if (end > from) {
            TextOut(dc, margin + x, y, t.data() + from, (int)(end - from));
            x += LOWORD(GetTextExtent(dc, t.data() + from, (int)(end - from)));
        }
        if (tab == std::string::npos) break;
        x = tabs ? ctlnexttab(st->tabstops, x, st->avgwidth) : x + st->avgwidth;
        from = tab + 1;
    }
}

void lbpaint(LISTBOXSTATE* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(st->hwnd, &ps);
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    BOOL enabled = IsWindowEnabled(st->hwnd);
    FACE field = ctlface(FACE_FIELD, rc, (enabled ? 0 : FS_DISABLED) | (st->focus ? FS_FOCUS : 0));
    DrawFace(dc, &field);
    HFONT old = ctlselectfont(dc, st->font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = st->top; i < count(st); i++) {
        int y = (i - st->top) * st->itemheight;
        if (y >= rc.bottom) break;
        const LBITEM& item = st->items[i];
        BOOL sel = multisel(st) ? item.selected : i == st->cursel;
        RECT row = {0, y, rc.right, y + st->itemheight};
        if (sel) ctlfill(dc, row, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        drawitemtext(st, dc, item.text, y);
        // Drawn after the fill and the text so that neither covers the mark. With LBS_MULTIPLESEL
        // it may stand on an unselected entry.
        if (st->focus && i == st->caretitem) {
            FACE mark = ctlface(FACE_FOCUSRECT, row, 0);
            DrawFace(dc, &mark);
        }
    }
    SelectObject(dc, old);
    EndPaint(st->hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------
// The window procedure
// ---------------------------------------------------------------------------------------------
LRESULT listboxwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LISTBOXSTATE* st = (LISTBOXSTATE*)GetWindowLongPtr(hwnd, CTL_STATE);
    if (msg == WM_NCCREATE) {
        st = lbcreate(hwnd, ((const CREATESTRUCT*)lParam)->style);
        SetWindowLongPtr(hwnd, CTL_STATE, (LONG_PTR)st);
        return TRUE;
    }
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    // Indexes are signed 16-bit numbers, so (WPARAM)-1 and 0xFFFF both mean "none".
    int index = (short)LOWORD(wParam);
    switch (msg) {
    case WM_NCDESTROY:
        // The slot is cleared before the state is freed, so that a later message or a CTL_STATE
        // comparison cannot meet the dead pointer.
        SetWindowLongPtr(hwnd, CTL_STATE, 0);
        lbdestroy(st);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: lbpaint(st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        settop(st, st->top);
        redraw(st);
        return 0;
    case WM_SETFONT: lbsetfont(st, (HFONT)wParam, LOWORD(lParam)); return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_SETFOCUS: lbsetfocus(st, TRUE); return 0;
    case WM_KILLFOCUS: lbsetfocus(st, FALSE); return 0;
    case WM_ENABLE: redraw(st); return 0;
    // Asks the dialog manager to leave arrow keys and characters to the list box, so that lbkey
    // and lbchar get them inside a dialog.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: lbkey(st, (UINT)wParam); return 0;
    case WM_CHAR: lbchar(st, (uint32_t)wParam, (DWORD)GetMessageTime()); return 0;
    case WM_LBUTTONDOWN: lbbuttondown(st, (short)HIWORD(lParam)); return 0;
    // The cast to short keeps the sign: with the mouse captured, a pointer 5 pixels above the
    // window arrives as 0xFFFB and must become -5 for lbmousemove to scroll up.
    case WM_MOUSEMOVE: lbmousemove(st, (short)HIWORD(lParam)); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP: lbbuttonup(st); return 0;
    case WM_LBUTTONDBLCLK: lbdblclick(st, (short)HIWORD(lParam)); return 0;
    case WM_MOUSEWHEEL: settop(st, st->top - (short)HIWORD(wParam)); return 0;
    case WM_VSCROLL: lbscroll(st, LOWORD(wParam), (short)LOWORD(lParam)); return 0;
    case LB_ADDSTRING: return lbaddstring(st, (LPCSTR)lParam);
    case LB_INSERTSTRING: return lbinsertstring(st, index, (LPCSTR)lParam);
    case LB_DELETESTRING: return lbdeletestring(st, index);
    case LB_RESETCONTENT: lbresetcontent(st); return 0;
    case LB_SETSEL: return lbsetsel(st, (BOOL)wParam, (int)lParam);
    case LB_SETCURSEL: return lbsetcursel(st, index);
    case LB_GETSEL: return lbgetsel(st, index);
    case LB_GETCURSEL: return lbgetcursel(st);
    case LB_GETTEXT: return lbgettext(st, index, (LPSTR)lParam);
    case LB_GETTEXTLEN: return lbgettextlen(st, index);
    case LB_GETCOUNT: return lbgetcount(st);
    case LB_SELECTSTRING: return lbselectstring(st, index, (LPCSTR)lParam);
    case LB_FINDSTRING: return lbfindstring(st, index, (LPCSTR)lParam);
    case LB_GETTOPINDEX: return lbgettopindex(st);
    case LB_SETTOPINDEX: return lbsettopindex(st, index);
    case LB_GETITEMDATA: return lbgetitemdata(st, index);
    case LB_SETITEMDATA: return lbsetitemdata(st, index, lParam);
    case LB_SETTABSTOPS: return lbsettabstops(st, (int)wParam, (const int*)lParam);
    case LB_GETITEMRECT: return lbgetitemrect(st, index, (RECT*)lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
