// The main window: menu routes, modes and kinds, the title and status, the Edit menu, About and
// help.
#include <fstream>

#include "appfixture.h"
#include "helptext.h"

class MainTest : public AppTest {
   protected:
    void SetUp() override {
        AppTest::SetUp();
        createdatabases();
        adduser("bob", "pw");
        start(&TestAdmin);
        logon("bob", "pw");
    }
    void TearDown() override {
        // A test may have ended the program already, so finish() is called only while it runs, and
        // before the base class takes its own things down.
        if (drvrunning()) finish();
        AppTest::TearDown();
    }
    HWND main() { return drvmainwindow(); }
    std::string title() { return drvtext(main()); }
    // As a window asks the main window for work.
    void post(UINT command, LPARAM lParam = 0) {
        // Posted and not sent, so the command is handled from the message queue, as it would be
        // for a window that asks and then closes. The tests look at the outcome right after this
        // call.
        drvcall([=] { PostMessage(hwndMain, UM_COMMAND, command, lParam); });
    }
};

// A log entry reads "mode", the template, the mode number and the kind number.
struct RouteCase {
    const char* item;
    const char* log;
    const char* title;
    const char* status;
};

TEST_F(MainTest, EachFileMenuRouteOpensItsWindowInItsMode) {
    // The modes are 200 for New, 201 for Open and 202 for Read; the kinds are 209 topic, 210
    // bulletin, 211 mail and 212 address. Reading bulletins starts from the topic list, while
    // opening them goes to the message list.
    const RouteCase cases[] = {
        {"File/Bulletin/New", "mode SC_MESSAGE 200 210", "Larkpost  New - Bulletin ", "Enter the information."},
        {"File/Bulletin/Open", "mode SC_MESSAGELIST 201 210", "Larkpost  Open - Bulletin ",
         "Choose an item from the list."},
        {"File/Bulletin/Read", "mode SC_TOPICLIST 202 210", "Larkpost  Read - Bulletin ",
         "Choose an item from the list."},
        {"File/Mail/New", "mode SC_MAIL 200 211", "Larkpost  New - Mail ", "Enter the information."},
        {"File/Mail/Open", "mode SC_MAILLIST 201 211", "Larkpost  Open - Mail ", "Choose an item from the list."},
        {"File/Mail/Read", "mode SC_NEWMAIL 202 211", "Larkpost  Read - Mail ", "Choose an item from the list."},
        {"File/Topic/New", "mode SC_TOPIC 200 209", "Larkpost  New - Topic ", "Enter the information."},
        {"File/Topic/Open", "mode SC_TOPICLIST 201 209", "Larkpost  Open - Topic ", "Choose an item from the list."},
        {"File/Address/New", "mode SC_ADDRESS 200 212", "Larkpost  New - Address ", "Enter the information."},
        {"File/Address/Open", "mode SC_ADDRESSLIST 201 212", "Larkpost  Open - Address ",
         "Choose an item from the list."},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(drvmenu(main(), c.item));
        ASSERT_FALSE(FakeLog.empty());
        // Nothing is closed between the cases, so from the second on the log also has the close of
        // the window before. Only the last entry belongs to this route.
        EXPECT_EQ(FakeLog.back(), c.log);
        // The table's titles end in one blank and three more follow, so "New - Mail" stands four
        // blanks before "User".
        EXPECT_EQ(title(), std::string(c.title) + "   User bob ");
        EXPECT_EQ(status(), c.status);
        EXPECT_FALSE(drvmenustate(main(), "File/Close") & MF_GRAYED);
    }
}

TEST_F(MainTest, SameRouteTwiceClosesTheWindowAndOpensItAgain) {
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    // The old window must be gone before the new one comes up, so the close stands between the two
    // modes.
    EXPECT_EQ(FakeLog, (std::vector<std::string>{"mode SC_TOPIC 200 209", "close SC_TOPIC", "mode SC_TOPIC 200 209"}));
    EXPECT_EQ(drvdialog("SC_TOPIC"), RecordWindow);
}

TEST_F(MainTest, CloseReportsBackAndGreysClose) {
    ASSERT_TRUE(drvmenu(main(), "File/Mail/New"));
    ASSERT_TRUE(drvmenu(main(), "File/Close"));
    EXPECT_EQ(FakeLog.back(), "close SC_MAIL");
    EXPECT_EQ(RecordWindow, nullptr);
    // Closing clears the kind from the title but keeps the mode, here New.
    EXPECT_EQ(title(), "Larkpost  New -    User bob ");
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    EXPECT_TRUE(drvmenustate(main(), "File/Close") & MF_GRAYED);
}

TEST_F(MainTest, ModeWithoutAWindowOnlyChangesTheTitle) {
    // With no kind chosen there is nothing to open: the mode is kept and shown, and the log stays
    // empty.
    post(CMD_MODE_OPEN);
    EXPECT_EQ(title(), "Larkpost  Open -    User bob ");
    EXPECT_TRUE(FakeLog.empty());
    EXPECT_EQ(status(), "Choose an item from the File menu.");
}

TEST_F(MainTest, ModeWhileAWindowIsCurrentReopensTheKindInTheNewMode) {
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    post(CMD_MODE_OPEN);
    EXPECT_EQ(FakeLog,
              (std::vector<std::string>{"mode SC_TOPIC 200 209", "close SC_TOPIC", "mode SC_TOPICLIST 201 209"}));
}

TEST_F(MainTest, TopicAndAddressInModeReadOpenTheirListsInModeRead) {
    // The File menu has no Read for topics or addresses, so this combination is reached only by
    // posting. The mode is set once and holds for both kinds.
    post(CMD_MODE_READ);
    post(CMD_KIND_TOPIC);
    EXPECT_EQ(FakeLog.back(), "mode SC_TOPICLIST 202 209");
    post(CMD_KIND_ADDRESS);
    EXPECT_EQ(FakeLog, (std::vector<std::string>{"mode SC_TOPICLIST 202 209", "close SC_TOPICLIST",
                                                 "mode SC_ADDRESSLIST 202 212"}));
}

TEST_F(MainTest, ReplyInTheMailKindReachesTheNewSendMailWindowOnlyWithReply) {
    // CMD_REPLY travels in lParam. The mode command comes first and opens nothing, as no window is
    // current; the kind command then opens the mail window, which gets the reply after its mode.
    post(CMD_MODE_NEW, CMD_REPLY);
    post(CMD_KIND_MAIL, CMD_REPLY);
    EXPECT_EQ(FakeLog, (std::vector<std::string>{"mode SC_MAIL 200 211", "reply SC_MAIL"}));
    ASSERT_TRUE(drvmenu(main(), "File/Close"));
    FakeLog.clear();
    // Another value in lParam opens the window just the same but is not handed on as a reply.
    post(CMD_KIND_MAIL, CMD_SAVE);
    EXPECT_EQ(FakeLog, std::vector<std::string>{"mode SC_MAIL 200 211"});
}

TEST_F(MainTest, RecordCommandsGoToTheRecordWindowAndAreDroppedWithoutOne) {
    // Without a record window these commands vanish: no log entry now, and none made up for when a
    // window opens later.
    post(CMD_SAVE);
    post(CMD_DELETE);
    EXPECT_TRUE(FakeLog.empty());
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    post(CMD_SAVE);
    post(CMD_DELETE);
    post(CMD_CLEAR_RECORD);
    // In the order posted: 219 is save, 203 delete and 204 clear.
    EXPECT_EQ(FakeLog, (std::vector<std::string>{"mode SC_TOPIC 200 209", "command SC_TOPIC 219",
                                                 "command SC_TOPIC 203", "command SC_TOPIC 204"}));
}

TEST_F(MainTest, WindowsAskForRecordWindowsWithTheirStatus) {
    post(CMD_MODE_OPEN);
    post(CMD_SHOW_TOPIC);
    // A window asked for this way gets the current mode, 201, but 0 in place of a kind.
    EXPECT_EQ(FakeLog.back(), "mode SC_TOPIC 201 0");
    EXPECT_EQ(status(), "Update the information.");
    post(CMD_SHOW_READ_MAIL);
    EXPECT_EQ(FakeLog.back(), "mode SC_READMAIL 201 0");
    // The status depends on the window as well as the mode: the mode is Open for both, yet the
    // mail to be read does not say "Update".
    EXPECT_EQ(status(), "Read the information.");
}

TEST_F(MainTest, ListWindowSitsOnTheDisabledRecordWindowUntilItCloses) {
    ASSERT_TRUE(drvmenu(main(), "File/Bulletin/New"));
    post(CMD_SHOW_BULLETIN_LIST);
    HWND list = drvdialog("SC_MESSAGELIST");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListWindow, list);
    // The record window is disabled while the list lies on it, so the user cannot change the
    // record underneath before choosing or closing.
    EXPECT_FALSE(drvenabled(RecordWindow));
    // Sent directly to the list, so it has been handled when drvcall returns.
    drvcall([list] { SendMessage(list, UM_COMMAND, CMD_CLOSE, 0); });
    EXPECT_EQ(ListWindow, nullptr);
    EXPECT_TRUE(drvenabled(RecordWindow));
}

TEST_F(MainTest, AboutFromTheHelpMenuAndFromTheSystemMenu) {
    ASSERT_TRUE(drvmenu(main(), "File/Topic/Open"));
    EXPECT_EQ(status(), "Choose an item from the list.");
    ASSERT_TRUE(drvmenu(main(), "Help/About..."));
    HWND about = drvdialog("AboutBox");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(status(), "");
    // The box is modal, so the main window takes no input while it is up.
    EXPECT_FALSE(drvenabled(main()));
    ASSERT_TRUE(drvclick(drvcontrol(about, IDOK)));
    EXPECT_EQ(drvdialog("AboutBox"), nullptr);
    // The File menu prompt comes back, not the list prompt that stood there before.
    EXPECT_EQ(status(), "Choose an item from the File menu.");

    // Opening the list again brings its prompt back, which gives the system menu case a status to
    // preserve.
    ASSERT_TRUE(drvmenu(main(), "File/Topic/Open"));
    ASSERT_TRUE(drvsysmenu(main(), "About!"));
    about = drvdialog("AboutBox");
    ASSERT_NE(about, nullptr);
    // Return is enough to close the box, without a click on OK.
    ASSERT_TRUE(drvkey(VK_RETURN));
    EXPECT_EQ(drvdialog("AboutBox"), nullptr);
    EXPECT_EQ(status(), "Choose an item from the list.");  // the system menu leaves it
}

TEST_F(MainTest, HelpOpensTheFileBesideTheDatabasesAtItsIndex) {
    ASSERT_TRUE(drvmenu(main(), "Help/Index"));
    // The name is appended directly, so dir has to end in its separator.
    EXPECT_EQ(drvhelpfile(), dir + "larkpost.hlp");
    EXPECT_EQ(drvhelptopic(), "");
    std::vector<std::string> lines = drvhelplines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Logging on"), lines.end());
    ASSERT_TRUE(drvkey(VK_ESCAPE));
    EXPECT_EQ(drvhelpfile(), "");
}

TEST_F(MainTest, TitleAndCreditArePaintedInTheirFonts) {
    std::vector<DRVRUN> runs = painted();
    auto find = [&](const std::string& text) {
        for (const DRVRUN& r : runs)
            if (r.text == text) return r;
        // An empty run stands for text that was not painted, and the comparison of the face then
        // fails.
        return DRVRUN{};
    };
    DRVRUN title = find("Larkpost");
    DRVRUN credit = find("Office Mail");
    EXPECT_EQ(title.face, "Tms Rmn");
    EXPECT_GT(title.height, 16);
    EXPECT_EQ(title.weight, 700);
    EXPECT_TRUE(title.italic && title.underline);
    EXPECT_EQ(credit.weight, 400);
    // Credit and title are compared with each other, not with fixed positions, so the test does
    // not depend on exact font measurements: the credit is smaller, lower and further right.
    EXPECT_LT(credit.height, title.height);
    EXPECT_GT(credit.y, title.y);
    EXPECT_GT(credit.x, title.x);
}

TEST_F(MainTest, TitleMovesWithTheWindowSize) {
    auto titlex = [&] {
        for (const DRVRUN& r : painted())
            if (r.text == "Larkpost") return r.x;
        // Text that was not painted gives -1. Missing before the move fails the first comparison
        // below, missing after it the second.
        return -1;
    };
    int before = titlex();
    // At a width of 400 the title has to move left, but must stay inside the window.
    drvcall([] { MoveWindow(hwndMain, 2, 2, 400, 300, TRUE); });
    int after = titlex();
    EXPECT_LT(after, before);
    EXPECT_GT(after, 0);
}

// A window too small for the title at its full size gets the nearest smaller size that fits:
// the whole title shows inside the client area, still above the credit line.
TEST_F(MainTest, TheTitleFitsASmallWindow) {
    drvcall([] { MoveWindow(hwndMain, 2, 2, 240, 200, TRUE); });
    RECT client;
    GetClientRect(hwndMain, &client);
    DRVRUN title{}, credit{};
    for (const DRVRUN& r : painted()) {
        if (r.text == "Larkpost") title = r;
        if (r.text == "Office Mail") credit = r;
    }
    ASSERT_EQ(title.text, "Larkpost");
    EXPECT_GE(title.x, 0);
    EXPECT_LE(title.x + title.cx, client.right);
    EXPECT_LE(title.height, client.bottom / 2);
    EXPECT_GT(title.height, 16) << "still large type";
    EXPECT_GT(credit.y, title.y);
}

TEST_F(MainTest, EditMenuWorksOnTheEditControlThatHadTheFocus) {
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    HWND record = RecordWindow;
    HWND edit = drvcontrol(record, 1001);
    ASSERT_TRUE(drvtypeinto(record, 1001, "hello world"));
    EXPECT_FALSE(drvmenu(main(), "Edit/Copy"));  // nothing selected
    ASSERT_TRUE(drvmenu(main(), "Edit/Select All"));
    EXPECT_EQ(drvfocus(), edit);
    ASSERT_TRUE(drvmenu(main(), "Edit/Copy"));
    EXPECT_EQ(drvclipboard(), "hello world");
    ASSERT_TRUE(drvmenu(main(), "Edit/Cut"));
    EXPECT_EQ(drvitemtext(record, 1001), "");
    EXPECT_FALSE(drvmenu(main(), "Edit/Clear"));
    ASSERT_TRUE(drvmenu(main(), "Edit/Undo"));
    EXPECT_EQ(drvitemtext(record, 1001), "hello world");
    ASSERT_TRUE(drvmenu(main(), "Edit/Select All"));
    ASSERT_TRUE(drvmenu(main(), "Edit/Clear"));
    EXPECT_EQ(drvitemtext(record, 1001), "");
    ASSERT_TRUE(drvmenu(main(), "Edit/Paste"));
    EXPECT_EQ(drvitemtext(record, 1001), "hello world");
    EXPECT_EQ(drvfocus(), edit);
    finishlosingtyped();
}

// A read-only field offers Copy and Select All, nothing that would change it.
TEST_F(MainTest, EditMenuOffersOnlyCopyInAReadOnlyField) {
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    HWND record = RecordWindow;
    ASSERT_TRUE(drvtypeinto(record, 1001, "shown only"));
    drvcall([] {
        HWND edit = GetDlgItem(RecordWindow, 1001);
        SetWindowLong(edit, GWL_STYLE, GetWindowLong(edit, GWL_STYLE) | ES_READONLY);
        SetClipboardText("text", 4);
    });
    ASSERT_TRUE(drvmenu(main(), "Edit/Select All"));
    for (const char* item : {"Edit/Undo", "Edit/Cut", "Edit/Paste", "Edit/Clear"})
        EXPECT_FALSE(drvmenu(main(), item)) << item;
    ASSERT_TRUE(drvmenu(main(), "Edit/Copy"));
    EXPECT_EQ(drvclipboard(), "shown only");
    EXPECT_EQ(drvitemtext(record, 1001), "shown only");
}

TEST_F(MainTest, EditMenuIsGreyWithoutAnEditControl) {
    for (const char* item : {"Edit/Undo", "Edit/Cut", "Edit/Copy", "Edit/Paste", "Edit/Clear", "Edit/Select All"})
        EXPECT_FALSE(drvmenu(main(), item)) << item;
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    // A record window alone is not enough: what counts is the kind of control that has the focus.
    drvcall([] { SetFocus(GetDlgItem(RecordWindow, CMD_CLOSE)); });  // a button has the focus
    EXPECT_FALSE(drvmenu(main(), "Edit/Select All"));
}

TEST_F(MainTest, SelectAllTakesAtMost32767Characters) {
    ASSERT_TRUE(drvmenu(main(), "File/Topic/New"));
    HWND edit = drvcontrol(RecordWindow, 1001);
    drvcall([edit] {
        // Longer than the limit, and set directly instead of being typed character by character.
        SetWindowText(edit, std::string(40000, 'x').c_str());
        SetFocus(edit);
    });
    ASSERT_TRUE(drvmenu(main(), "Edit/Select All"));
    DWORD sel = 0;
    drvcall([&] { sel = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0)); });
    // EM_GETSEL packs start and end into two 16-bit words. The end stops at 32767, the largest
    // signed 16-bit number, and not at 40000.
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 32767);
}

// The items of a pop-up of the main window's menu bar, as shown ("-" for a separator).
static std::vector<std::string> popupitems(int position) {
    std::vector<std::string> items;
    drvcall([&] {
        HMENU popup = GetSubMenu(GetMenu(hwndMain), position);
        // Read by position, because separators and pop-ups have no command ID to ask by. A
        // separator has no text and so leaves the buffer empty.
        for (int i = 0; i < GetMenuItemCount(popup); i++) {
            char text[64] = "";
            GetMenuString(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(text[0] ? text : "-");
        }
    });
    return items;
}

TEST_F(AppTest, MenusOfTheTwoPrograms) {
    createdatabases();
    const std::vector<std::string> edit = {
        "&Undo\tAlt+BKSP", "-", "Cu&t\tShift+Del", "&Copy\tCtrl+Ins", "&Paste\tShift+Ins",
        "C&lear",          "-", "&Select All"};
    const std::vector<std::string> help = {"&Index", "&About..."};
    start(&TestAdmin);
    EXPECT_EQ(popupitems(0), (std::vector<std::string>{"&Bulletin", "&Mail", "-", "&Topic", "&Address", "-",
                                                       "&Printer Setup...", "&Close", "-", "E&xit"}));
    EXPECT_EQ(popupitems(1), edit);
    EXPECT_EQ(popupitems(2), help);
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_LOGON"), CMD_CANCEL)));
    start(&TestPost);
    EXPECT_EQ(popupitems(0), (std::vector<std::string>{"&Bulletin", "&Mail", "-", "&Topic", "-", "&Printer Setup...",
                                                       "&Close", "-", "E&xit"}));
    EXPECT_EQ(popupitems(1), edit);
    EXPECT_EQ(popupitems(2), help);
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_LOGON"), CMD_CANCEL)));
}
