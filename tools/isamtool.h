// isamtool's pieces: value escapes, and the operations that the command line
// and batch mode share.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "isam.h"

using Strings = std::vector<std::string>;

// Exit codes.
enum { TOOL_DONE = 0, TOOL_FAILED = 1, TOOL_USAGE = 2 };

// Values travel tab-separated; inside a value "\\" stands for a backslash,
// "\t" for a tab and "\n" for a newline. Any other byte but NUL is itself.
std::string toolescape(const std::string& value);
// False when the text holds a backslash not followed by \, t or n.
bool toolunescape(const std::string& text, std::string* value);
// Splits a line at its tabs and unescapes each field.
bool toolsplit(const std::string& line, Strings* fields);

// Where an operation's results go: records and reports to out, the reason for a
// failure into *error.
struct ToolOutput {
    FILE* out;
    std::string error;
    bool batch;  // batch mode: record lines begin "record\t", problems "problem\t"
};

// Pointers to count values from v[from] on, then a null, as the engine takes them.
std::vector<const char*> toolpointers(const Strings& v, size_t from, size_t count);

// One operation on an open database; args as on the command line after BASE.
// Returns TOOL_DONE, TOOL_FAILED or TOOL_USAGE (error set).
int toolrun(IsamDb* db, const std::string& command, const Strings& args, ToolOutput* o);
// Whether the command acts on an open database (toolrun knows it).
bool tooldbcommand(const std::string& command);

// Prints the check's problems prefixed with the base name; TOOL_FAILED when any.
int toolcheck(IsamDb* db, const std::string& base, FILE* out);

// isamtool fscheck DIR [OTHER]: the exit code (TOOL_USAGE for a wrong count of directories).
int toolfscheck(const Strings& dirs);

// isamtool repair BASE [--index NAME FIELD...]...: the exit code.
int toolrepair(const std::string& base, const Strings& args);
