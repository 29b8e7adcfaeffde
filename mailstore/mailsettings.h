// What a program sets in the engine beneath the mail store before its first action, and the
// close of every database on the way out. The programs reach the engine only through the mail
// store.
#pragma once

// How long an action waits for a database another workstation holds, in milliseconds.
void mailsetlockwait(int milliseconds);
// How much each action waits for the disk, by its name in WIN.INI: "full", "normal" or "off"
// (any case); any other name is "full", the safe one.
void mailsetsync(const char* name);
// Closes and writes back every database still open; for a way out that skips the clean-up of
// the program's exit.
void mailcloseall(void);
