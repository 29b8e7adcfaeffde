// The end of the session: asked and told, refused or carried out.
#include "platformfixture.h"

namespace {

// Starts a program with one window and asks the platform twice to end the session, with the hook
// refusing first and agreeing then. Refusal leaves the program running; agreement ends it with
// code 0.
struct SessionTest : PlatformTest {};

bool refuse;
bool query(HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_QUERYENDSESSION) return false;
    *r = refuse ? FALSE : TRUE;
    return true;
}

TEST_F(SessionTest, ARefusedEndGoesOnAndAnAcceptedOneEndsTheProgram) {
    hook() = query;
    HWND a = nullptr;
    drvstart([&] {
        a = make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        return mainloop();
    });
    // Starts as the opposite of the first expected result, so a call that stored nothing would
    // show.
    BOOL ended = TRUE;
    refuse = true;
    mark();
    drvcall([&] { ended = platformendsession(); });
    EXPECT_FALSE(ended);
    EXPECT_EQ(taken(), (Seq{"A WM_QUERYENDSESSION", "A WM_ENDSESSION 0"}));
    EXPECT_TRUE(drvrunning());
    refuse = false;
    drvcall([&] { ended = platformendsession(); });
    EXPECT_TRUE(ended);
    EXPECT_EQ(taken(), (Seq{"A WM_QUERYENDSESSION", "A WM_ENDSESSION 1"}));
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 0);
}

}  // namespace
