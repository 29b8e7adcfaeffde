// The administrator's help for users: a forgotten password reset from larkadmin, and the list
// of who holds which record's lock.
#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"
#include "passwordvalue.h"

// The password comes by value because passwordvalue is handed a writable buffer, so the caller's
// string stays as it was. The user ID goes into the call too: a value must be made with the ID of
// the record it is compared with.
static std::string valueof(const std::string& user, std::string password) {
    char value[PASSWORDVALUESIZE];
    EXPECT_EQ(passwordvalue(user.c_str(), password.data(), value, sizeof value), 1);
    return value;
}

// Adds the one sequence these tests share, up to the answered warning; what follows it differs by
// test and is left to the caller.
class AdminHelpTest : public BoardTest {
   protected:
    // File/Address/Reset Password, the user ID typed, Reset, and the warning answered.
    void reset(const std::string& user, int answer) {
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/Reset Password..."));
        HWND d = window("SC_RESETPASSWORD");
        ASSERT_TRUE(drvtypeinto(d, ID_USERID, user.c_str()));
        click(d, CMD_CONTINUE);
        // A fatal check, since the next line reads the caption through this pointer. A fatal
        // failure leaves only reset; the calling test runs on.
        ASSERT_NE(drvbox(), nullptr);
        EXPECT_EQ(drvbox()->caption, " WARNING ");
        ASSERT_TRUE(drvanswer(answer));
    }
};

TEST_F(AdminHelpTest, AResetPasswordLetsTheUserSetANewOneAtTheNextLogon) {
    put(DB_ADDRESS, {"bob", "Bob Baker", "Room 4", valueof("bob", "forgotten"), "CAROL"});
    run(&BoardAdmin);
    // Typed in capitals against a record stored as "bob", so the Yes further down also shows that
    // letter case does not matter.
    reset("BOB", IDNO);  // thought better of it: nothing changes
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_NE(drvdialog("SC_RESETPASSWORD"), nullptr);
    EXPECT_EQ(address("bob")[PASSWORD], valueof("bob", "forgotten"));
    // The dialog stayed open after No with its user ID still typed, so a second click is enough to
    // ask again.
    click(drvdialog("SC_RESETPASSWORD"), CMD_CONTINUE);
    ASSERT_TRUE(drvanswer(IDYES));
    answer("Password reset: the user logs on with none and types a New Password.");
    EXPECT_EQ(drvdialog("SC_RESETPASSWORD"), nullptr);
    // Only the password changed; the lock someone holds stays theirs.
    EXPECT_EQ(address("bob"), (Record{"bob", "Bob Baker", "Room 4", valueof("bob", ""), "CAROL"}));
    finish();

    start(&BoardPost);
    // The first logon after the reset gives an empty old password and a new one, which the confirm
    // dialog then wants a second time.
    logon("bob", "", "remembered");
    HWND confirm = window("SC_CONFIRM");
    ASSERT_TRUE(drvtypeinto(confirm, ID_NEWPASSWORD, "remembered"));
    click(confirm, CMD_CONTINUE);
    answer("New Pass Word Accepted");
    finish();
    start(&BoardPost);
    logon("bob", "forgotten");
    answer("Invalid password.");
    // The refused logon has already ended the program, so finish(), which needs a running main
    // window, is not called here.
    EXPECT_FALSE(drvrunning());
    start(&BoardPost);
    logon("bob", "remembered");
    EXPECT_EQ(drvbox(), nullptr);
    finish();
}

TEST_F(AdminHelpTest, AResetOfAnUnknownUserChangesNothing) {
    run(&BoardAdmin);
    // Yes is needed to get as far as the lookup: the warning comes first, even for an ID that no
    // address has.
    reset("nobody", IDYES);
    answer("No address has this user ID");
    EXPECT_NE(drvdialog("SC_RESETPASSWORD"), nullptr);  // to correct the ID
    click(drvdialog("SC_RESETPASSWORD"), CMD_CANCEL);
    EXPECT_EQ(address("ALICE")[PASSWORD], valueof("ALICE", "a"));
    finish();
}

TEST_F(AdminHelpTest, RecordLocksListsEveryLockedRecordWithItsHolder) {
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/Record Locks..."));
    HWND d = window("SC_LOCKLIST");
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{"No record is locked"}));
    click(d, CMD_CANCEL);

    // Written while the program runs, so the second opening of the list must read the databases
    // afresh. Each record's last field is its lock: Parking has none, and Draft, with "M" where
    // the bulletin has "B", is not expected in the list although bob holds it.
    put(DB_TOPIC, {id(0), "Canteen", "", "bob"});
    put(DB_TOPIC, {id(1), "Parking", "", ""});
    put(DB_MSG, {id(0), "Menu of the week", "Soup.", "B", "carol", "carol"});
    put(DB_MSG, {id(1), "Draft", "", "M", "", "bob"});
    put(DB_ADDRESS, {"dave", "Dave Dunn", "", valueof("dave", ""), "ALICE"});
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/Record Locks..."));
    d = window("SC_LOCKLIST");
    // The order is topics, bulletins, then addresses, with a tab between the record and its
    // holder.
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{"Topic Canteen\tbob", "Bulletin Menu of the week\tcarol",
                                                           "Address Dave Dunn\tALICE"}));
    click(d, CMD_CANCEL);
    EXPECT_EQ(drvdialog("SC_LOCKLIST"), nullptr);
    finish();
}

TEST_F(AdminHelpTest, ALongerUserIdIsLookedForWholeNotCut) {
    std::string id = "abcdefghijklmnopqrst";  // 20 letters: what a 20-letter cut would leave
    put(DB_ADDRESS, {id, "Twenty", "", valueof(id, "kept"), ""});
    run(&BoardAdmin);
    // 27 letters are typed, and the first 20 equal the stored ID; a shortened lookup would find
    // that record and clear its password.
    reset(id + "tuvwxyz", IDYES);
    answer("No address has this user ID");
    EXPECT_EQ(address(id)[PASSWORD], valueof(id, "kept"));
    click(drvdialog("SC_RESETPASSWORD"), CMD_CANCEL);
    finish();
}
