// The local heap: movable blocks behind small handles and fixed blocks whose handle is their
// address, under a size limit. In checking mode a movable block really moves whenever its lock
// count falls to zero, and the bytes it leaves are poisoned and kept aside for a while, so a
// pointer kept past its unlock reads poison (or, under AddressSanitizer, is reported at once).
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "core.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

static const size_t defaultlimit = 64u << 20;
static const unsigned char poisonbyte = 0xDB;
static const unsigned char freshbyte = 0xCD;  // an allocation without LMEM_ZEROINIT, when checking
static const size_t quarantineblocks = 256;

struct Block {
    char* p;
    UINT size;
    int locks;
    bool movable;
};

struct Heap {
    HandleSpace handles;                      // movable blocks
    std::unordered_map<char*, Block*> fixed;  // fixed blocks by address
    size_t used = 0;
    size_t limit = defaultlimit;
    bool checking = false;
    std::deque<std::pair<char*, UINT>> quarantine;
    int stalewrites = 0;
};
static Heap heap;

// Counts the poisoned bytes that were written, and poisons them again so each counts once.
static int checkpoison(char* p, UINT n) {
    int bad = 0;
    UNPOISON(p, n);
    for (UINT i = 0; i < n; i++)
        if ((unsigned char)p[i] != poisonbyte) {
            bad++;
            p[i] = (char)poisonbyte;
        }
    POISON(p, n);
    return bad;
}

static void release(char* p, UINT n) {
    if (!heap.checking) {
        free(p);
        return;
    }
    memset(p, poisonbyte, n);
    POISON(p, n);
    heap.quarantine.emplace_back(p, n);
    while (heap.quarantine.size() > quarantineblocks) {
        auto [q, qn] = heap.quarantine.front();
        heap.quarantine.pop_front();
        heap.stalewrites += checkpoison(q, qn);
        UNPOISON(q, qn);
        free(q);
    }
}

static char* obtain(UINT n) { return (char*)malloc(n ? n : 1); }

static Block* blockof(HLOCAL h) {
    UINT_PTR v = (UINT_PTR)h;
    if (v == 0) return nullptr;
    if (v <= 0xFFFF) return (Block*)handleget(heap.handles, h);
    auto it = heap.fixed.find((char*)h);
    return it == heap.fixed.end() ? nullptr : it->second;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    if (heap.used + bytes > heap.limit) return nullptr;
    char* p = obtain(bytes);
    if (!p) return nullptr;
    if (flags & LMEM_ZEROINIT)
        memset(p, 0, bytes);
    else if (heap.checking)
        memset(p, freshbyte, bytes);
    auto* b = new Block{p, bytes, 0, (flags & LMEM_MOVEABLE) != 0};
    if (b->movable) {
        WORD h = handlenew(heap.handles, b);
        if (!h) {
            free(p);
            delete b;
            return nullptr;
        }
        heap.used += bytes;
        return (HLOCAL)(UINT_PTR)h;
    }
    heap.fixed[p] = b;
    heap.used += bytes;
    return (HLOCAL)p;
}

char* LocalLock(HLOCAL h) {
    Block* b = blockof(h);
    if (!b) return nullptr;
    if (b->locks < 255) b->locks++;
    return b->p;
}

// Moves an unlocked movable block to new memory, as the real heap may do at any time.
static void move(Block* b) {
    char* q = obtain(b->size);
    if (!q) return;
    memcpy(q, b->p, b->size);
    release(b->p, b->size);
    b->p = q;
}

BOOL LocalUnlock(HLOCAL h) {
    Block* b = blockof(h);
    if (!b || b->locks == 0) return FALSE;
    b->locks--;
    if (b->locks == 0 && b->movable && heap.checking) move(b);
    return b->locks > 0;
}

HLOCAL LocalFree(HLOCAL h) {
    Block* b = blockof(h);
    if (!b) return h;
    heap.used -= b->size;
    release(b->p, b->size);
    if (b->movable)
        handledrop(heap.handles, h);
    else
        heap.fixed.erase(b->p);
    delete b;
    return nullptr;
}

UINT LocalSize(HLOCAL h) {
    Block* b = blockof(h);
    return b ? b->size : 0;
}

HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags) {
    Block* b = blockof(h);
    if (!b) return nullptr;
    if (flags & LMEM_MODIFY) return h;
    if (heap.used - b->size + bytes > heap.limit) return nullptr;
    // A locked movable block and a fixed one stay where they are: they can only shrink, unless a
    // fixed block is allowed to move (it then gets a new address, which is its new handle).
    bool canmove = b->movable ? b->locks == 0 : (flags & LMEM_MOVEABLE) != 0;
    if (!canmove) {
        if (bytes > b->size) return nullptr;
        heap.used = heap.used - b->size + bytes;
        b->size = bytes;
        return h;
    }
    char* q = obtain(bytes);
    if (!q) return nullptr;
    memcpy(q, b->p, bytes < b->size ? bytes : b->size);
    if (bytes > b->size)
        memset(q + b->size, (flags & LMEM_ZEROINIT) || !heap.checking ? 0 : freshbyte, bytes - b->size);
    heap.used = heap.used - b->size + bytes;
    if (!b->movable) heap.fixed.erase(b->p);
    release(b->p, b->size);
    b->p = q;
    b->size = bytes;
    if (b->movable) return h;
    heap.fixed[q] = b;
    return (HLOCAL)q;
}

void localheaplimit(size_t bytes) { heap.limit = bytes; }
void localheapchecking(BOOL on) { heap.checking = on != 0; }
size_t localheapused(void) { return heap.used; }
int localheapblocks(void) { return (int)(heap.handles.live.size() + heap.fixed.size()); }

int localheapcheck(void) {
    int bad = heap.stalewrites;
    for (auto& [p, n] : heap.quarantine) bad += checkpoison(p, n);
    heap.stalewrites = 0;
    return bad;
}

void heapreset(void) {
    for (auto& [h, rec] : heap.handles.live) {
        Block* b = (Block*)rec;
        free(b->p);
        delete b;
    }
    for (auto& [p, b] : heap.fixed) {
        free(b->p);
        delete b;
    }
    for (auto& [p, n] : heap.quarantine) {
        UNPOISON(p, n);
        free(p);
    }
    heap.~Heap();
    new (&heap) Heap();
}
