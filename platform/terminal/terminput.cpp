// Input from the terminal: keys as ncurses decodes them, the modified keys it knows only by their
// extended names, Alt as an Escape before the key, the escape sequences ncurses leaves undecoded
// (modified keys of other terminals, bracketed paste, SGR mouse reports), and mouse events.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <curses.h>
#include <term.h>

#include "termterm.h"
#include "termtext.h"

namespace {

struct KeyCode {
    int code;
    UINT vk, mods;
};
std::vector<KeyCode> keycodes;

// xterm's modifier parameter: 1 + shift 1, alt 2, ctrl 4.
UINT modsof(int param) {
    int m = param > 1 ? param - 1 : 0;
    return (m & 1 ? KM_SHIFT : 0) | (m & 2 ? KM_ALT : 0) | (m & 4 ? KM_CTRL : 0);
}

void addkey(int code, UINT vk, UINT mods) {
    if (code > 0) keycodes.push_back(KeyCode{code, vk, mods});
}

bool lookup(int code, UINT* vk, UINT* mods) {
    for (const KeyCode& k : keycodes)
        if (k.code == code) {
            *vk = k.vk;
            *mods = k.mods;
            return true;
        }
    return false;
}

void press(UINT vk, UINT mods) { platformkeypress(vk, mods); }

// Bytes from the terminal become characters of the locale's character set here rather than in
// ncurses, which drops the rest of a read at an invalid byte: a byte that starts no character
// is dropped alone. Like get_wch: OK with a character, KEY_CODE_YES with a key, ERR for none
// yet (the start of a character may wait in bytes for its rest).
std::string bytes;

int nextchar(wint_t* ch) {
    for (;;) {
        if (!bytes.empty()) {
            mbstate_t state{};
            wchar_t wc = 0;
            size_t n = mbrtowc(&wc, bytes.data(), bytes.size(), &state);
            if (n == (size_t)-1) {
                bytes.erase(0, 1);
                continue;
            }
            if (n != (size_t)-2) {
                bytes.erase(0, n == 0 ? 1 : n);
                *ch = (wint_t)wc;
                return OK;
            }
        }
        int c = wgetch(stdscr);
        if (c == ERR) return ERR;
        if (c > 0xFF) {
            bytes.clear();  // a character cut off by a key is no character
            *ch = (wint_t)c;
            return KEY_CODE_YES;
        }
        bytes += (char)c;
    }
}

// A raw byte, for the X10 mouse report, whose coordinates are bytes and no characters.
int nextbyte(void) {
    if (bytes.empty()) return wgetch(stdscr);
    int c = (unsigned char)bytes[0];
    bytes.erase(0, 1);
    return c;
}

// A character typed, with Alt when an Escape came before it.
void typed(uint32_t cp, UINT mods) {
    switch (cp) {
    case 13:
    case 10: press(VK_RETURN, mods); return;
    case 9: press(VK_TAB, mods); return;
    case 27: press(VK_ESCAPE, mods); return;
    case 8:
    case 127: press(VK_BACK, mods); return;
    case 0: return;
    }
    if (cp < 32) {
        if (cp <= 26) press('A' + cp - 1, mods | KM_CTRL);
        return;
    }
    platformchar(cp, mods);
}

// ---- mouse ----------------------------------------------------------------------------------
void mouse(int event, int col, int row, UINT mods, int wheel) {
    POINT p = tscreenpoint(&term.screen, col, row);
    platformmouse(event, p.x, p.y, mods, wheel);
}

void button(int b, bool down, int col, int row, UINT mods) {
    if (b == 0) {
        mouse(down ? BKM_LDOWN : BKM_LUP, col, row, mods, 0);
        term.held = down ? term.held | 1 : term.held & ~1;
    } else if (b == 2) {
        mouse(down ? BKM_RDOWN : BKM_RUP, col, row, mods, 0);
        term.held = down ? term.held | 2 : term.held & ~2;
    }
}

void cursesmouse(void) {
    // ncurses hands out the events it holds newest first: a press and a release it did not
    // merge into a click (keys came right behind them) would arrive the wrong way round.
    std::vector<MEVENT> events;
    for (MEVENT ev; getmouse(&ev) == OK;) events.push_back(ev);
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const MEVENT& ev = *it;
        mmask_t b = ev.bstate;
        UINT mods = (b & BUTTON_SHIFT ? KM_SHIFT : 0) | (b & BUTTON_CTRL ? KM_CTRL : 0) | (b & BUTTON_ALT ? KM_ALT : 0);
        int c = ev.x, r = ev.y;
        if (b & BUTTON4_PRESSED) mouse(BKM_WHEEL, c, r, mods, 1);
        if (b & BUTTON5_PRESSED) mouse(BKM_WHEEL, c, r, mods, -1);
        // Clicks arrive as presses and releases (no click interval), but a terminal may still
        // report them whole.
        int clicks = b & BUTTON1_TRIPLE_CLICKED ? 3 : b & BUTTON1_DOUBLE_CLICKED ? 2 : b & BUTTON1_CLICKED ? 1 : 0;
        for (int k = 0; k < clicks; k++) button(0, true, c, r, mods), button(0, false, c, r, mods);
        if (b & BUTTON3_CLICKED) button(2, true, c, r, mods), button(2, false, c, r, mods);
        if (b & BUTTON1_PRESSED) button(0, true, c, r, mods);
        if (b & BUTTON3_PRESSED) button(2, true, c, r, mods);
        if (b & BUTTON1_RELEASED) button(0, false, c, r, mods);
        if (b & BUTTON3_RELEASED) button(2, false, c, r, mods);
        if ((b & REPORT_MOUSE_POSITION) &&
            !(b & (BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED)))
            mouse(BKM_MOVE, c, r, mods, 0);
    }
}

// ---- escape sequences -----------------------------------------------------------------------
// The rest of an escape sequence after ESC [ or ESC O: parameters and intermediates up to the
// final byte. Returns the final byte, 0 when the sequence broke off.
int readsequence(std::string* params) {
    for (int guard = 0; guard < 64; guard++) {
        wint_t ch;
        if (nextchar(&ch) != OK) return 0;
        if (ch >= 0x40 && ch <= 0x7E) return (int)ch;
        if (ch < 0x20 || ch > 0x3F) return 0;
        params->push_back((char)ch);
    }
    return 0;
}

std::vector<int> numbers(const std::string& p) {
    std::vector<int> out(1, 0);
    for (char c : p) {
        if (c == ';')
            out.push_back(0);
        else if (c >= '0' && c <= '9')
            out.back() = out.back() * 10 + (c - '0');
    }
    return out;
}

// A CSI sequence: modified cursor and editing keys, function keys, paste brackets, SGR mouse.
void csi(const std::string& params, int final, UINT extra) {
    std::vector<int> n = numbers(params.substr(params.size() && params[0] == '<' ? 1 : 0));
    UINT mods = (n.size() > 1 ? modsof(n[1]) : 0) | extra;
    if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm') && n.size() >= 3) {
        int b = n[0], c = n[1] - 1, r = n[2] - 1;
        UINT m = (b & 4 ? KM_SHIFT : 0) | (b & 8 ? KM_ALT : 0) | (b & 16 ? KM_CTRL : 0);
        if (b & 64)
            mouse(BKM_WHEEL, c, r, m, (b & 1) ? -1 : 1);
        else if (b & 32)
            mouse(BKM_MOVE, c, r, m, 0);
        else
            button(b & 3, final == 'M', c, r, m);
        return;
    }
    if (final == 'M' && params.empty()) {
        // An X10 mouse report ncurses did not take: three bytes of button, column and row.
        int b = nextbyte(), c = nextbyte(), r = nextbyte();
        if (b < 0 || b > 0xFF || c < 0 || c > 0xFF || r < 0 || r > 0xFF) return;
        int code = (int)b - 32;
        UINT m = (code & 4 ? KM_SHIFT : 0) | (code & 8 ? KM_ALT : 0) | (code & 16 ? KM_CTRL : 0);
        if (code & 64)
            mouse(BKM_WHEEL, (int)c - 33, (int)r - 33, m, (code & 1) ? -1 : 1);
        else if (code & 32)
            mouse(BKM_MOVE, (int)c - 33, (int)r - 33, m, 0);
        else if ((code & 3) == 3)
            button(term.held & 1 ? 0 : 2, false, (int)c - 33, (int)r - 33, m);
        else
            button(code & 3, true, (int)c - 33, (int)r - 33, m);
        return;
    }
    switch (final) {
    case 'A': press(VK_UP, mods); return;
    case 'B': press(VK_DOWN, mods); return;
    case 'C': press(VK_RIGHT, mods); return;
    case 'D': press(VK_LEFT, mods); return;
    case 'H': press(VK_HOME, mods); return;
    case 'F': press(VK_END, mods); return;
    case 'Z': press(VK_TAB, mods | KM_SHIFT); return;
    case 'P': press(VK_F1, mods); return;
    case 'Q': press(VK_F2, mods); return;
    case 'R': press(VK_F3, mods); return;
    case 'S': press(VK_F4, mods); return;
    case '~': break;
    default: return;
    }
    switch (n[0]) {
    case 200:
        term.pasting = true;
        term.paste.clear();
        return;
    case 1:
    case 7: press(VK_HOME, mods); return;
    case 2: press(VK_INSERT, mods); return;
    case 3: press(VK_DELETE, mods); return;
    case 4:
    case 8: press(VK_END, mods); return;
    case 5: press(VK_PRIOR, mods); return;
    case 6: press(VK_NEXT, mods); return;
    }
    static const int fkeys[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int k = 0; k < 12; k++)
        if (n[0] == fkeys[k]) press(VK_F1 + k, mods);
}

void key(int rc, wint_t ch);

// After an Escape: a sequence ncurses did not know, Alt with a key, or the Escape key itself.
void escape(void) {
    wint_t ch;
    int rc = nextchar(&ch);
    if (rc == ERR) {
        press(VK_ESCAPE, 0);
        return;
    }
    if (rc == KEY_CODE_YES) {
        UINT vk, mods;
        if (lookup((int)ch, &vk, &mods)) {
            press(vk, mods | KM_ALT);
        } else if (ch == KEY_RESIZE || ch == KEY_MOUSE) {
            // No key Alt went with: the Escape came alone, read together with what came next.
            press(VK_ESCAPE, 0);
            key(rc, ch);
        }
        return;
    }
    if (ch == 27) {
        // Escape pressed twice: the first is the key, the second starts anew.
        press(VK_ESCAPE, 0);
        escape();
        return;
    }
    if (ch == '[' || ch == 'O') {
        std::string params;
        int final = readsequence(&params);
        if (final && ch == 'O') {
            csi("", final, 0);  // SS3: cursor keys and F1-F4
        } else if (final) {
            csi(params, final, 0);
        } else {
            typed(ch, KM_ALT);  // Alt+[ or Alt+O on its own
        }
        return;
    }
    typed(ch, KM_ALT);
}

void pastechar(int rc, wint_t ch) {
    if (rc == OK && ch == 27) {
        // Only the closing bracket ends a paste; any other sequence in it is dropped.
        wint_t next;
        std::string params;
        if (nextchar(&next) == OK && next == '[' && readsequence(&params) == '~' && params == "201") {
            term.pasting = false;
            tdeliverpaste();
        }
        return;
    }
    if (rc != OK) return;
    char buf[4];
    term.paste.append(buf, utf8encode(ch == 13 ? '\n' : ch, buf));
}

void key(int rc, wint_t ch) {
    if (term.pasting) {
        pastechar(rc, ch);
        return;
    }
    if (rc == OK) {
        if (ch == 27)
            escape();
        else
            typed(ch, 0);
        return;
    }
    switch (ch) {
    case KEY_RESIZE: tresized(); return;
    case KEY_MOUSE: cursesmouse(); return;
    }
    UINT vk, mods;
    if (lookup((int)ch, &vk, &mods)) press(vk, mods);
}

}  // namespace

void tinputinit(void) {
    keycodes.clear();
    bytes.clear();
    const struct {
        int code;
        UINT vk, mods;
    } plain[] = {
        {KEY_UP, VK_UP, 0},
        {KEY_DOWN, VK_DOWN, 0},
        {KEY_LEFT, VK_LEFT, 0},
        {KEY_RIGHT, VK_RIGHT, 0},
        {KEY_HOME, VK_HOME, 0},
        {KEY_END, VK_END, 0},
        {KEY_PPAGE, VK_PRIOR, 0},
        {KEY_NPAGE, VK_NEXT, 0},
        {KEY_IC, VK_INSERT, 0},
        {KEY_DC, VK_DELETE, 0},
        {KEY_BACKSPACE, VK_BACK, 0},
        {KEY_ENTER, VK_RETURN, 0},
        {KEY_BTAB, VK_TAB, KM_SHIFT},
        {KEY_SR, VK_UP, KM_SHIFT},
        {KEY_SF, VK_DOWN, KM_SHIFT},
        {KEY_SLEFT, VK_LEFT, KM_SHIFT},
        {KEY_SRIGHT, VK_RIGHT, KM_SHIFT},
        {KEY_SHOME, VK_HOME, KM_SHIFT},
        {KEY_SEND, VK_END, KM_SHIFT},
        {KEY_SPREVIOUS, VK_PRIOR, KM_SHIFT},
        {KEY_SNEXT, VK_NEXT, KM_SHIFT},
        {KEY_SIC, VK_INSERT, KM_SHIFT},
        {KEY_SDC, VK_DELETE, KM_SHIFT},
        {KEY_A1, VK_HOME, 0},
        {KEY_A3, VK_PRIOR, 0},
        {KEY_C1, VK_END, 0},
        {KEY_C3, VK_NEXT, 0},
    };
    for (const auto& k : plain) addkey(k.code, k.vk, k.mods);
    // Function keys: F13-F24 are the shifted ones, F25-F36 with Ctrl, F37-F48 both, F49-F60 Alt.
    static const UINT fmods[] = {0, KM_SHIFT, KM_CTRL, KM_CTRL | KM_SHIFT, KM_ALT};
    for (int set = 0; set < 5; set++)
        for (int k = 0; k < 12; k++) addkey(KEY_F(1 + set * 12 + k), VK_F1 + k, fmods[set]);
    // Modified cursor and editing keys by their extended names: kUP5 is Ctrl+Up.
    static const struct {
        const char* name;
        UINT vk;
    } named[] = {{"kUP", VK_UP},   {"kDN", VK_DOWN},   {"kLFT", VK_LEFT}, {"kRIT", VK_RIGHT}, {"kHOM", VK_HOME},
                 {"kEND", VK_END}, {"kPRV", VK_PRIOR}, {"kNXT", VK_NEXT}, {"kIC", VK_INSERT}, {"kDC", VK_DELETE}};
    for (const auto& k : named)
        for (int m = 2; m <= 8; m++) {
            char cap[16];
            std::snprintf(cap, sizeof cap, "%s%d", k.name, m);
            const char* seq = tigetstr(cap);
            if (seq && seq != reinterpret_cast<char*>(-1)) addkey(key_defined(seq), k.vk, modsof(m));
        }
    mouseinterval(0);
    tmodes(true);
}

void tmodes(bool on) {
    if (term.settings.mouse) mousemask(on ? ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION : 0, nullptr);
    std::fputs(on ? "\033[?2004h" : "\033[?2004l", stdout);  // bracketed paste
    std::fflush(stdout);
}

void tresized(void) {
    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    if (cols == term.screen.cols && rows == term.screen.rows) return;
    tscreenresize(&term.screen, cols, rows);
    term.redraw = true;
    platformresize(std::max(cols, TERM_MINCOLS) * 8, std::max(rows, TERM_MINROWS) * 16);
}

bool tinputpending(void) {
    bool any = false;
    wint_t ch;
    for (int rc; (rc = nextchar(&ch)) != ERR;) {
        any = true;
        key(rc, ch);
    }
    return any;
}

// A paste goes through the clipboard and the paste key, so that a control takes it whole: a
// one-line field its first line, never a line break that would press the default button.
void tdeliverpaste(void) {
    if (term.paste.empty()) return;
    term.ownpaste = true;
    SetClipboardText(term.paste.c_str(), (int)term.paste.size());
    term.ownpaste = false;
    term.paste.clear();
    press(VK_INSERT, KM_SHIFT);
}
