// Reading a journal file, and dealing with one left behind by an action that
// never ended (the layout is in jnl.cpp).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "byteorder.h"
#include "jnlint.h"
#include "osfile.h"

int jnlread(int fd, JnlImage* image) {
    *image = {};
    int64_t size = ossize(fd);
    if (size < 0) return -1;
    std::vector<uint8_t> all(static_cast<size_t>(size));
    if (size > 0 && osreadat(fd, all.data(), all.size(), 0) != static_cast<long>(size)) return -1;
    const uint8_t* p = all.data();
    if (size < JNL_HEADERSIZE || std::memcmp(p, JNL_MAGIC, 4) != 0 ||
        jnlcrc(0, p, JNL_HEADERSIZE - JNL_CHECKSUM) != static_cast<uint32_t>(getle32(p + 24)))
        return 1;
    image->valid = true;
    image->start[JNL_DATA] = getle64(p + 8);
    image->start[JNL_INDEX] = getle64(p + 16);
    const uint8_t* nonce = p + 4;
    for (int64_t at = JNL_HEADERSIZE; at + JNL_RECORDHEAD + JNL_CHECKSUM <= size;) {
        const uint8_t* r = p + at;
        int64_t n = static_cast<uint32_t>(getle32(r + 12));
        if (r[0] > JNL_KIND_SUPER || n > size - at - JNL_RECORDHEAD - JNL_CHECKSUM) break;
        uint32_t crc = jnlcrc(jnlcrc(0, nonce, 4), r, static_cast<size_t>(JNL_RECORDHEAD + n));
        if (crc != static_cast<uint32_t>(getle32(r + JNL_RECORDHEAD + n))) break;
        const uint8_t* bytes = r + JNL_RECORDHEAD;
        if (r[0] == JNL_KIND_SUPER)
            image->super.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
        else
            image->records.push_back({r[0], getle64(r + 4), {bytes, bytes + n}});
        at += JNL_RECORDHEAD + n + JNL_CHECKSUM;
    }
    return 1;
}

int jnlrecover(const std::string& path, int datafd, const std::string& indexpath, int sync) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 1 : -1;
    if (st.st_size == 0) {  // made, but the action died before writing to it
        osunlink(path.c_str());
        return 1;
    }
    int jfd = osopen(path.c_str());
    if (jfd < 0) return -1;
    JnlImage image;
    int r = jnlread(jfd, &image);
    int lists = r == 1 && !image.super.empty() ? jnlsuperlists(image.super, path) : 0;
    if (lists < 0) r = -1;
    // A journal naming a super-journal that is gone belongs to a change that was
    // committed: its files are as they should be.
    bool committed = !image.super.empty() && lists == 0;
    if (r == 1 && !committed && image.valid) {
        int indexfd = osopen(indexpath.c_str());
        if (indexfd < 0 && errno != ENOENT) r = -1;
        int fds[2] = {datafd, indexfd};
        if (r == 1) r = jnlplayback(image, fds, sync);
        if (indexfd >= 0) osclose(indexfd);
    }
    osclose(jfd);
    if (r == 1 && osunlink(path.c_str()) != 1) r = -1;
    if (r == 1 && sync == JNL_SYNC_FULL) (void)ossyncdir(path.c_str());
    if (r == 1) jnlsupersweep(path);
    return r;
}
