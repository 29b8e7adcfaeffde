#include "cbt.h"

// Only the ASCII capitals are folded; every other byte, binary ones included,
// compares as it is.
static uint8_t fold(uint8_t c) { return c >= 0x41 && c <= 0x5A ? static_cast<uint8_t>(c + 0x20) : c; }

int cbtcompare(const uint8_t* a, int16_t alen, const uint8_t* b, int16_t blen) {
    if (alen == 0) return blen == 0 ? 0 : -1;
    if (blen == 0) return 1;
    int n = alen < blen ? alen : blen;
    for (int i = 0; i < n; ++i) {
        uint8_t x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (alen == blen) return 0;
    return alen < blen ? -1 : 1;
}
