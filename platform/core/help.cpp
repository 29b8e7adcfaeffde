// The help viewer: a window of the core that shows a help file's index and its topics, drawn
// with text runs like any window, driven by keys and the mouse.
#include <algorithm>
#include <string>
#include <vector>

#include "../utf8.h"
#include "help.h"

// One viewer window shows either a help file's index or one of its topics, and everything it needs
// is in this record. WinHelp loads the file, creates the window if none is alive and picks the
// topic; helpproc passes painting and input to paint and key. A topic of -1 means the index;
// otherwise it is a position in file.topics. Callers outside the window procedure go through
// helpstate, since the record can outlive its window.
static HelpState* state;

HelpState* helpstate(void) { return state && wnd(state->hwnd) ? state : nullptr; }

void helpreset(void) {
    delete state;
    state = nullptr;
}

// Drawing, paging and mouse hits all take their row height from here, so they agree on where a row
// lies.
static int lineheight(void) {
    TEXTMETRIC tm;
    systemfont(&tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

static const int margin = 16;  // left of the text; half of it stays free on the right

// Whole rows of text below the title and the blank row under it.
static int rows(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max(1, c.bottom / lineheight() - 2);
}

static size_t utf8len(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Where the text of a line goes on when it is wrapped: after its last gap of two blanks or more
// (a table row: under its last column), else at its indent.
static size_t hangof(const std::string& line) {
    size_t indent = std::min(line.find_first_not_of(' '), line.size()), hang = indent;
    for (size_t gap = line.find("  ", indent); gap != std::string::npos; gap = line.find("  ", hang)) {
        size_t text = line.find_first_not_of(' ', gap);
        if (text == std::string::npos) break;
        hang = text;
    }
    return hang;
}

// A topic's lines as paragraphs: a line that goes on with the one before (that one ran to
// about the file's width, and this one starts at its hanging column or under a table row and
// has no columns of its own) is joined to it, so that the text can be wrapped anew to any width.
// A short line ended where its writer meant it to.
struct HelpPara {
    std::string text;
    size_t hang;
};

static std::vector<HelpPara> paragraphs(const std::vector<std::string>& lines) {
    const size_t full = 50;
    std::vector<HelpPara> out;
    size_t indent = 0, before = 0;  // the paragraph's indent, the length of the line before
    for (const std::string& line : lines) {
        size_t at = line.find_first_not_of(' ');
        bool joins = !out.empty() && before >= full && at != std::string::npos && hangof(line) == at &&
                     (at == out.back().hang || (out.back().hang > indent && at > indent));
        before = utf8len(line);
        if (joins) {
            out.back().text += " " + line.substr(at);
            continue;
        }
        out.push_back(HelpPara{line, hangof(line)});
        indent = std::min(line.find_first_not_of(' '), line.size());
    }
    return out;
}

// A line as the viewer shows it: its text, and how far right of the margin it starts.
struct HelpLine {
    int x;
    std::string text;
};

// A paragraph broken to the width at blanks, or inside a word wider than the line; the rest
// starts under the paragraph's hanging column (measured, so that a table's column stays one in
// a proportional face too), or under its indent where that column would leave too little room.
static void wrapline(HDC dc, const HelpPara& para, int width, std::vector<HelpLine>* out) {
    const std::string& text = para.text;
    size_t indent = std::min(text.find_first_not_of(' '), text.size());
    int hang = dctextwidth(dc, text.data(), (int)para.hang);
    if (hang * 2 > width) hang = std::min(dctextwidth(dc, text.data(), (int)indent), width / 2);
    std::string rest = text;
    int x = 0;
    size_t from0 = indent;  // no break before the text starts
    for (;;) {
        int room = width - x;
        if (dctextwidth(dc, rest.data(), (int)rest.size()) <= room) break;
        size_t fit = 0, blank = std::string::npos;
        for (size_t i = 0; i < rest.size(); i = (size_t)utf8next(rest.data(), (int)rest.size(), (int)i)) {
            size_t next = (size_t)utf8next(rest.data(), (int)rest.size(), (int)i);
            if (dctextwidth(dc, rest.data(), (int)next) > room) break;
            if (rest[i] == ' ' && i > from0) blank = i;
            fit = next;
        }
        size_t cut = blank != std::string::npos ? blank : std::max(fit, from0 + 1);
        if (cut >= rest.size()) break;
        std::string line = rest.substr(0, cut);
        line.erase(line.find_last_not_of(' ') + 1);
        out->push_back(HelpLine{x, line});
        size_t from = rest.find_first_not_of(' ', cut);
        if (from == std::string::npos) return;
        rest = rest.substr(from);
        x = hang;
        from0 = 0;
    }
    out->push_back(HelpLine{x, rest});
}

// What the viewer shows below its heading: the titles of the index, or the topic wrapped to
// the window's width.
static std::vector<HelpLine> shown(HWND hwnd) {
    std::vector<HelpLine> v;
    const HelpFile& f = state->file;
    if (state->topic < 0) {
        for (const HelpTopic& t : f.topics) v.push_back(HelpLine{0, t.title});
        return v;
    }
    RECT c;
    GetClientRect(hwnd, &c);
    HDC dc = GetDC(hwnd);
    for (const HelpPara& para : paragraphs(f.topics[(size_t)state->topic].lines))
        wrapline(dc, para, std::max(8, c.right - margin - margin / 2), &v);
    ReleaseDC(hwnd, dc);
    return v;
}

// Keeps the scroll within the text, the chosen title of the index in view, and the scroll bar
// in step.
static void settle(HWND hwnd) {
    int total = (int)shown(hwnd).size(), page = rows(hwnd);
    if (state->topic < 0) {
        if (state->sel < state->scroll) state->scroll = state->sel;
        if (state->sel >= state->scroll + page) state->scroll = state->sel - page + 1;
    }
    state->scroll = std::clamp(state->scroll, 0, std::max(0, total - page));
    SetScrollRange(hwnd, SB_VERT, 0, std::max(0, total - page), FALSE);
    SetScrollPos(hwnd, SB_VERT, state->scroll, TRUE);
    invalidatewindow(hwnd, nullptr, true);
}

static void show(int topic) {
    state->topic = topic;
    state->scroll = 0;
    if (topic >= 0) state->sel = topic;
    settle(state->hwnd);
}

static void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
    int lh = lineheight(), y = 0;
    auto text = [&](const HelpLine& l, bool hilite) {
        SetTextColor(dc, GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(hilite ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        TextOut(dc, margin + l.x, y, l.text.data(), (int)l.text.size());
        y += lh;
    };
    const HelpFile& f = state->file;
    text(HelpLine{0, state->topic < 0 ? "Index" : f.topics[(size_t)state->topic].title}, false);
    y += lh;
    std::vector<HelpLine> lines = shown(hwnd);
    // Whole lines only: the last one shown is never cut by the bottom edge.
    for (int i = state->scroll, n = 0; i < (int)lines.size() && n < rows(hwnd); i++, n++)
        text(lines[(size_t)i], state->topic < 0 && i == state->sel);
    EndPaint(hwnd, &ps);
}

static void scrollby(HWND hwnd, int lines) {
    state->scroll += lines;
    settle(hwnd);
}

static void key(HWND hwnd, UINT vk) {
    int n = (int)state->file.topics.size(), page = rows(hwnd);
    if (state->topic < 0) {
        switch (vk) {
        case VK_UP: state->sel = std::max(0, state->sel - 1); break;
        case VK_DOWN: state->sel = std::min(n - 1, state->sel + 1); break;
        case VK_PRIOR: state->sel = std::max(0, state->sel - page); break;
        case VK_NEXT: state->sel = std::min(n - 1, state->sel + page); break;
        case VK_HOME: state->sel = 0; break;
        case VK_END: state->sel = n - 1; break;
        case VK_RETURN:
            if (state->sel >= 0 && state->sel < n) show(state->sel);
            return;
        case VK_ESCAPE: DestroyWindow(hwnd); return;
        default: return;
        }
        settle(hwnd);
        return;
    }
    switch (vk) {
    case VK_UP: scrollby(hwnd, -1); return;
    case VK_DOWN: scrollby(hwnd, 1); return;
    case VK_PRIOR: scrollby(hwnd, -page); return;
    case VK_NEXT: scrollby(hwnd, page); return;
    case VK_HOME: scrollby(hwnd, -state->scroll); return;
    case VK_END: scrollby(hwnd, (int)shown(hwnd).size()); return;
    case VK_BACK:
    case VK_ESCAPE: show(-1); return;
    }
}

static void scrollbar(HWND hwnd, int code, int pos) {
    int page = rows(hwnd);
    switch (code) {
    case SB_LINEUP: scrollby(hwnd, -1); return;
    case SB_LINEDOWN: scrollby(hwnd, 1); return;
    case SB_PAGEUP: scrollby(hwnd, -page); return;
    case SB_PAGEDOWN: scrollby(hwnd, page); return;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scrollby(hwnd, pos - state->scroll); return;
    }
}

LRESULT helpproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) wnd(hwnd)->kind = WK_HELP;
    if (!state || state->hwnd != hwnd) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: settle(hwnd); return 0;
    case WM_KEYDOWN: key(hwnd, (UINT)wp); return 0;
    case WM_VSCROLL: scrollbar(hwnd, (int)LOWORD(wp), (short)LOWORD(lp)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (state->topic >= 0) return 0;
        int row = (short)HIWORD(lp) / lineheight() - 2;
        int i = state->scroll + row;
        if (row >= 0 && row < rows(hwnd) && i < (int)state->file.topics.size()) {
            state->sel = i;
            if (msg == WM_LBUTTONDBLCLK)
                show(i);
            else
                settle(hwnd);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        if (state->topic < 0)
            key(hwnd, (short)HIWORD(wp) > 0 ? VK_UP : VK_DOWN);
        else
            scrollby(hwnd, (short)HIWORD(wp) > 0 ? -3 : 3);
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
        state->hwnd = CreateWindowEx(0, "#help", "", WS_OVERLAPPEDWINDOW | WS_VSCROLL, (core.screencx - cx) / 2,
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
