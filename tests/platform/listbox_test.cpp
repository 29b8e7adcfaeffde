// The list box through its LB_ messages, its keys and its mouse.
#include <string>
#include <vector>

#include "controlfixture.h"
#include "controls/listbox.h"

namespace {

struct ListBoxTest : ControlTest {
    // 100 by 64 pixels: four entries of 16 pixels show at a time.
    HWND list(DWORD style = LBS_NOTIFY | LBS_SORT) { return make("LISTBOX", style, 100, 64); }
    static LISTBOXSTATE* lb(HWND h) { return (LISTBOXSTATE*)GetWindowLongPtr(h, CTL_STATE); }
    static std::vector<std::string> entries(HWND h) {
        std::vector<std::string> out;
        int n = (int)send(h, LB_GETCOUNT);
        for (int i = 0; i < n; i++) {
            std::string t(send(h, LB_GETTEXTLEN, i) + 1, '\0');
            t.resize(send(h, LB_GETTEXT, i, (LPARAM)t.data()));
            out.push_back(t);
        }
        return out;
    }
    static HWND filled(HWND h, std::initializer_list<const char*> texts) {
        for (const char* t : texts) send(h, LB_ADDSTRING, 0, (LPARAM)t);
        return h;
    }
};

TEST_F(ListBoxTest, SortedByTextWithoutRegardToLetterCase) {
    HWND h = list();
    struct Case {
        const char* text;
        int index;  // where LB_ADDSTRING put it
    } cases[] = {
        {"delta", 0}, {"Alpha", 0},        {"charlie", 1},      {"Bravo", 1}, {"alpha", 1},  // after its equal
        {"ALPHA", 2}, {"\xC3\x89mile", 6}, {"\xC3\xA9mile", 7}, {"", 0},      {"zulu", 7},  {"Charles", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(send(h, LB_ADDSTRING, 0, (LPARAM)c.text), c.index) << c.text;
    // Letters beyond ASCII fold too and then sort by code point.
    std::vector<std::string> want = {"",        "Alpha", "alpha", "ALPHA",        "Bravo",       "Charles",
                                     "charlie", "delta", "zulu",  "\xC3\x89mile", "\xC3\xA9mile"};
    EXPECT_EQ(entries(h), want);
    // An unsorted list keeps the order given; LB_INSERTSTRING puts entries where it is told.
    HWND plain = filled(list(LBS_NOTIFY), {"b", "a"});
    EXPECT_EQ(send(plain, LB_INSERTSTRING, 1, (LPARAM) "c"), 1);
    EXPECT_EQ(send(plain, LB_INSERTSTRING, (WPARAM)-1, (LPARAM) "d"), 3);
    EXPECT_EQ(send(plain, LB_INSERTSTRING, 9, (LPARAM) "x"), LB_ERR);
    EXPECT_EQ(entries(plain), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(send(plain, LB_ADDSTRING, 0, 0), LB_ERR);  // no text: not added
}

TEST_F(ListBoxTest, SelectStringSearchesAfterTheStartAndWrapsAround) {
    HWND h = filled(list(), {"apple", "Apricot", "banana", "blueberry", "cherry"});
    struct Case {
        int start;
        const char* prefix;
        int found;
    } cases[] = {
        {-1, "a", 0},
        {0, "a", 1},
        {1, "a", 0},  // wraps round to the start
        {-1, "B", 2},
        {2, "b", 3},
        {3, "b", 2},
        {4, "ap", 0},
        {-1, "APR", 1},
        {1, "apricot", 1},  // the start entry itself is found last
        {-1, "cherry pie", LB_ERR},
        {-1, "z", LB_ERR},
        {99, "c", 4},  // past the end: from the first
        {-1, "", 0},
        {2, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + c.prefix);
        send(h, LB_SETCURSEL, 4);
        EXPECT_EQ(send(h, LB_FINDSTRING, c.start, (LPARAM)c.prefix), c.found);
        EXPECT_EQ(send(h, LB_GETCURSEL), 4);  // finding does not select
        EXPECT_EQ(send(h, LB_SELECTSTRING, c.start, (LPARAM)c.prefix), c.found);
        EXPECT_EQ(send(h, LB_GETCURSEL), c.found == LB_ERR ? 4 : c.found);
    }
    HWND empty = list();
    EXPECT_EQ(send(empty, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "a"), LB_ERR);
    // Messages do not notify; only the user's choices do.
    EXPECT_EQ(count(LBN_SELCHANGE), 0);
}

TEST_F(ListBoxTest, EntriesSelectionAndItemData) {
    HWND h = filled(list(), {"one", "three", "two"});
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(send(h, LB_SETCURSEL, 0), 0);
    struct Case {
        int index;
        LPARAM data;
    } cases[] = {{0, 42}, {1, 0x7FFFFFFF}, {2, -5}};
    for (const Case& c : cases) EXPECT_EQ(send(h, LB_SETITEMDATA, c.index, c.data), TRUE);
    for (const Case& c : cases) EXPECT_EQ(send(h, LB_GETITEMDATA, c.index), c.data);
    // Bad indexes are refused and change nothing.
    for (int bad : {-1, 3, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(send(h, LB_GETITEMDATA, (WPARAM)bad), LB_ERR);
        EXPECT_EQ(send(h, LB_SETITEMDATA, (WPARAM)bad, 1), LB_ERR);
        EXPECT_EQ(send(h, LB_GETTEXTLEN, (WPARAM)bad), LB_ERR);
        EXPECT_EQ(send(h, LB_DELETESTRING, (WPARAM)bad), LB_ERR);
        if (bad != -1) {
            EXPECT_EQ(send(h, LB_SETCURSEL, (WPARAM)bad), LB_ERR);
        }
        EXPECT_EQ(send(h, LB_GETCURSEL), 0);
    }
    EXPECT_EQ(send(h, LB_GETTEXTLEN, 1), 5);
    // Entries move with their data; the selection stays on its entry or goes with it.
    send(h, LB_SETCURSEL, 2);
    EXPECT_EQ(send(h, LB_ADDSTRING, 0, (LPARAM) "four"), 0);
    EXPECT_EQ(send(h, LB_GETCURSEL), 3);
    EXPECT_EQ(send(h, LB_GETITEMDATA, 3), -5);
    EXPECT_EQ(send(h, LB_DELETESTRING, 0), 3);
    EXPECT_EQ(send(h, LB_GETCURSEL), 2);
    EXPECT_EQ(send(h, LB_DELETESTRING, 2), 2);
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(send(h, LB_GETITEMDATA, 1), 0x7FFFFFFF);
    send(h, LB_SETCURSEL, 1);
    EXPECT_EQ(send(h, LB_SETCURSEL, (WPARAM)-1), LB_ERR);  // -1 clears the selection
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
    send(h, LB_RESETCONTENT);
    EXPECT_EQ(send(h, LB_GETCOUNT), 0);
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndNotify) {
    HWND h = list(LBS_NOTIFY | LBS_SORT | WS_VSCROLL);
    for (int i = 0; i < 10; i++) send(h, LB_ADDSTRING, 0, (LPARAM)("item " + std::to_string(i)).c_str());
    LISTBOXSTATE* st = lb(h);
    struct Case {
        UINT vk;
        int sel, top;
    } cases[] = {
        {VK_DOWN, 0, 0},  // nothing selected: the first key selects the first entry
        {VK_DOWN, 1, 0}, {VK_NEXT, 4, 1},  {VK_NEXT, 7, 4}, {VK_END, 9, 6}, {VK_DOWN, 9, 6},
        {VK_UP, 8, 6},   {VK_PRIOR, 5, 5}, {VK_HOME, 0, 0}, {VK_UP, 0, 0},
    };
    int changes = 0;
    int prev = -1;
    for (const Case& c : cases) {
        lbkey(st, c.vk);
        EXPECT_EQ(send(h, LB_GETCURSEL), c.sel) << "key " << c.vk;
        EXPECT_EQ(send(h, LB_GETTOPINDEX), c.top) << "key " << c.vk;
        EXPECT_EQ(GetScrollPos(h, SB_VERT), c.top);
        changes += c.sel != prev;
        prev = c.sel;
    }
    EXPECT_EQ(count(LBN_SELCHANGE), changes);
}

TEST_F(ListBoxTest, TypeAheadFindsEntriesByTheirStart) {
    HWND h = filled(list(), {"Adams", "Baker", "Barnes", "Brown", "Carter"});
    LISTBOXSTATE* st = lb(h);
    struct Case {
        uint32_t ch;
        DWORD time;
        int sel;
    } cases[] = {
        {'b', 0, 1},     {'a', 100, 1},  {'r', 200, 2},  // "bar" extends the prefix
        {'b', 5000, 3},                                  // a pause starts again after the selected entry
        {'b', 5100, 1},  {'b', 5200, 2},                 // the same letter steps through its entries
        {'z', 9000, 2},                                  // nothing begins so: the selection stays
        {'C', 20000, 4},
    };
    for (const Case& c : cases) {
        lbchar(st, c.ch, c.time);
        EXPECT_EQ(send(h, LB_GETCURSEL), c.sel) << (char)c.ch << " at " << c.time;
    }
}

TEST_F(ListBoxTest, ClickSelectsAndDoubleClickNotifiesInTheHighWord) {
    HWND h = filled(list(), {"a", "b", "c", "d", "e", "f"});
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20));
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 20));
    EXPECT_EQ(send(h, LB_GETCURSEL), 1);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_EQ(count(LBN_SELCHANGE), 1);
    send(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 36));
    EXPECT_EQ(send(h, LB_GETCURSEL), 2);
    ASSERT_EQ(count(LBN_DBLCLK), 1);
    const NOTE& last = notes().back();
    EXPECT_EQ(last.code, LBN_DBLCLK);
    EXPECT_EQ(last.from, h);
    // Dragging moves the selection; below the last entry a click selects nothing new.
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));
    send(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 50));
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 50));
    EXPECT_EQ(send(h, LB_GETCURSEL), 3);
    // The wheel and the scroll bar move the view, not the selection.
    send(h, WM_MOUSEWHEEL, MAKEWPARAM(0, -1), 0);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 1);
    send(h, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 2);
    send(h, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 1);
    EXPECT_EQ(send(h, LB_GETCURSEL), 3);
    RECT r;
    EXPECT_EQ(send(h, LB_GETITEMRECT, 3, (LPARAM)&r), TRUE);
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.bottom, 48);
    EXPECT_EQ(send(h, LB_GETITEMRECT, 6, (LPARAM)&r), LB_ERR);
    HWND few = filled(list(), {"x"});
    send(few, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 40));
    EXPECT_EQ(send(few, LB_GETCURSEL), LB_ERR);
    // Without LBS_NOTIFY nothing is reported.
    HWND quiet = filled(list(LBS_SORT), {"x", "y"});
    notes().clear();
    send(quiet, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 20));
    EXPECT_EQ(send(quiet, LB_GETCURSEL), 1);
    EXPECT_EQ(count(LBN_DBLCLK) + count(LBN_SELCHANGE), 0);
}

TEST_F(ListBoxTest, TabStopsPlaceTheColumns) {
    HWND h = list(LBS_USETABSTOPS | LBS_NOTIFY);
    MoveWindow(h, 0, 0, 400, 64, FALSE);
    // Stops in dialog units: a unit is 2 pixels of the 8-pixel system font.
    int stops[] = {20, 50, 70, 80};
    EXPECT_TRUE(send(h, LB_SETTABSTOPS, 4, (LPARAM)stops));
    send(h, LB_ADDSTRING, 0, (LPARAM) "12/20/26\tann\t*\tHello");
    UpdateWindow(h);
    std::vector<DRVRUN> runs = drvruns(h);
    std::vector<std::pair<int, std::string>> got;
    for (const DRVRUN& r : runs) got.push_back({r.x, r.text});
    // "12/20/26" is 64 pixels wide, past the first stop (40): the next tab goes to 100.
    EXPECT_EQ(got,
              (std::vector<std::pair<int, std::string>>{{0, "12/20/26"}, {100, "ann"}, {140, "*"}, {160, "Hello"}}));
    // Without LBS_USETABSTOPS the message is refused.
    HWND plain = list();
    EXPECT_FALSE(send(plain, LB_SETTABSTOPS, 4, (LPARAM)stops));
}

// Results as the messages document them, and entries of a directory listing found by name.
TEST_F(ListBoxTest, ResultsAndDirectoryEntriesAsDocumented) {
    HWND h = filled(list(LBS_NOTIFY), {"readme.txt", "[abc]", "[-a-]", "[-c-]", "zeta"});
    RECT r{};
    EXPECT_EQ(send(h, LB_GETITEMRECT, 1, (LPARAM)&r), TRUE);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(send(h, LB_GETITEMRECT, 9, (LPARAM)&r), LB_ERR);
    EXPECT_EQ(send(h, LB_SETITEMDATA, 1, 7), TRUE);
    struct Case {
        const char* prefix;
        int found;
    } cases[] = {{"ab", 1}, {"[ab", 1}, {"a", 1},      {"[-a", 2},   {"C", 3},
                 {"r", 0},  {"z", 4},   {"-", LB_ERR}, {"x", LB_ERR}};
    for (const Case& c : cases) EXPECT_EQ(send(h, LB_FINDSTRING, (WPARAM)-1, (LPARAM)c.prefix), c.found) << c.prefix;
}

// The focus going while the button is held ends the choice as letting the button go would,
// and the parent hears of it.
TEST_F(ListBoxTest, LosingTheFocusWhileTheButtonIsDownTellsTheSelection) {
    HWND h = filled(list(), {"alpha", "beta", "gamma"}), other = list();
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    ASSERT_EQ(send(h, LB_GETCURSEL), 1);
    notes().clear();
    SetFocus(other);
    EXPECT_EQ(count(LBN_SELCHANGE), 1);
    EXPECT_NE(GetCapture(), h);
    send(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 40));
    EXPECT_EQ(send(h, LB_GETCURSEL), 1) << "the choice is over";
}

}  // namespace
