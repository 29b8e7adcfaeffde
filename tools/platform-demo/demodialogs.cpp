// The demo's dialogs: one with a control of every kind, the modeless Find dialog, the About box.
#include <cstdio>
#include <string>

#include "demo.h"

namespace {

// Answers the messages of the three dialogs. Controls and About are modal and finish with
// EndDialog, whose result goes back to the DialogBox call that opened them; Find is modeless and
// stays open beside the main window until it destroys itself. CONTROLSDLGPROC fills the list, the
// radio buttons and the volume on WM_INITDIALOG, and from then on scroll and accept read the
// current values back from the controls, which hold the only copy. What the user chose reaches the
// main window as status text through demostatus.
const char* const colours[] = {"Red\tbright", "Green\tcalm", "Blue\tdeep",    "Yellow\tsunny", "Silver\tcool",
                               "Navy\tdark",  "Teal\tquiet", "Maroon\twarm",  "Olive\tmuted",  "Purple\trich",
                               "Lime\tloud",  "Aqua\tcold",  "Fuchsia\twild", "Grey\tplain",   "Black\tnight"};

// Gives an entry's text up to its tab, so the second column stays out of messages: "Red\tbright"
// gives "Red". A negative index skips the query and gives an empty string.
std::string itemtext(HWND dlg, int id, int index) {
    char buf[128] = "";
    if (index >= 0) SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)index, (LPARAM)buf);
    std::string s = buf;
    size_t tab = s.find('\t');
    return tab == std::string::npos ? s : s.substr(0, tab);
}

void setvolume(HWND dlg, int pos) {
    SetScrollPos(GetDlgItem(dlg, ID_VOLUME), SB_CTL, pos, TRUE);
    char buf[32];
    std::snprintf(buf, sizeof buf, "Volume: %d", pos);
    SetDlgItemText(dlg, ID_VOLUMETEXT, buf);
}

void scroll(HWND dlg, int code, int thumb) {
    HWND bar = GetDlgItem(dlg, ID_VOLUME);
    int pos = GetScrollPos(bar, SB_CTL);
    switch (code) {
    case SB_LINEUP: pos--; break;
    case SB_LINEDOWN: pos++; break;
    case SB_PAGEUP: pos -= 3; break;
    case SB_PAGEDOWN: pos += 3; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    default: return;
    }
    // The steps above may overshoot, so one clamp serves them all: a page down from 9 gives 12,
    // which becomes 10, and a page up from 1 gives -2, which becomes 0.
    setvolume(dlg, pos < 0 ? 0 : pos > 10 ? 10 : pos);
}

void accept(HWND dlg) {
    char name[64];
    GetDlgItemText(dlg, ID_NAME, name, sizeof name);
    int sel = (int)SendDlgItemMessage(dlg, ID_COLOURS, LB_GETCURSEL, 0, 0);
    std::string text = std::string("Hello, ") + (name[0] ? name : "nobody") +
                       ".\nYour colour: " + (sel >= 0 ? itemtext(dlg, ID_COLOURS, sel) : "none") + "; size " +
                       (IsDlgButtonChecked(dlg, ID_LARGE) ? "large" : "small") +
                       (IsDlgButtonChecked(dlg, ID_REMEMBER) ? "; remembered." : ".");
    MessageBox(dlg, text.c_str(), "Controls", MB_OK | MB_ICONINFORMATION);
    demostatus((std::string("Controls: ") + (name[0] ? name : "nobody")).c_str());
    // The controls must be read before this ends the dialog. IDOK also keeps command() from
    // replacing the status just set with "Controls: cancelled".
    EndDialog(dlg, IDOK);
}

}  // namespace

BOOL CALLBACK CONTROLSDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        // In dialog units of 4 to a cell, so the second column starts at 36 / 4 = 9; the longest
        // name, "Fuchsia", takes 7.
        static const int stops[] = {36};
        SendDlgItemMessage(dlg, ID_COLOURS, LB_SETTABSTOPS, 1, (LPARAM)stops);
        for (const char* c : colours) SendDlgItemMessage(dlg, ID_COLOURS, LB_ADDSTRING, 0, (LPARAM)c);
        // The list box sorts its entries (LBS_SORT), so entry 0 is "Aqua", not the first of the
        // array.
        SendDlgItemMessage(dlg, ID_COLOURS, LB_SETCURSEL, 0, 0);
        CheckDlgButton(dlg, ID_SMALL, 1);
        // The range comes before the position, so that 5 lies inside it. Its ends must match the
        // limits in scroll().
        SetScrollRange(GetDlgItem(dlg, ID_VOLUME), SB_CTL, 0, 10, FALSE);
        setvolume(dlg, 5);
        return TRUE;
    }
    case WM_HSCROLL: scroll(dlg, LOWORD(wp), (short)LOWORD(lp)); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: accept(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        // The topic by its number: HELP_KEY takes a name in a DWORD, too narrow for a pointer here.
        case ID_HELP: WinHelp(dlg, demohelpfile, HELP_CONTEXT, 3); return TRUE;
        case ID_COLOURS:
            // The notification code is in the high word of lParam here; the low word of wParam
            // holds the control's ID.
            if (HIWORD(lp) == LBN_DBLCLK) {
                int sel = (int)SendDlgItemMessage(dlg, ID_COLOURS, LB_GETCURSEL, 0, 0);
                std::string text = "You double-clicked " + itemtext(dlg, ID_COLOURS, sel) + ".";
                MessageBox(dlg, text.c_str(), "Colours", MB_OK | MB_ICONINFORMATION);
            }
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL CALLBACK FINDDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case ID_FINDNEXT: {
            char what[64];
            GetDlgItemText(dlg, ID_FINDWHAT, what, sizeof what);
            std::string s = std::string("Looking for \"") + what + "\"" +
                            (IsDlgButtonChecked(dlg, ID_MATCHCASE) ? ", matching case" : "");
            demostatus(s.c_str());
            return TRUE;
        }
        case IDCANCEL:
            // A modeless dialog is destroyed, not ended with EndDialog. Clearing demofind lets the
            // next Find command create a new dialog and stops demorun's loop from offering
            // messages to a window that is gone.
            DestroyWindow(dlg);
            demofind = nullptr;
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL CALLBACK ABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND) {
        // Whatever command arrives closes the box, so Esc works like the Ok button; both callers
        // ignore the result.
        EndDialog(dlg, 1);
        (void)wp;
        return TRUE;
    }
    return FALSE;
}
