// The codes left in isamerrno; isamerrmsg gives their texts (isamerr.cpp).
#pragma once

enum IsamError {
    ISAM_ENOERROR = 0,
    ISAM_EBADDB = 1,       // "Invalid database handle"
    ISAM_EBADINDEX = 2,    // "Invalid index handle"
    ISAM_EBUSY = 3,        // "Database in use; cannot perform operation"
    ISAM_ENOCURRENT = 4,   // "No current record"
    ISAM_ENOMEM = 5,       // "Out of memory"
    ISAM_ENOTALLOWED = 6,  // "Operation not allowed for this index"
    ISAM_EIO = 7,          // "Error reading or writing file"
    ISAM_ENOINDEX = 8,     // "Unknown index name"
    ISAM_ECBT = 9,         // "Error from cbt level"
    ISAM_ENOFILE = 10,     // "File not found"
    ISAM_EKEYLONG = 11,    // "Key too long for current buffer size"
    ISAM_ECORRUPT = 12,    // "Isam index file possibly corrupted"
    ISAM_ETOOMANY = 13,    // "Too many indexes for one database"
    ISAM_ENOMARK = 14,     // "No marked record" (set by no operation)
    ISAM_ERENAME = 15,     // "Cannot rename data base" (set by no operation)
    ISAM_ENAME = 16,       // "Cannot construct name of file"
    ISAM_EDUPINDEX = 17,   // "New index name duplicates existing index name"
    ISAM_ENOFIELD = 18,    // "Field name is not name of existing field"
    ISAM_ECOPYSELF = 19,   // "Cannot copy database to itself" (set by no operation)
    ISAM_EBLOCKSIZE = 20,  // "Block size too big for buffer pool"
    ISAM_EOVERWRITE = 21,  // "Cannot overwrite existing index file" (set by no operation)
    ISAM_EINITDONE = 22,   // "isaminit already called"
};
