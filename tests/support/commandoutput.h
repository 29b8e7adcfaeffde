// What a shell command prints on its standard output, whole ("" when it cannot be run).
#pragma once

#include <string>

std::string commandoutput(const std::string& command);
