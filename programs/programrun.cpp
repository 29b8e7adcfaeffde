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

static void windownotice(LPCSTR summary, LPCSTR body) { gtknotify(PROGRAM_TITLE, "mail-unread", summary, body); }
static void terminalbell(void) { MessageBeep(0); }
static void terminalnotice(LPCSTR title) { terminaltitle(title, PROGRAM_TITLE); }

// Where to run when the command line does not say: WIN.INI [LARKPOST] Interface=window or
// terminal, else the terminal when there is one, else the window when there is a display;
// RUN_DEFAULT when there is neither.
static int defaultplace(void) {
    char v[32];
    GetProfileString("LARKPOST", "Interface", "", v, sizeof v);
    if (!lstrcmpi(v, "window")) return RUN_WINDOW;
    if (!lstrcmpi(v, "terminal")) return RUN_TERMINAL;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return RUN_TERMINAL;
    return gtkdisplayavailable() ? RUN_WINDOW : RUN_DEFAULT;
}

int programrun(const PROGRAMDEF* program, int where) {
    if (where == RUN_DEFAULT) where = defaultplace();
    if (where == RUN_DEFAULT) {
        std::fprintf(stderr,
                     "%s needs a terminal or a display, and has neither: start it in a terminal, or on the\n"
                     "desktop, where DISPLAY or WAYLAND_DISPLAY names the display (%s --window).\n",
                     program->name, program->name);
        return 1;
    }
    shellsignalsinstall();
    if (where == RUN_WINDOW) {
        gtkicon(larkiconsvg);
        if (!gtkopen(GetProgramName(), &chosen)) return 1;
        QuitHook = windowclose;
        MailNotice = {windownotice, nullptr, nullptr};
    } else {
        TERMSETTINGS settings;
        terminalsettings(&settings);
        if (!terminalopen(&settings, &chosen)) return 1;
        QuitHook = terminalclose;  // the quit flag ends the program at once: restore the screen first
        MailNotice = {nullptr, terminalbell, terminalnotice};
    }
    BACKEND be = chosen;
    be.wait = waitandpoll;
    platforminit(&be);
    registerprinterdrivers();
    Program = program;
    HINSTANCE inst = CreateProgramInstance(program->module, program->resources);
    int code = WinMain(inst, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    platformshutdown();
    if (where == RUN_WINDOW)
        gtkclose();
    else
        terminalclose();
    return code;
}
