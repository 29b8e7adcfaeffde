// The scroll bars of a window (WS_VSCROLL / WS_HSCROLL) used with the mouse: arrows and trough
// step, the thumb is dragged.
#include <utility>
#include <vector>

#include "control.h"
#include "platformfixture.h"

namespace {

using Scrolls = std::vector<std::pair<int, int>>;  // (code, position) as the window got them

Scrolls& scrolls() {
    static Scrolls s;
    return s;
}

// The window keeps the position the thumb is released at, as programs do.
bool scrollhook(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    if (m != WM_VSCROLL && m != WM_HSCROLL) return false;
    scrolls().push_back({(int)LOWORD(w), (int)(short)LOWORD(l)});
    if (LOWORD(w) == SB_THUMBPOSITION) SetScrollPos(h, m == WM_VSCROLL ? SB_VERT : SB_HORZ, (short)LOWORD(l), TRUE);
    *r = 0;
    return true;
}

struct WindowScrollTest : PlatformTest {
    void SetUp() override {
        PlatformTest::SetUp();
        scrolls().clear();
        hook() = scrollhook;
    }
    // A window with one bar, range 0..10 at 5; *bar gets the bar in screen coordinates.
    static HWND withbar(bool vert, RECT* bar) {
        HWND h =
            make("S", WS_OVERLAPPED | WS_VISIBLE | (vert ? WS_VSCROLL : WS_HSCROLL), nullptr, RECT{20, 20, 320, 220});
        int which = vert ? SB_VERT : SB_HORZ;
        SetScrollRange(h, which, 0, 10, FALSE);
        SetScrollPos(h, which, 5, TRUE);
        RECT c;
        GetClientRect(h, &c);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        c = RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
        *bar = vert ? RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom}
                    : RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        drvidle();
        return h;
    }
};

TEST_F(WindowScrollTest, DraggingTheThumbTracksAndIsKeptWhereReleased) {
    for (bool vert : {true, false}) {
        SCOPED_TRACE(vert ? "vertical" : "horizontal");
        scrolls().clear();
        RECT bar;
        HWND h = withbar(vert, &bar);
        RECT th;
        scrollthumb(&bar, vert, 5, 0, 10, &th);
        POINT mid{(th.left + th.right) / 2, (th.top + th.bottom) / 2};
        // Past either end the thumb stays at that end; each new position is told once.
        POINT beyondend = vert ? POINT{mid.x, bar.bottom + 50} : POINT{bar.right + 50, mid.y};
        POINT beforestart = vert ? POINT{mid.x, bar.top - 50} : POINT{bar.left - 50, mid.y};
        POINT nearstart = vert ? POINT{mid.x, bar.top - 40} : POINT{bar.left - 40, mid.y};
        ASSERT_TRUE(drvdrag({mid, beyondend, beforestart, nearstart}));
        EXPECT_EQ(scrolls(),
                  (Scrolls{{SB_THUMBTRACK, 10}, {SB_THUMBTRACK, 0}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
        EXPECT_EQ(GetScrollPos(h, vert ? SB_VERT : SB_HORZ), 0);
        // A click on the thumb moves nothing; the arrows and the trough still step.
        scrolls().clear();
        scrollthumb(&bar, vert, 0, 0, 10, &th);
        mid = POINT{(th.left + th.right) / 2, (th.top + th.bottom) / 2};
        ASSERT_TRUE(drvclickat(mid.x, mid.y));
        POINT trough = vert ? POINT{mid.x, th.bottom + 2} : POINT{th.right + 2, mid.y};
        ASSERT_TRUE(drvclickat(trough.x, trough.y));
        ASSERT_TRUE(drvclickat(bar.right - 1, bar.bottom - 1));
        EXPECT_EQ(scrolls(), (Scrolls{{SB_THUMBPOSITION, 0},
                                      {SB_ENDSCROLL, 0},
                                      {SB_PAGEDOWN, 0},
                                      {SB_ENDSCROLL, 0},
                                      {SB_LINEDOWN, 0},
                                      {SB_ENDSCROLL, 0}}));
        DestroyWindow(h);
    }
}

}  // namespace
