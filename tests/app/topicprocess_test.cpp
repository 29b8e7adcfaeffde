// Two programs as two processes on one directory: a topic one administrator holds open for
// update is refused to the other.
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"

// One test starts its own executable again as a child process that runs the other test on the same
// directory. The parent opens the topic first and then blocks until the child exits, so the child
// meets a lock that is already held. The variable named by SharedDir hands over the directory and
// tells the child's test that it was started for this purpose.
extern char** environ;

static const char* const SharedDir = "LARK_TOPICPROCESS_DIR";

class TopicProcess : public BoardTest {};

// The second administrator, run as a process of its own by the test below; skipped when run
// alone.
TEST_F(TopicProcess, SecondAdministrator) {
    const char* shared = getenv(SharedDir);
    if (!shared) GTEST_SKIP() << "run by TwoProcessesShareTheTopicLock";
    setenv("WININI", (std::string(shared) + "win.ini").c_str(), 1);
    run(&BoardAdmin, "bob", "b");
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Shared");
    HWND d = window("SC_TOPIC");
    ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, "bob's words"));
    click(d, CMD_SAVE);
    answer("Action failed!  Topic locked by ALICE");
    closerecord(d, true);  // the refused words are not saved
    finish();
}

TEST_F(TopicProcess, TwoProcessesShareTheTopicLock) {
    adduser("bob", "b", "Bob");
    put(DB_TOPIC, {id(0), "Shared", "as it was", ""});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Shared");
    HWND d = window("SC_TOPIC");

    std::string filter = "--gtest_filter=TopicProcess.SecondAdministrator";
    char* argv[] = {const_cast<char*>("app_tests"), filter.data(), nullptr};
    setenv(SharedDir, dir.c_str(), 1);
    pid_t pid;
    int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
    // The child already has its copy of the environment; left set, the variable would make
    // SecondAdministrator run in this process instead of skipping.
    unsetenv(SharedDir);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Neither bob's Save nor his Close touched the record: the old text and Alice's lock stand.
    EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(0), "Shared", "as it was", "ALICE"}}));

    ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, "alice's words"));
    click(d, CMD_SAVE);
    answer("Save Successful");
    click(d, CMD_CLOSE);
    EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(0), "Shared", "alice's words", ""}}));
    finish();
}
