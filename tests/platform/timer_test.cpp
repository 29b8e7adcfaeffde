// Timers on the virtual clock: periods, one tick after a long operation instead of a backlog,
// killing, timers of a window that is gone, and timer procedures.
#include "platformfixture.h"

#include "headless/headless.h"

namespace {

// Each test sets timers and moves the virtual clock with drvadvance, so ticks fall at exact times
// and nothing really waits. ontimer, installed through hook(), notes the clock at each WM_TIMER.
// Its globals ticks and sleepat outlive a test, so a test that installs it sets both before it
// makes its window.
struct TimerTest : PlatformTest {};

std::vector<DWORD> ticks;
DWORD sleepat;  // the tick at which a handler runs long, 0 none

bool ontimer(HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_TIMER) return false;
    ticks.push_back(drvnow());
    // The clock jumps inside the handler, so periods pass while the program takes no messages. The
    // equality makes it happen once: the next tick, at 11000, no longer matches sleepat.
    if (sleepat && drvnow() == sleepat) headlesssetnow(drvnow() + 10000);  // ten seconds of work
    return true;
}

TEST_F(TimerTest, TicksComeEveryPeriodOnTheVirtualClock) {
    ticks.clear();
    sleepat = 0;
    hook() = ontimer;
    HWND a = make("A", WS_OVERLAPPED);
    EXPECT_EQ(SetTimer(a, 102, 1000, nullptr), 102u);
    drvadvance(999);
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(GetTickCount(), drvnow()) << "the program's clock is the virtual one";
    // 999 + 2600 leaves the clock at 3599: the ticks at 1000, 2000 and 3000 are due, the one at
    // 4000 is not.
    drvadvance(2600);
    EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 2000, 3000}));
    EXPECT_TRUE(KillTimer(a, 102));
    EXPECT_FALSE(KillTimer(a, 102));
    drvadvance(5000);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(TimerTest, ALongOperationGivesOneTickNotABacklog) {
    ticks.clear();
    sleepat = 1000;
    hook() = ontimer;
    HWND a = make("A", WS_OVERLAPPED);
    SetTimer(a, 1, 1000, nullptr);
    drvadvance(1000);
    EXPECT_EQ(drvnow(), 11000u);
    EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 11000})) << "one tick for the ten periods missed";
    // This ends at 12500, so only 12000 is due.
    drvadvance(1500);
    EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 11000, 12000})) << "counted on from the late tick";
}

TEST_F(TimerTest, TimersEndWithTheirWindowAndResettingRestartsThePeriod) {
    ticks.clear();
    sleepat = 0;
    hook() = ontimer;
    HWND a = make("A", WS_OVERLAPPED);
    SetTimer(a, 1, 1000, nullptr);
    drvadvance(600);
    SetTimer(a, 1, 1000, nullptr);
    // The clock is now at 1200. The first setting would have fired at 1000; the second, made at
    // 600, is due at 1600.
    drvadvance(600);
    EXPECT_TRUE(ticks.empty()) << "setting it again starts the period again";
    drvadvance(400);
    EXPECT_EQ(ticks, (std::vector<DWORD>{1600}));
    DestroyWindow(a);
    drvadvance(5000);
    EXPECT_EQ(ticks.size(), 1u);
}

std::vector<UINT> procids;
void timerproc(HWND, UINT msg, UINT id, DWORD) {
    if (msg == WM_TIMER) procids.push_back(id);
}

TEST_F(TimerTest, ATimerProcedureIsCalledInsteadOfTheWindow) {
    procids.clear();
    HWND a = make("A", WS_OVERLAPPED);
    SetTimer(a, 7, 100, timerproc);
    UINT loose = SetTimer(nullptr, 0, 250, timerproc);
    EXPECT_NE(loose, 0u);
    mark();
    drvadvance(300);
    // Ordered by due time: 7 at 100 and 200, the windowless timer at 250, 7 again at 300.
    EXPECT_EQ(procids, (std::vector<UINT>{7, 7, loose, 7}));
    EXPECT_TRUE(taken().empty()) << "the window's procedure got none of them";
}

}  // namespace
