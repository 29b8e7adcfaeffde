// The mouse pointer: the shape set last and the display count, shown by the back end.
#include "core.h"

HCURSOR SetCursor(HCURSOR c) {
    HCURSOR old = core.cursor;
    core.cursor = c;
    cursorupdate();
    return old;
}

int ShowCursor(BOOL show) {
    core.cursorcount += show ? 1 : -1;
    cursorupdate();
    return core.cursorcount;
}

int cursorshape(void) {
    if (core.cursorcount < 0 || !core.cursor) return BKC_NONE;
    UINT_PTR v = (UINT_PTR)core.cursor;
    return v >= BKC_ARROW && v <= BKC_CROSS ? (int)v : BKC_ARROW;
}

void cursorupdate(void) {
    int shape = cursorshape();
    if (shape == core.shownshape) return;
    core.shownshape = shape;
    if (core.be.cursor) core.be.cursor(core.be.ctx, shape);
}
