// A small program of the tests' own, used through the driver the way a user would use it: a main
// window with a menu and a timer, a modeless dialog with every kind of control, a modal dialog,
// message boxes and printing.
#include <algorithm>
#include <cstring>
#include <string>

#include "platformfixture.h"
#include "recprinter.h"

namespace {

enum {
    CMD_NOTES = 100,
    CMD_SETTINGS,
    CMD_EXIT,
    CMD_PRINT,
    ID_TITLE = 201,
    ID_BODY,
    ID_LIST,
    ID_PASSWORD,
    ID_SCROLL,
    ID_ADD,
    ID_REMOVE,
    ID_CLOSE,
    ID_NAME = 301,
    // A private message above WM_USER, with CMD_NEWMAIL as its wParam. That 1 equals IDOK but
    // cannot be confused with it, since it does not travel in WM_COMMAND.
    UM_COMMAND = WM_USER + 0x100,
    CMD_NEWMAIL = 1,
};

// A flat list: the MF_POPUP row opens the File menu and the MF_END row closes it. Print starts
// greyed because it prints the list of the notes dialog, which is not open yet.
const MENUITEMDEF menuitems[] = {
    {MF_POPUP, 0, "&File"},
    {0, CMD_NOTES, "&Notes..."},
    {0, CMD_SETTINGS, "&Settings..."},
    {MF_GRAYED, CMD_PRINT, "&Print"},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_EXIT, "E&xit"},
    {MF_END, 0, nullptr},
};
const MENUDEF menus[] = {{"APPMENU", menuitems, (int)(sizeof menuitems / sizeof menuitems[0])}};

// The order of the rows matters. A label stands directly before its field so that its mnemonic
// leads there, and the title, as the first tab stop, gets the focus when the dialog opens. The
// title has no ES_AUTOHSCROLL, which limits typing to the width of the field.
const DLGITEMDEF noteitems[] = {
    {"STATIC", "&Title:", -1, SS_LEFT, 4, 6, 24, 8},
    {"EDIT", "", ID_TITLE, WS_BORDER | WS_TABSTOP, 30, 4, 44, 12},
    {"STATIC", "&Body:", -1, SS_LEFT, 4, 22, 24, 8},
    {"EDIT", "", ID_BODY, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 30, 20, 120, 30},
    {"LISTBOX", "", ID_LIST, LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 54, 100, 40},
    {"STATIC", "&Password:", -1, SS_LEFT, 108, 54, 40, 8},
    {"EDIT", "", ID_PASSWORD, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 108, 64, 60, 12},
    {"SCROLLBAR", "", ID_SCROLL, SBS_HORZ | WS_TABSTOP, 108, 80, 60, 8},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 98, 176, 2},
    {"BUTTON", "&Add", ID_ADD, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 104, 40, 14},
    {"BUTTON", "&Remove", ID_REMOVE, BS_PUSHBUTTON | WS_TABSTOP, 48, 104, 40, 14},
    {"BUTTON", "&Close", ID_CLOSE, BS_PUSHBUTTON | WS_TABSTOP, 92, 104, 40, 14},
};
const DLGITEMDEF settingitems[] = {
    {"STATIC", "&Name:", -1, SS_LEFT, 4, 6, 24, 8},
    {"EDIT", "", ID_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 30, 4, 80, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 24, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 60, 24, 40, 14},
};
// The NOTES item count follows its array, but the 4 for SETTINGS is written by hand and has to
// change with settingitems.
const DLGTEMPLATEDEF dialogs[] = {
    {"NOTES", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 176, 122, " Notes ", noteitems,
     (int)(sizeof noteitems / sizeof noteitems[0])},
    {"SETTINGS", 0, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 40, 40, 120, 44, " Settings ", settingitems, 4},
};
const STRINGDEF strings[] = {{1, "Ready"}, {2, "Title required"}, {3, "Are you sure?"}};
// The counts 2, 1 and 3 must match the dialogs, menus and strings arrays.
const RESOURCES res{dialogs, 2, menus, 1, strings, 3};

// ---- the program ---------------------------------------------------------------------------
HINSTANCE inst;
// notes is null while no notes dialog is open; the message loop and CMD_NOTES both go by that.
HWND mainwnd, notes;
bool flashing;
std::string username;
int scrollpos;

// buf must have room for 80 bytes, as the limit is fixed here and not passed in.
void status(HWND h, char* buf) {
    LoadString(inst, 1, buf, 80);
    (void)h;
}

BOOL settingsproc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) return TRUE;
    if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
        char buf[40];
        // The name is read while the dialog's controls still exist; with the terminating zero
        // counted, at most 39 bytes of it are kept.
        GetDlgItemText(d, ID_NAME, buf, sizeof buf);
        if (LOWORD(w) == IDOK) username = buf;
        // This value becomes the result of DialogBox, by which mainproc tells OK from Cancel.
        EndDialog(d, LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

BOOL notesproc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_INITDIALOG: {
        const char* names[] = {"beta", "Alpha", "gamma"};
        for (int i = 0; i < 3; i++) {
            // The list sorts, so the index to label is the one returned, not i: beta goes in at 0,
            // Alpha then also at 0, and gamma at 2. The data records the order of adding: 1, 2 and
            // 3.
            int at = (int)SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM)names[i]);
            SendDlgItemMessage(d, ID_LIST, LB_SETITEMDATA, (WPARAM)at, i + 1);
        }
        SendDlgItemMessage(d, ID_LIST, LB_SETCURSEL, 0, 0);
        // A new bar has the range 0 to 0, which would hold it at 0 whatever position is set.
        SetScrollRange(GetDlgItem(d, ID_SCROLL), SB_CTL, 0, 10, FALSE);
        return TRUE;
    }
    case WM_HSCROLL:
        // The bar does not move itself, so the position is worked out here, kept within 0 to 10
        // and set back on the control. The SB_ENDSCROLL that follows a step changes nothing and
        // sets the same position again.
        if (LOWORD(w) == SB_LINEDOWN) scrollpos = std::min(10, scrollpos + 1);
        if (LOWORD(w) == SB_LINEUP) scrollpos = std::max(0, scrollpos - 1);
        SetScrollPos(GetDlgItem(d, ID_SCROLL), SB_CTL, scrollpos, TRUE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case ID_ADD: {
            char buf[64];
            GetDlgItemText(d, ID_TITLE, buf, sizeof buf);
            if (!buf[0]) {
                char text[80];
                LoadString(inst, 2, text, sizeof text);
                MessageBox(d, text, " Notes ", MB_OK | MB_ICONSTOP);
                return TRUE;
            }
            // Counted before the string goes in: with three names in the list, the fourth gets
            // data 4 wherever sorting puts it.
            int n = (int)SendDlgItemMessage(d, ID_LIST, LB_GETCOUNT, 0, 0);
            int at = (int)SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM)buf);
            SendDlgItemMessage(d, ID_LIST, LB_SETITEMDATA, (WPARAM)at, n + 1);
            SetDlgItemText(d, ID_TITLE, "");
            return TRUE;
        }
        case ID_REMOVE: {
            int sel = (int)SendDlgItemMessage(d, ID_LIST, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives a negative value when nothing is selected, and then nothing is
            // removed.
            if (sel >= 0) SendDlgItemMessage(d, ID_LIST, LB_DELETESTRING, (WPARAM)sel, 0);
            return TRUE;
        }
        case ID_LIST:
            // The notification code is in the high word of lParam, as in 16-bit Windows, not of
            // wParam as in Win32.
            if (HIWORD(l) == LBN_DBLCLK) {
                int sel = (int)SendDlgItemMessage(d, ID_LIST, LB_GETCURSEL, 0, 0);
                char buf[64];
                SendDlgItemMessage(d, ID_LIST, LB_GETTEXT, (WPARAM)sel, (LPARAM)buf);
                SetDlgItemText(d, ID_TITLE, buf);
            }
            return TRUE;
        case ID_CLOSE:
        // Escape reaches the dialog as IDCANCEL through IsDialogMessage, so it closes the same way
        // as the Close button.
        case IDCANCEL:
            // A modeless dialog is destroyed, not ended with EndDialog. Clearing notes stops the
            // loop from offering it messages and lets the menu create a new one; Print is greyed
            // because its list is gone.
            DestroyWindow(d);
            notes = nullptr;
            EnableMenuItem(GetMenu(mainwnd), CMD_PRINT, MF_BYCOMMAND | MF_GRAYED);
            return TRUE;
        }
        return TRUE;
    }
    return FALSE;
}

void print(void) {
    HDC dc = CreateDC("RECORD", "Recorder", "FILE:", nullptr);
    // Without a device context or a started job there is nothing to draw on, and the function
    // returns quietly.
    if (!dc || Escape(dc, STARTDOC, 0, "", nullptr) <= 0) return;
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int n = (int)SendDlgItemMessage(notes, ID_LIST, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char buf[64];
        SendDlgItemMessage(notes, ID_LIST, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
        TextOut(dc, 0, i * (tm.tmHeight + tm.tmExternalLeading), buf, (int)strlen(buf));
    }
    // NEWFRAME finishes the page and must come before ENDDOC finishes the job.
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    Escape(dc, ENDDOC, 0, nullptr, nullptr);
    DeleteDC(dc);
}

LRESULT mainproc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT c;
        GetClientRect(h, &c);
        char buf[80];
        status(h, buf);
        TextOut(dc, 16, c.bottom - 16, buf, (int)strlen(buf));
        EndPaint(h, &ps);
        return 0;
    }
    case WM_TIMER:
        // With TRUE each call inverts the caption, so after an odd number of ticks it looks
        // inactive.
        if (flashing) FlashWindow(h, TRUE);
        return 0;
    case UM_COMMAND:
        if (w == CMD_NEWMAIL) flashing = true;
        return 1;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case CMD_NOTES:
            // An open dialog is kept, so choosing Notes again does not make a second one.
            if (!notes) notes = CreateDialog(inst, "NOTES", h, notesproc);
            EnableMenuItem(GetMenu(h), CMD_PRINT, MF_BYCOMMAND | MF_ENABLED);
            return 0;
        case CMD_SETTINGS:
            // DialogBox returns after the dialog has ended, and by then settingsproc has stored
            // the name.
            if (DialogBox(inst, "SETTINGS", h, settingsproc) == IDOK) SetWindowText(h, ("E2E - " + username).c_str());
            return 0;
        case CMD_PRINT:
            if (MessageBox(h, "Print now?", "Print", MB_YESNO | MB_ICONQUESTION) == IDYES) print();
            return 0;
        case CMD_EXIT: DestroyWindow(h); return 0;
        }
        break;
    case WM_CLOSE: {
        char text[80];
        LoadString(inst, 3, text, sizeof text);
        // Returning 0 after No keeps the window; DefWindowProc would destroy it on WM_CLOSE. Exit
        // in the menu calls DestroyWindow directly and does not ask.
        if (MessageBox(h, text, "Exit", MB_YESNO | MB_ICONQUESTION) == IDYES) DestroyWindow(h);
        return 0;
    }
    // The 0 ends the GetMessage loop's run as msg.wParam and becomes the program's exit code.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProc(h, m, w, l);
}

int programmain(void) {
    inst = CreateProgramInstance("E2E", &res);
    // The globals outlive a run, so each start sets them back; otherwise one test could see the
    // name or the flashing of another.
    notes = nullptr;
    flashing = false;
    username.clear();
    scrollpos = 0;
    WNDCLASS wc{};
    // The status line is placed from the bottom edge, so a change of size has to repaint the whole
    // client area.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = mainproc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = "APPMENU";
    wc.lpszClassName = "E2EMAIN";
    if (!RegisterClass(&wc)) return 2;
    mainwnd = CreateWindow("E2EMAIN", "E2E", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 2, 2, CW_USEDEFAULT, 0, nullptr,
                           nullptr, inst, nullptr);
    if (!mainwnd) return 2;
    ShowWindow(mainwnd, SW_SHOWNORMAL);
    UpdateWindow(mainwnd);
    // The timer runs from the start, but its ticks show nothing until UM_COMMAND sets flashing.
    SetTimer(mainwnd, 1, 1000, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // IsDialogMessage handles Tab, Enter, Escape and mnemonics for the modeless dialog. What
        // it has handled must not be translated or dispatched a second time.
        if (notes && IsDialogMessage(notes, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}

// ---- the user ------------------------------------------------------------------------------
struct SmallProgramTest : PlatformTest {
    HWND main = nullptr;
    void SetUp() override {
        PlatformTest::SetUp();
        drvstart(programmain);
        main = drvmainwindow();
        ASSERT_TRUE(main);
    }
    // Goes through the menu as a user would; the result is null if the dialog did not open, so
    // callers check it.
    HWND opennotes() {
        EXPECT_TRUE(drvmenu(main, "File/Notes..."));
        return drvdialog("NOTES");
    }
};

TEST_F(SmallProgramTest, TheMainWindowShowsItsTitleStatusAndMenu) {
    EXPECT_EQ(main, mainwnd);
    EXPECT_EQ(drvtext(main), "E2E");
    EXPECT_TRUE(drvvisible(main));
    EXPECT_TRUE(drvcaptionactive(main));
    EXPECT_EQ(drvclienttext(main), "Ready");
    EXPECT_EQ(drvmenustate(main, "File/Print"), (UINT)MF_GRAYED);
    EXPECT_FALSE(drvmenu(main, "File/Print")) << "a greyed item cannot be chosen";
    EXPECT_EQ(drvbox(), nullptr);
}

// One long session in which later steps build on earlier ones, such as the list's contents and the
// title emptied by Add.
TEST_F(SmallProgramTest, TheNotesDialogWithEveryControl) {
    HWND d = opennotes();
    ASSERT_TRUE(d);
    EXPECT_EQ(drvactive(), d);
    EXPECT_EQ(drvfocus(), drvcontrol(d, ID_TITLE));
    EXPECT_EQ(drvmenustate(main, "File/Print"), 0u);
    // The one-line field without horizontal scrolling takes only what fits.
    const char* longtitle = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_TRUE(drvtypeinto(d, ID_TITLE, longtitle));
    // What the field took must be a true beginning of the 26 letters: not empty, shorter, and
    // equal as far as it goes.
    std::string got = drvitemtext(d, ID_TITLE);
    EXPECT_FALSE(got.empty());
    EXPECT_LT(got.size(), strlen(longtitle));
    EXPECT_EQ(std::string(longtitle).compare(0, got.size(), got), 0);
    EXPECT_TRUE(drvtypeinto(d, ID_TITLE, "delta"));
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "delta") << "typing into a field replaces its text";
    EXPECT_TRUE(drvclick(drvcontrol(d, ID_ADD)));
    std::vector<DRVITEM> list = drvlist(d, ID_LIST);
    ASSERT_EQ(list.size(), 4u);
    const char* order[] = {"Alpha", "beta", "delta", "gamma"};
    // Numbers given in order of adding, seen in sorted order: beta 1, Alpha 2, gamma 3, and delta
    // 4 as the count of three plus one.
    const LPARAM data[] = {2, 1, 4, 3};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(list[i].text, order[i]) << "sorted without regard to case";
        EXPECT_EQ(list[i].data, data[i]);
    }
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "");
    // Enter presses the default button; with an empty title the program says so.
    drvclick(drvcontrol(d, ID_TITLE));
    drvkey(VK_RETURN);
    ASSERT_TRUE(drvbox());
    EXPECT_EQ(drvbox()->text, "Title required");
    EXPECT_EQ(drvbox()->style, (UINT)(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(drvbox()->owner, d);
    EXPECT_TRUE(drvanswer(IDOK));
    // A label's mnemonic reaches the multi-line field, where Enter makes a new line.
    drvkey('B', KM_ALT);
    EXPECT_EQ(drvfocus(), drvcontrol(d, ID_BODY));
    drvtype("one\rtwo");
    EXPECT_EQ(drvitemtext(d, ID_BODY), "one\r\ntwo");
    EXPECT_EQ(SendDlgItemMessage(d, ID_BODY, EM_GETLINECOUNT, 0, 0), 2);
    // A password shows only its mask.
    EXPECT_TRUE(drvtypeinto(d, ID_PASSWORD, "secret"));
    EXPECT_EQ(drvitemtext(d, ID_PASSWORD), "******");
    EXPECT_EQ(drvclienttext(drvcontrol(d, ID_PASSWORD)), "******");
    // Nor does it tell code the message box's loop runs while the dialog's procedure waits in it.
    drvclick(drvcontrol(d, ID_TITLE));
    drvkey(VK_RETURN);
    ASSERT_TRUE(drvbox());
    char read[16] = "unread";
    drvcall([&] { GetDlgItemText(d, ID_PASSWORD, read, sizeof read); });
    EXPECT_STREQ(read, "");
    EXPECT_TRUE(drvanswer(IDOK));
    // Lists: a double-click reports itself; selecting and removing.
    EXPECT_TRUE(drvdblclickitem(d, ID_LIST, 1));
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "beta");
    // Removing item 0, Alpha, leaves three items with beta first.
    EXPECT_TRUE(drvselect(d, ID_LIST, 0));
    EXPECT_TRUE(drvclick(drvcontrol(d, ID_REMOVE)));
    EXPECT_EQ(drvlist(d, ID_LIST).size(), 3u);
    EXPECT_EQ(drvlist(d, ID_LIST)[0].text, "beta");
    // The scroll bar's arrow at its right end steps it on.
    RECT sb;
    GetWindowRect(drvcontrol(d, ID_SCROLL), &sb);
    // The rectangle is in screen coordinates, and 2 pixels in from its right edge lies on the
    // arrow.
    EXPECT_TRUE(drvclickat(sb.right - 2, (sb.top + sb.bottom) / 2));
    EXPECT_EQ(GetScrollPos(drvcontrol(d, ID_SCROLL), SB_CTL), 1);
    // Escape is the dialog's cancel: it closes.
    drvclick(drvcontrol(d, ID_TITLE));
    drvkey(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(drvdialog("NOTES"), nullptr);
    EXPECT_EQ(drvactive(), main);
    EXPECT_EQ(drvmenustate(main, "File/Print"), (UINT)MF_GRAYED);
}

TEST_F(SmallProgramTest, TheModalDialogHoldsTheMainWindowWhileTimersGoOn) {
    // Posted, so the program's own loop picks it up; the ticks at 1000, 2000 and 3000 then make
    // the three inversions.
    PostMessage(main, UM_COMMAND, CMD_NEWMAIL, 0);
    drvadvance(3000);
    EXPECT_EQ(drvflashcount(main), 3) << "one inversion a second";
    EXPECT_FALSE(drvcaptionactive(main)) << "an odd number of inversions";
    EXPECT_TRUE(drvmenu(main, "File/Settings..."));
    HWND s = drvdialog("SETTINGS");
    ASSERT_TRUE(s);
    EXPECT_FALSE(drvenabled(main));
    EXPECT_FALSE(drvmenu(main, "File/Notes...")) << "a disabled window's menu is out of reach";
    // Two more ticks while the dialog is open bring the count from 3 to 5.
    drvadvance(2000);
    EXPECT_EQ(drvflashcount(main), 5) << "the modal loop serves the main window's timer";
    EXPECT_TRUE(drvtypeinto(s, ID_NAME, "Ann"));
    drvkey(VK_RETURN);
    EXPECT_FALSE(IsWindow(s));
    EXPECT_TRUE(drvenabled(main));
    EXPECT_EQ(drvtext(main), "E2E - Ann");
    // Cancel leaves the title alone.
    drvmenu(main, "File/Settings...");
    s = drvdialog("SETTINGS");
    // On Cancel settingsproc does not store the text and mainproc does not set the title, so Ann
    // stays.
    drvtypeinto(s, ID_NAME, "Bob");
    EXPECT_TRUE(drvclick(drvcontrol(s, IDCANCEL)));
    EXPECT_EQ(drvtext(main), "E2E - Ann");
}

TEST_F(SmallProgramTest, PrintingAndClosingAskFirst) {
    HWND d = opennotes();
    ASSERT_TRUE(d);
    // Print can be chosen here because opening the notes dialog enabled it.
    EXPECT_TRUE(drvmenu(main, "File/Print"));
    ASSERT_TRUE(drvbox());
    EXPECT_EQ(drvbox()->caption, "Print");
    EXPECT_EQ(drvbox()->owner, main);
    drvanswer(IDYES);
    ASSERT_EQ(recordedjobs().size(), 1u);
    ASSERT_EQ(recordedjobs()[0].pages.size(), 1u);
    const auto& items = recordedjobs()[0].pages[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Alpha");
    // The second line lies one line step of the recording printer's font down the page.
    EXPECT_EQ(items[1].y, 54);
    EXPECT_TRUE(drvsysmenu(main, "Close"));
    ASSERT_TRUE(drvbox());
    EXPECT_EQ(drvbox()->text, "Are you sure?");
    drvanswer(IDNO);
    EXPECT_TRUE(drvrunning());
    // Asked again after the No, the same question answered with Yes destroys the window and ends
    // the loop.
    EXPECT_TRUE(drvsysmenu(main, "Close"));
    drvanswer(IDYES);
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 0);
    EXPECT_FALSE(IsWindow(d)) << "the owned dialog went with the main window";
}

}  // namespace
