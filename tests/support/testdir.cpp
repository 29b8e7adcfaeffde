/*
 * Gives a test a scratch directory that lives as long as its object, and a WIN.INI to go with it.
 */
#include "testdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

TestDir::TestDir(const char* prefix) {
    std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp fills in the X's within name; if it fails, path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(name.data())) path = name;
}

TestDir::~TestDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
}

void testwinini(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& l : lines) out << l << "\n";
    out.close();
    setenv("WININI", path.c_str(), 1);
}
