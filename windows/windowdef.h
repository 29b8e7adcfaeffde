// The descriptors of the record and list windows and the two procedures that run them. A window
// is its own file: its steps, and one descriptor that names them with the ways the main window
// opens it and what Print prints (windowtable.cpp lists the descriptors). A step a window does
// not have is 0.
#pragma once

#include "print.h"
#include "shell.h"

// A record window, the main window's RecordWindow. Its procedure titles and centres it, keeps
// the mode and kind CMD_SET_MODE brings, in mode New greys Delete, List and Print and clears it
// (when it has clear), shows in the caption whether it is active, takes Close and Escape
// (recordclose), List (recordlist) and Print, and in mode Open gives up the lock on the record
// of its database when it closes, unless it was deleted; the rest are its steps.
struct RECORDWINDOW {
    WINDOWDEF window;                        // its proc: recordwindowproc<this descriptor>
    int database = 0;                        // DB_*: the record it locks in mode Open; 0 none
    const PRINTLAYOUT* print = nullptr;      // what Print prints; none: Print does nothing
    void (*init)(HWND dialog) = nullptr;     // once made, titled and centred
    void (*setmode)(HWND dialog) = nullptr;  // the window for the mode and kind just kept
    void (*clear)(HWND dialog) = nullptr;    // CMD_CLEAR_RECORD
    void (*save)(HWND dialog) = nullptr;     // CMD_SAVE
    void (*remove)(HWND dialog) = nullptr;   // CMD_DELETE
    void (*close)(HWND dialog) = nullptr;    // CMD_CLOSE, before the window goes
    // Its own buttons and lists: TRUE when taken; the others go on as commands.
    BOOL (*control)(HWND dialog, WPARAM id, LPARAM lParam) = nullptr;
    // Its own commands beyond the steps.
    void (*command)(HWND dialog, WPARAM command, LPARAM lParam) = nullptr;
};

BOOL recordwindow(const RECORDWINDOW& w, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

template <const RECORDWINDOW& W>
BOOL recordwindowproc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return recordwindow(W, dialog, message, wParam, lParam);
}

// A list window: the main window's RecordWindow, or its ListWindow over the record window. Its
// procedure titles and centres it, shows in the caption whether it is active, keeps the mode and
// kind, and takes "&Cancel", Escape and the close box (listcancel), "&Select" and a double-click
// in the list (choose); the rest are its steps.
struct LISTWINDOW {
    WINDOWDEF window;                        // its proc: listwindowproc<this descriptor>
    void (*fill)(HWND dialog) = nullptr;     // once made, titled and centred
    void (*setmode)(HWND dialog) = nullptr;  // the list for the mode and kind just kept
    void (*choose)(HWND dialog) = nullptr;   // the entry chosen
    void (*cancel)(HWND dialog) = nullptr;   // in place of listcancel
    void (*close)(HWND dialog) = nullptr;    // CMD_CLOSE, before the window goes
    // Its own commands beyond the steps.
    void (*command)(HWND dialog, WPARAM command, LPARAM lParam) = nullptr;
};

BOOL listwindow(const LISTWINDOW& w, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

template <const LISTWINDOW& W>
BOOL listwindowproc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return listwindow(W, dialog, message, wParam, lParam);
}
