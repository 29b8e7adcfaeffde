// The warning at start-up about a database directory on a mount that can lose
// records when several workstations share it. The program goes on: what the
// options show is not always what happens (a workstation alone on the mount
// loses nothing; a server's own caches are not seen at all), and refusing would
// shut an office out of its mail over a guess; isamtool fscheck tells for sure.
#include <string>
#include <vector>

#include "isam.h"
#include "mailstore.h"
#include "mountcheck.h"

void mountwarn(void) {
    std::string dir = DbDir;
    dir = dir.substr(0, dir.rfind('/') + 1);  // DbDir is a prefix of the file names
    std::vector<std::string> problems = mountwarnings(dir.empty() ? "." : dir);
    if (problems.empty()) return;
    // Short lines, a box does not wrap them: each problem by the option it names.
    std::string text = "The database directory\n" + dir + "\nis on a mount that can lose mail:";
    for (const std::string& p : problems) text += "\n- " + p.substr(0, p.find(':'));
    text += "\nAsk the administrator: isamtool fscheck\ntells what the directory lacks.";
    HWND focus = GetFocus();
    MessageBox(focus, text.c_str(), " WARNING ", MB_OK | MB_ICONEXCLAMATION);
    if (focus) SetFocus(focus);
}
