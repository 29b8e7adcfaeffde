// The printer drivers: new files per document, paper and resolution, the default font, PostScript,
// and CUPS through stand-ins for its commands (the suite never needs a running CUPS).
#include <sys/stat.h>

#include <fstream>

#include "print.h"
#include "cups.h"
#include "printdrv.h"
#include "printfixture.h"

namespace {

using Lines = std::vector<std::string>;

// One page with one line through a driver, as the programs print.
void printone(const std::string& driver, const std::string& port, const std::string& text = "hello") {
    // An ASSERT in here returns from this helper only: the calling test goes on, and its own
    // checks then run against whatever was printed.
    HDC dc = CreateDC(driver.c_str(), "Test", port.c_str(), nullptr);
    ASSERT_NE(dc, nullptr) << driver << " " << port;
    ASSERT_GT(Escape(dc, STARTDOC, 0, "", nullptr), 0) << port;
    TextOut(dc, 0, 0, text.c_str(), (int)text.size());
    // NEWFRAME ends the page and ENDDOC the document. The context is deleted only after that,
    // since deleting it earlier drops the document.
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
}

// Gives fewer than n bytes when the file is shorter, and an empty string when it cannot be opened,
// because gcount() is then 0. That is how a limit of 10 can be compared with "keep".
std::string head(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), (std::streamsize)n);
    s.resize((size_t)in.gcount());
    return s;
}

TEST_F(PrintTest, EachDocumentIsANewFileAndNoFileIsReplaced) {
    { std::ofstream(dir + "job.pdf") << "keep"; }
    // HOME is the scratch directory, so "~/job.pdf" and dir + "job.pdf" name the same taken file.
    // The first job moves on to job-2.pdf, the second to job-3.pdf, and "PDF" and "PDF.DRV" reach
    // the same kind of driver.
    printone("PDF", "~/job.pdf", "first");
    printone("PDF.DRV", dir + "job.pdf", "second");
    // '-' sorts before '.', so the numbered names come ahead of job.pdf.
    EXPECT_EQ(files(dir), (Lines{"job-2.pdf", "job-3.pdf", "job.pdf"}));
    EXPECT_EQ(head(dir + "job.pdf", 10), "keep");
    EXPECT_EQ(pdfpages(dir + "job-2.pdf"), std::vector<Lines>{{"first"}});
    EXPECT_EQ(pdfpages(dir + "job-3.pdf"), std::vector<Lines>{{"second"}});

    // A folder, named relative to the home directory, gets names of the program and the time.
    ASSERT_EQ(mkdir((dir + "out").c_str(), 0755), 0);
    // The folder is given with and without the slash. Both jobs may fall within the same second,
    // and two files are still expected, so the time alone may not decide the name.
    printone("PDF", "out");
    printone("PDF", "out/");
    Lines made = files(dir + "out");
    ASSERT_EQ(made.size(), 2u);
    for (auto& f : made) {
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(f.rfind("larkpost-", 0), 0u) << f;
        EXPECT_EQ(f.substr(f.size() - 4), ".pdf") << f;
        EXPECT_EQ(head(dir + "out/" + f, 5), "%PDF-");
        EXPECT_EQ(run("pdfinfo '" + dir + "out/" + f + "' | grep Creator: | tr -s ' '"), "Creator: Larkpost\n");
    }
}

TEST_F(PrintTest, ADroppedDocumentLeavesNoFile) {
    HDC dc = CreateDC("PDF", "Test", "~/dropped.pdf", nullptr);
    ASSERT_GT(Escape(dc, STARTDOC, 0, "", nullptr), 0);
    TextOut(dc, 0, 0, "gone", 4);
    EXPECT_EQ(files(dir), Lines{"dropped.pdf"}) << "written while it is printed";
    // Without an ENDDOC before it, deleting the context abandons the document, and the file
    // already begun has to go with it.
    DeleteDC(dc);  // never ended
    EXPECT_EQ(files(dir), Lines{});
}

// Pixels are inches times 300: Letter is 8.5 x 11 inches, so 2550 x 3300. The printable area loses
// 75 pixels, a quarter inch, on each side, so its width is 2550 - 150 = 2400.
TEST_F(PrintTest, ThePageIsTheConfiguredPaperAt300Dpi) {
    struct {
        std::string setting;
        int cx, cy;
        std::string pdfsize;
    } cases[] = {
        {"", 2480, 3508, "595.276 x 841.89 pts (A4)"},
        {"Paper=Letter", 2550, 3300, "612 x 792 pts (letter)"},
        {"Paper=legal", 2480, 3508, "595.276 x 841.89 pts (A4)"},  // unknown: A4
    };
    for (auto& c : cases) {
        winini({"[PDF]", c.setting});
        HDC dc = CreateDC("PDF", "Test", "~/page.pdf", nullptr);
        ASSERT_NE(dc, nullptr);
        POINT page{};
        EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page), 0);
        EXPECT_EQ(page.x, c.cx) << c.setting;
        EXPECT_EQ(page.y, c.cy) << c.setting;
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.cx - 150) << "a quarter inch left and right";
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.cy - 150);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
        // No STARTDOC was sent, so this context must leave no file; otherwise the job below would
        // become page-2.pdf and pdfinfo would not find its page.pdf.
        DeleteDC(dc);
        printone("PDF", "~/page.pdf");
        EXPECT_EQ(run("pdfinfo '" + dir + "page.pdf' | grep 'Page size:' | tr -s ' '"),
                  "Page size: " + c.pdfsize + "\n")
            << c.setting;
        // The next case prints to the same name. With this file still there it would get a
        // numbered one, and pdfinfo would read the size of the previous case.
        unlink((dir + "page.pdf").c_str());
    }
}

TEST_F(PrintTest, TheDefaultFontIsARealFixedPitchFace) {
    HDC dc = CreateDC("PDF", "Test", "~/font.pdf", nullptr);
    ASSERT_NE(dc, nullptr);
    char face[64] = "";
    GetTextFace(dc, sizeof face, face);
    EXPECT_STRNE(face, "");
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // Ten points at 300 dpi is about 42 pixels of em; the cell is a little more.
    EXPECT_GE(tm.tmHeight, 42);
    EXPECT_LE(tm.tmHeight, 60);
    // The low word of GetTextExtent is the width. Ten of the narrowest and ten of the widest
    // letters come out equal only in a fixed-pitch face.
    int narrow = LOWORD(GetTextExtent(dc, "iiiiiiiiii", 10)), wide = LOWORD(GetTextExtent(dc, "MMMMMMMMMM", 10));
    EXPECT_EQ(narrow, wide) << face << " is not fixed-pitch";
    // The tolerance of 10 allows one pixel of rounding for each of the ten characters.
    EXPECT_NEAR(wide, 10 * tm.tmAveCharWidth, 10);
    DeleteDC(dc);
    // The face the program is told is the one in the file.
    printone("PDF", "~/font.pdf");
    // Font names in a PDF carry no blanks, so they are taken out of the face name first: "Courier
    // New" would be looked for as "CourierNew". A substring is enough, as the name in the file may
    // have a prefix or a style added.
    std::string fonts = run("pdffonts '" + dir + "font.pdf'");
    std::string squeezed;
    for (char ch : std::string(face))
        if (ch != ' ') squeezed += ch;
    EXPECT_NE(fonts.find(squeezed), std::string::npos) << fonts;
}

TEST_F(PrintTest, ThePostScriptDriverWritesPostScript) {
    winini({"[PS]", "Paper=Letter"});
    // The port is the home directory itself, so the driver picks the name and the one file in dir
    // is the job.
    printone("PS", "~/");
    Lines made = files(dir);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].substr(made[0].size() - 3), ".ps");
    EXPECT_EQ(head(dir + made[0], 10), "%!PS-Adobe");
    // grep -c prints the number of matching lines, so "0\n" means that the media comment is
    // missing; -a makes it read the file as text. Letter in points is 8.5 * 72 = 612 by 11 * 72 =
    // 792.
    EXPECT_NE(run("grep -a -c 'DocumentMedia: Letter 612 792' '" + dir + made[0] + "'"), "0\n");
}

// Stand-ins for lpstat and lp, alone on PATH.
struct CupsTest : PrintTest {
    // The PATH from before the test, put back by TearDown and borrowed by tests that need the real
    // commands.
    std::string path;
    void SetUp() override {
        PrintTest::SetUp();
        path = getenv("PATH") ? getenv("PATH") : "";
        ASSERT_EQ(mkdir((dir + "bin").c_str(), 0755), 0);
        // Replaced, not extended, so that an lp or lpstat installed on the machine cannot be
        // found. Until PATH is put back, run() cannot find commands such as cat or pdftotext by
        // name either.
        setenv("PATH", (dir + "bin").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process: left as it is, the changed PATH would
        // reach the tests that follow.
        setenv("PATH", path.c_str(), 1);
        PrintTest::TearDown();
    }
    // Writing a name again replaces the earlier script, which is how a test changes what CUPS
    // answers halfway through. The bodies must keep to shell built-ins or absolute paths such as
    // /bin/cp, because PATH holds nothing but these scripts.
    void script(const std::string& name, const std::string& body) {
        std::string file = dir + "bin/" + name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        chmod(file.c_str(), 0755);
    }
    // CUPS with the destinations office and lab, lab the default; lp keeps its arguments and a
    // copy of the file it got.
    void cups() {
        script("lpstat",
               "case \"$1\" in -e) printf 'office\\nlab\\n';; -d) echo 'system default "
               "destination: lab';; esac\n");
        // The empty loop over the arguments leaves f at the last one, which is the document's file
        // name. It is copied at once because the driver removes its temporary file after the job.
        script("lp", "echo \"$@\" > " + dir + "lp-args\nfor f; do :; done\n/bin/cp \"$f\" " + dir +
                         "lp-got.pdf\necho 'request id is office-1 (1 file(s))'\n");
    }
};

TEST_F(CupsTest, WithoutCupsNoContextIsMade) {
    EXPECT_EQ(CreateDC("CUPS", "office", "lp", nullptr), nullptr) << "no lpstat on PATH";
    EXPECT_STREQ(printerwhy(), CUPS_NOTRUNNING);
    // An lpstat that fails counts the same as none at all. One that succeeds but lists nothing, as
    // the third script does for -e, gives the other message.
    script("lpstat", "echo 'lpstat: Scheduler is not running.' >&2\nexit 1\n");
    EXPECT_EQ(CreateDC("CUPS", "office", "lp", nullptr), nullptr);
    EXPECT_STREQ(printerwhy(), CUPS_NOTRUNNING);
    script("lpstat", "case \"$1\" in -d) echo 'no system default destination';; esac\n");
    EXPECT_EQ(CreateDC("CUPS", "office", "lp", nullptr), nullptr);
    EXPECT_STREQ(printerwhy(), CUPS_NODESTINATIONS);
}

// What a failing job tells: the destination that is not there, the document lp refused.
TEST_F(CupsTest, AFailureSaysWhatIsMissing) {
    cups();
    winini({"[CUPS]", "Destination=gone"});
    // The device "office" does exist, but a Destination in win.ini goes first and is not replaced
    // by another when it is missing.
    EXPECT_EQ(CreateDC("CUPS", "office", "lp", nullptr), nullptr);
    EXPECT_STREQ(printerwhy(), "CUPS has no destination \"gone\": choose one in Printer Setup.");
    winini({});
    script("lp", "echo 'lp: Forbidden' >&2\nexit 1\n");
    HDC dc = CreateDC("CUPS", "office", "lp", nullptr);
    ASSERT_NE(dc, nullptr);
    // A context that is made also clears the reason left by the failure before it.
    EXPECT_STREQ(printerwhy(), "");
    ASSERT_GT(Escape(dc, STARTDOC, 0, "", nullptr), 0);
    // The document is handed to lp when it ends, so STARTDOC still succeeds and the refusal shows
    // only here, as a negative result.
    EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_STREQ(printerwhy(), "lp did not take the document for the CUPS destination \"office\".");
    DeleteDC(dc);
}

TEST_F(CupsTest, TheDestinationIsTheDeviceNameOrTheDefaultAndMustExist) {
    cups();
    struct {
        std::string setting, device;
        bool made;
    } cases[] = {
        {"", "office", true},
        {"", "Reception", true},  // no such destination: the default, lab
        {"Destination=office", "Reception", true},
        {"Destination=gone", "office", false},
    };
    // Only whether a context is made is checked here. Which destination lp is really given is seen
    // in the next test, from its arguments.
    for (auto& c : cases) {
        winini({"[CUPS]", c.setting});
        HDC dc = CreateDC("CUPS", c.device.c_str(), "lp", nullptr);
        EXPECT_EQ(dc != nullptr, c.made) << c.setting << " " << c.device;
        if (dc) DeleteDC(dc);
    }
    // Now office is the only destination and there is no default, so the fallback that served
    // Reception above has nothing to fall back on.
    script("lpstat", "case \"$1\" in -e) echo office;; -d) echo 'no system default destination';; esac\n");
    winini({});
    EXPECT_EQ(CreateDC("CUPS", "Reception", "lp", nullptr), nullptr) << "no such destination and no default";
}

TEST_F(CupsTest, ADocumentGoesToLpAsPdfAndItsTemporaryFileGoes) {
    cups();
    std::string tmp = dir + "tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    // A temporary directory of its own lets the test see that nothing is left behind, whatever
    // else the machine keeps in the usual one.
    setenv("TMPDIR", tmp.c_str(), 1);
    winini({"[windows]", "device=Reception, CUPS, lp", "[CUPS]", "Paper=Letter"});
    printone("CUPS", "lp", "to the queue");
    unsetenv("TMPDIR");
    std::string stand = getenv("PATH");
    setenv("PATH", path.c_str(), 1);  // the real commands, to read what lp got
    std::string args = run("cat " + dir + "lp-args");
    // Reception is no destination, so the job goes to the default, lab. Only the start is
    // compared, because the rest of the temporary name varies.
    EXPECT_EQ(args.rfind("-d lab -t Larkpost -o media=Letter -- " + tmp + "/larkpost-", 0), 0u) << args;
    EXPECT_EQ(pdfpages(dir + "lp-got.pdf"), std::vector<Lines>{{"to the queue"}});
    EXPECT_EQ(files(tmp), Lines{});

    setenv("PATH", stand.c_str(), 1);
    script("lp", "exit 1\n");
    HDC dc = CreateDC("CUPS", "office", "lp", nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(Escape(dc, STARTDOC, 0, "", nullptr), 0);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0) << "lp refused it";
    DeleteDC(dc);
}

}  // namespace
