// What a damaged index file still tells, as the tree level salvages it from
// every block that is a sound leaf on its own: the index definitions (first key
// byte 0x00), and what its other entries claim lies where in the data file, the
// evidence of the walk where the data file's chain is damaged.
#include <cstring>

#include "isamint.h"
#include "isamrepairint.h"

namespace {

// A definition entry: 0x00, name, NUL, field names each with a NUL, naming
// fields of the data file exactly. Empty name on failure, with the reason.
RepairDef parsedef(const uint8_t* key, int16_t len, int32_t id, const std::vector<std::string>& fieldnames,
                   std::string* why) {
    RepairDef def{static_cast<int16_t>(id), {}, {}, {}};
    const char* p = reinterpret_cast<const char*>(key) + 1;
    const char* end = reinterpret_cast<const char*>(key) + len;
    if (len < 2 || end[-1] != 0 || *p == 0) {
        *why = "a definition entry that holds no index name";
        return {};
    }
    def.name = p;
    p += def.name.size() + 1;
    while (p < end) {
        std::string field = p;
        p += field.size() + 1;
        int16_t no = -1;
        for (size_t f = 0; f < fieldnames.size(); ++f)
            if (fieldnames[f] == field) no = static_cast<int16_t>(f);
        if (no < 0) {
            *why = "the definition of index " + repairquoted(def.name) + " names " + repairquoted(field) +
                   ", which is no field of the data file";
            return {};
        }
        def.fields.push_back(field);
        def.fieldnos.push_back(no);
    }
    if (id < KEY_FIRSTINDEX || id > KEY_LASTINDEX || def.fields.empty()) {
        *why = "the definition of index " + repairquoted(def.name) + " has id " + std::to_string(id) +
               (def.fields.empty() ? " and no fields" : ", which no user index can have");
        return {};
    }
    return def;
}

bool samedef(const RepairDef& a, const RepairDef& b) {
    return a.id == b.id && a.name == b.name && a.fields == b.fields;
}

void adddef(RepairOld* old, const RepairDef& def) {
    for (const RepairDef& d : old->defs) {
        if (samedef(d, def)) return;  // the same entry in a stale copy of a leaf
        if (d.id == def.id || isamsameletters(d.name.c_str(), def.name.c_str())) {
            old->lines.push_back("index file: a second definition for index " + repairquoted(def.name) + " (id " +
                                 std::to_string(def.id) + ") is left out; " + repairquoted(d.name) + " (id " +
                                 std::to_string(d.id) + ") is kept");
            return;
        }
    }
    old->defs.push_back(def);
}

struct Scan {
    const std::vector<std::string>* fieldnames;
    RepairOld* old;
};

void scanentry(const uint8_t* key, int16_t len, int32_t rec, void* context) {
    auto* scan = static_cast<Scan*>(context);
    RepairOld* old = scan->old;
    if (key[0] == KEY_DEFINITION) {
        if (len == 16 && std::memcmp(key + 1, "Physical Index", 15) == 0) {
            old->physical = true;
            return;
        }
        std::string why;
        RepairDef def = parsedef(key, len, rec, *scan->fieldnames, &why);
        if (def.name.empty())
            old->lines.push_back("index file: " + why + "; it is left out");
        else
            adddef(old, def);
    } else if (key[0] <= KEY_LASTINDEX) {
        old->claims.try_emplace(rec, RepairClaim{key[0], 0, std::string(reinterpret_cast<const char*>(key), len)});
    } else if (key[0] == KEY_BYPLACE && len == KEY_BYPLACELENGTH && rec > 0 && rec <= isammaxspan) {
        auto offset = static_cast<int32_t>(static_cast<uint32_t>(key[1]) << 24 | static_cast<uint32_t>(key[2]) << 16 |
                                           static_cast<uint32_t>(key[3]) << 8 | key[4]);
        old->claims.try_emplace(offset, RepairClaim{0, static_cast<int16_t>(rec), {}});
    } else if (key[0] == KEY_BYSIZE && len == KEY_BYSIZELENGTH) {
        old->claims.try_emplace(rec, RepairClaim{0, static_cast<int16_t>(key[1] << 8 | key[2]), {}});
    }
}

}  // namespace

int repairreadold(const std::string& idxname, const std::vector<std::string>& fieldnames, RepairOld* old) {
    Scan scan{&fieldnames, old};
    CbtSalvage found;
    int r = cbtsalvage(idxname.c_str(), &found, scanentry, &scan);
    if (r < 0) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    old->present = r == 1;
    old->headerok = found.headerok;
    old->blocksize = found.blocksize;
    old->blocks = found.blocks;
    old->leaves = found.leaves;
    return 1;
}
