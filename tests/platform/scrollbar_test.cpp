// The scroll-bar control: its range and position, and what it tells its parent.
#include <utility>
#include <vector>

#include "controlfixture.h"
#include "controls/scrollbar.h"

namespace {

// Each test starts with a vertical bar 16 wide and 120 high, ranged 0 to 10 and standing at 5; rc
// keeps its client rectangle, from which the tests work out where to press.
struct ScrollBarTest : ControlTest {
    HWND bar = 0;
    RECT rc{};
    void SetUp() override {
        ControlTest::SetUp();
        bar = make("SCROLLBAR", SBS_VERT, 16, 120, 300);
        SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
        SetScrollPos(bar, SB_CTL, 5, TRUE);
        GetClientRect(bar, &rc);
    }
    void click(int y) {
        send(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, y));
        send(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, y));
    }
    // The scroll messages received, as (code, position).
    static std::vector<std::pair<int, int>> scrolls() {
        std::vector<std::pair<int, int>> out;
        // The recorded notes pile up until a test clears them; the filter drops whatever is not a
        // vertical scroll message.
        for (const NOTE& n : notes())
            if (n.id == WM_VSCROLL) out.push_back({n.code, n.pos});
        return out;
    }
};

TEST_F(ScrollBarTest, KeepsItsRangeAndPosition) {
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
    // The return value is the position before the call, so 5 is right even though 42 is cut to 10.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 42, TRUE), 5);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);  // held inside the range
    // Narrowing the range to 0 to 4 also pulls the position, 10 by now, down to 4.
    SetScrollRange(bar, SB_CTL, 0, 4, TRUE);
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 4));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
}

TEST_F(ScrollBarTest, ClicksAndKeysTellTheParent) {
    RECT thumb;
    scrollthumb(&rc, TRUE, 5, 0, 10, &thumb);
    // The first and last pixels fall on the arrows. thumb.top - 1 is the last pixel above the
    // thumb and thumb.bottom the first below it, because a RECT's bottom edge is exclusive.
    struct Case {
        int y, code;
    } cases[] = {
        {1, SB_LINEUP},
        {rc.bottom - 1, SB_LINEDOWN},
        {thumb.top - 1, SB_PAGEUP},
        {thumb.bottom, SB_PAGEDOWN},
    };
    for (const Case& c : cases) {
        notes().clear();
        click(c.y);
        EXPECT_EQ(scrolls(), (std::vector<std::pair<int, int>>{{c.code, 0}, {SB_ENDSCROLL, 0}})) << "y " << c.y;
        EXPECT_EQ(notes().front().from, bar);
    }
    // The control does not move itself: the parent sets the position it chooses.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
    notes().clear();
    // The key goes straight to the control's state and must give the parent the same pair of
    // messages as a click below the thumb.
    scrollbarkey((SCROLLBARSTATE*)GetWindowLongPtr(bar, CTL_STATE), VK_NEXT);
    EXPECT_EQ(scrolls(), (std::vector<std::pair<int, int>>{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsAtItsPosition) {
    RECT thumb;
    scrollthumb(&rc, TRUE, 5, 0, 10, &thumb);
    int mid = (thumb.top + thumb.bottom) / 2;
    send(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, mid));
    // A move 50 past the bottom tracks as 10 and one 50 above the top as 0; the press alone
    // reports nothing.
    send(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, rc.bottom + 50));
    send(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, -50));
    send(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, -50));
    EXPECT_EQ(scrolls(), (std::vector<std::pair<int, int>>{
                             {SB_THUMBTRACK, 10}, {SB_THUMBTRACK, 0}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetCapture(), (HWND)0);
    // The same with the pointer: the capture keeps the moves outside the bar coming.
    notes().clear();
    // drvdrag is given screen points, so the bar's origin is added to each.
    POINT o{0, 0};
    ClientToScreen(bar, &o);
    ASSERT_TRUE(drvdrag({{o.x + 8, o.y + mid}, {o.x + 8, o.y + rc.bottom + 50}, {o.x + 8, o.y - 50}}));
    EXPECT_EQ(scrolls(), (std::vector<std::pair<int, int>>{
                             {SB_THUMBTRACK, 10}, {SB_THUMBTRACK, 0}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetCapture(), (HWND)0);
}

TEST_F(ScrollBarTest, HeldArrowRepeats) {
    send(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, rc.bottom - 1));
    // One step on the press, one after the first delay and three at the repeat delay make the five
    // expected; the time that passes after the release must add none.
    drvadvance(SCROLL_FIRST_DELAY + 3 * SCROLL_REPEAT_DELAY);
    send(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, rc.bottom - 1));
    drvadvance(1000);
    std::vector<std::pair<int, int>> want(5, {SB_LINEDOWN, 0});
    want.push_back({SB_ENDSCROLL, 0});
    EXPECT_EQ(scrolls(), want);
}

TEST_F(ScrollBarTest, ANewBarHasNoRangeAndOtherWindowsHaveNoControlBar) {
    HWND fresh = make("SCROLLBAR", SBS_HORZ, 120, 16, 301);
    int lo = -1, hi = -1;
    GetScrollRange(fresh, SB_CTL, &lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 0));
    // A range of 0 to 0 cuts 3 to 0, and the position returned is the old one, also 0.
    EXPECT_EQ(SetScrollPos(fresh, SB_CTL, 3, TRUE), 0);
    EXPECT_EQ(GetScrollPos(fresh, SB_CTL), 0) << "held inside the empty range";
    HWND label = make("STATIC", SS_LEFT, 60, 16, 302);
    EXPECT_FALSE(SetScrollRange(label, SB_CTL, 0, 10, TRUE));
    EXPECT_EQ(SetScrollPos(label, SB_CTL, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(label, SB_CTL), 0);
    GetScrollRange(label, SB_CTL, &lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 0));
}

}  // namespace
