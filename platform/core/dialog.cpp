// Dialogs: made from templates in dialog units, modeless (CreateDialog) or modal (DialogBox),
// the dialog window procedure around the application's dialog procedure, and the item calls.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core.h"

// Builds a dialog from its template and runs it. createdialog fills a DialogRec and passes it as
// the creation parameter; DefDlgProc takes it over at WM_NCCREATE, and from then on the window
// owns it. The dialog procedure is left out until live is set, after the controls exist, so
// WM_INITDIALOG finds them all. Later messages go to that procedure first and to dlgdefault if it
// returns 0. EndDialog only marks the record, and the loop in DialogBoxParam sees the mark through
// dialogdone.
bool isdialog(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    return w && w->dlg;
}

HWND dialogof(HWND control) {
    WndRec* w = wnd(control);
    if (!w || istoplevel(w)) return nullptr;
    // The search begins at the parent and stops at a top-level window, so a dialog is not its own
    // result and owners are not searched.
    for (WndRec* p = wnd(w->parent); p; p = istoplevel(p) ? nullptr : wnd(p->parent))
        if (p->dlg) return p->hwnd;
    return nullptr;
}

// Dialog units follow from the system font the back end has: a quarter of its average width,
// an eighth of its height (8x16 unless the back end draws real type).
static int baseunitx(void) {
    TEXTMETRIC tm;
    systemfont(&tm);
    return tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}
static int baseunity(void) {
    TEXTMETRIC tm;
    systemfont(&tm);
    return tm.tmHeight > 0 ? tm.tmHeight : 16;
}
// With an average width of 8, 50 units are 50 * 8 / 4 = 100 pixels; the division drops any
// fraction.
static int du_x(int x) { return x * baseunitx() / 4; }
static int du_y(int y) { return y * baseunity() / 8; }

void MapDialogRect(HWND, RECT* r) {
    if (!r) return;
    *r = RECT{du_x(r->left), du_y(r->top), du_x(r->right), du_y(r->bottom)};
}

LONG GetDialogBaseUnits(void) { return MAKELONG(baseunitx(), baseunity()); }

static HWND createdialog(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc, LPARAM init, bool modal) {
    const DLGTEMPLATEDEF* def = finddialogdef(inst, templ);
    if (!def) return nullptr;
    DWORD style = def->style;
    // Size the window so that its client area is the template's size.
    WndRec probe{};
    probe.style = style;
    probe.kind = WK_DIALOG;
    probe.rc = RECT{0, 0, 2000, 2000};
    NcLayout l;
    nclayout(&probe, &l);
    int cx = du_x(def->cx) + l.client.left + (2000 - l.client.right);
    int cy = du_y(def->cy) + l.client.top + (2000 - l.client.bottom);
    POINT at{du_x(def->x), du_y(def->y)};
    if (owner && wnd(owner) && !(style & (DS_ABSALIGN | WS_CHILD))) ClientToScreen(owner, &at);
    auto* d = new DialogRec{};
    d->proc = proc;
    d->templ = IS_INTRESOURCE(templ) ? "#" + std::to_string((UINT_PTR)templ) : templ;
    d->modal = modal;
    HWND hdlg =
        CreateWindowEx(0, "#dialog", def->caption, style & ~WS_VISIBLE, at.x, at.y, cx, cy, owner, nullptr, inst, d);
    if (!hdlg) return nullptr;
    for (int i = 0; i < def->count; i++) {
        const DLGITEMDEF& it = def->items[i];
        DWORD cstyle = (it.style & ~WS_POPUP) | WS_CHILD | WS_VISIBLE;
        HWND c = CreateWindowEx(0, it.className, it.text ? it.text : "", cstyle, du_x(it.x), du_y(it.y), du_x(it.cx),
                                du_y(it.cy), hdlg, (HMENU)(UINT_PTR)(WORD)it.id, inst, nullptr);
        if (!c) {
            DestroyWindow(hdlg);
            return nullptr;
        }
        if (!d->defid && streqi(it.className, "BUTTON") && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            d->defid = it.id;
            d->lookdefault = c;
        }
    }
    HWND first = GetNextDlgTabItem(hdlg, nullptr, FALSE);
    d->live = true;
    if (SendMessage(hdlg, WM_INITDIALOG, (WPARAM)first, init)) {
        if (first && wnd(first)) dlgsetfocus(hdlg, dlgarrival(hdlg, first));
    } else if (wnd(hdlg) && !d->lastfocus && !(core.focus && isdescendant(hdlg, core.focus))) {
        d->lastfocus = hdlg;  // the procedure declined the focus and placed it nowhere
    }
    if (!wnd(hdlg)) return nullptr;
    if ((style & WS_VISIBLE) && !modal) ShowWindow(hdlg, SW_SHOWNORMAL);
    return hdlg;
}

HWND CreateDialogParam(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc, LPARAM init) {
    return createdialog(inst, templ, owner, proc, init, false);
}

HWND CreateDialog(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc) {
    return createdialog(inst, templ, owner, proc, 0, false);
}

static bool dialogdone(void* arg) {
    WndRec* w = wnd((HWND)arg);
    // A dialog destroyed without EndDialog counts as done too, or the loop would wait for a window
    // that is gone.
    return !w || !w->dlg || w->dlg->ended;
}

int DialogBoxParam(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc, LPARAM init) {
    HWND hdlg = createdialog(inst, templ, owner, proc, init, true);
    if (!hdlg) return -1;
    int result = 0;  // a dialog destroyed without EndDialog answers 0
    wnd(hdlg)->dlg->modalresult = &result;
    bool disabled = false;
    if (owner && wnd(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled = true;
    }
    if (!dialogdone(hdlg)) ShowWindow(hdlg, SW_SHOWNORMAL);
    if (modalloop(hdlg, dialogdone, hdlg) < 0) result = -1;
    if (WndRec* w = wnd(hdlg)) w->dlg->modalresult = nullptr;
    // The owner comes back before the dialog goes, so that it is the one activated.
    if (disabled && wnd(owner)) EnableWindow(owner, TRUE);
    if (wnd(hdlg)) DestroyWindow(hdlg);
    return result;
}

int DialogBox(HINSTANCE inst, LPCSTR templ, HWND owner, DLGPROC proc) {
    return DialogBoxParam(inst, templ, owner, proc, 0);
}

void EndDialog(HWND hdlg, int result) {
    WndRec* w = wnd(hdlg);
    if (!w || !w->dlg) return;
    w->dlg->ended = true;
    w->dlg->result = result;
    if (w->dlg->modalresult) *w->dlg->modalresult = result;
    if (!w->dlg->modal) ShowWindow(hdlg, SW_HIDE);
}

// f is a live window of the dialog that can take the focus.
static bool takesfocusin(HWND dialog, HWND f) {
    return f && f != dialog && wnd(f) && isdescendant(dialog, f) && iswindowvisibletree(f) && iswindowenabledtree(f);
}

static void savefocus(HWND dialog, DialogRec* d) {
    if (core.focus && core.focus != dialog && isdescendant(dialog, core.focus)) d->savedfocus = core.focus;
}

// What the dialog window does with a message its dialog procedure did not handle.
static LRESULT dlgdefault(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WndRec* w = wnd(hwnd);
    DialogRec* d = w->dlg.get();
    switch (msg) {
    case WM_ACTIVATE: {
        if (LOWORD(wp) == WA_INACTIVE) {
            if (core.focus && isdescendant(hwnd, core.focus)) d->lastfocus = core.focus;
            savefocus(hwnd, d);
            return 0;
        }
        // Activation gives the focus back where it was, the dialog itself included.
        HWND f = d->lastfocus;
        if (f != hwnd && !takesfocusin(hwnd, f)) f = dlgfirstfocus(hwnd);
        d->holdfocus = !f || f == hwnd;
        SetFocus(f ? f : hwnd);
        if (wnd(hwnd)) d->holdfocus = false;
        return 0;
    }
    case WM_SHOWWINDOW:
        if (!wp) savefocus(hwnd, d);
        break;
    case WM_SETFOCUS: {
        // The dialog given the focus passes it on: to the control saved, else to the first.
        if (d->holdfocus) return 0;
        HWND f = d->savedfocus;
        if (!takesfocusin(hwnd, f)) f = dlgfirstfocus(hwnd);
        if (f) dlgsetfocus(hwnd, f);
        return 0;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(handleword(cancel), BN_CLICKED));
        return 0;
    }
    case WM_NEXTDLGCTL:
        if (LOWORD(lp))
            dlgsetfocus(hwnd, (HWND)wp);
        else if (HWND n = GetNextDlgTabItem(hwnd, core.focus, wp != 0))
            dlgsetfocus(hwnd, n);
        return 0;
    // Without a default button of its own a dialog's default is IDOK, the button Enter presses.
    case DM_GETDEFID: return MAKELONG(d->defid ? d->defid : IDOK, DC_HASDEFID);
    case DM_SETDEFID:
        d->defid = (int)wp;
        if (core.focus && isdescendant(hwnd, core.focus)) dlgfocuschanged(core.focus);
        return TRUE;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WndRec* w = wnd(hwnd);
    if (!w) return 0;
    if (msg == WM_NCCREATE && !w->dlg) {
        auto* cs = (const CREATESTRUCT*)lp;
        w->dlg.reset((DialogRec*)cs->lpCreateParams);
        w->kind = WK_DIALOG;
        return DefWindowProc(hwnd, msg, wp, lp);
    }
    if (!w->dlg) return DefWindowProc(hwnd, msg, wp, lp);
    if (w->dlg->live && w->dlg->proc) {
        // A procedure that handles a message leaves its answer in DWL_MSGRESULT; WM_INITDIALOG's
        // answer is the procedure's own.
        SetWindowLongPtr(hwnd, DWL_MSGRESULT, 0);
        BOOL r = w->dlg->proc(hwnd, msg, wp, lp);
        if (!wnd(hwnd)) return r;
        if (r) return msg == WM_INITDIALOG ? r : GetWindowLongPtr(hwnd, DWL_MSGRESULT);
    }
    return dlgdefault(hwnd, msg, wp, lp);
}

HWND GetDlgItem(HWND dialog, int id) {
    WndRec* w = wnd(dialog);
    if (!w) return nullptr;
    for (HWND c : w->children)
        if (wnd(c)->id == (WORD)id) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    WndRec* w = wnd(hwnd);
    // The sign is restored: a stored 0xFFFF comes back as -1.
    return w && !istoplevel(w) ? (int)(short)w->id : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, LPSTR buf, int max) { return GetWindowText(GetDlgItem(dialog, id), buf, max); }

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char buf[32];
    if (isSigned)
        snprintf(buf, sizeof buf, "%d", (int)value);
    else
        snprintf(buf, sizeof buf, "%u", value);
    SetDlgItemText(dialog, id, buf);
}

// The whole text is read, and a number the result cannot hold is no number: a part of the text or
// a number cut to fit would be a wrong answer given as a right one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    if (ok) *ok = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    std::string text((size_t)GetWindowTextLength(item) + 1, '\0');
    GetWindowText(item, text.data(), (int)text.size());
    char* end;
    errno = 0;
    long long v = strtoll(text.c_str(), &end, 10);
    while (*end == ' ') end++;
    long long lo = isSigned ? INT_MIN : 0, hi = isSigned ? INT_MAX : UINT_MAX;
    if (end == text.c_str() || *end || errno == ERANGE || v < lo || v > hi) return 0;
    if (ok) *ok = TRUE;
    return (UINT)v;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
    return SendMessage(GetDlgItem(dialog, id), msg, wp, lp);
}

void CheckDlgButton(HWND dialog, int id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dialog, int id) { return (UINT)SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0); }
