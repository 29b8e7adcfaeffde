// Where a PDF or PostScript document goes: a new file per document, never one that exists.
#pragma once

#include <cstdio>
#include <string>

// "~" and "~/..." are the home directory; a relative path is taken from the home directory too,
// since the program's current directory is wherever it happened to be started.
std::string outputresolve(const std::string& path);

// Creates the file of a document at target, resolved. A folder (an existing directory, or a path
// ending in "/") gets "SHORT-YYYYMMDD-HHMMSS" with ext, SHORT being the program's short name; a
// file name is used as it is. A name that is taken gets "-2", "-3" ... before its extension. 0 when no file can be made.
FILE* outputcreate(const std::string& target, const char* ext, std::string* made);

// Why no file could be made at path (resolved) with errno err, for the user; a long path is
// shown by its end.
std::string outputwhy(const std::string& path, int err);
