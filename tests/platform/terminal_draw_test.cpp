// The terminal back end's drawing, read back from its composed cell grid: frames, captions,
// menus, buttons, fields, text in cells, lines, block letters and how cells look without colour.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "termscreen.h"
#include "termtext.h"

namespace {

HWND H(int n) { return (HWND)(uintptr_t)n; }

const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), navy = RGB(0, 0, 128), grey = RGB(128, 128, 128);

struct Grid : ::testing::Test {
    TSCREEN s;
    BACKEND be{};
    BKFONT sys{};
    TEXTMETRIC tm{};

    void SetUp() override {
        tscreeninit(&s, 80, 24, TCOLOUR_16);
        tscreenbackend(&s, &be);
        LOGFONT lf{};
        std::strcpy(lf.lfFaceName, "System");
        be.mapfont(be.ctx, &lf, &sys, &tm);
    }
    void show(std::initializer_list<BKSURFACE> list) {
        std::vector<BKSURFACE> v(list);
        be.surfaces(be.ctx, v.data(), (int)v.size());
    }
    BKTARGET target(HWND surface, HWND window, RECT clip) { return BKTARGET{surface, window, clip}; }
    void face(HWND surface, HWND window, RECT clip, int kind, UINT state, RECT rc, const char* text = nullptr,
              int underline = -1, RECT inner = {}) {
        FACE f{};
        f.kind = kind;
        f.state = state;
        f.rc = rc;
        f.inner = inner;
        f.text = text;
        f.len = text ? (int)std::strlen(text) : 0;
        f.underline = underline;
        BKTARGET t = target(surface, window, clip);
        be.face(be.ctx, &t, &f);
    }
    void text(HWND surface, HWND window, RECT clip, int x, int y, const char* str, COLORREF fg = black,
              COLORREF bg = white, BOOL opaque = TRUE, const BKFONT* font = nullptr) {
        BKTEXT run{x, y, str, (int)std::strlen(str), font ? font : &sys, fg, bg, opaque, -1};
        BKTARGET t = target(surface, window, clip);
        be.text(be.ctx, &t, &run);
    }
    void fill(HWND surface, HWND window, RECT clip, RECT r, COLORREF c) {
        BKTARGET t = target(surface, window, clip);
        be.fill(be.ctx, &t, &r, c);
    }
    std::string row(int r) {
        tscreencompose(&s);
        return tscreenrow(&s, r);
    }
    // The text of n cells of a row from column c.
    std::string cells(int r, int c, int n) {
        tscreencompose(&s);
        std::string out;
        char buf[4];
        for (int k = c; k < c + n; k++) {
            const TCELL& cell = tscreencell(&s, k, r);
            if (cell.ch) out.append(buf, utf8encode(cell.ch, buf));
            if (cell.mark) out.append(buf, utf8encode(cell.mark, buf));
        }
        return out;
    }
    const TCELL& cell(int c, int r) {
        tscreencompose(&s);
        return tscreencell(&s, c, r);
    }
    // A dialog as the core lays it out with the terminal's metrics: a dialog frame a cell wide
    // at the sides and of no height, a caption, the client area below it.
    void dialog(HWND d, RECT screen, const char* title, bool active) {
        int w = screen.right - screen.left, h = screen.bottom - screen.top;
        RECT whole{0, 0, w, h};
        face(d, d, whole, FACE_BORDER, FS_DLGFRAME, whole, nullptr, -1, RECT{8, 0, w - 8, h});
        face(d, d, whole, FACE_CAPTION, (active ? (UINT)FS_ACTIVE : 0u) | FS_SYSMENU, RECT{8, 0, w - 8, 16}, title);
        fill(d, d, RECT{8, 16, w - 8, h}, RECT{8, 16, w - 8, h}, white);
    }
};

TEST_F(Grid, DialogWithFrameCaptionFieldButtonAndShadow) {
    HWND main = H(1), dlg = H(2), edit = H(3), ok = H(4);
    show({{dlg, RECT{160, 80, 160 + 320, 80 + 128}}, {main, RECT{0, 0, 640, 384}}});
    fill(main, main, RECT{0, 0, 640, 384}, RECT{0, 0, 640, 384}, white);
    dialog(dlg, RECT{160, 80, 480, 208}, "Logon", true);
    // The client starts at 8,16 inside the surface (row 1): a label and an edit field on its
    // second row, the default button lower down.
    RECT client{8, 16, 312, 128};
    text(dlg, dlg, client, 8 + 16, 16 + 16, "User ID:");
    RECT er{8 + 96, 16 + 14, 8 + 96 + 120, 16 + 14 + 24};
    face(dlg, edit, er, FACE_FIELD, 0, er);
    text(dlg, edit, er, er.left + 2, er.top + 4, "anna");
    RECT br{8 + 112, 16 + 48, 8 + 112 + 112, 16 + 48 + 28};
    face(dlg, ok, br, FACE_BUTTON, FS_DEFAULT, br, "Continue", 1);

    // Row 5 is the dialog's top row: the caption, with the title centred, between the frame's
    // top corners.
    EXPECT_EQ(cells(5, 20, 40), "╔[─]               Logon               ╗");
    EXPECT_EQ(cell(30, 5).bg, TC_NAVY);
    EXPECT_EQ(cell(40, 5).fg, TC_WHITE);
    EXPECT_EQ(cell(20, 5).bg, TC_WHITE);  // the corner is the frame's, not the caption's
    EXPECT_EQ(cells(6, 20, 40), "║                                      ║");
    EXPECT_EQ(cells(7, 20, 40), "║  User ID:  anna                      ║");
    // The field shows in its own colour up to its end; the label's ground stays white.
    EXPECT_EQ(cell(33, 7).bg, TC_SILVER);
    EXPECT_EQ(cell(47, 7).bg, TC_SILVER);
    EXPECT_EQ(cell(48, 7).bg, TC_WHITE);
    EXPECT_EQ(cell(23, 7).bg, TC_WHITE);
    // The default button on the middle of its rows: brackets, markers, the mnemonic underlined.
    EXPECT_EQ(cells(9, 20, 40), "║              [> Continue <]          ║");
    EXPECT_TRUE(cell(39, 9).attr & TA_UNDERLINE);  // "o" of Continue
    EXPECT_FALSE(cell(38, 9).attr & TA_UNDERLINE);
    EXPECT_EQ(cells(10, 20, 40), "║                                      ║");
    EXPECT_EQ(cells(12, 20, 40), "║                                      ║");
    // The bottom edge lies on the row below the window, so that the client keeps every row.
    EXPECT_EQ(cells(13, 20, 40), "╚══════════════════════════════════════╝");
    // The shadow: two columns to the right, one row below, over the main window.
    EXPECT_TRUE(cell(60, 6).flags & TF_SHADOW);
    EXPECT_TRUE(cell(61, 13).flags & TF_SHADOW);
    EXPECT_TRUE(cell(22, 14).flags & TF_SHADOW);
    EXPECT_FALSE(cell(21, 14).flags & TF_SHADOW);
    EXPECT_FALSE(cell(62, 6).flags & TF_SHADOW);
    // The main window fills the terminal: no shadow of its own.
    EXPECT_FALSE(cell(0, 23).flags & TF_SHADOW);
}

TEST_F(Grid, InactiveCaptionReadsAsFrameAndClientDrawingKeepsOffTheFrame) {
    HWND dlg = H(2);
    show({{dlg, RECT{0, 0, 160, 64}}});
    dialog(dlg, RECT{0, 0, 160, 64}, "Find", false);
    EXPECT_EQ(row(0), std::string("╔[─]════ Find ═════╗") + std::string(60, ' '));
    EXPECT_EQ(cell(5, 0).bg, TC_WHITE);
    // A fill and a text across the whole surface leave the frame and the caption standing.
    fill(dlg, dlg, RECT{0, 0, 160, 64}, RECT{0, 0, 160, 64}, grey);
    for (int y = 16; y < 64; y += 16) text(dlg, dlg, RECT{0, 0, 160, 64}, 0, y, "xxxxxxxxxxxxxxxxxxxxxxxxx");
    EXPECT_EQ(cells(0, 0, 20), "╔[─]════ Find ═════╗");
    EXPECT_EQ(cells(1, 0, 20), "║xxxxxxxxxxxxxxxxxx║");
    EXPECT_EQ(cells(3, 0, 20), "║xxxxxxxxxxxxxxxxxx║");
    EXPECT_EQ(cells(4, 0, 20), "╚══════════════════╝");
    // A rule across the client area meets the frame; a shorter one does not.
    BKTARGET t = target(dlg, dlg, RECT{8, 16, 152, 64});
    be.line(be.ctx, &t, 8, 40, 152, 40, black);
    be.line(be.ctx, &t, 16, 56, 152, 56, black);
    EXPECT_EQ(cells(2, 0, 20), "╟──────────────────╢");
    EXPECT_EQ(cells(3, 0, 20), "║x─────────────────╢");
}

TEST_F(Grid, MenuBarAndPopupWithGreyedCheckedAcceleratorSeparatorAndSubmenu) {
    HWND main = H(1), pop = H(5);
    // A main window with a thick frame, its caption and menu bar; a pop-up laid out as the core
    // does it with the terminal's metrics: a cell of margin at the sides, 16-pixel items,
    // dropped from the bar at the bar's bottom edge.
    show({{pop, RECT{8, 32, 8 + 160, 32 + 80}}, {main, RECT{0, 0, 640, 384}}});
    RECT whole{0, 0, 640, 384};
    face(main, main, whole, FACE_BORDER, FS_THICK | FS_ACTIVE, whole, nullptr, -1, RECT{8, 0, 632, 384});
    face(main, main, whole, FACE_CAPTION, FS_ACTIVE, RECT{8, 0, 632, 16}, "Demo");
    RECT bar{8, 16, 632, 32};
    face(main, main, whole, FACE_MENUBAR, 0, bar);
    face(main, main, whole, FACE_MENUITEM, FS_INBAR | FS_HILITE, RECT{8, 16, 56, 32}, "File", 0);
    face(main, main, whole, FACE_MENUITEM, FS_INBAR | FS_GRAYED, RECT{56, 16, 104, 32}, "Edit", 0);
    RECT pw{0, 0, 160, 80};
    face(pop, pop, pw, FACE_POPUP, 0, pw);
    face(pop, pop, pw, FACE_MENUITEM, FS_HILITE, RECT{8, 0, 152, 16}, "New\tCtrl+N", 0);
    face(pop, pop, pw, FACE_MENUITEM, FS_GRAYED, RECT{8, 16, 152, 32}, "Undo\tAlt+BkSp", 0);
    face(pop, pop, pw, FACE_MENUSEP, 0, RECT{8, 32, 152, 48});
    face(pop, pop, pw, FACE_MENUITEM, FS_CHECKED, RECT{8, 48, 152, 64}, "Wrap", 0);
    face(pop, pop, pw, FACE_MENUITEM, FS_SUBMENU, RECT{8, 64, 152, 80}, "More", 0);

    EXPECT_EQ(cells(0, 0, 3), "┌  ");
    EXPECT_EQ(cells(1, 0, 14), "│ File  Edit  ");
    EXPECT_TRUE(cell(2, 1).attr & TA_UNDERLINE);  // F
    EXPECT_EQ(cell(1, 1).bg, TC_NAVY);
    EXPECT_EQ(cell(6, 1).bg, TC_NAVY);
    EXPECT_EQ(cell(7, 1).bg, TC_WHITE);
    EXPECT_EQ(cell(8, 1).fg, TC_GREY);
    // A row under the bar, with its top edge between; accelerators right-aligned; the
    // separator meets the sides; the bottom edge on the row below.
    EXPECT_EQ(cells(2, 1, 20), "┌──────────────────┐");
    EXPECT_EQ(cells(3, 1, 20), "│  New     Ctrl+N  │");
    EXPECT_EQ(cell(1, 3).bg, TC_WHITE);
    EXPECT_EQ(cell(2, 3).bg, TC_NAVY);
    EXPECT_EQ(cell(19, 3).bg, TC_NAVY);
    EXPECT_EQ(cells(4, 1, 20), "│  Undo  Alt+BkSp  │");
    EXPECT_EQ(cell(5, 4).fg, TC_GREY);
    EXPECT_EQ(cells(5, 1, 20), "├──────────────────┤");
    EXPECT_EQ(cells(6, 1, 20), "│ ✓Wrap            │");
    EXPECT_EQ(cells(7, 1, 20), "│  More          ► │");
    EXPECT_EQ(cells(8, 1, 20), "└──────────────────┘");
    EXPECT_TRUE(cell(22, 8).flags & TF_SHADOW);
    EXPECT_TRUE(cell(3, 9).flags & TF_SHADOW);
    // A click on the first item reaches the item, whatever placing put the pop-up there.
    POINT p = tscreenpoint(&s, 5, 3);
    EXPECT_GE(p.y, 32);
    EXPECT_LT(p.y, 32 + 16);
}

TEST_F(Grid, WideCharactersCombiningMarksAndClipping) {
    HWND w = H(1);
    show({{w, RECT{0, 0, 640, 384}}});
    text(w, w, RECT{0, 0, 640, 384}, 8, 0, "a日本e\xCC\x81!");  // e + combining acute
    EXPECT_EQ(cells(0, 0, 8), " a日本e\xCC\x81!");
    EXPECT_TRUE(cell(2, 0).flags & TF_WIDE);
    EXPECT_EQ(cell(3, 0).ch, 0u);
    EXPECT_EQ(cell(6, 0).ch, U'e');
    EXPECT_EQ(cell(6, 0).mark, 0x301u);
    EXPECT_EQ(cell(7, 0).ch, U'!');
    EXPECT_EQ(be.textwidth(be.ctx, &sys, "a日本e\xCC\x81!", (int)std::strlen("a日本e\xCC\x81!")), 7 * 8);
    // A wide character that would stick out of the clip is not half drawn.
    text(w, w, RECT{0, 16, 24, 32}, 0, 16, "ab日");
    EXPECT_EQ(cells(1, 0, 4), "ab  ");
    // A surface above covering the right half of a wide character leaves a blank.
    HWND pop = H(2);
    show({{pop, RECT{24, 0, 64, 16}}, {w, RECT{0, 0, 640, 384}}});
    fill(pop, pop, RECT{0, 0, 40, 16}, RECT{0, 0, 40, 16}, white);
    EXPECT_EQ(cell(2, 0).ch, U' ');
    // Malformed bytes show as the replacement character, one cell each.
    text(w, w, RECT{0, 0, 640, 384}, 0, 32, "x\xFF\xC3y");
    EXPECT_EQ(cells(2, 0, 4), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
}

TEST_F(Grid, LinesJoinAsBoxDrawing) {
    HWND w = H(1);
    show({{w, RECT{0, 0, 640, 384}}});
    BKTARGET t = target(w, w, RECT{0, 0, 640, 384});
    // A rectangle of four lines from 0,0 to 80,64 and a cross inside it.
    be.line(be.ctx, &t, 4, 8, 84, 8, black);
    be.line(be.ctx, &t, 4, 8, 4, 56, black);
    be.line(be.ctx, &t, 84, 8, 84, 57, black);
    be.line(be.ctx, &t, 4, 56, 85, 56, black);
    be.line(be.ctx, &t, 4, 24, 85, 24, black);
    be.line(be.ctx, &t, 44, 8, 44, 57, black);
    EXPECT_EQ(cells(0, 0, 11), "┌────┬────┐");
    EXPECT_EQ(cells(1, 0, 11), "├────┼────┤");
    EXPECT_EQ(cells(2, 0, 11), "│    │    │");
    EXPECT_EQ(cells(3, 0, 11), "└────┴────┘");
}

// A field's last line, mostly below the field's bottom edge, is left out rather than shown in
// the row under the field; one mostly inside is shown. The field ends near its window's bottom,
// where partly covered rows are otherwise reached.
TEST_F(Grid, ALineMostlyCutOffByTheClipIsNotDrawn) {
    HWND d = H(2), edit = H(7);
    show({{d, RECT{0, 0, 320, 158}}});
    for (int bottom : {152, 156}) {  // the ninth line: 6, then 10 of its 16 pixels inside
        SCOPED_TRACE(bottom);
        fill(d, d, RECT{0, 0, 320, 158}, RECT{0, 0, 320, 158}, white);
        RECT field{16, 18, 200, bottom};
        for (int k = 0; k < 9; k++) {
            std::string line = "line " + std::to_string(k + 1);
            text(d, edit, field, 16, 18 + 16 * k, line.c_str());
        }
        EXPECT_EQ(cells(1, 2, 6), "line 1");
        EXPECT_EQ(cells(8, 2, 6), "line 8");
        EXPECT_EQ(cells(9, 2, 6), bottom == 152 ? "      " : "line 9");
    }
}

TEST_F(Grid, FieldMarkKeptByItsControlClearedByTheParent) {
    HWND d = H(2), list = H(7);
    show({{d, RECT{0, 0, 320, 160}}});
    RECT lr{16, 16, 96, 64};
    face(d, list, lr, FACE_FIELD, 0, lr);
    fill(d, list, lr, RECT{16, 16, 96, 32}, navy);  // the selected row
    text(d, list, lr, 16, 16, "Anna", white, navy, FALSE);
    text(d, list, lr, 16, 32, "Bert", black, white, FALSE);
    EXPECT_EQ(cell(2, 1).bg, TC_NAVY);
    EXPECT_EQ(cell(2, 1).fg, TC_WHITE);
    EXPECT_EQ(cell(2, 2).bg, TC_SILVER);
    EXPECT_EQ(cell(11, 3).bg, TC_SILVER);
    // The dialog erasing its client (the list went away) takes the field with it.
    fill(d, d, RECT{0, 0, 320, 160}, RECT{0, 0, 320, 160}, white);
    EXPECT_EQ(cell(2, 2).bg, TC_WHITE);
    EXPECT_EQ(cell(2, 2).field, 0);
}

TEST_F(Grid, FontMapperPicksTheNearestBlockSize) {
    struct Case {
        const char* face;
        int height;
        int id, cellheight, avgwidth;
    } cases[] = {
        {"System", 320, TFONT_CELL, 16, 8},      {"Tms Rmn", 0, TFONT_CELL, 16, 8},
        {"Tms Rmn", -12, TFONT_CELL, 16, 8},     {"Tms Rmn", 32, TFONT_CELL, 16, 8},
        {"Tms Rmn", 33, TFONT_BLOCK3, 48, 32},   {"Tms Rmn", 56, TFONT_BLOCK3, 48, 32},
        {"Tms Rmn", 57, TFONT_BLOCK4, 64, 48},   {"Tms Rmn", -70, TFONT_BLOCK4, 64, 48},
        {"Tms Rmn", 320, TFONT_BLOCK7, 112, 48},
    };
    for (const Case& c : cases) {
        LOGFONT lf{};
        lf.lfHeight = c.height;
        lf.lfWeight = 700;
        std::strcpy(lf.lfFaceName, c.face);
        BKFONT f;
        TEXTMETRIC m;
        be.mapfont(be.ctx, &lf, &f, &m);
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        EXPECT_EQ(f.id, c.id);
        EXPECT_EQ(m.tmHeight, c.cellheight);
        EXPECT_EQ(m.tmAveCharWidth, c.avgwidth);
        EXPECT_EQ(f.weight, 700);
        EXPECT_EQ(be.textwidth(be.ctx, &f, "Lark", 4), 4 * c.avgwidth);
    }
}

TEST_F(Grid, BlockLettersAreDrawnWithBlocks) {
    HWND w = H(1);
    show({{w, RECT{0, 0, 640, 384}}});
    LOGFONT lf{};
    lf.lfHeight = 64;
    std::strcpy(lf.lfFaceName, "Tms Rmn");
    BKFONT f;
    TEXTMETRIC m;
    be.mapfont(be.ctx, &lf, &f, &m);
    text(w, w, RECT{0, 0, 640, 384}, 0, 0, "Hi", black, white, FALSE, &f);
    // 5x7 dots, two to a cell, four rows; "i" starts six columns on.
    EXPECT_EQ(cells(0, 0, 12), "█   █   ▀   ");
    EXPECT_EQ(cells(1, 0, 12), "█▄▄▄█  ▀█   ");
    EXPECT_EQ(cells(2, 0, 12), "█   █   █   ");
    EXPECT_EQ(cells(3, 0, 12), "▀   ▀  ▀▀▀  ");
}

TEST_F(Grid, MonochromeKeepsCaptionsSelectionsGreyedItemsAndFieldsApart) {
    struct Case {
        uint8_t fg, bg;
        uint16_t field;
        uint8_t attr;
    } cases[] = {
        {TC_BLACK, TC_WHITE, 0, 0},              // plain window text
        {TC_WHITE, TC_NAVY, 0, TA_REVERSE},      // caption, selection, highlighted item
        {TC_GREY, TC_WHITE, 0, TA_DIM},          // greyed item
        {TC_BLACK, TC_SILVER, 9, TA_UNDERLINE},  // a field
        {TC_WHITE, TC_NAVY, 9, TA_REVERSE},      // the selection inside a field
    };
    for (const Case& c : cases) {
        TCELL cell;
        cell.fg = c.fg;
        cell.bg = c.bg;
        cell.field = c.field;
        TLOOK l = tlook(cell, TCOLOUR_MONO);
        EXPECT_EQ(l.attr, c.attr) << int(c.fg) << "/" << int(c.bg);
        EXPECT_EQ(l.fg, -1);
    }
    // Eight colours: bright text becomes bold, bright grounds their dark colour.
    TCELL cell;
    cell.fg = TC_WHITE;
    cell.bg = TC_WHITE;
    TLOOK l = tlook(cell, TCOLOUR_8);
    EXPECT_EQ(l.fg, TC_SILVER);
    EXPECT_EQ(l.bg, TC_SILVER);
    EXPECT_TRUE(l.attr & TA_BOLD);
}

TEST_F(Grid, SmallTerminalKeepsDialogsReachableAndSaysSo) {
    tscreenresize(&s, 60, 20);
    int cx, cy;
    be.screensize(be.ctx, &cx, &cy);
    EXPECT_EQ(cx, 640);
    EXPECT_EQ(cy, 384);
    HWND main = H(1), dlg = H(2);
    // A dialog placed for 80x24 that would end at column 70: shown moved to end at the edge.
    show({{dlg, RECT{400, 64, 560, 128}}, {main, RECT{0, 0, 640, 384}}});
    dialog(dlg, RECT{400, 64, 560, 128}, "Far", true);
    tscreencompose(&s);
    EXPECT_EQ(cells(4, 40, 1), "╔");  // 60 - 20 columns
    // A click on the moved dialog's corner cell reaches the dialog's own corner.
    POINT p = tscreenpoint(&s, 40, 4);
    EXPECT_EQ(p.x, 404);
    EXPECT_EQ(p.y, 72);
    EXPECT_NE(row(19).find("needs 80x24"), std::string::npos);
}

TEST_F(Grid, ButtonCaptionTakesTheBracketsBeforeItIsCut) {
    HWND main = H(1), b = H(5);
    show({{main, RECT{0, 0, 640, 384}}});
    fill(main, main, RECT{0, 0, 640, 384}, RECT{0, 0, 640, 384}, white);
    // Eight cells each, as a row of 32-unit buttons is.
    struct Case {
        const char* text;
        UINT state;
        const char* shown;
    } cases[] = {
        {"Save", FS_DEFAULT, "[>Save<]"},   // room for the marks
        {"Print", 0, "[Print ]"},           // fits inside the brackets
        {"Print", FS_DEFAULT, "[Print ]"},  // the marks go first
        {"Bulletin", 0, "Bulletin"},        // the brackets go next
        {"Bulletins", 0, "Bulleti…"},       // then the caption is cut
    };
    int r = 2;
    for (const Case& k : cases) {
        RECT br{64, r * 16, 64 + 64, r * 16 + 16};
        face(main, b, br, FACE_BUTTON, k.state, br, k.text);
        EXPECT_EQ(cells(r, 8, 8), k.shown) << k.text;
        r += 2;
    }
}

}  // namespace
