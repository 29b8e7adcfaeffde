// The cheap new-mail watch: AdrMsgDB's files looked at every few seconds, the look-up at once
// when they changed, the unread mails counted on the status line and each arrival told once.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "mailschema.h"
#include "mailtest.h"
#include "unreadcheck.h"

// What the watch compares of a file: its size, and (withtime) its modification time.
static std::string stampof(const std::string& path, bool withtime = true) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "none";
    return std::to_string(st.st_size) +
           (withtime ? "@" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) : "");
}

class MailWatchTest : public MailTest {};

// Every workstation reads AdrMsgDB after each change it sees: were a reader to change what the
// watch looks at, the workstations would wake each other for ever.
TEST_F(MailWatchTest, ReadingTheLinksLeavesWhatTheWatchComparesAsItWas) {
    putlink("bob", 1, "alice", "01/05/91", "10:00:00", "*");
    std::string before = stampof(dir + "ADRMSGDB.DB");
    std::string idx = stampof(dir + "ADRMSGDB.IDX", false);
    ASSERT_EQ(dbdirset(dir.c_str()), 1);
    std::vector<UnreadMail> unread;
    ASSERT_EQ(mailunread("bob", &unread), 1);
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(stampof(dir + "ADRMSGDB.DB"), before);
    EXPECT_EQ(stampof(dir + "ADRMSGDB.IDX", false), idx);
}

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

std::vector<std::string> Notices;  // what the program told, one line each

void desktop(LPCSTR summary, LPCSTR body) { Notices.push_back(std::string("desktop ") + summary + ": " + body); }
void bell(void) { Notices.push_back("bell"); }
void title(LPCSTR text) { Notices.push_back(std::string("title ") + (text ? text : "(back)")); }

}  // namespace

class MailNoticeTest : public MailTest {
   protected:
    void SetUp() override {
        MailTest::SetUp();
        putaddress("alice", "Alice Archer");
        putaddress("bob", "Bob Baker");
        Notices.clear();
        MailNotice = {desktop, bell, title};
    }
    void TearDown() override {
        MailNotice = {};
        MailTest::TearDown();
    }
    // Alice sends bob a mail from a process of her own (MailProcess.SenderSide).
    void sendfromanotherprogram() {
        std::string filter = "--gtest_filter=MailProcess.SenderSide";
        char* argv[] = {const_cast<char*>("app_tests"), filter.data(), nullptr};
        setenv("LARK_MAILPROCESS_DIR", dir.c_str(), 1);
        pid_t pid;
        int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
        unsetenv("LARK_MAILPROCESS_DIR");
        ASSERT_EQ(spawned, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The main window as it paints itself afresh (a flashing caption drops what the recorder
    // kept of the client area).
    std::string statusline() {
        drvcall([] { InvalidateRect(hwndMain, 0, TRUE); });
        return drvclienttext(drvmainwindow());
    }
};

TEST_F(MailNoticeTest, MailFromAnotherProgramIsNoticedWithinTheIntervalAndToldOnce) {
    logonas("bob");
    HWND main = drvmainwindow();
    drvadvance(16000);
    EXPECT_EQ(drvflashcount(main), 0);
    EXPECT_TRUE(Notices.empty());
    EXPECT_EQ(statusline().find("unread"), std::string::npos) << statusline();

    sendfromanotherprogram();
    drvadvance(14000);  // the next look at the files, 15 s after the last
    EXPECT_EQ(Notices, (std::vector<std::string>{"desktop Larkpost: new mail: New mail from alice", "bell",
                                                 "title Larkpost: new mail"}));
    drvadvance(2000);
    EXPECT_GE(drvflashcount(main), 2);
    EXPECT_NE(statusline().find("1 unread mail"), std::string::npos) << statusline();
    drvadvance(10 * 60000);  // once per arrival, not at every look
    EXPECT_EQ(Notices.size(), 3u);

    // Opened, the in-tray gives the terminal its title back; read, the mail is no longer counted.
    HWND inbox = menu("File/Mail/Read", "SC_NEWMAIL");
    EXPECT_EQ(Notices.back(), "title (back)");
    click(inbox, CMD_READ);
    click(drvdialog("SC_READMAIL"), CMD_CLOSE);
    drvadvance(15000);
    EXPECT_EQ(statusline().find("unread"), std::string::npos) << statusline();
    EXPECT_EQ(Notices.size(), 4u);
    finish();
}

TEST_F(MailNoticeTest, EachNoticeHasASettingThatTurnsItOff) {
    putmessage(1, "Party", "alice");
    putmessage(2, "Budget", "alice");
    putlink("bob", 1, "alice", "01/05/91", "10:00:00", "*");
    putlink("bob", 2, "alice", "01/05/91", "10:05:00", "*");
    struct Case {
        std::vector<std::string> settings, told;
    } cases[] = {
        {{}, {"desktop Larkpost: new mail: 2 new mails, the last from alice", "bell", "title Larkpost: new mail"}},
        {{"NewMailDesktop=off"}, {"bell", "title Larkpost: new mail"}},
        {{"NewMailBell=no", "NewMailTitle=0"}, {"desktop Larkpost: new mail: 2 new mails, the last from alice"}},
        {{"NewMailDesktop=off", "NewMailBell=off", "NewMailTitle=off"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.settings;
        lines.push_back("DBPath=" + dir);
        winini(lines);
        Notices.clear();
        logonas("bob");  // mail waiting at the logon is an arrival too
        EXPECT_EQ(Notices, c.told) << testing::PrintToString(c.settings);
        EXPECT_NE(statusline().find("2 unread mails"), std::string::npos) << statusline();
        drvadvance(2000);
        EXPECT_GE(drvflashcount(drvmainwindow()), 2);  // the caption flashes all the same
        finish();
    }
}

// A large in-tray on an AdrMsgDB without the optional "AdrNew" has every link read, in slices: the logon
// ends and the main window takes commands while the count goes on.
class LargeInTrayTest : public MailWatchTest {
   protected:
    const int links = 3 * UNREADSLICE + 500;  // unread: 10, 2000 and the last

    void SetUp() override {
        MailWatchTest::SetUp();
        // Before the program runs, as another workstation would have made it.
        const MailDbDef* def = maildbdef(DB_ADRMSG);
        std::filesystem::remove(dir + "ADRMSGDB.DB");
        std::filesystem::remove(dir + "ADRMSGDB.IDX");
        IsamDb* db = isamcreate((dir + def->name).c_str(), 512, def->fields);
        ASSERT_NE(db, nullptr);
        isamhold(db);
        for (int i = 0; i < def->nindexes; ++i)
            ASSERT_EQ(isamaddindex(db, def->indexes[i].name, def->indexes[i].fields), 1);
        for (int id = 1; id <= links; ++id) {
            bool unread = id == 10 || id == 2000 || id == links;
            std::string m = msgid(id);
            const char* f[] = {"bob", m.c_str(), "alice", "01/05/91", "10:00:00", unread ? "*" : " ", nullptr};
            ASSERT_EQ(isamwrite(db, nullptr, f), 1);
        }
        isamrelease(db);
        isamclose(db);
        adduser("bob", "pw");
    }
    static int unread() {
        int n = 0;
        drvcall([&] { n = UnreadCount; });
        return n;
    }
};

// The count is exact once it has finished, changes made meanwhile ahead of it included.
TEST_F(LargeInTrayTest, IsCountedWhileTheMainWindowTakesCommands) {
    logonas("bob");
    EXPECT_EQ(unread(), -1);  // not counted yet
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Mail/New"));
    EXPECT_NE(drvdialog("SC_MAIL"), nullptr);
    EXPECT_EQ(unread(), -1);
    drop(DB_ADRMSG, &ixAdrMsg, {"bob", msgid(links)});  // ahead of the count: not counted
    drvadvance(100);
    EXPECT_EQ(unread(), 2);
    drvadvance(2000);
    EXPECT_GE(drvflashcount(drvmainwindow()), 2);  // the unread mail found flashes the window
    finish();
}

// The in-tray opened meanwhile is the user seeing the mail: the rest of the count flashes nothing.
TEST_F(LargeInTrayTest, OpeningTheInTrayWhileItIsCountedStopsTheFlashingNotTheCount) {
    logonas("bob");
    menu("File/Mail/Read", "SC_NEWMAIL");
    int flashes = drvflashcount(drvmainwindow());
    drvadvance(3000);
    EXPECT_EQ(unread(), 3);
    EXPECT_EQ(drvflashcount(drvmainwindow()), flashes);
    finish();
}
