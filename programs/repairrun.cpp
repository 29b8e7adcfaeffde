// "larkadmin --repair": every database of the database directory (DBPath in
// WIN.INI, else the current directory) repaired with the mail store's index
// definitions, after all five are locked: nothing is repaired while a program
// has any of them open.
#include <cstdio>
#include <string>
#include <vector>

#include "mailrepair.h"
#include "mailschema.h"
#include "mailstore.h"
#include "programs.h"
#include "shell.h"

// Long stages are shown as they go, on standard error.
static void progress(const char* stage, int64_t done, int64_t total, void*) {
    // Small stages stay silent: a data file total below 8 << 20 = 8388608 shows nothing. The two
    // returns also keep a zero total of these stages away from the division below.
    if (total < (8 << 20) && std::string(stage) == "data file") return;
    if (total < 200000 && std::string(stage) == "index file") return;
    // Multiplies before dividing, as whole-number done / total would stay 0 until the end: 3000000
    // of 12000000 gives 25. The carriage return overwrites the last figure, and only the final
    // call ends the line.
    fprintf(stderr, "\r%s %3d%%%s", stage, static_cast<int>(done * 100 / total), done == total ? "\n" : "");
}

int repairrun(LPCSTR name) {
    if (lockwaitread() != 1) {
        fprintf(stderr, "%s: LockWait in WIN.INI must be a number of seconds from 0 to %d\n", name, LOCKWAIT_MAX);
        return 1;
    }
    // The directory as the programs take it: a DBPath they refuse names no databases of theirs.
    char dir[DBPATH_READSIZE];
    dbpathread(dir, sizeof dir);
    int bad = dbdircheck(dir);
    if (bad == STR_DBDIRTOOLONG) {
        fprintf(stderr, "%s: DBPath in WIN.INI is longer than %d characters: %s\n", name, DBDIRMAX, dir);
        return 1;
    }
    if (bad != 1) {
        fprintf(stderr, "%s: cannot form database file names from DBPath in WIN.INI: %s\n", name, dir);
        return 1;
    }
    syncread();
    std::vector<IsamRepairReport> reports;
    MailRepair r = mailrepair(dir, progress, nullptr, &reports);
    for (size_t i = 0; i < reports.size(); ++i) {
        const char* db = maildbdef(DB_TOPIC + static_cast<int>(i))->name;
        for (const std::string& line : reports[i].lines) printf("%s: %s\n", db, line.c_str());
        for (const std::string& p : reports[i].problems) printf("%s: still wrong: %s\n", db, p.c_str());
        if (!reports[i].sidefile.empty())
            printf("%s: %ld bytes taken out of the data file are saved in %s\n", db, reports[i].savedbytes,
                   reports[i].sidefile.c_str());
    }
    fflush(stdout);
    if (r == MAILREPAIR_BUSY)
        fprintf(stderr, "%s: nothing was repaired: close larkadmin and larkpost everywhere, then try again\n", name);
    else if (r == MAILREPAIR_UNCLEAN)
        fprintf(stderr, "%s: the repair did not leave every database clean (see above)\n", name);
    return r == MAILREPAIR_CLEAN ? 0 : 1;
}
