// Input from the back end: keys, characters and the mouse become queued events, and are routed
// to a window when the program takes them (keys to the focus, the mouse to the window under it).
#include <cstdlib>
#include <cstring>

#include "../control.h"
#include "core.h"

// Turns input reports into queued events and later into window messages. The platform functions
// only append to core.input, and takeinput drains it from the front, so a target is chosen with
// the focus, capture and active window as they are when the event is taken. Routing also maintains
// the mouse position, button state and last click in core, which later events depend on. An event
// without a willing target is dropped.
static void pushkey(UINT vk, UINT mods, uint32_t ch, bool down) {
    InputEvent e{};
    e.kind = IE_KEY;
    e.vk = vk;
    e.mods = mods;
    e.ch = ch;
    e.down = down;
    e.time = nowms();
    core.input.push_back(e);
}

// Ctrl with a letter gives the control code, so Ctrl+C is 'C' - 'A' + 1 = 3; with Alt held as well
// it gives the plain letter. Shift alone decides the case, and a digit ignores it. Zero means the
// key has no character.
static uint32_t keychar(UINT vk, UINT mods) {
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 8;
    case VK_SPACE: return ' ';
    }
    if (vk >= 'A' && vk <= 'Z') {
        if ((mods & KM_CTRL) && !(mods & KM_ALT)) return vk - 'A' + 1;
        return (mods & KM_SHIFT) ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9' && !(mods & KM_CTRL)) return vk;
    return 0;
}

// Only the press carries a character; the release is queued with 0.
void platformkey(UINT vk, UINT mods, BOOL down) { pushkey(vk, mods, down ? keychar(vk, mods) : 0, down); }

void platformkeypress(UINT vk, UINT mods) {
    platformkey(vk, mods, TRUE);
    platformkey(vk, mods, FALSE);
}

// Control characters go back through their keys, so both line endings become Return and both 8 and
// 0x7F become Backspace. A letter keeps its own case in ch while vk is the capital: 'a' queues vk
// 'A' with ch 'a'. Other characters travel with vk 0.
void platformchar(uint32_t cp, UINT mods) {
    switch (cp) {
    case '\r':
    case '\n': platformkeypress(VK_RETURN, mods); return;
    case '\t': platformkeypress(VK_TAB, mods); return;
    case 0x1B: platformkeypress(VK_ESCAPE, mods); return;
    case 8:
    case 0x7F: platformkeypress(VK_BACK, mods); return;
    }
    UINT vk = 0;
    if (cp >= 'a' && cp <= 'z')
        vk = cp - 'a' + 'A';
    else if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9'))
        vk = cp;
    else if (cp == ' ')
        vk = VK_SPACE;
    pushkey(vk, mods, cp, true);
    pushkey(vk, mods, 0, false);
}

void platformtext(LPCSTR s) {
    if (!s) return;
    int n = (int)strlen(s);
    // utf8read moves i past the character it decodes, which is what advances the loop.
    for (int i = 0; i < n;) platformchar(utf8read(s, n, &i), 0);
}

void platformmouse(int event, int x, int y, UINT mods, int wheel) {
    InputEvent e{};
    e.kind = IE_MOUSE;
    e.mouse = event;
    e.x = x;
    e.y = y;
    e.mods = mods;
    e.wheel = wheel;
    e.time = nowms();
    core.input.push_back(e);
}

// Packs a repeat count of 1, the low three modifier bits from bit 16, and the character in the
// upper 32 bits, so LPARAM must be 64 bits wide. Modifier bits 1 with 'a' give 0x0000006100010001.
static LPARAM keylparam(const InputEvent& e) {
    return (LPARAM)(1 | ((e.mods & 7) << 16)) | (LPARAM)((UINT_PTR)e.ch << 32);
}

static bool routekey(const InputEvent& e, MSG* out) {
    HWND target = core.tracking ? core.sink : core.focus;
    bool nofocus = !target;
    if (!target) target = core.active;
    if (!target) return false;
    if (!core.tracking && !iswindowenabledtree(target)) return false;
    // With no focus the key falls to the active window as a system key, even without Alt.
    bool sys = (e.mods & KM_ALT) || e.vk == VK_F10 || nofocus;
    UINT m = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    *out = MSG{target, m, e.vk, keylparam(e), e.time, core.mousepos};
    return true;
}

// Reads the left button from core, so routemouse has to update lbuttondown before calling this.
static UINT mkflags(UINT mods) {
    return (core.lbuttondown ? MK_LBUTTON : 0) | (mods & KM_SHIFT ? MK_SHIFT : 0) | (mods & KM_CTRL ? MK_CONTROL : 0);
}

static bool routemouse(const InputEvent& e, MSG* out) {
    POINT pt{e.x, e.y};
    // Compared before mousepos is overwritten; afterwards the two would always be equal.
    bool moved = pt.x != core.mousepos.x || pt.y != core.mousepos.y;
    core.mousepos = pt;
    if (e.mouse == BKM_LDOWN) core.lbuttondown = true;
    if (e.mouse == BKM_LUP) core.lbuttondown = false;
    // Indexed by the event code, so the order here must match the BKM_ values.
    static const UINT client[] = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,
                                  WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_MOUSEWHEEL};
    LPARAM screen = MAKELPARAM(pt.x, pt.y);
    // While tracking, the sink takes the mouse wherever it is, in screen coordinates, with no hit
    // test or enabled check.
    if (core.tracking) {
        *out = MSG{core.sink, client[e.mouse], mkflags(e.mods), screen, e.time, pt};
        return true;
    }
    if (e.mouse == BKM_MOVE && !moved) return false;
    HWND target = core.capture ? core.capture : pointwindow(pt);
    if (!target) return false;
    int hit = core.capture ? HTCLIENT : (int)SendMessage(target, WM_NCHITTEST, 0, screen);
    // The handler just called may have destroyed the window, so the handle is looked up again
    // after each send or activation.
    if (!wnd(target)) return false;
    if (!core.capture && !iswindowenabledtree(target)) {
        if (e.mouse == BKM_LDOWN || e.mouse == BKM_RDOWN) {
            bkbeep();
            // A click on a window held by a modal box brings the box forward.
            HWND top = toplevelof(target);
            for (HWND t : core.toplevels)
                if (WndRec* tw = wnd(t); tw->owner == top && (tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED)) {
                    activate(t, WA_ACTIVE);
                    break;
                }
        }
        return false;
    }
    UINT mouseid = client[e.mouse];
    // The low word tells the window which part was hit, the high word which mouse message caused
    // this.
    SendMessage(target, WM_SETCURSOR, (WPARAM)target, MAKELPARAM((WORD)hit, mouseid));
    if (!wnd(target)) return false;
    if (e.mouse == BKM_LDOWN || e.mouse == BKM_RDOWN) {
        HWND top = toplevelof(target);
        if (top != core.active && wnd(top)->kind != WK_MENUPOPUP) {
            activate(top, WA_CLICKACTIVE);
            if (!wnd(target)) return false;
        }
    }
    WndRec* w = wnd(target);
    // Handled before the client test, so the wheel reaches the window over its frame too, with
    // screen coordinates.
    if (e.mouse == BKM_WHEEL) {
        *out = MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(mkflags(e.mods), (short)e.wheel), screen, e.time, pt};
        return true;
    }
    bool dbl = false;
    if (e.mouse == BKM_LDOWN) {
        // Unsigned subtraction keeps the interval right when the clock wraps.
        DWORD dt = e.time - core.lastclicktime;
        dbl = core.lastclickwnd == target && dt <= 500 && abs(pt.x - core.lastclick.x) <= metric(SM_CXDOUBLECLK) &&
              abs(pt.y - core.lastclick.y) <= metric(SM_CYDOUBLECLK);
        // Forgetting the window after a double click makes a third click a single one. Clicks in
        // place at 1000, 1300 and 1500 ms give single, double, single.
        core.lastclickwnd = dbl ? nullptr : target;
        core.lastclick = pt;
        core.lastclicktime = e.time;
    }
    if (hit == HTCLIENT) {
        POINT c = pt;
        ScreenToClient(target, &c);
        UINT m = mouseid;
        // A class without CS_DBLCLKS gets a second plain press instead. The frame messages below
        // do not depend on that style.
        if (dbl && (w->cls->wc.style & CS_DBLCLKS)) m = WM_LBUTTONDBLCLK;
        *out = MSG{target, m, mkflags(e.mods), MAKELPARAM(c.x, c.y), e.time, pt};
        return true;
    }
    UINT m;
    switch (e.mouse) {
    case BKM_MOVE: m = WM_NCMOUSEMOVE; break;
    case BKM_LDOWN: m = dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN; break;
    case BKM_LUP: m = WM_NCLBUTTONUP; break;
    // Right-button events outside the client area end here.
    default: return false;
    }
    *out = MSG{target, m, (WPARAM)hit, screen, e.time, pt};
    return true;
}

BOOL takeinput(MSG* out) {
    while (!core.input.empty()) {
        InputEvent e = core.input.front();
        // Removed before routing, because routing sends messages whose handlers may themselves
        // take input.
        core.input.pop_front();
        bool ok = e.kind == IE_KEY ? routekey(e, out) : routemouse(e, out);
        if (ok) return TRUE;
    }
    return FALSE;
}
