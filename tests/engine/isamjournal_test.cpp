// Whole actions: a program killed at any write of an action leaves the database
// as before the action or as after it; a call that fails on a file error leaves
// the files exactly as before it; a reader writes and syncs nothing.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "faultinject.h"
#include "isamtestutil.h"
#include "isamint.h"
#include "osfile.h"

namespace {

std::vector<uint8_t> readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writebytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct IsamJournal : IsamTest {
    std::string base = dir / "JDB";

    void SetUp() override {
        IsamDb* db = create(base, {"ID", "BODY"});
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(addindex(db, "ById", {"ID"}), 1);
        for (int i = 0; i < 30; ++i) ASSERT_EQ(write(db, nullptr, {key(i), std::string(20 + i * 7, 'a')}), 1);
        ASSERT_EQ(isamclose(db), 1);
    }

    static std::string key(int i) { return "k" + std::to_string(100 + i); }

    std::vector<Values> contents() {
        IsamDb* db = isamopen(base.c_str());
        if (!db) return {{"cannot open: " + std::string(isamerrmsg(isamerrno))}};
        std::vector<Values> v = all(db, isamindex(db, "ById"));
        std::vector<std::string> p = problems(db);
        isamclose(db);
        if (!p.empty()) v.push_back({"damaged: " + joined(p)});
        return v;
    }

    bool exists(const std::string& suffix) const {
        struct stat st;
        return stat((base + suffix).c_str(), &st) == 0;
    }
};

// One action of every kind of change: grow (moves the record), shrink in place,
// delete, and new records. 1 when every call succeeded.
int action(IsamDb* db) {
    IsamIndex* byid = isamindex(db, "ById");
    int ok = 1;
    auto step = [&](int r) { ok = ok == 1 && r == 1 ? 1 : -1; };
    step(find(db, byid, {"k103"}) == ISAM_EXACT ? rewrite(db, byid, {"k103", std::string(400, 'g')}) : -1);
    step(find(db, byid, {"k110"}) == ISAM_EXACT ? rewrite(db, byid, {"k110", "s"}) : -1);
    step(find(db, byid, {"k117"}) == ISAM_EXACT ? isamdelete(db, byid) : -1);
    for (int i = 0; i < 6; ++i) step(write(db, nullptr, {"n" + std::to_string(i), std::string(90, 'n')}));
    return ok;
}

// Kills the process at the Nth write, sync, truncation or removal.
long killat, counted;
long killer(OsOp op, int, size_t, void*) {
    if (op == OS_WRITE || op == OS_SYNC || op == OS_TRUNCATE || op == OS_UNLINK)
        if (++counted == killat) raise(SIGKILL);
    return 0;
}

TEST_F(IsamJournal, AKillAtAnyWriteLeavesTheActionWholeOrNotBegun) {
    std::vector<Values> before = contents(), after;
    auto remake = [&] {
        isamexit();
        std::filesystem::remove(base + ".DB");
        std::filesystem::remove(base + ".IDX");
        SetUp();
    };
    {
        IsamDb* db = isamopen(base.c_str());
        ASSERT_EQ(action(db), 1);
        ASSERT_EQ(isamrollback(isambegin(&db, 1)), 1);
        ASSERT_EQ(all(db, isamindex(db, "ById")), before) << "a rolled-back action left changes";
        EXPECT_CLEAN(db);
        ASSERT_EQ(action(db), 1);
        ASSERT_EQ(isamclose(db), 1);
        after = contents();
        ASSERT_EQ(after.size(), before.size() + 5);
        remake();
    }
    int undone = 0, done = 0;
    for (killat = 1;; ++killat) {
        SCOPED_TRACE("killed at file operation " + std::to_string(killat));
        isamexit();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            counted = 0;
            ossetfaulthook(killer, nullptr);
            IsamDb* db = isamopen(base.c_str());
            _exit(db && action(db) == 1 && isamclose(db) == 1 ? 0 : 1);
        }
        int status;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        std::vector<Values> now = contents();
        EXPECT_FALSE(exists(".JNL")) << "the open left the journal";
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(now, after);
            break;
        }
        if (now == before) {
            ++undone;
            continue;
        }
        ++done;
        EXPECT_EQ(now, after) << "half an action";
        remake();
    }
    EXPECT_GT(undone, 10);
    std::printf("kills: %d rolled back, %d committed, of %ld file operations\n", undone, done, killat - 1);
}

TEST_F(IsamJournal, TheJournalOfADeadWriterHasTheDataFilesModeAndIsPlayedBackFirst) {
    ASSERT_EQ(chmod((base + ".DB").c_str(), 0660), 0);
    std::vector<Values> before = contents();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        umask(022);
        IsamDb* db = isamopen(base.c_str());
        _exit(db && action(db) == 1 ? 0 : 1);  // dies without closing
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st;
    ASSERT_EQ(stat((base + ".JNL").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(exists(".JNL"));
}

// Each file operation of a kind fails in turn (or a write is short) during one
// changing call: the call fails, the files are byte for byte as before it, and
// the action goes on and commits what else it did.
TEST_F(IsamJournal, AFailedCallLeavesTheFilesAsBeforeIt) {
    struct Kind {
        OsOp op;
        long result;
    };
    for (Kind kind : {Kind{OS_READ, -1}, Kind{OS_WRITE, -1}, Kind{OS_WRITE, 3}, Kind{OS_OPEN, -1}, Kind{OS_SYNC, -1},
                      Kind{OS_TRUNCATE, -1}}) {
        int failedcalls = 0;
        for (long n = 1;; ++n) {
            SCOPED_TRACE("op " + std::to_string(kind.op) + " result " + std::to_string(kind.result) + " n " +
                         std::to_string(n));
            IsamDb* db = isamopen(base.c_str());
            ASSERT_NE(db, nullptr);
            IsamIndex* byid = isamindex(db, "ById");
            ASSERT_EQ(write(db, nullptr, {"first", "of the action"}), 1);
            ASSERT_EQ(find(db, byid, {"k104"}), ISAM_EXACT);
            std::vector<uint8_t> dat = readbytes(base + ".DB"), idx = readbytes(base + ".IDX");
            FaultPlan plan{.op = kind.op, .nth = n, .result = kind.result};
            plan.install();
            int r = rewrite(db, byid, {"k104", std::string(700, 'r')});
            FaultPlan::remove();
            if (plan.fired == 0) {
                ASSERT_EQ(r, 1);
                ASSERT_EQ(isamrollback(isambegin(&db, 1)), 1);
                isamclose(db);
                break;
            }
            if (r != 1) {
                ++failedcalls;
                EXPECT_TRUE(isamerrno == ISAM_EIO || isamerrno == ISAM_ECBT || isamerrno == ISAM_ENOFILE) << isamerrno;
                EXPECT_EQ(readbytes(base + ".DB"), dat);
                EXPECT_EQ(readbytes(base + ".IDX"), idx);
                EXPECT_EQ(read(db, byid), (Values{"k104", std::string(20 + 4 * 7, 'a')})) << "the cursor moved";
            }
            ASSERT_EQ(write(db, nullptr, {"second", "of the action"}), 1);
            ASSERT_EQ(isamclose(db), 1);
            std::vector<Values> now = contents();
            auto has = [&](const std::string& id) {
                return std::any_of(now.begin(), now.end(), [&](const Values& v) { return v[0] == id; });
            };
            EXPECT_TRUE(has("first") && has("second"));
            auto k104 = std::find_if(now.begin(), now.end(), [](const Values& v) { return v[0] == "k104"; });
            ASSERT_NE(k104, now.end());
            EXPECT_EQ((*k104)[1].size(), r == 1 ? 700u : 48u);
            EXPECT_EQ(now.back()[0].rfind("damaged", 0), std::string::npos) << now.back()[0];
            // Back to the database of SetUp for the next round.
            db = isamopen(base.c_str());
            byid = isamindex(db, "ById");
            for (const char* id : {"first", "second"})
                if (find(db, byid, {id}) == ISAM_EXACT) isamdelete(db, byid);
            if (find(db, byid, {"k104"}) == ISAM_EXACT) rewrite(db, byid, {"k104", std::string(48, 'a')});
            ASSERT_EQ(isamclose(db), 1);
        }
        // A call inside an action opens nothing: its files and journal are open.
        if (kind.op != OS_TRUNCATE && kind.op != OS_OPEN) {
            EXPECT_GT(failedcalls, 0);
        }
    }
}

TEST_F(IsamJournal, AReaderWritesAndSyncsNothingAndEachSectorIsJournaledOnce) {
    OsCounters at = oscounters;
    IsamDb* db = isamopen(base.c_str());
    IsamIndex* byid = isamindex(db, "ById");
    EXPECT_EQ(all(db, byid).size(), 30u);
    EXPECT_EQ(find(db, byid, {"k120"}), ISAM_EXACT);
    ASSERT_EQ(isamclose(db), 1);
    EXPECT_EQ(oscounters.writes, at.writes);
    EXPECT_EQ(oscounters.syncs, at.syncs);
    EXPECT_FALSE(exists(".JNL"));

    db = isamopen(base.c_str());
    byid = isamindex(db, "ById");
    ASSERT_EQ(find(db, byid, {"k105"}), ISAM_EXACT);
    ASSERT_EQ(rewrite(db, byid, {"k105", "b"}), 1);
    int64_t once = db->journal.end;
    EXPECT_GT(once, 0);
    for (const char* body : {"c", "d", "e"}) ASSERT_EQ(rewrite(db, byid, {"k105", body}), 1);
    EXPECT_EQ(db->journal.end, once) << "a sector was journaled again";
    ASSERT_EQ(isamclose(db), 1);
    EXPECT_FALSE(exists(".JNL"));

    // A rewrite with the values the record holds changes nothing and writes nothing.
    at = oscounters;
    db = isamopen(base.c_str());
    byid = isamindex(db, "ById");
    ASSERT_EQ(find(db, byid, {"k105"}), 2);
    EXPECT_EQ(rewrite(db, byid, {"k105", "e"}), 1);
    EXPECT_EQ(read(db, byid), (Values{"k105", "e"}));
    ASSERT_EQ(isamclose(db), 1);
    EXPECT_EQ(oscounters.writes, at.writes);
    EXPECT_EQ(oscounters.syncs, at.syncs);
    EXPECT_FALSE(exists(".JNL"));
}

TEST_F(IsamJournal, SyncOffSyncsNothingAndFullSyncsTheJournalAndBothFiles) {
    for (int level : {ISAM_SYNC_OFF, ISAM_SYNC_NORMAL, ISAM_SYNC_FULL}) {
        isamsync = level;
        uint64_t syncs = oscounters.syncs;
        IsamDb* db = isamopen(base.c_str());
        ASSERT_EQ(write(db, nullptr, {"s" + std::to_string(level), "x"}), 1);
        ASSERT_EQ(isamclose(db), 1);
        uint64_t made = oscounters.syncs - syncs;
        // full: the journal (once for the record and its index blocks) and its
        // directory entry before the overwrite, data file, index file, the
        // directory after the removal; normal leaves the last one out.
        uint64_t want = level == ISAM_SYNC_FULL ? 5 : level == ISAM_SYNC_NORMAL ? 4 : 0;
        EXPECT_EQ(made, want) << "sync " << level;
    }
    isamsync = ISAM_SYNC_FULL;
    // Writes that split leaves and grow the index file sync no more.
    int64_t blocks = std::filesystem::file_size(base + ".IDX");
    for (int i = 0; i < 40; ++i) {
        uint64_t syncs = oscounters.syncs;
        IsamDb* db = isamopen(base.c_str());
        ASSERT_EQ(write(db, nullptr, {"g" + std::to_string(100 + i), std::string(60, 'g')}), 1);
        ASSERT_EQ(isamclose(db), 1);
        EXPECT_EQ(oscounters.syncs - syncs, 5u) << "write " << i;
    }
    EXPECT_GT(std::filesystem::file_size(base + ".IDX"), blocks);
    EXPECT_EQ(isamsynclevel("Full"), ISAM_SYNC_FULL);
    EXPECT_EQ(isamsynclevel("normal"), ISAM_SYNC_NORMAL);
    EXPECT_EQ(isamsynclevel("OFF"), ISAM_SYNC_OFF);
    EXPECT_EQ(isamsynclevel("sometimes"), -1);
}

// A read of the index file that fails at open leaves the database readable
// through the Physical Index but unchanged: a record written then would have no
// entries in an index file that is fine.
TEST_F(IsamJournal, AnIndexFileThatFailedToReadTakesNoChanges) {
    for (long n = 1;; ++n) {
        SCOPED_TRACE("read " + std::to_string(n));
        FaultPlan plan{.op = OS_READ, .nth = n};
        plan.install();
        IsamDb* db = isamopen(base.c_str());
        FaultPlan::remove();
        if (!db) continue;  // the data file's header failed to read
        if (plan.fired == 0) {
            isamclose(db);
            break;
        }
        if (!isamindex(db, "ById")) {
            EXPECT_EQ(all(db, isamindex(db, "Physical Index")).size(), 30u);
            EXPECT_EQ(write(db, nullptr, {"k999", "x"}), -1);
            EXPECT_EQ(isamerrno, ISAM_EIO);
        }
        isamclose(db);
        EXPECT_EQ(contents().size(), 30u) << "damaged or changed";
    }
}

// A data file write inside a call waits for the journal's one sync at the call's
// end; a read of its bytes before then sees them all the same.
TEST_F(IsamJournal, AWriteHeldBackForTheJournalIsReadBackAndMadeAtTheCallsEnd) {
    IsamDb* db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(isamhold(db), 1);
    int64_t size;
    ASSERT_EQ(isamdatsize(db, &size), 1);
    ASSERT_EQ(isamopbegin(db), 1);
    const char bytes[] = "held back";
    ASSERT_EQ(isamdatwrite(db, size, bytes, sizeof bytes), 1);
    EXPECT_EQ(ossize(db->fd), size) << "written before the journal was synced";
    char back[sizeof bytes] = {};
    ASSERT_EQ(isamdatread(db, size, back, sizeof back), 1);
    EXPECT_STREQ(back, bytes);
    EXPECT_EQ(isamopend(db, 1), 1);
    EXPECT_EQ(ossize(db->fd), size + static_cast<int64_t>(sizeof bytes));
    // Undone, a held-back write never reaches the file.
    ASSERT_EQ(isamopbegin(db), 1);
    ASSERT_EQ(isamdatwrite(db, 0, "XX", 2), 1);
    isamerrno = ISAM_EIO;
    EXPECT_EQ(isamopend(db, -1), -1);
    EXPECT_EQ(isamrollbackdb(db), 1);
    ASSERT_EQ(isamrelease(db), 1);
    ASSERT_EQ(isamclose(db), 1);
    EXPECT_EQ(contents().size(), 30u);
}

TEST_F(IsamJournal, AJournalThatIsNotWholeIsNotPlayedBack) {
    std::vector<Values> before = contents();
    // A header cut short: the action died before anything was overwritten.
    writebytes(base + ".JNL", {'L', 'J', 'N', 'L', 1, 2});
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(exists(".JNL"));
    writebytes(base + ".JNL", {});
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(exists(".JNL"));
}

}  // namespace
