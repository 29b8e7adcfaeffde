// Test helper: the file layer refuses to open for writing (EACCES, as for a file
// without write permission) every file whose name ends in one of the endings,
// while it lives; the read-only open that follows is let through.
#pragma once

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "osfile.h"

class RefuseWriting {
   public:
    explicit RefuseWriting(std::vector<std::string> endings) : endings_(std::move(endings)) {
        ossetfaulthook(&RefuseWriting::hook, this);
    }
    ~RefuseWriting() { ossetfaulthook(nullptr, nullptr); }
    RefuseWriting(const RefuseWriting&) = delete;
    RefuseWriting& operator=(const RefuseWriting&) = delete;

   private:
    static long hook(OsOp op, int, size_t, void* context) {
        const std::string path = osfaultpath ? osfaultpath : "";
        for (const std::string& e : static_cast<RefuseWriting*>(context)->endings_)
            if (op == OS_OPEN && path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0)
                return -EACCES;
        return 0;
    }
    std::vector<std::string> endings_;
};
