// larkadmin and larkpost in their window on an X server of the test's own: logging on with the
// keyboard, menus, fields and buttons with the mouse, the window's title, and starting without
// a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "commandoutput.h"
#include "xvfbharness.h"

namespace {

// The first logon on an empty directory: the main window's title once it is done.
const std::string MAINTITLE = "Larkpost  New -    User talvo ";

// The rect of a line of the shown file: the first of that kind whose second field is what.
SHOWNLINE lineof(const std::string& shown, const std::string& kind, const std::string& what) {
    for (const SHOWNLINE& l : xvfblines(shown))
        if (l.fields.size() > 1 && l.fields[0] == kind && l.fields[1] == what) return l;
    return SHOWNLINE{};
}

class Window : public ::testing::Test {
   protected:
    XVFB x;

    void SetUp() override { ASSERT_TRUE(xvfbstart(&x)) << "Xvfb did not start"; }
    void TearDown() override {
        // What the screen looked like, beside the test's output.
        if (HasFailure() && !x.display.empty()) {
            std::string png = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png";
            std::replace(png.begin(), png.end(), '/', '_');
            if (xvfbscreenshot(&x, png))
                std::printf("screenshot: %s\n", (std::filesystem::current_path() / png).c_str());
        }
    }
    // Waits for text in the shown file (or for it to go).
    bool see(const std::string& text, bool gone = false) {
        if (xvfbwait(&x, text, 20000, gone)) return true;
        ADD_FAILURE() << "the shown file " << (gone ? "still holds" : "never held") << " \"" << text << "\":\n"
                      << xvfbshown(&x) << "\nstderr:\n"
                      << xvfbstderr(&x);
        return false;
    }
    // A program in its window, logged on as user (no password) once the logon has gone.
    bool logonas(const char* program, const std::string& user) {
        return xvfbrun(&x, {program, "--window"}) && see("active\t Larkpost Logon \n") && xvfbtype(&x, user) &&
               xvfbkeys(&x, {"Return"}) && see("Larkpost Logon", true);
    }
    // larkadmin on the empty directory, logged on as the first user.
    bool logon() { return logonas(LARKADMIN, "talvo") && see("active\t" + MAINTITLE + "\n"); }
};

TEST_F(Window, FirstLogonWithTheKeyboardThenExit) {
    ASSERT_TRUE(xvfbrun(&x, {LARKADMIN, "--window"}));
    ASSERT_TRUE(see("active\t Larkpost Logon \n"));
    EXPECT_TRUE(std::filesystem::exists(x.dir + "/db/ADDRSSDB.IDX"));
    ASSERT_TRUE(xvfbtype(&x, "talvo"));
    ASSERT_TRUE(see("focus\t1013\ttalvo\t"));
    // The first user needs no password; one typed never shows in the clear.
    ASSERT_TRUE(xvfbkeys(&x, {"Tab"}));
    ASSERT_TRUE(see("focus\t1016\t\t"));
    ASSERT_TRUE(xvfbtype(&x, "secret"));
    ASSERT_TRUE(xvfbkeys(&x, {"Tab"}));
    ASSERT_TRUE(see("focus\t1017\t\t"));
    EXPECT_EQ(xvfbshown(&x).find("secret"), std::string::npos) << xvfbshown(&x);
    EXPECT_NE(xvfbshown(&x).find("control\t1013\tEDIT\ttalvo\t"), std::string::npos) << xvfbshown(&x);
    ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
    ASSERT_TRUE(see("title\t" + MAINTITLE + "\n"));
    ASSERT_TRUE(see("active\t" + MAINTITLE + "\n"));
    ASSERT_TRUE(see("Larkpost Logon", true));
    // Alt on its own takes the menu bar, as F10 does; Down opens File.
    ASSERT_TRUE(xvfbkeys(&x, {"alt"}));
    ASSERT_TRUE(xvfbkeys(&x, {"Down"}));
    ASSERT_TRUE(see("menu\t0\tE&xit\te\t"));
    ASSERT_TRUE(xvfbkeys(&x, {"x"}));
    EXPECT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);
}

TEST_F(Window, MouseOpensTheAddressWindowFromTheMenuFillsItAndSaves) {
    ASSERT_TRUE(logon());
    ASSERT_TRUE(xvfbclickon(&x, "menubar", "&File"));
    // The first user may only enter addresses: Mail is greyed.
    ASSERT_TRUE(see("menu\t0\t&Mail\t-\t"));
    ASSERT_TRUE(xvfbclickon(&x, "menu", "&Address"));
    ASSERT_TRUE(xvfbclickon(&x, "menu", "&New"));
    ASSERT_TRUE(see("active\t Address    User talvo \n"));
    // The User ID field has the focus; the clicks choose the fields.
    ASSERT_TRUE(xvfbclickon(&x, "control", "1014"));
    ASSERT_TRUE(see("focus\t1014\t"));
    ASSERT_TRUE(xvfbtype(&x, "Grüße aus Zürich"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "1013"));
    ASSERT_TRUE(see("focus\t1013\t"));
    ASSERT_TRUE(xvfbtype(&x, "anna"));
    ASSERT_TRUE(see("control\t1013\tEDIT\tanna\tve\t"));
    ASSERT_TRUE(see("control\t1014\tEDIT\tGrüße aus Zürich\tve\t"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "&Save"));
    ASSERT_TRUE(see("box\t CONFIRMATION \tSave Successful\n"));
    ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
    // Saved: the window is cleared for the next address.
    ASSERT_TRUE(see("control\t1014\tEDIT\t\tve\t"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "&Close"));
    ASSERT_TRUE(see("active\t" + MAINTITLE + "\n"));
    ASSERT_TRUE(xvfbclickon(&x, "menubar", "&File"));
    ASSERT_TRUE(xvfbclickon(&x, "menu", "E&xit"));
    EXPECT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);
}

// The users' program in its window: the administrator enters two users, one sends the other a
// mail, the other reads it.
TEST_F(Window, LarkpostSendsAndReadsMail) {
    ASSERT_TRUE(logon());
    ASSERT_TRUE(xvfbkeys(&x, {"alt+f", "a", "n"}));
    ASSERT_TRUE(see("active\t Address    User talvo \n"));
    for (const char* user : {"anna", "jonas"}) {
        ASSERT_TRUE(xvfbtype(&x, user));
        ASSERT_TRUE(xvfbkeys(&x, {"Tab"}));
        ASSERT_TRUE(xvfbtype(&x, std::string(user) == "anna" ? "Anna Lindqvist" : "Jonas Brünger"));
        ASSERT_TRUE(xvfbkeys(&x, {"alt+s"}));
        ASSERT_TRUE(see("box\t CONFIRMATION \tSave Successful\n"));
        ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
        ASSERT_TRUE(see("control\t1013\tEDIT\t\tve\t"));
    }
    ASSERT_TRUE(xvfbkeys(&x, {"alt+c", "alt+f", "x"}));
    ASSERT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);

    ASSERT_TRUE(logonas(LARKPOST, "anna"));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+f", "m", "n"}));
    ASSERT_TRUE(see("active\t Send Mail    User anna \n"));
    ASSERT_TRUE(xvfbtype(&x, "Grüße"));
    // The second address (the list is sorted: Anna, then Jonas) goes to Send to.
    SHOWNLINE list = lineof(xvfbshown(&x), "control", "1000");
    ASSERT_GT(list.bottom, list.top) << xvfbshown(&x);
    ASSERT_TRUE(xvfbclick(&x, list.left + 12, list.top + 8));
    ASSERT_TRUE(xvfbkeys(&x, {"Down"}));
    ASSERT_TRUE(xvfbclickon(&x, "control", "Add ->"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "1002"));
    ASSERT_TRUE(xvfbtype(&x, "Bis morgen"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "&Send"));
    ASSERT_TRUE(see("box\t CONFIRMATION \tSend Successful\n"));
    ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
    // Sent: the window is cleared for the next mail.
    ASSERT_TRUE(see("control\t1001\tEDIT\t\tve\t"));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+c", "alt+f", "x"}));
    ASSERT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);

    ASSERT_TRUE(logonas(LARKPOST, "jonas"));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+f", "m", "r"}));
    ASSERT_TRUE(see("active\t New Mail    User jonas \n"));
    ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
    ASSERT_TRUE(see("control\t1001\tEDIT\tGrüße\t"));
    ASSERT_TRUE(see("control\t1002\tEDIT\tBis morgen\t"));
    ASSERT_TRUE(see("control\t1007\tEDIT\tAnna Lindqvist\t"));
}

TEST_F(Window, TheWindowTitleFollowsTheMainWindow) {
    ASSERT_TRUE(xvfbrun(&x, {LARKADMIN, "--window"}));
    ASSERT_TRUE(see("title\tLarkpost\n"));
    EXPECT_TRUE(xvfbwaitfor([&] { return xvfbtitle(&x) == "Larkpost"; })) << xvfbtitle(&x);
    ASSERT_TRUE(xvfbtype(&x, "talvo"));
    ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
    ASSERT_TRUE(see("title\t" + MAINTITLE + "\n"));
    EXPECT_TRUE(xvfbwaitfor([&] { return xvfbtitle(&x) == MAINTITLE; })) << xvfbtitle(&x);
    // Opening a record window puts its kind in the main window's title; the X title follows.
    ASSERT_TRUE(xvfbkeys(&x, {"alt+f", "a", "n"}));
    ASSERT_TRUE(see("active\t Address    User talvo \n"));
    const std::string withaddress = "Larkpost  New - Address    User talvo ";
    ASSERT_TRUE(see("title\t" + withaddress + "\n"));
    EXPECT_TRUE(xvfbwaitfor([&] { return xvfbtitle(&x) == withaddress; })) << xvfbtitle(&x);
}

// At a scale of 2 the window has twice the X pixels and the same layout in the program's
// pixels; a click still lands on what it aims at.
TEST_F(Window, AtTwiceTheScaleClicksLandWhereTheyAim) {
    xvfbend(&x);
    ASSERT_TRUE(xvfbstart(&x, 1700, 1300));
    ASSERT_TRUE(xvfbrun(&x, {LARKADMIN, "--window"}, {"GDK_SCALE=2"}));
    ASSERT_TRUE(see("active\t Larkpost Logon \n"));
    ASSERT_TRUE(xvfbfindwindow(&x));
    EXPECT_EQ(x.cx, 1600);
    EXPECT_EQ(x.cy, 1200);
    for (const SHOWNLINE& l : xvfblines(xvfbshown(&x))) {
        if (l.fields[0] == "control") {
            EXPECT_LE(l.bottom, 600) << l.fields[2];
        }
    }
    ASSERT_TRUE(xvfbclickon(&x, "control", "1013"));
    ASSERT_TRUE(xvfbtype(&x, "talvo"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "C&ontinue"));
    ASSERT_TRUE(see("active\t" + MAINTITLE + "\n"));
}

// Every field and button of the active window lies inside the program's window.
bool controlsinside(XVFB* x, std::string* why) {
    for (const SHOWNLINE& l : xvfblines(xvfbshown(x)))
        if (l.fields[0] == "control" && (l.fields[2] == "EDIT" || l.fields[2] == "BUTTON") &&
            (l.left < 0 || l.top < 0 || l.right * x->scale > x->cx || l.bottom * x->scale > x->cy)) {
            *why = l.fields[1] + " " + l.fields[3] + " ends at " + std::to_string(l.right) + "," +
                   std::to_string(l.bottom);
            return false;
        }
    return true;
}

// At a scale of 2 on a 1024x768 screen the window opens no larger than the screen, and a dialog
// shown in a window made too small for it makes the window grow to show it.
TEST_F(Window, TheWindowFitsTheScreenAndGrowsToShowADialog) {
    ASSERT_TRUE(xvfbrun(&x, {LARKADMIN, "--window"}, {"GDK_SCALE=2"}));
    ASSERT_TRUE(see("active\t Larkpost Logon \n"));
    ASSERT_TRUE(xvfbfindwindow(&x));
    EXPECT_LE(x.originx + x.cx, 1024);
    EXPECT_LE(x.originy + x.cy, 768);
    std::string why;
    EXPECT_TRUE(controlsinside(&x, &why)) << why;
    ASSERT_TRUE(xvfbtype(&x, "talvo"));
    ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
    ASSERT_TRUE(see("active\t" + MAINTITLE + "\n"));
    // The window made small, then the address window opened.
    ASSERT_TRUE(xvfbcommand(&x, {"xdotool", "windowsize", "--sync", x.window, "640", "480"}));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+f", "a", "n"}));
    ASSERT_TRUE(see("active\t Address    User talvo \n"));
    EXPECT_TRUE(xvfbwaitfor([&] {
        x.window.clear();  // measured anew
        return xvfbfindwindow(&x) && controlsinside(&x, &why);
    })) << why;
}

// The signals a desktop or a user sends to end a program end its session: it closes its
// databases and ends as if the user had chosen Exit.
TEST_F(Window, EndSignalsEndTheSession) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ASSERT_TRUE(logon());
        ASSERT_TRUE(xvfbsignal(&x, sig));
        EXPECT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);
    }
}

// A desktop that is going sends its signal more than once; the copies that come while the
// program is already ending do not kill it.
TEST_F(Window, SignalsThatComeWhileTheProgramEndsDoNotKillIt) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        ASSERT_TRUE(logon());
        ASSERT_TRUE(xvfbsignal(&x, sig));
        while (xvfbended(&x, 0) < 0) xvfbsignal(&x, sig);
        EXPECT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);
    }
}

// Under a window manager its title bar is the main window's caption: the main window shows its
// menu bar from the window's top-left corner, and minimizing and maximizing are the window's,
// whether the program or the window manager asks.
TEST_F(Window, UnderAWindowManagerItsCaptionIsTheMainWindows) {
    ASSERT_TRUE(xvfbwm(&x));
    ASSERT_TRUE(logon());
    ASSERT_TRUE(see("state\tnormal\n"));
    SHOWNLINE file = lineof(xvfbshown(&x), "menubar", "&File");
    EXPECT_EQ(file.left, 0) << xvfbshown(&x);
    EXPECT_EQ(file.top, 0) << "no caption or frame of its own above the menu bar";
    std::string icon;
    EXPECT_TRUE(xvfbcommand(&x, {"xprop", "-id", x.window, "_NET_WM_ICON"}, &icon));
    EXPECT_NE(icon.find("_NET_WM_ICON(CARDINAL) = "), std::string::npos) << "the window has an icon: " << icon;
    // The program's system menu: Minimize iconifies the window.
    ASSERT_TRUE(xvfbkeys(&x, {"alt+space"}));
    ASSERT_TRUE(see("menu\t0\tMi&nimize\te\t"));
    ASSERT_TRUE(see("menu\t0\t&Move\t-\t")) << "the window manager moves the window";
    ASSERT_TRUE(xvfbkeys(&x, {"n"}));
    ASSERT_TRUE(see("state\tminimized\n"));
    EXPECT_TRUE(xvfbwaitfor([&] { return !xvfbmapped(&x); }));
    // The window manager gives it back.
    ASSERT_TRUE(xvfbcommand(&x, {"xdotool", "windowactivate", "--sync", x.window}));
    ASSERT_TRUE(see("state\tnormal\n"));
    ASSERT_TRUE(see("active\t" + MAINTITLE + "\n"));
    // The window manager minimizes it; the main window follows.
    ASSERT_TRUE(xvfbcommand(&x, {"xdotool", "windowminimize", "--sync", x.window}));
    ASSERT_TRUE(see("state\tminimized\n"));
    ASSERT_TRUE(xvfbcommand(&x, {"xdotool", "windowactivate", "--sync", x.window}));
    ASSERT_TRUE(see("state\tnormal\n"));
    // Maximize makes the window fill the screen; Restore, then greyed, is offered and undoes it.
    ASSERT_TRUE(xvfbkeys(&x, {"alt+space"}));
    ASSERT_TRUE(see("menu\t0\t&Restore\t-\t"));
    ASSERT_TRUE(xvfbkeys(&x, {"x"}));
    ASSERT_TRUE(see("state\tmaximized\n"));
    std::string geometry;
    EXPECT_TRUE(xvfbwaitfor([&] {
        return xvfbcommand(&x, {"xdotool", "getwindowgeometry", x.window}, &geometry) &&
               geometry.find("Geometry: 1024x") != std::string::npos;
    })) << geometry;
    ASSERT_TRUE(xvfbkeys(&x, {"alt+space"}));
    ASSERT_TRUE(see("menu\t0\t&Restore\te\t"));
    ASSERT_TRUE(see("menu\t0\tMa&ximize\t-\t"));
    ASSERT_TRUE(xvfbkeys(&x, {"r"}));
    ASSERT_TRUE(see("state\tnormal\n"));
    EXPECT_TRUE(xvfbwaitfor([&] {
        return xvfbcommand(&x, {"xdotool", "getwindowgeometry", x.window}, &geometry) &&
               geometry.find("Geometry: 1024x") == std::string::npos;
    })) << geometry;
}

// The window manager's close ends the program the way Cancel and Exit do: during the logon it
// cancels the logon (which ends the program), afterwards it closes the main window.
TEST_F(Window, TheWindowManagersCloseCancelsTheModalBoxAndEnds) {
    ASSERT_TRUE(xvfbwm(&x));
    ASSERT_TRUE(xvfbrun(&x, {LARKADMIN, "--window"}));
    ASSERT_TRUE(see("active\t Larkpost Logon \n"));
    ASSERT_TRUE(xvfbtype(&x, "talvo"));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+F4"}));
    EXPECT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);
    ASSERT_TRUE(logon());
    ASSERT_TRUE(xvfbkeys(&x, {"alt+F4"}));
    EXPECT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);
}

// On a bare X server nobody could give a minimized window back: Minimize is greyed, and the
// main window keeps its own caption.
TEST_F(Window, WithoutAWindowManagerMinimizeIsGreyed) {
    ASSERT_TRUE(logon());
    ASSERT_TRUE(xvfbkeys(&x, {"alt+space"}));
    ASSERT_TRUE(see("menu\t0\tMi&nimize\t-\t"));
    ASSERT_TRUE(see("menu\t0\tMa&ximize\te\t"));
    ASSERT_TRUE(xvfbkeys(&x, {"Escape"}));
    EXPECT_GT(lineof(xvfbshown(&x), "menubar", "&File").top, 20) << xvfbshown(&x);
}

// With two programs side by side the one without the keyboard shows it: its captions are
// drawn inactive (no navy above the logon's first field) until it has the keyboard again.
TEST_F(Window, TheWindowWithoutTheKeyboardShowsAnInactiveCaption) {
    ASSERT_TRUE(xvfbrun(&x, {LARKADMIN, "--window"}));
    ASSERT_TRUE(see("active\t Larkpost Logon \n"));
    ASSERT_TRUE(xvfbtype(&x, "t"));  // the window has the keyboard
    ASSERT_TRUE(see("focus\t1013\tt\t"));
    SHOWNLINE field = lineof(xvfbshown(&x), "focus", "1013");
    auto navy = [&] {
        std::vector<std::string> column = xvfbcolumn(&x, field.left + 4, field.top);
        return std::count(column.begin(), column.end(), "#000080");
    };
    EXPECT_TRUE(xvfbwaitfor([&] { return navy() > 0; })) << "the logon's caption is active";
    ASSERT_TRUE(xvfbother(&x));
    EXPECT_TRUE(xvfbwaitfor([&] { return navy() == 0; })) << "the caption is drawn inactive";
    ASSERT_TRUE(xvfbtype(&x, "alvo"));
    EXPECT_TRUE(xvfbwaitfor([&] { return navy() > 0; }));
    ASSERT_TRUE(see("focus\t1013\ttalvo\t"));
}

// Edit Paste offers and pastes what the desktop's clipboard holds, also after the program copied
// something itself; what it copies is the desktop's.
TEST_F(Window, PasteTakesWhatTheDesktopClipboardHolds) {
    ASSERT_TRUE(logon());
    ASSERT_TRUE(xvfbkeys(&x, {"alt+f", "a", "n"}));
    ASSERT_TRUE(see("active\t Address    User talvo \n"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "1014"));
    ASSERT_TRUE(see("focus\t1014\t"));
    ASSERT_TRUE(xvfbsetselection(&x, "clipboard", "Anna Lindqvist"));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+e"}));
    ASSERT_TRUE(see("menu\t0\t&Paste\\tShift+Ins\te\t"));
    ASSERT_TRUE(xvfbkeys(&x, {"p"}));
    ASSERT_TRUE(see("control\t1014\tEDIT\tAnna Lindqvist\t"));
    // Copied by the program: the desktop has it.
    ASSERT_TRUE(xvfbkeys(&x, {"alt+e", "s", "alt+e", "c"}));
    EXPECT_TRUE(xvfbwaitfor([&] { return xvfbselection(&x, "clipboard") == "Anna Lindqvist"; }));
    // Another program copies after it: Paste takes that, not the program's own copy.
    ASSERT_TRUE(xvfbsetselection(&x, "clipboard", "Jonas"));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+e", "s", "alt+e", "p"}));
    ASSERT_TRUE(see("control\t1014\tEDIT\tJonas\t"));
}

// Selected text is the PRIMARY selection for other programs; the middle button pastes theirs
// into the field under the pointer.
TEST_F(Window, ThePrimarySelectionIsServedBothWays) {
    ASSERT_TRUE(logon());
    ASSERT_TRUE(xvfbkeys(&x, {"alt+f", "a", "n"}));
    ASSERT_TRUE(see("active\t Address    User talvo \n"));
    ASSERT_TRUE(xvfbclickon(&x, "control", "1014"));
    ASSERT_TRUE(xvfbtype(&x, "Grüße aus Zürich"));
    ASSERT_TRUE(xvfbkeys(&x, {"alt+e", "s"}));
    EXPECT_TRUE(xvfbwaitfor([&] { return xvfbselection(&x, "primary") == "Grüße aus Zürich"; }))
        << xvfbselection(&x, "primary");
    ASSERT_TRUE(xvfbsetselection(&x, "primary", "anna"));
    SHOWNLINE id = lineof(xvfbshown(&x), "control", "1013");
    ASSERT_GT(id.right, id.left);
    ASSERT_TRUE(xvfbclick(&x, (id.left + id.right) / 2, (id.top + id.bottom) / 2, 2));
    ASSERT_TRUE(see("control\t1013\tEDIT\tanna\t"));
    ASSERT_TRUE(see("focus\t1013\t"));
}

// Without a display the window cannot open, whether the command line or WIN.INI chose it.
TEST_F(Window, WithoutADisplayTheProgramsSaySoAndFail) {
    const struct {
        const char* program;
        const char* argument;
        const char* ini;
    } cases[] = {{LARKADMIN, "--window", ""}, {LARKPOST, "--window", ""}, {LARKADMIN, nullptr, "Interface=window\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + (c.argument ? c.argument : c.ini));
        std::ofstream(x.dir + "/win.ini", std::ios::app) << c.ini;
        std::vector<std::string> argv{c.program};
        if (c.argument) argv.push_back(c.argument);
        ASSERT_TRUE(xvfbrun(&x, argv, {"DISPLAY", "WAYLAND_DISPLAY"}));
        EXPECT_EQ(xvfbended(&x), 1);
        EXPECT_NE(xvfbstderr(&x).find("No display to open the window on"), std::string::npos) << xvfbstderr(&x);
        EXPECT_FALSE(std::filesystem::exists(x.dir + "/shown"));
        std::filesystem::remove(x.dir + "/stderr");
    }
}

#ifdef DBUS_DAEMON
// New mail that another program writes is told on the desktop: a Notify call on the session
// bus (a private one here, watched by dbus-monitor).
TEST_F(Window, NewMailIsToldByADesktopNotification) {
    std::string bus = x.dir + "/bus";
    std::string started = commandoutput(std::string(DBUS_DAEMON) +
                                        " --session --fork --print-address=1 --print-pid=1 "
                                        "--address=unix:path=" +
                                        bus);
    std::string address = started.substr(0, started.find('\n'));
    int daemon = atoi(started.c_str() + address.size() + 1);
    ASSERT_GT(daemon, 0) << started;
    struct Kill {
        int pid;
        ~Kill() { kill(pid, SIGTERM); }
    } killdaemon{daemon};
    std::string watched = x.dir + "/monitor";
    std::string monitor =
        commandoutput("(exec " + std::string(DBUS_MONITOR) + " --address '" + address +
                      "' \"interface='org.freedesktop.Notifications'\" > '" + watched + "' 2>&1 & echo $!)");
    struct Kill killmonitor {
        atoi(monitor.c_str())
    };
    ASSERT_GT(killmonitor.pid, 0);
    ASSERT_TRUE(
        xvfbwaitfor([&] { return std::filesystem::exists(watched) && std::filesystem::file_size(watched) > 0; }));

    std::ofstream(x.dir + "/win.ini", std::ios::app) << "NewMailCheck=1\n";
    ASSERT_TRUE(xvfbrun(&x, {LARKADMIN, "--window"}, {"DBUS_SESSION_BUS_ADDRESS=" + address}));
    ASSERT_TRUE(see("active\t Larkpost Logon \n"));
    ASSERT_TRUE(xvfbtype(&x, "talvo"));
    ASSERT_TRUE(xvfbkeys(&x, {"Return"}));
    ASSERT_TRUE(see("active\t" + MAINTITLE + "\n"));
    std::string db = x.dir + "/db/";
    commandoutput(std::string(ISAMTOOL) + " write " + db + "MssgDB '       0' Lunch 'At one?' M '' anna");
    commandoutput(std::string(ISAMTOOL) + " write " + db + "AdrMsgDB talvo '       0' anna 01/05/91 12:00:00 '*'");
    auto told = [&] {
        std::ifstream in(watched);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text;
    };
    EXPECT_TRUE(xvfbwaitfor([&] { return told().find("New mail from anna") != std::string::npos; })) << told();
    std::string text = told();
    EXPECT_NE(text.find("member=Notify"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Larkpost: new mail\""), std::string::npos) << text;
    ASSERT_TRUE(xvfbsignal(&x, SIGTERM));
    EXPECT_EQ(xvfbended(&x), 0) << xvfbstderr(&x);
}
#endif

// Started from neither a terminal nor a desktop, a program says what it needs.
TEST_F(Window, WithNeitherATerminalNorADisplayTheProgramsSayWhatTheyNeed) {
    for (const char* program : {LARKADMIN, LARKPOST}) {
        SCOPED_TRACE(program);
        ASSERT_TRUE(xvfbrun(&x, {program}, {"DISPLAY", "WAYLAND_DISPLAY"}));
        EXPECT_EQ(xvfbended(&x), 1);
        EXPECT_NE(xvfbstderr(&x).find("needs a terminal or a display, and has neither"), std::string::npos)
            << xvfbstderr(&x);
        EXPECT_NE(xvfbstderr(&x).find("--window"), std::string::npos);
        std::filesystem::remove(x.dir + "/stderr");
    }
}

}  // namespace
