#include "osfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

std::string temppath() {
    char name[] = "/tmp/lark-osfile-XXXXXX";
    int fd = mkstemp(name);
    close(fd);
    return name;
}

struct Fault {
    OsOp op;
    long result;
};

// A result of 0 lets the operation go ahead as usual.
long hook(OsOp op, int, size_t, void* context) {
    auto* f = static_cast<Fault*>(context);
    return op == f->op ? f->result : 0;
}

TEST(OsFile, FaultHookFailsAndShortensTransfers) {
    std::string path = temppath();
    int fd = oscreate(path.c_str());
    ASSERT_GE(fd, 0);

    Fault f{OS_WRITE, 3};
    ossetfaulthook(hook, &f);
    EXPECT_EQ(oswrite(fd, "abcdef", 6), 3);  // short write
    f = {OS_READ, -1};
    char buf[8] = {};
    EXPECT_EQ(osreadat(fd, buf, 6, 0), -1);
    f = {OS_OPEN, -1};
    EXPECT_EQ(osopen(path.c_str()), -1);
    EXPECT_EQ(errno, EIO);
    ossetfaulthook(nullptr, nullptr);

    EXPECT_EQ(osreadat(fd, buf, 6, 0), 3);  // only the short write reached the file
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(osclose(fd), 1);
    EXPECT_EQ(osunlink(path.c_str()), 1);
}

// A hook that records where writes go (the crash test's power loss does) must be
// told the offset of a positioned one: the file position does not say it.
TEST(OsFile, FaultHookIsToldWhereAPositionedTransferGoes) {
    std::string path = temppath();
    int fd = oscreate(path.c_str());
    ASSERT_GE(fd, 0);
    static std::vector<int64_t> seen;
    seen.clear();
    ossetfaulthook(
        [](OsOp op, int, size_t, void*) -> long {
            if (op == OS_READ || op == OS_WRITE) seen.push_back(osfaultoffset);
            return 0;
        },
        nullptr);
    EXPECT_EQ(oswrite(fd, "abc", 3), 3);
    EXPECT_EQ(oswriteat(fd, "XY", 2, 700), 2);
    char buf[2];
    EXPECT_EQ(osreadat(fd, buf, 2, 700), 2);
    ossetfaulthook(nullptr, nullptr);
    EXPECT_EQ(seen, (std::vector<int64_t>{-1, 700, 700}));
    EXPECT_EQ(osfaultoffset, -1);
    EXPECT_EQ(osclose(fd), 1);
    EXPECT_EQ(osunlink(path.c_str()), 1);
}

// The positioned transfers leave the file position alone: a read or write at an
// offset never moves where the sequential ones go on.
TEST(OsFile, PositionedTransfersLeaveThePositionAlone) {
    std::string path = temppath();
    int fd = oscreate(path.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(oswrite(fd, "abc", 3), 3);
    EXPECT_EQ(oswriteat(fd, "XY", 2, 10), 2);
    char buf[4] = {};
    EXPECT_EQ(osreadat(fd, buf, 4, 10), 2);  // the file ends at 12
    EXPECT_EQ(std::string(buf, 2), "XY");
    EXPECT_EQ(oswrite(fd, "d", 1), 1);  // goes on at 3
    EXPECT_EQ(osreadat(fd, buf, 4, 0), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(osreadat(fd, buf, 1, -1), -1);
    EXPECT_EQ(osclose(fd), 1);
    EXPECT_EQ(osunlink(path.c_str()), 1);
}

long refusewrite(OsOp op, int, size_t, void* context) {
    ++*static_cast<int*>(context);
    return op == OS_OPEN ? -EACCES : 0;
}

long refusewithio(OsOp op, int, size_t, void*) { return op == OS_OPEN ? -1 : 0; }

// A file that may not be written opens for reading; any other failure stays one.
TEST(OsFile, OpenAnyFallsBackToReadingOnlyWhenWritingIsRefused) {
    std::string path = temppath();
    int opens = 0;
    ossetfaulthook(refusewrite, &opens);
    bool readonly = false;
    int fd = osopenany(path.c_str(), &readonly);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(osopen(path.c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    ossetfaulthook(nullptr, nullptr);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(readonly);
    EXPECT_EQ(oswriteat(fd, "x", 1, 0), -1);  // the descriptor really is read-only
    EXPECT_EQ(osclose(fd), 1);

    ossetfaulthook(refusewithio, nullptr);
    EXPECT_EQ(osopenany(path.c_str(), &readonly), -1);
    EXPECT_FALSE(readonly);
    ossetfaulthook(nullptr, nullptr);
    fd = osopenany(path.c_str(), &readonly);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(readonly);
    EXPECT_EQ(osclose(fd), 1);
    EXPECT_EQ(osunlink(path.c_str()), 1);
}

}  // namespace
