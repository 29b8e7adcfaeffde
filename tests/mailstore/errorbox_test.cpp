// The error box, and the end of the program after an error with the quit flag.
#include <unistd.h>

#include "mailfixture.h"

namespace {

// In a death test's child: reports the exit and ends at once. std::exit would
// run the clean-up of the test driver while its threads still wait.
void endchild(int code) {
    std::fprintf(stderr, "ended with %d\n", code);
    _exit(code);
}

}  // namespace

TEST_F(MailStoreTest, AnErrorIsShownInItsOwnWordsUnderTheErrorCaption) {
    bool after = false;
    run([&] {
        isamerrno = ISAM_ENOERROR;
        errorbox(STR_SAVEFAILED, FALSE);
        after = true;
    });
    ASSERT_NE(drvbox(), nullptr);
    EXPECT_EQ(drvbox()->caption, " ERROR!! ");
    EXPECT_EQ(answer(), "Save failed");
    EXPECT_EQ(drvbox(), nullptr) << "no engine error, no second box";
    EXPECT_TRUE(after);
}

TEST_F(MailStoreTest, AnEngineErrorIsShownASecondTimeInTheEnginesWords) {
    bool after = false;
    run([&] {
        isamopen((dir + "/NoSuchDB").c_str());
        errorbox(STR_RECORDLOCKFAILED, FALSE);
        after = true;
    });
    EXPECT_EQ(answer(), "DB Record Lock Failed");
    ASSERT_NE(drvbox(), nullptr);
    EXPECT_EQ(drvbox()->caption, " ERROR!! ");
    EXPECT_EQ(answer(), "File not found");
    EXPECT_TRUE(after);
}

TEST_F(MailStoreTest, TheQuitFlagEndsTheProgramWithOneAfterBothBoxes) {
    EXPECT_EXIT(
        {
            MailExit = endchild;
            run([] {
                isamerrno = ISAM_ENOMEM;
                errorbox(STR_ALLOCFAILED, TRUE);
                _exit(10);  // came back into code that lacks its memory
            });
            if (answer() != "LocalAlloc Failed") _exit(11);
            if (answer() != "Out of memory") _exit(12);
            _exit(13);
        },
        testing::ExitedWithCode(1), "ended with 1");
}

TEST_F(MailStoreTest, RunningOutOfLocalMemoryEndsTheProgram) {
    EXPECT_EXIT(
        {
            MailExit = endchild;
            run([] {
                startall();
                maildbopen(DB_ADRMSG);
                localheaplimit(localheapused() + 8);  // not room for six blocks
                fieldsalloc(dbAdrMsg, AdrMsgHandles, AdrMsgFields);
                _exit(10);
            });
            if (answer() != "LocalAlloc Failed") _exit(11);
            if (drvbox()) _exit(12);  // no engine error to show
            _exit(13);
        },
        testing::ExitedWithCode(1), "ended with 1");
}

// Writes a record into TopicDB and ends the program with the database open, its
// index blocks still in the cache.
static void endwithopendatabase(const std::string& dir) {
    MailCreate = TRUE;
    dbdirset((dir + "/").c_str());
    if (maildbstart(DB_TOPIC) != 1) _exit(11);
    isamhold(dbTopic);
    const char* values[] = {"       0", "Kept", "", "", nullptr};
    if (isamwrite(dbTopic, nullptr, values) != 1) _exit(12);
    isamrelease(dbTopic);
    MailExit(1);
    _exit(13);
}

// Without the platform: the program's default end.
TEST(MailExit, EndsWithTheCodeAndTheEngineClosesWhatIsOpen) {
    // No thread runs here, and the child must see this directory: fork.
    GTEST_FLAG_SET(death_test_style, "fast");
    char name[] = "/tmp/lark-mail-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string dir = name;
    EXPECT_EXIT(endwithopendatabase(dir), testing::ExitedWithCode(1), "");
    IsamDb* db = isamopen((dir + "/TopicDB").c_str());
    ASSERT_NE(db, nullptr);
    IsamIndex* ix = isamindex(db, "TopId");
    ASSERT_NE(ix, nullptr);
    EXPECT_EQ(isamfirst(db, ix), 1) << "the key reached the index file";
    isamclose(db);
    isamexit();
    std::filesystem::remove_all(dir);
}
