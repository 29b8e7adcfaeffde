// "larkpost --export-mbox FILE" and "larkadmin --export-mbox USER FILE": the program's own logon,
// then the mail written to FILE in place of the session, and the outcome told on the terminal
// once the program's screen is gone.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "mbox.h"
#include "programs.h"

static const char* Path;
static const char* User;  // null: the user who logs on
static MboxResult Result;

static int exportnow(void) {
    char domain[128];
    GetProfileString("LARKPOST", "MailDomain", MBOXDOMAIN, domain, sizeof domain);
    Result = mboxexport(User ? User : LogonId, Path, domain);
    return Result.result == 1 ? 0 : 1;
}

int mboxrun(const PROGRAMDEF* program, const char* user, const char* path) {
    // A directory that cannot take the file is told before the logon, not after it.
    std::string file = path;
    size_t slash = file.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    if (file.empty() || file.back() == '/' || access(dir.c_str(), W_OK | X_OK) != 0) {
        fprintf(stderr, "%s: cannot write a file named '%s'\n", program->name, path);
        return 1;
    }
    Path = path;
    User = user;
    Result = MboxResult();
    LogonTask = exportnow;
    int code = programrun(program, RUN_DEFAULT);
    LogonTask = nullptr;
    if (Result.result == 1) {
        printf("%s: %d mail%s of %s written to %s\n", program->name, Result.count, Result.count == 1 ? "" : "s",
               User ? User : "yours", path);
        return code;
    }
    // Refused or cancelled at the logon, or the export failed: nothing was written.
    fprintf(stderr, "%s: nothing exported%s%s\n", program->name, Result.error.empty() ? "" : ": ",
            Result.error.c_str());
    return code ? code : 1;
}
