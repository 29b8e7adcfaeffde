// The command line of both programs.
#include <cstdio>
#include <cstring>

#include "programs.h"

#define VERSION "2.0"

// The caller picks the stream: stdout when help was asked for, stderr after a bad argument, so
// that the complaint does not mix with piped output.
static void usage(const PROGRAMDEF* program, FILE* out) {
    fprintf(out, "Usage: %s [--window | --terminal] [--help] [--version]%s\n\n", program->name,
            program->admin ? " [--reindex PID] [--repair]\n       [--export-mbox USER FILE]" : " [--export-mbox FILE]");
    fprintf(out, "%s\n\n",
            program->admin ? "The administrator program of Larkpost, the office mail and bulletin board:\n"
                             "mail, bulletins and topics, the user accounts (Address menu), and the\n"
                             "databases, which it creates when they are missing."
                           : "Larkpost, the office mail and bulletin board: mail, bulletins and topics.");
    // This text and the option texts below are the printf format itself, so a percent sign added
    // to one must be written twice.
    fprintf(out,
            "The databases are in the directory named by DBPath in section [LARKPOST] of\n"
            "WIN.INI, else in the current directory. WIN.INI is $WININI, else\n"
            "$XDG_CONFIG_HOME/larkpost/win.ini, else ~/.config/larkpost/win.ini.\n\n"
            "It runs in the terminal it was started in, or in a window on the desktop when\n"
            "started without a terminal or when [LARKPOST] Interface=window is set.\n\n"
            "  --window       runs in a window on the desktop (needs DISPLAY or WAYLAND_DISPLAY)\n"
            "  --terminal     runs in the terminal\n"
            "  --help         this text\n"
            "  --version      the version\n");
    if (!program->admin)
        fprintf(out,
                "  --export-mbox FILE\n"
                "                 after the logon, writes your in-tray and the mail you sent to FILE\n"
                "                 as an mbox, which any mail client opens (mutt -f FILE), and ends\n");
    if (program->admin)
        fprintf(out,
                "  --reindex PID  has the running larkadmin or larkpost with process number PID\n"
                "                 (one of your own) add the indexes its databases lack\n"
                "  --repair       rebuilds the index files of the five databases from their data\n"
                "                 files, when no program has them open (see the administrator's\n"
                "                 guide)\n"
                "  --export-mbox USER FILE\n"
                "                 after your logon, writes USER's in-tray and the mail USER sent to\n"
                "                 FILE as an mbox, which any mail client opens (mutt -f FILE)\n");
}

int programmain(const PROGRAMDEF* program, int argc, char** argv) {
    SetProgramNames("Larkpost", "larkpost");
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        usage(program, stdout);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("%s (Larkpost) %s\n", program->name, VERSION);
        return 0;
    }
    // Neither of these two goes through programrun, so they work without opening a window or a
    // terminal screen.
    if (program->admin && argc == 2 && strcmp(argv[1], "--repair") == 0) return repairrun(program->name);
    if (program->admin && argc == 3 && strcmp(argv[1], "--reindex") == 0) return reindexsend(program->name, argv[2]);
    // The user's form has no name to give, and null makes mboxrun take whoever logs on. The
    // administrator's form names the user before the file, hence the count of 4 there.
    if (!program->admin && argc == 3 && strcmp(argv[1], "--export-mbox") == 0)
        return mboxrun(program, nullptr, argv[2]);
    if (program->admin && argc == 4 && strcmp(argv[1], "--export-mbox") == 0) return mboxrun(program, argv[2], argv[3]);
    // Keeps this value only when there are no arguments; programrun then looks at WIN.INI, the
    // terminal and the display in turn.
    int where = RUN_DEFAULT;
    if (argc == 2 && strcmp(argv[1], "--window") == 0)
        where = RUN_WINDOW;
    else if (argc == 2 && strcmp(argv[1], "--terminal") == 0)
        where = RUN_TERMINAL;
    else if (argc > 1) {
        // Also reached by a known option with the wrong count or in the wrong program: larkpost
        // --repair ends here and names '--repair'.
        fprintf(stderr, "%s: unknown argument '%s'\n", program->name, argv[1]);
        usage(program, stderr);
        return 2;
    }
    return programrun(program, where);
}
