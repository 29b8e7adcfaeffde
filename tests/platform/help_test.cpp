// The help viewer: a file of topics opened at its index, moved through with keys, and a missing
// file reported in a message box.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platformfixture.h"

namespace {

// Each test starts with a small help file in a new temporary directory and a main window made
// inside drvstart, whose callback then runs mainloop. Tests call WinHelp through drvcall, press
// keys with drvkey and read the result back through the drv functions, so they check what the
// viewer shows rather than its internals. The path in file is shared state: a test may rewrite or
// ignore that file, but its parent directory is what TearDown deletes.
struct HelpTest : PlatformTest {
    HWND main = nullptr;
    std::string file;
    void SetUp() override {
        PlatformTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/larkhelp.XXXXXX";
        file = std::string(mkdtemp(tmpl)) + "/larkpost.hlp";
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a viewer opens it.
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
        // Removing the parent takes along whatever a test put beside the help file. Links are
        // deleted themselves and not followed.
        std::filesystem::remove_all(std::filesystem::path(file).parent_path());
        PlatformTest::TearDown();
    }
};

TEST_F(HelpTest, TheIndexListsTheTopicsAndKeysOpenThem) {
    drvcall([this] { WinHelp(main, file.c_str(), HELP_INDEX, 0); });
    EXPECT_EQ(drvhelpfile(), file);
    // An empty topic name stands for the index; an open topic is named by its title, not by its
    // keyword.
    EXPECT_EQ(drvhelptopic(), "");
    EXPECT_EQ(drvhelplines(), (Seq{"Logging on", "Sending mail"}));
    EXPECT_EQ(drvtext(drvactive()), "Larkpost Help");
    // The index opens with its first title chosen, so one Down reaches the second.
    drvkey(VK_DOWN);
    drvkey(VK_RETURN);
    EXPECT_EQ(drvhelptopic(), "Sending mail");
    EXPECT_EQ(drvhelplines(), (Seq{"Choose Mail New.", "@ is written with two."}));
    EXPECT_NE(drvclienttext(drvactive()).find("Choose Mail New."), std::string::npos) << "and it is on the screen";
    drvkey(VK_BACK);
    EXPECT_EQ(drvhelptopic(), "");
    drvkey(VK_ESCAPE);
    EXPECT_EQ(drvhelpfile(), "") << "Escape at the index closes the viewer";
    // A null key falls back to the index.
    drvcall([this] { WinHelp(main, file.c_str(), HELP_KEY, 0); });
    EXPECT_EQ(drvhelptopic(), "");
    drvcall([this] { WinHelp(main, file.c_str(), HELP_KEY, (UINT_PTR) "mail"); });
    EXPECT_EQ(drvhelptopic(), "Sending mail") << "the topic name travels whole in the data argument";
    // In this file context number 1 opens the first topic, so the count starts at one.
    drvcall([this] { WinHelp(main, file.c_str(), HELP_CONTEXT, 1); });
    EXPECT_EQ(drvhelptopic(), "Logging on");
    EXPECT_EQ(drvhelplines(), (Seq{"Type your user ID and password."})) << "the gap before the next topic is not text";
    drvcall([this] { WinHelp(main, file.c_str(), HELP_QUIT, 0); });
    EXPECT_EQ(drvhelpfile(), "");
}

// More titles than rows and lines wider than the viewer: the index scrolls to keep the chosen
// title in view, a topic is wrapped to the width, only whole lines show, and the scroll bar
// follows.
TEST_F(HelpTest, LongIndexesAndTopicsFitTheViewer) {
    std::string words, longword(100, 'w');
    // Gives "word0 word1 ... word19", 129 characters with single spaces between the words, which
    // the check on seen later rebuilds.
    for (int i = 0; i < 20; i++) words += (i ? " word" : "word") + std::to_string(i);
    {
        // The block closes the stream, and so flushes it, before WinHelp reads the file.
        std::ofstream out(file);
        out << "@title Many\n@topic t1 Topic 1\n    " << words << "\n" << longword << "\n\n";
        for (int i = 0; i < 60; i++) out << "line " << i << "\n";
        for (int t = 2; t <= 40; t++) out << "@topic t" << t << " Topic " << t << "\n";
    }
    drvcall([this] { WinHelp(main, file.c_str(), HELP_INDEX, 0); });
    HWND viewer = drvactive();
    RECT client;
    GetClientRect(viewer, &client);
    // Rows are 16 pixels high and two of them do not scroll: a client height of 400 would give 25
    // - 2 = 23 rows and, for 40 titles, a scroll range ending at 17.
    int rows = client.bottom / 16 - 2;
    ASSERT_LT(rows, 40);
    // Finds the lower edge of the lowest text drawn. If it passes client.bottom, a line was drawn
    // that only partly fits.
    auto lastrow = [&] {
        int bottom = 0;
        for (const DRVRUN& r : drvruns(viewer)) bottom = std::max(bottom, r.y + 16);
        return bottom;
    };
    drvkey(VK_END);
    std::string screen = drvclienttext(viewer);
    EXPECT_NE(screen.find("Topic 40"), std::string::npos) << "the chosen title is in view";
    // The newline keeps "Topic 1" from matching inside "Topic 10" to "Topic 19".
    EXPECT_EQ(screen.find("Topic 1\n"), std::string::npos);
    int lo = -1, hi = -1;
    GetScrollRange(viewer, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 40 - rows);
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), 40 - rows);
    EXPECT_LE(lastrow(), client.bottom);
    drvkey(VK_RETURN);
    EXPECT_EQ(drvhelptopic(), "Topic 40") << "Enter opens the title the user sees chosen";
    drvkey(VK_BACK);
    drvkey(VK_HOME);
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), 0);
    drvkey(VK_RETURN);
    ASSERT_EQ(drvhelptopic(), "Topic 1");

    // Every run inside the width; the words all there, the next lines under the indent.
    std::string seen;
    int first = -1;
    for (const DRVRUN& r : drvruns(viewer)) {
        if (r.text.find("word") == std::string::npos) continue;
        EXPECT_LE(r.x + r.cx, client.right) << r.text;
        // The first run carries the four spaces in its text, so it starts at the margin; later
        // runs are moved right by four cells of 8 pixels instead.
        if (first < 0) {
            first = r.x;
            EXPECT_EQ(r.text.rfind("    word", 0), 0u) << r.text;
        } else {
            EXPECT_EQ(r.x, first + 4 * 8) << r.text;
        }
        // Dropping the indent and adding one space per run undoes the wrapping, so a lost,
        // repeated or split word makes the comparison fail.
        seen += r.text.substr(r.text.find_first_not_of(' ')) + " ";
    }
    EXPECT_EQ(seen, words + " ");
    EXPECT_LE(lastrow(), client.bottom);
    int wrapped = 0;
    for (const DRVRUN& r : drvruns(viewer))
        wrapped += r.text.find('w') == 0 && r.text.find_first_not_of('w') == std::string::npos;
    EXPECT_GE(wrapped, 2) << "a word wider than the viewer is broken rather than cut";
    GetScrollRange(viewer, SB_VERT, &lo, &hi);
    // The 60 numbered lines alone would end the range at 60 - rows, and the wrapped text above
    // them adds more.
    EXPECT_GT(hi, 60 - rows);
    drvkey(VK_NEXT);
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), rows);
    // Position 9999 is far past the end and must be held at the top of the range.
    drvcall([viewer] { SendMessage(viewer, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(9999, 0)); });
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), hi);
    EXPECT_NE(drvclienttext(viewer).find("line 59"), std::string::npos);
    EXPECT_LE(lastrow(), client.bottom);
}

TEST_F(HelpTest, AMissingFileIsReportedByTheViewer) {
    // Starts as TRUE so that the FALSE checked below must come from WinHelp. It is checked after
    // drvanswer because the box is still up when drvcall comes back.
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
    // Reading this link to its end would never finish, and opening a FIFO for reading normally
    // waits for a writer, so a viewer that did not check the file type first would hang here.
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
