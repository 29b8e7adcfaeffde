/*
 * Runs one button window from its style bits and a small state record. Mouse and keyboard messages
 * reach buttonwndproc, which passes them to helpers that keep the pressed look and the press in
 * progress; a completed press ends in click(), which changes the mark and then notifies the
 * parent. A press starts with the left button or the space bar, and losing the focus cancels
 * either kind. The helpers only mark the window for repainting, and buttonpaint draws it from the
 * record.
 */
#include "button.h"

#include <vector>

#include "ctldraw.h"
#include "ctltext.h"

// The type is read from the window style on each call and not kept in the record, so a change made
// by buttonsetstyle takes effect at once.
static DWORD buttontype(const BUTTONSTATE* st) { return GetWindowLong(st->hwnd, GWL_STYLE) & BS_TYPEMASK; }
static BOOL ispush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
static BOOL isradio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
static void redraw(BUTTONSTATE* st) { InvalidateRect(st->hwnd, 0, FALSE); }

BUTTONSTATE* buttoncreate(HWND hwnd, LPCSTR text) {
    // The parentheses zero the plain fields, so a new button starts unpressed, unchecked and
    // without a font of its own.
    BUTTONSTATE* st = new BUTTONSTATE();
    st->hwnd = hwnd;
    // A window name may be a resource number in place of a pointer; such a value must not be read
    // as a string.
    if (text && !IS_INTRESOURCE(text)) st->text = text;
    return st;
}

void buttonsetstyle(BUTTONSTATE* st, DWORD type, BOOL redrawnow) {
    DWORD style = GetWindowLong(st->hwnd, GWL_STYLE);
    // Only the type bits are exchanged; the other style bits of the window stay as they were.
    SetWindowLong(st->hwnd, GWL_STYLE, (LONG)((style & ~BS_TYPEMASK) | (type & BS_TYPEMASK)));
    if (redrawnow) redraw(st);
}

void buttonsetcheck(BUTTONSTATE* st, int check) {
    // Push buttons and group boxes carry no mark, so their check stays 0 and BM_GETCHECK reports 0
    // for them.
    if (ispush(buttontype(st)) || buttontype(st) == BS_GROUPBOX) return;
    if (check != st->check) redraw(st);
    st->check = check;
}

static void setpushed(BUTTONSTATE* st, BOOL pushed) {
    if (pushed != st->pushed) redraw(st);
    st->pushed = pushed;
}

// A click: auto check boxes and radio buttons change their mark first; the parent hears of it
// last, as it may destroy the button (ending its dialog).
static void click(BUTTONSTATE* st) {
    DWORD type = buttontype(st);
    if (type == BS_AUTOCHECKBOX) buttonsetcheck(st, !st->check);
    // Three-state boxes cycle 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0.
    if (type == BS_AUTO3STATE) buttonsetcheck(st, (st->check + 1) % 3);
    if (type == BS_AUTORADIOBUTTON) {
        // One radio button of a group is marked: clear the others.
        HWND parent = GetParent(st->hwnd);
        // The walk goes round the group and ends on coming back to this button, or when there is
        // no next item.
        for (HWND h = GetNextDlgGroupItem(parent, st->hwnd, FALSE); h && h != st->hwnd;
             h = GetNextDlgGroupItem(parent, h, FALSE)) {
            // A group may hold other controls too, so each one is asked whether it is a radio
            // button before its mark is cleared.
            if ((SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) SendMessage(h, BM_SETCHECK, 0, 0);
        }
        buttonsetcheck(st, 1);
    }
    notifyparent(st->hwnd, BN_CLICKED);
}

void buttonbuttondown(BUTTONSTATE* st) {
    HWND hwnd = st->hwnd;
    if (buttontype(st) == BS_GROUPBOX) return;
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        // Changing the focus runs other window procedures, which may destroy this button; the
        // pointer in the window tells whether st still lives.
        if ((BUTTONSTATE*)GetWindowLongPtr(hwnd, CTL_STATE) != st) return;
    }
    st->tracking = TRUE;
    SetCapture(hwnd);
    setpushed(st, TRUE);
}

void buttonmousemove(BUTTONSTATE* st, int x, int y) {
    if (!st->tracking) return;
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    // Dragging out of the button lets it spring up and dragging back presses it again. The right
    // and bottom edges count as outside.
    setpushed(st, x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom);
}

void buttonbuttonup(BUTTONSTATE* st) {
    if (!st->tracking) return;
    st->tracking = FALSE;
    if (GetCapture() == st->hwnd) ReleaseCapture();
    // Remember whether the pointer was inside before setpushed clears it, as this decides whether
    // the release is a click.
    BOOL inside = st->pushed;
    setpushed(st, FALSE);
    if (inside) click(st);
}

void buttonkey(BUTTONSTATE* st, UINT vk, BOOL down) {
    // The space bar is ignored while the mouse holds the button, so the two kinds of press cannot
    // mix.
    if (vk != VK_SPACE || st->tracking || buttontype(st) == BS_GROUPBOX) return;
    if (down) {
        st->spacedown = TRUE;
        // Repeated key-downs while the bar is held change nothing, and a key-up counts only if its
        // key-down was seen here.
        setpushed(st, TRUE);
    } else if (st->spacedown) {
        st->spacedown = FALSE;
        setpushed(st, FALSE);
        click(st);
    }
}

void buttonsetfocus(BUTTONSTATE* st, BOOL focus) {
    st->focus = focus;
    if (!focus) {
        // Losing the focus in the middle of a press cancels it.
        st->spacedown = FALSE;
        if (st->tracking) {
            st->tracking = FALSE;
            if (GetCapture() == st->hwnd) ReleaseCapture();
        }
        setpushed(st, FALSE);
    }
    redraw(st);
}

LRESULT buttondlgcode(const BUTTONSTATE* st) {
    DWORD type = buttontype(st);
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    // A group box answers as a label, so its mnemonic moves the focus on to the next tab stop.
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    if (isradio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

void buttonpaint(BUTTONSTATE* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(st->hwnd, &ps);
    DWORD type = buttontype(st);
    // Removing markers never lengthens the text, so its size plus one byte for the terminating
    // zero is enough.
    std::vector<char> shown(st->text.size() + 1);
    RECT rc;
    GetClientRect(st->hwnd, &rc);
    FACE f = ctlface(FACE_BUTTON, rc, 0);
    f.len = stripmnemonic(st->text.c_str(), shown.data(), (int)shown.size(), &f.underline);
    f.text = shown.data();
    if (type == BS_GROUPBOX)
        f.kind = FACE_GROUPBOX;
    else if (isradio(type))
        f.kind = FACE_RADIO;
    else if (ispush(type))
        f.kind = FACE_BUTTON;
    else
        f.kind = FACE_CHECKBOX;
    if (type == BS_DEFPUSHBUTTON) f.state |= FS_DEFAULT;
    if (st->pushed) f.state |= FS_PUSHED;
    if (st->focus) f.state |= FS_FOCUS;
    if (st->check) f.state |= FS_CHECKED;
    if (!IsWindowEnabled(st->hwnd)) f.state |= FS_DISABLED;
    f.value = st->check;
    HFONT old = ctlselectfont(dc, st->font);
    DrawFace(dc, &f);
    SelectObject(dc, old);
    EndPaint(st->hwnd, &ps);
}

LRESULT buttonwndproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BUTTONSTATE* st = (BUTTONSTATE*)GetWindowLongPtr(hwnd, CTL_STATE);
    if (msg == WM_NCCREATE) {
        st = buttoncreate(hwnd, ((const CREATESTRUCT*)lParam)->lpszName);
        SetWindowLongPtr(hwnd, CTL_STATE, (LONG_PTR)st);
        return TRUE;
    }
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no record and get the
    // default handling.
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        // The pointer is cleared before the record is freed, so that a later message cannot reach
        // it.
        SetWindowLongPtr(hwnd, CTL_STATE, 0);
        delete st;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: buttonpaint(st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT:
        st->text = lParam ? (LPCSTR)lParam : "";
        redraw(st);
        return TRUE;
    case WM_GETTEXT: return ctlcopytext(st->text.data(), (int)st->text.size(), (LPSTR)lParam, (int)wParam);
    case WM_GETTEXTLENGTH: return (LRESULT)st->text.size();
    case WM_SETFONT:
        st->font = (HFONT)wParam;
        if (LOWORD(lParam)) redraw(st);
        return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_ENABLE: redraw(st); return 0;
    case WM_SETFOCUS: buttonsetfocus(st, TRUE); return 0;
    case WM_KILLFOCUS: buttonsetfocus(st, FALSE); return 0;
    case WM_GETDLGCODE: return buttondlgcode(st);
    case WM_KEYDOWN: buttonkey(st, (UINT)wParam, TRUE); return 0;
    case WM_KEYUP: buttonkey(st, (UINT)wParam, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: buttonbuttondown(st); return 0;
    case WM_MOUSEMOVE:
        // The casts to short keep the sign: with the mouse captured, a point left of or above the
        // button is negative.
        buttonmousemove(st, (short)LOWORD(lParam), (short)HIWORD(lParam));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP: buttonbuttonup(st); return 0;
    case BM_SETSTYLE: buttonsetstyle(st, (DWORD)wParam, LOWORD(lParam)); return 0;
    // The check value 0 to 2 lies below the two flags, so they combine without overlap: pushed,
    // focused and checked gives 4 + 8 + 1 = 13.
    case BM_GETSTATE: return (st->pushed ? BST_PUSHED : 0) | (st->focus ? BST_FOCUS : 0) | st->check;
    case BM_SETSTATE: setpushed(st, wParam != 0); return 0;
    case BM_GETCHECK: return st->check;
    case BM_SETCHECK: buttonsetcheck(st, (int)wParam); return 0;
    // Acts as a finished click at once, without moving the focus or showing the button pressed.
    case BM_CLICK: click(st); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
