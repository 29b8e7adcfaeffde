// Several processes on one database: the lock keeps their actions apart, and a
// process that dies gives the database up.
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <signal.h>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "isamint.h"
#include "isamtestutil.h"
#include "refusewriting.h"
#include "testseed.h"

namespace {

// Runs real processes against one database on disk and judges them from the parent by exit codes,
// a pipe and the records left behind. In the first test eight children run worker(), which opens,
// changes and closes the database once per action and keeps a model of its own records; the parent
// merges the model files and compares them with the database. In the second a child keeps the
// database open until it is killed, while the parent sees opening and creating refused, then
// opening work again. The parent closes the database before each fork, so no child inherits an
// open handle.
struct IsamProcess : IsamTest {};

// One worker: actions on its own records, each in an open of its own, as the
// mail programs work. Writes the records it should have left to `modelpath`.
int worker(const std::string& base, int who, unsigned seed, int actions, const std::string& modelpath) {
    isamsync = ISAM_SYNC_OFF;  // the lock is under test here, not the disk
    std::mt19937 gen(seed + static_cast<unsigned>(who));
    std::map<std::string, Values> mine;
    int made = 0;
    for (int n = 0; n < actions; ++n) {
        IsamDb* db = isamopen(base.c_str());
        if (!db) return 10;
        isamhold(db);
        IsamIndex* byid = isamindex(db, "ById");
        int op = mine.empty() ? 0 : static_cast<int>(gen() % 3);
        std::string body(gen() % 200, static_cast<char>('a' + who));
        if (op == 0) {
            std::string id = "p" + std::to_string(who) + "-" + std::to_string(1000 + made++);
            Values v{id, std::to_string(who), body};
            if (write(db, nullptr, v) != 1) return 11;
            mine[id] = v;
        } else {
            auto it = mine.begin();
            std::advance(it, static_cast<long>(gen() % mine.size()));
            if (find(db, byid, {it->first}) != ISAM_EXACT) return 12;
            if (op == 1) {
                it->second[2] = body;
                if (rewrite(db, byid, it->second) != 1) return 13;
            } else {
                if (isamdelete(db, byid) != 1) return 14;
                mine.erase(it);
            }
        }
        isamrelease(db);
        if (isamclose(db) != 1) return 15;
    }
    std::ofstream out(modelpath);
    for (const auto& [id, v] : mine) out << v[0] << '\t' << v[1] << '\t' << v[2] << '\n';
    return out ? 0 : 16;
}

TEST_F(IsamProcess, EightProcessesShareOneDatabase) {
    unsigned seed = testseed();
    const std::string base = dir / "SharedDB";
    IsamDb* db = create(base, {"ID", "OWNER", "BODY"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(addindex(db, "ById", {"ID"}), 1);
    ASSERT_EQ(addindex(db, "ByOwner", {"OWNER"}), 1);
    ASSERT_EQ(isamclose(db), 1);

    const int workers = 8;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(worker(base, w, seed, 300, dir / ("model" + std::to_string(w))));
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "LARK_SEED=" << seed;
    }

    std::vector<Values> want;
    for (int w = 0; w < workers; ++w) {
        std::ifstream in(dir / ("model" + std::to_string(w)));
        std::string line;
        while (std::getline(in, line)) {
            size_t a = line.find('\t'), b = line.find('\t', a + 1);
            want.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
        }
    }
    std::sort(want.begin(), want.end());
    db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    EXPECT_CLEAN(db);
    EXPECT_EQ(all(db, isamindex(db, "ById")), want);
    EXPECT_EQ(all(db, isamindex(db, "ByOwner")).size(), want.size());
}

TEST_F(IsamProcess, LockIsWaitedForAndDiesWithItsHolder) {
    const std::string base = dir / "LockDB";
    IsamDb* db = create(base, {"ID"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(isamclose(db), 1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        IsamDb* mine = isamopen(base.c_str());
        // Holds open and close the data file; the lock stays.
        for (int i = 0; mine && i < 3; ++i) {
            isamhold(mine);
            write(mine, nullptr, {"child"});
            isamrelease(mine);
        }
        char c = mine ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    isamlockwait = 300;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(isamopen(base.c_str()), nullptr);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(isamcreate(base.c_str(), 512, pointers({"ID"}).data()), nullptr);  // nothing truncated
    EXPECT_EQ(isamerrno, ISAM_EBUSY);

    kill(pid, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    isamlockwait = 5000;
    db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    // The child's action never ended: its journal rolled it back.
    EXPECT_EQ(all(db, isamindex(db, "Physical Index")).size(), 0u);
    isamlockwait = 10000;
    close(ready[0]);
    close(ready[1]);
}

// A network file system gives a workstation's lock up when the workstation is cut
// off for long enough, and leaves the descriptor that held it unusable: once back,
// the workstation must write nothing more, even into a database it still has open.
TEST_F(IsamProcess, ADatabaseWhoseLockIsGoneTakesNoMoreWrites) {
    const std::string base = dir / "LostDB";
    IsamDb* db = create(base, {"ID"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(write(db, nullptr, {"before"}), 1);

    // The lock's descriptor made unusable for locks (read-only), the lock itself gone.
    int readonly = ::open(db->datname.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readonly, 0);
    ASSERT_EQ(dup2(readonly, db->fd), db->fd);
    ::close(readonly);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {  // another workstation may now take the database
        int fd = ::open(db->datname.c_str(), O_RDWR | O_CLOEXEC);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t{1} << 32;
        fl.l_len = 1;
        _exit(fd >= 0 && fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : 1);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(write(db, nullptr, {"late"}), -1);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    isamclose(db);

    db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    std::vector<Values> records = all(db, isamindex(db, "Physical Index"));
    EXPECT_EQ(records, (std::vector<Values>{{"before"}}));
    EXPECT_EQ(isamclose(db), 1);
}

// The requests the kernel has queued for a lock on the file with that inode (/proc/locks marks
// a waiting request with "->").
int kernelwaiters(ino_t ino) {
    std::ifstream locks("/proc/locks");
    std::string line, tag = ":" + std::to_string(ino) + " ";
    int n = 0;
    while (std::getline(locks, line))
        if (line.find("->") != std::string::npos && line.find(tag) != std::string::npos) ++n;
    return n;
}

// Waiters queue in the kernel and are served in the order they came: none is passed over by
// one that came later, however often the lock changes hands.
TEST_F(IsamProcess, WaitersAreServedInTheOrderTheyCame) {
    const std::string base = dir / "QueueDB";
    IsamDb* db = create(base, {"ID"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(isamclose(db), 1);
    struct stat st;
    ASSERT_EQ(stat((dir / "QUEUEDB.DB").c_str(), &st), 0);
    int ready[2], gate[2], order[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(gate), 0);
    ASSERT_EQ(pipe(order), 0);
    // Every child ends with the test, however it ends: a waiter left waiting would outlive it.
    std::vector<pid_t> children;
    struct Reaper {
        std::vector<pid_t>& pids;
        ~Reaper() {
            for (pid_t pid : pids) kill(pid, SIGKILL);
            for (pid_t pid : pids) waitpid(pid, nullptr, 0);
        }
    } reaper{children};
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        IsamDb* mine = isamopen(base.c_str());
        char c = mine ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(gate[0], &c, 1);
        _exit(0);  // the lock goes with the process
    }
    children.push_back(holder);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const int waiters = 4;
    for (int w = 1; w <= waiters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            isamlockwait = 30000;
            IsamDb* mine = isamopen(base.c_str());
            char me = static_cast<char>(mine ? '0' + w : 'x');
            (void)!::write(order[1], &me, 1);
            _exit(mine && isamclose(mine) == 1 ? 0 : 1);
        }
        children.push_back(pid);
        // The next one comes only once this one waits in the kernel's queue.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (kernelwaiters(st.st_ino) < w && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(kernelwaiters(st.st_ino), w) << "waiter " << w << " does not wait in the kernel";
    }
    ASSERT_EQ(::write(gate[1], "x", 1), 1);
    std::string got(waiters, '\0');
    for (int i = 0; i < waiters; ++i) ASSERT_EQ(::read(order[0], &got[static_cast<size_t>(i)], 1), 1);
    EXPECT_EQ(got, "1234");
    for (pid_t pid : children) {
        int status;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    children.clear();
    for (int* p : {ready, gate, order}) {
        close(p[0]);
        close(p[1]);
    }
}

// A database that may not be written is locked shared: another reader of it opens
// it at the same time, a writer waits for it (here: gives up at once).
TEST_F(IsamProcess, AReadOnlyOpenLetsReadersInAndKeepsWritersOut) {
    const std::string base = dir / "BackupDB";
    IsamDb* db = create(base, {"ID"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(write(db, nullptr, {"one"}), 1);
    ASSERT_EQ(isamclose(db), 1);
    std::optional<RefuseWriting> refuse(std::vector<std::string>{".DB"});
    db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->readonly);
    refuse.reset();
    // Each child asks for its own open: 0 when it got what was expected.
    auto child = [&](bool readonly) {
        pid_t pid = fork();
        if (pid == 0) {
            isamdbs = nullptr;  // the parent's open is another workstation's here
            isamlockwait = 0;
            std::optional<RefuseWriting> mine;
            if (readonly) mine.emplace(std::vector<std::string>{".DB"});
            IsamDb* other = isamopen(base.c_str());
            _exit(readonly ? (other && other->readonly ? 0 : 1) : (!other && isamerrno == 3 ? 0 : 1));
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(child(true), 0) << "a second reader was kept out";
    EXPECT_EQ(child(false), 0) << "a writer got in beside a reader";
    EXPECT_EQ(isamclose(db), 1);
}

}  // namespace
