// Keeping the cursors of all handles on a file on their entries while the entries
// of a leaf move. Cursors before the first or after the last entry never move.
// A cursor moved to another leaf counts the leaves of its walk afresh.
#include "cbttree.h"

static bool onleaf(const CbtHandle* c, const CbtFile* f, int32_t leaf) {
    return c->file == f && c->state == 1 && c->block == leaf;
}

static void setend(CbtHandle* c) {
    c->state = -3;
    c->block = -1;
    c->index = -1;
    c->hops = 0;
}

static void moveto(CbtHandle* c, int32_t block, int index) {
    c->block = block;
    c->index = static_cast<int16_t>(index);
    c->hops = 0;
}

void cursorsinserted(const CbtFile* f, int32_t leaf, int p) {
    for (CbtHandle* c = cbthandles; c; c = c->next)
        if (onleaf(c, f, leaf) && c->index >= p) ++c->index;
}

void cursorsremoved(const CbtFile* f, int32_t leaf, int p, int count, int32_t next) {
    for (CbtHandle* c = cbthandles; c; c = c->next) {
        if (!onleaf(c, f, leaf)) continue;
        if (c->index > p)
            --c->index;
        else if (c->index == p && p == count) {
            // The removed entry was the leaf's last: the following one is in the next leaf.
            if (next == 0)
                setend(c);
            else
                moveto(c, next, 0);
        }
    }
}

void cursorsfreed(const CbtFile* f, int32_t leaf, int32_t next) {
    for (CbtHandle* c = cbthandles; c; c = c->next) {
        if (!onleaf(c, f, leaf)) continue;
        if (next == 0)
            setend(c);
        else
            moveto(c, next, 0);
    }
}

void cursorsmoved(const CbtFile* f, int32_t leaf, int from, int32_t to, int delta) {
    for (CbtHandle* c = cbthandles; c; c = c->next)
        if (onleaf(c, f, leaf) && c->index >= from) moveto(c, to, c->index + delta);
}

void cursormovedone(const CbtFile* f, int32_t leaf, int index, int32_t to, int toindex) {
    for (CbtHandle* c = cbthandles; c; c = c->next)
        if (onleaf(c, f, leaf) && c->index == index) moveto(c, to, toindex);
}
