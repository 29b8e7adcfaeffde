// The new index file of a repair: the index definitions, every record's keys and
// both entries of every free span, built whole by the tree level.
#include <algorithm>
#include <cstring>
#include <set>

#include "isamint.h"
#include "isamrepairint.h"
#include "osfile.h"

namespace {

struct Entry {
    std::string key;
    int32_t rec;
};

const uint8_t* bytesof(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int16_t lengthof(const std::string& s) { return static_cast<int16_t>(s.size()); }

std::string placekey(int32_t offset) {
    auto o = static_cast<uint32_t>(offset);
    return {'\xFE', static_cast<char>(o >> 24), static_cast<char>(o >> 16), static_cast<char>(o >> 8),
            static_cast<char>(o)};
}

std::string sizekey(int16_t size) {
    auto s = static_cast<uint16_t>(size);
    return {'\xFF', static_cast<char>(s >> 8), static_cast<char>(s)};
}

// The key as the tree compares it: A to Z taken as a to z.
std::string folded(std::string key) {
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return key;
}

std::string definitionkey(const std::string& name, const std::vector<std::string>& fields) {
    std::string key(1, '\0');
    key += name;
    key += '\0';
    for (const std::string& f : fields) {
        key += f;
        key += '\0';
    }
    return key;
}

// The keys of every record under every definition.
int recordkeys(RepairData* d, const RepairPlan& plan, const std::vector<RepairDef>& defs, size_t longest,
               std::vector<Entry>* entries, IsamRepairReport* report) {
    std::vector<std::string_view> values(d->fieldnames.size());
    for (const RepairSpan& s : plan.spans) {
        if (s.length < 0) continue;
        const uint8_t* body = repairbytes(d, s.offset + 2, s.length);
        if (!body) return -1;
        // The walk took out every record it did not find whole; under the lock
        // nothing can have changed one since.
        size_t at = 0;
        for (std::string_view& v : values) {
            const void* nul = std::memchr(body + at, 0, static_cast<size_t>(s.length) - at);
            if (!nul) {
                isamerrno = ISAM_EIO;
                return -1;
            }
            size_t end = static_cast<size_t>(static_cast<const uint8_t*>(nul) - body);
            v = std::string_view(reinterpret_cast<const char*>(body + at), end - at);
            at = end + 1;
        }
        ++report->records;
        bool unkeyed = false;
        for (const RepairDef& def : defs) {
            std::string key = repairkey(def, values);
            // As the engine leaves it: the record stays without this index's entry.
            if (key.size() > longest)
                unkeyed = true;
            else
                entries->push_back({std::move(key), s.offset});
        }
        report->unkeyed += unkeyed;
    }
    return 1;
}

// Both entries of every free span; a span whose entry by place the tree would
// take for another's (their offsets differ only in bytes A to Z against a to z,
// their sizes are equal) stays unused, as the engine leaves such spans.
void spanentries(const RepairPlan& plan, std::vector<Entry>* entries, IsamRepairReport* report) {
    std::set<std::pair<std::string, int32_t>> byplace;
    for (const RepairSpan& s : plan.spans) {
        if (s.length > 0) continue;
        auto size = static_cast<int16_t>(-s.length);
        std::string place = placekey(s.offset);
        if (!byplace.insert({folded(place), size}).second) {
            ++report->unusedspans;
            continue;
        }
        ++report->freespans;
        entries->push_back({place, size});
        entries->push_back({sizekey(size), s.offset});
    }
}

}  // namespace

std::string repairkey(const RepairDef& def, const std::vector<std::string_view>& values) {
    std::string key(1, static_cast<char>(def.id));
    for (int16_t no : def.fieldnos) {
        key += values[static_cast<size_t>(no)];
        key += '\0';
    }
    return key;
}

size_t repairlongestkey(int16_t blocksize) {
    return static_cast<size_t>(std::min<int>(cbtmaxkey(blocksize), cbtblocksize()));
}

int repairbuild(RepairData* d, const RepairPlan& plan, const std::vector<RepairDef>& defs, int16_t blocksize,
                const std::string& name, IsamRepairReport* report) {
    std::vector<Entry> entries;
    entries.push_back({definitionkey("Physical Index", {}), 0});
    for (const RepairDef& def : defs) entries.push_back({definitionkey(def.name, def.fields), def.id});
    if (recordkeys(d, plan, defs, repairlongestkey(blocksize), &entries, report) != 1) return -1;
    spanentries(plan, &entries, report);

    std::vector<CbtEntry> tree;
    tree.reserve(entries.size());
    // Definitions, as when indexes are added, refuse an equal key.
    for (const Entry& e : entries)
        tree.push_back({bytesof(e.key), lengthof(e.key), e.rec, static_cast<int16_t>(e.key[0] == '\0' ? 0 : 1)});
    CbtProgress progress = [](int64_t done, int64_t total, void* context) {
        auto* data = static_cast<RepairData*>(context);
        data->progress("index file", done, total, data->context);
    };
    if (cbtbuild(name.c_str(), blocksize, tree.data(), tree.size(), d->progress ? progress : nullptr, d) != 1) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    const auto total = static_cast<int64_t>(tree.size());
    if (d->progress) d->progress("index file", total, total, d->context);
    int r = 1;
    int fd = osopen(name.c_str());
    if (fd < 0 || repairsync(fd) != 1) r = -1;
    if (fd >= 0) osclose(fd);
    if (r != 1) isamerrno = ISAM_EIO;
    return r;
}
