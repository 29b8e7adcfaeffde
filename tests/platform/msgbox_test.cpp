// Message boxes: what is recorded, the owner disabled while the box is up, the buttons by style,
// the keys, and a box nobody answered.
#include "platformfixture.h"

namespace {

struct MsgBoxTest : PlatformTest {
    HWND main = nullptr;
    int result = -1;
    void SetUp() override {
        PlatformTest::SetUp();
        drvstart([this] {
            main = make("M", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 640, 480});
            return mainloop();
        });
    }
    // Shows a box from inside the program, as a command handler would.
    void ask(LPCSTR text, LPCSTR caption, UINT style) {
        result = -1;
        drvcall([=, this] { result = MessageBox(main, text, caption, style); });
    }
};

TEST_F(MsgBoxTest, TheBoxIsRecordedAndItsOwnerDisabledUntilItIsAnswered) {
    ask("Are you sure you want to delete?", " WARNING ", MB_YESNO | MB_ICONQUESTION);
    const DRVBOX* b = drvbox();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, "Are you sure you want to delete?");
    EXPECT_EQ(b->caption, " WARNING ");
    EXPECT_EQ(b->style, (UINT)(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(b->owner, main);
    EXPECT_EQ(drvtext(b->hwnd), " WARNING ");
    EXPECT_FALSE(drvenabled(main));
    EXPECT_EQ(drvactive(), b->hwnd);
    EXPECT_FALSE(drvanswer(IDOK)) << "a Yes/No box has no OK";
    EXPECT_TRUE(drvanswer(IDNO));
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_TRUE(drvenabled(main));
    EXPECT_EQ(drvactive(), main);
    ASSERT_EQ(drvboxes().size(), 1u);
    EXPECT_EQ(drvboxes()[0].result, IDNO);
}

TEST_F(MsgBoxTest, KeysChooseTheFocusedButtonOrAMnemonic) {
    struct Case {
        UINT style;
        UINT vk;
        int expect;
    } cases[] = {
        {MB_OK | MB_ICONSTOP, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},  // Escape is OK when OK is all there is
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNO, 'Y', IDYES},
        {MB_YESNO, VK_RIGHT, -1},  // the focus moves to No; the box stays
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
    };
    for (const Case& c : cases) {
        ask("Text", "Caption", c.style);
        ASSERT_TRUE(drvbox());
        if (c.vk == 'Y')
            drvtype("y");
        else
            drvkey(c.vk);
        EXPECT_EQ(result, c.expect) << "style " << c.style << " key " << c.vk;
        if (c.expect == -1) {
            drvkey(VK_RETURN);
            EXPECT_EQ(result, IDNO);
        }
    }
    drvcall([this] { result = MessageBox(main, "x", "y", MB_YESNO); });
    drvkey(VK_ESCAPE);
    EXPECT_TRUE(drvbox()) << "Escape does not close a Yes/No box";
    EXPECT_TRUE(drvanswer(IDYES));
}

// Code that runs inside the box's loop (a posted message) and moves the focus into the window
// the box disabled neither activates that window nor brings it over the box: the keys still
// answer the box.
TEST_F(MsgBoxTest, FocusIntoTheDisabledOwnerLeavesTheBoxInFront) {
    HWND edit = nullptr;
    drvcall([&] {
        edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, main, (HMENU)7, nullptr,
                            nullptr);
    });
    ask("Saved", " CONFIRMATION ", MB_OK);
    const DRVBOX* b = drvbox();
    ASSERT_TRUE(b);
    HWND box = b->hwnd;
    drvcall([&] { SetFocus(edit); });
    EXPECT_EQ(drvactive(), box);
    EXPECT_NE(drvfocus(), edit);
    drvkey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(drvbox(), nullptr);
}

TEST_F(MsgBoxTest, TheBoxShowsItsText) {
    ask("Save Successful", " CONFIRMATION ", MB_OK);
    HWND box = drvbox()->hwnd;
    EXPECT_EQ(drvclienttext(box), "Save Successful");
    drvanswer(IDOK);
}

TEST_F(MsgBoxTest, TheBoxIsWideEnoughForItsCaption) {
    // A short text under a long caption: the caption, centred clear of the system-menu box on
    // either side, must fit the width the text alone would give.
    const char* caption = "A caption much longer than the text";
    ask("Ok", caption, MB_OK);
    HWND box = drvbox()->hwnd;
    RECT rc;
    GetWindowRect(box, &rc);
    int need = (int)strlen(caption) * 8 + 2 * GetSystemMetrics(SM_CXSIZE);
    EXPECT_GE(rc.right - rc.left, need);
    drvanswer(IDOK);
}

TEST(MsgBoxProblems, ABoxNobodyAnsweredIsReportedAndTheProgramUnwinds) {
    drvbegin();
    drvstart([] {
        MessageBox(nullptr, "Forgotten", "Left open", MB_OK);
        return 0;
    });
    EXPECT_TRUE(drvrunning());
    std::vector<std::string> problems = drvend();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Forgotten"), std::string::npos);
}

}  // namespace
