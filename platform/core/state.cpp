// The platform's one state record, its start and end, and the back-end calls with their
// do-nothing defaults.
#include <algorithm>
#include <cstdio>
#include <new>
#include <cstdlib>

#include "../control.h"
#include "core.h"

// Holds the one record that the platform's code shares, and starts and ends it around a back end.
// platforminit first shuts down whatever ran before, stores the back end's table of calls, then
// creates the system instance and the classes. platformshutdown destroys windows, frees records
// and builds a fresh state in place. The bk calls and metric go through optional pointers of that
// table and fall back to a default, or do nothing, when one is null. The rectangle, text and list
// helpers at the end keep no state.
Core core;

DWORD nowms(void) { return core.be.now ? core.be.now(core.be.ctx) : 0; }

static void readenvsettings(void) {
    if (const char* v = getenv("LARK_LOCALHEAP")) {
        long long n = atoll(v);
        // Text that is no number reads as 0, so it leaves the limit alone, as a negative one does.
        if (n > 0) localheaplimit((size_t)n);
    }
    // Only the first character counts: a value starting with 1 turns checking on, another value
    // turns it off, and an unset variable changes nothing.
    if (const char* v = getenv("LARK_HEAPCHECK")) localheapchecking(v[0] == '1');
}

// The shutdown comes before the new table is stored, because it still tells the old back end which
// surfaces are gone. A null backend gives an empty table, so the screen size stays as the fresh
// record has it.
void platforminit(const BACKEND* backend) {
    platformshutdown();
    core.be = backend ? *backend : BACKEND{};
    if (core.be.screensize) core.be.screensize(core.be.ctx, &core.screencx, &core.screency);
    static const RESOURCES none{};
    core.system = CreateProgramInstance("SYSTEM", &none);
    registerinternalclasses();
    registercontrolclasses(core.system);
    readenvsettings();
}

void platformshutdown(void) {
    // The windows left are destroyed as at the end of a task: they get their WM_DESTROY and
    // WM_NCDESTROY (the controls free their state there), but no loop runs any more.
    core.terminating = true;
    // A copy, because DestroyWindow removes entries from core.toplevels. Destroying an owner takes
    // its owned windows along, hence the lookup before each call.
    std::vector<HWND> tops = core.toplevels;
    for (HWND t : tops)
        if (wnd(t)) DestroyWindow(t);
    // freegraveyard frees nothing while the depth is above 0, so the depth must be reset first.
    core.procdepth = 0;
    core.calls.clear();
    freegraveyard();
    // Records can still be here: DestroyWindow refuses the desktop, for one.
    for (auto& [w, rec] : core.windows.live) {
        WndRec* r = (WndRec*)rec;
        if (core.be.surfacegone && istoplevel(r) && r->hwnd != core.desktop) core.be.surfacegone(core.be.ctx, r->hwnd);
        delete r;
    }
    core.windows.live.clear();
    for (auto& [w, rec] : core.menus.live) delete (MenuRec*)rec;
    for (auto& [w, rec] : core.instances.live) delete (InstRec*)rec;
    helpreset();
    gdireset();
    heapreset();
    modulereset();
    // The record is rebuilt at the same address, and only the back end's table is carried over, so
    // bk calls keep working after a shutdown.
    BACKEND be = core.be;
    core.~Core();
    new (&core) Core();
    core.be = be;
}

// ---- back-end calls --------------------------------------------------------------------------
void bkfill(const BKTARGET* t, const RECT* r, COLORREF c) {
    if (core.be.fill) core.be.fill(core.be.ctx, t, r, c);
}
void bktext(const BKTARGET* t, const BKTEXT* run) {
    if (core.be.text) core.be.text(core.be.ctx, t, run);
}
void bkline(const BKTARGET* t, int x1, int y1, int x2, int y2, COLORREF c) {
    if (core.be.line) core.be.line(core.be.ctx, t, x1, y1, x2, y2, c);
}
void bkface(const BKTARGET* t, const FACE* f) {
    if (core.be.face) core.be.face(core.be.ctx, t, f);
}
void bkflush(void) {
    if (core.be.flush) core.be.flush(core.be.ctx);
}
void bkbeep(void) {
    if (core.be.beep) core.be.beep(core.be.ctx);
}
void bkmapfont(const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm) {
    if (core.be.mapfont)
        core.be.mapfont(core.be.ctx, want, got, tm);
    else
        defaultmapfont(want, got, tm);
}
int bktextwidth(const BKFONT* font, LPCSTR s, int len) {
    if (core.be.textwidth) return core.be.textwidth(core.be.ctx, font, s, len);
    return defaulttextwidth(font, s, len);
}

// The result lives in statics and is mapped again on each call, so the pointer stays good but its
// contents follow the back end now in use.
const BKFONT* systemfont(TEXTMETRIC* tm) {
    static BKFONT f;
    static TEXTMETRIC m;
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "System");
    bkmapfont(&lf, &f, &m);
    if (tm) *tm = m;
    return &f;
}

// ---- system metrics --------------------------------------------------------------------------
int metric(int index) {
    // d is only a proposal: the back end receives it with the index and has the last word.
    int d = 0;
    switch (index) {
    case SM_CXSCREEN: d = core.screencx; break;
    case SM_CYSCREEN: d = core.screency; break;
    case SM_CXVSCROLL: d = 8; break;
    case SM_CYHSCROLL: d = 16; break;
    case SM_CYCAPTION: d = 16; break;
    case SM_CXBORDER: d = 1; break;
    case SM_CYBORDER: d = 1; break;
    case SM_CXDLGFRAME: d = 4; break;
    case SM_CYDLGFRAME: d = 4; break;
    case SM_CYVTHUMB: d = 16; break;
    case SM_CXHTHUMB: d = 8; break;
    case SM_CXICON: d = 32; break;
    case SM_CYICON: d = 32; break;
    case SM_CXCURSOR: d = 16; break;
    case SM_CYCURSOR: d = 16; break;
    case SM_CYMENU: d = 16; break;
    case SM_CYVSCROLL: d = 16; break;
    case SM_CXHSCROLL: d = 8; break;
    case SM_CXMIN: d = 100; break;
    case SM_CYMIN: d = 32; break;
    case SM_CXSIZE: d = 16; break;
    case SM_CYSIZE: d = 16; break;
    case SM_CXFRAME: d = 4; break;
    case SM_CYFRAME: d = 4; break;
    case SM_CXDOUBLECLK: d = 4; break;
    case SM_CYDOUBLECLK: d = 4; break;
    case SM_MOUSEPRESENT: d = 1; break;
    case SM_SWAPBUTTON: d = 0; break;
    case SM_CXTEXTMARGIN:
    case SM_CYTEXTMARGIN: d = 0; break;
    // The proposal follows the adjusted menu height: if the back end answers 20 for SM_CYMENU,
    // this starts from 20, not 16.
    case SM_CYMENUSEP: d = metric(SM_CYMENU); break;
    case SM_CXCAPTIONBOX: d = metric(SM_CXSIZE); break;
    case SM_MINIMIZE:
    case SM_DESKTOPFRAME: d = 0; break;
    case SM_CXFULLSCREEN: return metric(SM_CXSCREEN);
    // Built from metrics the back end has already adjusted, so it is not asked again: a 480 high
    // screen with a 16 high caption gives 464.
    case SM_CYFULLSCREEN: return metric(SM_CYSCREEN) - metric(SM_CYCAPTION);
    default: return 0;
    }
    return core.be.metric ? core.be.metric(core.be.ctx, index, d) : d;
}

int GetSystemMetrics(int index) { return metric(index); }

// ---- rectangles and texts --------------------------------------------------------------------
RECT rectintersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give crossed edges, such as left 20 and right 10; they become
    // the one zero rectangle.
    if (rectempty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

RECT rectunion(const RECT& a, const RECT& b) {
    // An empty operand is skipped, or a zero rectangle would stretch the union to the origin.
    if (rectempty(a)) return b;
    if (rectempty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool streqi(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (asciifold((unsigned char)a[i]) != asciifold((unsigned char)b[i])) return false;
    return true;
}

// The others keep their order: {a, b} becomes {a, b, h}, then {h, a, b}.
void pushfront(std::vector<HWND>& v, HWND h) {
    v.push_back(h);
    std::rotate(v.begin(), v.end() - 1, v.end());
}
