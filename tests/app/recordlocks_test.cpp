// Record locks as users meet them: released however the program ends, cleared at the next
// logon when a workstation stopped, and a refusal that says who holds the record.
#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"

// A workstation that stopped (kill -9, a crash, a power cut) leaves its records locked; the same
// user's next logon on the directory releases them. Other users' locks stay.
TEST_F(BoardTest, TheLogonReleasesTheUsersStaleLocksOnly) {
    put(DB_TOPIC, {id(0), "Mine", "", "alice"});
    put(DB_TOPIC, {id(1), "Theirs", "", "BOB"});
    put(DB_MSG, {id(0), "Old", "text", "B", "ALICE", "ALICE"});
    run(&BoardPost);
    std::vector<Record> topics = rows(DB_TOPIC);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0][TOPICLOCKID], "");
    EXPECT_EQ(topics[1][TOPICLOCKID], "BOB");
    EXPECT_EQ(rows(DB_MSG)[0][MSGLOCKID], "");
    EXPECT_EQ(rows(DB_MSG)[0][TITLE], "Old");
    for (int n : {DB_TOPIC, DB_MSG, DB_ADDRESS}) EXPECT_TRUE(problems(n).empty()) << n;
    finish();
}

// A workstation died with a topic open: larkadmin asks, and Yes makes the lock its own, so the
// topic can be changed and is freed on closing. larkpost never asks.
TEST_F(BoardTest, LarkadminTakesOverALockAfterAskingAndLarkpostNeverAsks) {
    put(DB_TOPIC, {id(0), "Stuck", "old", "bob"});
    run(&BoardPost);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Stuck");
    EXPECT_EQ(drvbox(), nullptr);
    click(window("SC_TOPIC"), CMD_CLOSE);
    EXPECT_EQ(rows(DB_TOPIC)[0][TOPICLOCKID], "bob");
    finish();

    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    HWND list = window("SC_TOPICLIST");
    choose(list, "Stuck", 0, 0);  // the question is answered here
    const DRVBOX* box = drvbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text,
              "bob has this record open for change. Take it over? Only when that workstation has "
              "stopped.");
    EXPECT_EQ(box->caption, " WARNING ");
    EXPECT_EQ(rows(DB_TOPIC)[0][TOPICLOCKID], "bob");  // nothing is held while it asks
    ASSERT_TRUE(drvanswer(IDYES));
    EXPECT_EQ(rows(DB_TOPIC)[0][TOPICLOCKID], "ALICE");
    HWND d = window("SC_TOPIC");
    ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, "new"));
    click(d, CMD_SAVE);
    answer("Save Successful");
    click(d, CMD_CLOSE);
    EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(0), "Stuck", "new", ""}}));
    finish();
}
