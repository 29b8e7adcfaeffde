// Two programs as two processes on one directory: what one sends, the other's watch finds at its
// next look-up, and its in-tray lists.
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

#include "mailtest.h"

extern char** environ;

static const char* const SharedDir = "LARK_MAILPROCESS_DIR";

class MailProcess : public MailTest {};

// The sending side, run as a process of its own by the test below; skipped when run alone.
TEST_F(MailProcess, SenderSide) {
    const char* shared = getenv(SharedDir);
    if (!shared) GTEST_SKIP() << "run by TwoProgramsOnOneDirectory";
    setenv("WININI", (std::string(shared) + "win.ini").c_str(), 1);
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "From the other desk"));
    select(d, ID_ADDRESSES, "Bob");
    click(d, CMD_ADD);
    click(d, CMD_SAVE);
    expectbox("Send Successful", " CONFIRMATION ");
    finish();
}

TEST_F(MailProcess, TwoProgramsOnOneDirectory) {
    putaddress("alice", "Alice Archer");
    putaddress("bob", "Bob Baker");
    logonas("bob");
    HWND main = drvmainwindow();
    drvadvance(2000);
    EXPECT_EQ(drvflashcount(main), 0);

    std::string filter = "--gtest_filter=MailProcess.SenderSide";
    char* argv[] = {const_cast<char*>("app_tests"), filter.data(), nullptr};
    setenv(SharedDir, dir.c_str(), 1);
    pid_t pid;
    int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
    unsetenv(SharedDir);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    drvadvance(5 * 60000);  // the next look-up
    drvadvance(2000);
    EXPECT_GE(drvflashcount(main), 2);
    HWND inbox = menu("File/Mail/Read", "SC_NEWMAIL");
    ASSERT_EQ(drvlist(inbox, ID_LIST).size(), 1u);
    EXPECT_EQ(drvlist(inbox, ID_LIST)[0].text.substr(0, 16), "01/05/91\talice\t*");
    EXPECT_EQ(drvitemtext(inbox, ID_UNREADCOUNT), "1");
    finish();
}
