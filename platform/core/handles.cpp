// Handle numbers: small, never reused at once, so a stale handle is refused.
#include "core.h"

WORD handlenew(HandleSpace& space, void* rec) {
    if (space.live.size() >= 0xFFFF) return 0;
    // Walk on from the last number handed out, so a freed one waits a full round.
    for (;;) {
        WORD w = space.next;
        space.next = (WORD)(space.next == 0xFFFF ? 1 : space.next + 1);
        if (!space.live.count(w)) {
            space.live[w] = rec;
            return w;
        }
    }
}

void* handleget(const HandleSpace& space, const void* handle) {
    UINT_PTR v = (UINT_PTR)handle;
    if (v == 0 || v > 0xFFFF) return nullptr;
    auto it = space.live.find((WORD)v);
    return it == space.live.end() ? nullptr : it->second;
}

void handledrop(HandleSpace& space, const void* handle) {
    UINT_PTR v = (UINT_PTR)handle;
    if (v != 0 && v <= 0xFFFF) space.live.erase((WORD)v);
}
