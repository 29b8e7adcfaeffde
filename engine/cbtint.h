// Internals of the B-tree level shared by its sources: the engine's lists of
// files and handles, handle validation, and the header block of an index file.
#pragma once

#include <cstdint>

#include "cbt.h"
#include "fileformat.h"

// The engine's lists, newest first.
extern CbtFile* cbtfiles;      // files with an open handle
extern CbtHandle* cbthandles;  // open handles

// 1 when the handle is in the list of open handles and its CbtFile is open;
// else -1 with cbterrno 15 (handle) or 14 (file). Only after it passed may the
// handle, handle->file and handle->file->bf be used.
int cbtvalid(const CbtHandle* handle);

// The header block (block 0); its layout: docs/file-format.md.
// REQUIRES: block holds at least CBT_HEADERSIZE bytes.
uint16_t cbtchecksum(const uint8_t* block);
void cbtputheader(const CbtFile* file, uint8_t* block);
// Copies the header fields into the file; -1 with cbterrno 12 when the checksum is wrong.
int cbtgetheader(CbtFile* file, const uint8_t* block);

// Writes the in-memory header to block 0 of the file at once, unless it holds
// it already: 1, or -1 with cbterrno 6 (the block could not be read) or 8 (not
// written).
// REQUIRES: file->bf is open.
int cbtwriteheader(const CbtFile* file);
// Whether the in-memory header differs from block 0: 1, 0, or -1 (6 or 9).
int cbtheaderchanged(const CbtFile* file);
