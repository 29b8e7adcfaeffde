// The help viewer: a file of topics opened at its index, moved through with keys, and a missing
// file reported in a message box.
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platformfixture.h"

namespace {

struct HelpTest : PlatformTest {
    HWND main = nullptr;
    std::string file;
    void SetUp() override {
        PlatformTest::SetUp();
        char tmpl[] = "/tmp/larkhelp.XXXXXX";
        file = std::string(mkdtemp(tmpl)) + "/larkpost.hlp";
        std::ofstream(file) << "@title Larkpost Help\n"
                               "@topic logon Logging on\n"
                               "Type your user ID and password.\n"
                               "\n"
                               "@topic mail Sending mail\n"
                               "Choose Mail New.\n"
                               "@@ is written with two.\n";
        drvstart([this] {
            main = make("M", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 640, 480});
            return mainloop();
        });
    }
    void TearDown() override {
        std::remove(file.c_str());
        PlatformTest::TearDown();
    }
};

TEST_F(HelpTest, TheIndexListsTheTopicsAndKeysOpenThem) {
    drvcall([this] { WinHelp(main, file.c_str(), HELP_INDEX, 0); });
    EXPECT_EQ(drvhelpfile(), file);
    EXPECT_EQ(drvhelptopic(), "");
    EXPECT_EQ(drvhelplines(), (Seq{"Logging on", "Sending mail"}));
    EXPECT_EQ(drvtext(drvactive()), "Larkpost Help");
    drvkey(VK_DOWN);
    drvkey(VK_RETURN);
    EXPECT_EQ(drvhelptopic(), "Sending mail");
    EXPECT_EQ(drvhelplines(), (Seq{"Choose Mail New.", "@ is written with two."}));
    EXPECT_NE(drvclienttext(drvactive()).find("Choose Mail New."), std::string::npos) << "and it is on the screen";
    drvkey(VK_BACK);
    EXPECT_EQ(drvhelptopic(), "");
    drvkey(VK_ESCAPE);
    EXPECT_EQ(drvhelpfile(), "") << "Escape at the index closes the viewer";
    drvcall([this] { WinHelp(main, file.c_str(), HELP_KEY, 0); });
    EXPECT_EQ(drvhelptopic(), "");
    drvcall([this] { WinHelp(main, file.c_str(), HELP_KEY, (UINT_PTR) "mail"); });
    EXPECT_EQ(drvhelptopic(), "Sending mail") << "the topic name travels whole in the data argument";
    drvcall([this] { WinHelp(main, file.c_str(), HELP_CONTEXT, 1); });
    EXPECT_EQ(drvhelptopic(), "Logging on");
    EXPECT_EQ(drvhelplines(), (Seq{"Type your user ID and password."})) << "the gap before the next topic is not text";
    drvcall([this] { WinHelp(main, file.c_str(), HELP_QUIT, 0); });
    EXPECT_EQ(drvhelpfile(), "");
}

TEST_F(HelpTest, AMissingFileIsReportedByTheViewer) {
    BOOL r = TRUE;
    drvcall([&] { r = WinHelp(main, "/nonexistent/larkpost.hlp", HELP_INDEX, 0); });
    ASSERT_TRUE(drvbox());
    EXPECT_EQ(drvbox()->text, "Cannot open help file /nonexistent/larkpost.hlp: No such file or directory.");
    EXPECT_EQ(drvbox()->caption, "Help");
    drvanswer(IDOK);
    EXPECT_FALSE(r);
    EXPECT_EQ(drvhelpfile(), "");
}

// A help file beside the databases may be a link to a device or a FIFO: only a regular file is
// read, at once, and the box says what is wrong.
TEST_F(HelpTest, AHelpFileThatIsNoRegularFileIsReportedNotRead) {
    std::string dir = file.substr(0, file.rfind('/'));
    std::string zero = dir + "/zero.hlp", fifo = dir + "/fifo.hlp";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {zero, fifo, dir}) {
        SCOPED_TRACE(path);
        BOOL r = TRUE;
        drvcall([&] { r = WinHelp(main, path.c_str(), HELP_INDEX, 0); });
        ASSERT_TRUE(drvbox());
        EXPECT_EQ(drvbox()->text, "Cannot open help file " + path + ": not a regular file.");
        drvanswer(IDOK);
        EXPECT_FALSE(r);
        EXPECT_EQ(drvhelpfile(), "");
    }
    std::remove(zero.c_str());
    std::remove(fifo.c_str());
}

}  // namespace
