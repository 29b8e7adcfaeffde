// The codes left in blkerrno.
#pragma once

enum BlkError {
    BLK_OK = 0,
    BLK_ENOPOOL = 1,     // the pool is not a live pool
    BLK_ENOMEM = 2,      // out of memory
    BLK_ENOBUFFER = 3,   // no buffer can be reused: all pinned, or every dirty one failed to write
    BLK_EIO = 4,         // a file open, read or write failed (a short transfer included)
    BLK_ENOTPINNED = 5,  // the data pointer is not a buffer pinned by this file
    BLK_EPINNED = 6,     // a buffer of a file being closed was still pinned
    BLK_EBLOCKSIZE = 7,  // the file's block size is larger than the pool's buffers
    BLK_ENOTOPEN = 8,    // the block file is not open
    BLK_ERANGE = 9,      // a size, count or block number out of range (pool buffers below 26
                         // bytes or none; a file whose block size is below 1; a negative block)
    BLK_EBADBLOCK = 10,  // a block's bytes failed the caller's check (blkgetchecked)
};
