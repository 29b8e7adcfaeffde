/*
 * Makes chosen file operations fail or stop short through a fault hook, then removes the hook and
 * checks what really reached the file.
 */
#include "osfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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
    // The hook receives the address of f, so assigning f below switches the fault without setting
    // the hook again.
    ossetfaulthook(hook, &f);
    EXPECT_EQ(oswrite(fd, "abcdef", 6), 3);  // short write
    f = {OS_READ, -1};
    EXPECT_EQ(osseek(fd, 0), 0);
    char buf[8] = {};
    EXPECT_EQ(osread(fd, buf, 6), -1);
    f = {OS_OPEN, -1};
    EXPECT_EQ(osopen(path.c_str()), -1);
    ossetfaulthook(nullptr, nullptr);

    EXPECT_EQ(osseek(fd, 0), 0);
    EXPECT_EQ(osread(fd, buf, 6), 3);  // only the short write reached the file
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(osclose(fd), 1);
    EXPECT_EQ(osunlink(path.c_str()), 1);
}

}  // namespace
