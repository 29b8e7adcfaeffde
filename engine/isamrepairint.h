// Internals of the repair shared by its sources: the data file read through a
// window, what the old index file still holds, the plan of changes to the data
// file, and the new index file.
#pragma once

#include <cstdint>
#include <map>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <vector>

#include "isamrepair.h"

// An index definition as the new index file will hold it.
struct RepairDef {
    int16_t id;  // 1 to 63
    std::string name;
    std::vector<std::string> fields;  // spelt as in the data file header
    std::vector<int16_t> fieldnos;
};

// The data file, read through a window of its bytes.
struct RepairData {
    int fd;
    int64_t size;
    std::vector<std::string> fieldnames;
    int32_t firstrecord;
    std::vector<uint8_t> window;
    int64_t windowstart;
    IsamRepairProgress progress;
    void* context;
};

// Reads the header (7 when it is not one, or shorter than the file says).
int repairheader(RepairData* d);
// The bytes [offset, offset + count) of the data file, or null (isamerrno 7)
// when they cannot be read. REQUIRES: offset + count <= d->size, count <= 65536.
const uint8_t* repairbytes(RepairData* d, int64_t offset, int count);

// What an entry of the old index file says is at an offset of the data file: a
// free span of size bytes (id 0), or a record whose key for the index with that
// id is key.
struct RepairClaim {
    int16_t id;
    int16_t size;
    std::string key;
};

// What the old index file still holds.
struct RepairOld {
    bool present = false;   // the file exists
    bool headerok = false;  // its header block checks
    int16_t blocksize = 0;  // as its header gives it, when headerok
    long blocks = 0, leaves = 0;
    bool physical = false;                  // a leaf holds the definition of the Physical Index
    std::vector<RepairDef> defs;            // sound definitions; fieldnos filled
    std::map<int32_t, RepairClaim> claims;  // by data file offset
    std::vector<std::string> lines;
};
// Reads every block of the index file that looks like a leaf. -1 only when the
// file exists and cannot be read (7).
int repairreadold(const std::string& idxname, const std::vector<std::string>& fieldnames, RepairOld* old);

// One span of the data file as it will be after the repair: length > 0 a record,
// < 0 a free span.
struct RepairSpan {
    int32_t offset;
    int16_t length;
};

struct RepairPlan {
    std::vector<RepairSpan> spans;
    std::map<int64_t, int16_t> words;                // length words to write, by offset
    std::vector<std::pair<int64_t, int64_t>> saved;  // pieces for the side file: offset, count
    int64_t end;                                     // the data file's length afterwards
    std::vector<std::string> lines;
};
// Walks the data file's chain of spans and plans its mending, with what the old
// index file claims as the evidence where the chain is damaged.
int repairwalk(RepairData* d, const RepairOld& old, RepairPlan* plan);

// A record's key under a definition: the id byte, then each key field's value
// with its NUL. REQUIRES: values has a value for every field.
std::string repairkey(const RepairDef& def, const std::vector<std::string_view>& values);
// The longest key an index file of this block size takes from the engine.
size_t repairlongestkey(int16_t blocksize);
// Saves the planned pieces to the side file (made like the data file when it is
// new), then writes the length words and cuts the data file, each made durable
// before the next step.
int repairapply(RepairData* d, const RepairPlan& plan, const std::string& sidefile, std::vector<std::string>* lines);

// Builds the index file at name from the definitions and the planned spans.
int repairbuild(RepairData* d, const RepairPlan& plan, const std::vector<RepairDef>& defs, int16_t blocksize,
                const std::string& name, IsamRepairReport* report);

// The database's own lock, on a descriptor of its data file through which the
// repair reads and writes: 10 no data file, 3 in use here or elsewhere.
int repairlock(const std::string& datname, int* fd);
// Repairs a database whose lock is held on lockfd, which is closed before the
// repaired database is opened and checked.
int repairlocked(const char* base, const std::string& datname, const std::string& idxname, int lockfd,
                 const IsamRepairOptions* options, IsamRepairReport* report);

// A name as the reports quote it.
inline std::string repairquoted(const std::string& name) { return "\"" + name + "\""; }

// Makes a file's contents durable (7 on failure).
int repairsync(int fd);

// Makes path anew, empty, with the owner (where this user may give it), group and
// mode of like before anything is written to it: the descriptor, or -1 (7) with
// the reason in lines. Where the owner cannot be kept, lines says so.
int repairmakefile(const std::string& path, const struct stat& like, std::vector<std::string>* lines);
