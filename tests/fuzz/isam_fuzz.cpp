// Opens a database made of fuzzed bytes and walks every index and the Physical
// Index, reads every record reached, runs the check, then writes and deletes one
// record. Input: 2 bytes (little-endian) giving the length of the data file's
// bytes, those bytes, then the index file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "isam.h"
#include "isamcheck.h"

namespace {

const std::string& directory() {
    // A plain array: it outlives every destructor, so the exit handler may still read it.
    static char name[] = "/tmp/lark-fuzz-XXXXXX";
    static std::string dir = [] {
        if (!mkdtemp(name)) std::abort();
        // The fuzzer and the corpus run end through exit: the directory goes with them.
        std::atexit([] { std::filesystem::remove_all(name); });
        return std::string(name);
    }();
    return dir;
}

void put(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void walk(IsamDb* db, IsamIndex* index) {
    char buffer[600];
    char* values[64];
    int16_t len;
    if (isamnfields(db) >= 63) return;  // more values than this walk keeps pointers for
    // No cap on the steps: every walk must end on its own, whatever the files hold.
    int r = isamfirst(db, index);
    while (r == 1) {
        isamreclen(db, index, &len);
        isamread(db, index, values, buffer, sizeof buffer);
        r = isamnext(db, index);
    }
    if (index->id != 0) {
        isamlast(db, index);
        const char* keys[64] = {"a", "b", "c", "d"};
        for (size_t i = 4; i < 64; ++i) keys[i] = "";
        isamfind(db, index, keys);
        isamread(db, index, values, buffer, sizeof buffer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t dblen = static_cast<size_t>(data[0] | data[1] << 8);
    if (dblen > size - 2) dblen = size - 2;
    std::string base = directory() + "/FUZZDB";
    put(base + ".DB", data + 2, dblen);
    put(base + ".IDX", data + 2 + dblen, size - 2 - dblen);
    isamlockwait = 0;
    IsamDb* db = isamopen(base.c_str());
    if (!db) return 0;
    for (IsamIndex* x = db->indexes; x; x = x->next) walk(db, x);
    std::vector<std::string> problems;
    IsamStats stats;
    isamcheck(db, &problems, &stats);
    int n = isamnfields(db);
    if (n > 0 && n < 64) {
        std::vector<const char*> values(static_cast<size_t>(n), "fuzz");
        values.push_back(nullptr);
        IsamIndex* phys = isamindex(db, "Physical Index");
        if (phys && isamwrite(db, phys, values.data()) == 1) isamdelete(db, phys);
    }
    isamclose(db);
    return 0;
}
