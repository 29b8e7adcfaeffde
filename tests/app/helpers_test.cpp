// The dialog helpers on a dialog of their own: text blocks, list selections, blank fields, the
// read-only edit filter, centring and captions, and the message box over the record window.
#include <cstring>

#include "appfixture.h"
#include "backend.h"

class HelpersTest : public AppTest {
   protected:
    HWND d = 0;
    void SetUp() override {
        AppTest::SetUp();
        createdatabases();
        adduser("bob", "pw");
        start(&TestAdmin);
        logon("bob", "pw");
        drvcall([this] { d = CreateDialog(hInst, "TEST_HELPERS", hwndMain, HELPERPROC); });
        ASSERT_NE(d, nullptr);
    }
    // The dialog goes before the program is ended, as it belongs to the running program's main
    // window.
    void TearDown() override {
        drvcall([this] { DestroyWindow(d); });
        if (drvrunning()) finish();
        AppTest::TearDown();
    }
    // Answers TRUE to WM_INITDIALOG alone; FALSE for the rest leaves those messages to the default
    // dialog handling.
    static BOOL HELPERPROC(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
    std::string blocktext(HLOCAL block) {
        char* p = LocalLock(block);
        // The text is copied while the block is locked, since the pointer from LocalLock holds
        // only until the unlock.
        std::string s = p ? p : "(unlockable)";
        LocalUnlock(block);
        return s;
    }
};

TEST_F(HelpersTest, TextMovesBetweenControlsAndBlocksSizedToTheTextPlusTwo) {
    drvcall([this] {
        // A zero handle asks for a new block. Even an empty control gives one, of 2 bytes: no text
        // plus two.
        HLOCAL block = dlgtextget(d, 0, 1001);  // an empty control
        EXPECT_EQ(LocalSize(block), 2u);
        EXPECT_EQ(blocktext(block), "");
        std::string long2000(2000, 'z');
        SetDlgItemText(d, 1002, long2000.c_str());
        // The old block goes in and the result takes its place, so only the returned handle may be
        // used afterwards. 2000 characters make 2002 bytes.
        block = dlgtextget(d, block, 1002);
        EXPECT_EQ(LocalSize(block), 2002u);
        EXPECT_EQ(blocktext(block), long2000);
        dlgtextset(d, block, 1003);
        char text[2100] = "";
        GetDlgItemText(d, 1003, text, sizeof text);
        EXPECT_EQ(std::string(text), long2000);

        HLOCAL copy = handleset(0, "copy me");
        // The target starts longer than the source and must shrink to fit: 7 characters plus two
        // are 9 bytes, with nothing left of the old text.
        HLOCAL target = handlecopy(handleset(0, "a much longer text than the source"), copy);
        EXPECT_EQ(LocalSize(target), 9u);
        EXPECT_EQ(blocktext(target), "copy me");
        // LHND asks for zeroed memory, so the block reads as empty: the old text is not carried
        // over.
        HLOCAL fresh = handlerealloc(target, 40, LHND);
        EXPECT_EQ(LocalSize(fresh), 40u);
        EXPECT_EQ(blocktext(fresh), "");
        // The target is not freed here, because it was handed to handlerealloc and fresh is what
        // came back.
        for (HLOCAL h : {block, copy, fresh}) LocalFree(h);
    });
    EXPECT_EQ(localheapcheck(), 0);
}

TEST_F(HelpersTest, ListSelectionGivesTheRecordIdAsStored) {
    // Starts as "x" so that the empty result below proves that listselid wrote to it.
    char id[12] = "x";
    drvcall([&] {
        listselid(d, id);
        EXPECT_STREQ(id, "");  // nothing selected
        HWND list = GetDlgItem(d, ID_LIST);
        for (auto [text, data] : {std::pair{"beta", 7}, {"alpha", 42}, {"gamma", 12345678}}) {
            // The list sorts, so alpha goes in above beta and moves it down. The data must be set
            // with the index just returned, before another item is added.
            LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), data);
        }
        SendMessage(list, LB_SETCURSEL, 0, 0);  // "alpha", sorted first
        listselid(d, id);
        // The ID is padded on the left to eight characters: 42 comes out as six blanks and two
        // digits.
        EXPECT_STREQ(id, "      42");
        SendMessage(list, LB_SETCURSEL, 2, 0);
        listselid(d, id);
        EXPECT_STREQ(id, "12345678");
        // Past eight digits, or below zero, the data is no ID this system writes.
        for (LPARAM data : {LPARAM{123456789}, LPARAM{1234567890123}, LPARAM{-1}, LPARAM{-12345678901}}) {
            // Gamma stays selected and only its data changes. Two of the values do not fit in 32
            // bits, so cutting them short before the check could go wrong.
            SendMessage(list, LB_SETITEMDATA, 2, data);
            listselid(d, id);
            EXPECT_STREQ(id, "") << data;
        }
    });
}

TEST_F(HelpersTest, FirstBlankFindsTheFirstEmptyOrBlankControl) {
    struct Case {
        const char *a, *b, *c;
        int blank;
    };
    // In the first case both the second and third controls are blank, and the earlier one is
    // returned. A tab counts as text, so the third case gives 0, meaning none is blank.
    const Case cases[] = {
        {"x", "   ", "", 1002}, {"", "x", "x", 1001},    {"x", " x ", "\t", 0},
        {" a", "b ", "c", 0},   {"x", "y", "   ", 1003},
    };
    for (const Case& c : cases) {
        drvcall([&] {
            SetDlgItemText(d, 1001, c.a);
            SetDlgItemText(d, 1002, c.b);
            SetDlgItemText(d, 1003, c.c);
            EXPECT_EQ(firstblank(d, 1001, 1002, 1003, 0), c.blank) << c.a << "|" << c.b << "|" << c.c;
            // The expected value is worked out from the text: " a" has one leading blank but two
            // characters, so it is not blank and gives 0.
            EXPECT_EQ(firstblank(d, 1001, 0), c.a[0] && strspn(c.a, " ") < strlen(c.a) ? 0 : 1001);
        });
    }
}

TEST_F(HelpersTest, ControlsAndMenuCommandsAreEnabledAndGreyedByList) {
    // The list of controls ends with 0. Control 1002 is left out of it and must keep its state.
    drvcall([this] { controlsenable(d, FALSE, 1001, 1003, 0); });
    EXPECT_FALSE(drvenabled(drvcontrol(d, 1001)));
    EXPECT_TRUE(drvenabled(drvcontrol(d, 1002)));
    EXPECT_FALSE(drvenabled(drvcontrol(d, 1003)));
    drvcall([this] { controlsenable(d, TRUE, 1001, 1003, 0); });
    EXPECT_TRUE(drvenabled(drvcontrol(d, 1003)));
    drvcall([] { menuenable(hwndMain, FALSE, CMD_MAIL_NEW, CMD_TOPIC_OPEN, 0); });
    EXPECT_TRUE(drvmenustate(drvmainwindow(), "File/Mail/New") & MF_GRAYED);
    EXPECT_TRUE(drvmenustate(drvmainwindow(), "File/Topic/Open") & MF_GRAYED);
    EXPECT_FALSE(drvmenustate(drvmainwindow(), "File/Topic/New") & MF_GRAYED);
    // Only the command named comes back; File/Topic/Open is not in this list.
    drvcall([] { menuenable(hwndMain, TRUE, CMD_MAIL_NEW, 0); });
    EXPECT_FALSE(drvmenustate(drvmainwindow(), "File/Mail/New") & MF_GRAYED);
}

// A control shown only for reading: no caret (it never takes the focus), the arrow pointer, and
// its text still there to read and scroll.
TEST_F(HelpersTest, EditFilterKeepsTheCaretAwayAndShowsTheArrow) {
    drvcall([this] {
        SetDlgItemText(d, 1002, "read\r\nonly");
        editfilterset(d, 1002);
        editfilterset(d, 1002);  // twice does no harm
        // Windows puts a class cursor back whenever the mouse moves, so it must be 0 for the arrow
        // to last.
        EXPECT_EQ(GetClassWord(GetDlgItem(d, 1002), GCW_HCURSOR), 0);
        // Starting from the I-beam makes sure that the arrow found at the end was set by the mouse
        // move.
        SetCursor(LoadCursor(0, IDC_IBEAM));
        SendMessage(GetDlgItem(d, 1002), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(SendMessage(GetDlgItem(d, 1002), WM_SETFOCUS, 0, 0), 1);
        char text[32] = "";
        GetDlgItemText(d, 1002, text, sizeof text);
        EXPECT_STREQ(text, "read\r\nonly");
        EXPECT_EQ(SendDlgItemMessage(d, 1002, EM_GETLINECOUNT, 0, 0), 2);
    });
    EXPECT_EQ(drvcursor(), BKC_ARROW);
}

// The record window takes no input while a box is up; afterwards it is enabled again only when
// it was before, so a list window on top keeps it disabled.
TEST_F(HelpersTest, MessageBoxDisablesTheRecordWindowForItsDuration) {
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/New"));
    HWND record = RecordWindow;
    drvcall([record] { PostMessage(record, UM_COMMAND, CMD_PRINT, 0); });
    ASSERT_NE(drvbox(), nullptr);
    EXPECT_EQ(drvbox()->owner, drvmainwindow());
    // The box belongs to the main window, and a message box by itself disables only its owner, so
    // msgbox has to disable the record window.
    EXPECT_FALSE(drvenabled(record));
    answer("Save Successful");
    // The 1 is IDOK, the result msgbox passed back.
    EXPECT_EQ(FakeLog.back(), "box 1");
    EXPECT_TRUE(drvenabled(record));

    // The list window opens over the record window, which is therefore already disabled when the
    // second box comes up.
    drvcall([] { PostMessage(hwndMain, UM_COMMAND, CMD_SHOW_BULLETIN_LIST, 0); });
    ASSERT_NE(ListWindow, nullptr);
    drvcall([record] { PostMessage(record, UM_COMMAND, CMD_PRINT, 0); });
    answer("Save Successful");
    EXPECT_FALSE(drvenabled(record));
}
