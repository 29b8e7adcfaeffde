// CUPS destinations and jobs. Names are checked against what lpstat reports before they reach
// lp, and lp gets them as arguments of their own, so no setting can add an option.
#include "cups.h"

#include <algorithm>
#include <sstream>

#include "platform.h"
#include "runprogram.h"

// Turns lpstat's output into destination names and a default, and picks from them where a job
// goes. cupsdestination asks CUPS afresh on each call and returns an empty string when no reported
// name fits; cupsmissing then asks again to word the reason. The chosen name later goes to
// cupssubmit, which runs lp.
bool cupsdestinations(std::vector<std::string>* names, std::string* dflt) {
    names->clear();
    dflt->clear();
    std::string out;
    if (runprogram({"lpstat", "-e"}, &out) != 0) return false;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) names->push_back(line);
    // "system default destination: NAME", or "no system default destination"
    out.clear();
    if (runprogram({"lpstat", "-d"}, &out) == 0) {
        const std::string key = "system default destination: ";
        size_t at = out.find(key);
        if (at != std::string::npos) {
            std::string name = out.substr(at + key.size());
            // Drops the line end; for a name of blanks alone npos + 1 is 0, so everything is
            // erased.
            name.erase(name.find_last_not_of("\r\n \t") + 1);
            *dflt = name;
        }
    }
    return true;
}

std::string cupsdestination(const std::string& device) {
    std::vector<std::string> names;
    std::string dflt;
    if (!cupsdestinations(&names, &dflt)) return "";
    auto known = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    std::string chosen = printersetting("CUPS", "Destination");
    // A stored destination has no fallback: if it is not reported, the result is empty even when
    // the device or the default is known.
    if (chosen.empty()) chosen = known(device) ? device : dflt;
    return !chosen.empty() && known(chosen) ? chosen : "";
}

// Call this after cupsdestination has returned an empty string; it does not test whether the name
// it reports is really unknown.
std::string cupsmissing(const std::string& device) {
    std::vector<std::string> names;
    std::string dflt;
    if (!cupsdestinations(&names, &dflt)) return CUPS_NOTRUNNING;
    if (names.empty()) return CUPS_NODESTINATIONS;
    std::string chosen = printersetting("CUPS", "Destination");
    if (chosen.empty() && dflt.empty())
        return "CUPS has no destination \"" + device + "\" and no default one: choose one in Printer Setup.";
    return "CUPS has no destination \"" + (chosen.empty() ? dflt : chosen) + "\": choose one in Printer Setup.";
}

int cupssubmit(const std::string& destination, const std::string& file, const PAPER* paper) {
    std::string media = std::string("media=") + paper->name;
    std::string out;
    // The -- ends lp's options, so a file name starting with a dash stays a file name.
    int rc = runprogram({"lp", "-d", destination, "-t", GetProgramName(), "-o", media, "--", file}, &out);
    return rc == 0 ? 1 : -1;
}
