// The rollback journal of one database: a file beside its data and index files
// (BASE.JNL) that makes every action on them whole. Before a 512-byte sector of
// either file is overwritten for the first time in an action, the bytes it held
// when the action began are in the journal, and the journal is on disk (one
// write and one sync for all that a call overwrites); the
// files' sizes when it began are in its header. The action is committed by
// syncing both files and then retiring the journal (removing it). A journal
// found belongs to an action that never ended: whoever opens the database next
// plays it back under the lock before anything else.
//
// Inside an action each operation can be undone on its own: the sectors it
// overwrites are also kept in memory, as they were when it began.
//
// The journal guards the files' descriptors it is given; writes to the index
// file arrive through the block cache by descriptor (jnlguardfd). The format of
// the file is beside the code in jnl.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// How much is synced: off never syncs (whole against a program's death only);
// normal syncs all but the journal's retirement (a power cut may undo the last
// action, whole); full syncs that too.
enum JnlSync { JNL_SYNC_OFF = 0, JNL_SYNC_NORMAL = 1, JNL_SYNC_FULL = 2 };

enum JnlFile { JNL_DATA = 0, JNL_INDEX = 1 };

constexpr int64_t JNL_SECTOR = 512;

struct Jnl {
    Jnl* next = nullptr;         // the list of guarding journals
    std::string path;            // BASE.JNL
    int fd = -1;                 // the journal file, open from the first write on
    int files[2] = {-1, -1};     // the guarded files' descriptors (-1: none)
    int64_t size[2] = {-1, -1};  // their sizes as the lock holder knows them (-1: to be measured)
    int sync = JNL_SYNC_FULL;
    bool active = false;             // the action in progress has written
    bool unsynced = false;           // the journal was written since its last sync
    bool fresh = false;              // its name is not yet synced into the directory
    uint32_t nonce = 0;              // this action's, in every record
    int64_t start[2] = {0, 0};       // the files' sizes when the action began
    bool wrote[2] = {false, false};  // written in the action: synced at its commit
    int64_t end = 0;                 // bytes of the journal written in this action
    std::set<int64_t> kept[2];       // sectors whose old bytes are in the journal
    std::string super;               // the super-journal this action's journal names
    std::vector<uint8_t> unwritten;  // journal bytes gathered for its next write, at end
    // Writes to the files held back until the journal is synced, in order.
    struct Deferred {
        int file;
        int64_t offset;
        std::vector<uint8_t> bytes;
    };
    std::vector<Deferred> deferred;
    // The operation in progress.
    bool opwrote = false;
    int64_t opstart[2] = {0, 0};
    std::map<int64_t, std::vector<uint8_t>> opkept[2];  // sector → bytes when it began
};

// Starts guarding the files with the journal at path; nothing is read or written.
void jnlattach(Jnl* j, const std::string& path, int datafd, int indexfd);
// Stops guarding and closes the journal file (leaving it as it is).
void jnldetach(Jnl* j);

// Before a write of count bytes at offset to one of the files: its sectors' old
// bytes kept (and, with jnlwrite, the journal synced). 1, or -1 when the journal
// cannot be written: then the write must not be made.
int jnlprepare(Jnl* j, int file, int64_t offset, int64_t count);
int jnlwrite(Jnl* j, int file, int64_t offset, int64_t count);
// As jnlwrite, but the write itself is held back (a copy of the bytes) until
// jnlsettle, so that the journal is written and synced once for all of a step's
// writes. 1 or -1 (nothing held back).
int jnldefer(Jnl* j, int file, int64_t offset, const void* bytes, int64_t count);
// Whether a held-back write touches these bytes of the file (a read of them must
// settle first).
bool jnldeferred(const Jnl* j, int file, int64_t offset, int64_t count);
// The journal written and synced if it has to be, then the held-back writes
// made. 1, or -1: some were not made (the operation must be undone).
int jnlsettle(Jnl* j);
// The same for the file with this descriptor, if a journal guards it; 1 if none.
int jnlpreparefd(int fd, int64_t offset, int64_t count);
int jnlwritefd(int fd, int64_t offset, int64_t count);

// Whether a write at offset to the file with this descriptor only adds to what
// the file held when the guarding journal's action began: such a write needs
// nothing journaled and may wait for the action's next flush.
bool jnlbeyondstartfd(int fd, int64_t offset);

// The file's size: measured the first time, then followed through every write the
// journal guards (nobody else writes while the lock is held); measured again after
// an undo or rollback. -1 when it cannot be measured or there is no such file.
int64_t jnlsize(Jnl* j, int file);

// The operation in progress: begun (nothing kept yet), ended (kept for good), or
// undone: the sectors it overwrote and the files' sizes put back as they were
// when it began, its held-back writes dropped. 1 or -1 (the files could not be
// put back).
void jnlopbegin(Jnl* j);
void jnlopend(Jnl* j);
int jnlopundo(Jnl* j);

// Ends the action: commit syncs the files, then retires the journal (and, with
// full, syncs its removal); rollback puts back what the journal keeps, syncs the
// files, then retires it (a removal lost to a power cut only plays it back
// again, as does a journal naming a removed super-journal). Either is 1 at once
// when the action wrote nothing; -1 leaves the journal as it is.
int jnlsyncfiles(Jnl* j);
int jnlretire(Jnl* j);
// Ends the action without touching the file: for a journal that could not be
// retired after the change it belongs to was committed elsewhere (its
// super-journal removed). The next action cuts it first.
void jnlforget(Jnl* j);
int jnlcommit(Jnl* j);
int jnlrollback(Jnl* j);

// Names the super-journal in the journal (synced): from then on the action is
// committed exactly when that file is gone.
int jnlnamesuper(Jnl* j, const std::string& superpath);

// At open, under the lock, on the database's files as they are: a journal left
// behind is played back (or, when the super-journal it names is gone, only
// retired). 1 when there was none or it was dealt with; -1 when it could not be
// read or the files could not be put back (it then stays for the next opener).
int jnlrecover(const std::string& path, int datafd, const std::string& indexpath, int sync);

// The super-journal of a change over several databases: a file listing their
// journals, made and synced before any of them names it; removing it commits
// the change.
int jnlsupermake(const std::string& superpath, const std::vector<std::string>& journals, int sync);
int jnlsuperremove(const std::string& superpath, int sync);
// Whether the super-journal exists and lists the journal: 1, 0, or -1 when it
// cannot be read.
int jnlsuperlists(const std::string& superpath, const std::string& journal);
// Removes the super-journal once no journal it lists names it any longer.
void jnlsupertidy(const std::string& superpath);
// Tidies every super-journal beside the journal that lists it or is named after
// it (BASE-NUMBER.SJ for BASE.JNL): one whose change died before any journal
// named it is found in no other way.
// REQUIRES: the journal's database is locked.
void jnlsupersweep(const std::string& journal);
