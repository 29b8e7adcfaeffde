// Records as plain values, for the readers that copy what they find out of the databases
// (export, search, the administrator's views) rather than edit it in the field buffers.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "mailstore.h"

// The databases of one action, opened and held from construction to destruction, on every path.
class HeldDatabases {
public:
    explicit HeldDatabases(std::initializer_list<int> numbers);
    ~HeldDatabases();
    HeldDatabases(const HeldDatabases&) = delete;
    HeldDatabases& operator=(const HeldDatabases&) = delete;
    bool ok() const { return ok_; }  // every one of them is open

private:
    std::vector<int> opened_;
    bool ok_ = true;
};

// The current record of the index, field by field, in record order (at least as many as the
// mail store's database has); false when it cannot be read.
bool recordvalues(IsamDb* db, IsamIndex* index, std::vector<std::string>* fields);
