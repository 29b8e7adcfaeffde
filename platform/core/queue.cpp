// The program's message queue: sent and posted messages, the order in which GetMessage takes
// them, translation of keys into characters, dispatching, and the modal loops.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core.h"

// Chooses the program's next message and brings it to a window procedure. fetch makes the choice
// for GetMessage, PeekMessage and modalloop, which differ in the flags they pass; TranslateMessage
// may then queue a character, and DispatchMessage calls the procedure. SendMessage bypasses the
// queues and calls it at once. The state is shared in core: posted holds posted messages, routed
// holds input set aside by a filtered fetch, while WM_PAINT and WM_TIMER are never stored but made
// from window and timer state when nothing else is waiting.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    return callproc(w->proc, hwnd, msg, wParam, lParam, runningwindow());
}

// Tells the sender of the innermost call. modalloop adds an entry without one, so code run
// directly by the loop does not see the sender of an outer call.
HWND messagesender(void) { return core.calls.empty() ? nullptr : core.calls.back().sender; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted; such a message can be fetched only without a window filter.
    if (hwnd && !wnd(hwnd)) return FALSE;
    core.posted.push_back(MSG{hwnd, msg, wParam, lParam, nowms(), core.mousepos});
    return TRUE;
}

void PostQuitMessage(int code) {
    core.quit = true;
    core.quitcode = code;
}

// Both queues are purged, or fetch would go on handing out messages for this window.
void dropwindowmessages(HWND hwnd) {
    auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
    core.posted.erase(std::remove_if(core.posted.begin(), core.posted.end(), gone), core.posted.end());
    core.routed.erase(std::remove_if(core.routed.begin(), core.routed.end(), gone), core.routed.end());
}

// With a filter set, a message that has no window never matches. A range of 0 to 0 lets every
// message number through.
static bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter && !(m.hwnd && isdescendant(filter, m.hwnd))) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

static bool inrange(UINT msg, UINT first, UINT last) {
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

// Message time and modifier keys follow the message just taken, not the keyboard at this moment,
// so a program that lags behind still sees the keys as they were. Mouse messages carry only Shift
// and Ctrl.
static void taken(const MSG& m) {
    core.msgtime = m.time;
    bool key = m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR;
    bool mouse = (m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL) ||
                 (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCLBUTTONDBLCLK);
    if (key) core.keymods = (UINT)((m.lParam >> 16) & 7);
    if (mouse) {
        UINT mk = (UINT)LOWORD(m.wParam);
        core.keymods = (mk & MK_SHIFT ? KM_SHIFT : 0) | (mk & MK_CONTROL ? KM_CTRL : 0);
    }
}

// Returns 1 with a message, 0 for WM_QUIT, and -1 if nothing fits and FETCH_WAIT is not given. The
// order is posted messages, quit, input, painting, timers; termination comes before them all and
// ignores the filters.
int fetch(MSG* out, HWND filter, UINT first, UINT last, UINT how) {
    freegraveyard();
    bool remove = how & FETCH_REMOVE;
    for (;;) {
        if (core.terminating) {
            *out = MSG{nullptr, WM_QUIT, (WPARAM)core.quitcode, 0, nowms(), core.mousepos};
            return 0;
        }
        for (auto it = core.posted.begin(); it != core.posted.end(); ++it) {
            if (!matches(*it, filter, first, last)) continue;
            *out = *it;
            if (remove) {
                core.posted.erase(it);
                taken(*out);
            }
            return 1;
        }
        // Tested after the posted messages, so those that match are still delivered before the
        // program ends. With FETCH_KEEPQUIT the flag stays set for an outer loop.
        if (core.quit && !(how & FETCH_KEEPQUIT) && inrange(WM_QUIT, first, last)) {
            *out = MSG{nullptr, WM_QUIT, (WPARAM)core.quitcode, 0, nowms(), core.mousepos};
            if (remove) core.quit = false;
            return 0;
        }
        if (remove) {
            for (auto it = core.routed.begin(); it != core.routed.end(); ++it)
                if (matches(*it, filter, first, last)) {
                    *out = *it;
                    core.routed.erase(it);
                    taken(*out);
                    return 1;
                }
            MSG m;
            while (takeinput(&m)) {
                if (matches(m, filter, first, last)) {
                    *out = m;
                    taken(m);
                    return 1;
                }
                // Input that does not fit is kept in order of arrival, and routed is searched
                // before new input is read, so nothing is lost or overtaken.
                core.routed.push_back(m);
            }
        }
        if (inrange(WM_PAINT, first, last)) {
            HWND p;
            // The area is not cleared here: the same WM_PAINT comes again until the window is
            // validated.
            if (nextpaint(filter, &p)) {
                *out = MSG{p, WM_PAINT, 0, 0, nowms(), core.mousepos};
                return 1;
            }
        }
        if (inrange(WM_TIMER, first, last)) {
            DWORD now = nowms();
            Timer* best = nullptr;
            for (Timer& t : core.timers) {
                // The signed difference survives the wrap of the tick count: due 0xFFFFFFF0 and
                // now 0x10 differ by 32, so the timer has expired.
                if ((LONG)(now - t.due) < 0) continue;
                if (filter && !(t.hwnd && isdescendant(filter, t.hwnd))) continue;
                // The timer longest overdue wins; for equal times the lower order decides.
                if (!best || (LONG)(t.due - best->due) < 0 || (t.due == best->due && t.order < best->order)) best = &t;
            }
            if (best) {
                *out = MSG{best->hwnd, WM_TIMER, best->id, (LPARAM)best->proc, now, core.mousepos};
                // However late it fires, the next tick is a full period away: no backlog.
                if (remove) best->due = now + best->period;
                return 1;
            }
        }
        if (!(how & FETCH_WAIT)) return -1;
        waitforinput();
    }
}

// Caret, cursor and pending drawing are brought up to date first, since the screen would otherwise
// stay stale for the whole wait.
void waitforinput(void) {
    caretupdate();
    cursorupdate();
    bkflush();
    bool any;
    DWORD due = nexttimerdue(&any);
    DWORD now = nowms();
    // A timer due at 1000 gives a wait of 10 at 990 and of 0 at 1005; subtracting without the test
    // would give a huge unsigned timeout.
    DWORD timeout = any ? ((LONG)(due - now) > 0 ? due - now : 0) : INFINITE_WAIT;
    if (!core.be.wait) {
        fprintf(stderr, "platform: the program waits for input and the back end has no wait\n");
        abort();
    }
    core.be.wait(core.be.ctx, timeout);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    MSG m;
    int r = fetch(&m, hwnd, first, last, FETCH_REMOVE | FETCH_WAIT);
    if (msg) *msg = m;
    // FALSE stands for WM_QUIT, and msg is filled in even then, so its wParam gives the exit code.
    return r == 1;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    MSG m;
    int r = fetch(&m, hwnd, first, last, (flags & PM_REMOVE) ? FETCH_REMOVE : 0);
    // Only -1 means that nothing was found; WM_QUIT, which fetch reports as 0, counts as a message
    // here.
    if (r < 0) return FALSE;
    if (msg) *msg = m;
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // The key's character travels in the upper 32 bits of lParam, the modifiers from bit 16; zero
    // marks a key without a character.
    uint32_t ch = (uint32_t)((UINT_PTR)msg->lParam >> 32);
    if (!ch) return FALSE;
    bool alt = (msg->lParam >> 16) & KM_ALT;
    UINT m = msg->message == WM_SYSKEYDOWN && alt ? WM_SYSCHAR : WM_CHAR;
    // As posted messages are taken before input, the character arrives ahead of the next key. The
    // lower half of lParam is kept because taken reads the modifiers from it.
    core.posted.push_back(MSG{msg->hwnd, m, ch, (LPARAM)(msg->lParam & 0xFFFFFFFF), msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, (UINT)msg->wParam, msg->time);
        return 0;
    }
    WndRec* w = wnd(msg->hwnd);
    if (!w) return 0;
    LRESULT r = callproc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam, nullptr);
    // A window that does not paint when asked is taken as painted, or it would be asked forever.
    if (msg->message == WM_PAINT && (w = wnd(msg->hwnd)) && w->hasinvalid) ValidateRect(msg->hwnd, nullptr);
    return r;
}

LONG GetMessageTime(void) { return (LONG)core.msgtime; }

// Returns 0 once done says so and -1 on termination. done is asked only between messages, so
// something must arrive to wake the loop after its answer changes.
int modalloop(HWND dialog, bool (*done)(void*), void* arg) {
    // Must be matched by the pop at the end, which is why the loop is left by break and not by
    // return.
    core.calls.push_back(ProcCall{nullptr, nullptr});
    int r = 0;
    while (!done(arg)) {
        if (core.terminating) {
            r = -1;
            break;
        }
        MSG m;
        if (fetch(&m, nullptr, 0, 0, FETCH_REMOVE | FETCH_WAIT | FETCH_KEEPQUIT) != 1) {
            if (core.terminating) {
                r = -1;
                break;
            }
            continue;
        }
        // The dialog is looked up for each message, as an earlier one may have destroyed it. What
        // IsDialogMessage handles must not be dispatched again.
        if (!(dialog && wnd(dialog) && IsDialogMessage(dialog, &m))) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    core.calls.pop_back();
    return r;
}
