// Runs a program found on PATH with an argument vector (never through a shell), in the C
// locale, and collects what it writes to its standard output.
#pragma once

#include <string>
#include <vector>

// The program's exit status, or -1 when it cannot be run, is killed, or takes longer than
// timeoutms.
int runprogram(const std::vector<std::string>& argv, std::string* out, int timeoutms = 10000);
