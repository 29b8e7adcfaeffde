// What the two programs share around the shell: the command line, and running the shell on the
// terminal or in a window.
#pragma once

#include "shell.h"

// Runs the program: --help, --version and (administrator) --reindex PID, or the program itself
// on the terminal. Returns the exit code.
int programmain(const PROGRAMDEF* program, int argc, char** argv);

// Asks the running larkadmin or larkpost with that process number, which must belong to this
// user, to re-index its databases. 0, or 1 with the reason on stderr.
int reindexsend(LPCSTR name, LPCSTR pid);

// Repairs the five databases of the database directory: 0, or 1 when one stays damaged
// or a program has one open.
int repairrun(LPCSTR name);

// Has the user log on, then writes the mail of user (null: the one who logged on) to path as an
// mbox instead of running the session: 0, or 1 with the reason on stderr.
int mboxrun(const PROGRAMDEF* program, const char* user, const char* path);

// Runs WinMain on a back end: RUN_TERMINAL, RUN_WINDOW, or RUN_DEFAULT for the one WIN.INI names
// ([LARKPOST] Interface=terminal or window), else the terminal when the program has one, else the
// window. Returns its exit code.
enum { RUN_DEFAULT, RUN_TERMINAL, RUN_WINDOW };
// The window's icon, an SVG image (resources/larkpost.svg).
extern const char larkiconsvg[];
int programrun(const PROGRAMDEF* program, int where);
