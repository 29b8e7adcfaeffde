// The caption and frame of an overlapped window: the minimize and maximize boxes, sizing by
// dragging an edge of the frame, the system menu following the window's state, a back end that
// cannot minimize, a main window framed by the desktop, and windows kept on a screen that shrinks.
#include "backend.h"
#include "headless/headless.h"
#include "platformfixture.h"

namespace {

struct CaptionTest : PlatformTest {
    HWND main = nullptr;
    // The main window at 40,40, 400x300 on 640x480, in a program with a main loop (the system
    // menu runs a loop of its own); metrics are what the back end says before it is made.
    void start(bool canminimize, bool desktopframe = false, int x = 40, int cx = 400) {
        headlessmetric(SM_MINIMIZE, canminimize);
        headlessmetric(SM_DESKTOPFRAME, desktopframe);
        drvstart([this, x, cx] {
            main = CreateWindow("LOG", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, x, cx,
                                cx == (int)CW_USEDEFAULT ? cx : 300, nullptr, nullptr, nullptr, nullptr);
            names()[main] = "M";
            return mainloop();
        });
    }
    static RECT rectof(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
    int hit(int x, int y) { return (int)SendMessage(main, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }
    bool sysenabled(UINT cmd) {
        return !(GetMenuState(GetSystemMenu(main, FALSE), cmd, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
};

bool same(RECT a, RECT b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; }

// The caption runs from 44 to 436 and from 44 to 60: the maximize box is its last 16 pixels,
// the minimize box the 16 before the line left of it.
TEST_F(CaptionTest, TheBoxesMaximizeRestoreAndMinimizeAndTheSystemMenuFollows) {
    start(true);
    const RECT normal = rectof(main);
    EXPECT_EQ(hit(428, 52), HTMAXBUTTON);
    EXPECT_EQ(hit(411, 52), HTMINBUTTON);
    EXPECT_EQ(hit(300, 52), HTCAPTION);
    EXPECT_TRUE(sysenabled(SC_MAXIMIZE));
    EXPECT_FALSE(sysenabled(SC_RESTORE));

    ASSERT_TRUE(drvclickat(428, 52));
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_TRUE(same(rectof(main), RECT{0, 0, 640, 480}));
    EXPECT_TRUE(sysenabled(SC_RESTORE));
    EXPECT_FALSE(sysenabled(SC_MAXIMIZE));
    EXPECT_FALSE(sysenabled(SC_MOVE));
    EXPECT_FALSE(sysenabled(SC_SIZE));
    // Restore from the system menu, the item a user would choose.
    ASSERT_TRUE(drvsysmenu(main, "Restore"));
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_TRUE(same(rectof(main), normal));
    EXPECT_TRUE(sysenabled(SC_MAXIMIZE));
    EXPECT_FALSE(sysenabled(SC_RESTORE));

    ASSERT_TRUE(drvclickat(411, 52));
    EXPECT_TRUE(IsIconic(main));
    EXPECT_FALSE(sysenabled(SC_MINIMIZE));
    EXPECT_TRUE(sysenabled(SC_RESTORE));
    drvcall([&] { SendMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0); });
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(same(rectof(main), normal));
    // A double-click on the caption maximizes, another restores.
    ASSERT_TRUE(drvclickat(300, 52, TRUE));
    EXPECT_TRUE(IsZoomed(main));
    ASSERT_TRUE(drvclickat(300, 8, TRUE));
    EXPECT_TRUE(same(rectof(main), normal));
}

// Where no minimized window could be got back, there is no minimize box and Minimize is greyed.
TEST_F(CaptionTest, ABackEndThatCannotMinimizeHasNoMinimizeBox) {
    start(false);
    EXPECT_EQ(hit(411, 52), HTCAPTION);
    EXPECT_FALSE(sysenabled(SC_MINIMIZE));
    EXPECT_FALSE(drvsysmenu(main, "Minimize"));
    int beeps = headlessbeeps();
    drvcall([&] { SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(drvvisible(main));
    EXPECT_EQ(headlessbeeps(), beeps + 1);
}

TEST_F(CaptionTest, DraggingAnEdgeOfTheFrameSizesFromThatEdge) {
    start(true);
    const RECT normal = rectof(main);  // 40,40 - 440,340, frame 4
    const struct {
        int x, y, hit;
        RECT want;  // after a drag by -20,+10
    } cases[] = {
        {42, 200, HTLEFT, {20, 40, 440, 340}},     {438, 200, HTRIGHT, {40, 40, 420, 340}},
        {200, 41, HTTOP, {40, 50, 440, 340}},      {200, 338, HTBOTTOM, {40, 40, 440, 350}},
        {42, 42, HTTOPLEFT, {20, 50, 440, 340}},   {438, 338, HTBOTTOMRIGHT, {40, 40, 420, 350}},
        {438, 45, HTTOPRIGHT, {40, 50, 420, 340}}, {45, 338, HTBOTTOMLEFT, {20, 40, 440, 350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit);
        drvcall([&] { MoveWindow(main, normal.left, normal.top, 400, 300, TRUE); });
        EXPECT_EQ(hit(c.x, c.y), c.hit);
        ASSERT_TRUE(drvdrag({POINT{c.x, c.y}, POINT{c.x - 10, c.y + 5}, POINT{c.x - 20, c.y + 10}}));
        EXPECT_TRUE(same(rectof(main), c.want));
    }
    // Made too narrow, the dragged edge stops and the other one stays.
    drvcall([&] { MoveWindow(main, normal.left, normal.top, 400, 300, TRUE); });
    ASSERT_TRUE(drvdrag({POINT{42, 200}, POINT{600, 200}}));
    RECT r = rectof(main);
    EXPECT_EQ(r.right, 440);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMIN));
}

// A main window made with the default size fills the screen; framed by the desktop, it has no
// caption or border of its own (the desktop's are its), its client area is the whole screen and
// the desktop moves and sizes it. Other windows keep theirs.
TEST_F(CaptionTest, TheMainWindowFramedByTheDesktopIsAllClientArea) {
    start(true, true, 2, (int)CW_USEDEFAULT);
    EXPECT_TRUE(same(rectof(main), RECT{0, 0, 640, 480}));
    RECT c;
    GetClientRect(main, &c);
    EXPECT_TRUE(same(c, RECT{0, 0, 640, 480}));
    EXPECT_EQ(hit(1, 1), HTCLIENT);
    EXPECT_FALSE(sysenabled(SC_MOVE));
    EXPECT_FALSE(sysenabled(SC_SIZE));
    drvcall([] { platformresize(500, 400); });
    EXPECT_TRUE(same(rectof(main), RECT{0, 0, 500, 400}));
    HWND other = nullptr;
    drvcall([&] { other = make("O", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{20, 20, 220, 120}); });
    GetClientRect(other, &c);
    EXPECT_LT(c.bottom, 100 - GetSystemMetrics(SM_CYCAPTION)) << "a second window has its own caption";
}

// Without the desktop's frame the main window keeps its caption at 2,2 and follows the screen.
TEST_F(CaptionTest, TheMainWindowWithItsOwnFrameFollowsTheScreen) {
    start(true, false, 2, (int)CW_USEDEFAULT);
    EXPECT_TRUE(same(rectof(main), RECT{2, 2, 640, 480}));
    EXPECT_EQ(hit(100, 10), HTCAPTION);
    drvcall([] { platformresize(500, 400); });
    EXPECT_TRUE(same(rectof(main), RECT{2, 2, 500, 400}));
}

// A window shown partly beyond the screen, or left there when the screen shrinks, is moved in
// as far as it fits; one larger than the screen keeps its caption on it.
TEST_F(CaptionTest, WindowsStayReachableOnAScreenThatShrinks) {
    start(true);
    HWND a = nullptr, big = nullptr;
    drvcall([&] {
        a = make("A", WS_POPUP | WS_CAPTION | WS_VISIBLE, main, RECT{500, 400, 700, 500});
        big = make("B", WS_POPUP | WS_CAPTION, main, RECT{100, 100, 400, 300});
    });
    EXPECT_TRUE(same(rectof(a), RECT{440, 380, 640, 480}));
    drvcall([] { platformresize(320, 240); });
    EXPECT_TRUE(same(rectof(a), RECT{120, 140, 320, 240}));
    drvcall([&] { ShowWindow(big, SW_SHOWNORMAL); });
    EXPECT_TRUE(same(rectof(big), RECT{20, 40, 320, 240}));
    drvcall([&] { MoveWindow(big, 100, 100, 400, 300, TRUE); });
    drvcall([] { platformresize(330, 250); });
    EXPECT_TRUE(same(rectof(big), RECT{0, 0, 400, 300}));
}

}  // namespace
