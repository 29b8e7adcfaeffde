// The address window and the address list: new users with the empty password, one account per
// user ID, saving under the lock without losing a password changed meanwhile, and deleting a
// user with the in-tray.
#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"
#include "passwordvalue.h"

// The password comes by value because passwordvalue is handed a writable buffer; the caller's
// string stays as it was.
static std::string valueof(const std::string& user, std::string password) {
    char value[PASSWORDVALUESIZE];
    EXPECT_EQ(passwordvalue(user.c_str(), password.data(), value, sizeof value), 1);
    return value;
}

// A null userid leaves that control alone, as an opened address needs, where it is disabled; ""
// does type into it. A failed ASSERT here returns from fill only, and the calling test goes on.
static void fill(HWND d, const char* userid, const char* name, const char* info) {
    if (userid) {
        ASSERT_TRUE(drvtypeinto(d, ID_USERID, userid));
    }
    ASSERT_TRUE(drvtypeinto(d, ID_NAME, name));
    ASSERT_TRUE(drvtypeinto(d, ID_MISCINFO, info));
    ASSERT_TRUE(drvclick(drvcontrol(d, CMD_SAVE)));
}

TEST_F(BoardTest, ANewUserLogsOnWithTheEmptyPasswordAtOnce) {
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/New"));
    HWND d = window("SC_ADDRESS");
    fill(d, "", "Nobody", "");
    answer("Must Enter a User ID");
    // A name of nothing but blanks counts as no name. Both refusals leave the window open, so the
    // same handle serves for the next try.
    fill(d, "carol", "  ", "");
    answer("Must Enter a User Name");
    fill(d, "carol", "Carol Clerk", "Room 4");
    answer("Save Successful");
    // After a successful save of a new address the window is empty again, although the record is
    // stored.
    EXPECT_EQ(drvitemtext(d, ID_USERID), "");
    EXPECT_EQ(address("carol"), (Record{"carol", "Carol Clerk", "Room 4", valueof("carol", ""), ""}));
    finish();

    // The ID was stored as carol and is given here as CAROL, so the logon must ignore letter case.
    run(&BoardPost, "CAROL", "");
    EXPECT_EQ(drvdialog("SC_LOGON"), nullptr);
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    finish();
}

// Two addresses under one logon name would let either password in as both.
TEST_F(BoardTest, ASecondAddressWithAUserIdInUseIsRefused) {
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/New"));
    fill(window("SC_ADDRESS"), "alice", "Another Alice", "");
    answer("User ID already in use");
    EXPECT_EQ(rows(DB_ADDRESS).size(), 1u);
    finishlosingtyped();
}

// The user changes the password while the administrator has the address open: the Save keeps
// the new password, and so does the release of the lock on Close.
TEST_F(BoardTest, SaveOfAnOpenedAddressKeepsThePasswordAsTheFileHasIt) {
    adduser("carol", "old", "Carol");
    run(&BoardAdmin);
    HWND d = openaddress("Carol");
    // Opening the address writes the administrator's ID into the record as its lock.
    EXPECT_EQ(address("carol")[ADRLOCKID], "ALICE");
    EXPECT_FALSE(drvenabled(drvcontrol(d, ID_USERID)));
    EXPECT_EQ(drvitemtext(d, ID_USERID), "carol");
    // This writes to the file behind the open window, which still has the record as it was when
    // opened.
    change(DB_ADDRESS, "carol", PASSWORD, valueof("carol", "new"));
    fill(d, nullptr, "Carol Clerk", "Room 5");
    answer("Save Successful");
    // The save takes name and info from the window but the password from the file, and the lock
    // stays held while the window is open.
    EXPECT_EQ(address("carol"), (Record{"carol", "Carol Clerk", "Room 5", valueof("carol", "new"), "ALICE"}));
    // A second change after the save shows that Close, too, must work from the record in the file:
    // it may clear the lock field and nothing else.
    change(DB_ADDRESS, "carol", PASSWORD, valueof("carol", "newer"));
    click(d, CMD_CLOSE);
    EXPECT_EQ(address("carol"), (Record{"carol", "Carol Clerk", "Room 5", valueof("carol", "newer"), ""}));
    finish();
}

TEST_F(BoardTest, DeletingAUserTakesTheInTrayAndLeavesTheMailsForOthers) {
    adduser("carol", "pw", "Carol");
    adduser("dave", "pw", "Dave");
    addlink("carol", 1, "*");
    // One link is unread and one is read; both must go with the user.
    addlink("carol", 2, " ");
    addlink("dave", 1, "*");
    run(&BoardAdmin);
    HWND d = openaddress("Carol");
    click(d, CMD_DELETE);
    EXPECT_EQ(drvbox()->caption, " CONFIRMATION ");
    answer("Are you sure you want to delete?", IDYES);
    // A confirmed delete closes the window itself, with no CMD_CLOSE.
    EXPECT_EQ(drvdialog("SC_ADDRESS"), nullptr);
    EXPECT_TRUE(address("carol").empty());
    std::vector<Record> links = rows(DB_ADRMSG);
    ASSERT_EQ(links.size(), 1u);
    // Carol and Dave both had a link to message 1. Dave's survives, so links are deleted by user
    // and not by message.
    EXPECT_EQ(links[0][ADRMSGUSERID], "dave");
    EXPECT_EQ(links[0][ADRMSGMESSAGEID], id(1));
    finish();
}

TEST_F(BoardTest, AnAddressLockedByAnotherAdministratorIsShownButNotSavedOrDeleted) {
    put(DB_ADDRESS, {"carol", "Carol", "", valueof("carol", "pw"), "bob"});
    run(&BoardAdmin);
    HWND d = openaddress("Carol");
    fill(d, nullptr, "Changed", "");
    answer("Action failed!  Address locked by bob");
    click(d, CMD_DELETE);
    answer("Are you sure you want to delete?", IDYES);
    answer("Action failed!  Address locked by bob");
    closerecord(d, true);  // the change was refused, so it is not saved
    EXPECT_EQ(address("carol"), (Record{"carol", "Carol", "", valueof("carol", "pw"), "bob"}));
    finish();
}

// The list's Cancel, and an address deleted after the list was filled.
TEST_F(BoardTest, AddressListCancelAndAnAddressGoneMeanwhile) {
    adduser("carol", "pw", "Carol");
    adduser("dave", "pw", "Dave");
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/Open"));
    HWND list = window("SC_ADDRESSLIST");
    EXPECT_EQ(texts(list, ID_LIST), (std::vector<std::string>{"Alice Admin", "Carol", "Dave"}));
    erase(DB_ADDRESS, "carol");
    choose(list, "Carol");
    answer("Selection Not Found");
    EXPECT_EQ(drvdialog("SC_ADDRESS"), nullptr);
    // A look-up that misses Carol must not end up locking Dave, the other user in the list.
    EXPECT_EQ(address("dave")[ADRLOCKID], "");
    click(list, CMD_CLOSE);
    EXPECT_EQ(drvdialog("SC_ADDRESSLIST"), nullptr);
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    finish();
}

// A user ID is at most 19 bytes, whatever columns it takes: the field takes no more (combining
// marks are cut between characters), so every ID saved can log on and fits its keys.
TEST_F(BoardTest, TheUserIdFieldTakesNineteenBytesAtMost) {
    std::string typed = "a";
    for (int i = 0; i < 300; i++) typed += "\xCC\x81";  // U+0301
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/New"));
    HWND d = window("SC_ADDRESS");
    fill(d, typed.c_str(), "Marks", "");
    answer("Save Successful");
    std::string kept = "a";
    for (int i = 0; i < 9; i++) kept += "\xCC\x81";
    EXPECT_EQ(address(kept).size(), 5u) << "the ID as the field took it";
    EXPECT_TRUE(problems(DB_ADDRESS).empty());
    finish();
}
