// The print job of the record windows: what each window prints and in which order (in the PDF
// file the PDF driver writes), the page geometry and paging (on the recording driver, whose
// positions are exact), the default printer entry and the failures that print nothing.
#include <cstring>
#include <set>

#include "cups.h"
#include "dialogs.h"
#include "print.h"
#include "printdrv.h"
#include "printfixture.h"
#include "recprinter.h"
#include "shell.h"
#include "testdriver/testdriver.h"
#include "windowdef.h"

// The real record windows: each prints what its layout names.
extern const RECORDWINDOW SendMailWindow, ReadMailWindow, MessageWindow, TopicWindow, AddressWindow;

namespace {

using Lines = std::vector<std::string>;

// The recording driver: 2550x3300 page, 2400x3150 printable, line height 54, average width 30.
const int TOP = 75, LEFT = 75, LINE = 54, BOTTOM = 3150 - 75, PERLINE = 80;

std::string lines(int first, int count) {
    std::string s;
    for (int i = first; i < first + count; i++) s += (i > first ? "\r\n" : "") + ("line " + std::to_string(i));
    return s;
}

// The non-empty text runs of a recorded page.
std::vector<RECITEM> texts(const RECPAGE& page) {
    // The order of recording is kept, so tests can address title, labels, list items and text
    // lines by index. Gaps between lines show in the y positions, not as entries.
    std::vector<RECITEM> v;
    for (auto& i : page.items)
        if (!i.line && !i.text.empty()) v.push_back(i);
    return v;
}

// The values go into the window, and printed is what pdfpages reads back. That leaves one blank
// between words, so a label has one blank before its value here although the printer is sent two.
struct WindowCase {
    const RECORDWINDOW& window;
    std::map<int, std::string> values;
    Lines items;
    Lines printed;
};

TEST_F(PrintTest, EveryRecordWindowPrintsTitleLabelLinesListAndText) {
    ASSERT_EQ(mkdir((dir + "out").c_str(), 0755), 0);
    const WindowCase cases[] = {
        {AddressWindow,
         {{1013, "jdoe"}, {1014, "Jane Doe"}, {1015, "Room 4\r\nExt. 221"}},
         {},
         {"Larkpost", "User ID: jdoe", "Name: Jane Doe", "Room 4", "Ext. 221"}},
        {MessageWindow,
         {{1001, "Fire drill"}, {1002, "Friday at ten.\r\nMeet outside."}},
         {"General", "Safety"},
         {"Larkpost", "Subject: Fire drill", "Topics List:", "General", "Safety", "Friday at ten.", "Meet outside."}},
        {ReadMailWindow,
         {{1007, "boss"}, {1008, "12/24/26"}, {1009, "09:30:00"}, {1001, "Budget"}, {1002, "See me."}},
         {},
         {"Larkpost", "From: boss", "Date: 12/24/26", "Time: 09:30:00", "Re: Budget", "See me."}},
        {SendMailWindow, {{1001, "Lunch"}, {1002, "Noon?"}}, {}, {"Larkpost", "Subject: Lunch", "Noon?"}},
        {TopicWindow,
         {{1001, "Safety"}, {1005, "Drills and exits.\r\n\r\nAsk the warden."}},
         {},
         {"Larkpost", "Topic: Safety", "Drills and exits.", "Ask the warden."}},
    };
    for (const WindowCase& c : cases) {
        LPCSTR templ = c.window.window.templ;
        winini({"[windows]", std::string("device=Office PDF, PDF, out/") + templ + ".pdf"});
        HWND w = window(templ, c.values, c.items);
        printrecord(w, *c.window.print);
        EXPECT_TRUE(IsWindowEnabled(w)) << templ;
        EXPECT_EQ(pdfpages(dir + "out/" + templ + ".pdf"), std::vector<Lines>{c.printed}) << templ;
        DestroyWindow(w);
    }
}

// The test's windows stand in for the real ones: what each real window's layout names is a
// control of the real window's template, or it would print nothing there.
TEST(PrintLayout, NamesOnlyControlsOfTheWindowsOwnTemplate) {
    for (const RECORDWINDOW* w : {&AddressWindow, &MessageWindow, &ReadMailWindow, &SendMailWindow, &TopicWindow}) {
        SCOPED_TRACE(w->window.templ);
        ASSERT_NE(w->print, nullptr);
        const DLGTEMPLATEDEF* t = nullptr;
        for (int i = 0; i < NDialogs; i++)
            if (lstrcmpi(Dialogs[i].name, w->window.templ) == 0) t = &Dialogs[i];
        ASSERT_NE(t, nullptr);
        std::set<int> ids;
        for (int i = 0; i < t->count; i++) ids.insert(t->items[i].id);
        // An id of 0 stands for a part the layout leaves out. Zeros are collected here too and
        // skipped in the loop below; the text control is the one that must be named.
        std::vector<int> named = {w->print->list, w->print->text};
        for (const PRINTLINE& line : w->print->lines) named.insert(named.end(), {line.label, line.value});
        EXPECT_NE(w->print->text, 0);
        for (int id : named) {
            if (id) {
                EXPECT_TRUE(ids.count(id)) << "control " << id;
            }
        }
    }
}

TEST_F(PrintTest, LinesSitAtTheMarginsTwoBlanksAfterEachLabel) {
    winini({"[windows]", "device=Recorder,RECORD,FILE:"});
    HWND w = window("SC_ADDRESS", {{1013, "jdoe"}, {1014, "Jane Doe"}, {1015, "Room 4\r\nExt. 221"}});
    printrecord(w, *AddressWindow.print);
    ASSERT_EQ(recordedjobs().size(), 1u);
    const RECJOB& job = recordedjobs()[0];
    EXPECT_EQ(job.device, "Recorder");
    EXPECT_EQ(job.docname, "");
    EXPECT_TRUE(job.ended);
    ASSERT_EQ(job.pages.size(), 1u);
    std::vector<RECITEM> t = texts(job.pages[0]);
    ASSERT_EQ(t.size(), 5u);
    // The title is placed from the page's centre, 2550 / 2 = 1275, less 9 average widths of 30,
    // which gives x 1005. Each label line is followed by an empty line, so the rows are 0, 2, 4
    // and 6, at y 75, 183, 291 and 399; the second line of the text follows directly at 453.
    struct {
        int x, y;
        std::string text;
    } want[] = {{1275 - 9 * 30, TOP, "Larkpost"},
                {LEFT, TOP + 2 * LINE, "User ID:  jdoe"},
                {LEFT, TOP + 4 * LINE, "Name:  Jane Doe"},
                {LEFT, TOP + 6 * LINE, "Room 4"},
                {LEFT, TOP + 7 * LINE, "Ext. 221"}};
    for (size_t i = 0; i < t.size(); i++) {
        EXPECT_EQ(t[i].text, want[i].text);
        EXPECT_EQ(t[i].x, want[i].x) << want[i].text;
        EXPECT_EQ(t[i].y, want[i].y) << want[i].text;
    }
    EXPECT_EQ(procinstancecount(), 0);
}

TEST_F(PrintTest, TheBulletinsListSitsIndentedOneLineApart) {
    winini({"[windows]", "device=Recorder,RECORD,FILE:"});
    HWND w = window("SC_MESSAGE", {{1001, "Drill"}, {1002, "Friday"}}, {"General", "Safety"});
    printrecord(w, *MessageWindow.print);
    std::vector<RECITEM> t = texts(recordedjobs().at(0).pages.at(0));
    ASSERT_EQ(t.size(), 6u);
    // The two blanks follow the label even with no value after it. The items start at x 75 + 5 *
    // 30 = 225, the first at y 75 + 5 * 54 = 345. They fill rows 5 and 6, row 7 stays empty and
    // the text begins on row 8, at 507.
    EXPECT_EQ(t[2].text, "Topics List:  ");
    EXPECT_EQ(t[3].text, "General");
    EXPECT_EQ(t[3].x, LEFT + 5 * 30);
    EXPECT_EQ(t[3].y, TOP + 5 * LINE);
    EXPECT_EQ(t[4].y, TOP + 6 * LINE);
    EXPECT_EQ(t[5].text, "Friday");
    EXPECT_EQ(t[5].y, TOP + 8 * LINE);
}

TEST_F(PrintTest, ManyLinesRunOverPagesEachStartingTwoLinesBelowTheTopMargin) {
    winini({"[windows]", "device=Recorder,RECORD,FILE:"});
    HWND w = window("SC_MAIL", {{1001, "Long"}, {1002, lines(1, 150)}});
    printrecord(w, *SendMailWindow.print);
    const RECJOB& job = recordedjobs().at(0);
    EXPECT_TRUE(job.ended);
    // A line fits while y + 54 <= 3075, so the lowest possible y is 3021. On the first page the
    // text starts at 75 + 4 * 54 = 291, which leaves room for 51 lines; later pages start at 183
    // and hold 53. Two pages take 104 lines at most, so the 150 need a third, with 46 left for it.
    ASSERT_EQ(job.pages.size(), 3u);
    int next = 1;
    for (size_t p = 0; p < job.pages.size(); p++) {
        std::vector<RECITEM> t = texts(job.pages[p]);
        ASSERT_FALSE(t.empty());
        size_t first = p == 0 ? 2 : 0;  // the title and the label line lead the first page
        if (p > 0) {
            EXPECT_EQ(t[0].y, TOP + 2 * LINE) << "page " << p + 1;
        }
        for (size_t i = first; i < t.size(); i++) {
            EXPECT_EQ(t[i].text, "line " + std::to_string(next++));
            EXPECT_LE(t[i].y + LINE, BOTTOM) << t[i].text << " lies inside the printable area";
            if (i > first) {
                EXPECT_EQ(t[i].y, t[i - 1].y + LINE);
            }
        }
    }
    EXPECT_EQ(next, 151);
}

TEST_F(PrintTest, ManyLinesRunOverPagesOfThePdfInOrder) {
    winini({"[windows]", "device=PDF,PDF,long.pdf"});
    HWND w = window("SC_MAIL", {{1001, "Long"}, {1002, lines(1, 150)}});
    printrecord(w, *SendMailWindow.print);
    auto pages = pdfpages(dir + "long.pdf");
    ASSERT_GE(pages.size(), 2u);
    // pdfinfo counts the pages independently of the text extraction. Its column padding is
    // squeezed to one blank so that the output can be compared whole.
    EXPECT_EQ(run("pdfinfo '" + dir + "long.pdf' | grep Pages: | tr -s ' '"),
              "Pages: " + std::to_string(pages.size()) + "\n");
    Lines all;
    for (auto& p : pages) all.insert(all.end(), p.begin(), p.end());
    Lines want = {"Larkpost", "Subject: Long"};
    for (int i = 1; i <= 150; i++) want.push_back("line " + std::to_string(i));
    EXPECT_EQ(all, want);
}

TEST_F(PrintTest, ATextWithoutLinesPrintsTitleAndLabelsOnOnePage) {
    winini({"[windows]", "device=PDF,PDF,empty.pdf"});
    HWND w = window("SC_TOPIC", {{1001, "Quiet"}});
    printrecord(w, *TopicWindow.print);
    EXPECT_EQ(pdfpages(dir + "empty.pdf"), (std::vector<Lines>{{"Larkpost", "Topic: Quiet"}}));
    EXPECT_EQ(run("pdfinfo '" + dir + "empty.pdf' | grep Pages: | tr -s ' '"), "Pages: 1\n");
}

TEST_F(PrintTest, ALineLongerThanAPrintedLineIsCutToIt) {
    winini({"[windows]", "device=Recorder,RECORD,FILE:"});
    std::string wide;
    for (int i = 0; i < 100; i++) wide += "\xC3\xA9";  // é: characters are counted, not bytes
    // The limit is 2400 / 30 = 80 characters. The first line has 81 and loses its y. The second
    // has 100 characters in 200 bytes and keeps 80 of them, which is 160 bytes; a cut at byte 80
    // would leave 40.
    HWND w = window("SC_MAIL", {{1001, "Wide"}, {1002, std::string(PERLINE, 'x') + "y\r\n" + wide}});
    printrecord(w, *SendMailWindow.print);
    std::vector<RECITEM> t = texts(recordedjobs().at(0).pages.at(0));
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].text, std::string(PERLINE, 'x'));
    EXPECT_EQ(t[3].text, wide.substr(0, 2 * PERLINE));

    // The PDF printer's own line: its printable width over its font's average width.
    winini({"[windows]", "device=PDF,PDF,wide.pdf"});
    HDC dc = printerdc();
    ASSERT_NE(dc, nullptr);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // Integer division drops a character that fits in part. The context is deleted before the job
    // opens its own, and the 200 letters set next must outnumber this figure for the cut to show.
    int perline = GetDeviceCaps(dc, HORZRES) / tm.tmAveCharWidth;
    DeleteDC(dc);
    SetDlgItemText(w, 1002, std::string(200, 'z').c_str());
    printrecord(w, *SendMailWindow.print);
    EXPECT_EQ(pdfpages(dir + "wide.pdf").at(0).at(2), std::string((size_t)perline, 'z'));
}

TEST_F(PrintTest, TheDeviceEntrySplitsAtTheFirstCommaThenAtCommasOrBlanks) {
    // The first comma ends the device name, so "Office PDF" keeps its blank. In the rest, a comma
    // with a blank or two blanks in a row count as one separator, and a further word such as extra
    // is dropped. An entry that yields no port gives -1, as does a port that is too long.
    struct {
        std::string entry;
        int result;
        std::string device, driver, port;
    } cases[] = {
        {"Office PDF,PDF,~/prints/", 1, "Office PDF", "PDF", "~/prints/"},
        {"Office PDF, PDF, ~/prints/", 1, "Office PDF", "PDF", "~/prints/"},
        {"Laser,CUPS  lp", 1, "Laser", "CUPS", "lp"},
        {"Laser,CUPS,lp extra", 1, "Laser", "CUPS", "lp"},
        {"Laser,CUPS", -1, "", "", ""},
        {"Laser,CUPS, ", -1, "", "", ""},
        {"Laser", -1, "", "", ""},
        {"", -1, "", "", ""},
        {"Laser,PDF," + std::string(300, 'p'), -1, "", "", ""},  // never a path cut short
    };
    for (auto& c : cases) {
        winini({"[Windows]", "Device=" + c.entry});
        PRINTERENTRY e{};
        EXPECT_EQ(printerentry(&e), c.result) << c.entry;
        if (c.result < 0) continue;
        EXPECT_EQ(std::string(e.device), c.device) << c.entry;
        EXPECT_EQ(std::string(e.driver), c.driver) << c.entry;
        EXPECT_EQ(std::string(e.port), c.port) << c.entry;
    }
}

// A driver whose documents never start, counting its contexts.
int opened, closed, drawn;
// The context must be non-null to count as opened. The address of a counter will do, because none
// of these functions looks at the handle.
void* nsopen(LPCSTR, LPCSTR) {
    opened++;
    return (void*)&opened;
}
void nsclose(void*) { closed++; }
void nscaps(void*, PRINTERCAPS* c) { *c = PRINTERCAPS{2400, 3150, 2550, 3300, 75, 75, 300, 300}; }
void nsmapfont(void*, const LOGFONT*, BKFONT* f, TEXTMETRIC* tm) {
    *f = BKFONT{};
    *tm = TEXTMETRIC{};
    tm->tmHeight = 50;
    tm->tmAveCharWidth = 30;
}
int nswidth(void*, const BKFONT*, LPCSTR, int len) { return 30 * len; }
// Zero reports the start as failed, since STARTDOC succeeds with a value above zero.
int nsstartdoc(void*, LPCSTR) { return 0; }
void nstext(void*, int, int, LPCSTR, int, const BKFONT*, COLORREF) { drawn++; }
void nsline(void*, int, int, int, int, COLORREF) {}
// It fills the last three slots of the table and counts as drawing, so a job that still calls one
// of them after the failed start is caught by the check on drawn.
int nsescape(void*) {
    drawn++;
    return 1;
}
const PRINTERDRIVER nostart{nsopen, nsclose, nscaps,   nsmapfont, nswidth, nsstartdoc,
                            nstext, nsline,  nsescape, nsescape,  nsescape};
const MODULEDEF nostartmodule{"NOSTART", nullptr, 0, &nostart, nullptr};

// A job that cannot be printed says why in a box, and how to mend it where it can tell.
TEST_F(PrintTest, AJobThatCannotBePrintedSaysWhyInABox) {
    const std::string noprinter =
        "Cannot print: no printer is set up. WIN.INI names it in section [windows] as "
        "device=NAME,DRIVER,PORT.";
    // Too long for a file name, to bring on the failure. The message keeps the end of the path:
    // three dots, 53 letters and ".pdf" make 60 characters.
    const std::string longname = std::string(1000, 'n');
    const struct {
        std::string entry, output;  // the device entry, the PDF driver's output setting
        std::string says;
    } cases[] = {
        {"", "", noprinter},
        {"Recorder,RECORD", "", noprinter},
        {"Recorder", "", noprinter},
        {"Recorder,NOSUCH,FILE:", "", "Cannot print: there is no printer driver \"NOSUCH\"."},
        {"Stuck,NOSTART,FILE:", "", "Cannot print: the printer did not start the document."},
        {"PDF,PDF,missing/job.pdf", "",
         "Cannot print: cannot make the file " + dir +
             "missing/job.pdf: its folder does not exist. Choose "
             "another output in Printer Setup."},
        {"PDF,PDF,FILE:", "~/" + longname + ".pdf",
         "Cannot print: cannot make the file ..." + longname.substr(0, 53) +
             ".pdf: the name is too long. Choose another output in Printer Setup."},
        {"Office,CUPS,lp", "", "Cannot print: " CUPS_NOTRUNNING},
    };
    // PATH belongs to the whole process. It is put back before the assertions on the box, because
    // a failed ASSERT leaves the test at once and later tests need the commands they run.
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // One session runs one program, so each case needs a new one. The module is registered
        // after the restart, and the counters start again from 0 for this case.
        restart();
        registermodule(&nostartmodule);
        opened = closed = drawn = 0;
        winini({"[windows]", "device=" + c.entry, "[PDF]", "Output=" + c.output});
        setenv("PATH", dir.c_str(), 1);  // no lpstat: no CUPS
        // drvstart comes back once the error box waits for an answer, with printrecord still under
        // way. The box is examined in that state; drvanswer then lets the job finish, and the
        // release of its context is checked after that.
        drvstart([this] {
            printrecord(window("SC_MAIL", {{1001, "Lunch"}, {1002, "Noon?"}}), *SendMailWindow.print);
            return 0;
        });
        setenv("PATH", path.c_str(), 1);
        const DRVBOX* box = drvbox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, c.says);
        EXPECT_EQ(box->caption, " ERROR!! ");
        EXPECT_TRUE(box->style & MB_ICONSTOP);
        ASSERT_TRUE(drvanswer(IDOK));
        EXPECT_FALSE(drvrunning());
        EXPECT_TRUE(recordedjobs().empty());
        EXPECT_EQ(closed, opened) << "the context is deleted";
        EXPECT_EQ(drawn, 0);
        EXPECT_EQ(procinstancecount(), 0);
    }
    // files leaves WIN.INI out, so an empty list means that no failed job left a partial file
    // behind.
    EXPECT_EQ(files(dir), Lines{});
}

TEST_F(PrintTest, APageThatCannotBeEndedLeavesTheDocumentUnended) {
    winini({"[windows]", "device=Recorder,RECORD,FILE:"});
    // The 100 lines need two pages, so the failure falls at the end of the first one, with text
    // still to come.
    recordfailnext(NEWFRAME);
    drvstart([this] {
        printrecord(window("SC_MAIL", {{1001, "Long"}, {1002, lines(1, 100)}}), *SendMailWindow.print);
        return 0;
    });
    ASSERT_NE(drvbox(), nullptr);
    EXPECT_EQ(drvbox()->text, "Cannot print: the printer did not take the whole document.");
    ASSERT_TRUE(drvanswer(IDOK));
    const RECJOB& job = recordedjobs().at(0);
    EXPECT_FALSE(job.ended);
    int written = 0;
    for (auto& p : job.pages) written += (int)texts(p).size();
    // The title, the subject line and the 100 text lines: drawing goes on after the failure, and
    // what is withheld is the end of the document.
    EXPECT_EQ(written, 2 + 100) << "the rest is still written";
}

// The abort procedure serves the program while pages go out; the quit request waits for the
// main loop.
int seen;
LRESULT countproc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) seen++;
    return DefWindowProc(h, m, w, l);
}

TEST_F(PrintTest, TheAbortProcedureLetsMessagesThroughAndKeepsTheQuitRequest) {
    WNDCLASS wc{};
    wc.lpfnWndProc = countproc;
    wc.lpszClassName = "COUNT";
    RegisterClass(&wc);
    HWND counter = CreateWindow("COUNT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    winini({"[windows]", "device=Recorder,RECORD,FILE:"});
    HWND w = window("SC_MAIL", {{1001, "Lunch"}, {1002, "Noon?"}});
    seen = 0;
    // Both are queued before the job and the test runs no message loop until after it, so seen
    // reaches 1 only if printing pumps messages. That pump also meets the quit request, which must
    // still be there for the GetMessage below to return 0 with 3 in wParam.
    PostMessage(counter, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    printrecord(w, *SendMailWindow.print);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(recordedjobs().at(0).ended);
    MSG m;
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
