// The codes left in cbterrno. Only CBT_EBLOCKSIZE is told apart by the ISAM level.
#pragma once

enum CbtError {
    CBT_OK = 0,
    CBT_ECREATE = 1,        // the index file could not be created
    CBT_EOPEN = 2,          // the index file could not be opened
    CBT_ENOINIT = 3,        // the level is not initialised (no pool)
    CBT_ENOMEM = 5,         // out of memory
    CBT_EREAD = 6,          // a block (the header block included) could not be read
    CBT_ENEWBLOCK = 7,      // no buffer for a new block
    CBT_EWRITE = 8,         // a changed block could not be written or given back to the cache
    CBT_ERELEASE = 9,       // a block could not be released
    CBT_EFLUSH = 10,        // the file's blocks could not be flushed
    CBT_ECLOSE = 11,        // the block file could not be closed
    CBT_ECHECKSUM = 12,     // the header's checksum is wrong
    CBT_EBLOCKSIZE = 13,    // the block size is too big for the buffers
    CBT_EFILENOTOPEN = 14,  // the CbtFile is not open
    CBT_ENOTOPEN = 15,      // the handle is not open
    CBT_EBADINDEX = 16,     // the cursor's index lies outside the entries of its leaf
    CBT_EDUPKEY = 17,       // an equal key exists beside the new entry and duplicates are not allowed
    CBT_EDUPENTRY = 18,     // an entry with equal key and equal record pointer exists already
    CBT_EEMPTY = 19,        // the tree is empty
    CBT_EFREEBLOCK = 20,    // a block reached as a node is a free block
    CBT_ENOTFOUND = 21,     // the entry to delete or replace is not in the tree
    CBT_EDAMAGED = 22,      // the file holds bytes that cannot be right (a block size too small
                            // to hold the header block, ...)
    CBT_EINITDONE = 23,     // the level is initialised already
    CBT_ECHAIN = 24,        // a walk along the leaf chain came round again (a damaged link)
};
