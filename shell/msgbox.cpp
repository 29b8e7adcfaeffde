// Questions, confirmations and the few errors that are not the error box's.
#include "shell.h"

int msgbox(int textId, int captionId, UINT style) {
    // The record window takes no input while the box is up. It is enabled again only when it
    // was enabled before: under a list window it stays disabled.
    BOOL recordwasdisabled = IsWindow(RecordWindow) ? EnableWindow(RecordWindow, FALSE) : TRUE;
    char text[80] = "";
    char caption[25] = "";
    LoadString(hInst, static_cast<UINT>(textId), text, sizeof text);
    LoadString(hInst, static_cast<UINT>(captionId), caption, sizeof caption);
    HWND focus = GetFocus();
    int button = MessageBox(hwndMain, text, caption, style);
    if (focus && IsWindow(focus)) SetFocus(focus);
    if (IsWindow(RecordWindow) && !recordwasdisabled) EnableWindow(RecordWindow, TRUE);
    return button;
}
