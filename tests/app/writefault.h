// Test helper: the nth write through the file layer from the arming on fails, once.
#pragma once

#include "osfile.h"

struct WriteFault {
    long nth = 0, seen = 0, fired = 0;
    static long hook(OsOp op, int, size_t, void* context) {
        auto* f = static_cast<WriteFault*>(context);
        if (op != OS_WRITE || ++f->seen != f->nth) return 0;
        f->fired++;
        return -1;
    }
    void arm(long n) {
        nth = n;
        ossetfaulthook(&WriteFault::hook, this);
    }
    static void disarm() { ossetfaulthook(nullptr, nullptr); }
};
