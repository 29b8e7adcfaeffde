// The rollback journal: guarding the files and writing the journal as an action
// goes, undoing one operation, and ending the action.
//
// Journal file (little-endian; there is none while no action is in progress):
//
//   OFFSET  SIZE  MEANING
//   0       4     "LJNL"
//   4       4     nonce: drawn for the action; every record's checksum covers it
//   8       8     size of the data file when the action began
//   16      8     size of the index file when the action began (-1: none)
//   24      4     CRC-32 of bytes 0 to 23
//   28            records, one after another, each:
//
//   0       1     kind: 0 data file bytes, 1 index file bytes, 2 super-journal name
//   1       3     zero
//   4       8     offset of the bytes in their file (0 for a name)
//   12      4     n
//   16      n     the bytes as they were when the action began (or the name)
//   16+n    4     CRC-32 of the nonce (4 bytes) followed by bytes 0 to 15+n
//
// Records are gathered in memory and go to the journal in one write, which is
// synced before any write to the files that follows it; the files' writes of a
// call wait for its end, so that one sync serves them all. So a record that is
// not whole was being written when the action ended, and neither it nor any
// record after it had its sector overwritten: playback stops there. Bytes the
// files gained in the action lie beyond the header's sizes and go when they are
// cut back.
#include "jnl.h"

#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "byteorder.h"
#include "jnlint.h"
#include "lists.h"
#include "osfile.h"

static Jnl* guarding;

uint32_t jnlcrc(uint32_t crc, const uint8_t* p, size_t n) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void jnlattach(Jnl* j, const std::string& path, int datafd, int indexfd) {
    j->path = path;
    j->files[JNL_DATA] = datafd;
    j->files[JNL_INDEX] = indexfd;
    j->size[JNL_DATA] = j->size[JNL_INDEX] = -1;
    j->next = guarding;
    guarding = j;
}

void jnldetach(Jnl* j) {
    listremove(&guarding, j);
    if (j->fd >= 0) osclose(j->fd);
    j->fd = -1;
    j->files[JNL_DATA] = j->files[JNL_INDEX] = -1;
    j->size[JNL_DATA] = j->size[JNL_INDEX] = -1;
}

int64_t jnlsize(Jnl* j, int file) {
    if (j->files[file] < 0) return -1;
    if (j->size[file] < 0) j->size[file] = ossize(j->files[file]);
    return j->size[file];
}

static Jnl* guardof(int fd, int* file) {
    for (Jnl* j = guarding; j; j = j->next)
        for (int f : {JNL_DATA, JNL_INDEX})
            if (j->files[f] == fd) {
                *file = f;
                return j;
            }
    return nullptr;
}

// Gathered, to go to the file in one write when the journal is synced.
static void append(Jnl* j, const std::vector<uint8_t>& b) {
    j->unwritten.insert(j->unwritten.end(), b.begin(), b.end());
    j->unsynced = true;
}

static void putchecksum(const Jnl* j, std::vector<uint8_t>* b) {
    uint8_t n[4];
    putle32(n, static_cast<int32_t>(j->nonce));
    uint32_t crc = jnlcrc(jnlcrc(0, n, 4), b->data(), b->size());
    b->resize(b->size() + 4);
    putle32(b->data() + b->size() - 4, static_cast<int32_t>(crc));
}

static void appendrecord(Jnl* j, uint8_t kind, int64_t offset, const uint8_t* bytes, size_t n) {
    std::vector<uint8_t> b(JNL_RECORDHEAD, 0);
    b[0] = kind;
    putle64(&b[4], offset);
    putle32(&b[12], static_cast<int32_t>(n));
    b.insert(b.end(), bytes, bytes + n);
    putchecksum(j, &b);
    append(j, b);
}

// The action's first write: the journal opened and its header written. A journal
// whose retirement failed after its change was committed still holds that
// change's records: they are cut.
static int beginaction(Jnl* j) {
    if (j->fd < 0) {
        int fd = oscreate(j->path.c_str());
        if (fd < 0) return -1;
        // Everyone who may change the database must be able to write its
        // journal: it has the data file's mode, not the umask's.
        struct stat st;
        if (fstat(j->files[JNL_DATA], &st) == 0) (void)fchmod(fd, st.st_mode & 0666);
        j->fd = fd;
        j->fresh = true;
    } else if (ostruncate(j->fd, 0) != 1) {
        return -1;
    }
    for (int f : {JNL_DATA, JNL_INDEX}) {
        j->start[f] = jnlsize(j, f);
        if (j->files[f] >= 0 && j->start[f] < 0) return -1;
    }
    static std::mt19937 draw{std::random_device{}()};
    j->nonce = static_cast<uint32_t>(draw());
    std::vector<uint8_t> h(JNL_HEADERSIZE - JNL_CHECKSUM, 0);
    std::copy(JNL_MAGIC, JNL_MAGIC + 4, h.begin());
    putle32(&h[4], static_cast<int32_t>(j->nonce));
    putle64(&h[8], j->start[JNL_DATA]);
    putle64(&h[16], j->start[JNL_INDEX]);
    uint32_t crc = jnlcrc(0, h.data(), h.size());
    h.resize(JNL_HEADERSIZE);
    putle32(&h[24], static_cast<int32_t>(crc));
    j->end = 0;
    j->unwritten.clear();
    append(j, h);
    j->active = true;
    return 1;
}

static int readat(int fd, int64_t offset, std::vector<uint8_t>* b) {
    return osreadat(fd, b->data(), b->size(), offset) == static_cast<long>(b->size()) ? 1 : -1;
}

int jnlprepare(Jnl* j, int file, int64_t offset, int64_t count) {
    int fd = j->files[file];
    if (count <= 0 || fd < 0) return 1;
    if (!j->active && beginaction(j) != 1) return -1;
    if (!j->opwrote) {
        for (int f : {JNL_DATA, JNL_INDEX}) {
            j->opstart[f] = jnlsize(j, f);
            if (j->files[f] >= 0 && j->opstart[f] < 0) return -1;
        }
        j->opwrote = true;
    }
    j->wrote[file] = true;
    // Sectors not yet written in the action hold what they held when it began;
    // one read serves the operation's copy and the journal's.
    for (int64_t s = offset / JNL_SECTOR; s * JNL_SECTOR < offset + count; ++s) {
        int64_t at = s * JNL_SECTOR;
        bool forop = at < j->opstart[file] && !j->opkept[file].count(s);
        bool forjournal = at < j->start[file] && !j->kept[file].count(s);
        if (!forop && !forjournal) continue;
        std::vector<uint8_t> b(static_cast<size_t>(std::min(JNL_SECTOR, j->opstart[file] - at)));
        if (readat(fd, at, &b) != 1) return -1;
        if (forjournal) {
            size_t n = static_cast<size_t>(std::min(JNL_SECTOR, j->start[file] - at));
            appendrecord(j, file == JNL_DATA ? JNL_KIND_DATA : JNL_KIND_INDEX, at, b.data(), n);
            j->kept[file].insert(s);
        }
        if (forop) j->opkept[file][s] = std::move(b);
    }
    // Counted before the write is made: one that fails is undone, and the undo
    // measures the file again.
    j->size[file] = std::max(j->size[file], offset + count);
    return 1;
}

// The gathered records go in one write and one sync: a power cut that tears
// them leaves records that fail their checksum, and no write they guard was
// made yet. A journal that a power cut could take away with its directory
// entry would protect nothing: the entry is synced with it the first time.
static int syncjournal(Jnl* j) {
    if (!j->unsynced) return 1;
    if (!j->unwritten.empty()) {
        auto n = static_cast<long>(j->unwritten.size());
        if (oswriteat(j->fd, j->unwritten.data(), j->unwritten.size(), j->end) != n) return -1;
        j->end += n;
        j->unwritten.clear();
    }
    if (j->sync != JNL_SYNC_OFF && ossync(j->fd) != 1) return -1;
    if (j->sync != JNL_SYNC_OFF && j->fresh && ossyncdir(j->path.c_str()) != 1) return -1;
    j->unsynced = j->fresh = false;
    return 1;
}

int jnlwrite(Jnl* j, int file, int64_t offset, int64_t count) {
    if (jnlprepare(j, file, offset, count) != 1) return -1;
    return syncjournal(j);
}

int jnldefer(Jnl* j, int file, int64_t offset, const void* bytes, int64_t count) {
    if (count <= 0) return 1;
    if (jnlprepare(j, file, offset, count) != 1) return -1;
    auto* p = static_cast<const uint8_t*>(bytes);
    j->deferred.push_back({file, offset, {p, p + count}});
    return 1;
}

bool jnldeferred(const Jnl* j, int file, int64_t offset, int64_t count) {
    for (const Jnl::Deferred& d : j->deferred)
        if (d.file == file && d.offset < offset + count && offset < d.offset + static_cast<int64_t>(d.bytes.size()))
            return true;
    return false;
}

int jnlsettle(Jnl* j) {
    if (j->deferred.empty()) return 1;
    if (syncjournal(j) != 1) return -1;
    for (const Jnl::Deferred& d : j->deferred) {
        auto n = static_cast<long>(d.bytes.size());
        if (oswriteat(j->files[d.file], d.bytes.data(), d.bytes.size(), d.offset) != n) return -1;
    }
    j->deferred.clear();
    return 1;
}

int jnlpreparefd(int fd, int64_t offset, int64_t count) {
    int file;
    Jnl* j = guardof(fd, &file);
    return j ? jnlprepare(j, file, offset, count) : 1;
}

int jnlwritefd(int fd, int64_t offset, int64_t count) {
    int file;
    Jnl* j = guardof(fd, &file);
    return j ? jnlwrite(j, file, offset, count) : 1;
}

bool jnlbeyondstartfd(int fd, int64_t offset) {
    int file;
    Jnl* j = guardof(fd, &file);
    return j && j->active && offset >= j->start[file];
}

void jnlopbegin(Jnl* j) {
    j->opwrote = false;
    j->deferred.clear();
    j->opkept[JNL_DATA].clear();
    j->opkept[JNL_INDEX].clear();
}

void jnlopend(Jnl* j) { jnlopbegin(j); }

// Puts back what the files held: sectors as kept, then their sizes.
static int putback(const int fds[2], const std::map<int64_t, std::vector<uint8_t>>* sectors, const int64_t sizes[2]) {
    for (int f : {JNL_DATA, JNL_INDEX}) {
        if (fds[f] < 0) continue;
        for (const auto& [s, b] : sectors[f]) {
            int64_t at = s * JNL_SECTOR;
            if (oswriteat(fds[f], b.data(), b.size(), at) != static_cast<long>(b.size())) return -1;
        }
        int64_t size = ossize(fds[f]);
        if (size < 0 || (size > sizes[f] && ostruncate(fds[f], sizes[f]) != 1)) return -1;
    }
    return 1;
}

int jnlopundo(Jnl* j) {
    if (!j->opwrote) return 1;
    j->size[JNL_DATA] = j->size[JNL_INDEX] = -1;
    if (putback(j->files, j->opkept, j->opstart) != 1) return -1;
    jnlopbegin(j);
    return 1;
}

int jnlplayback(const JnlImage& image, const int fds[2], int sync) {
    if (!image.valid) return 1;
    std::map<int64_t, std::vector<uint8_t>> sectors[2];
    for (const JnlRecord& r : image.records) {
        if (r.kind > JNL_KIND_INDEX) continue;
        sectors[r.kind][r.offset / JNL_SECTOR] = r.bytes;
    }
    if (putback(fds, sectors, image.start) != 1) return -1;
    if (sync == JNL_SYNC_OFF) return 1;
    for (int f : {JNL_DATA, JNL_INDEX})
        if (fds[f] >= 0 && ossync(fds[f]) != 1) return -1;
    return 1;
}

// A file that kept its size needs its data synced, not its times.
int jnlsyncfiles(Jnl* j) {
    if (jnlsettle(j) != 1) return -1;
    if (j->sync == JNL_SYNC_OFF) return 1;
    for (int f : {JNL_DATA, JNL_INDEX}) {
        if (!j->wrote[f]) continue;
        bool samesize = j->size[f] >= 0 && j->size[f] == j->start[f];
        if ((samesize ? osdatasync(j->files[f]) : ossync(j->files[f])) != 1) return -1;
    }
    return 1;
}

int jnlretire(Jnl* j) {
    if (j->fd >= 0) {
        osclose(j->fd);
        j->fd = -1;
        if (osunlink(j->path.c_str()) != 1) return -1;
    }
    jnlforget(j);
    return 1;
}

void jnlforget(Jnl* j) {
    j->active = j->unsynced = false;
    j->wrote[JNL_DATA] = j->wrote[JNL_INDEX] = false;
    j->end = 0;
    j->unwritten.clear();
    j->kept[JNL_DATA].clear();
    j->kept[JNL_INDEX].clear();
    j->super.clear();
    jnlopbegin(j);
}

int jnlcommit(Jnl* j) {
    if (!j->active) return 1;
    if (jnlsyncfiles(j) != 1 || jnlretire(j) != 1) return -1;
    // Removed, the action is committed whether or not this sync succeeds; the
    // sync only makes that outlast a power cut.
    if (j->sync == JNL_SYNC_FULL) (void)ossyncdir(j->path.c_str());
    return 1;
}

int jnlrollback(Jnl* j) {
    if (!j->active) return 1;
    j->size[JNL_DATA] = j->size[JNL_INDEX] = -1;
    JnlImage image;
    if (jnlread(j->fd, &image) != 1 || jnlplayback(image, j->files, j->sync) != 1) return -1;
    return jnlretire(j);
}

int jnlnamesuper(Jnl* j, const std::string& superpath) {
    if (!j->active) return 1;
    auto name = reinterpret_cast<const uint8_t*>(superpath.data());
    appendrecord(j, JNL_KIND_SUPER, 0, name, superpath.size());
    if (syncjournal(j) != 1) return -1;
    j->super = superpath;
    return 1;
}
