/*
 * Maps each registered state record to its destroy function, so that leftover records can be freed
 * together.
 */
#include "ctlstates.h"

#include <unordered_map>

namespace {
struct Registry {
    std::unordered_map<void*, void (*)(void*)> live;
    ~Registry() { ctlstatesfree(); }
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void ctlstateadd(void* st, void (*destroy)(void*)) { registry().live[st] = destroy; }

void ctlstateremove(void* st) { registry().live.erase(st); }

void ctlstatesfree(void) {
    std::unordered_map<void*, void (*)(void*)> left;
    // Emptying the map first keeps ctlstateremove calls from disturbing the loop.
    left.swap(registry().live);
    for (auto& [st, destroy] : left) destroy(st);
}
