// The platform demo in a real terminal (tmux), driven by keys and the mouse as a person would,
// checked by what the screen shows.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tmuxharness.h"

namespace {

struct Demo : ::testing::Test {
    TMUX t;

    void start(const std::vector<std::string>& args = {}, int cols = 80, int rows = 24,
               const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv{DEMO_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(tmuxstart(&t, argv, cols, rows, env));
        ASSERT_TRUE(tmuxwait(&t, "Ready")) << tmuxdump(&t);
    }
    void SetUp() override {
        if (!tmuxavailable()) GTEST_SKIP() << "tmux is not installed";
    }
    bool wait(const std::string& text) { return tmuxwait(&t, text); }
    bool gone(const std::string& text) { return tmuxwait(&t, text, 20000, true); }
    bool find(const std::string& text, int* col, int* row) { return tmuxfind(&t, text, col, row); }
    std::string row(int r) { return tmuxscreen(&t).at((size_t)r); }
};

TEST_F(Demo, MenusOpenWithAltLetterAndF10AndChooseItems) {
    start();
    EXPECT_TRUE(tmuxkeys(&t, {"M-f"}));
    EXPECT_TRUE(wait("Controls...")) << tmuxdump(&t);
    EXPECT_TRUE(wait("Exit"));
    tmuxkeys(&t, {"Escape", "Escape"});
    EXPECT_TRUE(gone("Controls...")) << tmuxdump(&t);

    // F10 goes to the bar; Down opens File, Right moves on to Edit and View.
    tmuxkeys(&t, {"F10", "Down"});
    EXPECT_TRUE(wait("Controls...")) << tmuxdump(&t);
    tmuxkeys(&t, {"Right"});
    EXPECT_TRUE(wait("Shift+Del")) << tmuxdump(&t);
    EXPECT_TRUE(gone("Controls..."));
    tmuxkeys(&t, {"Right"});
    EXPECT_TRUE(wait("Message box...")) << tmuxdump(&t);
    // A mnemonic chooses the item: a message box with its icon and buttons.
    tmuxkeys(&t, {"m"});
    EXPECT_TRUE(wait("Keep the changes made in the demo?")) << tmuxdump(&t);
    EXPECT_TRUE(wait("(?)"));
    EXPECT_TRUE(wait("[ Cancel ]"));
    tmuxkeys(&t, {"Escape"});
    EXPECT_TRUE(wait("You chose Cancel")) << tmuxdump(&t);

    // Alt+letter then an item's letter, into a sub-menu: Size is a check-marked pair.
    tmuxkeys(&t, {"M-v", "s"});
    EXPECT_TRUE(wait("✓Small")) << tmuxdump(&t);
    tmuxkeys(&t, {"l"});
    EXPECT_TRUE(wait("Size: large")) << tmuxdump(&t);
    tmuxkeys(&t, {"M-v", "s"});
    EXPECT_TRUE(wait("✓Large")) << tmuxdump(&t);
    tmuxkeys(&t, {"Escape", "Escape", "Escape"});
    EXPECT_TRUE(gone("✓Large"));

    // Alt+Space opens the system menu, with the program's own item at its end.
    tmuxkeys(&t, {"M-Space"});
    EXPECT_TRUE(wait("About!")) << tmuxdump(&t);
    EXPECT_TRUE(wait("Close"));
    tmuxkeys(&t, {"Escape"});
    EXPECT_TRUE(gone("About!")) << tmuxdump(&t);
}

TEST_F(Demo, DialogTakesUtf8TabsThroughControlsEnterAndEscape) {
    start();
    tmuxkeys(&t, {"M-f", "c"});
    ASSERT_TRUE(wait("Colours:")) << tmuxdump(&t);
    tmuxtype(&t, "Ünïcødé 日本");
    EXPECT_TRUE(wait("Name:       Ünïcødé 日本")) << tmuxdump(&t);
    // Tab to the password field: the typing shows masked.
    tmuxkeys(&t, {"Tab"});
    tmuxtype(&t, "pässwd");
    EXPECT_TRUE(wait("Password:   ******")) << tmuxdump(&t);
    // The multi-line field takes Enter as a line break.
    tmuxkeys(&t, {"Tab"});
    tmuxtype(&t, "one");
    tmuxkeys(&t, {"Enter"});
    tmuxtype(&t, "two");
    EXPECT_TRUE(wait("Notes:      one")) << tmuxdump(&t);
    EXPECT_TRUE(wait("            two"));
    // Shift+Tab back to the first field selects its text: typing replaces it.
    tmuxkeys(&t, {"BTab", "BTab"});
    tmuxtype(&t, "Zoë");
    EXPECT_TRUE(wait("Name:       Zoë ")) << tmuxdump(&t);
    // On to the list, down two entries; Enter presses the default button.
    tmuxkeys(&t, {"Tab", "Tab", "Tab", "Down", "Down", "Enter"});
    EXPECT_TRUE(wait("Hello, Zoë.")) << tmuxdump(&t);
    EXPECT_TRUE(wait("Your colour: Blue; size small."));
    tmuxkeys(&t, {"Enter"});
    EXPECT_TRUE(wait("Controls: Zoë")) << tmuxdump(&t);
    EXPECT_TRUE(gone("Colours:"));

    // Escape cancels the dialog.
    tmuxkeys(&t, {"M-f", "c"});
    ASSERT_TRUE(wait("Colours:")) << tmuxdump(&t);
    tmuxkeys(&t, {"Escape"});
    EXPECT_TRUE(wait("Controls: cancelled")) << tmuxdump(&t);
    EXPECT_TRUE(gone("Colours:"));
}

TEST_F(Demo, MouseClicksMenusListEntriesButtonsAndWheel) {
    start();
    int c, r;
    ASSERT_TRUE(find("File", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c, r);
    ASSERT_TRUE(wait("Controls...")) << tmuxdump(&t);
    ASSERT_TRUE(find("Controls...", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c, r);
    ASSERT_TRUE(wait("Colours:")) << tmuxdump(&t);

    // A click selects an entry (drawn highlighted); a double-click chooses it.
    ASSERT_TRUE(find("Green", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c, r);
    struct Lit {
        TMUX* t;
        int row;
    } lit{&t, r};
    EXPECT_TRUE(tmuxwaitfor(
        &t,
        [](const std::vector<std::string>&, void* arg) {
            Lit* l = (Lit*)arg;
            return tmuxrow(l->t, l->row, true).find("\033[44mGreen") != std::string::npos;
        },
        &lit))
        << tmuxrow(&t, r, true);
    ASSERT_TRUE(find("Grey", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c, r, 2);
    EXPECT_TRUE(wait("You double-clicked Grey.")) << tmuxdump(&t);
    tmuxkeys(&t, {"Enter"});
    EXPECT_TRUE(gone("You double-clicked")) << tmuxdump(&t);

    // The wheel scrolls the list: the first entries go out of sight.
    ASSERT_TRUE(find("Aqua", &c, &r)) << tmuxdump(&t);
    tmuxwheel(&t, c, r + 2, -3);
    EXPECT_TRUE(gone("Aqua")) << tmuxdump(&t);
    // ... and a multi-line field, clicked into and filled beyond its rows.
    ASSERT_TRUE(find("Notes:", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c + 14, r);
    for (int k = 1; k <= 8; k++) {
        tmuxtype(&t, "line " + std::to_string(k));
        if (k < 8) tmuxkeys(&t, {"Enter"});
    }
    EXPECT_TRUE(wait("line 8")) << tmuxdump(&t);
    EXPECT_TRUE(gone("line 1 "));
    tmuxwheel(&t, c + 14, r + 1, 5);
    EXPECT_TRUE(wait("line 1 ")) << tmuxdump(&t);
    EXPECT_TRUE(gone("line 8"));
    ASSERT_TRUE(find("[ Cancel ]", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c + 3, r);
    EXPECT_TRUE(wait("Controls: cancelled")) << tmuxdump(&t);

    // The box at the caption's left opens the system menu.
    ASSERT_TRUE(find("[─]", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, 2, r);
    EXPECT_TRUE(wait("About!")) << tmuxdump(&t);
    ASSERT_TRUE(find("About!", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c, r);
    EXPECT_TRUE(wait("Windows, menus, dialogs and")) << tmuxdump(&t);
    tmuxkeys(&t, {"Enter"});
    EXPECT_TRUE(gone("Windows, menus, dialogs and"));
}

TEST_F(Demo, MouseCaptureCanBeLeftToTheTerminal) {
    start();
    EXPECT_EQ(tmuxformat(&t, "#{mouse_any_flag}"), "1");
    start({}, 80, 24, {"LARK_MOUSE=off"});
    EXPECT_EQ(tmuxformat(&t, "#{mouse_any_flag}#{mouse_standard_flag}#{mouse_button_flag}"), "000");
    start({"--no-mouse"});
    EXPECT_EQ(tmuxformat(&t, "#{mouse_any_flag}#{mouse_standard_flag}#{mouse_button_flag}"), "000");
}

// Whether a row's SGR sequences set a colour (other than the terminal's own, 39 and 49).
bool setscolour(const std::string& row) {
    for (size_t at = row.find("\033["); at != std::string::npos; at = row.find("\033[", at + 1)) {
        size_t end = row.find('m', at);
        if (end == std::string::npos) break;
        std::string params = row.substr(at + 2, end - at - 2);
        for (size_t p = 0; p <= params.size();) {
            size_t semi = params.find(';', p);
            if (semi == std::string::npos) semi = params.size();
            int v = std::atoi(params.substr(p, semi - p).c_str());
            if ((v >= 30 && v <= 38) || (v >= 40 && v <= 48) || (v >= 90 && v <= 97) || (v >= 100 && v <= 107))
                return true;
            p = semi + 1;
        }
    }
    return false;
}

// Without colours the caption and a selection show reversed, a greyed item dim, and no colour is
// sent at all.
TEST_F(Demo, MonochromeUsesAttributesOnly) {
    start();
    EXPECT_TRUE(setscolour(tmuxrow(&t, 0, true)));  // the check can tell
    start({"--mono"});
    std::string caption = tmuxrow(&t, 0, true);
    EXPECT_NE(caption.find("\033[7m"), std::string::npos) << caption;
    tmuxkeys(&t, {"M-f"});
    ASSERT_TRUE(wait("Print")) << tmuxdump(&t);
    int c, r;
    ASSERT_TRUE(find("Controls...", &c, &r)) << tmuxdump(&t);
    std::string hilite = tmuxrow(&t, r, true), greyed = tmuxrow(&t, r + 2, true);
    EXPECT_NE(hilite.find("\033[7m"), std::string::npos) << hilite;
    EXPECT_NE(greyed.find("\033[2m"), std::string::npos) << greyed;
    for (int k = 0; k < 24; k++) {
        std::string row = tmuxrow(&t, k, true);
        EXPECT_FALSE(setscolour(row)) << k << ": " << row;
    }
}

bool captionactive(const std::string& row0) { return row0.find("┌[─]  ") == 0; }
bool captioninactive(const std::string& row0) { return row0.find("┌[─]──") == 0; }

TEST_F(Demo, FlashingCaptionTogglesAndStops) {
    start();
    ASSERT_TRUE(captionactive(row(0))) << row(0);
    tmuxkeys(&t, {"M-v", "f"});
    ASSERT_TRUE(wait("The caption flashes every second")) << tmuxdump(&t);
    auto waitcaption = [&](bool active) {
        struct W {
            bool active;
        } w{active};
        return tmuxwaitfor(
            &t,
            [](const std::vector<std::string>& rows, void* arg) {
                bool a = ((W*)arg)->active;
                return !rows.empty() && (a ? captionactive(rows[0]) : captioninactive(rows[0]));
            },
            &w, 3000);
    };
    for (int k = 0; k < 2; k++) {
        EXPECT_TRUE(waitcaption(false)) << tmuxdump(&t);
        EXPECT_TRUE(waitcaption(true)) << tmuxdump(&t);
    }
    tmuxkeys(&t, {"M-v", "f"});
    EXPECT_TRUE(wait("Ready"));
    EXPECT_TRUE(waitcaption(true));
}

TEST_F(Demo, FollowsTheTerminalsSizeAndCopesWithASmallOne) {
    start();
    tmuxresize(&t, 100, 30);
    // The main window fills the larger terminal: its caption ends in the last column (with a
    // maximize box and no minimize box: the terminal has nowhere to put a minimized program)
    // and the status line is on the last row.
    EXPECT_TRUE(tmuxwaitfor(
        &t,
        [](const std::vector<std::string>& rows, void*) {
            return rows.size() == 30 && rows[0].size() > 100 && rows[0].rfind("▲┐") == rows[0].size() - 6 &&
                   rows[29].find("│ Ready") == 0;
        },
        nullptr))
        << tmuxdump(&t);
    tmuxkeys(&t, {"M-f", "c"});
    EXPECT_TRUE(wait("Colours:")) << tmuxdump(&t);
    tmuxkeys(&t, {"Escape"});
    EXPECT_TRUE(gone("Colours:"));

    tmuxresize(&t, 80, 24);
    EXPECT_TRUE(tmuxwaitfor(
        &t,
        [](const std::vector<std::string>& rows, void*) {
            return rows.size() == 24 && rows[23].find("│ Controls: cancelled") == 0 &&
                   rows[0].rfind("▲┐") == rows[0].size() - 6;
        },
        nullptr))
        << tmuxdump(&t);

    // Smaller than 80x24: cut off with a notice, and a dialog is still reachable.
    tmuxresize(&t, 60, 22);
    EXPECT_TRUE(wait("needs 80x24")) << tmuxdump(&t);
    tmuxkeys(&t, {"M-f", "c"});
    EXPECT_TRUE(wait("Colours:")) << tmuxdump(&t);
    EXPECT_TRUE(wait("[ Cancel ]")) << tmuxdump(&t);
    tmuxkeys(&t, {"Escape"});
    tmuxresize(&t, 80, 24);
    EXPECT_TRUE(gone("needs 80x24")) << tmuxdump(&t);
    EXPECT_TRUE(wait("│ Controls: cancelled"));
}

// What comes while the program is busy reaches it all at once, and keeps its order and kinds: a
// click with typing right behind it is still a click, and an Escape just before a resize or a
// click is still the Escape key, with the resize and the click. Stopping the program makes it
// busy for as long as the test needs.
TEST_F(Demo, WhatComesWhileTheProgramIsBusyKeepsItsOrder) {
    start();
    int c, r;
    tmuxkeys(&t, {"M-f", "c"});
    ASSERT_TRUE(find("Notes:", &c, &r)) << tmuxdump(&t);
    ASSERT_TRUE(tmuxsignal(&t, SIGSTOP));
    tmuxclick(&t, c + 14, r);
    tmuxtype(&t, "typed");
    ASSERT_TRUE(tmuxsignal(&t, SIGCONT));
    EXPECT_TRUE(wait("Notes:      typed")) << tmuxdump(&t);
    // The field let go of the mouse: a click on a button presses it.
    ASSERT_TRUE(find("[ Cancel ]", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c + 3, r);
    EXPECT_TRUE(wait("Controls: cancelled")) << tmuxdump(&t);

    tmuxkeys(&t, {"M-f", "c"});
    ASSERT_TRUE(wait("Colours:")) << tmuxdump(&t);
    ASSERT_TRUE(tmuxsignal(&t, SIGSTOP));
    tmuxkeys(&t, {"Escape"});
    tmuxresize(&t, 100, 30);
    EXPECT_TRUE(tmuxsignalpending(&t, SIGWINCH));  // tmux tells a resize late
    ASSERT_TRUE(tmuxsignal(&t, SIGCONT));
    EXPECT_TRUE(tmuxwaitfor(
        &t,
        [](const std::vector<std::string>& rows, void*) {
            return rows.size() == 30 && rows[29].find("│ Controls: cancelled") == 0;
        },
        nullptr))
        << tmuxdump(&t);

    tmuxkeys(&t, {"M-f", "c"});
    ASSERT_TRUE(wait("Colours:")) << tmuxdump(&t);
    ASSERT_TRUE(find("File", &c, &r)) << tmuxdump(&t);
    ASSERT_TRUE(tmuxsignal(&t, SIGSTOP));
    tmuxkeys(&t, {"Escape"});
    tmuxclick(&t, c, r);
    ASSERT_TRUE(tmuxsignal(&t, SIGCONT));
    EXPECT_TRUE(wait("Controls...")) << tmuxdump(&t);
    EXPECT_TRUE(gone("Colours:")) << tmuxdump(&t);
}

TEST_F(Demo, PasteArrivesWholeAndCopyReachesTheTerminalClipboard) {
    start();
    tmuxkeys(&t, {"M-f", "f"});
    ASSERT_TRUE(wait("Find what:")) << tmuxdump(&t);
    // A bracketed paste with a line break: a one-line field takes its first line only, and the
    // break does not press Find next.
    tmuxpaste(&t, "pasted 文字\nsecond line");
    EXPECT_TRUE(wait("Find what:  pasted 文字")) << tmuxdump(&t);
    // Select the field's text and copy it: OSC 52 puts it into tmux's buffer.
    tmuxkeys(&t, {"S-Home", "C-IC"});
    struct B {
        TMUX* t;
    } b{&t};
    EXPECT_TRUE(tmuxwaitfor(
        &t, [](const std::vector<std::string>&, void* arg) { return tmuxbuffer(((B*)arg)->t) == "pasted 文字"; }, &b))
        << "buffer: " << tmuxbuffer(&t);
    EXPECT_EQ(tmuxdump(&t).find("Looking for"), std::string::npos) << "the paste pressed the default button";
    // Shift+Del cuts, Shift+Ins pastes back twice, Alt+Backspace undoes the last paste.
    tmuxkeys(&t, {"S-DC"});
    EXPECT_TRUE(gone("pasted 文字")) << tmuxdump(&t);
    tmuxkeys(&t, {"S-IC", "S-IC"});
    EXPECT_TRUE(wait("pasted 文字pasted 文字")) << tmuxdump(&t);
    tmuxkeys(&t, {"M-BSpace"});
    EXPECT_TRUE(gone("pasted 文字pasted 文字")) << tmuxdump(&t);
    tmuxkeys(&t, {"Enter"});
    EXPECT_TRUE(wait("Looking for \"pasted 文字\"")) << tmuxdump(&t);
}

TEST_F(Demo, HelpViewerShowsTheIndexFollowsATopicAndScrolls) {
    start();
    tmuxkeys(&t, {"M-h", "i"});
    ASSERT_TRUE(wait("Platform Demo Help")) << tmuxdump(&t);
    EXPECT_TRUE(wait("Using the keyboard"));
    EXPECT_TRUE(wait("The flashing caption"));
    // Enter follows the chosen topic; it is longer than the window: Page Down scrolls it.
    tmuxkeys(&t, {"Enter"});
    ASSERT_TRUE(wait("F10 goes to the menu bar")) << tmuxdump(&t);
    EXPECT_FALSE(tmuxdump(&t).find("Escape goes back, and at the index closes.") != std::string::npos);
    tmuxkeys(&t, {"NPage"});
    EXPECT_TRUE(wait("Escape goes back, and at the index closes.")) << tmuxdump(&t);
    EXPECT_TRUE(gone("F10 goes to the menu bar"));
    // Backspace goes back to the index; a double-click opens a topic too.
    tmuxkeys(&t, {"BSpace"});
    ASSERT_TRUE(wait("Using the mouse")) << tmuxdump(&t);
    int c, r;
    ASSERT_TRUE(find("Using the mouse", &c, &r)) << tmuxdump(&t);
    tmuxclick(&t, c + 2, r, 2);
    EXPECT_TRUE(wait("double-click a list entry to choose it.")) << tmuxdump(&t);
    // Escape goes back, and at the index closes the viewer.
    tmuxkeys(&t, {"Escape"});
    EXPECT_TRUE(wait("The controls dialog")) << tmuxdump(&t);
    tmuxkeys(&t, {"Escape"});
    EXPECT_TRUE(gone("Platform Demo Help")) << tmuxdump(&t);

    // The Help button of a dialog opens its own topic.
    tmuxkeys(&t, {"M-f", "c"});
    ASSERT_TRUE(wait("Colours:"));
    tmuxkeys(&t, {"M-h"});
    EXPECT_TRUE(wait("Every kind of control is in it")) << tmuxdump(&t);
}

TEST_F(Demo, TerminalIsRestoredOnSuspendSignalsAndExit) {
    // Ctrl+Z gives the terminal back to the shell; fg brings the program back, drawn again.
    ASSERT_TRUE(tmuxstartinshell(&t, {DEMO_PATH}));
    ASSERT_TRUE(wait("Ready")) << tmuxdump(&t);
    tmuxkeys(&t, {"C-z"});
    EXPECT_TRUE(wait("Stopped")) << tmuxdump(&t);
    EXPECT_TRUE(gone("Platform Demo")) << tmuxdump(&t);
    tmuxtype(&t, "fg");
    tmuxkeys(&t, {"Enter"});
    EXPECT_TRUE(wait("Platform Demo")) << tmuxdump(&t);
    EXPECT_TRUE(wait("Ready"));
    tmuxkeys(&t, {"M-h"});
    EXPECT_TRUE(wait("About...")) << tmuxdump(&t);
    tmuxkeys(&t, {"Escape", "Escape"});

    // SIGTERM, SIGINT and SIGHUP end the session: the program ends normally and the screen is
    // the shell's again.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        start();
        ASSERT_TRUE(tmuxsignal(&t, sig));
        EXPECT_TRUE(wait("[exited 0]")) << sig << tmuxdump(&t);
        EXPECT_TRUE(gone("Platform Demo")) << sig << tmuxdump(&t);
    }

    // A crash signal: the terminal is restored before the signal takes its course.
    start();
    ASSERT_TRUE(tmuxsignal(&t, SIGSEGV));
    EXPECT_TRUE(wait("[exited ")) << tmuxdump(&t);
    EXPECT_TRUE(gone("Platform Demo")) << tmuxdump(&t);
    EXPECT_TRUE(gone("[exited 0]"));

    start();
    tmuxkeys(&t, {"M-f", "x"});
    EXPECT_TRUE(wait("[exited 0]")) << tmuxdump(&t);
    EXPECT_TRUE(gone("Platform Demo")) << tmuxdump(&t);
}

}  // namespace
