// Every control kind in a dialog, used through the test driver as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"
#include "headless/headless.h"
#include "testdriver/testdriver.h"

namespace {

enum { ID_SUBJECT = 1001, ID_MESSAGE = 1002, ID_LIST = 1000, ID_PASSWORD = 1016, ID_SEND = 219, ID_CLOSE = 205 };

const DLGITEMDEF items[] = {
    {"STATIC", "S&ubject:", -1, SS_LEFT, 4, 4, 36, 8},
    {"EDIT", "", ID_SUBJECT, ES_LEFT | WS_BORDER | WS_TABSTOP, 42, 2, 60, 12},
    {"EDIT", "", ID_MESSAGE, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 18, 100, 34},
    {"LISTBOX", "", ID_LIST, LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 110, 18, 80, 34},
    {"EDIT", "", ID_PASSWORD, ES_PASSWORD | WS_BORDER | WS_TABSTOP, 4, 56, 60, 12},
    {"BUTTON", "&Send", ID_SEND, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 74, 32, 14},
    {"BUTTON", "&Close", ID_CLOSE, BS_PUSHBUTTON | WS_TABSTOP, 40, 74, 32, 14},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 70, 200, 2},
};
const DLGTEMPLATEDEF dialogs[] = {
    {"SC_CONTROLS", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 92, "Controls", items,
     (int)(sizeof items / sizeof items[0])},
};
const RESOURCES resources = {dialogs, 1, 0, 0, 0, 0};

std::vector<std::pair<int, int>> commands;  // (id, notification) as the dialog received them

// What a window learnt of the password field of the dialog in wParam, asked from its procedure.
const UINT READPASSWORD = WM_USER + 1;
struct READING {
    std::string text;
    int length, line;
};
READING lastread;

void readpassword(HWND dialog) {
    HWND field = GetDlgItem(dialog, ID_PASSWORD);
    char buf[32];
    lastread.text.assign(buf, (size_t)GetDlgItemText(dialog, ID_PASSWORD, buf, sizeof buf));
    lastread.length = GetWindowTextLength(field);
    WORD size = sizeof buf;
    std::memcpy(buf, &size, sizeof size);
    lastread.line = (int)SendMessage(field, EM_GETLINE, 0, (LPARAM)buf);
}

LRESULT readerproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != READPASSWORD) return DefWindowProc(hwnd, msg, wParam, lParam);
    readpassword((HWND)wParam);
    return 0;
}

// Stands in front of the field's own procedure, as a program's subclass would.
WNDPROC fieldproc;
LRESULT passonproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(fieldproc, hwnd, msg, wParam, lParam);
}

BOOL controlsproc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const char* names[] = {"delta", "Alpha", "charlie", "Bravo"};
        for (int i = 0; i < 4; i++) {
            int at = (int)SendDlgItemMessage(dialog, ID_LIST, LB_ADDSTRING, 0, (LPARAM)names[i]);
            SendDlgItemMessage(dialog, ID_LIST, LB_SETITEMDATA, at, 100 + i);
        }
        SendDlgItemMessage(dialog, ID_LIST, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    if (msg == READPASSWORD) {
        readpassword(dialog);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        commands.push_back({(int)LOWORD(wParam), (int)HIWORD(lParam)});
        return TRUE;
    }
    return FALSE;
}

struct DialogControlsTest : ::testing::Test {
    HWND dlg = 0;
    void SetUp() override {
        drvbegin();
        commands.clear();
        HINSTANCE inst = CreateProgramInstance("CTLTEST", &resources);
        dlg = CreateDialog(inst, "SC_CONTROLS", 0, controlsproc);
        ASSERT_TRUE(dlg);
        drvidle();
    }
    void TearDown() override { EXPECT_TRUE(drvend().empty()); }
    HWND item(int id) { return drvcontrol(dlg, id); }
    bool received(int id, int code) {
        return std::find(commands.begin(), commands.end(), std::make_pair(id, code)) != commands.end();
    }
};

TEST_F(DialogControlsTest, EditsTakeTypingAndTheDialogKeysStillWork) {
    // The one-line field is 118 pixels inside its border: 14 characters.
    ASSERT_TRUE(drvtypeinto(dlg, ID_SUBJECT, "a long subject line here"));
    EXPECT_EQ(drvitemtext(dlg, ID_SUBJECT), "a long subject");
    drvtypeinto(dlg, ID_SUBJECT, "abc");
    drvkey(VK_BACK, KM_ALT);  // undo: the typing over the selection goes
    EXPECT_EQ(drvitemtext(dlg, ID_SUBJECT), "a long subject");
    // Enter in a one-line field chooses the default button.
    drvkey(VK_RETURN);
    EXPECT_TRUE(received(ID_SEND, BN_CLICKED));

    // Enter in the multi-line field makes a new line; the default button is still reachable by
    // its mnemonic, and Escape still cancels.
    commands.clear();
    ASSERT_TRUE(drvtypeinto(dlg, ID_MESSAGE, "first"));
    drvkey(VK_RETURN);
    drvtype("second");
    EXPECT_EQ(drvitemtext(dlg, ID_MESSAGE), "first\r\nsecond");
    EXPECT_FALSE(received(ID_SEND, BN_CLICKED));
    EXPECT_EQ(SendMessage(item(ID_MESSAGE), EM_GETLINECOUNT, 0, 0), 2);
    drvkey('S', KM_ALT);
    EXPECT_TRUE(received(ID_SEND, BN_CLICKED));
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const std::pair<int, int>& c) {
        return c.first == ID_MESSAGE && c.second == EN_CHANGE;
    }));
    drvkey(VK_ESCAPE);
    EXPECT_TRUE(received(IDCANCEL, 0));

    // Four lines show; the view follows the caret, and the scroll bar's arrows move it.
    drvtype("\r3\r4\r5\r6");
    HWND message = item(ID_MESSAGE);
    EXPECT_EQ(SendMessage(message, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
    RECT wr;
    GetWindowRect(message, &wr);
    drvclickat(wr.right - 4, wr.top + 3);  // the up arrow, inside the border
    EXPECT_EQ(SendMessage(message, EM_GETFIRSTVISIBLELINE, 0, 0), 1);

    // The label's mnemonic goes to the field after it, with its text selected.
    drvkey('U', KM_ALT);
    EXPECT_EQ(drvfocus(), item(ID_SUBJECT));
    LRESULT sel = SendMessage(item(ID_SUBJECT), EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 14);
}

TEST_F(DialogControlsTest, ListIsSortedAndReportsItsChoices) {
    std::vector<DRVITEM> entries = drvlist(dlg, ID_LIST);
    ASSERT_EQ(entries.size(), 4u);
    std::vector<std::pair<std::string, LPARAM>> got;
    for (const DRVITEM& e : entries) got.push_back({e.text, e.data});
    EXPECT_EQ(got, (std::vector<std::pair<std::string, LPARAM>>{
                       {"Alpha", 101}, {"Bravo", 103}, {"charlie", 102}, {"delta", 100}}));
    EXPECT_TRUE(drvselect(dlg, ID_LIST, 2));
    EXPECT_EQ(drvlistsel(dlg, ID_LIST), 2);
    EXPECT_TRUE(received(ID_LIST, LBN_SELCHANGE));
    EXPECT_TRUE(drvdblclickitem(dlg, ID_LIST, 1));
    EXPECT_EQ(commands.back(), std::make_pair((int)ID_LIST, (int)LBN_DBLCLK));
    EXPECT_EQ(drvlistsel(dlg, ID_LIST), 1);
    // Keys and type-ahead while the list has the focus.
    EXPECT_EQ(drvfocus(), item(ID_LIST));
    drvkey(VK_END);
    EXPECT_EQ(drvlistsel(dlg, ID_LIST), 3);
    drvtype("c");
    EXPECT_EQ(drvlistsel(dlg, ID_LIST), 2);
    drvkey(VK_HOME);
    EXPECT_EQ(drvlistsel(dlg, ID_LIST), 0);
}

TEST_F(DialogControlsTest, PasswordShowsMasksAndButtonsClick) {
    ASSERT_TRUE(drvtypeinto(dlg, ID_PASSWORD, "secret"));
    EXPECT_EQ(drvclienttext(item(ID_PASSWORD)), "******");
    EXPECT_TRUE(drvclick(item(ID_CLOSE)));
    EXPECT_EQ(commands.back(), std::make_pair((int)ID_CLOSE, (int)BN_CLICKED));
    // The focused push button looks default while it has the focus.
    EXPECT_EQ(SendMessage(item(ID_CLOSE), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(item(ID_SEND), WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON, DLGC_UNDEFPUSHBUTTON);
    drvkey(VK_SPACE);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::make_pair((int)ID_CLOSE, (int)BN_CLICKED)), 2);
    // The labels show their texts without the mnemonic marker.
    EXPECT_EQ(drvclienttext(GetWindow(dlg, GW_CHILD)), "Subject:");
}

TEST_F(DialogControlsTest, APasswordIsToldOnlyWithinItsDialog) {
    WNDCLASS wc{};
    wc.lpfnWndProc = readerproc;
    wc.lpszClassName = "READER";
    RegisterClass(&wc);
    HWND other = CreateWindow("READER", "Other", WS_OVERLAPPED | WS_VISIBLE, 300, 200, 200, 100, 0, 0, 0, 0);
    HWND inside = CreateWindow("READER", "", WS_CHILD, 0, 0, 8, 8, dlg, (HMENU)77, 0, 0);
    HWND deeper = CreateWindow("READER", "", WS_CHILD, 0, 0, 4, 4, inside, (HMENU)78, 0, 0);
    ASSERT_TRUE(other && inside && deeper);
    ASSERT_TRUE(drvtypeinto(dlg, ID_PASSWORD, "secret"));
    struct Case {
        const char* reader;
        HWND hwnd;  // 0: read outside every window procedure
        bool told;
    } cases[] = {
        {"the dialog's procedure", dlg, true},      {"a window of the dialog", inside, true},
        {"a window inside that one", deeper, true}, {"another top-level window", other, false},
        {"no window procedure", nullptr, false},
    };
    for (bool subclassed : {false, true}) {
        if (subclassed) fieldproc = (WNDPROC)SetWindowLongPtr(item(ID_PASSWORD), GWL_WNDPROC, (LONG_PTR)passonproc);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.reader) + (subclassed ? ", field subclassed" : ""));
            lastread = READING{"unread", -1, -1};
            if (c.hwnd)
                SendMessage(c.hwnd, READPASSWORD, (WPARAM)dlg, 0);
            else
                readpassword(dlg);
            EXPECT_EQ(lastread.text, c.told ? "secret" : "");
            EXPECT_EQ(lastread.length, c.told ? 6 : 0);
            EXPECT_EQ(lastread.line, c.told ? 6 : 0);
        }
    }
    // The user sees the masks, and so does the driver.
    EXPECT_EQ(drvitemtext(dlg, ID_PASSWORD), "******");
    DestroyWindow(other);
}

TEST_F(DialogControlsTest, LabelsSitOnTheDialogsOwnBackground) {
    // The dialog and its labels fill what they paint; a label in another colour than the
    // dialog's shows as a patch. (The label has no text, so nothing covers its fill.)
    HWND label = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 250, 20, 80, 16, dlg, (HMENU)90, 0, 0);
    ASSERT_TRUE(label);
    auto fills = [&](HWND by) {
        std::vector<COLORREF> v;
        for (const HLOP& op : headlessops(dlg))
            if (op.kind == HL_FILL && op.window == by) v.push_back(op.bg);
        return v;
    };
    UpdateWindow(label);
    std::vector<COLORREF> labelfills = fills(label);
    InvalidateRect(dlg, nullptr, TRUE);
    UpdateWindow(dlg);
    std::vector<COLORREF> dialogfills = fills(dlg);
    ASSERT_FALSE(labelfills.empty());
    ASSERT_FALSE(dialogfills.empty());
    for (COLORREF c : labelfills) EXPECT_EQ(c, GetSysColor(COLOR_WINDOW));
    for (COLORREF c : dialogfills) EXPECT_EQ(c, GetSysColor(COLOR_WINDOW));
}

}  // namespace
