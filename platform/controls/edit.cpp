/*
 * Keeps a UTF-8 text with a caret and an anchor, lays it out, edits it and draws it. Messages
 * enter at editwndproc; typing, deleting, pasting and undo end in change(), which records an undo
 * step, replaces the bytes, lays out the lines and notifies the parent. Offsets and pixels are
 * matched through the lines from layouttext, so after a change of text, font or width relayout
 * must run before a line is looked up. The parent may destroy the control during a notification,
 * so the state record must not be touched afterwards without checking that it still exists.
 */
#include "edit.h"

#include <algorithm>
#include <cstring>

#include "ctltext.h"

// ---------------------------------------------------------------------------------------------
// Positions and characters
// ---------------------------------------------------------------------------------------------
static BOOL multiline(const EDITSTATE* st) { return (st->style & ES_MULTILINE) != 0; }
static int textlen(const EDITSTATE* st) { return (int)st->text.size(); }
static BOOL isbreak(char c) { return c == '\r' || c == '\n'; }

// The nearest position at or before i where the caret may stand.
static int snap(const EDITSTATE* st, int i) {
    // Out-of-range offsets are clamped to the text. Inside, the position first backs out of a
    // multi-byte character and then out of a "\r\n" pair: in "a\r\nb", offset 2 becomes 1.
    int n = textlen(st);
    if (i < 0) return 0;
    if (i >= n) return n;
    const char* s = st->text.data();
    while (i > 0 && ((unsigned char)s[i] & 0xC0) == 0x80) i--;
    if (i > 0 && s[i] == '\n' && s[i - 1] == '\r') i--;
    return i;
}

static int nextpos(const EDITSTATE* st, int i) {
    int n = textlen(st);
    if (i >= n) return n;
    const char* s = st->text.data();
    // A "\r\n" pair counts as one step, here and in prevpos, so the caret never stops between its
    // two bytes when moved by a key.
    if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') return i + 2;
    return utf8next(s, n, i);
}

static int prevpos(const EDITSTATE* st, int i) {
    if (i <= 0) return 0;
    const char* s = st->text.data();
    if (s[i - 1] == '\n' && i >= 2 && s[i - 2] == '\r') return i - 2;
    return utf8prev(s, i);
}

static BOOL iswordchar(uint32_t cp) { return cp != ' ' && cp != '\t' && cp != '\r' && cp != '\n'; }

// The character drawn for cp: the mask of a password field, a blank for control characters.
static uint32_t shown(const EDITSTATE* st, uint32_t cp) {
    // A mask character of 0 turns masking off, and the characters are then drawn as they are.
    if ((st->style & ES_PASSWORD) && st->passwordchar) return st->passwordchar;
    return cp < 0x20 ? ' ' : cp;
}

// Measures one character in the control's own font. The old font goes back into the DC before the
// DC is released.
static int measure(EDITSTATE* st, uint32_t cp) {
    char buf[4];
    int n = utf8encode(cp, buf);
    HDC dc = GetDC(st->hwnd);
    HFONT old = ctlselectfont(dc, st->font);
    int w = LOWORD(GetTextExtent(dc, buf, n));
    SelectObject(dc, old);
    ReleaseDC(st->hwnd, dc);
    return w;
}

// Width of the character drawn for cp.
static int charwidth(EDITSTATE* st, uint32_t cp) {
    cp = shown(st, cp);
    if (cp < 128) {
        // -1 marks a width not measured yet. Widths are kept by the character drawn, so a masked
        // field measures only its mask; editsetfont must empty both stores, as they hold for one
        // font only.
        if (st->asciiwidth[cp] < 0) st->asciiwidth[cp] = measure(st, cp);
        return st->asciiwidth[cp];
    }
    auto it = st->widths.find(cp);
    if (it != st->widths.end()) return it->second;
    int w = measure(st, cp);
    st->widths[cp] = w;
    return w;
}

// Advance of the character at i when it starts at x: tabs go to the next stop in a multi-line
// field.
static int advance(EDITSTATE* st, const EDITTEXT& t, int i, int x) {
    uint32_t cp = utf8decode(t.data(), (int)t.size(), i);
    // A tab's width depends on where it starts, which is why callers pass x counted from the start
    // of the line and add up widths from left to right.
    if (cp == '\t' && multiline(st) && !(st->style & ES_PASSWORD)) return ctlnexttab(st->tabstops, x, st->avgwidth) - x;
    return charwidth(st, cp);
}

static int fmtwidth(const EDITSTATE* st) { return st->fmt.right - st->fmt.left; }
static int visiblelines(const EDITSTATE* st) {
    // The line height is positive, because ctlfontmetrics replaces anything else. At least one
    // line is reported, so that paging and scrolling still move in a very low field.
    int n = (st->fmt.bottom - st->fmt.top) / st->lineheight;
    return n > 0 ? n : 1;
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------
// Breaks a text into lines: at its line breaks and, in a multi-line field without
// ES_AUTOHSCROLL, after the last blank that lets a line fit the width (a word wider than the
// field is broken between characters; blanks may hang past the edge).
static void layouttext(EDITSTATE* st, const EDITTEXT& t, std::vector<EDITLINE>& out) {
    out.clear();
    int n = (int)t.size();
    if (!multiline(st)) {
        // A line holds start, end and next: the text runs from start to end, and next is where the
        // following line starts, behind any line break. A one-line field is one line even if its
        // text contains breaks.
        out.push_back({0, n, n});
        return;
    }
    BOOL wrap = !(st->style & ES_AUTOHSCROLL);
    int width = fmtwidth(st);
    const char* s = t.data();
    int i = 0;
    for (;;) {
        int pend = i;
        while (pend < n && !isbreak(s[pend])) pend++;
        int after = pend;
        // A "\r\n" pair, a lone "\r" and a lone "\n" each end one line; after is the first byte
        // behind the break.
        if (pend < n) after = (s[pend] == '\r' && pend + 1 < n && s[pend + 1] == '\n') ? pend + 2 : pend + 1;
        int ls = i;
        while (wrap) {
            int x = 0, j = ls, lastbreak = -1;
            while (j < pend) {
                uint32_t cp = utf8decode(s, n, j);
                int w = advance(st, t, j, x);
                // A blank never forces a break, so it may hang over the edge, and j > ls puts at
                // least one character on each line, without which a very narrow field would loop
                // forever.
                if (cp != ' ' && x + w > width && j > ls) break;
                x += w;
                j = utf8next(s, n, j);
                if (cp == ' ' || cp == '\t') lastbreak = j;
            }
            if (j >= pend) break;
            // With a width of 50 and characters 10 wide, "ab cdefg" overflows at "e"; the last
            // blank ended at 3, so the lines are 0 to 3 and 3 to 8. Without a blank the line is
            // cut at j, before the character that did not fit.
            int e = lastbreak > ls ? lastbreak : j;
            out.push_back({ls, e, e});
            ls = e;
        }
        out.push_back({ls, pend, after});
        if (pend >= n) break;
        i = after;
        if (i >= n) {
            // A text that ends in a line break gets an empty last line, so that the caret has a
            // place behind the break.
            out.push_back({n, n, n});
            break;
        }
    }
}

static int findline(const std::vector<EDITLINE>& lines, int offset) {
    int lo = 0, hi = (int)lines.size() - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (lines[mid].start <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

static int caretline(const EDITSTATE* st) { return findline(st->lines, st->caret); }

// x of offset within its line, from the line's start.
static int xofoffset(EDITSTATE* st, int line, int offset) {
    const EDITLINE& l = st->lines[line];
    int x = 0;
    // The loop also stops at the end of the line, so an offset inside the line break yields the x
    // of the line's end.
    for (int i = l.start; i < offset && i < l.end; i = utf8next(st->text.data(), textlen(st), i))
        x += advance(st, st->text, i, x);
    return x;
}

// The position in a line nearest to x.
static int offsetatx(EDITSTATE* st, int line, int x) {
    const EDITLINE& l = st->lines[line];
    int cx = 0, i = l.start;
    while (i < l.end) {
        int w = advance(st, st->text, i, cx);
        // The halfway point of a character decides the side: for a width of 7, the first 4 pixels
        // give the position before it and the rest the position behind it.
        if (x < cx + (w + 1) / 2) break;
        cx += w;
        i = utf8next(st->text.data(), textlen(st), i);
    }
    // A wrapped line ends where the next begins; the caret stays on this line.
    if (i == l.end && l.end == l.next && line + 1 < (int)st->lines.size() && i > l.start) i = prevpos(st, i);
    return i;
}

static int textwidth(EDITSTATE* st, const EDITTEXT& t) {
    int x = 0, n = (int)t.size();
    for (int i = 0; i < n; i = utf8next(t.data(), n, i)) x += advance(st, t, i, x);
    return x;
}

// ---------------------------------------------------------------------------------------------
// Showing: scrolling, the scroll bar, the caret
// ---------------------------------------------------------------------------------------------
static void redraw(EDITSTATE* st) { InvalidateRect(st->hwnd, 0, FALSE); }

static int maxtopline(const EDITSTATE* st) {
    // The last line that may stand at the top: 10 lines with 4 visible give 6, and a text that
    // fits entirely gives 0.
    int m = (int)st->lines.size() - visiblelines(st);
    return m > 0 ? m : 0;
}

static void updatescrollbar(EDITSTATE* st) { ctlvscroll(st->hwnd, &st->shownscroll, maxtopline(st), st->topline); }

static void updatecaret(EDITSTATE* st) {
    // The system caret exists only while the field has the focus, so without it there is nothing
    // to place.
    if (!st->focus) return;
    int line = caretline(st);
    int x = st->fmt.left + xofoffset(st, line, st->caret) - st->xoffset;
    int y = st->fmt.top + (line - st->topline) * st->lineheight;
    SetCaretPos(x, y);
}

static void settopline(EDITSTATE* st, int top) {
    // Callers may pass any line, as it is clamped here. This scrolls the view and leaves the caret
    // at its text position, which may then be out of sight.
    top = std::clamp(top, 0, maxtopline(st));
    if (top != st->topline) {
        st->topline = top;
        redraw(st);
    }
    updatescrollbar(st);
    updatecaret(st);
}

// Scrolls so that the caret is in view.
static void showcaret(EDITSTATE* st) {
    int line = caretline(st);
    int top = std::clamp(st->topline, 0, maxtopline(st));
    if (line < top) top = line;
    if (line >= top + visiblelines(st)) top = line - visiblelines(st) + 1;
    st->topline = top;
    if (st->style & ES_AUTOHSCROLL) {
        int x = xofoffset(st, line, st->caret), w = fmtwidth(st);
        // Sideways the view jumps so that the caret lands about a quarter of the width inside the
        // edge, which saves a scroll on every character. With a width of 100 and no offset, a
        // caret at 100 gives an offset of 26 and is shown at 74.
        if (x < st->xoffset)
            st->xoffset = std::max(0, x - w / 4);
        else if (x >= st->xoffset + w)
            st->xoffset = x - w + w / 4 + 1;
    } else {
        st->xoffset = 0;
    }
    redraw(st);
    updatescrollbar(st);
    updatecaret(st);
}

static void relayout(EDITSTATE* st) {
    // The lines must be rebuilt before showcaret, which finds the caret's line in them.
    layouttext(st, st->text, st->lines);
    showcaret(st);
}

// ---------------------------------------------------------------------------------------------
// Changing the text
// ---------------------------------------------------------------------------------------------
static void recordundo(EDITSTATE* st, int pos, int dellen, int inslen, int kind) {
    EDITUNDO& u = st->undo;
    // The text about to go is copied from the field, so this must run before change() replaces it.
    // An undo step means: at pos, take out inslen bytes and put back deleted. Runs of like
    // keystrokes are merged into one step.
    EDITTEXT deleted = st->text.substr(pos, dellen);
    BOOL typing = kind == UNDO_TYPING && dellen == 0 && u.kind == UNDO_TYPING;
    // Typing that continues where the run ends only lengthens it: "a" at 5 and then "b" at 6 make
    // one step with pos 5 and inslen 2. Typing over a selection starts a new step that holds the
    // replaced text, and later characters join it.
    if (typing && pos == u.pos + u.inslen) {
        u.inslen += inslen;
        return;
    }
    if (kind == UNDO_BACKSPACE && inslen == 0 && u.kind == UNDO_TYPING && pos >= u.pos &&
        pos + dellen == u.pos + u.inslen) {
        u.inslen -= dellen;  // taking back what this run typed
        return;
    }
    // A run of Backspace grows to the left, so each removed piece goes in front: taking "c" and
    // then "b" from "abc" leaves "bc" with pos 1.
    if (kind == UNDO_BACKSPACE && inslen == 0 && u.kind == UNDO_BACKSPACE && u.inslen == 0 && pos + dellen == u.pos) {
        u.deleted.insert(0, deleted);
        u.pos = pos;
        return;
    }
    // The Delete key removes at an unchanged position, so each piece goes behind the ones before
    // it.
    if (kind == UNDO_DELETE && inslen == 0 && u.kind == UNDO_DELETE && u.inslen == 0 && pos == u.pos) {
        u.deleted += deleted;
        return;
    }
    u.kind = kind;
    u.pos = pos;
    u.inslen = inslen;
    u.deleted = std::move(deleted);
}

// The one place where the text changes after creation: records the undo step, moves the caret
// behind the inserted text, shows it and tells the parent (last, as the parent may destroy us).
// With select the inserted text ends up selected (undo shows what it restored).
static void change(EDITSTATE* st, int pos, int dellen, const EDITTEXT& ins, int kind, BOOL maxtext,
                   BOOL select = FALSE) {
    recordundo(st, pos, dellen, (int)ins.size(), kind);
    st->text.replace(pos, dellen, ins);
    // Without select the anchor meets the caret behind the new text, which leaves no selection.
    st->anchor = select ? pos : pos + (int)ins.size();
    st->caret = pos + (int)ins.size();
    st->modified = TRUE;
    // A negative desiredx means that no column is remembered for Up and Down; an edit drops the
    // old one.
    st->desiredx = -1;
    relayout(st);
    redraw(st);
    // The handle is copied because the record may be gone after any of the notifications below;
    // from here on only the handle is used, and each further message is sent only while the window
    // exists.
    HWND hwnd = st->hwnd;
    if (maxtext) notifyparent(hwnd, EN_MAXTEXT);
    if (!IsWindow(hwnd)) return;
    notifyparent(hwnd, EN_UPDATE);
    if (!IsWindow(hwnd)) return;
    notifyparent(hwnd, EN_CHANGE);
}

// What an inserted text becomes in this field: one line of a one-line field (all of it, breaks
// and all, with whole), line breaks as "\r\n" in a multi-line one, letters converted for
// ES_UPPERCASE and ES_LOWERCASE.
static EDITTEXT prepare(const EDITSTATE* st, LPCSTR text, int len, BOOL whole) {
    EDITTEXT out;
    for (int i = 0; i < len; i++) {
        char c = text[i];
        // With the text "a\nb", a multi-line field gets "a\r\nb", a one-line field gets "a", and a
        // one-line field with whole keeps "a\nb".
        if (isbreak(c) && (multiline(st) || !whole)) {
            if (!multiline(st)) break;
            out += "\r\n";
            // The "\n" of a pair is skipped, so that "\r\n" does not turn into two line breaks.
            if (c == '\r' && i + 1 < len && text[i + 1] == '\n') i++;
            continue;
        }
        // Only ASCII letters are converted. Bytes of longer UTF-8 characters lie outside both
        // ranges and pass through unchanged.
        if ((st->style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = (char)(c - 0x20);
        if ((st->style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = (char)(c + 0x20);
        out += c;
    }
    return out;
}

// A one-line field without ES_AUTOHSCROLL, or a multi-line one without ES_AUTOVSCROLL, takes
// only the text it can show.
static BOOL bounded(const EDITSTATE* st) {
    return multiline(st) ? !(st->style & ES_AUTOVSCROLL) : !(st->style & ES_AUTOHSCROLL);
}

// Whether a whole text would fit a bounded field.
static BOOL fits(EDITSTATE* st, const EDITTEXT& t) {
    // One line is compared by its width; several lines are laid out on trial and counted, without
    // touching the lines in use.
    if (!multiline(st)) return textwidth(st, t) <= fmtwidth(st);
    std::vector<EDITLINE> lines;
    layouttext(st, t, lines);
    return (int)lines.size() <= visiblelines(st);
}

int editreplacesel(EDITSTATE* st, LPCSTR text, int len, int kind, BOOL whole) {
    // Replaces the selection by text. The result is the number of bytes put in, or -1 when the
    // text was refused and nothing changed; an empty text deletes the selection and gives 0.
    // ES_READONLY is not looked at here: keyboard input and paste check it themselves, while
    // EM_REPLACESEL changes a read-only field too.
    int start = editselstart(st), end = editselend(st);
    EDITTEXT ins = prepare(st, text ? text : "", text ? len : 0, whole);
    // The character boundaries of the insertion: it is cut only between characters.
    std::vector<int> cuts;
    for (int i = 0; i < (int)ins.size(); i = utf8next(ins.data(), (int)ins.size(), i))
        if (!(ins[i] == '\n' && i > 0 && ins[i - 1] == '\r')) cuts.push_back(i);
    // The end of the insertion closes the list, so cuts[k] is the length of the first k
    // characters: "é\r\nb" gives 0, 2, 4 and 5.
    cuts.push_back((int)ins.size());
    // The selected bytes will go, so they count as free: a limit of 10, a text of 8 and a
    // selection of 3 leave room for 5. The result can be negative when the text was set longer
    // than the limit; k then falls to 0.
    int room = st->limit - (textlen(st) - (end - start));
    int k = (int)cuts.size() - 1;
    while (k > 0 && cuts[k] > room) k--;
    // Without scrolling in some direction, keep the longest start of the insertion that fits.
    auto candidate = [&](int upto) {
        EDITTEXT t = st->text;
        t.replace(start, end - start, ins.substr(0, cuts[upto]));
        return t;
    };
    // The search relies on a longer insertion needing no less space than a shorter one. It tries
    // whole resulting texts and halves the range each time, so a long paste needs few trial
    // layouts.
    if (k > 0 && bounded(st) && !fits(st, candidate(k))) {
        int lo = 0, hi = k;
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            if (fits(st, candidate(mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        k = lo;
    }
    BOOL cut = k < (int)cuts.size() - 1;
    // Typing and pasting keep the part that fits, while whole accepts all or nothing. If no
    // character fits, the selection is left in place as well.
    if (!ins.empty() && (k == 0 || (whole && cut))) {
        notifyparent(st->hwnd, EN_MAXTEXT);
        return -1;
    }
    change(st, start, end - start, ins.substr(0, cuts[k]), kind, cut);
    return cuts[k];
}

// ---------------------------------------------------------------------------------------------
// Creation, texts, selection
// ---------------------------------------------------------------------------------------------
static void fitformat(EDITSTATE* st) {
    // A rectangle set with EM_SETRECT stays as given; resizing the window does not replace it.
    if (st->ownfmt) return;
    GetClientRect(st->hwnd, &st->fmt);
    int mx = GetSystemMetrics(SM_CXTEXTMARGIN), my = multiline(st) ? 0 : GetSystemMetrics(SM_CYTEXTMARGIN);
    RECT& f = st->fmt;
    // Margins are taken only where there is room for them, so a tiny field gives its whole client
    // area to the text.
    if (f.right - f.left > 4 * mx) f.left += mx, f.right -= mx;
    if (f.bottom - f.top >= st->lineheight + my) f.top += my;
}

EDITSTATE* editcreate(HWND hwnd, DWORD style, LPCSTR text) {
    EDITSTATE* st = new EDITSTATE();
    st->hwnd = hwnd;
    // A password field has one line.
    if (style & ES_MULTILINE) style &= ~ES_PASSWORD;
    // Later tests of the style look at this copy, with the correction above, and not at the
    // window's own style bits.
    st->style = style;
    st->limit = EDIT_DEFAULTLIMIT;
    st->undo.kind = UNDO_NONE;
    st->desiredx = -1;
    st->passwordchar = (style & ES_PASSWORD) ? '*' : 0;
    st->tabstops = ctltabstops(0, 0);
    std::fill(std::begin(st->asciiwidth), std::end(st->asciiwidth), -1);
    // The order matters from here on: fitformat needs the line height, and layouttext needs the
    // rectangle, the tab stops and the width table marked as unmeasured.
    ctlfontmetrics(hwnd, 0, &st->lineheight, &st->avgwidth);
    fitformat(st);
    if (text && !IS_INTRESOURCE(text)) st->text = text;
    layouttext(st, st->text, st->lines);
    updatescrollbar(st);
    return st;
}

void editdestroy(EDITSTATE* st) {
    // The short-string buffer lives inside the record; clear it too.
    explicit_bzero(st->text.data(), st->text.capacity());
    // The undo step may hold deleted pieces of a password. Clearing the whole capacity also
    // reaches bytes left behind when a text became shorter, and explicit_bzero is not optimised
    // away although the memory is freed next.
    explicit_bzero(st->undo.deleted.data(), st->undo.deleted.capacity());
    delete st;
}

void editsettext(EDITSTATE* st, LPCSTR text) {
    explicit_bzero(st->text.data(), st->text.capacity());
    st->text.assign(text ? text : "");
    // Old offsets could lie past the end of the new text, so caret, anchor and scroll positions go
    // back to 0 before the layout uses them. The byte limit is not applied to a text set this way.
    st->anchor = st->caret = 0;
    st->undo.kind = UNDO_NONE;
    st->undo.deleted.clear();
    st->modified = FALSE;
    st->topline = 0;
    st->xoffset = 0;
    st->desiredx = -1;
    relayout(st);
    redraw(st);
    if (multiline(st)) return;  // a multi-line field tells nothing of a text set from outside
    HWND hwnd = st->hwnd;
    notifyparent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) notifyparent(hwnd, EN_CHANGE);
}

static HWND toplevelof(HWND hwnd) {
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
    return hwnd;
}

// A password is read only from within its own top-level window: the field itself, the dialog's
// procedure and its other controls. Other windows, and code outside every window procedure, get
// nothing (a user sees only the masks).
static BOOL mayread(const EDITSTATE* st) {
    if (!(st->style & ES_PASSWORD)) return TRUE;
    HWND from = messagesender();
    // A sender of 0 is refused before the windows are compared.
    return from && toplevelof(from) == toplevelof(st->hwnd);
}

int editgettext(const EDITSTATE* st, LPSTR buf, int max) { return ctlcopytext(st->text.data(), textlen(st), buf, max); }

int editselstart(const EDITSTATE* st) { return std::min(st->anchor, st->caret); }
int editselend(const EDITSTATE* st) { return std::max(st->anchor, st->caret); }

void editsetsel(EDITSTATE* st, int start, int end) {
    // The anchor takes start and the caret takes end, so a start greater than end leaves the caret
    // at the front of the selection. Offsets past the text are clamped by snap.
    st->anchor = snap(st, start);
    st->caret = snap(st, end);
    st->desiredx = -1;
    showcaret(st);
    redraw(st);
}

// Moves the caret, extending the selection or not.
static void moveto(EDITSTATE* st, int pos, BOOL extend) {
    // pos is stored as it is, so it must already be a character boundary, as prevpos, nextpos and
    // offsetatx return it. The remembered column is left alone, since verticalmove needs it.
    st->caret = pos;
    if (!extend) st->anchor = pos;
    showcaret(st);
    redraw(st);
}

// ---------------------------------------------------------------------------------------------
// Undo and the clipboard
// ---------------------------------------------------------------------------------------------
BOOL editcanundo(const EDITSTATE* st) { return st->undo.kind != UNDO_NONE; }

BOOL editundo(EDITSTATE* st) {
    if (st->undo.kind == UNDO_NONE) return FALSE;
    // The step is taken out first because change() writes a new one into the same place. After
    // typing "abc" at 5, undo deletes those 3 bytes and records them as deleted; a second undo
    // puts them back, selected.
    EDITUNDO u = std::move(st->undo);
    st->undo = EDITUNDO{};  // UNDO_NONE
    // change() records the inverse, so a second undo puts the change back.
    change(st, u.pos, u.inslen, u.deleted, UNDO_OTHER, FALSE, TRUE);
    return TRUE;
}

static BOOL readonly(const EDITSTATE* st) { return (st->style & ES_READONLY) != 0; }

void editcopy(EDITSTATE* st) {
    // A password never leaves its field.
    if (st->style & ES_PASSWORD) return;
    int start = editselstart(st), end = editselend(st);
    if (start == end) return;
    SetClipboardText(st->text.data() + start, end - start);
}

void editclear(EDITSTATE* st) {
    int start = editselstart(st), end = editselend(st);
    // Also the path for Backspace and Delete when there is a selection. As UNDO_OTHER it becomes
    // an undo step of its own.
    if (readonly(st) || start == end) return;
    change(st, start, end - start, EDITTEXT(), UNDO_OTHER, FALSE);
}

void editcut(EDITSTATE* st) {
    if (st->style & ES_PASSWORD) return;
    if (readonly(st)) return;
    editcopy(st);
    editclear(st);
}

void editpaste(EDITSTATE* st) {
    if (readonly(st) || !IsClipboardFormatAvailable(CF_TEXT)) return;
    // The first call only asks for the length; the buffer has one more byte for the terminating
    // zero.
    int n = GetClipboardText(0, 0);
    if (n <= 0) return;
    std::vector<char> buf(n + 1);
    n = GetClipboardText(buf.data(), n + 1);
    if (editreplacesel(st, buf.data(), n, UNDO_OTHER) < 0) MessageBeep(0);
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------
int editlinecount(const EDITSTATE* st) { return (int)st->lines.size(); }

int editlineindex(const EDITSTATE* st, int line) {
    // A negative line means the line with the caret; a line past the last gives -1.
    if (line < 0) line = caretline(st);
    if (line >= (int)st->lines.size()) return -1;
    return st->lines[line].start;
}

int editlinefromchar(const EDITSTATE* st, int offset) {
    if (offset < 0) offset = editselstart(st);
    return findline(st->lines, snap(st, offset));
}

int editlinelength(const EDITSTATE* st, int offset) {
    if (offset >= 0) {
        const EDITLINE& l = st->lines[findline(st->lines, snap(st, offset))];
        return l.end - l.start;
    }
    // A negative offset asks for the unselected bytes on the lines where the selection starts and
    // ends: in "hello world" with bytes 2 to 5 selected, 2 before and 6 behind give 8.
    const EDITLINE& first = st->lines[findline(st->lines, editselstart(st))];
    const EDITLINE& last = st->lines[findline(st->lines, editselend(st))];
    return (editselstart(st) - first.start) + std::max(0, last.end - editselend(st));
}

int editgetline(const EDITSTATE* st, int line, LPSTR buf, int max) {
    if (!multiline(st)) line = 0;
    if (!buf || line < 0 || line >= (int)st->lines.size()) return 0;
    const EDITLINE& l = st->lines[line];
    int n = std::min(l.end - l.start, max);
    while (n > 0 && n < l.end - l.start && ((unsigned char)st->text[l.start + n] & 0xC0) == 0x80) n--;
    std::memcpy(buf, st->text.data() + l.start, n);
    return n;
}

void editlinescroll(EDITSTATE* st, int lines, int columns) {
    if (st->style & ES_AUTOHSCROLL) {
        // Scrolling moves the view alone; the caret and the selection keep their places in the
        // text.
        st->xoffset = std::max(0, st->xoffset + columns * st->avgwidth);
        redraw(st);
    }
    if (multiline(st)) settopline(st, st->topline + lines);
    updatecaret(st);
}

void editsetlimit(EDITSTATE* st, int bytes) {
    st->limit = (bytes <= 0 || bytes > EDIT_DEFAULTLIMIT) ? EDIT_DEFAULTLIMIT : bytes;
}

void editsetrect(EDITSTATE* st, const RECT* r) {
    // A null rectangle gives the field back its computed one, as fitformat then no longer returns
    // early.
    st->ownfmt = r != 0;
    if (r) st->fmt = *r;
    fitformat(st);
    relayout(st);
    redraw(st);
}

void editsettabstops(EDITSTATE* st, int count, const int* units) {
    st->tabstops = ctltabstops(count, units);
    relayout(st);
    redraw(st);
}

void editsetpasswordchar(EDITSTATE* st, uint32_t ch) {
    if (!(st->style & ES_PASSWORD)) return;
    st->passwordchar = ch;
    relayout(st);
    redraw(st);
}

// ---------------------------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------------------------
static int wordleft(const EDITSTATE* st, int i) {
    const char* s = st->text.data();
    int n = textlen(st);
    // First go back over blanks, then over the word before them: in "one two  ", offset 9 leads to
    // 7 and then to 4. A line break ends the first step.
    while (i > 0) {
        int p = prevpos(st, i);
        if (iswordchar(utf8decode(s, n, p)) || isbreak(s[p])) break;
        i = p;
    }
    // With a line break right in front, the caret stops before the break, at the end of the
    // previous line, and does not go on into its last word.
    if (i > 0 && isbreak(s[prevpos(st, i)])) return prevpos(st, i);
    while (i > 0) {
        int p = prevpos(st, i);
        if (!iswordchar(utf8decode(s, n, p))) break;
        i = p;
    }
    return i;
}

static int wordright(const EDITSTATE* st, int i) {
    const char* s = st->text.data();
    int n = textlen(st);
    // At a line break only the break is crossed. Elsewhere the word and the blanks behind it are
    // passed: in "one  two", offset 0 leads to 5.
    if (i < n && isbreak(s[i])) return nextpos(st, i);
    while (i < n && iswordchar(utf8decode(s, n, i))) i = nextpos(st, i);
    while (i < n && !iswordchar(utf8decode(s, n, i)) && !isbreak(s[i])) i = nextpos(st, i);
    return i;
}

static void verticalmove(EDITSTATE* st, int lines, BOOL extend) {
    int line = caretline(st);
    if (st->desiredx < 0) st->desiredx = xofoffset(st, line, st->caret);
    int target = std::clamp(line + lines, 0, (int)st->lines.size() - 1);
    int keep = st->desiredx;
    moveto(st, offsetatx(st, target, keep), extend);
    st->desiredx = keep;
}

static void backspace(EDITSTATE* st) {
    if (editselstart(st) != editselend(st)) {
        editclear(st);
    } else if (st->caret > 0) {
        // One whole character, or a whole "\r\n" pair, is removed.
        int p = prevpos(st, st->caret);
        change(st, p, st->caret - p, EDITTEXT(), UNDO_BACKSPACE, FALSE);
    }
}

static void deletekey(EDITSTATE* st) {
    if (editselstart(st) != editselend(st)) {
        editclear(st);
    } else if (st->caret < textlen(st)) {
        change(st, st->caret, nextpos(st, st->caret) - st->caret, EDITTEXT(), UNDO_DELETE, FALSE);
    }
}

void editkey(EDITSTATE* st, UINT vk, int mods) {
    BOOL shift = (mods & EK_SHIFT) != 0, ctrl = (mods & EK_CTRL) != 0;
    BOOL hassel = st->anchor != st->caret;
    BOOL ml = multiline(st);
    // In a one-line field Up and Down act as Left and Right. This comes before the test of the
    // remembered column, so they clear it as those keys do.
    if (!ml && vk == VK_UP) vk = VK_LEFT;
    if (!ml && vk == VK_DOWN) vk = VK_RIGHT;
    if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT) st->desiredx = -1;
    const EDITLINE& line = st->lines[caretline(st)];
    switch (vk) {
    case VK_LEFT:
        // Without Shift, an arrow key on a selection collapses it to the edge on that side and
        // moves no further.
        if (hassel && !shift)
            moveto(st, editselstart(st), FALSE);
        else
            moveto(st, ctrl ? wordleft(st, st->caret) : prevpos(st, st->caret), shift);
        break;
    case VK_RIGHT:
        if (hassel && !shift)
            moveto(st, editselend(st), FALSE);
        else
            moveto(st, ctrl ? wordright(st, st->caret) : nextpos(st, st->caret), shift);
        break;
    case VK_UP: verticalmove(st, -1, shift); break;
    case VK_DOWN: verticalmove(st, 1, shift); break;
    case VK_PRIOR:
    case VK_NEXT:
        if (ml) {
            int page = vk == VK_PRIOR ? -visiblelines(st) : visiblelines(st);
            settopline(st, st->topline + page);
            verticalmove(st, page, shift);
        }
        break;
    case VK_HOME: moveto(st, ctrl ? 0 : line.start, shift); break;
    case VK_END: moveto(st, ctrl ? textlen(st) : line.end, shift); break;
    case VK_DELETE:
        if (readonly(st))
            MessageBeep(0);
        else if (shift)
            editcut(st);
        else
            deletekey(st);
        break;
    case VK_INSERT:
        if (ctrl)
            editcopy(st);
        else if (shift)
            editpaste(st);
        break;
    default: break;
    }
}

void editchar(EDITSTATE* st, uint32_t ch) {
    switch (ch) {
    case 0x03: editcopy(st); return;   // Ctrl+C
    case 0x16: editpaste(st); return;  // Ctrl+V
    case 0x18: editcut(st); return;    // Ctrl+X
    case 0x1A: editundo(st); return;   // Ctrl+Z
    default: break;
    }
    BOOL ml = multiline(st);
    BOOL typed = ch >= 0x20 && ch != 0x7F;
    // Characters that are neither text nor a key handled here are dropped in silence; a one-line
    // field drops Enter and Tab too. The copy code is handled above, so it works in a read-only
    // field.
    if (!typed && ch != '\b' && !(ml && (ch == '\r' || ch == '\t'))) return;
    if (readonly(st)) {
        MessageBeep(0);
        return;
    }
    if (ch == '\b') {
        backspace(st);
        return;
    }
    char buf[4];
    // Enter arrives as "\r" but is stored as "\r\n", the form that prepare gives line breaks.
    int n = ch == '\r' ? 2 : utf8encode(ch, buf);
    if (ch == '\r') std::memcpy(buf, "\r\n", 2);
    if (editreplacesel(st, buf, n, UNDO_TYPING) < 0) MessageBeep(0);
}

// ---------------------------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------------------------
int editpointtooffset(EDITSTATE* st, int x, int y) {
    int line = 0;
    if (multiline(st)) {
        int dy = y - st->fmt.top;
        // Division rounds toward zero, so a point just above the text would land on row 0; -1
        // makes it the line above the view, which a drag upward needs.
        int row = dy >= 0 ? dy / st->lineheight : -1;
        line = std::clamp(st->topline + row, 0, (int)st->lines.size() - 1);
    }
    return offsetatx(st, line, x - st->fmt.left + st->xoffset);
}

void editbuttondown(EDITSTATE* st, int x, int y, int mods) {
    HWND hwnd = st->hwnd;
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        // SetFocus leads to EN_SETFOCUS at the parent, which may destroy the control; st is used
        // again only if the window still points to it.
        if ((EDITSTATE*)GetWindowLongPtr(hwnd, CTL_STATE) != st) return;
    }
    st->desiredx = -1;
    moveto(st, editpointtooffset(st, x, y), (mods & EK_SHIFT) != 0);
    st->tracking = TRUE;
    SetCapture(hwnd);
}

void editmousemove(EDITSTATE* st, int x, int y) {
    if (!st->tracking) return;
    // Dragging past an edge scrolls one line (or a few columns) per move.
    if (multiline(st) && y < st->fmt.top) settopline(st, st->topline - 1);
    if (multiline(st) && y >= st->fmt.bottom) settopline(st, st->topline + 1);
    if ((st->style & ES_AUTOHSCROLL) && x < st->fmt.left && st->xoffset > 0)
        st->xoffset = std::max(0, st->xoffset - 4 * st->avgwidth);
    if ((st->style & ES_AUTOHSCROLL) && x >= st->fmt.right) st->xoffset += 4 * st->avgwidth;
    // Only the caret follows the mouse and the anchor stays, which makes the selection. showcaret
    // is not called, as it would jump the view while the steps above scroll it.
    st->caret = editpointtooffset(st, x, y);
    updatecaret(st);
    redraw(st);
}

void editbuttonup(EDITSTATE* st) {
    if (!st->tracking) return;
    // Cleared before the capture is released, so that a second call returns at once. Losing the
    // focus during a drag comes through here as well.
    st->tracking = FALSE;
    if (GetCapture() == st->hwnd) ReleaseCapture();
    showcaret(st);
}

void editdblclick(EDITSTATE* st, int x, int y) {
    int at = editpointtooffset(st, x, y);
    const char* s = st->text.data();
    int n = textlen(st);
    // Behind the last character of a line the word before it is taken; with no word there, nothing
    // is selected.
    if (at >= n || isbreak(s[at])) {
        if (at > 0 && iswordchar(utf8decode(s, n, prevpos(st, at))))
            at = prevpos(st, at);
        else
            return;
    }
    BOOL word = iswordchar(utf8decode(s, n, at));
    int start = at, end = at;
    // The selection covers neighbours of the same kind, all word characters or all blanks, and
    // stays within the line: in "ab  cd", a double-click on offset 2 selects 2 to 4.
    auto same = [&](int i) { return !isbreak(s[i]) && iswordchar(utf8decode(s, n, i)) == word; };
    while (start > 0 && same(prevpos(st, start))) start = prevpos(st, start);
    while (end < n && same(end)) end = nextpos(st, end);
    st->anchor = start;
    st->caret = end;
    st->tracking = FALSE;
    showcaret(st);
    redraw(st);
}

void editscroll(EDITSTATE* st, int code, int pos) {
    if (!multiline(st)) return;
    int top;
    // top is set only for a code that scrolls; settopline clamps it.
    if (ctlscrollto(code, pos, st->topline, visiblelines(st), maxtopline(st), &top)) settopline(st, top);
}

// ---------------------------------------------------------------------------------------------
// Focus, font, size, the dialog manager
// ---------------------------------------------------------------------------------------------
void editsetfocus(EDITSTATE* st, BOOL focus) {
    HWND hwnd = st->hwnd;
    // A repeated message changes nothing, so the caret is not created or destroyed twice.
    if (focus == st->focus) return;
    if (focus) {
        // Set before updatecaret, which does nothing for a field without the focus.
        st->focus = TRUE;
        CreateCaret(hwnd, 0, 1, st->lineheight);
        updatecaret(st);
        ShowCaret(hwnd);
    } else {
        // Cleared before editbuttonup, whose showcaret then leaves the destroyed caret alone. The
        // parent is told last, when st is no longer needed.
        st->focus = FALSE;
        DestroyCaret();
        editbuttonup(st);
    }
    redraw(st);
    notifyparent(hwnd, focus ? EN_SETFOCUS : EN_KILLFOCUS);
}

void editsetfont(EDITSTATE* st, HFONT font, BOOL redrawnow) {
    st->font = font;
    // Widths from the old font would spoil the layout, so both stores are emptied before relayout.
    std::fill(std::begin(st->asciiwidth), std::end(st->asciiwidth), -1);
    st->widths.clear();
    ctlfontmetrics(st->hwnd, font, &st->lineheight, &st->avgwidth);
    if (st->focus) {
        // The caret is as tall as a line, so it is made anew for the new font; relayout then puts
        // it in place.
        DestroyCaret();
        CreateCaret(st->hwnd, 0, 1, st->lineheight);
        ShowCaret(st->hwnd);
    }
    relayout(st);
    if (redrawnow) redraw(st);
}

void editresize(EDITSTATE* st) {
    fitformat(st);
    relayout(st);
    redraw(st);
}

LRESULT editdlgcode(const EDITSTATE* st, const MSG* msg) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Enter makes a new line in a multi-line field; the default button stays reachable by its
    // mnemonic.
    if (multiline(st) && !readonly(st) && msg &&
        ((msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) || (msg->message == WM_CHAR && msg->wParam == '\r')))
        code |= DLGC_WANTALLKEYS;
    return code;
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------
// Draws the shown characters of text[from, to) at x, y; linex is x within the line (for tab
// stops). Result the width drawn.
static int drawrun(EDITSTATE* st, HDC dc, int from, int to, int x, int y, BOOL selected, int linex) {
    std::string run;
    int runx = x, w = 0;
    const char* s = st->text.data();
    int n = textlen(st);
    for (int i = from; i < to; i = utf8next(s, n, i)) {
        uint32_t cp = utf8decode(s, n, i);
        // Tab stops count from the start of the line, while x is shifted by scrolling; so the
        // advance is taken at linex + w and not at the drawing position.
        int adv = advance(st, st->text, i, linex + w);
        if (cp == '\t' && multiline(st)) {
            // A tab is drawn as the gap up to its stop.
            if (!run.empty()) TextOut(dc, runx, y, run.data(), (int)run.size());
            run.clear();
            ctlfill(dc, RECT{x + w, y, x + w + adv, y + st->lineheight}, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
            w += adv;
            runx = x + w;
            continue;
        }
        char buf[4];
        run.append(buf, utf8encode(shown(st, cp), buf));
        w += adv;
    }
    if (!run.empty()) TextOut(dc, runx, y, run.data(), (int)run.size());
    return w;
}

void editpaint(EDITSTATE* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(st->hwnd, &ps);
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    BOOL enabled = IsWindowEnabled(st->hwnd);
    FACE field = ctlface(FACE_FIELD, rc, (enabled ? 0 : FS_DISABLED) | (st->focus ? FS_FOCUS : 0));
    DrawFace(dc, &field);
    HFONT old = ctlselectfont(dc, st->font);
    SetBkMode(dc, OPAQUE);
    // The selection is hidden without the focus unless ES_NOHIDESEL is set. GetFocus is asked too,
    // so that a field which holds the focus but missed WM_SETFOCUS still shows it.
    BOOL showsel = (st->focus || GetFocus() == st->hwnd || (st->style & ES_NOHIDESEL)) && st->anchor != st->caret;
    int selfrom = showsel ? editselstart(st) : 0, selto = showsel ? editselend(st) : 0;
    // One line more than fits is included, so that a partly visible last line is drawn; the test
    // of y below drops it if it starts past the bottom.
    int last = std::min((int)st->lines.size(), st->topline + visiblelines(st) + 1);
    for (int li = std::max(0, st->topline); li < last; li++) {
        const EDITLINE& l = st->lines[li];
        int y = st->fmt.top + (li - st->topline) * st->lineheight;
        if (y >= st->fmt.bottom) break;
        // Up to three runs: before, inside and after the selection.
        int cuts[4] = {l.start, std::clamp(selfrom, l.start, l.end), std::clamp(selto, l.start, l.end), l.end};
        int x = 0;
        for (int r = 0; r < 3; r++) {
            // Empty runs are skipped. For a line from 10 to 20 and a selection from 14 to 30 the
            // cuts are 10, 14, 20, 20; with no selection they are 10, 10, 10, 20, and only the
            // last run is drawn.
            if (cuts[r] >= cuts[r + 1]) continue;
            BOOL sel = r == 1;
            SetTextColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            SetBkColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            x += drawrun(st, dc, cuts[r], cuts[r + 1], st->fmt.left + x - st->xoffset, y, sel, x);
        }
    }
    SelectObject(dc, old);
    EndPaint(st->hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------
// The window procedure
// ---------------------------------------------------------------------------------------------
static int keymods(void) {
    // GetKeyState sets the top bit while a key is down, which makes the value negative.
    return (GetKeyState(VK_SHIFT) < 0 ? EK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? EK_CTRL : 0);
}

// A message sent by a program may carry 0 in lParam; it still counts as one keystroke.
static int repeatcount(LPARAM lParam) { return LOWORD(lParam) ? LOWORD(lParam) : 1; }

// A field that holds the focus without its WM_SETFOCUS (a filter swallowed it) takes no keys, so
// that the filter keeps it from being typed into; one without the focus takes what it is sent.
static BOOL declinedfocus(const EDITSTATE* st) { return !st->focus && GetFocus() == st->hwnd; }

LRESULT editwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EDITSTATE* st = (EDITSTATE*)GetWindowLongPtr(hwnd, CTL_STATE);
    if (msg == WM_NCCREATE) {
        const CREATESTRUCT* cs = (const CREATESTRUCT*)lParam;
        st = editcreate(hwnd, cs->style, cs->lpszName);
        SetWindowLongPtr(hwnd, CTL_STATE, (LONG_PTR)st);
        return TRUE;
    }
    // Before WM_NCCREATE and after WM_NCDESTROY there is no record, and the default procedure
    // answers.
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, CTL_STATE, 0);
        editdestroy(st);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: editpaint(st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: editsettext(st, (LPCSTR)lParam); return TRUE;
    case WM_GETTEXT:
        if (!mayread(st)) return ctlcopytext("", 0, (LPSTR)lParam, (int)wParam);
        return editgettext(st, (LPSTR)lParam, (int)wParam);
    case WM_GETTEXTLENGTH: return mayread(st) ? textlen(st) : 0;
    case WM_SETFONT: editsetfont(st, (HFONT)wParam, LOWORD(lParam)); return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_SIZE: editresize(st); return 0;
    case WM_SETFOCUS: editsetfocus(st, TRUE); return 0;
    case WM_KILLFOCUS: editsetfocus(st, FALSE); return 0;
    case WM_ENABLE: redraw(st); return 0;
    case WM_GETDLGCODE: return editdlgcode(st, (const MSG*)lParam);
    case WM_KEYDOWN:
        if (declinedfocus(st)) return 0;
        // A held key may arrive as one message with a count. Each round may notify the parent, so
        // the loop goes on only while the window still holds this record.
        for (int i = repeatcount(lParam); i > 0 && GetWindowLongPtr(hwnd, CTL_STATE) == (LONG_PTR)st; i--)
            editkey(st, (UINT)wParam, keymods());
        return 0;
    case WM_CHAR:
        if (declinedfocus(st)) return 0;
        for (int i = repeatcount(lParam); i > 0 && GetWindowLongPtr(hwnd, CTL_STATE) == (LONG_PTR)st; i--)
            editchar(st, (uint32_t)wParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && !declinedfocus(st)) {  // Alt+Backspace
            editundo(st);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SYSCHAR:
        // Alt+Backspace was handled at its key-down; its character is swallowed, so that the
        // default procedure does not see it.
        if (wParam == '\b') return 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
        editbuttondown(st, (short)LOWORD(lParam), (short)HIWORD(lParam), (wParam & MK_SHIFT) ? EK_SHIFT : 0);
        return 0;
    case WM_MOUSEMOVE:
        editmousemove(st, (short)LOWORD(lParam), (short)HIWORD(lParam));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP: editbuttonup(st); return 0;
    case WM_LBUTTONDBLCLK: editdblclick(st, (short)LOWORD(lParam), (short)HIWORD(lParam)); return 0;
    case WM_MOUSEWHEEL: editscroll(st, SB_THUMBPOSITION, st->topline - (short)HIWORD(wParam)); return 0;
    case WM_VSCROLL: editscroll(st, LOWORD(wParam), (short)LOWORD(lParam)); return 0;
    case WM_CUT: editcut(st); return 0;
    case WM_COPY: editcopy(st); return 0;
    case WM_PASTE: editpaste(st); return 0;
    case WM_CLEAR: editclear(st); return 0;
    case WM_UNDO:
    case EM_UNDO: return editundo(st);
    case EM_GETSEL: return (LRESULT)(DWORD)MAKELONG(editselstart(st), editselend(st));
    case EM_SETSEL:
        // lParam -1 (no MAKELPARAM gives it) selects everything, as 0 to 0xFFFF does.
        if (lParam == -1)
            editsetsel(st, 0, textlen(st));
        else
            editsetsel(st, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case EM_GETRECT:
        if (lParam) *(RECT*)lParam = st->fmt;
        return 0;
    case EM_SETRECT: editsetrect(st, (const RECT*)lParam); return 0;
    case EM_LINESCROLL: editlinescroll(st, (short)LOWORD(lParam), (short)HIWORD(lParam)); return TRUE;
    case EM_GETMODIFY: return st->modified;
    case EM_SETMODIFY: st->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return editlinecount(st);
    case EM_LINEINDEX: return editlineindex(st, (int)(LONG_PTR)wParam);
    case EM_LINELENGTH: return editlinelength(st, (int)(LONG_PTR)wParam);
    case EM_LINEFROMCHAR: return editlinefromchar(st, (int)(LONG_PTR)wParam);
    case EM_REPLACESEL: {
        LPCSTR s = (LPCSTR)lParam;
        editreplacesel(st, s, s ? (int)std::strlen(s) : 0, UNDO_OTHER, TRUE);
        return 0;
    }
    case EM_GETLINE: {
        LPSTR buf = (LPSTR)lParam;
        if (!buf) return 0;
        WORD size;
        // The caller puts the buffer size in its first two bytes. It is read before the line
        // overwrites it, and by memcpy, since a text buffer need not be aligned for a WORD.
        std::memcpy(&size, buf, sizeof size);
        if (!mayread(st)) return 0;
        return editgetline(st, (int)(LONG_PTR)wParam, buf, size);
    }
    case EM_LIMITTEXT: editsetlimit(st, (int)wParam); return 0;
    case EM_CANUNDO: return editcanundo(st);
    case EM_EMPTYUNDOBUFFER:
        st->undo.kind = UNDO_NONE;
        st->undo.deleted.clear();
        return 0;
    case EM_SETPASSWORDCHAR: editsetpasswordchar(st, (uint32_t)wParam); return 0;
    case EM_SETTABSTOPS: editsettabstops(st, (int)wParam, (const int*)lParam); return TRUE;
    // A one-line field has no first line to report, so it gives the offset of the character at its
    // left edge.
    case EM_GETFIRSTVISIBLELINE: return multiline(st) ? st->topline : editpointtooffset(st, st->fmt.left, st->fmt.top);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
