// The engine's one pool of block buffers: made by cbtinit, destroyed by cbtexit.
#include "cbtint.h"

static BufferPool* enginepool;

int cbtinit(int16_t nbuffers, int16_t size) {
    cbterrno = CBT_OK;
    if (enginepool) {
        cbterrno = CBT_EINITDONE;
        return -1;
    }
    if (nbuffers == 0)
        nbuffers = 5;
    else if (nbuffers < 4)
        nbuffers = 4;
    if (size < BLK_MINBUFFER) size = 512;
    enginepool = poolcreate(size, nbuffers);
    if (!enginepool) {
        cbterrno = CBT_ENOMEM;
        return -1;
    }
    return 1;
}

int16_t cbtblocksize() { return enginepool ? enginepool->size : 0; }

BufferPool* cbtpool() { return enginepool; }

int cbtexit() {
    cbterrno = CBT_OK;
    if (!enginepool) {
        cbterrno = CBT_ENOINIT;
        return -1;
    }
    int failure = CBT_OK;
    for (CbtHandle* h = cbthandles; h;) {
        CbtHandle* next = h->next;  // h is freed by its close
        if (cbtclose(h) < 0 && failure == CBT_OK) failure = cbterrno;
        h = next;
    }
    // Every file is closed now, so no buffer is dirty; a failure here is kept all the same.
    if (pooldestroy(enginepool) < 0 && failure == CBT_OK) failure = CBT_EFLUSH;
    enginepool = nullptr;
    cbterrno = failure;
    return failure == CBT_OK ? 1 : -1;
}
