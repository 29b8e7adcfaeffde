// Building an index file whole from its entries: they are inserted in the
// tree's own order, so that each lands in the last leaf, which stays in the
// cache, and the leaves fill as splits at the right-hand end leave them.
#include <algorithm>
#include <numeric>
#include <vector>

#include "cbtint.h"

int cbtbuild(const char* name, int16_t blocksize, const CbtEntry* entries, size_t count, CbtProgress progress,
             void* context) {
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [entries](size_t a, size_t b) {
        const CbtEntry &x = entries[a], &y = entries[b];
        const int c = cbtcompare(x.key, x.keylen, y.key, y.keylen);
        return c < 0 || (c == 0 && x.recptr < y.recptr);
    });
    CbtHandle* h = cbtcreate(name, nullptr, blocksize);
    if (!h) return -1;
    int r = 1;
    for (size_t i = 0; i < count && r == 1; ++i) {
        if (progress && i % 8192 == 0) progress(static_cast<int64_t>(i), static_cast<int64_t>(count), context);
        const CbtEntry& e = entries[order[i]];
        r = cbtinsert(h, e.key, e.keylen, e.recptr, e.dups);
    }
    const int err = cbterrno;
    if (cbtclose(h) != 1) return -1;
    cbterrno = err;
    return r;
}
