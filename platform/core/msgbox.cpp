// Message boxes: a modal core window with the text, an icon and its buttons. Its logic (text,
// caption, style, owner, result) lives here so the headless driver can answer it; how it looks is
// the back end's (faces and text runs).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../control.h"
#include "core.h"

struct BoxInfo {
    std::vector<std::string> lines;
    UINT style;
    std::vector<int> buttons;
    int focus;
    int pressed;  // button under a held mouse button, -1 none
    bool ended;
    int result;
    size_t log;  // index in core.boxes
};

// All in client coordinates. The button rectangles run parallel to BoxInfo::buttons, and icon
// stays empty when the style asks for none.
struct BoxLayout {
    SIZE client;
    RECT icon;
    int textx, texty;
    std::vector<RECT> buttons;
};

// The & marks the key that picks the button: WM_CHAR matches it through mnemonicof, and it is
// stripped before measuring and drawing.
static LPCSTR buttonlabel(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    }
    return "";
}

// The order here is the order on screen, the order Tab follows and the order the default button is
// counted in. A type without a case gets a single OK.
static std::vector<int> buttonsof(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    }
    return {IDOK};
}

// Lines of at most 60 characters, broken at blanks where possible.
static std::vector<std::string> breaklines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Each newline ends a paragraph, and an empty paragraph still gives a line, so the result has
    // at least one entry even for empty text.
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        while (para.size() > 60) {
            // The search starts at index 60, so a blank right after 60 characters still allows a
            // full line. With blanks at 20 and 55 in 70 characters, the first line gets 55 and the
            // rest 14. A word with no usable blank is cut hard at 60.
            size_t cut = para.rfind(' ', 60);
            if (cut == std::string::npos || cut == 0) cut = 60;
            out.push_back(para.substr(0, cut));
            // One blank is swallowed at the break; after a hard cut inside a word no character is
            // lost.
            para = para.substr(cut + (para[cut] == ' ' ? 1 : 0));
        }
        out.push_back(para);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

static BoxLayout layout(const BoxInfo* b) {
    TEXTMETRIC tm;
    const BKFONT* f = systemfont(&tm);
    int cw = f->avgwidth, lh = tm.tmHeight;
    BoxLayout l{};
    int margin = 2 * cw;
    int x = margin;
    bool icon = b->style & MB_ICONMASK;
    if (icon) {
        l.icon = RECT{margin, lh, margin + metric(SM_CXICON), lh + metric(SM_CYICON)};
        x = l.icon.right + margin;
    }
    int textw = 0;
    for (auto& s : b->lines) textw = std::max(textw, bktextwidth(f, s.data(), (int)s.size()));
    int texth = (int)b->lines.size() * lh;
    l.textx = x;
    l.texty = lh;
    // One line height above the content and one below it, with the taller of text and icon
    // between: line height 16, two lines and an icon 32 high put the buttons at 64.
    int top = lh + std::max(texth, icon ? metric(SM_CYICON) : 0) + lh;
    int bw = 0;
    for (int id : b->buttons) {
        char buf[32];
        int n = stripmnemonic(buttonlabel(id), buf, sizeof buf, nullptr);
        // All buttons share the width of the widest label plus four average characters, and at
        // least eight. With an average of 8, a label 40 wide gives 72.
        bw = std::max(bw, std::max(bktextwidth(f, buf, n) + 4 * cw, 8 * cw));
    }
    int bh = lh + 2 * metric(SM_CYBORDER) + 2 * metric(SM_CYTEXTMARGIN);
    int gap = 2 * cw;
    int allw = (int)b->buttons.size() * bw + ((int)b->buttons.size() - 1) * gap;
    l.client.cx = std::max(x + textw + margin, allw + 2 * margin);
    // The caption is centred between the system-menu box and its mirror, so it is never cut.
    const std::string& caption = core.boxes[b->log].caption;
    int capw = bktextwidth(f, caption.data(), (int)caption.size()) + 2 * metric(SM_CXSIZE) + 2 * cw;
    l.client.cx = std::max(l.client.cx, capw);
    l.client.cy = top + bh + lh;
    // The row is centred in the final width, so this has to follow the widening for text and
    // caption.
    int bx = (l.client.cx - allw) / 2;
    for (size_t i = 0; i < b->buttons.size(); i++)
        l.buttons.push_back(RECT{bx + (int)i * (bw + gap), top, bx + (int)i * (bw + gap) + bw, top + bh});
    return l;
}

// Gives null for a window of another kind, and for a box whose WM_NCDESTROY has cleared the
// pointer.
static BoxInfo* boxof(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && w->kind == WK_MSGBOX ? (BoxInfo*)w->internal : nullptr;
}

static void paint(HWND hwnd, BoxInfo* b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    BoxLayout l = layout(b);
    // The background is filled here because WM_ERASEBKGND reports it as done without drawing.
    RECT all{0, 0, l.client.cx, l.client.cy};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    if (b->style & MB_ICONMASK) {
        FACE f{};
        f.kind = FACE_ICON;
        f.rc = l.icon;
        f.value = (int)(b->style & MB_ICONMASK);
        f.underline = -1;
        DrawFace(dc, &f);
    }
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < b->lines.size(); i++)
        TextOut(dc, l.textx, l.texty + (int)i * tm.tmHeight, b->lines[i].data(), (int)b->lines[i].size());
    for (size_t i = 0; i < b->buttons.size(); i++) {
        char buf[32];
        FACE f{};
        f.kind = FACE_BUTTON;
        f.rc = l.buttons[i];
        f.len = stripmnemonic(buttonlabel(b->buttons[i]), buf, sizeof buf, &f.underline);
        f.text = buf;
        bool focus = (int)i == b->focus;
        f.state = (focus ? FS_DEFAULT | FS_FOCUS : 0) | (b->pressed == (int)i ? FS_PUSHED : 0);
        DrawFace(dc, &f);
    }
    EndPaint(hwnd, &ps);
}

// Ends the box with a button it has; any other id is ignored.
static void finish(BoxInfo* b, int id) {
    if (std::find(b->buttons.begin(), b->buttons.end(), id) == b->buttons.end()) return;
    // This just records the answer; the window stays until the loop in MessageBox sees it through
    // boxdone.
    b->ended = true;
    b->result = id;
}

static int buttonat(BoxInfo* b, LPARAM lp) {
    BoxLayout l = layout(b);
    // The casts keep the sign: under capture the mouse can be left of or above the client area,
    // which must not read as a large positive position.
    POINT p{(short)LOWORD(lp), (short)HIWORD(lp)};
    for (size_t i = 0; i < l.buttons.size(); i++)
        if (rectcontains(l.buttons[i], p)) return (int)i;
    return -1;
}

// Cancel if there is one, else OK when it stands alone, else 0. A Yes/No or Abort/Retry/Ignore box
// therefore ignores both Escape and WM_CLOSE.
static int escapebutton(BoxInfo* b) {
    auto has = [b](int id) { return std::find(b->buttons.begin(), b->buttons.end(), id) != b->buttons.end(); };
    if (has(IDCANCEL)) return IDCANCEL;
    if (b->buttons.size() == 1 && has(IDOK)) return IDOK;
    return 0;
}

LRESULT msgboxproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        wnd(hwnd)->kind = WK_MSGBOX;
        wnd(hwnd)->internal = ((CREATESTRUCT*)lp)->lpCreateParams;
        return DefWindowProc(hwnd, msg, wp, lp);
    }
    BoxInfo* b = boxof(hwnd);
    if (!b) return DefWindowProc(hwnd, msg, wp, lp);
    int n = (int)b->buttons.size();
    switch (msg) {
    case WM_PAINT: paint(hwnd, b); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_KEYDOWN:
        switch (wp) {
        case VK_TAB:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            bool back = wp == VK_LEFT || wp == VK_UP || (wp == VK_TAB && ((lp >> 16) & KM_SHIFT));
            b->focus = (b->focus + (back ? n - 1 : 1)) % n;
            invalidatewindow(hwnd, nullptr, false);
            return 0;
        }
        case VK_RETURN:
        case VK_SPACE: finish(b, b->buttons[(size_t)b->focus]); return 0;
        case VK_ESCAPE:
            if (int id = escapebutton(b)) finish(b, id);
            return 0;
        }
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR: {
        uint32_t ch = asciifold((uint32_t)wp);
        for (int id : b->buttons)
            if (mnemonicof(buttonlabel(id)) == ch) {
                finish(b, id);
                return 0;
            }
        if (msg == WM_SYSCHAR) return DefWindowProc(hwnd, msg, wp, lp);
        return 0;
    }
    case WM_LBUTTONDOWN:
        b->pressed = buttonat(b, lp);
        if (b->pressed >= 0) {
            b->focus = b->pressed;
            SetCapture(hwnd);
            invalidatewindow(hwnd, nullptr, false);
        }
        return 0;
    case WM_LBUTTONUP: {
        int at = buttonat(b, lp), was = b->pressed;
        b->pressed = -1;
        if (GetCapture() == hwnd) ReleaseCapture();
        invalidatewindow(hwnd, nullptr, false);
        if (was >= 0 && at == was) finish(b, b->buttons[(size_t)at]);
        return 0;
    }
    case WM_COMMAND: finish(b, (int)LOWORD(wp)); return 0;
    case WM_CLOSE:
        if (int id = escapebutton(b)) finish(b, id);
        return 0;
    case WM_NCDESTROY: wnd(hwnd)->internal = nullptr; return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

bool msgboxhas(HWND box, int button) {
    BoxInfo* b = boxof(box);
    return b && std::find(b->buttons.begin(), b->buttons.end(), button) != b->buttons.end();
}

// The argument is the window, not the BoxInfo, so a box destroyed from elsewhere also ends the
// loop.
static bool boxdone(void* arg) {
    BoxInfo* b = boxof((HWND)arg);
    return !b || b->ended;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    BoxInfo info{};
    info.lines = breaklines(text ? text : "");
    info.style = style;
    info.buttons = buttonsof(style);
    int def = (int)((style & MB_DEFMASK) >> 8);
    info.focus = def < (int)info.buttons.size() ? def : 0;
    info.pressed = -1;
    HWND top = owner ? toplevelof(owner) : nullptr;
    core.boxes.push_back(BoxLog{nullptr, owner, text ? text : "", caption ? caption : "Error", style, 0});
    info.log = core.boxes.size() - 1;

    BoxLayout l = layout(&info);
    WndRec probe{};
    probe.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    probe.kind = WK_MSGBOX;
    probe.rc = RECT{0, 0, 2000, 2000};
    NcLayout nl;
    nclayout(&probe, &nl);
    int cx = l.client.cx + nl.client.left + (2000 - nl.client.right);
    int cy = l.client.cy + nl.client.top + (2000 - nl.client.bottom);
    int x = std::max(0, (core.screencx - cx) / 2), y = std::max(0, (core.screency - cy) / 2);
    HWND box = CreateWindowEx(0, "#msgbox", caption ? caption : "Error", WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, cx,
                              cy, top, nullptr, core.system, &info);
    if (!box) {
        core.boxes.pop_back();
        return 0;
    }
    core.boxes[info.log].hwnd = box;
    bool disabled = false;
    if (top && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        disabled = true;
    }
    ShowWindow(box, SW_SHOWNORMAL);
    // Keys go to the box itself, not through a dialog manager.
    int r = modalloop(nullptr, boxdone, box);
    int result = r < 0 ? 0 : info.result;
    if (disabled && wnd(top)) EnableWindow(top, TRUE);
    if (wnd(box)) DestroyWindow(box);
    core.boxes[info.log].result = result;
    return result;
}
