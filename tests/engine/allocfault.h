// Test helper: makes the Nth engine allocation fail (or every one from the Nth on)
// through the allocation hook. Counting starts at install().
#pragma once

#include "alloc.h"

struct AllocFaultPlan {
    long nth = 0;  // 1-based; 0 = never
    bool sticky = false;
    long seen = 0;
    long fired = 0;

    static bool hook(size_t, void* context) {
        auto* p = static_cast<AllocFaultPlan*>(context);
        ++p->seen;
        if (p->nth == 0 || p->seen < p->nth || (!p->sticky && p->seen > p->nth)) return false;
        ++p->fired;
        return true;
    }
    void install() {
        seen = fired = 0;
        setallocfaulthook(&AllocFaultPlan::hook, this);
    }
    static void remove() { setallocfaulthook(nullptr, nullptr); }
};
