// GDI: the font mapper, text metrics, what painting leaves on the screen (read back as text runs
// with their fonts), objects selected and deleted.
#include "headless/headless.h"
#include "platformfixture.h"

namespace {

struct GdiTest : PlatformTest {};

// Paints three texts in three fonts while exercising the rules for selected objects; the checks
// here run during the paint, the checks on the result in the test that installs it. Other messages
// are declined with false.
bool painttitle(HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    TEXTMETRIC sys;
    GetTextMetrics(dc, &sys);
    // Asks for 20 * 16 = 320 pixels, far more than any font offers, so the mapper must settle for
    // its largest size, 72. The three arguments after the angles are weight, italic and underline,
    // which the test reads back from the run.
    HFONT title = CreateFont(20 * sys.tmHeight, 0, 0, 0, 700, 1, 1, 0, 0, 0, 0, PROOF_QUALITY, 0x12, "Tms Rmn");
    HFONT old = SelectObject(dc, title);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    TextOut(dc, 10, 20, "Larkpost", 8);
    // The height comes from the metrics of the font actually selected, not from the 320 requested:
    // 72 / 5 is 14 in integer division.
    HFONT credit = CreateFont(tm.tmHeight / 5, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, PROOF_QUALITY, 0x10, "Tms Rmn");
    // Selecting the credit font releases the title font, which is why the title can be deleted
    // below while the credit cannot. The title's run must still report its face and size after
    // that deletion.
    SelectObject(dc, credit);
    EXPECT_FALSE(DeleteObject(credit)) << "a selected font is not deleted";
    EXPECT_TRUE(DeleteObject(title));
    TextOut(dc, 100, 100, "by the office", 13);
    // The original font goes back first, because the credit font can be deleted only once no
    // device context holds it. It also makes the last text come out in the system font.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(credit));
    RECT c;
    GetClientRect(h, &c);
    // With a client height of 400 the line lies at y 383, one pixel above the 16-pixel text row
    // that starts at 384.
    MoveTo(dc, c.left, c.bottom - 17);
    LineTo(dc, c.right, c.bottom - 17);
    TextOut(dc, 16, c.bottom - 16, "Choose an item from the File menu.", 34);
    EndPaint(h, &ps);
    *r = 1;
    return true;
}

TEST_F(GdiTest, TheMapperPicksTheNearestSizeAndPaintingIsReadBackWithFonts) {
    hook() = painttitle;
    HWND w = make("W", WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{0, 0, 640, 400});
    drvidle();
    std::vector<DRVRUN> runs = drvruns(w);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Larkpost");
    EXPECT_EQ(runs[0].face, "Tms Rmn");
    EXPECT_EQ(runs[0].height, 72) << "320 asked, the largest size there is";
    EXPECT_EQ(runs[0].weight, 700);
    EXPECT_TRUE(runs[0].italic && runs[0].underline);
    EXPECT_EQ(runs[1].text, "by the office");
    EXPECT_EQ(runs[1].height, 14) << "72 / 5";
    EXPECT_EQ(runs[2].face, "System");
    EXPECT_EQ(runs[2].height, 16);
    EXPECT_EQ(runs[2].y, 400 - 16) << "client coordinates, under the line";
}

TEST_F(GdiTest, TheSystemFontIsEightBySixteen) {
    HDC dc = GetDC(nullptr);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    // Four characters of 8 pixels give 32; counting the two UTF-8 bytes of the last one separately
    // would give 40. The width is in the low word, the height in the high word.
    EXPECT_EQ(GetTextExtent(dc, "abcé", -1), (DWORD)MAKELONG(32, 16)) << "characters, not bytes";
    char face[16];
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, "System");
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
}

int paints;
// Writes the running paint number into the window, so the text left on the screen tells which
// paint drew each part. BeginPaint also validates the window, without which idling would paint it
// again and again.
bool paintcount(HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    paints++;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    char buf[16];
    snprintf(buf, sizeof buf, "paint %d", paints);
    TextOut(dc, 0, 0, buf, -1);
    EndPaint(h, &ps);
    return true;
}

TEST_F(GdiTest, InvalidatingRepaintsAndNewDrawingCoversTheOld) {
    paints = 0;
    hook() = paintcount;
    HWND w = make("W", WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{0, 0, 200, 100});
    drvidle();
    EXPECT_EQ(paints, 1);
    drvidle();
    EXPECT_EQ(paints, 1) << "painted once, nothing to do";
    // 40 pixels cover just the five letters of "paint". The second paint draws "paint 2" clipped
    // to them, so the old " 1" survives beside the new letters: two runs that together read "paint
    // 1", although the counter is already 2.
    RECT part{0, 0, 40, 16};
    InvalidateRect(w, &part, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(drvclienttext(w), "paint 1") << "only the invalid part was painted again";
    EXPECT_EQ(drvruns(w).size(), 2u);
    RECT r{0, 0, 200, 16};
    InvalidateRect(w, &r, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(paints, 3) << "UpdateWindow paints at once";
    EXPECT_EQ(drvclienttext(w), "paint 3") << "the erase and the new run covered the old one";
}

TEST_F(GdiTest, DrawTextAlignsBreaksAndHidesTheMnemonicMarker) {
    HWND w = make("W", WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{0, 0, 400, 200});
    drvidle();
    HDC dc = GetDC(w);
    RECT r{0, 0, 80, 100};
    // "Save the" is 8 characters and adding "world" would make 14, over the 10 that fit in 80
    // pixels, so the text wraps there. The return value is the height, 2 * 16.
    EXPECT_EQ(DrawText(dc, "&Save the world now", -1, &r, DT_WORDBREAK), 32) << "two lines of at most ten characters";
    RECT c{0, 60, 80, 76};
    DrawText(dc, "Ok", 2, &c, DT_CENTER | DT_SINGLELINE);
    // DT_CALCRECT only measures: the widest line, "bcd", gives 3 * 8 = 24, and nothing is drawn,
    // so three runs are expected below and not five.
    RECT calc{0, 0, 1000, 0};
    DrawText(dc, "a\nbcd", -1, &calc, DT_CALCRECT);
    EXPECT_EQ(calc.right, 24);
    EXPECT_EQ(calc.bottom, 32);
    ReleaseDC(w, dc);
    std::vector<DRVRUN> runs = drvruns(w);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Save the");
    EXPECT_EQ(runs[1].text, "world now");
    EXPECT_EQ(runs[2].text, "Ok");
    // "Ok" is 16 pixels wide, so centring it in 80 leaves (80 - 16) / 2 = 32 on the left.
    EXPECT_EQ(runs[2].x, 32);
}

TEST_F(GdiTest, DrawTextOfNothingTakesNoLine) {
    HWND w = make("W", WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{0, 0, 400, 200});
    drvidle();
    HDC dc = GetDC(w);
    struct Case {
        const char* text;
        int len;
        UINT format;
    } cases[] = {{"abc", 0, 0}, {"abc", 0, DT_CALCRECT}, {"", -1, DT_CALCRECT}, {"", -1, DT_WORDBREAK | DT_CALCRECT}};
    for (const Case& c : cases) {
        RECT r{10, 20, 200, 100};
        EXPECT_EQ(DrawText(dc, c.text, c.len, &r, c.format), 0) << c.len << " " << c.format;
        if (c.format & DT_CALCRECT) {
            // Measuring nothing shrinks the rectangle to its own top left corner, 10 and 20,
            // rather than to zero.
            EXPECT_EQ(r.right, 10);
            EXPECT_EQ(r.bottom, 20);
        }
    }
    ReleaseDC(w, dc);
    EXPECT_TRUE(drvruns(w).empty());
}

// A word wider than the rectangle is never broken inside: it takes a line of its own and runs
// over the right edge; the words around it wrap as usual.
TEST_F(GdiTest, DrawTextBreaksOnlyBetweenWords) {
    HWND w = make("W", WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{0, 0, 400, 200});
    drvidle();
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"/srv/larkpost/mail/", {"/srv/larkpost/mail/"}},
        {"ID: ABCDEFGHIJKLMNOP is long", {"ID:", "ABCDEFGHIJKLMNOP", "is long"}},
        {"a b\nABCDEFGHIJKL", {"a b", "ABCDEFGHIJKL"}},
    };
    for (const auto& c : cases) {
        HDC dc = GetDC(w);
        RECT r{0, 0, 80, 200};  // ten characters
        // Erases the lines of the previous case before this one draws; otherwise the runs
        // collected below would mix both.
        InvalidateRect(w, nullptr, TRUE);
        drvidle();
        int lines = (int)c.lines.size();
        EXPECT_EQ(DrawText(dc, c.text, -1, &r, DT_WORDBREAK | DT_NOPREFIX), 16 * lines) << c.text;
        RECT calc{0, 0, 80, 0};
        // Measuring must break the lines exactly as drawing does, so both heights are held to the
        // same count.
        DrawText(dc, c.text, -1, &calc, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        EXPECT_EQ(calc.bottom, 16 * lines) << c.text;
        ReleaseDC(w, dc);
        std::vector<std::string> got;
        for (const DRVRUN& run : drvruns(w)) got.push_back(run.text);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

// Shared with the paint hook, which has no parameter for it. The test creates it before the window
// first paints and deletes it after the last check.
HPEN testpen;
bool paintrectangles(HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH fill = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldpen = SelectObject(dc, (HGDIOBJ)testpen);
    HGDIOBJ oldbrush = SelectObject(dc, (HGDIOBJ)fill);
    Rectangle(dc, 10, 20, 50, 40);
    // From here the results of SelectObject are dropped: the first two calls already saved the
    // objects to restore, and the brush must be out of the device context before it is deleted.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 60, 20, 80, 30);  // outline only
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, (HGDIOBJ)fill);
    Rectangle(dc, 90, 20, 100, 30);  // fill only
    SelectObject(dc, oldpen);
    SelectObject(dc, oldbrush);
    EXPECT_TRUE(DeleteObject(fill));
    EndPaint(h, &ps);
    *r = 1;
    return true;
}

TEST_F(GdiTest, RectangleFillsWithTheBrushAndOutlinesWithThePen) {
    testpen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    ASSERT_TRUE(testpen);
    hook() = paintrectangles;
    HWND w = make("W", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 100});
    drvidle();
    std::vector<RECT> fills;
    std::vector<RECT> lines;
    for (const HLOP& op : headlessops(w)) {
        if (op.window != w) continue;
        // Filtering on the brush's blue keeps the background erase out of the count.
        if (op.kind == HL_FILL && op.bg == RGB(0, 0, 255)) fills.push_back(op.rc);
        if (op.kind == HL_LINE) {
            EXPECT_EQ(op.fg, RGB(255, 0, 0)) << "the pen's colour";
            lines.push_back(op.rc);
        }
    }
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(same(fills[0], RECT{10, 20, 50, 40}));
    EXPECT_TRUE(same(fills[1], RECT{90, 20, 100, 30}));
    // Four sides each, inside the rectangle: the right and bottom edges are its last pixels.
    ASSERT_EQ(lines.size(), 8u);
    // A line's rectangle holds its two end points, so the top side has equal top and bottom. Right
    // edge 50 becomes x 49 and bottom edge 40 becomes y 39. Index 4 starts the second rectangle;
    // the third, drawn with the null pen, adds no lines.
    EXPECT_TRUE(same(lines[0], RECT{10, 20, 49, 20}));
    EXPECT_TRUE(same(lines[1], RECT{49, 20, 49, 39}));
    EXPECT_TRUE(same(lines[4], RECT{60, 20, 79, 20}));
    EXPECT_TRUE(DeleteObject((HGDIOBJ)testpen));
}

}  // namespace
