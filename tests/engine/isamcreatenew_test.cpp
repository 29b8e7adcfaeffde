// Making a database that another process may be making at the same moment: what
// the data file holds once the lock is ours decides between making and opening.
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "isamtestutil.h"

namespace {

struct IsamCreateNew : IsamTest {};

IsamDb* createnew(const std::string& base, int* created) {
    return isamcreatenew(base.c_str(), 512, pointers({"ID", "BODY"}).data(), created);
}

// The database lock as the engine takes it (one byte at 2^32), without waiting: 0 or -1.
int takelock(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t{1} << 32;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl);
}

int childexit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(IsamCreateNew, MakesAMissingOrEmptyDataFileAndOpensOneThatHoldsADatabase) {
    const std::string base = dir / "NewDB";
    int created = -1;
    IsamDb* db = createnew(base, &created);
    ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
    EXPECT_EQ(created, 1);
    ASSERT_EQ(addindex(db, "ById", {"ID"}), 1);
    isamhold(db);
    ASSERT_EQ(write(db, nullptr, {"1", "kept"}), 1);
    isamrelease(db);
    ASSERT_EQ(isamclose(db), 1);

    db = createnew(base, &created);
    ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
    EXPECT_EQ(created, 0);
    ASSERT_NE(isamindex(db, "ById"), nullptr);
    EXPECT_EQ(all(db, isamindex(db, "ById")), (std::vector<Values>{{"1", "kept"}}));
    EXPECT_CLEAN(db);
    ASSERT_EQ(isamclose(db), 1);

    // An empty data file was never given a header: its maker failed.
    const std::string empty = dir / "EmptyDB";
    { std::ofstream(dir / "EMPTYDB.DB"); }
    db = createnew(empty, &created);
    ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(isamnfields(db), 2);
    ASSERT_EQ(isamclose(db), 1);
}

TEST_F(IsamCreateNew, ADataFileThatCannotBeReadIsLeftAsItIs) {
    { std::ofstream(dir / "BADDB.DB", std::ios::binary) << "\x7f"; }
    int created = -1;
    EXPECT_EQ(createnew(dir / "BadDB", &created), nullptr);
    EXPECT_EQ(isamerrno, ISAM_EIO);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(std::filesystem::file_size(dir / "BADDB.DB"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "BADDB.IDX"));
}

// The race of two administrators: the other found the file missing too and made
// it first; what it writes while we wait for its lock must survive our call.
TEST_F(IsamCreateNew, WhatTheFirstMakerWroteSurvivesTheSecond) {
    const std::string base = dir / "RaceDB";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        IsamDb* db = create(base, {"ID", "BODY"});
        if (!db || addindex(db, "ById", {"ID"}) != 1) _exit(10);
        isamhold(db);
        if (write(db, nullptr, {"1", "before"}) != 1) _exit(11);
        isamrelease(db);
        (void)!::write(ready[1], "y", 1);
        usleep(300 * 1000);  // the other side is waiting for the lock by now
        isamhold(db);
        if (write(db, nullptr, {"2", "meanwhile"}) != 1) _exit(12);
        isamrelease(db);
        _exit(isamclose(db) == 1 ? 0 : 13);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    int created = -1;
    IsamDb* db = createnew(base, &created);
    EXPECT_EQ(childexit(pid), 0);
    ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
    EXPECT_EQ(created, 0);
    ASSERT_NE(isamindex(db, "ById"), nullptr);
    EXPECT_EQ(all(db, isamindex(db, "ById")), (std::vector<Values>{{"1", "before"}, {"2", "meanwhile"}}));
    EXPECT_CLEAN(db);
    ASSERT_EQ(isamclose(db), 1);
    close(ready[0]);
    close(ready[1]);
}

// A maker that fails removes its data file while it still holds the lock. Whoever
// waited must then lock the file that is made anew, not the one that is gone.
TEST_F(IsamCreateNew, ADataFileRemovedByItsMakerIsNotTheOneLocked) {
    const std::string base = dir / "GoneDB";
    const std::string datname = dir / "GONEDB.DB";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t maker = fork();
    ASSERT_GE(maker, 0);
    if (maker == 0) {
        // The lock taken as a maker takes it, before writing anything.
        int fd = open(datname.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || takelock(fd) != 0) _exit(10);
        (void)!::write(ready[1], "y", 1);
        usleep(300 * 1000);
        unlink(datname.c_str());
        _exit(0);  // the lock goes with the process
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    int created = -1;
    IsamDb* db = createnew(base, &created);
    EXPECT_EQ(childexit(maker), 0);
    ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
    EXPECT_EQ(created, 1);

    // The file the name leads to now is the one locked.
    int fd = open(datname.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_NE(takelock(fd), 0) << "the database's file is not locked";
    EXPECT_TRUE(errno == EAGAIN || errno == EACCES);
    close(fd);
    ASSERT_EQ(isamclose(db), 1);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
