// What every record and list window keeps of itself, and the protocol with the main window
// when it closes.
#include "boardwindows.h"
#include "mailaction.h"

void windowmodeset(HWND dialog, LPARAM modekind) { SetWindowLong(dialog, DWL_USER, static_cast<LONG>(modekind)); }

int windowmode(HWND dialog) { return LOWORD(GetWindowLong(dialog, DWL_USER)); }

int windowkind(HWND dialog) { return HIWORD(GetWindowLong(dialog, DWL_USER)); }

void listcancel(HWND dialog) {
    if (dialog == RecordWindow) SendMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
}

BOOL listchosen(WPARAM wParam, LPARAM lParam) {
    return wParam == CMD_SELECT || (wParam == ID_LIST && HIWORD(lParam) == LBN_DBLCLK);
}

void windowdestroy(HWND dialog) {
    // Which instance is the window's own follows from the role it has now; a window that has
    // neither role any more owns nothing, so nothing is freed twice.
    if (dialog == ListWindow) {
        DestroyWindow(dialog);
        FreeProcInstance(ListProc);
        ListProc = 0;
        ListWindow = 0;
        if (IsWindow(RecordWindow)) EnableWindow(RecordWindow, TRUE);
    } else if (dialog == RecordWindow) {
        DestroyWindow(dialog);
        FreeProcInstance(RecordProc);
        RecordProc = 0;
        RecordWindow = 0;
    } else {
        DestroyWindow(dialog);
    }
}

void recordwindowdelete(HWND dialog, int number, UINT caption, int linknumber, IsamIndex** linkindex,
                        int linkfield, const HLOCAL* idblock) {
    if (windowmode(dialog) != CMD_MODE_OPEN) return;
    if (msgbox(STR_ASKDELETE, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    int result;
    {
        MailAction act({number, linknumber});
        if (!act) return;
        result = recordremove(number);
        // The record goes with every link of it, or stays with all of them.
        if (result == 1 && (linksdelete(linknumber, linkindex, linkfield, blocktext(*idblock).c_str()) != 1 ||
                            !act.commit()))
            result = STR_DELETEFAILED;
    }
    if (result != 1) {
        recordrefused(result);
        return;
    }
    PostMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, CLOSE_DELETED);
}

void recordwindowunlock(HWND dialog, int number, LPARAM closeflag) {
    if (windowmode(dialog) == CMD_MODE_OPEN && closeflag != CLOSE_DELETED) recordunlock(number);
}
