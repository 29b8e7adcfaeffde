// The settings of a printer driver, kept in WIN.INI in the section named after the driver:
//   Paper=A4 | Letter       (A4 when missing or unknown)
//   Output=file or folder   PDF and PS: where documents go instead of the port
//   Destination=name        CUPS: the destination instead of the device name or the default
#pragma once

#include <string>

#include "platform.h"

struct PAPER {
    LPCSTR name;
    double wmm, hmm;
};
extern const PAPER Papers[];  // A4, Letter
extern const int PaperCount;

const PAPER* papersetting(LPCSTR driver);
std::string printersetting(LPCSTR driver, LPCSTR key);
BOOL printersettingset(LPCSTR driver, LPCSTR key, const std::string& value);
