// Menus: built from a table, greyed by command and by position, chosen by mouse and keyboard
// with the messages the window gets, refused when greyed; the system menu; a dialog's Alt+key
// reaching its owner's menu.
#include <algorithm>

#include "backend.h"
#include "platformfixture.h"

namespace {

// The log shows these ids as numbers, so "WM_COMMAND 21" is CUT. They differ from one another so
// that a search by command from the bar can find only one item.
enum { OPEN = 10, ONE = 11, TWO = 12, EXIT = 13, UNDO = 20, CUT = 21, NOTE = 30 };

// The tree is written flat: MF_POPUP opens a level and MF_END closes the innermost open one. The
// four MF_END rows close Sub, File, Edit and the bar in that order, so a row added in the wrong
// place shifts the positions the tests use.
const MENUITEMDEF items[] = {
    {MF_POPUP, 0, "&File"},   {0, OPEN, "&Open"},     {MF_POPUP, 0, "&Sub"},        {0, ONE, "&One"},
    {MF_GRAYED, TWO, "&Two"}, {MF_END, 0, nullptr},   {MF_SEPARATOR, 0, nullptr},   {0, EXIT, "E&xit"},
    {MF_END, 0, nullptr},     {MF_POPUP, 0, "&Edit"}, {0, UNDO, "&Undo\tAlt+BKSP"}, {0, CUT, "Cu&t\tShift+Del"},
    {MF_END, 0, nullptr},
};
const MENUDEF menus[] = {{"MAIN", items, (int)(sizeof items / sizeof items[0])}};
const DLGITEMDEF dlgitems[] = {{"EDIT", "", NOTE, WS_BORDER | WS_TABSTOP, 4, 4, 80, 12}};
const DLGTEMPLATEDEF dialogs[] = {
    {"NOTE", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 100, 30, "Note", dlgitems, 1}};
const RESOURCES res{dialogs, 1, menus, 1, nullptr, 0};

// Returning TRUE for WM_INITDIALOG lets the dialog manager set the initial focus. The edit is the
// only control, so it gets the focus, which the dialog test relies on.
BOOL noteproc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

struct MenuTest : PlatformTest {
    HINSTANCE inst = nullptr;
    HWND main = nullptr;
    HMENU bar = nullptr;
    // Menus run their own loop, so the windows live in a program with a main loop.
    void SetUp() override {
        PlatformTest::SetUp();
        // The members are filled in before the main loop starts, so a test body can use them once
        // drvstart returns. The window is named only after CreateWindow, so its creation messages
        // are logged under "?".
        drvstart([this] {
            inst = CreateProgramInstance("TEST", &res);
            bar = LoadMenu(inst, "main");
            main = CreateWindow("LOG", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, bar, nullptr,
                                nullptr);
            names()[main] = "M";
            return mainloop();
        });
        // Drops the messages from creation and activation, so a test sees only what it causes
        // itself.
        mark();
    }
    // The log without the highlight moves over pop-up items, which carry menu handles.
    static Seq menulog() {
        // Reading the log through taken() also empties it, so each call returns only what came
        // since the last one. The search for "popup" is case-sensitive and therefore keeps
        // WM_INITMENUPOPUP.
        Seq v;
        for (auto& s : taken())
            if (s.find("popup") == std::string::npos && s.find("WM_KILLFOCUS") == std::string::npos) v.push_back(s);
        return v;
    }
};

TEST_F(MenuTest, ATableBuildsTheBarWithPopupsSeparatorsAndStates) {
    EXPECT_EQ(GetMenu(main), bar);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    // Open, Sub, the separator and Exit count; the items inside Sub and the MF_END row do not.
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), (UINT)OPEN);
    EXPECT_EQ(GetMenuItemID(file, 1), 0xFFFFFFFFu) << "a pop-up has no command";
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
    char buf[32];
    GetMenuString(bar, CUT, buf, sizeof buf, MF_BYCOMMAND);
    EXPECT_STREQ(buf, "Cu&t\tShift+Del");
    EXPECT_EQ(drvmenustate(main, "File/Sub/Two"), (UINT)MF_GRAYED);
    // By command the whole tree is searched; the result is the state before.
    EXPECT_EQ(EnableMenuItem(bar, TWO, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(drvmenustate(main, "File/Sub/Two"), 0u);
    // Position 1 in File is Sub itself. The result is MF_ENABLED because that was its state before
    // this call greyed it.
    EXPECT_EQ(EnableMenuItem(file, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(drvmenustate(main, "File/Sub"), (UINT)(MF_GRAYED | MF_POPUP));
    // An unknown command and a position past the end both give -1, which cannot be mistaken for an
    // earlier state.
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(file, 9, MF_BYPOSITION | MF_GRAYED), -1);
}

TEST_F(MenuTest, ChoosingWithTheMouseSendsTheMenuMessagesThenPostsTheCommand) {
    EXPECT_TRUE(drvmenu(main, "File/Sub/One"));
    // The numbers after WM_INITMENUPOPUP are positions within the parent: File is 0 on the bar and
    // Sub is 1 in File. WM_COMMAND comes after the closing WM_MENUSELECT because it is posted, not
    // sent.
    EXPECT_EQ(menulog(),
              (Seq{"M WM_SYSCOMMAND " + std::to_string(SC_MOUSEMENU), "M WM_INITMENU", "M WM_INITMENUPOPUP 0",
                   "M WM_INITMENUPOPUP 1", "M WM_MENUSELECT 11", "M WM_MENUSELECT closed", "M WM_COMMAND 11"}));
    EXPECT_TRUE(drvmenucmd(main, CUT));
    EXPECT_EQ(menulog().back(), "M WM_COMMAND 21");
}

TEST_F(MenuTest, AGreyedItemOrPopupCannotBeChosen) {
    // Two is greyed by the table, so this needs no setup. The menu still opens on the way there,
    // which is why the log ends with it closing.
    EXPECT_FALSE(drvmenu(main, "File/Sub/Two"));
    Seq got = menulog();
    EXPECT_EQ(got.back(), "M WM_MENUSELECT closed");
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& s) { return s.find("WM_COMMAND") != std::string::npos; }),
              0);
    // One stays enabled itself; greying the pop-up that holds it is enough to put it out of reach.
    EnableMenuItem(GetSubMenu(bar, 0), 1, MF_BYPOSITION | MF_GRAYED);
    EXPECT_FALSE(drvmenu(main, "File/Sub/One"));
    EXPECT_FALSE(drvmenu(main, "File/Missing"));
    // The keyboard cannot choose it either.
    EnableMenuItem(bar, EXIT, MF_BYCOMMAND | MF_GRAYED);
    mark();
    drvkey('F', KM_ALT);
    drvtype("x");
    // One Escape closes the pop-up and the next leaves the bar. With only one, the menu would
    // still be active and the closing message would not be last.
    drvkey(VK_ESCAPE);
    drvkey(VK_ESCAPE);
    got = menulog();
    EXPECT_EQ(got.back(), "M WM_MENUSELECT closed");
    // Checked by count as well as by the last entry, so a command anywhere in the sequence fails
    // the test.
    EXPECT_EQ(std::count(got.begin(), got.end(), "M WM_COMMAND 13"), 0);
}

TEST_F(MenuTest, AltLetterOpensAPopupAndTheKeysChoose) {
    drvkey('F', KM_ALT);
    Seq got = menulog();
    // 70 is the key code of 'F', while WM_SYSCHAR carries the lower-case character. Opening by
    // keyboard highlights the first item at once, hence WM_MENUSELECT 10 for Open.
    EXPECT_EQ(got, (Seq{"M WM_SYSKEYDOWN 70", "M WM_SYSCHAR f", "M WM_SYSCOMMAND " + std::to_string(SC_KEYMENU),
                        "M WM_INITMENU", "M WM_INITMENUPOPUP 0", "M WM_MENUSELECT 10"}));
    drvkey(VK_DOWN);  // onto the pop-up "Sub"
    drvkey(VK_DOWN);  // over the separator onto "Exit"
    drvkey(VK_RETURN);
    // The step onto Sub is missing here because menulog() filters out highlights on pop-up items.
    EXPECT_EQ(menulog(), (Seq{"M WM_MENUSELECT 13", "M WM_MENUSELECT closed", "M WM_COMMAND 13"}));
    drvkey(VK_F10);
    drvkey(VK_RIGHT);
    drvkey(VK_DOWN);
    drvtype("t");
    EXPECT_EQ(menulog().back(), "M WM_COMMAND 21") << "F10, Right to Edit, Down opens it, the mnemonic chooses";
}

TEST_F(MenuTest, AltLetterInADialogOpensTheOwnersMenuWithTheFocusThere) {
    HWND dlg = nullptr;
    // The dialog is created inside the running program through drvcall, so its messages are served
    // by the main loop set up in SetUp.
    drvcall([&] { dlg = CreateDialog(inst, "NOTE", main, noteproc); });
    HWND edit = GetDlgItem(dlg, NOTE);
    names()[edit] = "E";
    ASSERT_EQ(drvfocus(), edit);
    mark();
    // The dialog has no menu of its own, so the key goes to its owner, where 'E' matches Edit at
    // position 1 of the bar.
    drvkey('E', KM_ALT);
    Seq got = taken();
    // The name after WM_SETFOCUS is the window that lost the focus, here the dialog's edit
    // control.
    EXPECT_NE(std::find(got.begin(), got.end(), "M WM_SETFOCUS E"), got.end())
        << "the main window learns who had the focus";
    EXPECT_NE(std::find(got.begin(), got.end(), "M WM_INITMENUPOPUP 1"), got.end());
    drvkey(VK_ESCAPE);
    // As the pop-up was opened from the bar, it takes a second Escape to leave the menu.
    drvkey(VK_ESCAPE);
    EXPECT_EQ(menulog().back(), "M WM_MENUSELECT closed");
}

TEST_F(MenuTest, TheSystemMenuTakesAnAddedCommand) {
    HMENU sys = GetSystemMenu(main, FALSE);
    ASSERT_TRUE(sys);
    // Counting first keeps the test independent of how many standard items the system menu has.
    int n = GetMenuItemCount(sys);
    EXPECT_TRUE(AppendMenu(sys, MF_STRING, 206, "About!"));
    EXPECT_EQ(GetMenuItemCount(sys), n + 1);
    EXPECT_TRUE(drvsysmenu(main, "About!"));
    // A choice from the system menu arrives as WM_SYSCOMMAND, not WM_COMMAND, even for an item the
    // program added.
    EXPECT_EQ(menulog().back(), "M WM_SYSCOMMAND 206");
    drvkey(VK_SPACE, KM_ALT);
    // This reaches "About!" only because AppendMenu put it last.
    drvkey(VK_UP);
    drvkey(VK_RETURN);
    EXPECT_EQ(menulog().back(), "M WM_SYSCOMMAND 206") << "Alt+Space opens the system menu; Up wraps to its end";
    EXPECT_TRUE(drvsysmenu(main, "Close"));
    // This has to come last, since main no longer exists afterwards.
    EXPECT_FALSE(IsWindow(main)) << "Close ends the window through WM_CLOSE";
}

TEST_F(MenuTest, MoveAndSizeFromTheSystemMenuOrByTheCaption) {
    RECT r0, r;
    GetWindowRect(main, &r0);
    EXPECT_TRUE(drvsysmenu(main, "Move"));
    drvkey(VK_RIGHT);
    drvkey(VK_RIGHT);
    drvkey(VK_DOWN);
    drvkey(VK_RETURN);
    GetWindowRect(main, &r);
    // A cell is 8 wide and 16 high: two presses of Right give 2 * 8 = 16, and one of Down gives
    // 16.
    EXPECT_EQ(r.left, r0.left + 16) << "a cell at a time";
    EXPECT_EQ(r.top, r0.top + 16);
    EXPECT_TRUE(drvsysmenu(main, "Size"));
    drvkey(VK_LEFT);
    drvkey(VK_ESCAPE);
    RECT r2;
    GetWindowRect(main, &r2);
    // Compared with r, taken after the move, not with r0, because the window has already shifted
    // by then.
    EXPECT_EQ(r2.right, r.right) << "Escape puts it back";
    // A drag of the caption moves it with the pointer.
    POINT at{r.left + 100, r.top + GetSystemMetrics(SM_CYFRAME) + 2};
    // The pointer is placed on the caption before the press. The later move carries MK_LBUTTON to
    // say the button is still held.
    platformmouse(BKM_MOVE, at.x, at.y, 0, 0);
    platformmouse(BKM_LDOWN, at.x, at.y, 0, 0);
    platformmouse(BKM_MOVE, at.x - 40, at.y + 32, MK_LBUTTON, 0);
    platformmouse(BKM_LUP, at.x - 40, at.y + 32, 0, 0);
    // The mouse events are queued, so the program must work through them before the rectangle is
    // read.
    drvidle();
    GetWindowRect(main, &r2);
    EXPECT_EQ(r2.left, r.left - 40);
    EXPECT_EQ(r2.top, r.top + 32);
    // An unchanged width shows that the drag moved the window and did not resize it.
    EXPECT_EQ(r2.right - r2.left, r.right - r.left);
}

TEST_F(MenuTest, InsertModifyAndFindItemsAsTheCallsDocument) {
    HMENU m = CreatePopupMenu();
    // By position at the item count appends, also on an empty menu; beyond it is refused.
    EXPECT_TRUE(InsertMenu(m, 0, MF_BYPOSITION | MF_STRING, 1, "One"));
    EXPECT_TRUE(InsertMenu(m, 1, MF_BYPOSITION | MF_STRING, 3, "Three"));
    // Inserting at 1 pushes "Three" down to 2, so the ids read 1, 2, 3 in order.
    EXPECT_TRUE(InsertMenu(m, 1, MF_BYPOSITION | MF_STRING, 2, "Two"));
    EXPECT_FALSE(InsertMenu(m, 5, MF_BYPOSITION | MF_STRING, 9, "Nine"));
    EXPECT_EQ(GetMenuItemCount(m), 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(GetMenuItemID(m, i), (UINT)(i + 1));
    // MF_HILITE stays with the item whichever call makes it.
    struct Case {
        const char* call;
        BOOL (*fn)(HMENU);
    } cases[] = {
        {"AppendMenu", [](HMENU h) { return AppendMenu(h, MF_STRING | MF_HILITE, 4, "Four"); }},
        {"InsertMenu", [](HMENU h) { return InsertMenu(h, 4, MF_BYCOMMAND | MF_HILITE | MF_CHECKED, 5, "Five"); }},
        {"ModifyMenu", [](HMENU h) { return ModifyMenu(h, 1, MF_BYCOMMAND | MF_HILITE, 1, "Uno"); }},
    };
    // The order matters: InsertMenu places its item before command 4, which exists only once the
    // AppendMenu case has run.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.fn(m)) << c.call;
    }
    EXPECT_EQ(GetMenuState(m, 4, MF_BYCOMMAND), (UINT)MF_HILITE) << "AppendMenu";
    EXPECT_EQ(GetMenuState(m, 5, MF_BYCOMMAND), (UINT)(MF_HILITE | MF_CHECKED)) << "InsertMenu";
    EXPECT_EQ(GetMenuState(m, 1, MF_BYCOMMAND), (UINT)MF_HILITE) << "ModifyMenu";
    // A pop-up item's command is its menu's handle.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 7, "Seven");
    ASSERT_TRUE(AppendMenu(m, MF_POPUP, (UINT_PTR)sub, "&Sub"));
    char buf[16] = "";
    EXPECT_EQ(GetMenuString(m, (UINT)(UINT_PTR)sub, buf, sizeof buf, MF_BYCOMMAND), 4);
    EXPECT_STREQ(buf, "&Sub");
    // For a pop-up the high byte of the state is its item count. Sub holds one item, so 1 << 8 is
    // added to MF_POPUP.
    EXPECT_EQ(GetMenuState(m, (UINT)(UINT_PTR)sub, MF_BYCOMMAND), (UINT)(MF_POPUP | (1 << 8)));
    // The menu was not attached to a window, so the test has to destroy it itself.
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_EQ(GetMenuItemCount(sub), -1) << "the pop-up goes with its menu";
}

TEST_F(MenuTest, DeleteMenuTakesAnItemWithItsPopupAndRemoveMenuKeepsThePopup) {
    // The handles are fetched while the tree is whole, because the tests below ask about menus
    // that have left it.
    HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1);
    HMENU sub = GetSubMenu(file, 1);
    // By command the whole tree is searched; what is gone cannot be chosen.
    EXPECT_TRUE(DeleteMenu(bar, ONE, MF_BYCOMMAND));
    // Sub began with One and Two, so only Two remains.
    EXPECT_EQ(GetMenuItemCount(sub), 1);
    EXPECT_FALSE(drvmenucmd(main, ONE));
    EXPECT_FALSE(DeleteMenu(bar, ONE, MF_BYCOMMAND)) << "gone already";
    EXPECT_FALSE(DeleteMenu(file, 9, MF_BYPOSITION));
    EXPECT_FALSE(RemoveMenu(file, 9, MF_BYPOSITION));
    // RemoveMenu takes the pop-up out and leaves it alive, to be put somewhere else.
    EXPECT_TRUE(RemoveMenu(file, 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemCount(sub), 1);
    EXPECT_FALSE(drvmenu(main, "File/Sub/Two"));
    ASSERT_TRUE(AppendMenu(edit, MF_POPUP, (UINT_PTR)sub, "&Sub"));
    // Two is still greyed from the table. The search from the bar finds it under Edit, which shows
    // that the pop-up was attached there.
    EnableMenuItem(bar, TWO, MF_BYCOMMAND | MF_ENABLED);
    mark();
    EXPECT_TRUE(drvmenu(main, "Edit/Sub/Two"));
    EXPECT_EQ(menulog().back(), "M WM_COMMAND 12");
    // DeleteMenu destroys the pop-up of the item it takes, on the bar too.
    EXPECT_TRUE(DeleteMenu(edit, 2, MF_BYPOSITION));
    // A count of -1 means the handle no longer names a menu, which is how the test tells a
    // destroyed pop-up from a removed one.
    EXPECT_EQ(GetMenuItemCount(sub), -1);
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    // Changing the items of a bar does not redraw it, so the window has to be told.
    DrawMenuBar(main);
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_FALSE(drvmenu(main, "File/Open"));
    mark();
    EXPECT_TRUE(drvmenu(main, "Edit/Undo")) << "the Edit pop-up is now the first";
    EXPECT_EQ(menulog().back(), "M WM_COMMAND 20");
}

// A program may change a pop-up as it opens (WM_INITMENUPOPUP): what shows is the changed one.
bool dropopen(HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    // The test for OPEN makes this run once: after the deletions the first item is the separator,
    // so opening File again changes nothing. It also leaves alone other pop-ups at position 0.
    if (m == WM_INITMENUPOPUP && LOWORD(l) == 0 && GetMenuItemID((HMENU)w, 0) == OPEN) {
        DeleteMenu((HMENU)w, OPEN, MF_BYCOMMAND);
        // Deleting Open moved Sub from position 1 to 0.
        DeleteMenu((HMENU)w, 0, MF_BYPOSITION);  // the pop-up "Sub" with it
    }
    // Returning false passes the message on to DefWindowProc as usual.
    return false;
}

TEST_F(MenuTest, APopupChangedAsItOpensShowsAndChoosesTheChange) {
    hook() = dropopen;
    mark();
    EXPECT_TRUE(drvmenu(main, "File/Exit"));
    EXPECT_EQ(menulog().back(), "M WM_COMMAND 13");
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 0)), 2) << "the separator and Exit";
    // The deletion outlasts the opening that caused it, so Open is still gone the next time.
    EXPECT_FALSE(drvmenu(main, "File/Open"));
    drvkey('F', KM_ALT);
    drvkey(VK_RETURN);  // the first item that can be chosen: Exit
    EXPECT_EQ(menulog().back(), "M WM_COMMAND 13");
    hook() = nullptr;
}

TEST_F(MenuTest, AMenuCannotBecomeItsOwnPopup) {
    HMENU top = CreateMenu(), sub = CreatePopupMenu(), inner = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(top, MF_POPUP, (UINT_PTR)sub, "Sub"));
    ASSERT_TRUE(AppendMenu(sub, MF_POPUP, (UINT_PTR)inner, "Inner"));
    AppendMenu(inner, MF_STRING, 1, "One");
    // The four calls run while the array is being initialised, in the order written, and the loop
    // below only looks at their results.
    struct Case {
        const char* what;
        BOOL ok;
    } cases[] = {
        {"modify into itself", ModifyMenu(top, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)top, "Top")},
        {"modify into an ancestor", ModifyMenu(inner, 1, MF_BYCOMMAND | MF_POPUP, (UINT_PTR)top, "Top")},
        {"append itself", AppendMenu(sub, MF_POPUP, (UINT_PTR)sub, "Sub")},
        {"insert an ancestor", InsertMenu(inner, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)sub, "Sub")},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.ok) << c.what;
    // This covers both changes tried on inner: the refused insert put nothing before One, and the
    // refused modify left its id at 1.
    EXPECT_EQ(GetMenuItemID(inner, 0), 1u) << "a refused change leaves the item";
    EXPECT_TRUE(DestroyMenu(top));
    // Destroying top reaches down two levels, through sub to inner.
    EXPECT_EQ(GetMenuItemCount(inner), -1);
}

TEST_F(MenuTest, AWindowWhoseMenuWasDestroyedStillGetsInitMenu) {
    HMENU m = nullptr;
    // The menu is attached first and destroyed afterwards, both within one call, so the window is
    // left holding a handle that no longer names a menu.
    drvcall([&] {
        m = CreateMenu();
        AppendMenu(m, MF_STRING, 5, "&Test");
        SetMenu(main, m);
        DestroyMenu(m);
    });
    EXPECT_EQ(GetMenu(main), m) << "the window keeps what it was given";
    mark();
    drvkey(VK_F10);
    // The sequence stops at WM_INITMENU: with no items to highlight, no WM_INITMENUPOPUP or
    // WM_MENUSELECT follows.
    EXPECT_EQ(menulog(), (Seq{"M WM_SYSKEYDOWN " + std::to_string(VK_F10),
                              "M WM_SYSCOMMAND " + std::to_string(SC_KEYMENU), "M WM_INITMENU"}));
    EXPECT_TRUE(drvclick(main)) << "no menu stays open";
}

}  // namespace
