/*
 * Keeps the ISAM error code in one global and turns a code into its text. The code is itself the
 * position in the table, so a lookup is a bounds check and an array read.
 */
#include "isam.h"

int isamerrno;

static const char* const isammessages[] = {
    "No Isam error",
    "Invalid database handle",
    "Invalid index handle",
    "Database in use; cannot perform operation",
    "No current record",
    "Out of memory",
    "Operation not allowed for this index",
    "Error reading or writing file",
    "Unknown index name",
    "Error from cbt level",
    "File not found",
    "Key too long for current buffer size",
    "Isam index file possibly corrupted",
    "Too many indexes for one database",
    "No marked record",
    "Cannot rename data base",
    "Cannot construct name of file",
    "New index name duplicates existing index name",
    "Field name is not name of existing field",
    "Cannot copy database to itself",
    "Block size too big for buffer pool",
    "Cannot overwrite existing index file",
    "isaminit already called",
};
// Catches a missing or surplus text (23 texts for codes 0 to 22), but not two texts that have
// changed places.
static_assert(sizeof isammessages / sizeof isammessages[0] == ISAM_EINITDONE + 1, "a text for every code");

const char* isamerrmsg(int code) {
    if (code < 0 || code >= static_cast<int>(sizeof isammessages / sizeof isammessages[0]))
        return "Unknown isam error number";
    return isammessages[code];
}
