// The edit control through its messages and its typed helpers.
#include <cstring>
#include <string>

#include "controlfixture.h"
#include "backend.h"
#include "controls/edit.h"

namespace {

struct EditTest : ControlTest {
    // One-line fields 80 pixels wide hold 10 characters of the 8-pixel system font; multi-line
    // ones are 80 by 64: 10 columns, 4 lines.
    HWND oneline(DWORD style = 0, LPCSTR text = "") { return make("EDIT", style, 80, 20, 100, text); }
    HWND multi(DWORD style = 0, LPCSTR text = "") {
        return make("EDIT", ES_MULTILINE | ES_AUTOVSCROLL | style, 80, 64, 100, text);
    }
    static EDITSTATE* ed(HWND h) { return (EDITSTATE*)GetWindowLongPtr(h, CTL_STATE); }
    static void type(HWND h, const std::string& s) {
        for (size_t i = 0; i < s.size(); i = (size_t)utf8next(s.data(), (int)s.size(), (int)i))
            editchar(ed(h), utf8decode(s.data(), (int)s.size(), (int)i));
    }
    static std::pair<int, int> sel(HWND h) {
        LRESULT r = send(h, EM_GETSEL);
        return {LOWORD(r), HIWORD(r)};
    }
    static void setsel(HWND h, int start, int end) { send(h, EM_SETSEL, 0, MAKELPARAM(start, end)); }
    static std::string line(HWND h, int n, int size = 200) {
        std::string buf(size + 2, '\0');
        WORD w = (WORD)size;
        std::memcpy(buf.data(), &w, sizeof w);
        buf.resize(send(h, EM_GETLINE, n, (LPARAM)buf.data()));
        return buf;
    }
};

TEST_F(EditTest, OneLineFieldTakesOnlyWhatFitsItsWidth) {
    struct Case {
        const char* input;
        const char* typed;   // what typing it leaves
        const char* pasted;  // what pasting it leaves
    } cases[] = {
        {"short", "short", "short"},
        {"abcdefghijkl", "abcdefghij", "abcdefghij"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"ab\r\ncd", "abcd", "ab"},  // Enter types nothing; a paste stops at a line break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        HWND typed = oneline(), pasted = oneline();
        type(typed, c.input);
        SetClipboardText(c.input, -1);
        send(pasted, WM_PASTE);
        EXPECT_EQ(text(typed), c.typed);
        EXPECT_EQ(text(pasted), c.pasted);
        DestroyWindow(typed);
        DestroyWindow(pasted);
    }
    // A refused character is reported to the parent; WM_SETTEXT is the program's and keeps all.
    HWND h = oneline(0, "");
    notes().clear();
    type(h, "0123456789x");
    EXPECT_EQ(text(h), "0123456789");
    EXPECT_GE(count(EN_MAXTEXT), 1);
    SetWindowText(h, "a much longer text than fits");
    EXPECT_EQ(text(h), "a much longer text than fits");
    // With ES_AUTOHSCROLL the field scrolls instead.
    HWND wide = oneline(ES_AUTOHSCROLL);
    type(wide, "abcdefghijklmnop");
    EXPECT_EQ(text(wide), "abcdefghijklmnop");
}

TEST_F(EditTest, KeyboardMovesAndEdits) {
    const int S = EK_SHIFT, C = EK_CTRL;
    struct Case {
        const char* text;
        int anchor, caret;
        UINT vk;      // a key, or 0 for ...
        uint32_t ch;  // ... a typed character
        int mods;
        const char* after;
        int start, end;
    } cases[] = {
        {"hello world", 0, 0, VK_END, 0, 0, "hello world", 11, 11},
        {"hello world", 11, 11, VK_HOME, 0, S, "hello world", 0, 11},
        {"hello world", 11, 11, VK_LEFT, 0, C, "hello world", 6, 6},
        {"hello world", 0, 0, VK_RIGHT, 0, C, "hello world", 6, 6},
        {"hello world", 6, 6, VK_RIGHT, 0, C | S, "hello world", 6, 11},
        {"hello world", 5, 5, VK_LEFT, 0, S, "hello world", 4, 5},
        {"hello world", 2, 7, VK_LEFT, 0, 0, "hello world", 2, 2},
        {"hello world", 2, 7, VK_RIGHT, 0, 0, "hello world", 7, 7},
        {"h\xC3\xA9llo", 3, 3, VK_LEFT, 0, 0, "h\xC3\xA9llo", 1, 1},
        {"h\xC3\xA9llo", 1, 1, VK_RIGHT, 0, S, "h\xC3\xA9llo", 1, 3},
        {"hello", 0, 0, VK_DELETE, 0, 0, "ello", 0, 0},
        {"hello", 5, 5, VK_DELETE, 0, 0, "hello", 5, 5},
        {"hello", 1, 4, VK_DELETE, 0, 0, "ho", 1, 1},
        {"h\xC3\xA9llo", 3, 3, 0, '\b', 0, "hllo", 1, 1},
        {"hello", 0, 0, 0, '\b', 0, "hello", 0, 0},
        {"hello", 1, 4, 0, '\b', 0, "ho", 1, 1},
        {"hello", 1, 4, 0, 'X', 0, "hXo", 2, 2},
        {"hello", 5, 5, 0, 0x263A, 0, "hello\xE2\x98\xBA", 8, 8},
        {"hello", 5, 5, 0, '\r', 0, "hello", 5, 5},  // Enter adds nothing to a one-line field
    };
    HWND h = oneline(ES_AUTOHSCROLL);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.vk) + " char " + std::to_string(c.ch));
        SetWindowText(h, c.text);
        editsetsel(ed(h), c.anchor, c.caret);
        if (c.vk)
            editkey(ed(h), c.vk, c.mods);
        else
            editchar(ed(h), c.ch);
        EXPECT_EQ(text(h), c.after);
        EXPECT_EQ(sel(h), std::make_pair(c.start, c.end));
    }
}

TEST_F(EditTest, UndoTakesBackTheLastChangeAndUndoesItself) {
    HWND h = oneline(ES_AUTOHSCROLL);
    EXPECT_FALSE(send(h, EM_CANUNDO));
    type(h, "abc");
    EXPECT_TRUE(send(h, EM_CANUNDO));
    EXPECT_TRUE(send(h, WM_UNDO));
    EXPECT_EQ(text(h), "");
    EXPECT_TRUE(send(h, EM_UNDO));  // undoing the undo puts the typing back
    EXPECT_EQ(text(h), "abc");
    EXPECT_EQ(sel(h), std::make_pair(0, 3));

    struct Case {
        const char* start;
        const char* steps;  // typed characters; '<' is Backspace, '>' Delete, '^' Home
        const char *before, *after;
    } cases[] = {
        {"", "abc<", "ab", ""},            // backspacing inside a typed run shortens it
        {"hello", "<<<", "he", "hello"},   // a run of Backspaces is one step
        {"hello", "^>>", "llo", "hello"},  // and so is a run of Deletes
        {"ab", "^c", "cab", "ab"},         // only the last run of typing
        {"ab", "xy^", "abxy", "ab"},       // moving the caret does not end what can be undone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.steps);
        SetWindowText(h, c.start);
        editsetsel(ed(h), 32767, 32767);
        for (const char* p = c.steps; *p; p++) {
            if (*p == '<')
                editchar(ed(h), '\b');
            else if (*p == '>')
                editkey(ed(h), VK_DELETE, 0);
            else if (*p == '^')
                editkey(ed(h), VK_HOME, 0);
            else
                editchar(ed(h), (uint32_t)*p);
        }
        EXPECT_EQ(text(h), c.before);
        send(h, EM_UNDO);
        EXPECT_EQ(text(h), c.after);
    }
    // Typing over a selection is undone to the text it replaced.
    SetWindowText(h, "hello");
    setsel(h, 0, -1);
    type(h, "x");
    EXPECT_EQ(text(h), "x");
    send(h, EM_UNDO);
    EXPECT_EQ(text(h), "hello");
    // A new text, or emptying the buffer, leaves nothing to undo.
    SetWindowText(h, "new");
    EXPECT_FALSE(send(h, EM_CANUNDO));
    type(h, "z");
    send(h, EM_EMPTYUNDOBUFFER);
    EXPECT_FALSE(send(h, EM_CANUNDO));
    EXPECT_FALSE(send(h, EM_UNDO));
    EXPECT_EQ(text(h), "znew");
}

TEST_F(EditTest, ClipboardRoundTrip) {
    HWND from = oneline(ES_AUTOHSCROLL, "hello world");
    HWND to = oneline(ES_AUTOHSCROLL, "<>");
    setsel(from, 6, 11);
    send(from, WM_COPY);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(drvclipboard(), "world");
    send(from, WM_CUT);
    EXPECT_EQ(text(from), "hello ");
    setsel(to, 1, 1);
    send(to, WM_PASTE);
    EXPECT_EQ(text(to), "<world>");
    send(to, EM_UNDO);
    EXPECT_EQ(text(to), "<>");
    setsel(from, 0, 2);
    send(from, WM_CLEAR);
    EXPECT_EQ(text(from), "llo ");

    // A multi-line field takes the clipboard's lines with its own line breaks.
    SetClipboardText("one\ntwo", -1);
    HWND m = multi();
    send(m, WM_PASTE);
    EXPECT_EQ(text(m), "one\r\ntwo");
    EXPECT_EQ(send(m, EM_GETLINECOUNT), 2);

    // A read-only field can be copied from but not changed.
    HWND ro = oneline(ES_READONLY, "fixed");
    setsel(ro, 0, -1);
    send(ro, WM_CUT);
    send(ro, WM_PASTE);
    send(ro, WM_CLEAR);
    EXPECT_EQ(text(ro), "fixed");
    send(ro, WM_COPY);
    EXPECT_EQ(drvclipboard(), "fixed");
}

TEST_F(EditTest, PasswordFieldShowsMasksAndKeepsItsText) {
    HWND pw = oneline(ES_PASSWORD);
    type(pw,
         "s\xC3\xA9"
         "cret");
    UpdateWindow(pw);
    std::string shown = drvclienttext(pw);
    EXPECT_EQ(shown, "******");
    EXPECT_EQ(shown.find("cret"), std::string::npos);
    send(pw, EM_SETPASSWORDCHAR, '#');
    UpdateWindow(pw);
    EXPECT_EQ(drvclienttext(pw), "######");
    // The text does not leave through the clipboard.
    SetClipboardText("before", -1);
    setsel(pw, 0, -1);
    send(pw, WM_COPY);
    send(pw, WM_CUT);
    EXPECT_EQ(drvclipboard(), "before");
    // It keeps its text (who may read it through messages: dialogcontrols_test).
    char buf[32];
    EXPECT_EQ(editgettext(ed(pw), buf, sizeof buf), 7);
    EXPECT_STREQ(buf,
                 "s\xC3\xA9"
                 "cret");
}

TEST_F(EditTest, MultiLineLinesWrapAtTheWidth) {
    HWND h = multi(0, "one two three four\r\nfive");
    // "one two three four" is wider than 10 columns: it wraps after the blank before "three".
    EXPECT_EQ(send(h, EM_GETLINECOUNT), 3);
    EXPECT_EQ(line(h, 0), "one two ");
    EXPECT_EQ(line(h, 1), "three four");
    EXPECT_EQ(line(h, 2), "five");
    EXPECT_EQ(line(h, 3), "");
    struct Case {
        UINT msg;
        int arg;
        int result;
    } cases[] = {
        {EM_LINEINDEX, 0, 0},     {EM_LINEINDEX, 1, 8},    {EM_LINEINDEX, 2, 20},   {EM_LINEINDEX, 3, -1},
        {EM_LINELENGTH, 21, 4},   {EM_LINELENGTH, 9, 10},  {EM_LINELENGTH, 0, 8},   {EM_LINEFROMCHAR, 9, 1},
        {EM_LINEFROMCHAR, 24, 2}, {EM_LINEFROMCHAR, 0, 0}, {EM_LINEFROMCHAR, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.msg) + " " + std::to_string(c.arg));
        EXPECT_EQ(send(h, c.msg, c.arg), c.result);
    }
    // The caret's line, and the unselected rest of the selected lines.
    setsel(h, 10, 22);
    EXPECT_EQ(send(h, EM_LINEINDEX, (WPARAM)-1), 20);
    EXPECT_EQ(send(h, EM_LINEFROMCHAR, (WPARAM)-1), 1);
    EXPECT_EQ(send(h, EM_LINELENGTH, (WPARAM)-1), 2 + 2);
    // A word wider than the field breaks between characters; a short buffer gets whole characters.
    SetWindowText(h, "abcdefghijklmno\n\xC3\xA9\xC3\xA9\xC3\xA9\r\n");
    EXPECT_EQ(send(h, EM_GETLINECOUNT), 4);
    EXPECT_EQ(line(h, 0), "abcdefghij");
    EXPECT_EQ(line(h, 1), "klmno");
    EXPECT_EQ(line(h, 2, 3), "\xC3\xA9");
    EXPECT_EQ(line(h, 3), "");
    // A lone "\n" from outside is one step for the caret, as "\r\n" is.
    SetWindowText(h, "a\nb\r\nc");
    setsel(h, 1, 1);
    editkey(ed(h), VK_RIGHT, 0);
    EXPECT_EQ(sel(h), std::make_pair(2, 2));
    setsel(h, 3, 3);
    editkey(ed(h), VK_RIGHT, 0);
    EXPECT_EQ(sel(h), std::make_pair(5, 5));
    editchar(ed(h), '\b');
    EXPECT_EQ(text(h), "a\nbc");
}

TEST_F(EditTest, MultiLineEnterUpDownAndScrolling) {
    HWND h = multi(WS_VSCROLL);
    type(h, "a\rbb\rccc");
    EXPECT_EQ(text(h), "a\r\nbb\r\nccc");
    editkey(ed(h), VK_UP, 0);
    EXPECT_EQ(sel(h), std::make_pair(5, 5));  // end of "bb": the nearest column
    editkey(ed(h), VK_UP, 0);
    EXPECT_EQ(sel(h), std::make_pair(1, 1));
    editkey(ed(h), VK_DOWN, 0);
    editkey(ed(h), VK_DOWN, 0);
    EXPECT_EQ(sel(h), std::make_pair(10, 10));  // the column kept from the end of "ccc"
    editkey(ed(h), VK_HOME, EK_CTRL);
    EXPECT_EQ(sel(h), std::make_pair(0, 0));

    // Ten lines in a field of four: the view follows the caret, the scroll bar the view.
    SetWindowText(h, "");
    for (int i = 0; i < 10; i++) type(h, i ? "\rline" : "line");
    EXPECT_EQ(send(h, EM_GETLINECOUNT), 10);
    EXPECT_EQ(send(h, EM_GETFIRSTVISIBLELINE), 6);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 6);
    int lo, hi;
    GetScrollRange(h, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 6);
    struct Case {
        int code, pos, top;
    } cases[] = {
        {SB_LINEUP, 0, 5},        {SB_PAGEUP, 0, 1}, {SB_LINEUP, 0, 0},   {SB_LINEUP, 0, 0}, {SB_PAGEDOWN, 0, 4},
        {SB_THUMBPOSITION, 2, 2}, {SB_BOTTOM, 0, 6}, {SB_LINEDOWN, 0, 6}, {SB_TOP, 0, 0},
    };
    for (const Case& c : cases) {
        send(h, WM_VSCROLL, c.code, MAKELPARAM(c.pos, 0));
        EXPECT_EQ(send(h, EM_GETFIRSTVISIBLELINE), c.top) << "code " << c.code;
        EXPECT_EQ(GetScrollPos(h, SB_VERT), c.top);
    }
    send(h, EM_LINESCROLL, 0, MAKELPARAM(3, 0));
    EXPECT_EQ(send(h, EM_GETFIRSTVISIBLELINE), 3);
    send(h, WM_MOUSEWHEEL, MAKEWPARAM(0, 2), 0);  // away from the user: up
    EXPECT_EQ(send(h, EM_GETFIRSTVISIBLELINE), 1);
    editkey(ed(h), VK_HOME, EK_CTRL);
    EXPECT_EQ(send(h, EM_GETFIRSTVISIBLELINE), 0);
    editkey(ed(h), VK_NEXT, 0);  // a page down: view and caret move four lines
    EXPECT_EQ(send(h, EM_GETFIRSTVISIBLELINE), 4);
    EXPECT_EQ(send(h, EM_LINEFROMCHAR, (WPARAM)-1), 4);

    // Without ES_AUTOVSCROLL the field takes only the lines it shows.
    HWND fixed = make("EDIT", ES_MULTILINE, 80, 64);
    type(fixed, "1\r2\r3\r4\r5");
    EXPECT_EQ(text(fixed), "1\r\n2\r\n3\r\n45");  // the fifth Enter was refused
}

TEST_F(EditTest, SelectionCoversAtMost32767BytesAndNeverHalfACharacter) {
    HWND h = multi();
    std::string ascii(40000, 'x');
    SetWindowText(h, ascii.c_str());
    EXPECT_EQ(text(h).size(), 40000u);
    setsel(h, 0, 32767);
    EXPECT_EQ(sel(h), std::make_pair(0, 32767));
    setsel(h, 0, 0xFFFF);
    EXPECT_EQ(sel(h), std::make_pair(0, 40000));
    std::string wide;
    for (int i = 0; i < 20000; i++) wide += "\xC3\xA9";
    SetWindowText(h, wide.c_str());
    setsel(h, 0, 32767);  // 32767 falls inside a character
    EXPECT_EQ(sel(h), std::make_pair(0, 32766));
    send(h, WM_COPY);
    EXPECT_EQ(drvclipboard().size(), 32766u);
}

TEST_F(EditTest, LimitTextCutsBetweenCharacters) {
    HWND h = oneline(ES_AUTOHSCROLL);
    send(h, EM_LIMITTEXT, 5);
    notes().clear();
    type(h, "abcdefg");
    EXPECT_EQ(text(h), "abcde");
    EXPECT_GE(count(EN_MAXTEXT), 1);
    SetWindowText(h, "");
    SetClipboardText("\xC3\xA9\xC3\xA9\xC3\xA9", -1);
    send(h, WM_PASTE);
    EXPECT_EQ(text(h), "\xC3\xA9\xC3\xA9");
    send(h, EM_LIMITTEXT, 0);  // back to the default
    type(h, "fghij");
    EXPECT_EQ(text(h),
              "\xC3\xA9\xC3\xA9"
              "fghij");
}

TEST_F(EditTest, ChangesAndFocusNotifyTheParent) {
    HWND h = oneline();
    HWND other = oneline(0, "x");
    SetFocus(h);
    EXPECT_EQ(count(EN_SETFOCUS), 1);
    notes().clear();
    drvtype("ab");
    EXPECT_EQ(text(h), "ab");
    EXPECT_EQ(count(EN_CHANGE), 2);
    SetWindowText(h, "new");
    EXPECT_EQ(count(EN_CHANGE), 3);
    EXPECT_FALSE(send(h, EM_GETMODIFY));
    drvtype("c");
    EXPECT_TRUE(send(h, EM_GETMODIFY));
    SetFocus(other);
    EXPECT_EQ(count(EN_KILLFOCUS), 1);
}

// What reaches the parent and what is kept when a program, not a user, changes the text.
TEST_F(EditTest, ProgramChangesNotifyAndKeepTheTextAsDocumented) {
    struct Case {
        const char* what;
        DWORD style;
        UINT msg;
        const char* text;
        const char* expect;
        int changes;  // EN_CHANGE notifications, as many EN_UPDATE
        int maxtext;
        int limit = 0;
    } cases[] = {
        {"one-line WM_SETTEXT", 0, WM_SETTEXT, "new", "new", 1, 0},
        {"multi-line WM_SETTEXT", ES_MULTILINE, WM_SETTEXT, "new\r\ntext", "new\r\ntext", 0, 0},
        {"one-line WM_SETTEXT with CR LF", ES_AUTOHSCROLL, WM_SETTEXT, "one\r\ntwo", "one\r\ntwo", 1, 0},
        {"one-line EM_REPLACESEL with CR LF", ES_AUTOHSCROLL, EM_REPLACESEL, "one\r\ntwo", "one\r\ntwo", 1, 0},
        {"EM_REPLACESEL that fits", 0, EM_REPLACESEL, "0123456789", "0123456789", 1, 0},
        {"EM_REPLACESEL too wide", 0, EM_REPLACESEL, "0123456789ABC", "", 0, 1},
        {"EM_REPLACESEL too many lines", ES_MULTILINE, EM_REPLACESEL, "1\r\n2\r\n3\r\n4\r\n5", "", 0, 1},
        {"EM_REPLACESEL past the limit", ES_AUTOHSCROLL, EM_REPLACESEL, "abcdef", "", 0, 1, 4},
    };
    for (const Case& c : cases) {
        HWND h = make("EDIT", c.style, 80, 64);
        send(h, EM_LIMITTEXT, c.limit);
        notes().clear();
        send(h, c.msg, 0, (LPARAM)c.text);
        EXPECT_EQ(text(h), c.expect) << c.what;
        EXPECT_EQ(count(EN_CHANGE), c.changes) << c.what;
        EXPECT_EQ(count(EN_UPDATE), c.changes) << c.what;
        EXPECT_EQ(count(EN_MAXTEXT), c.maxtext) << c.what;
        DestroyWindow(h);
    }
}

// A program may type into a field that does not have the focus; a field that holds the focus
// without having taken it (its WM_SETFOCUS swallowed) still takes no keys.
TEST_F(EditTest, SentCharactersReachAFieldWithoutTheFocus) {
    HWND h = oneline(), other = oneline();
    SetFocus(other);
    send(h, WM_CHAR, 'x');
    send(h, WM_KEYDOWN, VK_HOME);
    send(h, WM_CHAR, 'y');
    EXPECT_EQ(text(h), "yx");
    EXPECT_EQ(text(other), "");
}

// A top-level edit tells the window that owns it, as a child tells its parent.
TEST_F(EditTest, AnOwnedTopLevelFieldNotifiesItsOwner) {
    HWND h = CreateWindow("EDIT", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 50, 50, 80, 20, parent, nullptr, 0, 0);
    ASSERT_TRUE(h);
    SetFocus(h);
    drvtype("a");
    EXPECT_EQ(text(h), "a");
    EXPECT_EQ(count(EN_SETFOCUS, 0), 1);
    EXPECT_EQ(count(EN_CHANGE, 0), 1);
    DestroyWindow(h);
}

TEST_F(EditTest, MouseClickDragAndDoubleClick) {
    HWND h = oneline(0, "hello world");
    EDITSTATE* st = ed(h);
    // A click goes to the nearest boundary between characters of 8 pixels.
    struct Case {
        int x, offset;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {27, 3}, {28, 4}, {79, 10}, {200, 11}, {-5, 0}};
    for (const Case& c : cases) EXPECT_EQ(editpointtooffset(st, c.x, 5), c.offset) << "x " << c.x;
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 5));
    EXPECT_EQ(GetFocus(), h);
    send(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 5));
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    EXPECT_EQ(sel(h), std::make_pair(1, 5));
    send(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(64, 5));
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(64, 5));
    EXPECT_EQ(sel(h), std::make_pair(1, 8));
    send(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(sel(h), std::make_pair(6, 11));
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
    send(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(42, 5));  // on the blank
    EXPECT_EQ(sel(h), std::make_pair(5, 6));
}

// A filter that answers WM_SETFOCUS itself, as a program does to keep a field it only shows from
// being typed into: the field takes the focus but no keys, and shows no caret.
static WNDPROC savedproc;
static LRESULT swallowfocus(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETFOCUS) return 1;
    return CallWindowProc(savedproc, hwnd, msg, wParam, lParam);
}

TEST_F(EditTest, FieldWithoutItsFocusMessageTakesNoKeys) {
    HWND h = multi(WS_VSCROLL, "read\r\nonly\r\nthree\r\nfour\r\nfive");
    savedproc = (WNDPROC)SetWindowLongPtr(h, GWL_WNDPROC, (LONG_PTR)swallowfocus);
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(GetFocus(), h);
    drvtype("xyz");
    drvkey(VK_DELETE);
    EXPECT_EQ(text(h), "read\r\nonly\r\nthree\r\nfour\r\nfive");
    // Scrolling and selecting still work.
    send(h, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(send(h, EM_GETFIRSTVISIBLELINE), 1);
    setsel(h, 0, 4);
    send(h, WM_COPY);
    EXPECT_EQ(drvclipboard(), "read");
}

TEST_F(EditTest, DialogCodesAskForEnterOnlyInMultiLineFields) {
    MSG enter = {}, escape = {}, tab = {};
    enter.message = escape.message = tab.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    escape.wParam = VK_ESCAPE;
    tab.wParam = VK_TAB;
    HWND one = oneline(), ml = multi(), ro = multi(ES_READONLY);
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    EXPECT_EQ(send(one, WM_GETDLGCODE, 0, (LPARAM)&enter), base);
    EXPECT_EQ(send(ml, WM_GETDLGCODE, 0, (LPARAM)&enter), base | DLGC_WANTALLKEYS);
    EXPECT_EQ(send(ml, WM_GETDLGCODE, 0, (LPARAM)&escape), base);
    EXPECT_EQ(send(ml, WM_GETDLGCODE, 0, (LPARAM)&tab), base);
    EXPECT_EQ(send(ml, WM_GETDLGCODE, 0, 0), base);
    EXPECT_EQ(send(ro, WM_GETDLGCODE, 0, (LPARAM)&enter), base);
}

}  // namespace

namespace {

// A back end whose characters above U+1100 take two 8-pixel cells, as a terminal's wide ones do.
int cellwidth(void*, const BKFONT* font, LPCSTR s, int len) {
    int w = 0;
    for (int i = 0; i < len; i = utf8next(s, len, i)) w += utf8decode(s, len, i) >= 0x1100 ? 2 : 1;
    return w * font->avgwidth;
}

TEST(EditWidthTest, WideCharactersTakeTheWidthTheBackEndGivesThem) {
    BACKEND be = {};
    be.textwidth = cellwidth;
    platforminit(&be);
    HWND field = CreateWindow("EDIT", "", WS_VISIBLE | WS_POPUP, 0, 0, 80, 20, 0, 0, 0, 0);
    ASSERT_TRUE(field);
    EDITSTATE* st = (EDITSTATE*)GetWindowLongPtr(field, CTL_STATE);
    // Ten cells: five wide characters, or four and two narrow ones.
    const char* wide = "\xE6\x97\xA5";  // U+65E5
    for (int i = 0; i < 6; i++) editchar(st, 0x65E5);
    EXPECT_EQ(GetWindowTextLength(field), 15);
    editchar(st, '\b');
    editchar(st, 'a');
    editchar(st, 'b');
    editchar(st, 'c');
    char buf[32];
    GetWindowText(field, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), std::string(wide) + wide + wide + wide + "ab");
    // A click lands between the cells of whole characters.
    EXPECT_EQ(editpointtooffset(st, 17, 5), 3);
    EXPECT_EQ(editpointtooffset(st, 25, 5), 6);
    DestroyWindow(field);
    platformshutdown();
}

}  // namespace
