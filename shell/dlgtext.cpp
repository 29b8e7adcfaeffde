// Moving text between dialog controls and the movable text blocks of the local heap. A text
// block is sized to its text plus 2 bytes. Allocation and locking failures end the program
// through the error box.
#include <cstring>

#include "mailstore.h"
#include "shell.h"

// The old block is freed before the new one is allocated, so its text is lost and callers must
// keep the returned handle. A null block is simply allocated.
HLOCAL handlerealloc(HLOCAL block, UINT bytes, UINT flags) {
    // LocalFree returns null on success, so a non-null result means the block was not freed.
    if (block && LocalFree(block)) errorbox(STR_REALLOCFAILED, TRUE);
    HLOCAL fresh = LocalAlloc(flags, bytes);
    if (!fresh) errorbox(STR_REALLOCFAILED, TRUE);
    return fresh;
}

HLOCAL dlgtextget(HWND dialog, HLOCAL block, int controlId) {
    int n = static_cast<int>(SendDlgItemMessage(dialog, controlId, WM_GETTEXTLENGTH, 0, 0));
    if (n < 0) n = 0;
    block = handlerealloc(block, static_cast<UINT>(n) + 2, LHND);
    char* p = LocalLock(block);
    if (!p) {
        errorbox(STR_LOCKFAILED, TRUE);
        return block;
    }
    // The count includes the terminating zero: 5 characters give a block of 7 bytes and a count of
    // 6.
    GetDlgItemText(dialog, controlId, p, n + 1);
    LocalUnlock(block);
    return block;
}

void dlgtextset(HWND dialog, HLOCAL block, int controlId) {
    char* p = LocalLock(block);
    if (!p) {
        errorbox(STR_LOCKFAILED, TRUE);
        return;
    }
    SetDlgItemText(dialog, controlId, p);
    LocalUnlock(block);
}

// Source and target must be different blocks, since target is freed before the copy. Source stays
// locked meanwhile, so its pointer holds across the allocation.
HLOCAL handlecopy(HLOCAL target, HLOCAL source) {
    char* from = LocalLock(source);
    if (!from) {
        errorbox(STR_LOCKFAILED, TRUE);
        return target;
    }
    size_t n = strlen(from);
    target = handlerealloc(target, static_cast<UINT>(n) + 2, LHND);
    char* to = LocalLock(target);
    if (!to) {
        LocalUnlock(source);
        errorbox(STR_LOCKFAILED, TRUE);
        return target;
    }
    memcpy(to, from, n + 1);
    LocalUnlock(target);
    LocalUnlock(source);
    return target;
}

// The text must not point into the block, which is freed before the text is copied.
HLOCAL handleset(HLOCAL block, const char* text) {
    size_t n = strlen(text);
    block = handlerealloc(block, static_cast<UINT>(n) + 2, LHND);
    char* to = LocalLock(block);
    if (!to) {
        errorbox(STR_LOCKFAILED, TRUE);
        return block;
    }
    memcpy(to, text, n + 1);
    LocalUnlock(block);
    return block;
}
