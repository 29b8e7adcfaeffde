// The workload of the crash test: the mail programs' actions on the five
// databases, each opening the databases it needs, holding them, joining them
// into one change, changing records, committing and closing them again.
//
// Every action is written to the log before it changes anything, one line each
// (written whole, so a kill never leaves half a line):
//   B                   an action begins
//   + DB V1<TAB>V2...   a record it will add (DB is the database's number 0-4)
//   - DB V1<TAB>V2...   a record it will take away
//   C                   every change is made: the commit begins
//   D                   the commit reported success
//   F                   a call failed: the action was rolled back
#pragma once

#include <string>

// Runs `actions` actions (0: until killed). tag makes the new user IDs of this
// run unique; ready is called once the state is loaded. Returns 0 after the
// last action; a number that names the step when the state cannot be loaded,
// or, with stopatfailure, when an action fails.
int crashworkload(const std::string& dir, unsigned seed, const std::string& tag, int logfd, void (*ready)(),
                  long actions, bool stopatfailure);
