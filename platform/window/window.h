// The graphical back end: the programs in one GTK 3 window that stands for the screen, drawn with
// cairo and pango. Every top-level window of the core (the main window, dialogs, menus, message
// boxes, the help viewer) is drawn inside it at its place, so that positions are the same on X11
// and Wayland. A program's main opens the window, hands the back end to the platform, runs, and
// closes it again:
//
//     BACKEND be;
//     if (!gtkopen(GetProgramName(), &be)) return 1;
//     platforminit(&be);
//     int code = program();
//     platformshutdown();
//     gtkclose();
//
// With LARK_SHOWN set to a file name, what the core shows (the titles, the active window's
// controls and texts, the focus) is written to that file after every change, for tests that
// drive the window from outside.
#pragma once

#include "../backend.h"

// A display is named in the environment (DISPLAY or WAYLAND_DISPLAY).
BOOL gtkdisplayavailable(void);
// Opens the window and fills the back end. FALSE, with the reason on stderr, when there is no
// display or it cannot be opened.
BOOL gtkopen(LPCSTR title, BACKEND* be);
void gtkclose(void);
// The window's icon, an SVG image, for the windows opened after it (0: none).
void gtkicon(LPCSTR svg);
// Shows a desktop notification through the freedesktop notification service (D-Bus), replacing
// the one shown before: from app, with an icon of the desktop's theme ("" none), the summary
// and the body (plain text). FALSE when there is no session bus. The answer arrives in the main
// loop's iterations, which the back end's wait runs.
BOOL gtknotify(LPCSTR app, LPCSTR icon, LPCSTR summary, LPCSTR body);
// The service's number of the notice shown last, once its answer has arrived; 0 before.
unsigned gtknotifylast(void);
