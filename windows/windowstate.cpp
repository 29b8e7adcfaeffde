// What every record and list window keeps of itself, the cancel of a list, and Delete in a
// record window of a lockable database.
#include "boardwindows.h"
#include "mailaction.h"

void windowmodeset(HWND dialog, LPARAM modekind) { SetWindowLong(dialog, DWL_USER, static_cast<LONG>(modekind)); }

int windowmode(HWND dialog) { return LOWORD(GetWindowLong(dialog, DWL_USER)); }

int windowkind(HWND dialog) { return HIWORD(GetWindowLong(dialog, DWL_USER)); }

void listcancel(HWND dialog) {
    if (dialog == RecordWindow) SendMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
}

void recordwindowdelete(HWND dialog, int number, UINT caption, MailLinks links, const HLOCAL* idblock) {
    if (windowmode(dialog) != CMD_MODE_OPEN) return;
    if (msgbox(STR_ASKDELETE, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    int result;
    {
        MailAction act({number, linksdatabase(links)});
        if (!act) return;
        result = recordremove(number);
        // The record goes with every link of it, or stays with all of them.
        if (result == 1 && (linksdelete(links, blocktext(*idblock).c_str()) != MAILWRITE_DONE || !act.commit()))
            result = STR_DELETEFAILED;
    }
    if (result != 1) {
        recordrefused(result);
        return;
    }
    PostMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, CLOSE_DELETED);
}
