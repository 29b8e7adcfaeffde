/*
 * Wraps calloc and free behind one optional, process-wide hook that is asked before each request.
 */
#include "alloc.h"

#include <cstdlib>

static AllocFaultHook faulthook;
static void* faultcontext;

void setallocfaulthook(AllocFaultHook hook, void* context) {
    faulthook = hook;
    faultcontext = context;
}

void* engalloc(size_t size) {
    if (faulthook && faulthook(size, faultcontext)) return nullptr;
    // calloc may return null for size 0, which callers would take for out of memory.
    return std::calloc(1, size == 0 ? 1 : size);
}

void engfree(void* p) { std::free(p); }
