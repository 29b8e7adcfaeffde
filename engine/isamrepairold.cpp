// What a damaged index file still tells: every block that looks like a sound
// leaf is read on its own, whatever the header and the nodes above say, for the
// index definitions (first key byte 0x00) and for what its other entries claim
// lies where in the data file, the evidence of the walk where the data file's
// chain is damaged.
#include <cstring>

#include "byteorder.h"
#include "cbtint.h"
#include "cbtnode.h"
#include "isamint.h"
#include "isamrepairint.h"
#include "osfile.h"

namespace {

// The slots and keys of a leaf lie inside the block.
bool soundleaf(const uint8_t* b, int16_t size) {
    if (getle32(b + NODE_FIRSTCHILD) != CBT_LEAF) return false;
    int16_t count = getle16(b + NODE_COUNT), keystart = getle16(b + NODE_KEYSTART);
    if (count < 0 || CBT_NODEHEADER + count * CBT_LEAFSLOT > keystart || keystart > size) return false;
    for (int i = 0; i < count; ++i) {
        const uint8_t* slot = b + CBT_NODEHEADER + i * CBT_LEAFSLOT;
        int16_t off = getle16(slot + SLOT_KEYOFF), len = getle16(slot + SLOT_KEYLEN);
        if (len < 0 || (len > 0 && (off < keystart || off + len > size))) return false;
    }
    return true;
}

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
    if (id < 1 || id > 63 || def.fields.empty()) {
        *why = "the definition of index " + repairquoted(def.name) + " has id " + std::to_string(id) +
               (def.fields.empty() ? " and no fields" : ", which no user index can have");
        return {};
    }
    return def;
}

bool samedef(const RepairDef& a, const RepairDef& b) { return a.id == b.id && a.name == b.name && a.fields == b.fields; }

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

void scanleaf(const uint8_t* b, const std::vector<std::string>& fieldnames, RepairOld* old) {
    int16_t count = getle16(b + NODE_COUNT);
    for (int i = 0; i < count; ++i) {
        const uint8_t* slot = b + CBT_NODEHEADER + i * CBT_LEAFSLOT;
        int16_t len = getle16(slot + SLOT_KEYLEN);
        int32_t rec = getle32(slot + SLOT_RECPTR);
        const uint8_t* key = b + getle16(slot + SLOT_KEYOFF);
        if (len < 1) continue;
        if (key[0] == 0x00) {
            if (len == 16 && std::memcmp(key + 1, "Physical Index", 15) == 0) {
                old->physical = true;
                continue;
            }
            std::string why;
            RepairDef def = parsedef(key, len, rec, fieldnames, &why);
            if (def.name.empty())
                old->lines.push_back("index file: " + why + "; it is left out");
            else
                adddef(old, def);
        } else if (key[0] <= 63) {
            old->claims.try_emplace(rec, RepairClaim{key[0], 0, std::string(reinterpret_cast<const char*>(key), len)});
        } else if (key[0] == 0xFE && len == 5 && rec > 0 && rec <= isammaxspan) {
            auto offset = static_cast<int32_t>(static_cast<uint32_t>(key[1]) << 24 | static_cast<uint32_t>(key[2]) << 16 |
                                               static_cast<uint32_t>(key[3]) << 8 | key[4]);
            old->claims.try_emplace(offset, RepairClaim{0, static_cast<int16_t>(rec), {}});
        } else if (key[0] == 0xFF && len == 3) {
            old->claims.try_emplace(rec, RepairClaim{0, static_cast<int16_t>(key[1] << 8 | key[2]), {}});
        }
    }
}

}  // namespace

int repairreadold(const std::string& idxname, const std::vector<std::string>& fieldnames, RepairOld* old) {
    int fd = osopen(idxname.c_str());
    if (fd < 0) return 1;  // no index file: nothing to learn from it
    old->present = true;
    int64_t size = ossize(fd);
    uint8_t header[CBT_HEADERSIZE];
    bool readable = size >= 0;
    if (readable && size >= CBT_HEADERSIZE)
        readable = osseek(fd, 0) == 0 && osread(fd, header, CBT_HEADERSIZE) == CBT_HEADERSIZE;
    if (!readable) {
        osclose(fd);
        isamerrno = 7;
        return -1;
    }
    int16_t blocksize = size >= CBT_HEADERSIZE ? getle16(header) : 0;
    old->headerok = size >= CBT_HEADERSIZE && blocksize >= CBT_MINBLOCKSIZE &&
                    cbtchecksum(header) == static_cast<uint16_t>(getle16(header + CBT_HEADERSIZE - 2));
    if (old->headerok) old->blocksize = blocksize;
    // Without a sound header the blocks are taken to be as large as the system makes them.
    if (!old->headerok) blocksize = 512;
    std::vector<uint8_t> block(static_cast<size_t>(blocksize));
    old->blocks = static_cast<long>(size / blocksize);
    for (long b = 1; b < old->blocks; ++b) {
        if (osseek(fd, b * blocksize) != b * blocksize || osread(fd, block.data(), block.size()) != blocksize) {
            osclose(fd);
            isamerrno = 7;
            return -1;
        }
        if (!soundleaf(block.data(), blocksize)) continue;
        ++old->leaves;
        scanleaf(block.data(), fieldnames, old);
    }
    osclose(fd);
    return 1;
}
