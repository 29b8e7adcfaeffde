// The demo on terminals other than a modern UTF-8 one: what TERM and the locale allow, in and out.
// Where the locale is not UTF-8, tmux shows the bytes as UTF-8, so the program runs under
// script(1) and the test reads the bytes it wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmuxharness.h"

namespace {

struct TerminalType : ::testing::Test {
    TMUX t;
    std::string dir;
    void SetUp() override {
        if (!tmuxavailable()) GTEST_SKIP() << "tmux is not installed";
        char templ[] = "/tmp/larkterm.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override {
        tmuxend(&t);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    bool wait(const std::string& text) { return tmuxwait(&t, text); }
    bool gone(const std::string& text) { return tmuxwait(&t, text, 20000, true); }
    // The demo under script(1), which keeps every byte it writes in dir/out.
    void recorded(const std::vector<std::string>& env) {
        ASSERT_TRUE(tmuxstart(&t, {"script", "-q", "-f", "-e", "-c", DEMO_PATH, dir + "/out"}, 80, 24, env));
        ASSERT_TRUE(wait("Ready")) << tmuxdump(&t);
    }
    std::string out() {
        std::ifstream in(dir + "/out", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A locale of ISO-8859-1 made in dir: the machine need not have one.
    bool latin1(std::vector<std::string>* env) {
        std::string cmd = "localedef -i en_US -f ISO-8859-1 " + dir + "/en_US.ISO-8859-1 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(dir + "/en_US.ISO-8859-1")) return false;
        *env = {"LOCPATH=" + dir, "LANG=en_US.ISO-8859-1", "LC_ALL=en_US.ISO-8859-1", "TERM=xterm"};
        return true;
    }
};

size_t highbytes(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += c >= 0x80;
    return n;
}

TEST_F(TerminalType, ATerminalThatCannotPlaceTheCursorIsRefused) {
    for (const char* name : {"dumb", "no-such-terminal"}) {
        ASSERT_TRUE(tmuxstart(&t, {DEMO_PATH}, 80, 24, {std::string("TERM=") + name}));
        EXPECT_TRUE(wait(std::string("Cannot use the terminal \"") + name + "\".")) << tmuxdump(&t);
        EXPECT_TRUE(wait("[exited 1]")) << tmuxdump(&t);
    }
}

// Terminals without a screen of their own to leave: the last frame is cleared on the way out.
TEST_F(TerminalType, NoFrameStaysAfterTheEndOnATerminalWithoutAnAlternateScreen) {
    for (const char* name : {"vt100", "linux"}) {
        ASSERT_TRUE(tmuxstart(&t, {DEMO_PATH}, 80, 24, {std::string("TERM=") + name}));
        ASSERT_TRUE(wait("Ready")) << name << tmuxdump(&t);
        tmuxkeys(&t, {"M-f", "x"});
        EXPECT_TRUE(wait("[exited 0]")) << name << tmuxdump(&t);
        EXPECT_TRUE(gone("Ready")) << name << tmuxdump(&t);
        EXPECT_TRUE(gone("File  Edit")) << name << tmuxdump(&t);
    }
}

// vt100 in the C locale: frames in the terminal's line-drawing set, not one byte of UTF-8.
TEST_F(TerminalType, WithoutUtf8FramesUseTheLineDrawingSet) {
    recorded({"TERM=vt100", "LANG=C", "LC_ALL=C"});
    tmuxkeys(&t, {"M-f"});
    ASSERT_TRUE(wait("Exit")) << tmuxdump(&t);
    tmuxkeys(&t, {"Escape", "Escape"});
    ASSERT_TRUE(gone("Exit"));
    std::string bytes = out();
    EXPECT_EQ(highbytes(bytes), 0u);
    EXPECT_NE(bytes.find("\x1b)0"), std::string::npos) << "the line-drawing set is never chosen";
    // The top-left corner of the main window is the set's corner, shifted in.
    EXPECT_EQ(tmuxrow(&t, 0, true).rfind("\x0el", 0), 0u) << tmuxrow(&t, 0, true);
    EXPECT_EQ(tmuxrow(&t, 23, true).find("\x0ex\x0f"), 0u) << tmuxrow(&t, 23, true);
}

// A Latin-1 terminal: é comes in and goes out as the one byte 0xE9.
TEST_F(TerminalType, ALatin1TerminalTypesAndShowsItsOwnCharacters) {
    std::vector<std::string> env;
    if (!latin1(&env)) GTEST_SKIP() << "cannot make an ISO-8859-1 locale (localedef, package locales)";
    recorded(env);
    tmuxkeys(&t, {"M-f", "f"});
    ASSERT_TRUE(wait("Find what:")) << tmuxdump(&t);
    ASSERT_TRUE(tmuxsendbytes(&t, "caf\xe9"));
    tmuxkeys(&t, {"Enter"});
    ASSERT_TRUE(wait("Looking for")) << tmuxdump(&t);
    std::string bytes = out();
    EXPECT_NE(bytes.find("Looking for \"caf\xe9\""), std::string::npos);
    EXPECT_EQ(bytes.find("\xc3\xa9"), std::string::npos) << "UTF-8 reached a Latin-1 terminal";
}

// An invalid byte among UTF-8 input is dropped alone; what follows it arrives.
TEST_F(TerminalType, AnInvalidByteDropsOnlyItself) {
    ASSERT_TRUE(tmuxstart(&t, {DEMO_PATH}, 80, 24, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(wait("Ready")) << tmuxdump(&t);
    tmuxkeys(&t, {"M-f", "f"});
    ASSERT_TRUE(wait("Find what:")) << tmuxdump(&t);
    ASSERT_TRUE(tmuxsendbytes(&t,
                              "A\xff"
                              "B\xe9"
                              "C\xc3\xa9"));
    tmuxkeys(&t, {"Enter"});
    EXPECT_TRUE(wait("Looking for \"ABCé\"")) << tmuxdump(&t);
}

}  // namespace
