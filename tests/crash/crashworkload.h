// The workload of the crash test: the mail programs' actions on the five
// databases, each opening the databases it needs, holding them, changing records
// and closing them again, one action after another until the process is killed.
//
// Every action is written to the log before it changes anything, and its end
// after its last database is closed, one line each (written whole, so a kill
// never leaves half a line):
//   B                   an action begins
//   + DB V1<TAB>V2...   a record it will add (DB is the database's number 0-4)
//   - DB V1<TAB>V2...   a record it will take away
//   D WRITES            it is done, after WRITES writes through the file layer
#pragma once

#include <string>

// Runs until killed. tag makes the new user IDs of this run unique; readyfd gets
// one byte when the state is loaded. Returns only when an engine call fails,
// with a number that names the step.
int crashworkload(const std::string& dir, unsigned seed, const std::string& tag, int logfd, int readyfd);
