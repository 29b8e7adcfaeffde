// The end of the program: exit codes, error boxes with and without the quit flag, the session
// end, and what may come from outside (re-index, the end of the session).
#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "appfixture.h"
#include "backend.h"
#include "isam.h"
#include "mailschema.h"
#include "mailstore.h"

TEST_F(AppTest, ExitCodesOfTheWaysOut) {
    createdatabases();
    adduser("bob", "pw");
    start(&TestPost);
    logon("bob", "pw");
    finish();  // File / Exit: 0

    start(&TestPost);
    logon("bob", "pw");
    drvcall([] { DestroyWindow(hwndMain); });  // the main window closed
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 0);
}

// An error box without the quit flag returns and the program goes on; with it the program ends
// after both boxes with exit code 1. Here the database directory goes away under a running
// program: the watch's open reports it, then the field routines meet a database that is not
// open.
TEST_F(AppTest, ErrorBoxWithTheQuitFlagEndsTheProgramWithOne) {
    createdatabases();
    adduser("bob", "pw");
    EXPECT_EXIT(
        {
            start(&TestPost);
            logon("bob", "pw");
            std::filesystem::rename(dir.substr(0, dir.size() - 1), dir.substr(0, dir.size() - 1) + ".gone");
            drvadvance(5 * 60000);
            std::vector<std::string> seen;
            while (drvbox()) {
                seen.push_back(drvbox()->text);
                fprintf(stderr, "box: %s\n", drvbox()->text.c_str());
                drvanswer(IDOK);
            }
            _exit(drvrunning() ? 3 : 4);  // not reached when the program ended itself
        },
        ::testing::ExitedWithCode(1), "box: Database not open\nbox: File not found\n");
    std::filesystem::remove_all(dir.substr(0, dir.size() - 1) + ".gone");
}

// The shell shows the mail store's failures in a stop box over the window with the focus, which
// gets the focus back; the engine's words come in a second box over the same window.
TEST_F(AppTest, AnErrorIsAStopBoxOverTheFocusWhichGetsItBack) {
    createdatabases();
    start(&TestAdmin);
    logon("talvo", "");
    HWND focus = nullptr;
    drvcall([&] {
        focus = GetFocus();
        isamerrno = ISAM_EIO;
        errorbox(STR_SAVEFAILED, FALSE);
    });
    ASSERT_NE(focus, nullptr);
    for (const char* text : {"Save failed", isamerrmsg(ISAM_EIO)}) {
        ASSERT_NE(drvbox(), nullptr) << text;
        EXPECT_EQ(drvbox()->text, text);
        EXPECT_EQ(drvbox()->owner, focus);
        EXPECT_EQ(drvbox()->style & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        ASSERT_TRUE(drvanswer(IDOK));
    }
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_EQ(drvfocus(), focus);
    finish();
}

TEST_F(AppTest, ErrorBoxWithoutTheQuitFlagLetsTheProgramGoOn) {
    createdatabases();
    start(&TestAdmin);
    logon("talvo", "", "new");
    HWND confirm = drvdialog("SC_CONFIRM");
    ASSERT_TRUE(drvtypeinto(confirm, ID_NEWPASSWORD, "new"));
    ASSERT_TRUE(drvclick(drvcontrol(confirm, CMD_CONTINUE)));
    answer("Save failed");
    while (drvbox()) ASSERT_TRUE(drvanswer(IDOK));
    ASSERT_TRUE(drvrunning());
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/New"));
    finish();
}

// The end of the session closes the record window at once, so that a record opened for update
// is released before the program goes.
TEST_F(AppTest, SessionEndClosesTheRecordWindowAndReleasesItsLock) {
    createdatabases();
    adduser("bob", "pw");
    adduser("carol", "pw2");
    FakeLockUser = "carol";
    start(&TestAdmin);
    logon("bob", "pw");
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/Open"));
    ASSERT_EQ(address("carol")[4], "bob");
    drvcall([] { platformendsession(); });
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(FakeLog.back(), "close SC_ADDRESSLIST");
    EXPECT_EQ(address("carol")[4], "");
}

// Exit and the window manager's close release a record opened for update, as the session's end
// does: a lock left behind would block everyone else.
TEST_F(AppTest, ExitOrCloseWithARecordWindowOpenReleasesItsLock) {
    createdatabases();
    adduser("bob", "pw");
    adduser("carol", "pw2");
    FakeLockUser = "carol";
    for (bool viaexit : {true, false}) {
        SCOPED_TRACE(viaexit ? "File/Exit" : "WM_CLOSE");
        start(&TestAdmin);
        logon("bob", "pw");
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/Open"));
        ASSERT_EQ(address("carol")[4], "bob");
        if (viaexit) {
            finish();
        } else {
            drvcall([] { PostMessage(hwndMain, WM_CLOSE, 0, 0); });
            drvidle();
            EXPECT_FALSE(drvrunning());
        }
        EXPECT_EQ(address("carol")[4], "");
    }
}

TEST_F(AppTest, ReindexRequestFromTheSameUserReindexesCompleteDatabases) {
    createdatabases();
    adduser("bob", "pw");
    shellsignalsinstall();
    start(&TestAdmin);
    logon("bob", "pw");
    drvcall([] { shellsignalspoll(); });
    EXPECT_EQ(drvbox(), nullptr);  // nothing asked yet
    kill(getpid(), SIGUSR1);
    drvcall([] { shellsignalspoll(); });
    answer("Database has been reindexed");
    EXPECT_EQ(drvboxes().back().caption, " CONFIRMATION ");
    finish();
    // Every index is still there, and the logon still finds its user through one.
    for (int n = DB_TOPIC; n <= DB_TOPMSG; n++) {
        const MailDbDef* def = maildbdef(n);
        ASSERT_EQ(maildbopen(n), 1);
        for (int i = 0; i < def->nindexes; i++) EXPECT_NE(*def->indexes[i].handle, nullptr) << def->indexes[i].name;
        maildbclose(n);
    }
    start(&TestPost);
    logon("bob", "pw");
    finish();
    signal(SIGUSR1, SIG_DFL);
}
