// Records as plain values, for the readers that copy what they find out of the databases
// (export, search, the administrator's views) rather than edit it in the field buffers.
#pragma once

#include <string>
#include <vector>

#include "isam.h"
#include "mailstore.h"

// The current record of the index, field by field, in record order (at least as many as the
// mail store's database has); false when it cannot be read.
bool recordvalues(IsamDb* db, IsamIndex* index, std::vector<std::string>* fields);
