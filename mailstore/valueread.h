// Reading a record into its value, for the mail store's own readers.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "isam.h"
#include "mailschema.h"
#include "mailvalues.h"
#include "recordvalues.h"

template <typename V>
IsamDb* dbof() {
    return *maildbdef(V::database)->handle;
}

// The current record of the index. REQUIRES: V's database is held.
template <typename V>
bool readvalue(IsamIndex* index, V* out) {
    std::vector<std::string> f;
    if (!recordvalues(dbof<V>(), index, &f)) return false;
    for (size_t i = 0; i < std::size(V::fields); ++i) out->*V::fields[i] = std::move(f[i]);
    return true;
}
