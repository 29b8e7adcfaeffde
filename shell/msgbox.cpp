// Questions, confirmations and the few errors that are not the error box's.
#include "shell.h"

int msgbox(int textId, int captionId, UINT style) {
    // Taken before the record window is disabled, which moves the focus out of it.
    HWND focus = GetFocus();
    // The record window takes no input while the box is up. It is enabled again only when it
    // was enabled before: under a list window it stays disabled.
    BOOL recordwasdisabled = IsWindow(RecordWindow) ? EnableWindow(RecordWindow, FALSE) : TRUE;
    char text[80] = "";
    char caption[25] = "";
    LoadString(hInst, static_cast<UINT>(textId), text, sizeof text);
    LoadString(hInst, static_cast<UINT>(captionId), caption, sizeof caption);
    int button = MessageBox(hwndMain, text, caption, style);
    // Every window says so when its record is written: what it shows is saved from here on.
    if (textId == STR_SAVED || textId == STR_SENT) typedsaved(RecordWindow);
    // Enabled first, so that the focus goes back into a window that takes input.
    if (IsWindow(RecordWindow) && !recordwasdisabled) EnableWindow(RecordWindow, TRUE);
    if (focus && IsWindow(focus)) SetFocus(focus);
    return button;
}
