// larkadmin and larkpost as people use them: each runs in a tmux pane of its own 80x24 on a
// fresh database directory with a WIN.INI of its own; the test types keys and waits, within a
// bounded time, for what the screen must show.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "commandoutput.h"
#include "passwordvalue.h"

namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class E2E : public ::testing::Test {
   protected:
    std::string dir, socket;

    void SetUp() override {
        char templ[] = "/tmp/larke2e.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        std::filesystem::create_directory(dir + "/db");
        std::ofstream(dir + "/win.ini") << "[LARKPOST]\nDBPath=" << dir << "/db/\n";
        socket = "larke2e" + std::to_string(getpid());
    }
    void TearDown() override {
        tmux("kill-server");
        std::filesystem::remove_all(dir);
    }
    std::string tmux(const std::string& args) {
        return commandoutput(std::string(TMUX) + " -L " + socket + " " + args + " 2>&1");
    }

    void start(const std::string& program, int cols = 80, int rows = 24) {
        // The shell stays to write the program's exit code down.
        std::string command = "cd " + quote(dir) + " && WININI=" + quote(dir + "/win.ini") + " TERM=xterm-256color " +
                              program + "; echo $? > status.new && mv status.new status";
        tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -s e2e " +
             quote(command));
    }
    std::string screen() { return tmux("capture-pane -p -t e2e"); }
    std::string row(int r) {
        std::string out = tmux("capture-pane -p -t e2e -S " + std::to_string(r) + " -E " + std::to_string(r));
        return out.substr(0, out.find('\n'));
    }
    void keys(const std::string& k) { tmux("send-keys -t e2e " + k); }
    void type(const std::string& text) { tmux("send-keys -t e2e -l " + quote(text)); }

    // Waits up to 10 seconds for the screen to show text.
    bool shows(const std::string& text) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << screen();
        return false;
    }
    // Waits up to 10 seconds for text to be gone from the screen: a box or a view is taken down
    // by a redraw that may come after what was waited for shows.
    bool hides(const std::string& text) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (screen().find(text) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the screen kept showing \"" << text << "\":\n" << screen();
        return false;
    }
    // Waits up to 10 seconds for the program to end; its exit code, -1 when it did not end.
    // With wait 0 only looks: -2 while it runs.
    int ended(int wait = 10) {
        if (wait == 0) {
            std::ifstream in(dir + "/status");
            int code;
            return in >> code ? code : -2;
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream in(dir + "/status");
            int code;
            if (in >> code) return code;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string format(const std::string& f) {
        std::string t = tmux("display-message -p -t e2e '" + f + "'");
        while (!t.empty() && t.back() == '\n') t.pop_back();
        return t;
    }
    std::string title() { return format("#{pane_title}"); }
    // Waits up to 10 seconds for the pane's title to be (or, with gone, to stop being) text.
    bool titled(const std::string& text, bool gone = false) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if ((title() == text) != gone) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the title stayed \"" << title() << "\"";
        return false;
    }
    // A record written as another program on another workstation writes it.
    void put(const std::string& db, const std::vector<std::string>& values) {
        std::string command = std::string(ISAMTOOL) + " write " + quote(dir + "/db/" + db);
        for (const std::string& v : values) command += " " + quote(v);
        std::string out = commandoutput(command + " 2>&1; echo status $?");
        ASSERT_NE(out.find("status 0"), std::string::npos) << out;
    }
    // The databases, made by larkadmin, with the users alice and bob (password "pw").
    void databaseswithusers() {
        start(LARKADMIN);
        ASSERT_TRUE(shows("Larkpost Logon"));
        keys("Escape");
        ASSERT_EQ(ended(), 0);
        std::filesystem::remove(dir + "/status");
        for (std::string user : {"alice", "bob"}) {
            std::string pw = "pw";
            char value[PASSWORDVALUESIZE];
            ASSERT_EQ(passwordvalue(user.c_str(), pw.data(), value, sizeof value), 1);
            put("AddrssDB", {user, user + " Example", "", value, ""});
        }
    }
    // larkadmin on an empty directory, logged on as the first user, File Address New with the user
    // ID typed and not saved.
    void newaddresstyped(const std::string& userid) {
        start(LARKADMIN);
        ASSERT_TRUE(shows("Larkpost Logon"));
        type("talvo");
        keys("Enter");
        ASSERT_TRUE(shows("User talvo"));
        keys("M-f");
        ASSERT_TRUE(shows("Printer Setup..."));
        keys("a");
        keys("n");
        ASSERT_TRUE(shows("Enter the information."));
        type(userid);
    }
    // The program's process: the one child of the pane's shell.
    std::string pid() {
        std::string shell = tmux("display-message -p -t e2e '#{pane_pid}'");
        while (!shell.empty() && shell.back() == '\n') shell.pop_back();
        std::ifstream in("/proc/" + shell + "/task/" + shell + "/children");
        std::string p;
        in >> p;
        return p;
    }
};

TEST_F(E2E, AdminOnAnEmptyDirectoryLogsOnTheFirstUserWithOnlyAddressesLeft) {
    start(LARKADMIN);
    ASSERT_TRUE(shows("Enter your user ID and password."));
    ASSERT_TRUE(shows("Larkpost Logon"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/db/ADDRSSDB.IDX"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/db/larkpost.hlp"));
    type("talvo");
    keys("Tab");
    type("anything");
    keys("Enter");
    ASSERT_TRUE(shows("Larkpost  New -    User talvo"));
    ASSERT_TRUE(shows("Choose an item from the File menu."));
    keys("M-f");
    ASSERT_TRUE(shows("Printer Setup..."));
    EXPECT_EQ(row(2).rfind("│┌────", 0), 0u) << "the pop-up has its top edge under the bar:\n" << screen();
    keys("b");  // Bulletin is grey: nothing opens
    keys("a");  // Address is not
    ASSERT_TRUE(shows("Open"));
    EXPECT_EQ(screen().find("Read"), std::string::npos) << "the Bulletin submenu opened:\n" << screen();
    keys("Escape");
    keys("Escape");
    keys("M-f");
    ASSERT_TRUE(shows("Exit"));
    keys("x");
    EXPECT_EQ(ended(), 0);
}

TEST_F(E2E, UserProgramOnAnEmptyDirectoryFindsNoDatabases) {
    start(LARKPOST);
    ASSERT_TRUE(shows("Can't find database files"));
    keys("Enter");
    ASSERT_TRUE(shows("File not found"));
    keys("Enter");
    EXPECT_EQ(ended(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/db"));
}

TEST_F(E2E, ReindexRequestFromOutsideAndTheEndOfTheSession) {
    start(LARKADMIN);
    ASSERT_TRUE(shows("Larkpost Logon"));
    type("talvo");
    keys("Enter");
    ASSERT_TRUE(shows("User talvo"));
    std::string out = commandoutput(std::string(LARKADMIN) + " --reindex " + pid() + " 2>&1");
    EXPECT_NE(out.find("re-index requested"), std::string::npos) << out;
    ASSERT_TRUE(shows("Database has been reindexed"));
    keys("Enter");
    commandoutput("kill -TERM " + pid());
    EXPECT_EQ(ended(), 0);
}

// Mail that another workstation writes is seen within the interval of the cheap watch: the bell,
// the terminal's title and the count on the status line tell it, and the title goes back once
// the in-tray is open.
TEST_F(E2E, NewMailIsToldInTheTerminalWithinSeconds) {
    databaseswithusers();
    std::ofstream(dir + "/win.ini") << "[LARKPOST]\nDBPath=" << dir << "/db/\nNewMailCheck=1\n";
    start(LARKPOST);
    ASSERT_TRUE(shows("Larkpost Logon"));
    type("bob");
    keys("Tab");
    type("pw");
    keys("Enter");
    ASSERT_TRUE(shows("Choose an item from the File menu."));
    EXPECT_NE(title(), "Larkpost: new mail");
    EXPECT_EQ(format("#{window_bell_flag}"), "0");
    EXPECT_EQ(screen().find("unread"), std::string::npos) << screen();

    put("MssgDB", {"       0", "Lunch", "At one?", "M", "", "alice"});
    put("AdrMsgDB", {"bob", "       0", "alice", "01/05/91", "12:00:00", "*"});
    ASSERT_TRUE(titled("Larkpost: new mail"));
    ASSERT_TRUE(shows("1 unread mail"));
    EXPECT_EQ(format("#{window_bell_flag}"), "1");  // the bell rang with it

    keys("M-f");
    ASSERT_TRUE(shows("Printer Setup..."));
    keys("m");
    keys("r");
    ASSERT_TRUE(shows("New Mail"));
    EXPECT_TRUE(titled("Larkpost: new mail", true));
    // Find's key reaches the program through the terminal, whatever window is open.
    keys("C-f");
    ASSERT_TRUE(shows("Words:"));
    type("lunch");
    keys("Enter");
    ASSERT_TRUE(shows("Your mail: 1 found"));
    commandoutput("kill -TERM " + pid());
    EXPECT_EQ(ended(), 0);
}

// The export as a user runs it: the program's own logon in the terminal, then the file, and the
// program ends; refused at the logon, it writes nothing and says so in its exit status.
TEST_F(E2E, ExportMboxLogsOnThenWritesTheMailAndEnds) {
    databaseswithusers();
    put("MssgDB", {"       0", "Lunch", "At one?", "M", "", "alice"});
    put("AdrMsgDB", {"bob", "       0", "alice", "01/05/91", "12:00:00", "*"});
    std::string file = dir + "/bob.mbox";
    start(std::string(LARKPOST) + " --export-mbox " + quote(file));
    ASSERT_TRUE(shows("Larkpost Logon"));
    type("bob");
    keys("Tab");
    type("pw");
    keys("Enter");
    EXPECT_EQ(ended(), 0);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("From alice@larkpost.invalid Sat Jan  5 12:00:00 1991\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nSubject: Lunch\n"), std::string::npos) << text;

    std::filesystem::remove(dir + "/status");
    std::string other = dir + "/other.mbox";
    start(std::string(LARKPOST) + " --export-mbox " + quote(other));
    ASSERT_TRUE(shows("Larkpost Logon"));
    keys("Escape");
    EXPECT_EQ(ended(), 1);
    EXPECT_FALSE(std::filesystem::exists(other));
}

// The first screen is drawn whole: the rule above the status line meets the frame on both
// sides, and the logon's caption runs to its frame's top-right corner.
TEST_F(E2E, TheFirstScreenHasTheStatusRuleAndWholeCaptions) {
    start(LARKADMIN);
    ASSERT_TRUE(shows("Enter your user ID and password."));
    ASSERT_TRUE(shows("Larkpost Logon"));
    std::string all = screen();
    std::vector<std::string> rows;
    for (int r = 0; r < 24; r++) rows.push_back(row(r));
    ASSERT_EQ(rows.size(), 24u) << all;
    EXPECT_EQ(rows[22].rfind("├──", 0), 0u) << all;
    EXPECT_EQ(rows[22].substr(rows[22].size() - 9), "──┤") << all;
    for (const std::string& r : rows)
        if (r.find("Larkpost Logon") != std::string::npos) {
            std::string tail = r.substr(r.find("Larkpost Logon"));
            EXPECT_NE(tail.find("╗"), std::string::npos) << r;
            EXPECT_EQ(tail.find("║"), std::string::npos) << r;
        }
}

// Ctrl+C with typed text not saved asks first; No (the default) goes back to the text, Yes ends.
TEST_F(E2E, CtrlCWithTypedTextAsksBeforeEnding) {
    ASSERT_NO_FATAL_FAILURE(newaddresstyped("newcomer"));
    keys("C-c");
    ASSERT_TRUE(shows("What you typed is not saved."));
    keys("Enter");
    ASSERT_TRUE(shows("Enter the information."));
    EXPECT_TRUE(hides("What you typed"));
    EXPECT_NE(screen().find("newcomer"), std::string::npos) << screen();
    EXPECT_EQ(ended(0), -2) << "the program ended";
    keys("C-c");
    ASSERT_TRUE(shows("What you typed is not saved."));
    keys("y");
    EXPECT_EQ(ended(), 0);
}

// A terminal smaller than the screen: the notice fits it, and the view follows the field that
// takes the keys, to the right and down.
TEST_F(E2E, OnASmallTerminalTheViewFollowsTheFocusedField) {
    start(LARKADMIN, 40, 12);
    ASSERT_TRUE(shows(" Terminal 40x12; the screen needs 80x24"));
    ASSERT_TRUE(shows("User ID:"));
    type("talvo");
    keys("Enter");
    ASSERT_TRUE(shows("File  Edit  Help"));
    keys("M-f");
    keys("a");
    keys("n");
    ASSERT_TRUE(shows("User ID:"));
    type("uid");
    keys("Tab");
    type("Name");
    keys("Tab");
    type("first line");
    keys("Enter");
    type("the second line, which runs far to the right");
    ASSERT_TRUE(shows("far to the right"));
    EXPECT_TRUE(hides("User ID:")) << "the view goes down and right";
    EXPECT_TRUE(shows(" Terminal 40x12; the screen needs 80x24"));
    keys("C-c");
    ASSERT_TRUE(shows("What you typed"));
    keys("y");
    EXPECT_EQ(ended(), 0);
}

// Escape in a record window with typed text asks before the text goes: Enter takes No (the
// default) and the typing goes on in the same field; y closes the window, and Exit then ends
// without a question.
TEST_F(E2E, EscapeWithTypedTextAsksBeforeClosingTheWindow) {
    ASSERT_NO_FATAL_FAILURE(newaddresstyped("newcomer"));
    keys("Escape");
    ASSERT_TRUE(shows("Close the window and lose it?"));
    keys("Enter");
    type("2");
    ASSERT_TRUE(shows("newcomer2"));
    EXPECT_TRUE(hides("lose it?"));
    keys("Escape");
    ASSERT_TRUE(shows("Close the window and lose it?"));
    keys("y");
    ASSERT_TRUE(shows("Choose an item from the File menu."));
    EXPECT_TRUE(hides("newcomer"));
    keys("M-f");
    ASSERT_TRUE(shows("Printer Setup..."));
    keys("x");
    EXPECT_EQ(ended(), 0);
}

// The terminal going away (a closed terminal window, a lost connection) with typed text in a record
// window: the program cannot ask anyone, so it ends instead of waiting for an answer for ever.
TEST_F(E2E, AHangUpWithTypedTextEndsTheProgramUnasked) {
    ASSERT_NO_FATAL_FAILURE(newaddresstyped("newcomer"));
    ASSERT_TRUE(shows("newcomer"));
    const std::string program = pid();
    ASSERT_FALSE(program.empty());
    tmux("kill-server");  // the terminal is gone: the program gets its hang-up
    auto gone = [&] {
        std::ifstream stat("/proc/" + program + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t close = text.rfind(')');
        return text.empty() || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z');
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(gone()) << "larkadmin " << program << " still runs after its terminal went away";
    if (!gone()) kill(std::stoi(program), SIGKILL);
}

}  // namespace
