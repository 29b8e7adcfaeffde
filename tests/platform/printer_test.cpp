// Printer device contexts on the recording driver: capabilities, escapes, pages, failures and the
// abort procedure.
#include "platformfixture.h"
#include "recprinter.h"

namespace {

// Drives a printer device context through Escape calls and then reads back from recordedjobs()
// what the driver kept. One test prints two pages and checks their items, one makes single steps
// fail and cancels the job, and one selects a font and measures it. The order of calls matters: a
// document is started, each page is closed by NEWFRAME, and ENDDOC completes the job.
struct PrinterTest : PlatformTest {};

// Counts the calls of abortproc. It outlives a test, so a test sets it to 0 before it relies on
// it.
int aborts;
BOOL abortproc(HDC, int) {
    aborts++;
    return TRUE;
}
// FALSE from an abort procedure asks for the job to be cancelled.
BOOL cancelproc(HDC, int) { return FALSE; }

TEST_F(PrinterTest, AJobOfTwoPagesIsRecordedWithItsFontsAndGeometry) {
    HDC dc = CreateDC("RECORD", "Recorder", "FILE:", nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2400);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3150);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    POINT page{};
    EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page), 0);
    EXPECT_EQ(page.x, 2550);
    EXPECT_EQ(page.y, 3300);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 54) << "the line height of the default font";
    aborts = 0;
    // Escape takes its input as a string pointer, so the function pointer is cast by way of a void
    // pointer.
    EXPECT_GT(Escape(dc, SETABORTPROC, 0, (LPCSTR)(const void*)abortproc, nullptr), 0);
    // Drawn before STARTDOC, this text must not reach a page: the first page is later expected to
    // hold two items, the name and the line.
    TextOut(dc, 0, 0, "before the document", 19);
    EXPECT_GT(Escape(dc, STARTDOC, 0, "", nullptr), 0);
    // 1275 is half the physical width of 2550. With an average character width of 30 the text
    // starts at 1275 - 270 = 1005, which the check on the recorded x confirms.
    TextOut(dc, 1275 - 9 * tm.tmAveCharWidth, 75, "Larkpost", 8);
    MoveTo(dc, 75, 200);
    LineTo(dc, 2475, 200);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    TextOut(dc, 75, 183, "second page", 11);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    // There were two NEWFRAME calls and the count is 2, so STARTDOC and ENDDOC add no calls of
    // their own.
    EXPECT_EQ(aborts, 2) << "each page lets the program run";
    EXPECT_TRUE(DeleteDC(dc));
    ASSERT_EQ(recordedjobs().size(), 1u);
    const RECJOB& j = recordedjobs()[0];
    EXPECT_EQ(j.device, "Recorder");
    EXPECT_EQ(j.port, "FILE:");
    EXPECT_TRUE(j.ended);
    ASSERT_EQ(j.pages.size(), 2u);
    ASSERT_EQ(j.pages[0].items.size(), 2u);
    EXPECT_EQ(j.pages[0].items[0].text, "Larkpost");
    EXPECT_EQ(j.pages[0].items[0].x, 1275 - 9 * 30);
    EXPECT_EQ(j.pages[0].items[0].face, "Courier");
    EXPECT_TRUE(j.pages[0].items[1].line);
    EXPECT_EQ(j.pages[1].items[0].text, "second page");
}

TEST_F(PrinterTest, FailuresComeBackAsTheEscapesResults) {
    EXPECT_EQ(CreateDC("EPSON9", "Epson", "LPT1:", nullptr), nullptr);
    HDC dc = CreateDC("RECORD", "Recorder", "FILE:", nullptr);
    EXPECT_LT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0) << "no page without a document";
    // The failure applies to the next STARTDOC alone: the same call on the same context succeeds
    // right after.
    recordfailnext(STARTDOC);
    EXPECT_LE(Escape(dc, STARTDOC, 0, "", nullptr), 0);
    EXPECT_GT(Escape(dc, STARTDOC, 0, "", nullptr), 0);
    recordfailnext(NEWFRAME);
    EXPECT_LT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    Escape(dc, SETABORTPROC, 0, (LPCSTR)(const void*)cancelproc, nullptr);
    // With cancelproc in place the page ends in SP_APPABORT, and the job is recorded as aborted
    // and not as ended.
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
    DeleteDC(dc);
    // One job is expected, so the STARTDOC that failed has left no entry.
    ASSERT_EQ(recordedjobs().size(), 1u);
    EXPECT_TRUE(recordedjobs()[0].aborted);
    EXPECT_FALSE(recordedjobs()[0].ended);
}

TEST_F(PrinterTest, APrinterFontIsTheSizeAskedFor) {
    HDC dc = CreateDC("RECORD", "Recorder", "FILE:", nullptr);
    HFONT f = CreateFont(-100, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Tms Rmn");
    HFONT old = SelectObject(dc, f);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, 100);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // The old font goes back in first, because a font must not be deleted while it is selected
    // into a context.
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
}

}  // namespace
