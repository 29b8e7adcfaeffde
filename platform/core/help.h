// The help viewer's records, shared by the viewer, the file reader and the test driver.
#pragma once

#include <string>
#include <vector>

#include "core.h"

struct HelpTopic {
    std::string name, title;
    std::vector<std::string> lines;
};

struct HelpFile {
    std::string title;
    std::vector<HelpTopic> topics;
};

struct HelpState {
    std::string path;
    HelpFile file;
    HWND hwnd;
    int topic;   // -1: the index
    int sel;     // the chosen title in the index
    int scroll;  // first line shown of a topic
};

// false, with why, when the file cannot be read (see textfileread).
bool helpread(const std::string& path, HelpFile* out, std::string* why);
HelpState* helpstate(void);  // 0 while the viewer is closed
