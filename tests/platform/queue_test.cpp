// The message queue: the order of posted and sent messages, the quit request and its exit code,
// and modal loops that keep serving the program.
#include "platformfixture.h"

namespace {

// Checks in what order messages reach windows and what a quit request does to a running loop.
// Handlers put into hook() post, send or open a modal box in the middle of a message, and the log
// shows what was handled when. Tests that need a whole program start one with drvstart(), which
// comes back while a modal loop waits for the user, so that the test can act as that user. A and B
// are shared between the tests' program code and the handlers.
struct QueueTest : PlatformTest {};

// At file scope because the hooks are plain functions and the lambdas capture nothing. Each test
// creates the windows it uses anew.
HWND A, B;

bool chain(HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
    // B's handler posts to A and sends to A: the sent one is handled at once, the posted one
    // after everything posted before it.
    if (h == B && m == WM_USER + 2) {
        PostMessage(A, WM_USER + 4, 0, 0);
        SendMessage(A, WM_USER + 5, 0, 0);
    }
    (void)w;
    // The message counts as not handled, so it still goes on to DefWindowProc.
    return false;
}

TEST_F(QueueTest, PostedMessagesGoInTheOrderPostedWhateverTheTarget) {
    A = make("A", WS_OVERLAPPED);
    B = make("B", WS_OVERLAPPED);
    hook() = chain;
    mark();
    PostMessage(A, WM_USER + 1, 1, 0);
    PostMessage(B, WM_USER + 2, 2, 0);
    PostMessage(A, WM_USER + 3, 3, 0);
    EXPECT_TRUE(log().empty()) << "posting handles nothing";
    drvidle();
    // While B handles WM_USER+2, WM_USER+3 is already waiting. The sent WM_USER+5 is logged at
    // once, and WM_USER+4 lines up behind WM_USER+3.
    EXPECT_EQ(taken(), (Seq{"A WM_USER+1 1", "B WM_USER+2 2", "A WM_USER+5 0", "A WM_USER+3 3", "A WM_USER+4 0"}));
}

TEST_F(QueueTest, PostingToAWindowThatIsGoneFailsAndItsQueuedMessagesGoWithIt) {
    A = make("A", WS_OVERLAPPED);
    B = make("B", WS_OVERLAPPED);
    PostMessage(A, WM_USER + 1, 0, 0);
    PostMessage(B, WM_USER + 2, 0, 0);
    DestroyWindow(A);
    EXPECT_FALSE(PostMessage(A, WM_USER + 3, 0, 0));
    EXPECT_EQ(SendMessage(A, WM_USER + 3, 0, 0), 0);
    // Drops the lines that creating and destroying the windows left, so that just the delivery of
    // queued messages is compared.
    mark();
    drvidle();
    EXPECT_EQ(taken(), (Seq{"B WM_USER+2 0"}));
}

TEST_F(QueueTest, QuitEndsTheLoopWithItsCodeAfterWhatWasPostedBefore) {
    drvstart([] {
        A = make("A", WS_OVERLAPPED | WS_VISIBLE);
        PostMessage(A, WM_USER + 1, 0, 0);
        PostQuitMessage(3);
        // Posted after the quit request and still handled: the loop sees the quit once the posted
        // messages are used up, so both lines are expected below.
        PostMessage(A, WM_USER + 2, 0, 0);
        return mainloop();
    });
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 3);
    Seq got;
    // Creating and showing the window logs other messages too, so only the private ones are
    // compared.
    for (auto& s : log())
        if (s.find("WM_USER") != std::string::npos) got.push_back(s);
    EXPECT_EQ(got, (Seq{"A WM_USER+1 0", "A WM_USER+2 0"}));
}

const DLGITEMDEF okItems[] = {{"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 40, 14}};
const DLGTEMPLATEDEF dialogs[] = {
    {"MODAL", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 40, "Modal", okItems, 1}};
// One dialog, and neither menus nor strings.
const RESOURCES res{dialogs, 1, nullptr, 0, nullptr, 0};
HINSTANCE inst;
int dialogresult;

BOOL modalproc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) return TRUE;
    if (m == WM_COMMAND && LOWORD(w) == IDOK) {
        // The 7 becomes the return value of DialogBox, which opensdialog posts on to A as the
        // wParam of WM_USER+9.
        EndDialog(d, 7);
        return TRUE;
    }
    return FALSE;
}

bool opensdialog(HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == A && m == WM_USER + 1) {
        // Does not return until modalproc calls EndDialog. Until then this handler stays on the
        // stack and the dialog's own loop delivers the messages.
        dialogresult = DialogBox(inst, "MODAL", A, modalproc);
        PostMessage(A, WM_USER + 9, (WPARAM)dialogresult, 0);
        return true;
    }
    return false;
}

TEST_F(QueueTest, AModalDialogServesTimersAndOtherWindowsUntilItEnds) {
    drvstart([] {
        inst = CreateProgramInstance("TEST", &res);
        A = make("A", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
        B = make("B", WS_OVERLAPPED | WS_VISIBLE);
        hook() = opensdialog;
        SetTimer(B, 1, 100, nullptr);
        PostMessage(A, WM_USER + 1, 0, 0);
        return mainloop();
    });
    HWND dlg = drvdialog("MODAL");
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(drvenabled(A)) << "the owner is disabled while the dialog runs";
    mark();
    PostMessage(B, WM_USER + 2, 0, 0);
    // A timer of 100 ms comes due at 100 and 200 within 250 ms, hence two WM_TIMER lines after the
    // posted message.
    drvadvance(250);
    EXPECT_EQ(taken(), (Seq{"B WM_USER+2 0", "B WM_TIMER 1", "B WM_TIMER 1"}));
    EXPECT_FALSE(drvclick(A)) << "a disabled window takes no click";
    EXPECT_TRUE(drvclick(GetDlgItem(dlg, IDOK)));
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_TRUE(drvenabled(A));
    EXPECT_EQ(drvactive(), A) << "the owner is active again";
    Seq got = taken();
    EXPECT_NE(std::find(got.begin(), got.end(), "A WM_ENABLE 1"), got.end());
    // The post follows the return of DialogBox, so it comes after the owner has been enabled
    // again.
    EXPECT_EQ(got.back(), "A WM_USER+9 7");
}

bool quitthenask(HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == A && m == WM_USER + 1) {
        // The quit is requested before the box opens, so it is already pending while the box runs
        // its own loop.
        PostQuitMessage(5);
        int r = MessageBox(A, "Really?", "Question", MB_YESNO | MB_ICONQUESTION);
        PostMessage(A, WM_USER + 8, (WPARAM)r, 0);
        return true;
    }
    return false;
}

TEST_F(QueueTest, AQuitRequestWaitsUntilTheOpenMessageBoxIsAnswered) {
    drvstart([] {
        A = make("A", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
        hook() = quitthenask;
        PostMessage(A, WM_USER + 1, 0, 0);
        return mainloop();
    });
    ASSERT_TRUE(drvrunning()) << "the box keeps the program running";
    ASSERT_TRUE(drvbox());
    EXPECT_EQ(drvbox()->text, "Really?");
    // Time alone must neither answer the box nor let the pending quit through.
    drvadvance(5000);
    EXPECT_TRUE(drvrunning());
    mark();
    EXPECT_TRUE(drvanswer(IDNO));
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 5);
    // The program went on after the box and handled what it posted before the quit ended it.
    EXPECT_EQ(taken().back(), "A WM_USER+8 " + std::to_string(IDNO));
}

}  // namespace
