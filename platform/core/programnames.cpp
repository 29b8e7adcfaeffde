// The names of the program the platform runs for, as the program gives them at start-up.
#include <string>

#include "platform.h"

static std::string programname, programshortname;

void SetProgramNames(LPCSTR name, LPCSTR shortname) {
    programname = name ? name : "";
    programshortname = shortname ? shortname : "";
}

LPCSTR GetProgramName(void) { return programname.c_str(); }

LPCSTR GetProgramShortName(void) { return programshortname.c_str(); }
