// The new-mail watch: a look-up at once after the logon and every fifth minute after; unread
// mail makes the main window flash until the new-mail list is opened.
#include "appfixture.h"

static const DWORD minute = 60000;

class WatchTest : public AppTest {
   protected:
    void SetUp() override {
        AppTest::SetUp();
        winini({"DBPath=" + dir, "NewMailCheck=0"});  // the five-minute look-up alone
        createdatabases();
        adduser("bob", "pw");
    }
    HWND main() { return drvmainwindow(); }
};

TEST_F(WatchTest, MailWaitingAtTheLogonFlashesAtOnce) {
    addlink("bob", 1, " ");
    addlink("bob", 2, "*");
    start(&TestPost);
    logon("bob", "pw");
    int flashes = drvflashcount(main());
    drvadvance(3000);
    EXPECT_EQ(drvflashcount(main()), flashes + 3);
    finish();
}

TEST_F(WatchTest, NoUnreadMailNoFlashingThenMailFoundFiveMinutesLater) {
    addlink("bob", 1, " ");
    start(&TestPost);
    logon("bob", "pw");
    drvadvance(minute);
    EXPECT_EQ(drvflashcount(main()), 0);
    addlink("bob", 2, "*");  // sent meanwhile from another workstation
    drvadvance(3 * minute);
    EXPECT_EQ(drvflashcount(main()), 0);
    drvadvance(minute);  // the fifth minute: the look-up finds it
    drvadvance(2000);
    EXPECT_GE(drvflashcount(main()), 2);
    finish();
}

TEST_F(WatchTest, OtherUsersMailIsNotLookedAt) {
    addlink("bobby", 1, "*");  // sorts right after bob's records
    addlink("al", 2, "*");
    start(&TestPost);
    logon("bob", "pw");
    drvadvance(6 * minute);
    EXPECT_EQ(drvflashcount(main()), 0);
    finish();
}

TEST_F(WatchTest, FlashingGoesOnUntilTheNewMailListOpensThenStartsAgainFiveMinutesLater) {
    addlink("bob", 7, "*");
    start(&TestPost);
    logon("bob", "pw");
    drvadvance(10 * minute);  // mail arriving meanwhile changes nothing; no look-up runs
    int flashes = drvflashcount(main());
    EXPECT_GE(flashes, 600);
    ASSERT_TRUE(drvmenu(main(), "File/Mail/Read"));
    EXPECT_EQ(FakeLog.back(), "mode SC_NEWMAIL 202 211");
    flashes = drvflashcount(main());
    drvadvance(4 * minute);
    EXPECT_EQ(drvflashcount(main()), flashes);
    drvadvance(minute + 3000);  // still unread: the next look-up finds it again
    EXPECT_GE(drvflashcount(main()), flashes + 2);
    finish();
}

// Flashing inverts the caption; when it stops the caption is drawn as the window's state says,
// not left inverted.
TEST_F(WatchTest, CaptionIsNormalAgainWhenTheFlashingStops) {
    addlink("bob", 7, "*");
    start(&TestAdmin);
    logon("bob", "pw");
    drvadvance(1000);
    if (drvflashcount(main()) % 2 == 0) drvadvance(1000);
    ASSERT_EQ(drvflashcount(main()) % 2, 1);
    EXPECT_FALSE(drvcaptionactive(main()));  // an odd count: the caption stands inverted
    drvcall([] { watchrestart(); });
    EXPECT_TRUE(drvcaptionactive(main()));
    finish();
}
