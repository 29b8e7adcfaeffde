// Driver settings in WIN.INI.
#include "printersettings.h"

#include <cstring>

// Reads and writes driver settings by section and key, and maps the stored paper name to an entry
// of this table, whose first entry is the fallback.
const PAPER Papers[] = {{"A4", 210, 297}, {"Letter", 215.9, 279.4}};
const int PaperCount = sizeof Papers / sizeof Papers[0];

std::string printersetting(LPCSTR driver, LPCSTR key) {
    char buf[1024];
    GetProfileString(driver, key, "", buf, sizeof buf);
    return buf;
}

const PAPER* papersetting(LPCSTR driver) {
    std::string name = printersetting(driver, "Paper");
    // The comparison ignores case, so "letter" finds Letter.
    for (int i = 0; i < PaperCount; i++)
        if (lstrcmpi(name.c_str(), Papers[i].name) == 0) return &Papers[i];
    return &Papers[0];
}

BOOL printersettingset(LPCSTR driver, LPCSTR key, const std::string& value) {
    return WriteProfileString(driver, key, value.c_str());
}
