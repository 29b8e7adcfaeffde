// A change over several databases is committed on all of them or on none: after
// a kill at any file operation, after a failed commit, after a rollback.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "faultinject.h"
#include "isamtestutil.h"
#include "osfile.h"

namespace {

constexpr int NDB = 3;

// Three databases with the same ten records, r0 to r9, each closed after setup. The tests compare
// their contents before and after a change, so every round must start from this state.
struct IsamChangeTest : IsamTest {
    std::string bases[NDB];

    void SetUp() override {
        for (int d = 0; d < NDB; ++d) {
            bases[d] = dir / ("CDB" + std::to_string(d));
            IsamDb* db = create(bases[d], {"ID", "BODY"});
            ASSERT_NE(db, nullptr);
            ASSERT_EQ(addindex(db, "ById", {"ID"}), 1);
            for (int i = 0; i < 10; ++i) ASSERT_EQ(write(db, nullptr, {"r" + std::to_string(i), "old"}), 1);
            ASSERT_EQ(isamclose(db), 1);
        }
    }

    void remake() {
        // Closes whatever the engine still has open before the files are deleted beneath it.
        isamexit();
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) std::filesystem::remove(e.path());
        SetUp();
    }

    // Every database's records, opened one after another as a reader would.
    std::vector<std::vector<Values>> contents() {
        std::vector<std::vector<Values>> out;
        for (const std::string& base : bases) {
            IsamDb* db = isamopen(base.c_str());
            // A failure is returned as contents that match no expected state, so the caller's
            // comparison reports it.
            if (!db) return {{{"cannot open"}}};
            out.push_back(all(db, isamindex(db, "ById")));
            if (!problems(db).empty()) out.push_back({{"damaged"}});
            isamclose(db);
        }
        return out;
    }

    // The journals and super-journals in the directory.
    std::string leftovers() const {
        std::string names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
            std::string ext = e.path().extension();
            if (ext == ".JNL" || ext == ".SJ") names += e.path().filename().string() + " ";
        }
        return names;
    }
};

// Opens the databases, changes each, and joins them into one change.
IsamChange* begin(const std::string* bases, IsamDb** dbs) {
    for (int d = 0; d < NDB; ++d) {
        dbs[d] = isamopen(bases[d].c_str());
        if (!dbs[d]) return nullptr;
    }
    IsamChange* c = isambegin(dbs, NDB);
    // Each database gets one insert, one rewrite and one delete: newN appears, r3 grows to 300
    // letters and r5 goes. The find before the rewrite and the delete checks that the record is
    // there. Nothing is committed here.
    for (int d = 0; c && d < NDB; ++d) {
        IsamIndex* byid = isamindex(dbs[d], "ById");
        if (write(dbs[d], nullptr, {"new" + std::to_string(d), "x"}) != 1 || find(dbs[d], byid, {"r3"}) != ISAM_EXACT ||
            rewrite(dbs[d], byid, {"r3", std::string(300, 'g')}) != 1 || find(dbs[d], byid, {"r5"}) != ISAM_EXACT ||
            isamdelete(dbs[d], byid) != 1)
            return nullptr;
    }
    return c;
}

void closeall(IsamDb** dbs) {
    for (int d = 0; d < NDB; ++d) isamclose(dbs[d]);
}

// The hook is a plain function installed without a context, so its counter and target are globals.
long killat, counted;
long killer(OsOp op, int, size_t, void*) {
    // Counts only operations that change the disk; a kill at a read would leave the same files as
    // one at the next change. SIGKILL cannot be caught, so no cleanup runs in the process.
    if (op == OS_WRITE || op == OS_SYNC || op == OS_TRUNCATE || op == OS_UNLINK || op == OS_CREATE)
        if (++counted == killat) raise(SIGKILL);
    return 0;
}

TEST_F(IsamChangeTest, AKillAtAnyStepCommitsEveryDatabaseOrNone) {
    auto before = contents();
    IsamDb* dbs[NDB];
    ASSERT_NE(begin(bases, dbs), nullptr);
    // Closed without a commit: the change must leave no trace. The second begin is committed and
    // gives the state expected after a full change.
    closeall(dbs);
    ASSERT_EQ(contents(), before) << "closing a database of a change gave it up";
    IsamChange* c = begin(bases, dbs);
    ASSERT_EQ(isamcommit(c), 1);
    closeall(dbs);
    auto after = contents();
    ASSERT_NE(after, before);
    EXPECT_EQ(leftovers(), "");
    remake();

    int undone = 0, done = 0;
    // There is no upper limit. The loop ends when killat exceeds the number of operations and the
    // child finishes by itself.
    for (killat = 1;; ++killat) {
        SCOPED_TRACE("killed at file operation " + std::to_string(killat));
        // Nothing may be open at the fork, or the child would inherit the parent's handles and
        // descriptors.
        isamexit();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            counted = 0;
            ossetfaulthook(killer, nullptr);
            IsamDb* mine[NDB];
            IsamChange* change = begin(bases, mine);
            // _exit skips the destructors and exit handlers of the copied test process, which must
            // not touch the directory the parent still uses.
            _exit(change && isamcommit(change) == 1 ? 0 : 1);
        }
        int status;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Opening the databases lets the engine settle an interrupted change, so the search for
        // leftover journals comes after it.
        auto now = contents();
        EXPECT_EQ(leftovers(), "") << "a journal or super-journal was left behind";
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(now, after);
            break;
        }
        // A change undone in full leaves the starting state, so the next kill needs no remake.
        if (now == before) {
            ++undone;
            continue;
        }
        ++done;
        EXPECT_EQ(now, after) << "some databases committed, others not";
        remake();
    }
    // Guards against an empty test: kills must have landed on both sides of the commit point.
    EXPECT_GT(undone, 20);
    EXPECT_GT(done, 0);
    std::printf("kills: %d rolled back, %d committed, of %ld file operations\n", undone, done, killat - 1);
}

TEST_F(IsamChangeTest, AFailedCommitRollsEveryDatabaseBack) {
    auto before = contents();
    for (OsOp op : {OS_WRITE, OS_SYNC, OS_OPEN, OS_UNLINK}) {
        // Moves the fault one operation further each time. It ends with a commit that succeeds
        // without the fault having fired, when no operation of that kind is left to fail.
        for (long n = 1;; ++n) {
            SCOPED_TRACE("op " + std::to_string(op) + " n " + std::to_string(n));
            IsamDb* dbs[NDB];
            IsamChange* c = begin(bases, dbs);
            ASSERT_NE(c, nullptr);
            FaultPlan plan{.op = op, .nth = n};
            plan.install();
            int r = isamcommit(c);
            FaultPlan::remove();
            closeall(dbs);
            auto now = contents();
            EXPECT_EQ(leftovers(), "");
            if (r != 1) {
                EXPECT_EQ(now, before) << "a failed commit left changes";
                continue;
            }
            EXPECT_NE(now, before);
            if (plan.fired == 0) break;
            remake();  // the fault came after the commit point
        }
        // The last commit went through, so the next kind of operation needs fresh databases.
        remake();
    }
}

TEST_F(IsamChangeTest, OneDatabaseIsInOneChangeAndRollbackUndoesAll) {
    IsamDb* dbs[NDB];
    for (int d = 0; d < NDB; ++d) dbs[d] = isamopen(bases[d].c_str());
    IsamDb* twice[2] = {dbs[0], dbs[0]};
    EXPECT_EQ(isambegin(twice, 2), nullptr);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    // Succeeds only if the refused call above did not leave the first database marked as part of a
    // change.
    IsamChange* c = isambegin(dbs, NDB);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(isambegin(dbs + 1, 1), nullptr);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    for (int d = 0; d < NDB; ++d) ASSERT_EQ(write(dbs[d], nullptr, {"gone", "x"}), 1);
    EXPECT_EQ(isamrollback(c), 1);
    EXPECT_EQ(isamcommit(c), -1);  // over
    EXPECT_EQ(isamerrno, ISAM_EBADDB);
    for (int d = 0; d < NDB; ++d) {
        // The key "gone" sorts before "r0", so with the insert undone the search stops at a
        // greater key.
        EXPECT_EQ(find(dbs[d], isamindex(dbs[d], "ById"), {"gone"}), ISAM_GREATER);
        EXPECT_CLEAN(dbs[d]);
    }
    // The databases go on, each in an action of its own again.
    ASSERT_EQ(write(dbs[1], nullptr, {"kept", "x"}), 1);
    closeall(dbs);
    IsamDb* db = isamopen(bases[1].c_str());
    EXPECT_EQ(find(db, isamindex(db, "ById"), {"kept"}), ISAM_EXACT);
    isamclose(db);
}

}  // namespace
