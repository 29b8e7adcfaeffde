// The file that tells tests what the core shows (LARK_SHOWN): rewritten whole, through a
// temporary file and a rename, whenever it changed, so that a reader never sees half of it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gtkint.h"

void gprobewrite(void) {
    static std::string last;
    const char* path = std::getenv("LARK_SHOWN");
    if (!path || !*path) return;
    std::string now((size_t)platformshown(nullptr, 0), '\0');
    platformshown(now.data(), (int)now.size() + 1);
    if (now == last) return;
    std::string tmp = std::string(path) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return;
    bool ok = std::fwrite(now.data(), 1, now.size(), f) == now.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), path) == 0) last = now;
}
