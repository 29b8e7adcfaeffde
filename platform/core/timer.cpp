// Timers: due times on the back end's clock; a due timer becomes one WM_TIMER when the queue
// has nothing else (queue.cpp takes it).
#include <algorithm>

#include "core.h"

UINT SetTimer(HWND hwnd, UINT id, UINT ms, TIMERPROC proc) {
    if (hwnd && !wnd(hwnd)) return 0;
    UINT period = ms ? ms : 1;
    if (!hwnd) {
        id = core.nexttimerid++;
    }
    for (Timer& t : core.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.period = period;
            t.due = nowms() + period;
            t.proc = proc;
            return id ? id : 1;
        }
    core.timers.push_back(Timer{hwnd, id, period, nowms() + period, proc, core.timerorder++});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto it = std::find_if(core.timers.begin(), core.timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == core.timers.end()) return FALSE;
    core.timers.erase(it);
    // A WM_TIMER already in the queue is not taken back (queued ones come only from PostMessage).
    return TRUE;
}

void killwindowtimers(HWND hwnd) {
    core.timers.erase(
        std::remove_if(core.timers.begin(), core.timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
        core.timers.end());
}

DWORD nexttimerdue(bool* any) {
    *any = !core.timers.empty();
    DWORD best = 0;
    bool first = true;
    for (const Timer& t : core.timers)
        if (first || (LONG)(t.due - best) < 0) {
            best = t.due;
            first = false;
        }
    return best;
}

DWORD GetTickCount(void) { return nowms(); }
