// The data file under repair: its header, its bytes through a window, and the
// planned changes made in an order that loses nothing when the repair itself is
// cut off: the side file first, then the length words, then the cut.
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "byteorder.h"
#include "isamint.h"
#include "isamrepairint.h"
#include "osfile.h"

// The window is read in pieces this large; a span never passes 2 + 32767 bytes.
static constexpr int64_t windowsize = 1 << 20;

int repairsync(int fd) {
    if (::fsync(fd) != 0) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    return 1;
}

// A short read counts as a failure, so a caller never works on a partly filled buffer.
static int readat(int fd, int64_t offset, void* buffer, long count) {
    if (osreadat(fd, buffer, static_cast<size_t>(count), offset) != count) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    return 1;
}

// Fills size, fieldnames and firstrecord, which the other steps rely on. The names are appended,
// so fieldnames must be empty on entry.
int repairheader(RepairData* d) {
    d->size = ossize(d->fd);
    uint8_t words[DAT_NAMES];
    // Set ahead of the checks so that each bare return below already carries the error; it is
    // cleared only on success.
    isamerrno = ISAM_EIO;
    if (d->size < DAT_NAMES || readat(d->fd, 0, words, DAT_NAMES) != 1) return -1;
    int16_t n = getle16(words + DAT_NAMESLENGTH), count = getle16(words + DAT_FIELDCOUNT);
    if (n < 1 || count < 1 || DAT_NAMES + static_cast<int64_t>(n) > d->size) return -1;
    // The extra zero byte ends a last name that lacks its NUL, and the check after the loop then
    // refuses it: with n = 3 and the bytes "abc", at becomes 4, past n; with n = 4 and the NUL
    // present it stops at 4 and passes.
    std::vector<char> block(static_cast<size_t>(n) + 1, 0);
    if (readat(d->fd, DAT_NAMES, block.data(), n) != 1) return -1;
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (at >= static_cast<size_t>(n)) return -1;
        d->fieldnames.emplace_back(&block[at]);
        at += d->fieldnames.back().size() + 1;
    }
    if (at > static_cast<size_t>(n)) return -1;
    d->firstrecord = DAT_NAMES + n;
    d->windowstart = 0;
    isamerrno = ISAM_ENOERROR;
    return 1;
}

// The pointer leads into the window, so it holds only until a later call refills it or repairapply
// clears it. A refill starts at offset, which makes forward walks cheap, while a step back before
// the window reads afresh.
const uint8_t* repairbytes(RepairData* d, int64_t offset, int count) {
    int64_t have = static_cast<int64_t>(d->window.size());
    if (offset < d->windowstart || offset + count > d->windowstart + have) {
        int64_t n = std::min(std::max<int64_t>(windowsize, count), d->size - offset);
        d->window.resize(static_cast<size_t>(n));
        d->windowstart = offset;
        if (readat(d->fd, offset, d->window.data(), static_cast<long>(n)) != 1) {
            // The buffer no longer matches windowstart; emptied, it forces the next call to read
            // again.
            d->window.clear();
            return nullptr;
        }
    }
    return d->window.data() + (offset - d->windowstart);
}

static int writeall(int fd, int64_t offset, const void* bytes, long count) {
    if (oswriteat(fd, bytes, static_cast<size_t>(count), offset) != count) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    return 1;
}

// Appends the pieces to the side file, each behind a line naming where it lay.
static int savepieces(RepairData* d, const RepairPlan& plan, const std::string& sidefile,
                      std::vector<std::string>* lines) {
    int fd = osopen(sidefile.c_str());
    struct stat like;
    // Only a side file that does not exist is made; after any other open failure the repair stops.
    if (fd < 0 && errno == ENOENT && ::fstat(d->fd, &like) == 0) fd = repairmakefile(sidefile, like, lines);
    if (fd < 0) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    // Writing starts at the present end, so pieces saved earlier stay.
    int64_t at = ossize(fd);
    int r = at < 0 ? -1 : 1;
    for (const auto& [offset, count] : plan.saved) {
        if (r != 1) break;
        // For 5 bytes from offset 120 this line takes 20 bytes: with at = 0 the piece lies at 20
        // to 24, its newline at 25, and the next line starts at 26.
        std::string line = "offset " + std::to_string(offset) + " length " + std::to_string(count) + "\n";
        r = writeall(fd, at, line.data(), static_cast<long>(line.size()));
        at += static_cast<int64_t>(line.size());
        for (int64_t done = 0; r == 1 && done < count;) {
            // Keeps within the count repairbytes allows: 70000 bytes go as 65536, then 4464.
            int n = static_cast<int>(std::min<int64_t>(count - done, 65536));
            const uint8_t* bytes = repairbytes(d, offset + done, n);
            r = bytes ? writeall(fd, at, bytes, n) : -1;
            at += n;
            done += n;
        }
        if (r == 1) r = writeall(fd, at++, "\n", 1);
    }
    // The saved bytes must be on disk before repairapply overwrites or cuts their only other copy.
    if (r == 1) r = repairsync(fd);
    if (osclose(fd) != 1 && r == 1) r = -1;
    if (r != 1) isamerrno = ISAM_EIO;
    return r;
}

int repairapply(RepairData* d, const RepairPlan& plan, const std::string& sidefile, std::vector<std::string>* lines) {
    if (!plan.saved.empty() && savepieces(d, plan, sidefile, lines) != 1) return -1;
    if (plan.words.empty() && plan.end == d->size) return 1;
    for (const auto& [offset, word] : plan.words) {
        uint8_t b[2];
        putle16(b, word);
        if (writeall(d->fd, offset, b, 2) != 1) return -1;
    }
    if (plan.end < d->size && ::ftruncate(d->fd, static_cast<off_t>(plan.end)) != 0) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    // repairbytes limits its reads by size, so this must follow the cut.
    d->size = plan.end;
    d->window.clear();  // it may hold the bytes as they were
    return repairsync(d->fd);
}
