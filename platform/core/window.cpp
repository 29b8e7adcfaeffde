// Window classes and windows: registration, creation, destruction, the tree, per-window storage.
#include <algorithm>
#include <cstring>

#include "core.h"

// Keeps the window classes and the window tree, and runs the window procedures. Records are
// reached by handle through wnd, and because a message handler may destroy its own window, handles
// are looked up again after sending. CreateWindowEx links a record into the tree before it sends
// the create messages. DestroyWindow sends WM_DESTROY from the parent down, then unlinks from the
// children up and parks the records in core.graveyard until no procedure is running. Top-level
// windows stand in core.toplevels, children in their parent's list.
WndRec* wnd(HWND hwnd) { return (WndRec*)handleget(core.windows, hwnd); }

// The style alone decides. Code that picks between owner and parent, or between the two kinds of
// list, relies on this test.
bool istoplevel(const WndRec* w) { return !(w->style & WS_CHILD); }

// A top-level window is its own answer; a dead handle gives null.
HWND toplevelof(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    while (w && !istoplevel(w)) w = wnd(w->parent);
    return w ? w->hwnd : nullptr;
}

// A window counts as its own descendant. The climb ends at the top-level window, so an owned
// window is not a descendant of its owner.
bool isdescendant(HWND ancestor, HWND hwnd) {
    for (WndRec* w = wnd(hwnd); w; w = istoplevel(w) ? nullptr : wnd(w->parent))
        if (w->hwnd == ancestor) return true;
    return false;
}

// One disabled ancestor is enough for false. For a dead handle the loop does not run, and the last
// line gives false.
bool iswindowenabledtree(HWND hwnd) {
    for (WndRec* w = wnd(hwnd); w; w = istoplevel(w) ? nullptr : wnd(w->parent))
        if (w->style & WS_DISABLED) return false;
    return wnd(hwnd) != nullptr;
}

// A window whose own WS_VISIBLE is set still fails here while an ancestor is hidden.
bool iswindowvisibletree(HWND hwnd) {
    for (WndRec* w = wnd(hwnd); w; w = istoplevel(w) ? nullptr : wnd(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return wnd(hwnd) != nullptr;
}

// The depth holds back freegraveyard while a procedure runs, and the call stack lets runningwindow
// and CallWindowProc find the current window and its sender. Both must be undone after the call,
// in step.
LRESULT callproc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HWND sender) {
    if (!proc) return 0;
    core.procdepth++;
    core.calls.push_back(ProcCall{hwnd, sender});
    LRESULT r = proc(hwnd, msg, wParam, lParam);
    core.calls.pop_back();
    core.procdepth--;
    return r;
}

HWND runningwindow(void) { return core.calls.empty() ? nullptr : core.calls.back().hwnd; }

// ---- classes ---------------------------------------------------------------------------------
static ClassRec* findclass(LPCSTR name, HINSTANCE inst) {
    if (!name) return nullptr;
    // A number becomes text, so the id 5 and the string "#5" name the same class.
    std::string n = IS_INTRESOURCE(name) ? "#" + std::to_string((UINT_PTR)name) : name;
    // Classes of the instance come first, so they win over a global one of the same name.
    for (auto& c : core.classes)
        if (streqi(c->name, n) && !c->global && c->wc.hInstance == inst) return c.get();
    for (auto& c : core.classes)
        if (streqi(c->name, n) && c->global) return c.get();
    return nullptr;
}

// Returns the place of the class in the list, counted from 1, which leaves 0 for failure.
ATOM registerclassfor(const WNDCLASS* wc, bool global) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) return 0;
    // A name is taken by a global class, or by a class of the same instance.
    if (findclass(wc->lpszClassName, wc->hInstance)) return 0;
    auto c = std::make_unique<ClassRec>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The menu name is kept in one of two places: a string is copied to menuname, a resource
    // number stays in wc.lpszMenuName.
    c->menuname = wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : "";
    c->wc.lpszClassName = nullptr;  // the record keeps its own copies
    c->wc.lpszMenuName = wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : nullptr;
    c->extra.assign((size_t)wc->cbClsExtra, 0);
    c->global = global;
    core.classes.push_back(std::move(c));
    return (ATOM)core.classes.size();
}

// A null wc must not be read for its style; registerclassfor then answers 0.
ATOM RegisterClass(const WNDCLASS* wc) { return registerclassfor(wc, wc && (wc->style & CS_GLOBALCLASS)); }

BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, WNDCLASS* out) {
    ClassRec* c = findclass(name, inst);
    if (!c) return FALSE;
    if (out) {
        *out = c->wc;
        // The stored structure has null names, so they are filled in here. The strings belong to
        // the class record, and the caller must not free them.
        out->lpszMenuName = c->menuname.empty() ? c->wc.lpszMenuName : c->menuname.c_str();
        out->lpszClassName = c->name.c_str();
    }
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buf, int max) {
    WndRec* w = wnd(hwnd);
    if (!w || !buf || max <= 0) return 0;
    // Cut to leave room for the terminator: "EDIT" with max 3 gives "ED" and returns 2.
    int n = std::min((int)w->cls->name.size(), max - 1);
    memcpy(buf, w->cls->name.data(), (size_t)n);
    buf[n] = 0;
    return n;
}

// ---- creation --------------------------------------------------------------------------------
HWND CreateWindow(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent, HMENU menu,
                  HINSTANCE inst, LPVOID param) {
    return CreateWindowEx(0, cls, title, style, x, y, cx, cy, parent, menu, inst, param);
}

HWND CreateWindowEx(DWORD exstyle, LPCSTR clsname, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                    HMENU menu, HINSTANCE inst, LPVOID param) {
    ClassRec* cls = findclass(clsname, inst);
    if (!cls) return nullptr;
    bool child = style & WS_CHILD;
    // A child needs a live parent. A top-level window may have none, but one that is given must
    // exist.
    if ((child && !parent) || (parent && !wnd(parent))) return nullptr;

    auto* w = new WndRec();
    WORD h = handlenew(core.windows, w);
    if (!h) {
        delete w;
        return nullptr;
    }
    w->hwnd = handlemake<HWND>(h);
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->inst = inst;
    // The visible bit is held back while the create messages run; ShowWindow at the end does the
    // showing.
    w->style = style & ~WS_VISIBLE;
    w->exstyle = exstyle;
    w->extra.assign((size_t)cls->wc.cbWndExtra, 0);
    w->kind = WK_APP;
    w->active = false;
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries its id, cut to a WORD.
        w->id = (WORD)(UINT_PTR)menu;
    } else {
        // The owner is raised to a top-level window: with a button passed as parent, the window
        // holding the button becomes the owner.
        w->owner = parent ? toplevelof(parent) : nullptr;
        w->menu = menu;
        // The class menu is loaded only when the caller passed none.
        if (!w->menu && !(style & WS_CHILD)) {
            if (!cls->menuname.empty())
                w->menu = LoadMenu(inst, cls->menuname.c_str());
            else if (cls->wc.lpszMenuName)
                w->menu = LoadMenu(inst, cls->wc.lpszMenuName);
        }
    }
    // Default placement: cascade the position, fill the rest of the screen with the size. The
    // program's first overlapped window is the main window; when the desktop frames it, it
    // fills the screen and the desktop's caption is its caption.
    if (!child) {
        // Only x is tested for CW_USEDEFAULT; y is then ignored.
        if (x == CW_USEDEFAULT) x = 0, y = 0;
        // WS_CAPTION is made of more than one bit, so the whole mask is compared; a border alone
        // must not count as a caption.
        w->desktopframe =
            !parent && (style & WS_CAPTION) == WS_CAPTION && metric(SM_DESKTOPFRAME) &&
            std::none_of(core.toplevels.begin(), core.toplevels.end(), [](HWND t) { return wnd(t)->desktopframe; });
        if (w->desktopframe) x = 0, y = 0, cx = CW_USEDEFAULT;
        if (cx == CW_USEDEFAULT) {
            // On a 640 wide screen x = 600 leaves 40, so the default minimum of 100 is used
            // instead.
            cx = std::max(core.screencx - x, metric(SM_CXMIN));
            cy = std::max(core.screency - y, metric(SM_CYMIN));
            w->followscreen = true;
        }
    } else {
        if (x == CW_USEDEFAULT) x = 0, y = 0;
        if (cx == CW_USEDEFAULT) cx = 0, cy = 0;
    }
    w->rc = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    if (style & WS_VSCROLL) w->vscroll.shown = true;
    if (style & WS_HSCROLL) w->hscroll.shown = true;

    // Children are appended, so they stand in order of creation, while a new top-level window goes
    // to the front.
    if (child)
        wnd(parent)->children.push_back(w->hwnd);
    else
        pushfront(core.toplevels, w->hwnd);

    // From here on only the handle may be used: the handlers below can destroy the window, and w
    // with it.
    HWND hwnd = w->hwnd;
    CREATESTRUCT cs{param,  inst, menu, parent, cy, cx, y, x, style, title, IS_INTRESOURCE(clsname) ? nullptr : clsname,
                    exstyle};
    // WM_NCCREATE refuses with 0, WM_CREATE with -1. If the window is already gone, DestroyWindow
    // just returns FALSE.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, (LPARAM)&cs) || !wnd(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (SendMessage(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1 || !wnd(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A child learns its size and place now, a top-level window when it is first shown.
    if (child)
        sendgeometry(hwnd);
    else
        wnd(hwnd)->needsize = true;
    if (!wnd(hwnd)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    return hwnd;
}

// ---- destruction -----------------------------------------------------------------------------
static void sendDestroy(HWND hwnd) {
    // The parent hears WM_DESTROY before its children, while they still exist.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    WndRec* w = wnd(hwnd);
    if (!w) return;
    // A copy, because a handler may add or remove children during the loop.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (WndRec* kw = wnd(k)) {
            // Marked so that a DestroyWindow on this child from a handler returns at once and does
            // not take it apart a second time.
            kw->destroying = true;
            sendDestroy(k);
        }
}

static void unlinkTree(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) unlinkTree(k);
    // Sent after the children are unlinked and while the handle still resolves, so a procedure can
    // still reach its window's data.
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = wnd(hwnd);
    if (!w) return;
    killwindowtimers(hwnd);
    dropwindowmessages(hwnd);
    caretwindowgone(hwnd);
    menuwindowgone(hwnd);
    // These fields hold bare handles and must not go on naming a window that is gone.
    if (core.capture == hwnd) core.capture = nullptr;
    if (core.focus == hwnd) core.focus = nullptr;
    if (core.active == hwnd) core.active = nullptr;
    if (core.mousewnd == hwnd) core.mousewnd = nullptr;
    if (core.lastclickwnd == hwnd) core.lastclickwnd = nullptr;
    if (!istoplevel(w)) {
        if (WndRec* p = wnd(w->parent)) {
            auto& v = p->children;
            v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
        }
    } else {
        auto& v = core.toplevels;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
        if (core.be.surfacegone) core.be.surfacegone(core.be.ctx, hwnd);
    }
    // CreateWindowEx fills menu only for top-level windows; a child's menu argument was its id.
    if (w->menu && istoplevel(w)) DestroyMenu(w->menu);
    if (w->sysmenu) DestroyMenu(w->sysmenu);
    // From here wnd fails for the handle, but the record stays in memory, since procedures further
    // up the stack may still be using it.
    handledrop(core.windows, hwnd);
    for (auto& p : core.graveyard)
        if (p.get() == w) return;
    // The loop above keeps a record from being parked twice, which would free it twice.
    core.graveyard.emplace_back(w);
}

BOOL DestroyWindow(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w || w == wnd(core.desktop)) return FALSE;
    // A handler may call this again for the same window; the outer call finishes the work.
    if (w->destroying) return TRUE;
    w->destroying = true;
    bool top = istoplevel(w);
    if (top) {
        // Owned windows go first, newest first.
        std::vector<HWND> owned;
        // Collected first and destroyed afterwards, because destroying changes core.toplevels.
        for (HWND t : core.toplevels)
            if (WndRec* tw = wnd(t); tw && tw->owner == hwnd) owned.push_back(t);
        for (HWND o : owned) DestroyWindow(o);
    }
    if (!wnd(hwnd)) return TRUE;
    // A visible child is hidden as ShowWindow hides it, with WM_SHOWWINDOW.
    if (!top && (wnd(hwnd)->style & WS_VISIBLE))
        ShowWindow(hwnd, SW_HIDE);
    else if (wnd(hwnd)->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!wnd(hwnd)) return TRUE;
    // Activation and focus move away before WM_DESTROY is sent. Both can run handlers, so the
    // handle is checked once more below.
    if (top && core.active == hwnd) activatenext(hwnd);
    if (core.focus && isdescendant(hwnd, core.focus)) SetFocus(nullptr);
    if (!wnd(hwnd)) return TRUE;
    sendDestroy(hwnd);
    unlinkTree(hwnd);
    if (top) surfacesupdate();
    return TRUE;
}

// Does nothing inside a procedure, so callers may use it at any depth; the records wait for a call
// at depth 0.
void freegraveyard(void) {
    if (core.procdepth == 0) core.graveyard.clear();
}

BOOL IsWindow(HWND hwnd) { return wnd(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) { return hwnd != parent && isdescendant(parent, hwnd); }

// A top-level window answers with its owner, which may be null.
HWND GetParent(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    if (!w) return nullptr;
    return istoplevel(w) ? w->owner : w->parent;
}

HWND SetParent(HWND hwnd, HWND parent) {
    WndRec* w = wnd(hwnd);
    WndRec* p = wnd(parent);
    if (!w || !p || istoplevel(w)) return nullptr;
    // A window placed under itself or its own descendant would close a loop in the tree, and
    // climbs such as toplevelof would not end.
    if (isdescendant(hwnd, parent)) return nullptr;
    HWND old = w->parent;
    if (WndRec* o = wnd(old)) {
        auto& v = o->children;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    }
    w->parent = parent;
    // A moved child goes to the front of its new siblings, unlike a created one, which goes to the
    // end.
    pushfront(p->children, hwnd);
    invalidatewindow(old, nullptr, true);
    invalidatetree(hwnd);
    return old;
}

HWND GetWindow(HWND hwnd, UINT rel) {
    WndRec* w = wnd(hwnd);
    if (!w) return nullptr;
    if (rel == GW_OWNER) return istoplevel(w) ? w->owner : nullptr;
    if (rel == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    const std::vector<HWND>* list = &core.toplevels;
    // Siblings are the parent's children, or the other top-level windows when there is no parent
    // to ask.
    if (!istoplevel(w)) list = &wnd(w->parent)->children;
    auto it = std::find(list->begin(), list->end(), hwnd);
    size_t i = (size_t)(it - list->begin());
    switch (rel) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // Next means further back in the list; either end gives null and does not wrap round.
    case GW_HWNDNEXT: return i + 1 < list->size() ? (*list)[i + 1] : nullptr;
    case GW_HWNDPREV: return i > 0 ? (*list)[i - 1] : nullptr;
    }
    return nullptr;
}

// A null argument matches anything. The class is compared without regard to ASCII case, the title
// exactly, and the first match from the front wins.
HWND FindWindow(LPCSTR cls, LPCSTR title) {
    for (HWND t : core.toplevels) {
        WndRec* w = wnd(t);
        // Other kinds, such as message boxes and pop-up menus, are not found.
        if (w->kind != WK_APP && w->kind != WK_DIALOG) continue;
        if (cls && !streqi(w->cls->name, cls)) continue;
        if (title && w->text != title) continue;
        return t;
    }
    return nullptr;
}

// ---- text ------------------------------------------------------------------------------------
void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")); }

int GetWindowText(HWND hwnd, LPSTR buf, int max) {
    if (!buf || max <= 0) return 0;
    // Emptied first, so buf holds a valid string even if the message writes nothing.
    buf[0] = 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)max, (LPARAM)buf);
}

int GetWindowTextLength(HWND hwnd) { return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0); }

// ---- storage ---------------------------------------------------------------------------------
template <typename T>
static bool extraget(const std::vector<BYTE>& v, int index, T* out) {
    // The whole value must fit: with 10 extra bytes, an 8 byte value fits at index 2 but not at 3.
    // Negative indexes are refused before the cast, which would make them huge. The bytes are
    // copied because index need not be aligned.
    if (index < 0 || (size_t)index + sizeof(T) > v.size()) return false;
    memcpy(out, v.data() + index, sizeof(T));
    return true;
}
// When the value does not fit, neither v nor old changes, so callers that start old at 0 return 0.
template <typename T>
static bool extraset(std::vector<BYTE>& v, int index, T value, T* old) {
    if (index < 0 || (size_t)index + sizeof(T) > v.size()) return false;
    memcpy(old, v.data() + index, sizeof(T));
    memcpy(v.data() + index, &value, sizeof(T));
    return true;
}

WORD GetWindowWord(HWND hwnd, int index) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_ID: return w->id;
    case GWW_HINSTANCE: return handleword(w->inst);
    case GWW_HWNDPARENT: return handleword(GetParent(hwnd));
    }
    // An index that is neither a named field nor inside the extra bytes reads as 0.
    WORD v = 0;
    extraget(w->extra, index, &v);
    return v;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC: return (LONG_PTR)w->proc;
    // The cast through LONG carries the sign, so a style with the top bit set comes back negative,
    // as SetWindowLongPtr returns it too.
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exstyle;
    case GWL_USERDATA: return w->userdata;
    case GWW_ID: return w->id;
    case GWW_HWNDPARENT: return (LONG_PTR)GetParent(hwnd);
    case GWW_HINSTANCE: return (LONG_PTR)w->inst;
    }
    LONG_PTR v = 0;
    extraget(w->extra, index, &v);
    return v;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWL_WNDPROC:
        old = (LONG_PTR)w->proc;
        // A null procedure is not stored, so the window keeps the one it has and the answer is 0.
        if (value) w->proc = (WNDPROC)value;
        return value ? old : 0;
    case GWL_STYLE:
        old = (LONG)w->style;
        // Only the field changes: no message is sent and nothing is redrawn here.
        w->style = (DWORD)value;
        return old;
    case GWL_EXSTYLE:
        old = (LONG)w->exstyle;
        w->exstyle = (DWORD)value;
        return old;
    case GWL_USERDATA:
        old = w->userdata;
        w->userdata = value;
        return old;
    case GWW_ID:
        old = w->id;
        w->id = (WORD)value;
        return old;
    }
    extraset(w->extra, index, value, &old);
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    WndRec* w = wnd(hwnd);
    if (!w || index == GWL_WNDPROC) return 0;
    // Negative indexes name fields and share the wider call. Others are byte offsets and are read
    // at the size of LONG, not of LONG_PTR.
    if (index < 0) return (LONG)GetWindowLongPtr(hwnd, index);
    LONG v = 0;
    extraget(w->extra, index, &v);
    return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    WndRec* w = wnd(hwnd);
    if (!w || index == GWL_WNDPROC) return 0;  // a procedure needs SetWindowLongPtr
    if (index < 0) return (LONG)SetWindowLongPtr(hwnd, index, value);
    LONG old = 0;
    extraset(w->extra, index, value, &old);
    return old;
}

WORD GetClassWord(HWND hwnd, int index) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    // The class record is shared, so its words are the same for all windows of the class.
    ClassRec* c = w->cls;
    switch (index) {
    case GCW_HCURSOR: return handleword(c->wc.hCursor);
    case GCW_HICON: return handleword(c->wc.hIcon);
    case GCW_HBRBACKGROUND: return handleword(c->wc.hbrBackground);
    case GCW_STYLE: return (WORD)c->wc.style;
    }
    WORD v = 0;
    extraget(c->extra, index, &v);
    return v;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    ClassRec* c = w->cls;
    WORD old = 0;
    switch (index) {
    case GCW_HCURSOR:
        old = handleword(c->wc.hCursor);
        // The handle is rebuilt from its WORD, and the change reaches all windows of the class.
        // The old handle is returned, not freed.
        c->wc.hCursor = handlemake<HCURSOR>(value);
        return old;
    case GCW_HICON:
        old = handleword(c->wc.hIcon);
        c->wc.hIcon = handlemake<HICON>(value);
        return old;
    case GCW_HBRBACKGROUND:
        old = handleword(c->wc.hbrBackground);
        c->wc.hbrBackground = handlemake<HBRUSH>(value);
        return old;
    case GCW_STYLE:
        old = (WORD)c->wc.style;
        c->wc.style = value;
        return old;
    }
    extraset(c->extra, index, value, &old);
    return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A subclass passing its window's message on keeps the sender of the message.
    HWND sender = runningwindow() == hwnd ? core.calls.back().sender : runningwindow();
    // Going through callproc counts the nested call in the depth, so parked records outlive it.
    return callproc(proc, hwnd, msg, wParam, lParam, sender);
}
