// The demo on terminals other than a modern UTF-8 one: what TERM and the locale allow, in and out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmuxharness.h"

namespace {

struct TerminalType : ::testing::Test {
    TMUX t;
    void SetUp() override {
        if (!tmuxavailable()) GTEST_SKIP() << "tmux is not installed";
    }
    bool wait(const std::string& text) { return tmuxwait(&t, text); }
    bool gone(const std::string& text) { return tmuxwait(&t, text, 20000, true); }
};

TEST_F(TerminalType, ATerminalThatCannotPlaceTheCursorIsRefused) {
    for (const char* name : {"dumb", "no-such-terminal"}) {
        ASSERT_TRUE(tmuxstart(&t, {DEMO_PATH}, 80, 24, {std::string("TERM=") + name}));
        EXPECT_TRUE(wait(std::string("Cannot use the terminal \"") + name + "\".")) << tmuxdump(&t);
        EXPECT_TRUE(wait("[exited 1]")) << tmuxdump(&t);
    }
}

}  // namespace
