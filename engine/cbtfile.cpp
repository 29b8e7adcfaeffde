// Index files: creating and opening them, the handles on their trees, flushing
// and closing. All handles of one file name share one CbtFile.
#include <cstring>

#include "alloc.h"
#include "byteorder.h"
#include "cbtint.h"
#include "jnl.h"
#include "lists.h"
#include "osfile.h"

int cbterrno;
CbtFile* cbtfiles;
CbtHandle* cbthandles;

int cbtvalid(const CbtHandle* handle) {
    if (!listhas(cbthandles, handle)) {
        cbterrno = CBT_ENOTOPEN;
        return -1;
    }
    const CbtFile* file = handle->file;
    if (!listhas(cbtfiles, file) || file->opencount < 1 || !file->bf) {
        cbterrno = CBT_EFILENOTOPEN;
        return -1;
    }
    return 1;
}

static CbtFile* findfile(const char* name) {
    for (CbtFile* f = cbtfiles; f; f = f->next)
        if (std::strcmp(f->name, name) == 0) return f;
    return nullptr;
}

static void freefile(CbtFile* file) {
    engfree(file->name);
    engfree(file);
}

// A CbtFile for the name, not yet in the list; null when out of memory.
static CbtFile* newfile(const char* name) {
    auto* file = engnew<CbtFile>();
    size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(engalloc(length));
    if (!file || !copy) {
        engfree(file);
        engfree(copy);
        return nullptr;
    }
    std::memcpy(copy, name, length);
    file->name = copy;
    return file;
}

static CbtHandle* newhandle(CbtFile* file, CbtCompare compare) {
    auto* handle = engnew<CbtHandle>();
    if (!handle) return nullptr;
    handle->file = file;
    handle->compare = compare ? compare : cbtcompare;
    handle->state = -2;
    handle->block = -1;
    handle->index = -1;
    return handle;
}

// The handle is linked in only once everything else has succeeded.
static CbtHandle* makeopen(CbtFile* file, CbtHandle* handle) {
    if (file->opencount == 0) {
        file->next = cbtfiles;
        cbtfiles = file;
    }
    ++file->opencount;
    handle->next = cbthandles;
    cbthandles = handle;
    return handle;
}

// Makes the file on disk: its first word first, so that blkopen can learn the
// block size, then the whole header block through the cache.
static int createfile(CbtFile* file, int16_t size) {
    int fd = oscreate(file->name);
    if (fd < 0) {
        cbterrno = CBT_ECREATE;
        return -1;
    }
    uint8_t word[2];
    putle16(word, size);
    bool written = blkwrite(fd, 0, sizeof word, word) > 0;
    if (osclose(fd) < 0) written = false;
    if (!written) {
        cbterrno = CBT_EWRITE;
        return -1;
    }
    BlockFile* bf = blkopen(file->name, cbtpool());
    if (!bf) {
        cbterrno = CBT_EOPEN;
        return -1;
    }
    file->blocksize = size;
    uint8_t* block = blknew(bf, 0);
    if (!block) {
        blkclose(bf);
        cbterrno = CBT_ENEWBLOCK;
        return -1;
    }
    cbtputheader(file, block);
    if (blkput(bf, block, 1) < 0) {
        blkclose(bf);
        cbterrno = CBT_EWRITE;
        return -1;
    }
    file->bf = bf;
    return 1;
}

CbtHandle* cbtcreate(const char* name, CbtCompare compare, int16_t size) {
    cbterrno = CBT_OK;
    // Checked before the size: without a pool every size would be too big.
    if (!cbtpool()) {
        cbterrno = CBT_ENOINIT;
        return nullptr;
    }
    if (size == 0)
        size = 512;
    else if (size < CBT_MINBLOCKSIZE)
        size = CBT_MINBLOCKSIZE;
    if (size > cbtblocksize()) {
        cbterrno = CBT_EBLOCKSIZE;
        return nullptr;
    }
    // Truncating a file that has open handles would corrupt it under them.
    if (!name || findfile(name)) {
        cbterrno = CBT_ECREATE;
        return nullptr;
    }
    CbtFile* file = newfile(name);
    CbtHandle* handle = file ? newhandle(file, compare) : nullptr;
    if (!handle) {
        if (file) freefile(file);
        cbterrno = CBT_ENOMEM;
        return nullptr;
    }
    if (createfile(file, size) < 0) {
        engfree(handle);
        freefile(file);
        return nullptr;
    }
    return makeopen(file, handle);
}

// Opens the block file and reads the header into the CbtFile.
static int openfile(CbtFile* file) {
    BlockFile* bf = blkopen(file->name, cbtpool());
    if (!bf) {
        cbterrno = blkerrno == BLK_EBLOCKSIZE ? CBT_EBLOCKSIZE : CBT_EOPEN;
        return -1;
    }
    int failure = CBT_OK;
    uint8_t* block = nullptr;
    if (bf->blocksize < CBT_MINBLOCKSIZE)
        failure = CBT_EDAMAGED;  // the header itself would not fit in a block
    else if (!(block = blkget(bf, 0)))
        failure = CBT_EREAD;
    else {
        if (cbtgetheader(file, block) < 0) failure = CBT_ECHECKSUM;
        if (blkrelease(bf, block) < 0 && failure == CBT_OK) failure = CBT_ERELEASE;
    }
    if (failure != CBT_OK) {
        blkclose(bf);
        cbterrno = failure;
        return -1;
    }
    file->bf = bf;
    return 1;
}

CbtHandle* cbtopen(const char* name, CbtCompare compare) {
    cbterrno = CBT_OK;
    if (!cbtpool()) {
        cbterrno = CBT_ENOINIT;
        return nullptr;
    }
    if (!name) {
        cbterrno = CBT_EOPEN;
        return nullptr;
    }
    CbtFile* file = findfile(name);
    bool first = !file;
    if (first && !(file = newfile(name))) {
        cbterrno = CBT_ENOMEM;
        return nullptr;
    }
    CbtHandle* handle = newhandle(file, compare);
    if (!handle) {
        if (first) freefile(file);
        cbterrno = CBT_ENOMEM;
        return nullptr;
    }
    // The header is read only by the first handle; from then on the copy in
    // memory is the authority.
    if (first && openfile(file) < 0) {
        engfree(handle);
        freefile(file);
        return nullptr;
    }
    return makeopen(file, handle);
}

// Flushes the file's blocks, then writes its header whatever became of that;
// the first failure's code is kept.
static int flushfile(const CbtFile* file) {
    int failure = CBT_OK;
    // A header about to change goes into the journal with the blocks, which is
    // then synced once for all of them.
    int changed = cbtheaderchanged(file);
    if (changed < 0)
        failure = cbterrno;
    else if (changed == 1 && jnlpreparefd(file->bf->fd, 0, file->blocksize) != 1)
        failure = CBT_EFLUSH;
    if (blkflush(file->bf) < 0 && failure == CBT_OK) failure = CBT_EFLUSH;
    if (cbtwriteheader(file) < 0 && failure == CBT_OK) failure = cbterrno;
    cbterrno = failure;
    return failure == CBT_OK ? 1 : -1;
}

int cbtflush(CbtHandle* handle) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    return flushfile(handle->file);
}

int cbtreread(CbtHandle* handle) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    CbtFile* file = handle->file;
    for (CbtHandle* h = cbthandles; h; h = h->next)
        if (h->file == file) {
            h->state = -2;
            h->block = -1;
            h->index = -1;
        }
    if (blkdiscard(file->bf) < 0) {
        cbterrno = CBT_EREAD;
        return -1;
    }
    uint8_t* block = blkget(file->bf, 0);
    if (!block) {
        cbterrno = CBT_EREAD;
        return -1;
    }
    int failure = cbtgetheader(file, block) < 0 ? CBT_ECHECKSUM : CBT_OK;
    if (blkrelease(file->bf, block) < 0 && failure == CBT_OK) failure = CBT_ERELEASE;
    cbterrno = failure;
    return failure == CBT_OK ? 1 : -1;
}

int cbtclose(CbtHandle* handle) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    CbtFile* file = handle->file;
    int failure = flushfile(file) < 0 ? cbterrno : CBT_OK;
    listremove(&cbthandles, handle);
    engfree(handle);
    if (--file->opencount == 0) {
        if (blkclose(file->bf) < 0 && failure == CBT_OK) failure = CBT_ECLOSE;
        listremove(&cbtfiles, file);
        freefile(file);
    }
    cbterrno = failure;
    return failure == CBT_OK ? 1 : -1;
}
