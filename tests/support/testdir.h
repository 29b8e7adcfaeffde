// A fresh directory under /tmp for one test, and WIN.INI in it.
#pragma once

#include <string>
#include <vector>

struct TestDir {
    std::string path;  // without a final "/"
    explicit TestDir(const char* prefix = "lark");
    ~TestDir();  // removes it with everything in it
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Writes WIN.INI as these lines at path and points $WININI at it.
void testwinini(const std::string& path, const std::vector<std::string>& lines);
