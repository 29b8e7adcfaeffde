// The dialog manager: the keys of a dialog (Tab and Shift+Tab over the tab stops, arrows within
// a group, Enter for the default button, Escape for cancel, mnemonics) and the default-button look.
#include <algorithm>

#include "../control.h"
#include "core.h"

// Turns the keys of a dialog into focus moves and button presses. IsDialogMessage is the way in:
// it asks the control through WM_GETDLGCODE which keys it keeps, acts on the ones left over and
// dispatches everything else itself. The search functions walk the dialog's child list as a ring,
// so its order is the Tab and arrow order. The keys start from core.focus, while dlgfocuschanged
// keeps lookdefault, the button that now wears the default look, in step with the focus.
static UINT dlgcode(HWND hwnd, MSG* msg) { return (UINT)SendMessage(hwnd, WM_GETDLGCODE, 0, (LPARAM)msg); }

// Tests only for visible and enabled, not for WS_TABSTOP, so a static label passes too; mnemonic
// relies on that.
static bool takesfocus(HWND c) {
    WndRec* w = wnd(c);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// The child of the dialog that holds hwnd (a control, or a window inside one).
static int childindex(WndRec* d, HWND hwnd) {
    // Climbs from hwnd until the parent is the dialog, so a window nested in a control yields that
    // control's index. Reaching a top-level window first, or starting from null, gives -1.
    for (HWND h = hwnd; h && wnd(h) && !istoplevel(wnd(h)); h = wnd(h)->parent)
        if (wnd(h)->parent == d->hwnd) {
            auto it = std::find(d->children.begin(), d->children.end(), h);
            return (int)(it - d->children.begin());
        }
    return -1;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL prev) {
    WndRec* d = wnd(dialog);
    if (!d || d->children.empty()) return nullptr;
    int n = (int)d->children.size();
    int at = childindex(d, control);
    // Without a starting child the scan begins just outside the list: with 5 children, forward
    // starts at 4 and tries 0 first, backward starts at 0 and tries 4 first.
    if (at < 0) at = prev ? 0 : n - 1;
    // Runs to n inclusive, so the starting control is tried last and comes back when it is the
    // sole tab stop.
    for (int k = 1; k <= n; k++) {
        int i = ((at + (prev ? -k : k)) % n + n) % n;
        HWND c = d->children[(size_t)i];
        if ((wnd(c)->style & WS_TABSTOP) && takesfocus(c)) return c;
    }
    return nullptr;
}

// A group runs from a WS_GROUP child up to the next one, on round the end of the list; without any
// WS_GROUP the whole dialog is one group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL prev) {
    WndRec* d = wnd(dialog);
    if (!d || d->children.empty()) return nullptr;
    int n = (int)d->children.size();
    auto child = [&](int i) { return d->children[(size_t)((i % n + n) % n)]; };
    auto starts = [&](int i) { return (wnd(child(i))->style & WS_GROUP) != 0; };
    int at = childindex(d, control);
    if (at < 0) at = prev ? 0 : n - 1;
    int first = 0;
    // Looks backward for the group's first child. first may go negative when the group wraps: with
    // 5 children, at 1 and WS_GROUP only on 4, first is -1, which child() maps to 4.
    for (int k = 0; k < n; k++)
        if (starts(at - k)) {
            first = at - k;
            break;
        }
    int len = 1;
    while (len < n && !starts(first + len)) len++;
    int pos = ((at - first) % n + n) % n;
    for (int k = 1; k <= len; k++) {
        // Steps within the group's len, not the whole list: in a group of children 3 to 5, going
        // forward from 5 has pos 2, (2 + 1) % 3 is 0, and so it lands on 3.
        HWND c = child(first + ((pos + (prev ? -k : k)) % len + len) % len);
        if (takesfocus(c)) return c;
    }
    return child(at);
}

// Moves a Tab that lands on an unchecked radio button to the checked one of its group. If none is
// checked, the control given is kept.
HWND dlgarrival(HWND dialog, HWND control) {
    if (!wnd(control) || !(dlgcode(control, nullptr) & DLGC_RADIOBUTTON) || SendMessage(control, BM_GETCHECK, 0, 0))
        return control;
    HWND c = control;
    // Bounded by the child count, because a disabled or hidden starting control is not met again
    // on the way round.
    for (size_t k = wnd(dialog)->children.size(); k > 0; k--) {
        c = GetNextDlgGroupItem(dialog, c, FALSE);
        if (!c || c == control) break;
        if ((dlgcode(c, nullptr) & DLGC_RADIOBUTTON) && SendMessage(c, BM_GETCHECK, 0, 0)) return c;
    }
    return control;
}

HWND dlgfirstfocus(HWND dialog) { return dlgarrival(dialog, GetNextDlgTabItem(dialog, nullptr, FALSE)); }

void dlgsetfocus(HWND dialog, HWND control) {
    if (!wnd(control)) return;
    SetFocus(control);
    // Looked up again because a focus handler may have destroyed the control. The selection from 0
    // to 0xFFFF then covers the text, so typing replaces it.
    if (wnd(control) && (dlgcode(control, nullptr) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    (void)dialog;
}

static bool ispushbutton(HWND c) { return dlgcode(c, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

void dlgfocuschanged(HWND control) {
    HWND dialog = dialogof(control);
    WndRec* dw = wnd(dialog);
    if (!dw || wnd(control)->parent != dialog) return;
    DialogRec* d = dw->dlg.get();
    // A focused push button takes the default look; with the focus anywhere else it goes back to
    // the button of defid.
    HWND look = ispushbutton(control) ? control : (d->defid ? GetDlgItem(dialog, d->defid) : nullptr);
    if (look && !ispushbutton(look)) look = nullptr;
    if (look == d->lookdefault && look) return;
    if (d->lookdefault && wnd(d->lookdefault) && d->lookdefault != look)
        SendMessage(d->lookdefault, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (look) SendMessage(look, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // The style messages run window code, so the dialog is looked up afresh here instead of using
    // d.
    if (wnd(dialog)) wnd(dialog)->dlg->lookdefault = look;
}

static void pressbutton(HWND dialog, int id, HWND button) {
    // A missing button does not stop the command: Escape sends IDCANCEL even in a dialog without
    // such a button. Only a disabled one beeps.
    if (button && !iswindowenabledtree(button)) {
        bkbeep();
        return;
    }
    SendMessage(dialog, WM_COMMAND, (WPARAM)(WORD)id, MAKELPARAM(handleword(button), BN_CLICKED));
}

static void enter(HWND dialog, HWND focus, UINT code) {
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        pressbutton(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // The id counts only if the high word is DC_HASDEFID; otherwise Enter means IDOK. The cast to
    // short keeps negative ids negative.
    int id = HIWORD(r) == DC_HASDEFID ? (int)(short)LOWORD(r) : IDOK;
    pressbutton(dialog, id, GetDlgItem(dialog, id));
}

static bool mnemonic(HWND dialog, HWND from, uint32_t ch) {
    WndRec* d = wnd(dialog);
    if (!d || d->children.empty()) return false;
    ch = asciifold(ch);
    int n = (int)d->children.size();
    int at = childindex(d, from);
    for (int k = 1; k <= n; k++) {
        // Starts after the window the key came from and wraps round to it last, so repeating a
        // mnemonic shared by several controls cycles through them.
        HWND c = d->children[(size_t)(((at < 0 ? -1 : at) + k) % n)];
        WndRec* cw = wnd(c);
        if (!takesfocus(c)) continue;
        UINT code = dlgcode(c, nullptr);
        bool label = code & DLGC_STATIC;
        bool button = code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON);
        if (!label && !button) continue;
        if (label && (cw->style & SS_NOPREFIX)) continue;
        char text[256];
        GetWindowText(c, text, sizeof text);
        if (mnemonicof(text) != ch) continue;
        if (label) {
            // A label hands the focus to the next tab stop after it. The key counts as used even
            // when there is none.
            if (HWND next = GetNextDlgTabItem(dialog, c, FALSE)) dlgsetfocus(dialog, next);
        } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            pressbutton(dialog, GetDlgCtrlID(c), c);
        } else {
            dlgsetfocus(dialog, c);
            SendMessage(c, BM_CLICK, 0, 0);
        }
        return true;
    }
    return false;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !wnd(dialog) || !msg->hwnd || !isdescendant(dialog, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        // The message goes along, so a control can answer for this very key.
        UINT code = dlgcode(msg->hwnd, msg);
        if (code & DLGC_WANTALLKEYS) break;
        bool shift = (msg->lParam >> 16) & KM_SHIFT;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) break;
            if (HWND n = GetNextDlgTabItem(dialog, core.focus, shift)) dlgsetfocus(dialog, dlgarrival(dialog, n));
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) break;
            if (HWND n = GetNextDlgGroupItem(dialog, core.focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                n && n != core.focus) {
                dlgsetfocus(dialog, n);
                if (dlgcode(n, nullptr) & DLGC_RADIOBUTTON) SendMessage(n, BM_CLICK, 0, 0);
            }
            return TRUE;
        case VK_RETURN: {
            // The focused button, not the window the key names, decides.
            HWND focus = core.focus && isdescendant(dialog, core.focus) ? core.focus : nullptr;
            enter(dialog, focus, focus ? dlgcode(focus, msg) : 0);
            return TRUE;
        }
        case VK_ESCAPE: pressbutton(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL)); return TRUE;
        }
        break;
    }
    case WM_CHAR: {
        UINT code = dlgcode(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
        // Leaves blank and control characters to the control, so that Space still reaches a
        // focused button.
        if (msg->wParam > ' ' && mnemonic(dialog, msg->hwnd, (uint32_t)msg->wParam)) return TRUE;
        break;
    }
    case WM_SYSCHAR:
        // Does not ask for the dialog code, so a mnemonic sent as WM_SYSCHAR works even from a
        // control that keeps its characters.
        if (mnemonic(dialog, msg->hwnd, (uint32_t)msg->wParam)) return TRUE;
        break;
    }
    // Keys that a control wants arrive here too. TRUE therefore means handled or already
    // dispatched, and the caller must not dispatch the message again.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
