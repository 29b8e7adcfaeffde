// A database another workstation holds past LockWait: the action that needs it says so in one
// box naming it, writes nothing, and leaves the window with everything typed; the program goes
// on. The holder is a real second process.
#include "boardcontrols.h"
#include "holder.h"
#include "mailtest.h"

static const DWORD minute = 60000;
static const char* const busybox = " is in use on another workstation. Try again in a moment.";

class BusyTest : public MailTest {
   protected:
    void SetUp() override {
        MailTest::SetUp();
        winini({"DBPath=" + dir, "LockWait=0"});
        putaddress("alice", "Alice Archer");
        putaddress("bob", "Bob Baker");
    }
    std::string base(const char* name) { return dir + name; }
};

// The mail and its link are one action: with AdrMsgDB held elsewhere not even the message is
// written, so no mail is ever stored that nobody receives.
TEST_F(BusyTest, SendWithAdrMsgDBBusyWritesNothingAndKeepsTheMail) {
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Lunch"));
    ASSERT_TRUE(drvtypeinto(d, ID_MESSAGE, "At noon."));
    select(d, ID_ADDRESSES, "Bob");
    click(d, CMD_ADD);
    {
        Holder other(base("AdrMsgDB"));
        ASSERT_TRUE(other.holding());
        click(d, CMD_SAVE);
        expectbox(std::string("AdrMsgDB") + busybox, " ERROR!! ");
        EXPECT_EQ(drvbox(), nullptr);
        ASSERT_TRUE(drvrunning());
        EXPECT_EQ(drvitemtext(d, ID_SUBJECT), "Lunch");
        EXPECT_EQ(drvitemtext(d, ID_MESSAGE), "At noon.");
        EXPECT_EQ(texts(d, ID_SENDTO), std::vector<std::string>{"Bob Baker"});
        EXPECT_TRUE(messages().empty());
    }
    EXPECT_TRUE(links().empty());
    click(d, CMD_SAVE);  // once it is free again, the same mail goes
    expectbox("Send Successful", " CONFIRMATION ");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0][TITLE], "Lunch");
    ASSERT_EQ(links().size(), 1u);
    EXPECT_EQ(links()[0][ADRMSGUSERID], "bob");
    finish();
}

TEST_F(BusyTest, SaveOfANewBulletinWithMssgDBBusyKeepsWhatWasTyped) {
    logonas("alice");
    HWND d = menu("File/Bulletin/New", "SC_MESSAGE");
    expectbox("End of file", " ERROR!! ");  // no topics yet
    ASSERT_TRUE(drvtypeinto(d, ID_TITLE, "Fire drill"));
    ASSERT_TRUE(drvtypeinto(d, ID_BODY, "Friday at ten."));
    {
        Holder other(base("MssgDB"));
        ASSERT_TRUE(other.holding());
        click(d, CMD_SAVE);
        expectbox(std::string("MssgDB") + busybox, " ERROR!! ");
        EXPECT_EQ(drvbox(), nullptr);
        ASSERT_TRUE(drvrunning());
        drvadvance(100);  // nothing posted meanwhile empties the window
        EXPECT_EQ(drvitemtext(d, ID_TITLE), "Fire drill");
        EXPECT_EQ(drvitemtext(d, ID_BODY), "Friday at ten.");
    }
    EXPECT_TRUE(messages().empty());
    click(d, CMD_SAVE);
    expectbox("Save Successful", " CONFIRMATION ");
    expectbox("End of file", " ERROR!! ");  // the emptied window lists the topics again
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0][MESSAGE], "Friday at ten.");
    finish();
}

// The watch of an idle program waits a moment at most, says nothing, and looks again at the next
// tick; with a wait of ten minutes allowed, a watch that waited as long would hang this test.
TEST_F(BusyTest, TheWatchPassesOverABusyAdrMsgDBAndLooksAgainAtTheNextTick) {
    winini({"DBPath=" + dir, "LockWait=600"});
    logonas("bob");
    HWND main = drvmainwindow();
    putlink("bob", 7, "alice", "01/05/91", "09:00:00", "*");  // sent meanwhile
    {
        Holder other(base("AdrMsgDB"));
        ASSERT_TRUE(other.holding());
        drvadvance(5 * minute);
        drvadvance(2000);
        EXPECT_EQ(drvbox(), nullptr);
        ASSERT_TRUE(drvrunning());
        EXPECT_EQ(drvflashcount(main), 0);
    }
    drvadvance(minute);  // the next tick, not the next fifth minute
    drvadvance(2000);
    EXPECT_GE(drvflashcount(main), 2);
    finish();
}

TEST_F(BusyTest, StartUpWithABusyDatabaseWaitsThenSaysSoAndEnds) {
    winini({"DBPath=" + dir, "LockWait=1"});
    Holder other(base("TopicDB"));
    ASSERT_TRUE(other.holding());
    start(&MailPost);
    expectbox(std::string("TopicDB") + busybox, " ERROR!! ");
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 1);
}

TEST_F(BusyTest, LogonWithAddrssDBBusyKeepsTheDialogAndWhatWasTyped) {
    start(&MailPost);
    HWND d = drvdialog("SC_LOGON");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(drvtypeinto(d, ID_USERID, "bob"));
    ASSERT_TRUE(drvtypeinto(d, ID_PASSWORD, "pw"));
    {
        Holder other(base("AddrssDB"));
        ASSERT_TRUE(other.holding());
        click(d, CMD_CONTINUE);
        expectbox(std::string("AddrssDB") + busybox, " ERROR!! ");
        EXPECT_EQ(drvbox(), nullptr);
        ASSERT_TRUE(drvrunning());
        EXPECT_EQ(drvdialog("SC_LOGON"), d);
        EXPECT_EQ(drvitemtext(d, ID_USERID), "bob");
    }
    click(d, CMD_CONTINUE);
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_EQ(drvdialog("SC_LOGON"), nullptr);
    finish();
}
