// Windows: destruction of children and owned windows, stale handles, focus and activation
// messages, showing and enabling, geometry in virtual pixels and dialog units, subclassing.
#include "platformfixture.h"

namespace {

// Small window trees are built with make, one call is made on them, and the messages it causes are
// compared with an exact list. mark() stands right before that call so that messages from the
// set-up don't count, and taken() returns what came since, each entry starting with the window's
// name. Tests that need to count or swallow messages use a hook or a subclass procedure with
// global counters, which they reset themselves.
struct WindowTest : PlatformTest {};

TEST_F(WindowTest, DestroyingAWindowTakesItsOwnedWindowsFirstThenItsChildren) {
    HWND owner = make("O", WS_OVERLAPPED | WS_VISIBLE);
    HWND child = make("C", WS_CHILD | WS_VISIBLE, owner, RECT{0, 0, 50, 20});
    HWND grandchild = make("G", WS_CHILD | WS_VISIBLE, child, RECT{0, 0, 10, 10});
    HWND popup = make("P", WS_POPUP | WS_VISIBLE, owner);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetParent(popup), owner) << "a top-level window's parent is its owner";
    mark();
    EXPECT_TRUE(DestroyWindow(owner));
    Seq got;
    // "DESTROY" matches both WM_DESTROY and WM_NCDESTROY; whatever else the destruction sends is
    // dropped here.
    for (auto& s : taken())
        if (s.find("DESTROY") != std::string::npos) got.push_back(s);
    // The popup is finished completely before its owner starts. Within the tree WM_DESTROY runs
    // from parent to child and WM_NCDESTROY back from child to parent, so a parent still exists
    // while its children go.
    EXPECT_EQ(got, (Seq{"P WM_DESTROY", "P WM_NCDESTROY", "O WM_DESTROY", "C WM_DESTROY", "G WM_DESTROY",
                        "G WM_NCDESTROY", "C WM_NCDESTROY", "O WM_NCDESTROY"}));
    for (HWND h : {owner, child, grandchild, popup}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(owner));
    // Made right after the destruction, when a freed handle would be the first candidate for
    // reuse; a program still holding an old handle must not reach this window with it.
    HWND again = make("N", WS_OVERLAPPED);
    for (HWND h : {owner, child, grandchild, popup}) EXPECT_NE(again, h) << "a freed handle is not reused at once";
}

TEST_F(WindowTest, FocusMessagesNameTheOtherWindow) {
    HWND top = make("T", WS_OVERLAPPED | WS_VISIBLE);
    HWND a = make("A", WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 50, 20});
    HWND b = make("B", WS_CHILD | WS_VISIBLE, top, RECT{0, 30, 50, 50});
    SetFocus(a);
    mark();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(taken(), (Seq{"A WM_KILLFOCUS B", "B WM_SETFOCUS A"}));
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(WindowTest, ShowingASecondWindowMovesTheActivationAndTheFocus) {
    HWND a = make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(drvactive(), a);
    EXPECT_EQ(drvfocus(), a);
    // Created without WS_VISIBLE, so that ShowWindow below is what activates it, and owned by A,
    // which is where the activation returns on hiding.
    HWND b = make("B", WS_POPUP | WS_CAPTION, a);
    mark();
    ShowWindow(b, SW_SHOWNORMAL);
    EXPECT_EQ(taken(), (Seq{"B WM_SHOWWINDOW 1", "A WM_NCACTIVATE 0", "A WM_ACTIVATE 0", "B WM_NCACTIVATE 1",
                            "B WM_ACTIVATE 1", "A WM_KILLFOCUS B", "B WM_SETFOCUS A"}));
    EXPECT_TRUE(drvcaptionactive(b));
    EXPECT_FALSE(drvcaptionactive(a));
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(drvactive(), a) << "hiding gives the activation back to the owner";
    EXPECT_FALSE(IsWindowVisible(b));
}

TEST_F(WindowTest, EnablingSendsWmEnableOnlyWhenTheStateChanges) {
    HWND a = make("A", WS_OVERLAPPED | WS_VISIBLE);
    mark();
    // EnableWindow returns whether the window was disabled before the call: no, then yes, then yes
    // again. The second call changes nothing and adds no message to the list. The 0 after
    // WM_KILLFOCUS means that no other window takes the focus.
    EXPECT_FALSE(EnableWindow(a, FALSE)) << "it was enabled";
    EXPECT_TRUE(EnableWindow(a, FALSE));
    EXPECT_TRUE(EnableWindow(a, TRUE));
    EXPECT_EQ(taken(), (Seq{"A WM_KILLFOCUS 0", "A WM_ENABLE 0", "A WM_ENABLE 1"}))
        << "a disabled window loses the focus";
    EXPECT_TRUE(IsWindowEnabled(a));
}

TEST_F(WindowTest, FrameCaptionAndMenuSurroundTheClientArea) {
    static const MENUITEMDEF items[] = {{MF_POPUP, 0, "&File"}, {0, 1, "E&xit"}, {MF_END, 0, nullptr}};
    static const MENUDEF menus[] = {{"M", items, 3}};
    static const RESOURCES res{nullptr, 0, menus, 1, nullptr, 0};
    HINSTANCE inst = CreateProgramInstance("T", &res);
    HWND w =
        CreateWindow("LOG", "x", WS_OVERLAPPEDWINDOW, 2, 2, 400, 300, nullptr, LoadMenu(inst, "M"), nullptr, nullptr);
    ASSERT_TRUE(w);
    RECT wr, cr;
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    int f = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(wr.left, 2);
    EXPECT_EQ(cr.right, 400 - 2 * f);
    EXPECT_EQ(cr.bottom,
              300 - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU));
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 2 + f);
    RECT r{0, 0, 400, 300};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
    // AdjustWindowRect goes the other way, from client area to window: a client width of 400 grows
    // by the two frames, just what the 400 wide window above lost.
    EXPECT_EQ(r.right - r.left - 400, 400 - cr.right);
    RECT du{4, 8, 8, 16};
    // The rectangle {4, 8, 8, 16} doubles to {8, 16, 16, 32}.
    MapDialogRect(nullptr, &du);
    EXPECT_EQ(du.left, 8) << "a dialog unit is 2 pixels each way";
    EXPECT_EQ(du.bottom, 32);
    // CW_USEDEFAULT stands in the width here; with the left edge at 0, the right edge is the width
    // itself.
    HWND d = CreateWindow("LOG", "", WS_OVERLAPPED, 0, 0, CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr);
    GetWindowRect(d, &wr);
    EXPECT_EQ(wr.right, 640) << "the default size fills the screen";
}

int filtered;
WNDPROC previous;
// Swallows WM_SETFOCUS, so the old procedure never sees it, and hands everything else on. previous
// has to hold the replaced procedure before any other message arrives.
LRESULT filter(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SETFOCUS) {
        filtered++;
        return 1;
    }
    return CallWindowProc(previous, h, m, w, l);
}

TEST_F(WindowTest, ASubclassSeesTheMessagesFirstAndPassesTheRestOn) {
    HWND top = make("T", WS_OVERLAPPED | WS_VISIBLE);
    HWND a = make("A", WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 50, 20});
    HWND b = make("B", WS_CHILD | WS_VISIBLE, top, RECT{0, 30, 50, 50});
    filtered = 0;
    previous = (WNDPROC)SetWindowLongPtr(a, GWL_WNDPROC, (LONG_PTR)filter);
    EXPECT_EQ(previous, (WNDPROC)logproc);
    EXPECT_EQ(GetWindowLongPtr(a, GWL_WNDPROC), (LONG_PTR)filter);
    EXPECT_EQ(GetWindowLongPtr(b, GWL_WNDPROC), (LONG_PTR)logproc) << "other windows of the class keep theirs";
    SetFocus(a);
    EXPECT_EQ(filtered, 1);
    mark();
    // The message passes through filter and still reaches the log, which shows that the chain to
    // the old procedure holds.
    SendMessage(a, WM_USER + 1, 5, 0);
    EXPECT_EQ(taken(), (Seq{"A WM_USER+1 5"}));
    EXPECT_EQ(SetWindowLong(a, GWL_WNDPROC, 0), 0) << "a procedure does not fit a LONG";
}

TEST_F(WindowTest, ClassCursorShowsOverTheClientAreaUntilItIsRemoved) {
    HWND a = make("A", WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{0, 0, 200, 100});
    // A class word has 16 bits, so the cursor handle is passed as a WORD.
    SetClassWord(a, GCW_HCURSOR, (WORD)(UINT_PTR)LoadCursor(nullptr, IDC_IBEAM));
    drvclickat(50, 50);
    EXPECT_EQ(drvcursor(), BKC_IBEAM);
    // The wait cursor is set while the class cursor is still there, then the class cursor is
    // removed; the next click finds nothing to replace the wait cursor with.
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetClassWord(a, GCW_HCURSOR, 0);
    drvclickat(60, 60);
    EXPECT_EQ(drvcursor(), BKC_WAIT) << "without a class cursor the last one set stays";
    // ShowCursor keeps a count and returns it: from 0 it drops to -1, and below zero no cursor
    // shows. The call with TRUE at the end brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(drvcursor(), BKC_NONE);
    ShowCursor(TRUE);
}

TEST_F(WindowTest, TextLongsAndWordsOfAWindow) {
    HWND a = make("A", WS_OVERLAPPED);
    SetWindowText(a, "Larkpost  New - Mail ");
    char buf[9];
    // Nine bytes hold eight characters and the terminator, so the text is cut after "Larkpost" and
    // the result counts only the characters copied. The full length of 21 includes the trailing
    // space.
    EXPECT_EQ(GetWindowText(a, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "Larkpost");
    EXPECT_EQ(GetWindowTextLength(a), 21);
    char cls[3];
    EXPECT_EQ(GetClassName(a, cls, sizeof cls), 2);
    EXPECT_STREQ(cls, "LO");
    // The return value is the one replaced, 0 for a window whose user data was not yet set.
    EXPECT_EQ(SetWindowLongPtr(a, GWL_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtr(a, GWL_USERDATA), 77);
    EXPECT_EQ(GetWindowWord(a, 0), 0) << "a window without extra bytes has none to read";
}

// A top-level window learns its size and place when it is first shown; a child at creation.
int sizes, moves;
// Returns false so that the window still handles the message as usual; the hook only counts.
bool countgeometry(HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    sizes += m == WM_SIZE;
    moves += m == WM_MOVE;
    return false;
}

TEST_F(WindowTest, TopLevelWindowsGetSizeAndMoveOnTheirFirstShow) {
    hook() = countgeometry;
    struct Case {
        DWORD style;
        bool child;
        int atcreate;  // WM_SIZE and WM_MOVE each, at creation
    } cases[] = {{WS_OVERLAPPED, false, 0}, {WS_POPUP | WS_VISIBLE, false, 1}, {WS_CHILD, true, 1}};
    HWND top = make("T", WS_OVERLAPPED | WS_VISIBLE);
    for (const Case& c : cases) {
        // Reset after the parent is made and before each window, so only the window of this case
        // is counted.
        sizes = moves = 0;
        HWND h = make("H", c.style, c.child ? top : nullptr, RECT{0, 0, 50, 20});
        EXPECT_EQ(sizes, c.atcreate) << c.style;
        EXPECT_EQ(moves, c.atcreate) << c.style;
        ShowWindow(h, SW_SHOW);
        ShowWindow(h, SW_HIDE);
        ShowWindow(h, SW_SHOW);
        // The total is the same for all three styles. The plain overlapped window gets its pair at
        // the first ShowWindow, the others had theirs at creation, and hiding and showing again
        // adds none.
        EXPECT_EQ(sizes, 1) << "once, whenever it comes " << c.style;
        EXPECT_EQ(moves, 1) << c.style;
        DestroyWindow(h);
    }
}

TEST_F(WindowTest, DestroyingAVisibleChildHidesItFirst) {
    HWND top = make("T", WS_OVERLAPPED | WS_VISIBLE);
    HWND shown = make("S", WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 50, 20});
    HWND hidden = make("N", WS_CHILD, top, RECT{0, 30, 50, 50});
    // A visible child inside the one destroyed: it gets WM_DESTROY but no WM_SHOWWINDOW of its
    // own, since only the window passed to DestroyWindow is hidden.
    make("I", WS_CHILD | WS_VISIBLE, shown, RECT{0, 0, 10, 10});
    mark();
    DestroyWindow(shown);
    DestroyWindow(hidden);
    Seq got;
    for (auto& s : taken())
        if (s.find("WM_SHOWWINDOW") != std::string::npos || s.find("WM_DESTROY") != std::string::npos) got.push_back(s);
    EXPECT_EQ(got, (Seq{"S WM_SHOWWINDOW 0", "S WM_DESTROY", "I WM_DESTROY", "N WM_DESTROY"}));
}

TEST_F(WindowTest, SetParentMovesAChildAndRefusesWhatWouldMakeALoop) {
    HWND a = make("A", WS_OVERLAPPED | WS_VISIBLE);
    HWND b = make("B", WS_OVERLAPPED | WS_VISIBLE);
    // Created directly because the test needs a child ID; for a child window the menu argument
    // carries it.
    HWND child =
        CreateWindow("LOG", "C", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, a, (HMENU)(UINT_PTR)77, nullptr, nullptr);
    HWND inner = make("I", WS_CHILD | WS_VISIBLE, child, RECT{0, 0, 10, 10});
    EXPECT_EQ(SetParent(child, b), a) << "the old parent";
    EXPECT_EQ(GetParent(child), b);
    EXPECT_EQ(GetDlgItem(b, 77), child) << "its ID goes with it";
    EXPECT_EQ(GetDlgItem(a, 77), nullptr);
    EXPECT_TRUE(IsChild(b, inner)) << "and its own children";
    EXPECT_FALSE(IsChild(a, inner));
    struct Case {
        const char* what;
        HWND hwnd, parent;
    } refused[] = {{"under itself", child, child},
                   {"under its own child", child, inner},
                   {"a top-level window", a, b},
                   {"under a window that is gone", child, (HWND)(UINT_PTR)0xdead}};
    // On success SetParent returns the old parent, so null tells a refusal. Accepting either of
    // the first two would close a ring of parents.
    for (const Case& c : refused) EXPECT_EQ(SetParent(c.hwnd, c.parent), nullptr) << c.what;
    EXPECT_EQ(GetParent(child), b) << "a refused move leaves it where it was";
    DestroyWindow(b);
    EXPECT_FALSE(IsWindow(child)) << "it goes with its new parent";
    EXPECT_TRUE(IsWindow(a));
}

TEST_F(WindowTest, APointFindsTheWindowUnderIt) {
    HWND top = make("T", WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 200});
    HWND button = make("B", WS_CHILD | WS_VISIBLE, top, RECT{10, 10, 60, 30});
    HWND hidden = make("H", WS_CHILD, top, RECT{100, 10, 150, 30});
    drvidle();
    // Finds where the client area starts on the screen: WindowFromPoint takes screen coordinates,
    // while the children were placed in client ones. The point (20, 15) then lies in the button,
    // which spans 10 to 60 across and 10 to 30 down.
    POINT c{0, 0};
    ClientToScreen(top, &c);
    EXPECT_EQ(WindowFromPoint(POINT{c.x + 20, c.y + 15}), button);
    EXPECT_EQ(WindowFromPoint(POINT{c.x + 120, c.y + 15}), top) << "a hidden child is not there";
    EXPECT_EQ(WindowFromPoint(POINT{c.x + 150, c.y + 80}), top);
    EnableWindow(button, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{c.x + 20, c.y + 15}), top) << "a disabled child gives way to its parent";
    // Among the children of one window, in its client coordinates, hidden ones included.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{20, 15}), button);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{120, 15}), hidden);
    // Inside the client area but on no child, the parent itself is the answer; null is kept for
    // points outside it.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{150, 80}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{-1, 15}), nullptr) << "outside its client area";
    EXPECT_EQ(ChildWindowFromPoint(nullptr, POINT{20, 15}), nullptr);
}

}  // namespace
