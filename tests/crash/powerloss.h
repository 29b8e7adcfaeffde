// Power loss as the crash test makes it. In the child every write through the
// file layer is first recorded in an undo log: the file, the offset, the bytes
// the write covers as they were, and the file's length before it. After the
// kill the last writes are undone and the one before them is torn: each of its
// 512-byte sectors is kept or lost, as a disk keeps or loses what it had not yet
// written when the power went. Lost bytes beyond the old end of a file read as
// zeros where a later sector of the same write was kept.
#pragma once

#include <random>
#include <string>

// Child: counts every write through the file layer from now on, records it in
// undofd first (-1: no record), and kills the process with SIGKILL just before
// write number killat, counted from 1 (0: never).
void writewatch(int undofd, long killat);
// The writes counted so far.
long writecount();

struct PowerCut {
    long writes;  // in the log
    long kept;    // writes 0 to kept - 1 reached the disk whole
    bool torn;    // write kept reached it in part
};

// Undoes up to the log's last 25 writes, at random, and tears the write before
// them or not; half the time the write torn is one to a data file. -1 when the
// log or a file cannot be read or written.
int powerundo(const std::string& undopath, std::mt19937& gen, PowerCut* cut);
