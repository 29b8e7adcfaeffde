// The programs in a terminal: the terminal back end, with the re-index request looked at after
// every wait for input.
#include "printers.h"
#include "programs.h"
#include "terminal.h"

static BACKEND terminal;

// The terminal's wait, bounded so that a request that arrived just before the wait began is
// seen within a second.
static void waitandpoll(void* ctx, DWORD timeout) {
    terminal.wait(ctx, timeout < 1000 ? timeout : 1000);
    shellsignalspoll();
}

int terminalrun(const PROGRAMDEF* program) {
    shellsignalsinstall();
    TERMSETTINGS settings;
    terminalsettings(&settings);
    if (!terminalopen(&settings, &terminal)) return 1;
    BACKEND be = terminal;
    be.wait = waitandpoll;
    platforminit(&be);
    registerprinterdrivers();
    QuitHook = terminalclose;  // the quit flag ends the program at once: restore the screen first
    Program = program;
    HINSTANCE inst = CreateProgramInstance(program->module, program->resources);
    int code = WinMain(inst, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    platformshutdown();
    terminalclose();
    return code;
}
