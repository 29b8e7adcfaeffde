// A parent window for control tests: it records every WM_COMMAND (notification) and scroll
// message its children send, and makes controls on request. Runs on the headless back end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control.h"
#include "testdriver/testdriver.h"

struct NOTE {
    int id;
    int code;
    HWND from;
    int pos;  // scroll messages: the position in the low word of lParam
};

struct ControlTest : ::testing::Test {
    static std::vector<NOTE>& notes() {
        static std::vector<NOTE> n;
        return n;
    }
    static LRESULT parentproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_COMMAND && lParam) {
            notes().push_back({(int)LOWORD(wParam), (int)HIWORD(lParam), (HWND)(UINT_PTR)LOWORD(lParam), 0});
            return 0;
        }
        if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
            notes().push_back({(int)msg, (int)LOWORD(wParam), (HWND)(UINT_PTR)HIWORD(lParam), (short)LOWORD(lParam)});
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    HWND parent = 0;

    void SetUp() override {
        drvbegin();
        notes().clear();
        WNDCLASS wc = {};
        wc.lpfnWndProc = parentproc;
        wc.lpszClassName = "CONTROLTESTPARENT";
        RegisterClass(&wc);
        parent = CreateWindow("CONTROLTESTPARENT", "Controls", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400, 0, 0, 0, 0);
        ASSERT_TRUE(parent);
    }
    void TearDown() override {
        std::vector<std::string> problems = drvend();
        EXPECT_TRUE(problems.empty());
    }

    // A child control; client sizes follow from the window size less a border when asked for.
    HWND make(LPCSTR cls, DWORD style, int cx, int cy, int id = 100, LPCSTR text = "") {
        HWND h =
            CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent, (HMENU)(UINT_PTR)id, 0, 0);
        EXPECT_TRUE(h);
        return h;
    }
    static LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(h, msg, w, l); }
    static std::string text(HWND h) {
        int n = GetWindowTextLength(h);
        std::string s(n + 1, '\0');
        s.resize(GetWindowText(h, s.data(), n + 1));
        return s;
    }
    // The notifications with this code received so far.
    static int count(int code, int id = 100) {
        int n = 0;
        for (const NOTE& note : notes()) n += note.code == code && note.id == id;
        return n;
    }
};
