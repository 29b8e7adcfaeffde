// What a program writes to stderr while the terminal shows its screen is kept (the last 64 KiB)
// and written out when the terminal is given back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "termterm.h"

namespace {

std::string contents(int fd) {
    std::string out;
    char buf[256];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, (size_t)n);
    return out;
}

TEST(TerminalStderr, HeldWhileTheScreenIsShownWrittenAfter) {
    // stderr goes to a file for the test; the capture sits between the program and it.
    char path[] = "/tmp/lark-stderr-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    unlink(path);
    int real = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);

    tcaptureerr();
    std::fprintf(stderr, "first line\n");
    std::fflush(stderr);
    std::string during = contents(file);
    // More than a pipe holds (a writer must not block on it) and more than is kept.
    std::string big;
    for (int i = 0; big.size() < 200000; i++) big += std::to_string(i) + " ";
    std::fputs(big.c_str(), stderr);
    std::fflush(stderr);
    treleaseerr();
    std::fprintf(stderr, "after\n");
    std::fflush(stderr);
    std::string after = contents(file);

    dup2(real, STDERR_FILENO);
    close(real);
    close(file);
    EXPECT_EQ(during, "");
    std::string all = "first line\n" + big;
    EXPECT_EQ(after, "(the beginning of the messages is left out)\n" + all.substr(all.size() - 65536) + "after\n");
}

}  // namespace
