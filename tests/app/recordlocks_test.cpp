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
