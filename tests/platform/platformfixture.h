// A fresh platform on the headless back end for each test, with windows that write the messages
// they get into a log, so a test states the sequence it expects as data ("A WM_SETFOCUS B").
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform.h"
#include "testdriver/testdriver.h"

// The log, the names and the hook are static because the window procedure is a plain callback with
// no fixture object to reach them through. They outlive a test, so SetUp clears them. A derived
// SetUp must call this one before it creates windows.
struct PlatformTest : ::testing::Test {
    static std::vector<std::string>& log() {
        static std::vector<std::string> v;
        return v;
    }
    static std::map<HWND, std::string>& names() {
        static std::map<HWND, std::string> m;
        return m;
    }
    // A handler a test may put in front of the logging window procedure; return true when handled.
    static bool (*&hook())(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
        // hook() returns a reference to this pointer, so a test sets it with hook() = handler.
        static bool (*h)(HWND, UINT, WPARAM, LPARAM, LRESULT*) = nullptr;
        return h;
    }

    static std::string name(HWND h) {
        // "0" stands for no window and "?" for one that has no name yet, so a focus change from
        // nowhere reads "A WM_SETFOCUS 0".
        if (!h) return "0";
        auto it = names().find(h);
        return it == names().end() ? "?" : it->second;
    }
    static std::string msgname(UINT m) {
        static const std::map<UINT, const char*> n = {
            {WM_CREATE, "WM_CREATE"},
            {WM_DESTROY, "WM_DESTROY"},
            {WM_NCDESTROY, "WM_NCDESTROY"},
            {WM_SETFOCUS, "WM_SETFOCUS"},
            {WM_KILLFOCUS, "WM_KILLFOCUS"},
            {WM_ENABLE, "WM_ENABLE"},
            {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
            {WM_ACTIVATE, "WM_ACTIVATE"},
            {WM_NCACTIVATE, "WM_NCACTIVATE"},
            {WM_CLOSE, "WM_CLOSE"},
            {WM_COMMAND, "WM_COMMAND"},
            {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
            {WM_TIMER, "WM_TIMER"},
            {WM_INITMENU, "WM_INITMENU"},
            {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
            {WM_MENUSELECT, "WM_MENUSELECT"},
            {WM_QUERYENDSESSION, "WM_QUERYENDSESSION"},
            {WM_ENDSESSION, "WM_ENDSESSION"},
            {WM_KEYDOWN, "WM_KEYDOWN"},
            {WM_CHAR, "WM_CHAR"},
            {WM_KEYUP, "WM_KEYUP"},
            {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
            {WM_LBUTTONUP, "WM_LBUTTONUP"},
            {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
            {WM_PAINT, "WM_PAINT"},
            {WM_SIZE, "WM_SIZE"},
            {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
            {WM_SYSCHAR, "WM_SYSCHAR"},
            {WM_INITDIALOG, "WM_INITDIALOG"},
        };
        auto it = n.find(m);
        // Messages below WM_USER that are not in the table yield an empty string, which record()
        // takes as a sign to skip them.
        if (it != n.end()) return it->second;
        if (m >= WM_USER) return "WM_USER+" + std::to_string(m - WM_USER);
        return "";
    }
    // Only the messages a test cares about are logged, with the parameters that tell them apart.
    static void record(HWND h, UINT m, WPARAM w, LPARAM l) {
        std::string s = msgname(m);
        // These three have names but are left out of the log, so expected sequences need not
        // mention them.
        if (s.empty() || m == WM_PAINT || m == WM_SIZE || m == WM_KEYUP) return;
        s = name(h) + " " + s;
        switch (m) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS: s += " " + name((HWND)w); break;
        case WM_ENABLE:
        case WM_SHOWWINDOW:
        case WM_NCACTIVATE:
        case WM_ENDSESSION: s += w ? " 1" : " 0"; break;
        case WM_ACTIVATE: s += " " + std::to_string(LOWORD(w)); break;
        case WM_COMMAND:
        case WM_SYSCOMMAND:
        case WM_TIMER: s += " " + std::to_string(LOWORD(w)); break;
        case WM_INITMENUPOPUP: s += " " + std::to_string(LOWORD(l)); break;
        case WM_MENUSELECT:
            // This must come before the MF_POPUP test: 0xFFFF has that bit set too, and a closing
            // menu would otherwise be logged as a highlighted pop-up.
            if (LOWORD(l) == 0xFFFF && !HIWORD(l))
                s += " closed";
            else if (LOWORD(l) & MF_POPUP)
                s += " popup";
            else
                s += " " + std::to_string(LOWORD(w));
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: s += " " + std::to_string(w); break;
        case WM_CHAR:
        case WM_SYSCHAR: s += " " + std::string(1, (char)w); break;
        }
        // Private messages also carry w, so WM_USER + 5 with w = 7 is logged as "A WM_USER+5 7".
        if (m >= WM_USER) s += " " + std::to_string(w);
        log().push_back(s);
    }
    static LRESULT logproc(HWND h, UINT m, WPARAM w, LPARAM l) {
        // Recording comes before the hook, so a message the hook handles still appears, and ahead
        // of messages that handling it sends.
        record(h, m, w, l);
        LRESULT r = 0;
        if (hook() && hook()(h, m, w, l, &r)) return r;
        return DefWindowProc(h, m, w, l);
    }

    void SetUp() override {
        drvbegin();
        log().clear();
        names().clear();
        hook() = nullptr;
        WNDCLASS wc{};
        // Without CS_DBLCLKS a window gets a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = logproc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "LOG";
        RegisterClass(&wc);
    }
    void TearDown() override {
        std::vector<std::string> problems = drvend();
        // Each problem the driver reports fails the test, even when its own checks passed.
        for (auto& p : problems) ADD_FAILURE() << p;
    }

    static HWND make(const char* nm, DWORD style, HWND parent = nullptr, RECT r = RECT{10, 10, 310, 210}) {
        // r holds edges while CreateWindow takes a size, so the default RECT gives a window of 300
        // by 200 at 10, 10. Messages sent during creation are logged as "?", because the name is
        // stored only afterwards.
        HWND h = CreateWindow("LOG", nm, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                              nullptr, nullptr);
        names()[h] = nm;
        return h;
    }
    // A main loop as the programs run it: dialog messages go through their dialog manager.
    static int mainloop() {
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0)) {
            // Climbs from a control to its top-level window, so a key meant for an edit in a
            // dialog is recognised as the dialog's. A message without a window leaves cls empty
            // and is dispatched normally.
            HWND top = m.hwnd;
            while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
            char cls[16] = "";
            if (top) GetClassName(top, cls, sizeof cls);
            // A message IsDialogMessage has handled must not be dispatched again.
            if (strcmp(cls, "#dialog") == 0 && IsDialogMessage(top, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        // GetMessage returns 0 on WM_QUIT, whose wParam is the exit code given to PostQuitMessage.
        return (int)m.wParam;
    }
    // The log from here on.
    static void mark() { log().clear(); }
    static std::vector<std::string> taken() {
        // Copied before clearing, so successive calls return separate stretches of the log.
        std::vector<std::string> v = log();
        log().clear();
        return v;
    }
};

using Seq = std::vector<std::string>;
