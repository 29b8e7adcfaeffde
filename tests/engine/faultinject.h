// Test helper: makes the Nth file operation of a kind fail (or a write short)
// through the file layer's fault hook. Counting starts at install().
#pragma once

#include "osfile.h"

struct FaultPlan {
    OsOp op = OS_READ;
    long nth = 0;         // 1-based; 0 = never
    long result = -1;     // -1 fail; k > 0: transfer only k bytes
    bool sticky = false;  // fail every operation of the kind from the Nth on
    long seen = 0;        // operations of the kind seen so far
    long fired = 0;       // how many were made to fail

    static long hook(OsOp op, int, size_t, void* context) {
        auto* p = static_cast<FaultPlan*>(context);
        // A seek is part of a read or write; open and create count as one kind.
        OsOp kind = op == OS_CREATE ? OS_OPEN : op;
        if (kind != p->op) return 0;
        ++p->seen;
        if (p->nth == 0 || p->seen < p->nth || (!p->sticky && p->seen > p->nth)) return 0;
        ++p->fired;
        return p->result;
    }
    void install() {
        seen = fired = 0;
        ossetfaulthook(&FaultPlan::hook, this);
    }
    static void remove() { ossetfaulthook(nullptr, nullptr); }
};
