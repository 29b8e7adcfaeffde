// Push buttons, check boxes and static controls.
#include <string>

#include "controlfixture.h"
#include "controls/button.h"

namespace {

// Drives buttons and static controls by sending them messages, then checks their state, the
// notifications they gave and the text they drew. The helpers make a button of 64 by 28 and send
// mouse messages in its own coordinates. Notifications pile up in notes() and count() looks
// through them, so a test that counts the same kind twice must clear them or allow for the earlier
// ones.
struct ButtonTest : ControlTest {
    HWND button(DWORD style = BS_PUSHBUTTON, int id = 100, LPCSTR text = "&Send") {
        return make("BUTTON", style, 64, 28, id, text);
    }
    static void mouse(HWND h, UINT msg, int x, int y) {
        // The flags tell which buttons are down after the event, so a release carries none.
        send(h, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
};

TEST_F(ButtonTest, ClickIsPressAndReleaseInside) {
    HWND h = button();
    // The button is 64 wide: x 30 and 20 lie inside it, 100 outside. Only the place of the release
    // decides, so going out to 100 and back to 20 still gives one click.
    struct Case {
        const char* what;
        int upx;    // where the button is released, after a move there
        int backx;  // -1, or where the pointer came back before the release
        int clicks;
    } cases[] = {
        {"inside", 30, -1, 1},
        {"dragged out", 100, -1, 0},
        {"out and back", 100, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes().clear();
        mouse(h, WM_LBUTTONDOWN, 10, 10);
        EXPECT_TRUE(send(h, BM_GETSTATE) & BST_PUSHED);
        mouse(h, WM_MOUSEMOVE, c.upx, 10);
        if (c.backx >= 0) mouse(h, WM_MOUSEMOVE, c.backx, 10);
        int x = c.backx >= 0 ? c.backx : c.upx;
        mouse(h, WM_LBUTTONUP, x, 10);
        EXPECT_FALSE(send(h, BM_GETSTATE) & BST_PUSHED);
        EXPECT_EQ(count(BN_CLICKED), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(notes().back().from, h);
        }
    }
    // The press took the focus and the capture; the release gives back only the capture.
    EXPECT_EQ(GetFocus(), h);
    EXPECT_EQ(GetCapture(), (HWND)0);
    // The space bar clicks when it comes up; losing the focus in between cancels.
    notes().clear();
    // Calls the key handler directly with the state kept in the window, TRUE for down and FALSE
    // for up.
    buttonkey((BUTTONSTATE*)GetWindowLongPtr(h, CTL_STATE), VK_SPACE, TRUE);
    buttonkey((BUTTONSTATE*)GetWindowLongPtr(h, CTL_STATE), VK_SPACE, FALSE);
    EXPECT_EQ(count(BN_CLICKED), 1);
    HWND other = button(BS_PUSHBUTTON, 101, "Other");
    send(h, WM_KEYDOWN, VK_SPACE, 1);
    SetFocus(other);
    // The key comes up at the first button although the focus has gone. The count stays at the 1
    // from before, so the press was forgotten when the focus left.
    send(h, WM_KEYUP, VK_SPACE, 1);
    EXPECT_EQ(count(BN_CLICKED), 1);
}

TEST_F(ButtonTest, SetStyleMovesTheDefault) {
    HWND ok = button(BS_DEFPUSHBUTTON, 1, "OK"), cancel = button(BS_PUSHBUTTON, 2, "Cancel");
    EXPECT_EQ(send(ok, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(send(cancel, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    // Each button changes only itself: the old default has to be told to give it up, and the new
    // one to take it.
    send(ok, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    send(cancel, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(send(ok, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(send(cancel, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(cancel, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(GetWindowLong(cancel, GWL_STYLE) & WS_VISIBLE);  // the other style bits stay
    EXPECT_EQ(text(ok), "OK");
}

TEST_F(ButtonTest, AutoCheckBoxesAndRadioButtonsMarkThemselves) {
    HWND box = button(BS_AUTOCHECKBOX, 10, "Box");
    mouse(box, WM_LBUTTONDOWN, 5, 5);
    mouse(box, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(send(box, BM_GETCHECK), 1);
    mouse(box, WM_LBUTTONDOWN, 5, 5);
    mouse(box, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(send(box, BM_GETCHECK), 0);
    HWND plain = button(BS_CHECKBOX, 11, "Plain");  // the program marks it itself
    mouse(plain, WM_LBUTTONDOWN, 5, 5);
    mouse(plain, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(send(plain, BM_GETCHECK), 0);
    EXPECT_EQ(count(BN_CLICKED, 11), 1);
    // One radio button of a group is marked.
    HWND radios[3] = {button(BS_AUTORADIOBUTTON | WS_GROUP, 20, "One"), button(BS_AUTORADIOBUTTON, 21, "Two"),
                      button(BS_AUTORADIOBUTTON, 22, "Three")};
    // WS_GROUP on this button ends the group before it, so its mark must outlast every pick among
    // the three.
    HWND after = button(BS_AUTORADIOBUTTON | WS_GROUP, 23, "Other group");
    send(after, BM_SETCHECK, 1);
    // Starts with none marked; each later pick has to clear an earlier mark, and the last goes
    // back to the button that opens the group.
    for (int pick : {1, 2, 0}) {
        mouse(radios[pick], WM_LBUTTONDOWN, 5, 5);
        mouse(radios[pick], WM_LBUTTONUP, 5, 5);
        for (int i = 0; i < 3; i++) EXPECT_EQ(send(radios[i], BM_GETCHECK), i == pick) << pick << " " << i;
        EXPECT_EQ(send(after, BM_GETCHECK), 1);
    }
}

struct StaticTest : ControlTest {};

TEST_F(StaticTest, LabelsAlignAndRectanglesShowNoText) {
    // A character is 8 pixels wide here: "Name:" takes 40 of the 100 and starts at 30 when
    // centred, "abc" takes 24 and starts at 76 when set right. An ampersand is left out of the
    // drawn text unless SS_NOPREFIX is given.
    struct Case {
        DWORD style;
        const char* text;
        const char* shown;
        int x;
    } cases[] = {
        {SS_LEFT, "Name:", "Name:", 0},           {SS_CENTER, "Name:", "Name:", (100 - 40) / 2},
        {SS_RIGHT, "abc", "abc", 100 - 24},       {SS_LEFT, "&User ID:", "User ID:", 0},
        {SS_LEFT | SS_NOPREFIX, "a&b", "a&b", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND h = make("STATIC", c.style, 100, 16, -1, c.text);
        // Paints at once, so that there are text runs to read.
        UpdateWindow(h);
        std::vector<DRVRUN> runs = drvruns(h);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].text, c.shown);
        EXPECT_EQ(runs[0].x, c.x);
        // The window text keeps the ampersand that the drawing drops.
        EXPECT_EQ(text(h), c.text);
        EXPECT_EQ(send(h, WM_GETDLGCODE), DLGC_STATIC);
        DestroyWindow(h);
    }
    // A filled rectangle must draw no text run at all.
    HWND rect = make("STATIC", SS_BLACKRECT, 100, 4, -1, "");
    UpdateWindow(rect);
    EXPECT_TRUE(drvruns(rect).empty());
    // A changed label shows its new text.
    HWND count = make("STATIC", SS_LEFT, 40, 16, 1011, "000");
    // One digit replaces three, so any leftover of the old text would show in the comparison.
    SetWindowText(count, "7");
    UpdateWindow(count);
    EXPECT_EQ(drvclienttext(count), "7");
}

}  // namespace
