// Running a program on a back end: the terminal it was started in, or a window on the desktop.
// Either way the re-index request is looked at after every wait for input.
#include <unistd.h>

#include <cstdio>

#include "window.h"
#include "printers.h"
#include "programs.h"
#include "terminal.h"

static BACKEND chosen;

// The back end's wait, bounded so that a request that arrived just before the wait began is
// seen within a second.
static void waitandpoll(void* ctx, DWORD timeout) {
    chosen.wait(ctx, timeout < 1000 ? timeout : 1000);
    shellsignalspoll();
}

static void windowclose(void) { gtkclose(); }

// Where to run when the command line does not say: WIN.INI [LARKPOST] Interface=window or
// terminal, else the terminal when there is one, else the window when there is a display.
static int defaultplace(void) {
    char v[32];
    GetProfileString("LARKPOST", "Interface", "", v, sizeof v);
    if (!lstrcmpi(v, "window")) return RUN_WINDOW;
    if (!lstrcmpi(v, "terminal")) return RUN_TERMINAL;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return RUN_TERMINAL;
    return gtkdisplayavailable() ? RUN_WINDOW : RUN_TERMINAL;
}

int programrun(const PROGRAMDEF* program, int where) {
    if (where == RUN_DEFAULT) where = defaultplace();
    shellsignalsinstall();
    if (where == RUN_WINDOW) {
        if (!gtkopen(GetProgramName(), &chosen)) return 1;
        QuitHook = windowclose;
    } else {
        TERMSETTINGS settings;
        terminalsettings(&settings);
        if (!terminalopen(&settings, &chosen)) return 1;
        QuitHook = terminalclose;  // the quit flag ends the program at once: restore the screen first
    }
    BACKEND be = chosen;
    be.wait = waitandpoll;
    platforminit(&be);
    registerprinterdrivers();
    Program = program;
    HINSTANCE inst = CreateProgramInstance(program->module, program->resources);
    int code = WinMain(inst, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    platformshutdown();
    if (where == RUN_WINDOW) gtkclose();
    else terminalclose();
    return code;
}
