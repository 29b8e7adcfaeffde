// The core and the controls drawing through the terminal back end into its cell grid, with no
// terminal: a program runs on the test thread, and each time it waits for input the next step of
// a script reads the grid and gives it the next keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control.h"
#include "terminalscript.h"
#include "termscreen.h"

namespace {

enum { ID_NAME = 11, ID_PASSWORD = 12 };

const DLGITEMDEF items[] = {
    {"STATIC", "&Name:", -1, SS_LEFT, 8, 8, 40, 8},
    {"EDIT", "", ID_NAME, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 52, 6, 96, 12},
    {"STATIC", "&Password:", -1, SS_LEFT, 8, 24, 40, 8},
    {"EDIT", "", ID_PASSWORD, ES_LEFT | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 52, 22, 96, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 52, 40, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 100, 40, 48, 14},
};
const DLGTEMPLATEDEF dialogs[] = {
    {"LOGON", 0, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 8, 8, 160, 56, "Logon", items, 6},
};
const MENUITEMDEF menu[] = {
    {MF_POPUP, 0, "&File"},     {0, 1, "&Open"}, {MF_GRAYED, 2, "&Print"},
    {MF_SEPARATOR, 0, nullptr}, {0, 3, "E&xit"}, {MF_END, 0, nullptr},
};
const MENUDEF menus[] = {{"MAIN", menu, 6}};
const RESOURCES res = {dialogs, 1, menus, 1, nullptr, 0};

HINSTANCE inst;
HWND dialog;

BOOL CALLBACK logonproc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
        DestroyWindow(dlg);
        dialog = nullptr;
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK mainproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CHAR && wp == 'd') dialog = CreateDialog(inst, "LOGON", hwnd, logonproc);
    if (msg == WM_CHAR && wp == 'q') DestroyWindow(hwnd);
    if (msg == WM_CHAR && wp == 'm') MessageBox(hwnd, "Really?", "Ask", MB_YESNO | MB_ICONQUESTION);
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(hwnd, msg, wp, lp);
}

int program(void) {
    inst = CreateProgramInstance("GRID", &res);
    WNDCLASS wc{};
    wc.lpfnWndProc = mainproc;
    wc.hInstance = inst;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = "MAIN";
    wc.lpszClassName = "GRIDMAIN";
    RegisterClass(&wc);
    HWND main = CreateWindow("GRIDMAIN", "Grid", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, inst, nullptr);
    ShowWindow(main, SW_SHOWNORMAL);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        if (dialog && IsDialogMessage(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return (int)m.wParam;
}

TEST(TerminalCore, MenuDialogSelectionMaskAndMessageBoxAsTheCoreDrawsThem) {
    tscreeninit(&scr, 80, 24, TCOLOUR_16);
    scr.enabled = IsWindowEnabled;
    BACKEND be{};
    tscreenbackend(&scr, &be);
    be.wait = scriptwait;
    platforminit(&be);
    int c, r;
    std::vector<std::function<void()>> script = {
        [&] {
            // The main window fills the screen: active caption, the menu bar under it.
            ASSERT_TRUE(locate(U" Grid ", &c, &r));
            EXPECT_EQ(r, 0);
            EXPECT_EQ(at(c + 1, r).bg, TC_NAVY);
            ASSERT_TRUE(locate(U"File", &c, &r));
            EXPECT_EQ(r, 1);
            EXPECT_TRUE(at(c, r).attr & TA_UNDERLINE);
            platformchar('f', KM_ALT);
        },
        [&] {
            // The pop-up: the first item highlighted, the greyed one grey, a separator.
            ASSERT_TRUE(locate(U"Open", &c, &r));
            EXPECT_EQ(at(c, r).bg, TC_NAVY);
            EXPECT_EQ(at(c, r).fg, TC_WHITE);
            ASSERT_TRUE(locate(U"Print", &c, &r));
            EXPECT_EQ(at(c, r).fg, TC_GREY);
            EXPECT_EQ(at(c, r).bg, TC_WHITE);
            EXPECT_EQ(tlook(at(c, r), TCOLOUR_MONO).attr & TA_DIM, TA_DIM);
            EXPECT_TRUE(locate(U"├─", &c, &r));
            platformkeypress(VK_ESCAPE, 0);
            platformkeypress(VK_ESCAPE, 0);
        },
        [&] {
            EXPECT_FALSE(locate(U"Print", &c, &r));
            platformchar('d', 0);
        },
        [&] {
            // The dialog is active, the main window's caption is not; the name field has the
            // focus: typing, then Shift+Home selects it all.
            ASSERT_TRUE(locate(U" Logon ", &c, &r));
            EXPECT_EQ(at(c + 1, r).bg, TC_NAVY);
            ASSERT_TRUE(locate(U" Grid ", &c, &r));
            EXPECT_EQ(at(c + 1, r).bg, TC_WHITE);
            platformtext("héllo");
            platformkeypress(VK_HOME, KM_SHIFT);
        },
        [&] {
            ASSERT_TRUE(locate(U"héllo", &c, &r)) << tscreenrow(&scr, 5);
            for (int k = 0; k < 5; k++) {
                EXPECT_EQ(at(c + k, r).bg, TC_NAVY) << k;
                EXPECT_EQ(at(c + k, r).fg, TC_WHITE) << k;
            }
            EXPECT_EQ(at(c + 5, r).bg, TC_SILVER);  // the rest of the field
            EXPECT_NE(at(c + 5, r).field, 0);
            EXPECT_EQ(tlook(at(c, r), TCOLOUR_MONO).attr & TA_REVERSE, TA_REVERSE);
            EXPECT_EQ(tlook(at(c + 5, r), TCOLOUR_MONO).attr & TA_UNDERLINE, TA_UNDERLINE);
            // The caret is in the field (at the start, after Shift+Home).
            EXPECT_EQ(scr.caretrow, r);
            EXPECT_EQ(scr.caretcol, c);
            platformkeypress(VK_TAB, 0);
            platformtext("pw!");
        },
        [&] {
            // The password field shows a mask; the name field, no longer focused, no selection.
            ASSERT_TRUE(locate(U"***", &c, &r));
            EXPECT_FALSE(locate(U"pw!", &c, &r));
            EXPECT_EQ(at(c, r).bg, TC_SILVER);
            EXPECT_EQ(scr.caretcol, c + 3);
            ASSERT_TRUE(locate(U"héllo", &c, &r));
            EXPECT_EQ(at(c, r).bg, TC_SILVER);
            // The default button is marked.
            EXPECT_TRUE(locate(U"[>  OK  <]", &c, &r));
            EXPECT_TRUE(locate(U"[  Cancel  ]", &c, &r));
            platformkeypress(VK_TAB, 0);
            platformkeypress(VK_TAB, 0);
        },
        [&] {
            // On Cancel: it looks default and focused; with no caret the cursor stands on it.
            ASSERT_TRUE(locate(U"[> Cancel <]", &c, &r));
            EXPECT_EQ(at(c + 3, r).bg, TC_NAVY);
            EXPECT_TRUE(locate(U"[   OK   ]", &c, &r));
            ASSERT_TRUE(locate(U"[> Cancel <]", &c, &r));
            EXPECT_EQ(scr.caretrow, r);
            EXPECT_EQ(scr.caretcol, c);
            platformkeypress(VK_ESCAPE, 0);
        },
        [&] {
            EXPECT_FALSE(locate(U" Logon ", &c, &r));
            ASSERT_TRUE(locate(U" Grid ", &c, &r));
            EXPECT_EQ(at(c + 1, r).bg, TC_NAVY);
            EXPECT_EQ(at(c + 1, r).attr & TA_DIM, 0);
            platformchar('m', 0);
        },
        [&] {
            // A message box with its icon; its owner, disabled meanwhile, shows greyed.
            ASSERT_TRUE(locate(U"Really?", &c, &r));
            EXPECT_TRUE(locate(U"(?)", &c, &r));
            ASSERT_TRUE(locate(U"File", &c, &r));
            EXPECT_EQ(at(c, r).fg, TC_GREY);
            EXPECT_TRUE(at(c, r).attr & TA_DIM);
            platformkeypress(VK_RETURN, 0);
        },
        [&] {
            EXPECT_FALSE(locate(U"Really?", &c, &r));
            ASSERT_TRUE(locate(U"File", &c, &r));
            EXPECT_EQ(at(c, r).fg, TC_BLACK);
            platformchar('q', 0);
        },
    };
    steps = &script;
    nextstep = 0;
    EXPECT_EQ(program(), 0);
    EXPECT_EQ(nextstep, script.size());
    platformshutdown();
}

}  // namespace
