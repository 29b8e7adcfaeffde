// Labels laid out for a proportional font, drawn in the terminal's fixed pitch: a label too
// narrow for its text runs on over the free cells to its right, but never over the next control
// or past the dialog; a label beside a one-line field stands on the field's row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control.h"
#include "terminalscript.h"
#include "termscreen.h"

namespace {

enum { ID_SUBJECT = 11, ID_USER = 12, ID_CHANGING = 13 };

// Dialog units; a cell is 4 x 8 of them. Every label below is narrower than its text.
const DLGITEMDEF items[] = {
    // Free space to its right: the whole text shows.
    {"STATIC", "Send to:", -1, SS_LEFT, 8, 8, 20, 8},
    // A field six cells on: the label stops where the field starts.
    {"STATIC", "Subject:", -1, SS_LEFT, 8, 24, 20, 8},
    {"EDIT", "", ID_SUBJECT, ES_LEFT | WS_BORDER | WS_TABSTOP, 32, 22, 60, 12},
    // Five units below its field: its own top rounds to the row under the field's text.
    {"STATIC", "User ID:", -1, SS_LEFT, 8, 45, 32, 8},
    {"EDIT", "", ID_USER, ES_LEFT | WS_BORDER | WS_TABSTOP, 44, 40, 60, 12},
    // Near the dialog's right edge: the text is cut at the edge.
    {"STATIC", "Labeltextgoeson", -1, SS_LEFT, 100, 64, 16, 8},
    // A text that fits keeps its lines as laid out.
    {"STATIC", "one two", -1, SS_LEFT, 8, 64, 16, 16},
    // Made shorter later: the longer text's tail must go.
    {"STATIC", "Changing text", ID_CHANGING, SS_LEFTNOWORDWRAP, 8, 88, 20, 8},
};
const DLGTEMPLATEDEF dialogs[] = {
    {"LABELS", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 16, 16, 140, 104, "Labels", items,
     (int)(sizeof items / sizeof items[0])},
};
const RESOURCES res = {dialogs, 1, nullptr, 0, nullptr, 0};

HWND dialog;

BOOL CALLBACK labelsproc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
        DestroyWindow(dlg);
        return TRUE;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return FALSE;
}

int program(void) {
    HINSTANCE inst = CreateProgramInstance("LABELS", &res);
    dialog = CreateDialog(inst, "LABELS", nullptr, labelsproc);
    if (!dialog) return -1;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        if (IsWindow(dialog) && IsDialogMessage(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return (int)m.wParam;
}

TEST(TerminalLabel, NarrowLabelsShowWholeUpToTheNextControlOnTheFieldsRow) {
    tscreeninit(&scr, 80, 24, TCOLOUR_16);
    scr.enabled = IsWindowEnabled;
    BACKEND be{};
    tscreenbackend(&scr, &be);
    be.wait = scriptwait;
    platforminit(&be);
    int c, r, fc, fr;
    std::vector<std::function<void()>> script = {
        [&] {
            ASSERT_TRUE(locate(U" Labels ", &c, &r));
            EXPECT_TRUE(locate(U"Send to:", &c, &r)) << tscreenrow(&scr, r + 2);
            platformtext("abc");
            platformkeypress(VK_TAB, 0);
            platformtext("xyz");
        },
        [&] {
            // "Subject:" is cut where its field starts, and the field keeps its cells.
            ASSERT_TRUE(locate(U"abc", &fc, &fr));
            ASSERT_TRUE(locate(U"Subjec", &c, &r));
            EXPECT_EQ(r, fr);
            EXPECT_NE(at(c + 6, r).field, 0) << tscreenrow(&scr, r);
            EXPECT_NE(at(c + 6, r).ch, U't');
            EXPECT_FALSE(locate(U"Subject:", &c, &r));
            // "User ID:" whole, on its field's row.
            ASSERT_TRUE(locate(U"xyz", &fc, &fr));
            ASSERT_TRUE(locate(U"User ID:", &c, &r)) << tscreenrow(&scr, fr);
            EXPECT_EQ(r, fr);
            EXPECT_LT(c + 8, fc);
            // Past its own four cells, cut before the dialog's edge: the frame is still there.
            ASSERT_TRUE(locate(U"Labeltext", &c, &r));
            int k = 0;
            while (at(c + k, r).ch != U'│' && at(c + k, r).ch != U' ' && c + k < scr.cols) k++;
            EXPECT_GT(k, 9);
            EXPECT_LT(k, 15);
            while (at(c + k, r).ch == U' ' && c + k < scr.cols) k++;
            EXPECT_EQ(at(c + k, r).ch, U'│') << tscreenrow(&scr, r);
            // The fitting two-line label is not joined into one line.
            int c2, r2;
            ASSERT_TRUE(locate(U"one", &c, &r));
            ASSERT_TRUE(locate(U"two", &c2, &r2));
            EXPECT_EQ(c2, c);
            EXPECT_EQ(r2, r + 1);
            EXPECT_TRUE(locate(U"Changing text", &c, &r));
            SetDlgItemText(dialog, ID_CHANGING, "Short");
        },
        [&] {
            ASSERT_TRUE(locate(U"Short", &c, &r));
            for (int k = 5; k < 13; k++) EXPECT_EQ(at(c + k, r).ch, U' ') << tscreenrow(&scr, r);
            platformkeypress(VK_ESCAPE, 0);
        },
    };
    steps = &script;
    nextstep = 0;
    EXPECT_EQ(program(), 0);
    EXPECT_EQ(nextstep, script.size());
    platformshutdown();
}

}  // namespace
