// The repair of the five databases of a directory with the mail store's own definitions of
// their fields and indexes (the engine's repair, isamrepair.h, does the work).
#pragma once

#include <string>
#include <vector>

#include "isamrepair.h"

enum MailRepair {
    MAILREPAIR_CLEAN,   // every database checks clean afterwards
    MAILREPAIR_BUSY,    // a program has one open: nothing was changed
    MAILREPAIR_UNCLEAN  // something could not be repaired (the reports say what)
};

// Repairs every database in dir (a prefix, as DbDir) after all five are locked. reports gets
// one per database, in number order.
MailRepair mailrepair(const std::string& dir, IsamRepairProgress progress, void* context,
                      std::vector<IsamRepairReport>* reports);
