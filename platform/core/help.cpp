// The help viewer: a window of the core that shows a help file's index and its topics, drawn
// with text runs like any window, driven by keys and the mouse.
#include <algorithm>

#include "help.h"

static HelpState* state;

HelpState* helpstate(void) { return state && wnd(state->hwnd) ? state : nullptr; }

void helpreset(void) {
    delete state;
    state = nullptr;
}

static int lineheight(void) {
    TEXTMETRIC tm;
    systemfont(&tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

static int pagelines(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max(1, c.bottom / lineheight() - 2);
}

static void show(int topic) {
    state->topic = topic;
    state->scroll = 0;
    if (topic >= 0) state->sel = topic;
    invalidatewindow(state->hwnd, nullptr, true);
}

static void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
    int lh = lineheight(), x = 16, y = 0;
    auto text = [&](const std::string& s, bool hilite) {
        SetTextColor(dc, GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(hilite ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        TextOut(dc, x, y, s.data(), (int)s.size());
        y += lh;
    };
    const HelpFile& f = state->file;
    if (state->topic < 0) {
        text("Index", false);
        y += lh;
        for (size_t i = 0; i < f.topics.size(); i++) text(f.topics[i].title, (int)i == state->sel);
    } else {
        const HelpTopic& t = f.topics[(size_t)state->topic];
        text(t.title, false);
        y += lh;
        for (size_t i = (size_t)state->scroll; i < t.lines.size() && y < c.bottom; i++) text(t.lines[i], false);
    }
    EndPaint(hwnd, &ps);
}

static void key(HWND hwnd, UINT vk) {
    int n = (int)state->file.topics.size();
    if (state->topic < 0) {
        switch (vk) {
        case VK_UP: state->sel = std::max(0, state->sel - 1); break;
        case VK_DOWN: state->sel = std::min(n - 1, state->sel + 1); break;
        case VK_HOME: state->sel = 0; break;
        case VK_END: state->sel = n - 1; break;
        case VK_RETURN:
            if (state->sel >= 0 && state->sel < n) show(state->sel);
            return;
        case VK_ESCAPE: DestroyWindow(hwnd); return;
        default: return;
        }
        invalidatewindow(hwnd, nullptr, true);
        return;
    }
    int lines = (int)state->file.topics[(size_t)state->topic].lines.size();
    int page = pagelines(hwnd);
    int maxscroll = std::max(0, lines - page);
    switch (vk) {
    case VK_UP: state->scroll = std::max(0, state->scroll - 1); break;
    case VK_DOWN: state->scroll = std::min(maxscroll, state->scroll + 1); break;
    case VK_PRIOR: state->scroll = std::max(0, state->scroll - page); break;
    case VK_NEXT: state->scroll = std::min(maxscroll, state->scroll + page); break;
    case VK_BACK:
    case VK_ESCAPE: show(-1); return;
    default: return;
    }
    invalidatewindow(hwnd, nullptr, true);
}

LRESULT helpproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) wnd(hwnd)->kind = WK_HELP;
    if (!state || state->hwnd != hwnd) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN: key(hwnd, (UINT)wp); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (state->topic >= 0) return 0;
        int i = (short)HIWORD(lp) / lineheight() - 2;
        if (i >= 0 && i < (int)state->file.topics.size()) {
            state->sel = i;
            if (msg == WM_LBUTTONDBLCLK)
                show(i);
            else
                invalidatewindow(hwnd, nullptr, true);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        key(hwnd, (short)HIWORD(wp) > 0 ? VK_UP : VK_DOWN);
        return 0;
    case WM_NCDESTROY: state->hwnd = nullptr; break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, UINT_PTR data) {
    if (command == HELP_QUIT) {
        if (helpstate()) DestroyWindow(state->hwnd);
        return TRUE;
    }
    HelpFile f;
    std::string why = "no file named";
    if (!file || !helpread(file, &f, &why)) {
        std::string text = std::string("Cannot open help file ") + (file ? file : "") + ": " + why + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (!helpstate()) {
        delete state;
        state = new HelpState{};
        int cx = core.screencx * 3 / 4, cy = core.screency * 3 / 4;
        state->hwnd = CreateWindowEx(0, "#help", "", WS_OVERLAPPEDWINDOW, (core.screencx - cx) / 2,
                                     (core.screency - cy) / 2, cx, cy, nullptr, nullptr, core.system, nullptr);
        if (!state->hwnd) return FALSE;
    }
    state->path = file;
    state->file = f;
    SetWindowText(state->hwnd, f.title.empty() ? "Help" : f.title.c_str());
    int topic = -1;
    if (command == HELP_CONTEXT && data >= 1 && data <= f.topics.size()) topic = (int)data - 1;
    if (command == HELP_KEY && data) {
        LPCSTR want = (LPCSTR)(UINT_PTR)data;
        for (size_t i = 0; i < f.topics.size(); i++)
            if (streqi(f.topics[i].name, want)) topic = (int)i;
    }
    state->sel = 0;
    show(topic);
    ShowWindow(state->hwnd, SW_SHOWNORMAL);
    return TRUE;
}
