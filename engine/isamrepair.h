// Repair of a database: the index file is rebuilt from the data file, which
// describes itself (a gapless chain of spans, each record its field values in
// order), so every record whose write reached the data file is kept.
//
// The steps, under the database lock:
//  1. The index definitions: those given, else those the old index file still
//     holds (found by reading every leaf block, whatever the tree above them),
//     then any required ones the old file lacks.
//  2. The data file is walked span by span. Where the chain breaks (a torn or
//     lost write), the walk resumes where a sound chain starts again and the
//     bytes between become free space; when none starts again the file is cut
//     at the break. A record whose values do not fill its span is freed, unused
//     bytes after a record's values become free space, and adjacent free spans
//     are merged. A free span that a sound run follows is believed over an old
//     index file that still names records inside it. A record whose key is too
//     long for an index stays, as the engine leaves it, without that entry. Every byte taken out of use is first saved to the side file
//     (the data file's name with ".CUT"), where it is appended behind a line
//     "offset O length N".
//  3. A new index file is built beside the old one (".NEW"): the definitions,
//     every record's keys, every free span.
//  4. The old index file is kept as a backup (".BAK") and the new one takes its
//     place; the database is checked; when it is clean the backup is removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IsamRepairIndex {
    std::string name;
    std::vector<std::string> fields;  // key fields in key order
};

// Called now and then on long work: what is being done ("data file", "index
// file"), how far, out of how much.
using IsamRepairProgress = void (*)(const char* stage, int64_t done, int64_t total, void* context);

struct IsamRepairOptions {
    // When given: the database's indexes, used instead of any the old index file
    // holds (field names are matched without regard to case); empty for a
    // database without indexes. Without it, and without required, a repair whose
    // old index file is missing or yields no definition (not even the Physical
    // Index's, which every index file holds) is refused.
    const std::vector<IsamRepairIndex>* indexes = nullptr;
    // When given: indexes the database must have; those the old index file lacks
    // (by name, without regard to case) are added.
    const std::vector<IsamRepairIndex>* required = nullptr;
    // When given with required: the fields the database must have, in record
    // order; a data file that holds other fields gets no required index.
    const std::vector<std::string>* fields = nullptr;
    IsamRepairProgress progress = nullptr;
    void* context = nullptr;
};

struct IsamRepairReport {
    std::vector<std::string> lines;        // what was found and done, in words, in order
    std::vector<std::string> problems;     // what the check of the repaired database still finds
    std::vector<IsamRepairIndex> indexes;  // the definitions the new index file holds
    long records = 0;
    long unkeyed = 0;      // records kept without the entry of an index their key is too long for
    long freespans = 0;    // recorded in the new index file
    long unusedspans = 0;  // free spans that could not be recorded (they stay unused)
    long savedbytes = 0;   // bytes saved to the side file by this repair
    bool cut = false;      // the data file was cut short
    std::string sidefile;  // its name, when bytes were saved
};

// Repairs the database. 1 when it checks clean afterwards; -1 with isamerrno:
// 3 another program has it open, 10 no data file, 7 the data file's header is
// damaged or a file could not be read or written, 18 a given index names no
// field of the database, 12 the indexes cannot be known (nothing is changed) or
// the repaired database still has problems (listed in report.problems). The
// report says what was found and done either way.
int isamrepair(const char* base, const IsamRepairOptions* options, IsamRepairReport* report);

// A database of a set, as its owner defines it.
struct IsamRepairDb {
    std::string base;
    std::vector<std::string> fields;       // in record order
    std::vector<IsamRepairIndex> indexes;  // required
};

// Repairs every database of the set whose data file exists. Every one is locked
// first: when any is in use by another program, nothing is changed and the result
// is -1 with isamerrno 3 (reports[i] of that database says so). Otherwise 1 when
// every database checks clean afterwards, else -1. reports gets one per database.
int isamrepairall(const std::vector<IsamRepairDb>& dbs, IsamRepairProgress progress, void* context,
                  std::vector<IsamRepairReport>* reports);
