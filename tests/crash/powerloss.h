// Power loss as the crash test makes it. In the child every write, sync,
// creation and removal through the file layer is first recorded in a log: for
// a write the file, offset, the bytes it covers as they were and the file's
// length; for a removal the file's bytes. After the kill the log is walked
// back: a write after the last sync of its file is kept, lost or torn (each of
// its 512-byte sectors kept or lost), at random and independently of the
// others, so any subset of the unsynced writes may have reached the disk; so is
// a truncation (kept or lost, its bytes back); a
// creation or removal after the last sync of the directory may be undone.
// Bytes lost beyond a file's old end read as zeros.
#pragma once

#include <random>
#include <string>

// Child: counts every write through the file layer from now on, records the
// operations above in logfd first (-1: no record), and kills the process with
// SIGKILL just before write number killat, counted from 1 (0: never).
void writewatch(int logfd, long killat);
// The writes counted so far.
long writecount();

struct PowerCut {
    long entries;   // in the log
    long unsynced;  // writes that could be lost
    long lost;      // writes lost whole
    long torn;      // writes torn
    long undone;    // creations and removals undone
};

// Makes the power cut on the files the log names. -1 when the log or a file
// cannot be read or written.
int powercut(const std::string& logpath, std::mt19937& gen, PowerCut* cut);
