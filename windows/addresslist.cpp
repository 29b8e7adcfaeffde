// The address list: every user by name (administrator program). The chosen address goes to the
// address window, locked for the administrator in mode Open.
#include "boardwindows.h"
#include "mailstore.h"

static void addresschoose(HWND dialog) {
    if (windowkind(dialog) != CMD_KIND_ADDRESS) return;
    LRESULT i = SendDlgItemMessage(dialog, ID_LIST, LB_GETCURSEL, 0, 0);
    std::string id;
    if (i >= 0)
        id = blocktext(reinterpret_cast<HLOCAL>(SendDlgItemMessage(dialog, ID_LIST, LB_GETITEMDATA,
                                                                   static_cast<WPARAM>(i), 0)));
    // A lock that cannot be written ends the program: nothing else could ever release it.
    if (listchoose(dialog, DB_ADDRESS, id.c_str(), TRUE) != 1) return;
    PostMessage(hwndMain, UM_COMMAND, CMD_SHOW_ADDRESS, 0);
    if (dialog == ListWindow) PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
}

BOOL ADDRESSLISTWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        titleuser(dialog);
        centerwindow(dialog);
        addresslistfill(dialog);
        return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_CLOSE: PostMessage(dialog, WM_COMMAND, CMD_CLOSE, 0); return TRUE;
    case WM_COMMAND:
        if (wParam == CMD_CLOSE || wParam == IDCANCEL) {  // "&Cancel", or Escape
            listcancel(dialog);
            return TRUE;
        }
        if (listchosen(wParam, lParam)) {
            addresschoose(dialog);
            return TRUE;
        }
        return FALSE;
    case UM_COMMAND:
        switch (wParam) {
        case CMD_SET_MODE: windowmodeset(dialog, lParam); break;
        case CMD_CLOSE:
            listdatafree(dialog, ID_LIST);
            windowdestroy(dialog);
            break;
        }
        return TRUE;
    }
    return FALSE;
}
