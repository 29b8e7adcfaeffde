// The procedure of every record window: what all of them do, and their steps for the rest.
#include "boardwindows.h"
#include "mailwindows.h"
#include "print.h"
#include "windowdef.h"

static void run(void (*step)(HWND), HWND dialog) {
    if (step) step(dialog);
}

static void recordcommand(const RECORDWINDOW& w, HWND dialog, WPARAM command, LPARAM lParam) {
    switch (command) {
    case CMD_SET_MODE:
        windowmodeset(dialog, lParam);
        // A new record: nothing to delete, list or print yet, and the window empty once made.
        if (windowmode(dialog) == CMD_MODE_NEW && w.clear) {
            controlsenable(dialog, FALSE, CMD_DELETE, CMD_LIST, CMD_PRINT, 0);
            PostMessage(dialog, UM_COMMAND, CMD_CLEAR_RECORD, 0);
        }
        run(w.setmode, dialog);
        break;
    case CMD_CLEAR_RECORD: run(w.clear, dialog); break;
    case CMD_SAVE: run(w.save, dialog); break;
    case CMD_DELETE: run(w.remove, dialog); break;
    case CMD_PRINT:
        if (w.print) printrecord(dialog, *w.print);
        break;
    case CMD_CLOSE:
        if (w.database && windowmode(dialog) == CMD_MODE_OPEN && lParam != CLOSE_DELETED) recordunlock(w.database);
        run(w.close, dialog);
        recorddestroy(dialog);
        break;
    default:
        if (w.command) w.command(dialog, command, lParam);
        break;
    }
}

BOOL recordwindow(const RECORDWINDOW& w, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        titleuser(dialog);
        centerwindow(dialog);
        run(w.init, dialog);
        return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_COMMAND:
        switch (wParam) {
        case IDCANCEL:  // Escape: as Close
        case CMD_CLOSE: recordclose(dialog); return TRUE;
        case CMD_LIST: recordlist(dialog, windowkind(dialog)); return TRUE;
        }
        if (w.control && w.control(dialog, wParam, lParam)) return TRUE;
        [[fallthrough]];
    case UM_COMMAND: recordcommand(w, dialog, wParam, lParam); return TRUE;
    }
    return FALSE;
}
