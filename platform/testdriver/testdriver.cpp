// The test driver: the program on a thread of its own, parked whenever it waits for input; the
// test thread acts on it through input and reads the windows while it is parked. Only one of the
// two threads runs at any time.
#include "testdriver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "../control.h"
#include "../core/core.h"
#include "../core/help.h"
#include "../headless/headless.h"

namespace {

// Held only to hand the turn over. The call queue, the flags and the core are used without it,
// which works because the thread without the turn is blocked in a wait on cv.
std::mutex mu;
std::condition_variable cv;
bool programturn = false;
// running stays true after the program's function has returned, until drvend has joined the
// thread; ended marks that return. Both true therefore means a finished thread still waiting to be
// joined.
bool running = false, ended = false;
int exitcode = 0;
std::thread program;
std::thread::id programid;
std::deque<std::function<void()>> calls;

void fail(const char* what) {
    fprintf(stderr, "testdriver: %s\n", what);
    abort();
}

// On the program thread, inside the back end's wait: run what the test asked for, or park.
void parked(DWORD) {
    // Parking any other thread would hang the test: the turn is given only by the test thread,
    // which would then be the one waiting for it.
    if (std::this_thread::get_id() != programid) fail("the program waits for input outside its own thread");
    // One call is run per wait, and the turn is kept, so the back end can first deal with what the
    // call caused. The call leaves the queue before it runs, because it may open a modal loop that
    // waits here again and would otherwise start it a second time.
    if (!calls.empty()) {
        auto fn = calls.front();
        calls.pop_front();
        fn();
        return;
    }
    std::unique_lock<std::mutex> lock(mu);
    programturn = false;
    cv.notify_all();
    // Waiting releases mu, which lets resume on the test thread go on. The condition is tested
    // again at each wake-up, so a spurious one does not start the program out of turn.
    cv.wait(lock, [] { return programturn; });
}

// Without a program thread the test thread itself serves the queue, as a main loop would, until
// nothing is left to do; a modal loop cannot run that way.
void pump(void) {
    MSG m;
    // The bound turns messages that keep causing new ones into a failure instead of an endless
    // loop.
    for (int i = 0; i < 1000000; i++) {
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return;
        // There is no main loop here to leave, so a quit message is dropped and the rest of the
        // queue is still served.
        if (m.message == WM_QUIT) continue;
        HWND top = toplevelof(m.hwnd);
        // Dialogs get their keyboard handling first; a message taken there must not be dispatched
        // again.
        if (top && isdialog(top) && IsDialogMessage(top, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    fail("the queue never empties");
}

// On the test thread: let the program run until it parks again or ends.
void resume(void) {
    if (!running) {
        pump();
        return;
    }
    // A finished program can never hand the turn back, so waiting for it would only run into the
    // timeout below.
    if (ended) return;
    std::unique_lock<std::mutex> lock(mu);
    programturn = true;
    cv.notify_all();
    // The 60 s are real time, not the virtual clock. The wait ends when parked or the end of the
    // thread function clears programturn.
    if (!cv.wait_for(lock, std::chrono::seconds(60), [] { return !programturn; }))
        fail("the program did not come back to waiting for input within 60 s");
}

// Input can be given: the program runs, or no program was started and the test serves the queue.
bool alive(void) { return !ended; }

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void click(POINT p, bool dbl) {
    // Separate actions of the test are separate clicks, however little virtual time passed.
    core.lastclickwnd = nullptr;
    // The whole sequence is injected before the program gets its turn. The last click was
    // forgotten only once, ahead of the first press, so the second press of a double click can
    // still pair with the first.
    platformmouse(BKM_MOVE, p.x, p.y, 0, 0);
    platformmouse(BKM_LDOWN, p.x, p.y, 0, 0);
    platformmouse(BKM_LUP, p.x, p.y, 0, 0);
    if (dbl) {
        platformmouse(BKM_LDOWN, p.x, p.y, 0, 0);
        platformmouse(BKM_LUP, p.x, p.y, 0, 0);
    }
    resume();
}

// Says nothing about being covered by another window; clickwindow tests that separately.
bool reachable(HWND hwnd) { return IsWindow(hwnd) && iswindowvisibletree(hwnd) && iswindowenabledtree(hwnd); }

std::string plain(const std::string& menutext) {
    // Without a tab, find returns npos and substr keeps the whole text. "&Open\tCtrl+O" is cut to
    // "&Open" here and compared as "Open".
    std::string s = menutext.substr(0, menutext.find('\t'));
    char buf[512];
    stripmnemonic(s.c_str(), buf, sizeof buf, nullptr);
    return buf;
}

// Gives at least one part: a null or empty path yields a single empty text, so a path that
// menuindices finds has at least one position. An item whose own text contains a slash cannot be
// named.
std::vector<std::string> splitpath(LPCSTR path) {
    std::vector<std::string> parts;
    std::string p = path ? path : "", cur;
    for (char c : p) {
        if (c == '/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Item positions along a path of texts; false when one is missing.
bool menuindices(HMENU menu, const std::vector<std::string>& path, std::vector<int>* out) {
    out->clear();
    HMENU m = menu;
    for (size_t k = 0; k < path.size(); k++) {
        MenuRec* r = menurec(m);
        if (!r) return false;
        int found = -1;
        for (size_t i = 0; i < r->items.size(); i++)
            if (!(r->items[i].flags & MF_SEPARATOR) && streqi(plain(r->items[i].text), path[k])) {
                found = (int)i;
                break;
            }
        if (found < 0) return false;
        out->push_back(found);
        m = r->items[(size_t)found].sub;
        // Only the last text may name an item without a pop-up; each earlier one must lead to a
        // further menu.
        if (!m && k + 1 < path.size()) return false;
    }
    return true;
}

// Searches depth first. On success path holds the positions from this menu down, for example {1,
// 2} for the third item in the second item's pop-up; on failure it is left as it came in. The id
// of an item that opens a pop-up is not compared.
bool findcommand(HMENU menu, UINT id, std::vector<int>* path) {
    MenuRec* r = menurec(menu);
    for (size_t i = 0; r && i < r->items.size(); i++) {
        const MenuItem& it = r->items[i];
        path->push_back((int)i);
        if ((!it.sub && !(it.flags & MF_SEPARATOR) && it.id == id) || (it.sub && findcommand(it.sub, id, path)))
            return true;
        path->pop_back();
    }
    return false;
}

HWND toppopup(void) {
    for (HWND t : core.toplevels)
        if (wnd(t)->kind == WK_MENUPOPUP && (wnd(t)->style & WS_VISIBLE)) return t;
    return nullptr;
}

void closemenus(void) {
    // One Escape may close only one level, so the key is repeated with a turn for the program
    // after each. The bound ends the loop should a menu stay open.
    for (int i = 0; i < 8 && menuopen(); i++) {
        platformkeypress(VK_ESCAPE, 0);
        resume();
    }
}

// Which item to choose at depth k of menu m: its position, or -1.
using MenuPick = std::function<int(HMENU m, size_t k)>;

int pickbytext(const std::vector<std::string>& path, HMENU m, size_t k) {
    MenuRec* r = menurec(m);
    for (size_t i = 0; r && k < path.size() && i < r->items.size(); i++)
        if (!(r->items[i].flags & MF_SEPARATOR) && streqi(plain(r->items[i].text), path[k])) return (int)i;
    return -1;
}

// Searches again from the menu now open and returns only the first step towards the command, so a
// position that moved while the menu opened is still found.
int pickbycommand(UINT id, HMENU m) {
    std::vector<int> path;
    return findcommand(m, id, &path) ? path[0] : -1;
}

// Chooses as a user does with the mouse: the bar item (or the system-menu box), then in each
// pop-up as it shows once open (the program may change it as it opens) the item pick names. A
// greyed item on the way is refused and the menu closed again.
BOOL choosepath(HWND hwnd, bool sys, HMENU menu, const MenuPick& pick) {
    if (!alive() || !reachable(hwnd)) return FALSE;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    HMENU m = menu;
    size_t k = 0;
    if (sys) {
        NcLayout l;
        nclayout(wnd(hwnd), &l);
        // One pixel inside the top left corner of the caption, converted from window to screen
        // coordinates, lands on the system-menu box.
        click(POINT{wr.left + l.caption.left + 1, wr.top + l.caption.top + 1}, false);
    } else {
        // Nothing is open yet at this point, so the refusals here can return without closing
        // menus.
        int at = pick(m, 0);
        std::vector<RECT> rects;
        menubarlayout(hwnd, &rects);
        if (at < 0 || (size_t)at >= rects.size()) return FALSE;
        const MenuItem& it = menurec(m)->items[(size_t)at];
        if (it.flags & (MF_GRAYED | MF_DISABLED)) return FALSE;
        // Read before the click, since the click runs the program, which may change the menu and
        // leave the reference to the item dangling.
        m = it.sub;
        click(centre(rectoffset(rects[(size_t)at], wr.left, wr.top)), false);
        // The bar has used up the first text of the path. The system-menu box uses none, so there
        // k stays 0.
        k = 1;
        if (!m) return TRUE;
    }
    for (; m; k++) {
        HWND popup = toppopup();
        // The pop-up on top must belong to the menu expected at this depth. A path that stops at
        // an item with a pop-up also ends here: pickbytext returns -1 once k passes the last text,
        // the menu is closed and the result is FALSE.
        int at = popup && menupopupmenu(popup) == m ? pick(m, k) : -1;
        std::vector<RECT> rects;
        if (at >= 0) menupopupitems(popup, &rects);
        if (at < 0 || (size_t)at >= rects.size() || (menurec(m)->items[(size_t)at].flags & (MF_GRAYED | MF_DISABLED))) {
            closemenus();
            return FALSE;
        }
        RECT pr;
        GetWindowRect(popup, &pr);
        // Fetched before the click, because the chosen command may change or destroy the menu.
        HMENU sub = menurec(m)->items[(size_t)at].sub;
        click(centre(rectoffset(rects[(size_t)at], pr.left, pr.top)), false);
        m = sub;
    }
    // A menu still open after the last click means the item was not carried out.
    if (menuopen()) {
        closemenus();
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void drvbegin(int cx, int cy) {
    // The old thread has to be joined before the state it uses is reset.
    if (running) drvend();
    headlessreset(cx, cy);
    headlesswaithook(parked);
    BACKEND b = headlessbackend();
    platforminit(&b);
    running = false;
    ended = false;
    exitcode = 0;
    calls.clear();
}

std::vector<std::string> drvend(void) {
    // Gathered before the program is made to end, so that boxes closed by the unwinding are still
    // judged as the test left them.
    std::vector<std::string> problems;
    for (const BoxLog& b : core.boxes)
        if (b.result == 0) problems.push_back("message box never answered: \"" + b.caption + "\" \"" + b.text + "\"");
    if (running) {
        if (!ended) {
            core.terminating = true;
            // Each turn lets the program unwind further, and it may park again on the way. After
            // 100 turns without its function returning, the process is aborted.
            for (int i = 0; i < 100 && !ended; i++) resume();
            if (!ended) fail("the program does not end");
        }
        // The join must come before platformshutdown, as the program thread uses the platform
        // until its function returns.
        program.join();
        running = false;
    }
    platformshutdown();
    headlesswaithook(nullptr);
    return problems;
}

void drvstart(std::function<int()> fn) {
    // A program that has ended still counts until drvend joins it, so a second start in the same
    // session aborts as well.
    if (running) fail("a program already runs");
    running = true;
    ended = false;
    programturn = false;
    program = std::thread([fn] {
        {
            std::unique_lock<std::mutex> lock(mu);
            programid = std::this_thread::get_id();
            // If the resume at the end of drvstart gives the turn before this thread gets here,
            // the condition already holds and the wait returns at once, so no wake-up is lost.
            cv.wait(lock, [] { return programturn; });
        }
        // Runs without the lock: parked takes mu itself, and locking it twice on one thread would
        // deadlock.
        int code = fn();
        std::unique_lock<std::mutex> lock(mu);
        exitcode = code;
        ended = true;
        programturn = false;
        cv.notify_all();
    });
    resume();
}

BOOL drvrunning(void) { return running && !ended; }
int drvexitcode(void) { return exitcode; }

void drvcall(std::function<void()> fn) {
    // After the end of the program resume does nothing, so the call runs on the test thread and
    // pump is called directly to serve what it posted.
    if (!running || ended) {
        fn();
        pump();
        return;
    }
    // The queue can be changed without the lock because the program is parked. It wakes inside
    // parked, returns to the back end, and takes the call when it next waits.
    calls.push_back(fn);
    resume();
}

void drvidle(void) { resume(); }

DWORD drvnow(void) { return headlessnow(); }

// Steps from timer to timer. From 100 with ms 250 the target is 350; timers due at 150 and 300
// stop the clock at each, then it is set to 350 and the program gets a last turn.
void drvadvance(DWORD ms) {
    DWORD target = headlessnow() + ms;
    int stuck = 0;
    while (!ended) {
        bool any;
        DWORD due = nexttimerdue(&any);
        DWORD now = headlessnow();
        // The signed difference keeps the order right when the 32-bit clock wraps: with target
        // 0x10 and due 0x08 it is -8, and a due time of 0xFFFFFFF8 also counts as earlier.
        if (any && (LONG)(due - target) <= 0) {
            if ((LONG)(due - now) > 0) {
                headlesssetnow(due);
                // stuck counts successive turns in which the clock could not move because a timer
                // was already due; each move of the clock starts the count anew.
                stuck = 0;
            } else if (++stuck > 1000) {
                fail("a timer stays due although the program runs");
            }
            resume();
            continue;
        }
        break;
    }
    // A long operation in the program may have moved the clock past the target already.
    if ((LONG)(target - headlessnow()) > 0) headlesssetnow(target);
    resume();
}

HWND drvmainwindow(void) {
    HWND best = nullptr;
    for (auto& [h, rec] : core.windows.live) {
        WndRec* w = (WndRec*)rec;
        if (w->hwnd == core.desktop || !istoplevel(w) || w->owner || w->kind != WK_APP || (w->style & WS_POPUP) ||
            !(w->style & WS_VISIBLE))
            continue;
        // The lowest handle wins, whatever order the live windows are walked in. drvdialog takes
        // the highest instead.
        if (!best || h < handleword(best)) best = w->hwnd;
    }
    return best;
}

HWND drvdialog(LPCSTR name) {
    HWND best = nullptr;
    for (auto& [h, rec] : core.windows.live) {
        WndRec* w = (WndRec*)rec;
        if (w->dlg && streqi(w->dlg->templ, name) && (!best || h > handleword(best))) best = w->hwnd;
    }
    return best;
}

HWND drvcontrol(HWND dialog, int id) { return GetDlgItem(dialog, id); }
HWND drvfocus(void) { return core.focus; }
HWND drvactive(void) { return core.active; }

BOOL drvkey(UINT vk, UINT mods) {
    if (!alive()) return FALSE;
    platformkeypress(vk, mods);
    resume();
    return TRUE;
}

BOOL drvtype(LPCSTR text) {
    if (!alive()) return FALSE;
    platformtext(text);
    resume();
    return TRUE;
}

BOOL drvclickat(int x, int y, BOOL dbl) {
    if (!alive()) return FALSE;
    click(POINT{x, y}, dbl);
    return TRUE;
}

BOOL drvdrag(const std::vector<POINT>& path) {
    if (!alive() || path.empty()) return FALSE;
    platformmouse(BKM_MOVE, path.front().x, path.front().y, 0, 0);
    platformmouse(BKM_LDOWN, path.front().x, path.front().y, 0, 0);
    // The first point is visited again with the button down, so a path of a single point is a
    // press, a move on the spot and a release. The program runs only after the release.
    for (const POINT& p : path) platformmouse(BKM_MOVE, p.x, p.y, MK_LBUTTON, 0);
    platformmouse(BKM_LUP, path.back().x, path.back().y, 0, 0);
    resume();
    return TRUE;
}

static BOOL clickwindow(HWND hwnd, bool dbl) {
    if (!alive() || !reachable(hwnd)) return FALSE;
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT p = centre(r);
    // A child at the centre counts as the window itself and is what receives the click.
    HWND at = pointwindow(p);
    if (at != hwnd && !IsChild(hwnd, at)) return FALSE;  // covered by another window
    click(p, dbl);
    return TRUE;
}

BOOL drvclick(HWND hwnd) { return clickwindow(hwnd, false); }
BOOL drvdblclick(HWND hwnd) { return clickwindow(hwnd, true); }

BOOL drvtypeinto(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    if (!alive() || !reachable(c)) return FALSE;
    if (core.focus != c && !drvclick(c)) return FALSE;
    // A control that does not take the focus when clicked gets no text, which would otherwise go
    // to whatever has it.
    if (core.focus != c) return FALSE;
    // Replace what is there, as a user selecting it all would.
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        platformkeypress(VK_HOME, KM_CTRL);
        platformkeypress(VK_END, KM_CTRL | KM_SHIFT);
    }
    platformtext(text);
    resume();
    return TRUE;
}

BOOL drvmenu(HWND hwnd, LPCSTR path) {
    WndRec* w = wnd(hwnd);
    std::vector<std::string> texts = splitpath(path);
    std::vector<int> idx;
    // The path must exist before anything is opened, so an item the program adds only while its
    // pop-up opens is not found. The positions are discarded; pickbytext looks each text up again
    // in the open menu.
    if (!w || !menuindices(w->menu, texts, &idx)) return FALSE;
    return choosepath(hwnd, false, w->menu, [&](HMENU m, size_t k) { return pickbytext(texts, m, k); });
}

BOOL drvmenucmd(HWND hwnd, UINT id) {
    WndRec* w = wnd(hwnd);
    std::vector<int> idx;
    if (!w || !findcommand(w->menu, id, &idx)) return FALSE;
    return choosepath(hwnd, false, w->menu, [id](HMENU m, size_t) { return pickbycommand(id, m); });
}

BOOL drvsysmenu(HWND hwnd, LPCSTR item) {
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    std::vector<std::string> texts = splitpath(item);
    std::vector<int> idx;
    if (!sys || !menuindices(sys, texts, &idx)) return FALSE;
    return choosepath(hwnd, true, sys, [&](HMENU m, size_t k) { return pickbytext(texts, m, k); });
}

static bool itemvisible(HWND list, int index, RECT* r) {
    if (SendMessage(list, LB_GETITEMRECT, (WPARAM)index, (LPARAM)r) == LB_ERR) return false;
    RECT c;
    GetClientRect(list, &c);
    // The whole row must show. In a client area 100 high, a row from 84 to 100 counts and one from
    // 96 to 112 does not. The rectangle stays in client coordinates, so callers convert it.
    return r->top >= 0 && r->bottom <= c.bottom && r->bottom > r->top;
}

BOOL drvselect(HWND dialog, int listid, int index) {
    HWND list = GetDlgItem(dialog, listid);
    if (!alive() || !reachable(list)) return FALSE;
    int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count) return FALSE;
    RECT r;
    if (itemvisible(list, index, &r)) {
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        click(p, false);
    } else {
        if (core.focus != list) drvclick(list);
        // Without a selection LB_GETCURSEL gives -1, which leads to Down. If each press moves one
        // row, reaching the last of 5 items from there takes 5 presses, which is just the bound.
        for (int k = 0; k < count && alive(); k++) {
            int cur = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
            if (cur == index) break;
            platformkeypress(cur < index ? VK_DOWN : VK_UP, 0);
            resume();
        }
    }
    // Success is judged by the selection itself. The program may have closed the dialog in
    // response, so the list is checked first.
    return IsWindow(list) && SendMessage(list, LB_GETCURSEL, 0, 0) == index;
}

BOOL drvdblclickitem(HWND dialog, int listid, int index) {
    HWND list = GetDlgItem(dialog, listid);
    if (!drvselect(dialog, listid, index)) return FALSE;
    // Asked for only now, since selecting the item may have scrolled the list.
    RECT r;
    if (!itemvisible(list, index, &r)) return FALSE;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    // click forgets the previous click, so the one drvselect may have made is not taken as the
    // first half of this double click.
    click(p, true);
    return TRUE;
}

static DRVBOX boxview(const BoxLog& b) {
    return DRVBOX{b.hwnd, b.owner, b.text, b.caption, b.style, b.result, b.result != 0};
}

const DRVBOX* drvbox(void) {
    // The result points to this one copy, which the next call that finds an open box overwrites;
    // drvanswer makes such a call too.
    static DRVBOX last;
    // Walks from the newest box back, as the latest one still open lies on top. A box whose window
    // is gone without a result is passed over.
    for (auto it = core.boxes.rbegin(); it != core.boxes.rend(); ++it)
        if (it->result == 0 && IsWindow(it->hwnd)) {
            last = boxview(*it);
            return &last;
        }
    return nullptr;
}

std::vector<DRVBOX> drvboxes(void) {
    std::vector<DRVBOX> v;
    for (const BoxLog& b : core.boxes) v.push_back(boxview(b));
    return v;
}

BOOL drvanswer(int button) {
    const DRVBOX* b = drvbox();
    if (!alive() || !b) return FALSE;
    if (!msgboxhas(b->hwnd, button)) return FALSE;
    // Posted, so that the box's own loop handles it on the program's thread once resume gives the
    // turn.
    PostMessage(b->hwnd, WM_COMMAND, (WPARAM)button, 0);
    resume();
    return TRUE;
}

static bool ispassword(HWND hwnd) {
    // Room for 7 characters is enough: a longer class name is cut off and still cannot equal
    // "EDIT".
    char cls[8] = "";
    GetClassName(hwnd, cls, sizeof cls);
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    return streqi(cls, "EDIT") && (style & ES_PASSWORD) && !(style & ES_MULTILINE);
}

std::string drvtext(HWND hwnd) {
    // A password field tells its text to nobody outside its dialog: the user reads the masks.
    if (ispassword(hwnd)) return drvclienttext(hwnd);
    int n = GetWindowTextLength(hwnd);
    std::string s((size_t)n + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    // The length asked for beforehand may be larger than the text copied, so the string is cut at
    // the terminator.
    s.resize(strlen(s.c_str()));
    return s;
}

std::string drvitemtext(HWND dialog, int id) { return drvtext(GetDlgItem(dialog, id)); }

std::vector<DRVITEM> drvlist(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<DRVITEM> v;
    int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        int len = (int)SendMessage(list, LB_GETTEXTLEN, (WPARAM)i, 0);
        // LB_GETTEXTLEN gives -1 on failure; max turns that into an empty text with room for the
        // terminator. A failed LB_GETCOUNT is negative too and yields an empty list.
        std::string s((size_t)std::max(len, 0) + 1, '\0');
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data());
        s.resize(strlen(s.c_str()));
        v.push_back(DRVITEM{s, (LPARAM)SendMessage(list, LB_GETITEMDATA, (WPARAM)i, 0)});
    }
    return v;
}

int drvlistsel(HWND dialog, int id) { return (int)SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0); }

BOOL drvenabled(HWND hwnd) { return iswindowenabledtree(hwnd); }
BOOL drvvisible(HWND hwnd) { return iswindowvisibletree(hwnd); }

BOOL drvcaptionactive(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    // A flash inverts the look: an active window that is flashed reads as inactive, an inactive
    // one as active.
    return w && w->active != w->flashed;
}

int drvflashcount(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w ? w->flashcount : 0;
}

UINT drvmenustate(HWND hwnd, LPCSTR path) {
    WndRec* w = wnd(hwnd);
    std::vector<int> idx;
    if (!w || !menuindices(w->menu, splitpath(path), &idx)) return 0xFFFFFFFFu;
    HMENU m = w->menu;
    // Stops at the menu that holds the last item. No pop-up is opened, so changes the program
    // makes only on opening do not show here.
    for (size_t k = 0; k + 1 < idx.size(); k++) m = GetSubMenu(m, idx[k]);
    // For an item with a pop-up, the next byte holds the number of its items; the mask leaves only
    // the flags.
    return GetMenuState(m, (UINT)idx.back(), MF_BYPOSITION) & 0xFF;
}

std::vector<DRVRUN> drvruns(HWND hwnd) {
    std::vector<DRVRUN> v;
    if (!IsWindow(hwnd)) return v;
    HWND surface;
    POINT o;
    clientsurface(hwnd, &surface, &o);
    for (const HLOP& op : headlessops(surface)) {
        // Several windows can paint on one surface, so only this window's runs are kept.
        // Subtracting its client origin o turns surface into client coordinates: left 130 with
        // origin 100 gives x 30.
        if (op.kind != HL_TEXT || op.window != hwnd) continue;
        v.push_back(DRVRUN{hwnd, op.rc.left - o.x, op.rc.top - o.y, op.rc.right - op.rc.left, op.text, op.font.face,
                           op.font.height, op.font.weight, op.font.italic, op.font.underline, op.fg});
    }
    // drvclienttext relies on this order, row by row and left to right.
    std::sort(v.begin(), v.end(), [](const DRVRUN& a, const DRVRUN& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return v;
}

std::string drvclienttext(HWND hwnd) {
    // Runs on one row join as on the screen, a gap becoming blanks of the run's average width.
    std::string s;
    int row = -1, end = 0;
    for (auto& r : drvruns(hwnd)) {
        int chars = 0;
        for (int i = 0; i < (int)r.text.size(); i = utf8next(r.text.data(), (int)r.text.size(), i)) chars++;
        // Width per character, not per byte, and at least 1 because the gap is divided by it.
        int avg = chars ? std::max(1, r.cx / chars) : 8;
        // Rows are told apart by exact y, so runs one pixel apart in height become two lines. The
        // first run of a row gets no blanks for its indentation.
        if (r.y != row) {
            if (row >= 0) s += "\n";
            row = r.y;
        } else if (r.x > end) {
            // With the last run ending at 40 and the next at 61, 35 wide with 5 characters, the
            // average is 7 and the gap of 21 becomes 3 blanks. A gap narrower than the average
            // adds none.
            s.append((size_t)((r.x - end) / avg), ' ');
        }
        s += r.text;
        end = r.x + r.cx;
    }
    return s;
}

int drvcursor(void) { return cursorshape(); }

std::string drvhelpfile(void) {
    HelpState* h = helpstate();
    return h ? h->path : "";
}

std::string drvhelptopic(void) {
    HelpState* h = helpstate();
    return h && h->topic >= 0 ? h->file.topics[(size_t)h->topic].title : "";
}

std::vector<std::string> drvhelplines(void) {
    HelpState* h = helpstate();
    std::vector<std::string> v;
    if (!h) return v;
    // A negative topic stands for the index, whose lines are the titles of the topics.
    if (h->topic < 0)
        for (auto& t : h->file.topics) v.push_back(t.title);
    else
        v = h->file.topics[(size_t)h->topic].lines;
    return v;
}

std::string drvclipboard(void) { return core.hasclipboard ? core.clipboard : ""; }
