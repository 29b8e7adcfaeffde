// Questions, confirmations and the few errors that are not the error box's.
#include <string>

#include "shell.h"

int msgboxfor(int textId, const char* name, int captionId, UINT style) {
    // Taken before the record window is disabled, which moves the focus out of it.
    HWND focus = GetFocus();
    // The record window takes no input while the box is up. It is enabled again only when it
    // was enabled before: under a list window it stays disabled.
    BOOL recordwasdisabled = IsWindow(RecordWindow) ? EnableWindow(RecordWindow, FALSE) : TRUE;
    char format[160] = "";
    char caption[25] = "";
    LoadString(hInst, static_cast<UINT>(textId), format, sizeof format);
    LoadString(hInst, static_cast<UINT>(captionId), caption, sizeof caption);
    std::string text = format;
    if (size_t at = text.find("%s"); name && at != std::string::npos) text.replace(at, 2, name);
    int button = MessageBox(hwndMain, text.c_str(), caption, style);
    // Every window says so when its record is written: what it shows is saved from here on.
    if (textId == STR_SAVED || textId == STR_SENT) typedsaved(RecordWindow);
    // Enabled first, so that the focus goes back into a window that takes input.
    if (IsWindow(RecordWindow) && !recordwasdisabled) EnableWindow(RecordWindow, TRUE);
    if (focus && IsWindow(focus)) SetFocus(focus);
    return button;
}

int msgbox(int textId, int captionId, UINT style) { return msgboxfor(textId, nullptr, captionId, style); }
