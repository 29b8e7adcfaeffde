// The logon: letter case, the bootstrap user, refusal, and the password change.
#include "appfixture.h"
#include "mailhandles.h"
#include "mailstore.h"

// The main window's title, which shows the mode and the user ID.
static std::string title() { return drvtext(drvmainwindow()); }

// One logon attempt and whether it must get in; each runs in a freshly started program.
struct LogonCase {
    const char* typedid;
    const char* typedpassword;
    bool accepted;
};

TEST_F(AppTest, LogonIgnoresLetterCaseOfIdAndPasswordAndKeepsTheIdAsTyped) {
    const LogonCase cases[] = {
        {"mary", "Secret", true},   {"MARY", "Secret", true},   {"Mary", "sECRET", true},
        {"mary", "Secret!", false}, {"marie", "Secret", false}, {"mary", "", false},
    };
    createdatabases();
    adduser("mary", "Secret");
    for (const LogonCase& c : cases) {
        SCOPED_TRACE(std::string(c.typedid) + " / " + c.typedpassword);
        start(&TestPost);
        logon(c.typedid, c.typedpassword);
        if (c.accepted) {
            EXPECT_EQ(status(), "Choose an item from the File menu.");
            ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Mail/New"));
            // The record says "mary", but the title repeats what was typed: the second case
            // expects "User MARY ".
            EXPECT_EQ(title(), std::string("Larkpost  Create - Mail    User ") + c.typedid + " ");
            finish();
        } else {
            // A refusal ends the program once its box is answered, with exit code 0 as for an
            // ordinary end.
            answer("Invalid password.");
            EXPECT_EQ(drvboxes().back().caption, " ERROR!! ");
            EXPECT_FALSE(drvrunning());
            EXPECT_EQ(drvexitcode(), 0);
        }
    }
}

// The same empty address database lets "talvo" in and refuses "someone", so the ID matters and not
// just the emptiness. After one address is added, "talvo" is refused too.
TEST_F(AppTest, BootstrapUserGetsInWithAnyPasswordOnlyWhileThereIsNoAddress) {
    createdatabases();
    start(&TestAdmin);
    logon("talvo", "anything");
    EXPECT_EQ(title(), "Larkpost  New -    User talvo ");
    finish();

    start(&TestAdmin);
    logon("someone", "anything");
    answer("Invalid password.");
    EXPECT_FALSE(drvrunning());

    adduser("mary", "pw");
    start(&TestAdmin);
    logon("TALVO", "anything");
    answer("Invalid password.");
    EXPECT_FALSE(drvrunning());
}

// With a record of its own the bootstrap user needs the matching password, in any letter case. The
// mode still follows the ID: File/Bulletin is grey although an address exists.
TEST_F(AppTest, BootstrapUserWithAnAddressRecordLogsOnByItAndGetsTheFirstUserMode) {
    createdatabases();
    adduser("Talvo", "pw");
    start(&TestAdmin);
    logon("TALVO", "PW");
    EXPECT_EQ(title(), "Larkpost  New -    User TALVO ");
    EXPECT_TRUE(drvmenustate(drvmainwindow(), "File/Bulletin") & MF_GRAYED);
    finish();
}

TEST_F(AppTest, BootstrapUserIdIsASetting) {
    winini({"DBPath=" + dir, "BootstrapUserId=Chief"});
    createdatabases();
    start(&TestAdmin);
    // Naming another ID takes the privilege from "talvo", and "CHIEF" matches the setting "Chief"
    // without regard to letter case.
    logon("talvo", "x");
    answer("Invalid password.");
    start(&TestAdmin);
    logon("CHIEF", "x");
    EXPECT_EQ(title(), "Larkpost  New -    User CHIEF ");
    finish();
}

TEST_F(AppTest, FirstUserModeGreysAllButAddresses) {
    createdatabases();
    start(&TestAdmin);
    logon("talvo", "");
    HWND main = drvmainwindow();
    for (const char* item : {"File/Bulletin", "File/Mail", "File/Topic", "File/Address/Open"})
        EXPECT_TRUE(drvmenustate(main, item) & MF_GRAYED) << item;
    // File/Address itself must stay enabled although its Open item is grey, since New is reached
    // through it.
    for (const char* item : {"File/Address", "File/Address/New", "File/Printer Setup...", "File/Exit"})
        EXPECT_FALSE(drvmenustate(main, item) & MF_GRAYED) << item;
    EXPECT_FALSE(drvmenu(main, "File/Bulletin/New"));
    ASSERT_TRUE(drvmenu(main, "File/Address/New"));
    // The whole log is compared, so this also shows that the refused File/Bulletin/New opened
    // nothing.
    EXPECT_EQ(FakeLog, std::vector<std::string>{"mode SC_ADDRESS 200 212"});
    finish();
}

TEST_F(AppTest, FirstUserInTheUserProgramHasOnlyPrinterSetupCloseAndExit) {
    createdatabases();
    start(&TestPost);
    logon("talvo", "");
    HWND main = drvmainwindow();
    // All bits set is what Windows' GetMenuState gives for an item that does not exist: the user
    // program lacks File/Address altogether, where the other menus are there but grey.
    EXPECT_EQ(drvmenustate(main, "File/Address"), 0xFFFFFFFFu);
    for (const char* item : {"File/Bulletin", "File/Mail", "File/Topic"})
        EXPECT_TRUE(drvmenustate(main, item) & MF_GRAYED) << item;
    EXPECT_EQ(title(), "Larkpost  Create -    User talvo ");
    finish();
}

// A cut ID would be another user in every lock, mail and title.
TEST_F(AppTest, UserIdLongerThanNineteenCharactersIsRefused) {
    // The first ID has 22 characters and the second is its first 19, both with the same password.
    // Cutting the long ID to 19 would therefore log on as the second user, and the refusal below
    // would not appear.
    createdatabases();
    adduser("abcdefghijklmnopqrstuv", "pw");
    adduser("abcdefghijklmnopqrs", "pw");
    start(&TestPost);
    logon("abcdefghijklmnopqrstuv", "pw");
    answer("Invalid password.");
    EXPECT_FALSE(drvrunning());
    start(&TestPost);
    logon("abcdefghijklmnopqrs", "pw");
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Mail/New"));
    EXPECT_EQ(title(), "Larkpost  Create - Mail    User abcdefghijklmnopqrs ");
    finish();
}

// A new password given at the logon brings up SC_CONFIRM, where it is typed again. "newone"
// confirms "NewOne", so the comparison ignores letter case as the logon does.
TEST_F(AppTest, PasswordChangeConfirmedIsStoredAndTheOldOneNoLongerWorks) {
    createdatabases();
    adduser("mary", "old", "Mary Smith");
    // The record as stored before the change, to compare field by field: 1 is the name, 3 the
    // password value.
    std::vector<std::string> before = address("mary");
    start(&TestPost);
    logon("mary", "old", "NewOne");
    HWND confirm = drvdialog("SC_CONFIRM");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(drvtypeinto(confirm, ID_NEWPASSWORD, "newone"));
    ASSERT_TRUE(drvclick(drvcontrol(confirm, CMD_CONTINUE)));
    answer("New Pass Word Accepted");
    EXPECT_EQ(drvboxes().back().caption, " CONFIRMATION ");
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    finish();

    std::vector<std::string> after = address("mary");
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[1], "Mary Smith");
    // The name must survive the rewrite, while the password value must differ and hold neither
    // spelling in clear.
    EXPECT_NE(after[3], before[3]);
    EXPECT_EQ(after[3].find("newone"), std::string::npos);
    EXPECT_EQ(after[3].find("NewOne"), std::string::npos);

    // The change is proved by logging on again: the old password is refused, the new one accepted
    // in a third spelling.
    start(&TestPost);
    logon("mary", "old");
    answer("Invalid password.");
    start(&TestPost);
    logon("mary", "NEWONE");
    finish();
}

// A mismatch drops only the change. The user was already accepted with the old password, so the
// program goes on to its File menu, and the next logon still takes "old".
TEST_F(AppTest, PasswordChangeNotConfirmedKeepsTheOldPassword) {
    createdatabases();
    adduser("mary", "old");
    start(&TestPost);
    logon("mary", "old", "first");
    HWND confirm = drvdialog("SC_CONFIRM");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(drvtypeinto(confirm, ID_NEWPASSWORD, "second"));
    ASSERT_TRUE(drvclick(drvcontrol(confirm, CMD_CONTINUE)));
    answer("New Pass Word Rejected");
    EXPECT_EQ(status(), "Choose an item from the File menu.");  // the logon went on
    finish();
    start(&TestPost);
    logon("mary", "old");
    finish();
}

TEST_F(AppTest, PasswordChangeCancelledKeepsTheOldPassword) {
    createdatabases();
    adduser("mary", "old");
    start(&TestPost);
    logon("mary", "old", "first");
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_CONFIRM"), CMD_CANCEL)));
    // Cancelling is silent: neither the accepted nor the rejected message comes up.
    EXPECT_EQ(drvbox(), nullptr);
    finish();
    start(&TestPost);
    logon("mary", "old");
    finish();
}

// Nothing stored is not "accepted": the first user has no record to store it in.
TEST_F(AppTest, PasswordChangeWithoutARecordSaysSaveFailed) {
    // With no addresses at all, "talvo" gets in as bootstrap user, and the confirmation matches,
    // so the failure can only come from the storing.
    createdatabases();
    start(&TestAdmin);
    logon("talvo", "", "secret");
    HWND confirm = drvdialog("SC_CONFIRM");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(drvtypeinto(confirm, ID_NEWPASSWORD, "secret"));
    ASSERT_TRUE(drvclick(drvcontrol(confirm, CMD_CONTINUE)));
    answer("Save failed");
    while (drvbox()) ASSERT_TRUE(drvanswer(IDOK));  // the engine's words, when it has any
    // A failed save does not end the program, unlike a refused logon.
    EXPECT_TRUE(drvrunning());
    finish();
}

// The record changed between the logon and the confirmation (another workstation set a new
// password): the change stores nothing, and the neighbouring record is left alone.
TEST_F(AppTest, PasswordChangeAfterTheRecordChangedMeanwhileStoresNothing) {
    createdatabases();
    adduser("mary", "old");
    // "mike" comes next after "mary" in ID order, so a save that landed on the neighbouring record
    // would show in his.
    adduser("mike", "his");
    start(&TestPost);
    logon("mary", "old", "mine");
    ASSERT_NE(drvdialog("SC_CONFIRM"), nullptr);
    std::vector<std::string> mike = address("mike");
    // Runs on the program's thread while SC_CONFIRM is still up, between the logon's reading of
    // the record and the save. The ID stays the same, so the record can still be found by its key,
    // but its password value is no longer the one the logon saw.
    drvcall([] {
        maildbopen(DB_ADDRESS);
        maildbhold(dbAddress);
        const char* key[] = {"mary", nullptr};
        ASSERT_EQ(isamfind(dbAddress, ixAdrId, key), ISAM_EXACT);
        const char* fields[] = {"mary", "", "", "a2$0000", "", nullptr};
        ASSERT_EQ(isamrewrite(dbAddress, ixAdrId, fields), 1);
        maildbrelease(dbAddress);
        maildbclose(DB_ADDRESS);
    });
    HWND confirm = drvdialog("SC_CONFIRM");
    ASSERT_TRUE(drvtypeinto(confirm, ID_NEWPASSWORD, "mine"));
    ASSERT_TRUE(drvclick(drvcontrol(confirm, CMD_CONTINUE)));
    answer("Save failed");
    while (drvbox()) ASSERT_TRUE(drvanswer(IDOK));
    finish();
    // The value written meanwhile must still stand; a save that looked only at the ID would have
    // replaced it.
    EXPECT_EQ(address("mary")[3], "a2$0000");
    EXPECT_EQ(address("mike"), mike);
}

TEST_F(AppTest, CancelEndsTheProgram) {
    createdatabases();
    start(&TestPost);
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_LOGON"), CMD_CANCEL)));
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 0);
}

TEST_F(AppTest, TypedPasswordsDoNotStayInTheirControls) {
    createdatabases();
    adduser("mary", "old");
    start(&TestPost);
    // The handle is taken before the logon, so the controls can still be read while SC_CONFIRM is
    // up.
    HWND d = drvdialog("SC_LOGON");
    logon("mary", "old", "fresh");
    EXPECT_EQ(drvitemtext(d, ID_PASSWORD), "");
    EXPECT_EQ(drvitemtext(d, ID_NEWPASSWORD), "");
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_CONFIRM"), CMD_CANCEL)));
    finish();
}

TEST_F(AppTest, LogonDialogIsCentredAndItsCaptionFollowsItsEnabledState) {
    createdatabases();
    start(&TestAdmin);
    HWND logondialog = drvdialog("SC_LOGON");
    ASSERT_NE(logondialog, nullptr);
    EXPECT_TRUE(drvcaptionactive(logondialog));
    // Windows are enabled and disabled on the program's own thread, through drvcall.
    drvcall([logondialog] { EnableWindow(logondialog, FALSE); });
    EXPECT_FALSE(drvcaptionactive(logondialog));
    drvcall([logondialog] { EnableWindow(logondialog, TRUE); });
    EXPECT_TRUE(drvcaptionactive(logondialog));
    // Centred: horizontally on the screen, vertically with room for a caption, menu and frame.
    RECT r;
    GetWindowRect(logondialog, &r);
    // The full-screen metric covers only the client area, so caption, menu and both frame edges
    // are added back. If the sum is 480 and the dialog 200 high, its top must be at 140.
    int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) +
                 2 * GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXFULLSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (height - (r.bottom - r.top)) / 2);
    ASSERT_TRUE(drvclick(drvcontrol(logondialog, CMD_CANCEL)));
}
