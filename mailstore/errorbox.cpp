// The error box through which the application reports every failure: first in
// its own words, then, when an engine call failed, in the engine's.
#include <cstdlib>
#include <string>

#include "isam.h"
#include "mailstore.h"

static void report(const char* text, BOOL quit) {
    char caption[80] = "";
    LoadString(MailInstance, STR_ERROR, caption, sizeof caption);
    MailShowError(text, caption);
    if (isamerrno != ISAM_ENOERROR) MailShowError(isamerrmsg(isamerrno), caption);
    // Whoever called cannot go on without the memory or database it lacks, so
    // the program ends here instead of returning into that code.
    if (quit) {
        MailExit(1);
        std::exit(1);
    }
}

void errorbox(int number, BOOL quit) {
    char text[256] = "";
    LoadString(MailInstance, number, text, sizeof text);
    report(text, quit);
}

void errorboxfor(int number, const char* name, BOOL quit) {
    char format[256] = "";
    LoadString(MailInstance, number, format, sizeof format);
    std::string text = format;
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    report(text.c_str(), quit);
}
