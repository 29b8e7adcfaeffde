// A day at the office on the installed programs: the administrator makes the databases and two
// users; alice and bob, each in a terminal of their own on the same database directory, change
// their passwords, exchange mail, file and read a bulletin under two topics, meet a topic held by
// the other, print a mail to a PDF file and look at Help and About. Every step waits, within a
// bounded time, for what the screen must show before the next keys go.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

#include "tmuxharness.h"

namespace {

std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// The screen column of a byte offset in a row (UTF-8, one column a character).
size_t column(const std::string& row, size_t at) {
    size_t n = 0;
    for (size_t i = 0; i < at; i++) n += (static_cast<unsigned char>(row[i]) & 0xc0) != 0x80;
    return n;
}

class Office : public ::testing::Test {
   protected:
    std::string dir, wininit, pdf;
    // The database directory as alice (and the administrator) and as bob see it: one
    // directory, or, with LARK_SHARED_DIRS=DIR/:OTHER/, one shared directory through two
    // mounts (scripts/shared-dir runs the test so).
    std::string dbdir, bobdbdir, bobwinini;

    void SetUp() override {
        if (!tmuxavailable()) GTEST_SKIP() << "no tmux";
        char templ[] = "/tmp/larksystem.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        std::filesystem::create_directory(dir + "/db");
        dbdir = bobdbdir = dir + "/db/";
        if (const char* shared = std::getenv("LARK_SHARED_DIRS")) {
            std::string both = shared;
            size_t colon = both.find(':');
            ASSERT_NE(colon, std::string::npos) << "LARK_SHARED_DIRS is DIR/:OTHER/";
            dbdir = both.substr(0, colon);
            bobdbdir = both.substr(colon + 1);
        }
        pdf = dir + "/mail.pdf";
        wininit = dir + "/win.ini";
        bobwinini = dir + "/bob.ini";
        // Under the sanitizers: fontconfig keeps its caches to the end of a process that printed,
        // behind pointers the leak checker does not follow; not leaks of ours.
        std::ofstream(dir + "/lsan.supp") << "leak:libfontconfig.so\n";
        for (const auto& [ini, db] : {std::pair{wininit, dbdir}, std::pair{bobwinini, bobdbdir}})
            std::ofstream(ini) << "[LARKPOST]\nDBPath=" << db << "\n\n[windows]\ndevice=PDF Printer,PDF," << pdf
                               << "\n";
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    bool start(TMUX* t, const std::string& program, bool bob = false) {
        return tmuxstart(t, {std::string(BINDIR) + "/" + program}, 80, 24,
                         {"WININI=" + (bob ? bobwinini : wininit), "TERM=xterm-256color", "HOME=" + dir,
                          "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp"});
    }
    // Waits up to ten seconds for text (or for it to go).
    static bool see(TMUX* t, const std::string& text, bool gone = false) {
        if (tmuxwait(t, text, 10000, gone)) return true;
        ADD_FAILURE() << "the screen " << (gone ? "still shows" : "never showed") << " \"" << text << "\":\n"
                      << tmuxdump(t);
        return false;
    }
    // The logon of a user with a password (empty for a new address); with newpassword the
    // password is changed and confirmed on the way.
    static bool logon(TMUX* t, const std::string& id, const std::string& password,
                      const std::string& newpassword = "") {
        if (!see(t, "Larkpost Logon")) return false;
        tmuxtype(t, id);
        tmuxkeys(t, {"Tab"});
        if (!password.empty()) tmuxtype(t, password);
        tmuxkeys(t, {"Tab"});
        if (!newpassword.empty()) tmuxtype(t, newpassword);
        tmuxkeys(t, {"Enter"});
        if (!newpassword.empty()) {
            if (!see(t, "Pass Word Confirmation")) return false;
            tmuxtype(t, newpassword);
            tmuxkeys(t, {"Enter"});
            if (!see(t, "New Pass Word Accepted")) return false;
            tmuxkeys(t, {"Enter"});
        }
        return see(t, "Choose an item from the File menu.");
    }
    // How many different forms the caption row (with its colours) takes within ms.
    static size_t captionforms(TMUX* t, int ms) {
        std::set<std::string> forms;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            forms.insert(tmuxrow(t, 0, true));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return forms.size();
    }
    // Waits until a row of the screen holds both texts.
    static bool samerow(TMUX* t, const std::string& a, const std::string& b) {
        std::pair<std::string, std::string> arg{a, b};
        auto pred = [](const std::vector<std::string>& rows, void* p) {
            auto* both = static_cast<std::pair<std::string, std::string>*>(p);
            for (const std::string& row : rows)
                if (row.find(both->first) != std::string::npos && row.find(both->second) != std::string::npos)
                    return true;
            return false;
        };
        if (tmuxwaitfor(t, pred, &arg, 10000)) return true;
        ADD_FAILURE() << "no row holds \"" << a << "\" and \"" << b << "\":\n" << tmuxdump(t);
        return false;
    }
    // Waits until text shows right of the "Add ->" button: in the list it moves things to.
    static bool moved(TMUX* t, const std::string& text) {
        std::string arg = text;
        auto pred = [](const std::vector<std::string>& rows, void* p) {
            const std::string& want = *static_cast<std::string*>(p);
            size_t button = std::string::npos;
            for (const std::string& row : rows)
                if (size_t at = row.find("Add ->"); at != std::string::npos) button = column(row, at);
            if (button == std::string::npos) return false;
            for (const std::string& row : rows)
                for (size_t at = row.find(want); at != std::string::npos; at = row.find(want, at + 1))
                    if (column(row, at) > button) return true;
            return false;
        };
        if (tmuxwaitfor(t, pred, &arg, 10000)) return true;
        ADD_FAILURE() << "\"" << text << "\" never showed right of \"Add ->\":\n" << tmuxdump(t);
        return false;
    }
    // Saves the record window and answers the confirmation.
    static bool saved(TMUX* t, const std::string& key, const std::string& confirmation) {
        tmuxkeys(t, {key});
        if (!see(t, confirmation)) return false;
        tmuxkeys(t, {"Enter"});
        return see(t, confirmation, true);
    }
    static bool exitprogram(TMUX* t) {
        tmuxkeys(t, {"M-f"});
        if (!see(t, "Exit")) return false;
        tmuxkeys(t, {"x"});
        return see(t, "[exited 0]");
    }
};

TEST_F(Office, TwoUsersOnOneDirectoryFromTheFirstLogonToPrintedMail) {
    TMUX admin, a, b;

    // The administrator on the empty directory: the databases, then two addresses.
    ASSERT_TRUE(start(&admin, "larkadmin"));
    ASSERT_TRUE(logon(&admin, "TALVO", ""));
    EXPECT_TRUE(std::filesystem::exists(dbdir + "ADDRSSDB.IDX"));
    const struct {
        const char *id, *name, *misc;
    } users[] = {{"alice", "Alice Archer", "Room 1"}, {"bob", "Bob Baker", "Room 2"}};
    tmuxkeys(&admin, {"M-f", "a", "n"});
    ASSERT_TRUE(see(&admin, "Misc. Information:"));
    for (const auto& u : users) {
        tmuxtype(&admin, u.id);
        tmuxkeys(&admin, {"Tab"});
        tmuxtype(&admin, u.name);
        tmuxkeys(&admin, {"Tab"});
        tmuxtype(&admin, u.misc);
        ASSERT_TRUE(saved(&admin, "M-s", "Save Successful"));
        // The window is cleared for the next address.
        ASSERT_TRUE(see(&admin, u.name, true));
    }
    tmuxkeys(&admin, {"M-c"});
    ASSERT_TRUE(see(&admin, "Misc. Information:", true));
    ASSERT_TRUE(exitprogram(&admin));

    // Each user's first logon, with the password changed.
    ASSERT_TRUE(start(&a, "larkpost"));
    ASSERT_TRUE(logon(&a, "alice", "", "apple1"));
    ASSERT_TRUE(start(&b, "larkpost", true));
    ASSERT_TRUE(logon(&b, "bob", "", "pear22"));
    // No mail for alice: her caption stays still (what makes bob's flashing mean something).
    EXPECT_EQ(captionforms(&a, 2500), 1u) << tmuxdump(&a);
    ASSERT_TRUE(exitprogram(&b));

    // alice writes to bob.
    tmuxkeys(&a, {"M-f", "m", "n"});
    ASSERT_TRUE(see(&a, "Send Mail"));
    tmuxtype(&a, "Lunch on Friday");
    // Subject, Add, Remove, then the address list; Home chooses its first entry (Alice), Down bob.
    tmuxkeys(&a, {"Tab", "Tab", "Tab", "Home", "Down", "BTab", "BTab", "Space"});
    ASSERT_TRUE(moved(&a, "Bob Baker"));
    tmuxkeys(&a, {"Tab", "Tab", "Tab", "Tab"});
    tmuxtype(&a, "Shall we meet at noon?");
    ASSERT_TRUE(saved(&a, "M-s", "Send Successful"));
    tmuxkeys(&a, {"M-c"});
    ASSERT_TRUE(see(&a, "Send Mail", true));

    // bob logs on again with his new password: the look-up right after the logon finds the mail
    // and the caption flashes.
    ASSERT_TRUE(start(&b, "larkpost", true));
    ASSERT_TRUE(logon(&b, "bob", "pear22"));
    EXPECT_GE(captionforms(&b, 3000), 2u) << "the caption did not flash:\n" << tmuxdump(&b);
    tmuxkeys(&b, {"M-f", "m", "r"});
    ASSERT_TRUE(see(&b, "New Mail"));
    ASSERT_TRUE(see(&b, "You have 1"));
    ASSERT_TRUE(samerow(&b, "alice", "Lunch on Friday"));
    tmuxkeys(&b, {"M-r"});
    ASSERT_TRUE(see(&b, "Read Mail"));
    ASSERT_TRUE(see(&b, "From: Alice Archer"));
    ASSERT_TRUE(see(&b, "Shall we meet at noon?"));

    // Printed to the PDF file the device names.
    tmuxkeys(&b, {"M-p"});
    std::string text;
    for (int i = 0; i < 100 && text.find("Shall we meet at noon?") == std::string::npos; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::filesystem::exists(pdf)) text = run(std::string(PDFTOTEXT) + " '" + pdf + "' - 2>/dev/null");
    }
    EXPECT_NE(text.find("Alice Archer"), std::string::npos) << text;
    EXPECT_NE(text.find("Lunch on Friday"), std::string::npos) << text;
    EXPECT_NE(text.find("Shall we meet at noon?"), std::string::npos) << text;

    // The reply goes back to alice with the subject kept.
    tmuxkeys(&b, {"M-e"});
    ASSERT_TRUE(see(&b, "Send Mail"));
    ASSERT_TRUE(moved(&b, "Alice Archer"));
    ASSERT_TRUE(see(&b, "Lunch on Friday"));
    tmuxkeys(&b, {"Tab", "Tab", "Tab", "Tab", "Tab"});
    tmuxtype(&b, "Yes, at noon.");
    ASSERT_TRUE(saved(&b, "M-s", "Send Successful"));
    tmuxkeys(&b, {"M-c"});
    ASSERT_TRUE(see(&b, "Send Mail", true));

    tmuxkeys(&a, {"M-f", "m", "r"});
    ASSERT_TRUE(see(&a, "New Mail"));
    ASSERT_TRUE(see(&a, "You have 1"));
    ASSERT_TRUE(samerow(&a, "bob", "Lunch on Friday"));
    tmuxkeys(&a, {"M-r"});
    ASSERT_TRUE(see(&a, "From: Bob Baker"));
    ASSERT_TRUE(see(&a, "Yes, at noon."));
    tmuxkeys(&a, {"M-c"});
    ASSERT_TRUE(see(&a, "Read Mail", true));

    // alice makes two topics and files a bulletin under both.
    tmuxkeys(&a, {"M-f", "t", "n"});
    ASSERT_TRUE(see(&a, "Description:"));
    for (const char* topic : {"Sales", "Canteen"}) {
        tmuxtype(&a, topic);
        tmuxkeys(&a, {"Tab"});
        tmuxtype(&a, std::string("All about ") + topic);
        ASSERT_TRUE(saved(&a, "M-s", "Save Successful"));
        ASSERT_TRUE(see(&a, std::string("All about ") + topic, true));
    }
    tmuxkeys(&a, {"M-c"});
    ASSERT_TRUE(see(&a, "Description:", true));
    tmuxkeys(&a, {"M-f", "b", "n"});
    ASSERT_TRUE(see(&a, "Bulletin Board"));
    ASSERT_TRUE(see(&a, "Sales"));
    tmuxtype(&a, "Lunch menu");
    // Each Add moves the first topic left in the list.
    tmuxkeys(&a, {"Tab", "Tab", "Tab", "Home", "BTab", "BTab", "Space"});
    ASSERT_TRUE(moved(&a, "Canteen"));
    tmuxkeys(&a, {"Tab", "Tab", "Home", "BTab", "BTab", "Space"});
    // Sales has gone from the left of the Add row, where it came up after Canteen's move.
    auto salesmoved = [](const std::vector<std::string>& rows, void*) {
        for (const std::string& row : rows)
            if (row.find("Add ->") != std::string::npos) return row.find("Sales") == std::string::npos;
        return false;
    };
    ASSERT_TRUE(tmuxwaitfor(&a, salesmoved, nullptr, 10000)) << tmuxdump(&a);
    ASSERT_TRUE(moved(&a, "Sales"));
    tmuxkeys(&a, {"Tab", "Tab", "Tab", "Tab"});
    tmuxtype(&a, "Soup today.");
    ASSERT_TRUE(saved(&a, "M-s", "Save Successful"));
    tmuxkeys(&a, {"M-c"});
    ASSERT_TRUE(see(&a, "Bulletin Board", true));

    // bob reads it by either topic.
    for (const char* pick : {"Home", "End"}) {  // Canteen, then Sales
        tmuxkeys(&b, {"M-f", "b", "r"});
        ASSERT_TRUE(see(&b, "Topic List"));
        tmuxkeys(&b, {pick, "Enter"});
        ASSERT_TRUE(see(&b, "Bulletin List"));
        ASSERT_TRUE(see(&b, "Lunch menu"));
        tmuxkeys(&b, {"Home", "Enter"});
        ASSERT_TRUE(see(&b, "Soup today."));
        ASSERT_TRUE(see(&b, "Bulletin List", true));
        EXPECT_TRUE(moved(&b, "Canteen"));
        EXPECT_TRUE(moved(&b, "Sales"));
        tmuxkeys(&b, {"M-c"});
        ASSERT_TRUE(see(&b, "Bulletin Board", true));
    }

    // alice holds the topic Sales open; bob's Save of it is refused.
    tmuxkeys(&a, {"M-f", "t", "o"});
    ASSERT_TRUE(see(&a, "Topic List"));
    tmuxkeys(&a, {"End", "Enter"});
    ASSERT_TRUE(see(&a, "All about Sales"));
    ASSERT_TRUE(see(&a, "Update - Topic"));
    tmuxkeys(&b, {"M-f", "t", "o"});
    ASSERT_TRUE(see(&b, "Topic List"));
    tmuxkeys(&b, {"End", "Enter"});
    ASSERT_TRUE(see(&b, "All about Sales"));
    tmuxkeys(&b, {"Tab", "End"});
    tmuxtype(&b, " and more");
    ASSERT_TRUE(saved(&b, "M-s", "Save failed!  Topic locked by alice"));
    // The lock is taken when the topic is opened: once alice has closed it, bob opens it anew.
    tmuxkeys(&a, {"M-c"});
    ASSERT_TRUE(see(&a, "All about Sales", true));
    tmuxkeys(&b, {"M-c"});  // the refused words are not saved: asked, and lost
    ASSERT_TRUE(see(&b, "Close the window and lose it?"));
    tmuxkeys(&b, {"y"});
    ASSERT_TRUE(see(&b, "All about Sales", true));
    tmuxkeys(&b, {"M-f", "t", "o"});
    ASSERT_TRUE(see(&b, "Topic List"));
    tmuxkeys(&b, {"End", "Enter"});
    ASSERT_TRUE(see(&b, "All about Sales"));
    tmuxkeys(&b, {"Tab", "End"});
    tmuxtype(&b, " and more");
    ASSERT_TRUE(saved(&b, "M-s", "Save Successful"));
    tmuxkeys(&b, {"M-c"});
    ASSERT_TRUE(see(&b, "All about Sales", true));
    std::string topics = run(std::string(BINDIR) + "/isamtool dump '" + dbdir + "TopicDB' 2>&1");
    EXPECT_NE(topics.find("All about Sales and more"), std::string::npos) << topics;

    // Help and About.
    tmuxkeys(&b, {"M-h", "i"});
    ASSERT_TRUE(see(&b, "Larkpost Help"));
    ASSERT_TRUE(see(&b, "Logging on"));
    tmuxkeys(&b, {"Escape"});
    ASSERT_TRUE(see(&b, "Larkpost Help", true));
    tmuxkeys(&b, {"M-h", "a"});
    ASSERT_TRUE(see(&b, "Larkpost Ver. 2.0"));
    tmuxkeys(&b, {"Enter"});
    ASSERT_TRUE(see(&b, "Larkpost Ver. 2.0", true));

    ASSERT_TRUE(exitprogram(&a));
    ASSERT_TRUE(exitprogram(&b));
    int status = -1;
    std::string check = run(std::string(BINDIR) + "/isamtool check '" + dbdir + "AddrssDB' '" + dbdir + "AdrMsgDB' '" +
                                dbdir + "MssgDB' '" + dbdir + "TopicDB' '" + dbdir + "TopMsgDB' 2>&1",
                            &status);
    EXPECT_EQ(status, 0) << check;
}

}  // namespace
