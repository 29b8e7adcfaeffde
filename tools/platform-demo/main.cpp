// The platform demo in the terminal: not installed; run from the build tree.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "demo.h"
#include "terminal.h"

namespace {

// The help file lies beside the program.
void findhelpfile(void) {
    char exe[400];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, (size_t)n) : std::string(".");
    // Keeps the directory with its slash: "/build/demo" becomes "/build/". After a failed
    // readlink, "." has no slash, npos + 1 wraps to 0, and the empty result leaves a name relative
    // to the current directory.
    dir = dir.substr(0, dir.rfind('/') + 1);
    std::snprintf(demohelpfile, sizeof demohelpfile, "%splatform-demo.hlp", dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    TERMSETTINGS set;
    // The defaults come first, so that the options can override them.
    terminalsettings(&set);
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--no-mouse")) {
            set.mouse = FALSE;
        } else if (!std::strcmp(argv[i], "--mono")) {
            set.colours = 0;
        } else {
            std::printf(
                "usage: %s [--no-mouse] [--mono]\n"
                "  --no-mouse  leave the mouse to the terminal (its own text selection)\n"
                "  --mono      no colours\n",
                argv[0]);
            // Asking for help exits with 0, an unknown option with 2.
            return std::strcmp(argv[i], "--help") ? 2 : 0;
        }
    }
    findhelpfile();
    BACKEND be;
    if (!terminalopen(&set, &be)) return 1;
    platforminit(&be);
    // What was opened before this is closed after it in reverse order.
    int code = demorun();
    platformshutdown();
    terminalclose();
    return code;
}
