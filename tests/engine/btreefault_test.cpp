// Failing reads and writes in the middle of tree operations: each fails with -1
// and a code, leaves no block pinned, and the checker still ends on what is left.
#include <functional>

#include "btreefixture.h"

namespace {

using Faults = BtreeTest;

// A sequence of calls on one handle. run gives -1 at the first call that falls short, so cbterrno
// still holds that call's code, and 1 when all went through. On the tree built below it must
// succeed when nothing fails, because the last round of each loop expects 1.
struct Operation {
    const char* name;
    std::function<int(CbtHandle*)> run;
};

TEST_F(Faults, EveryFailingBlockAccessIsReported) {
    CbtHandle* h = make(64);
    // Even numbers only, which leaves the odd keys between them free for the insert operation.
    for (int i = 0; i < 60; ++i) ASSERT_EQ(insert(h, numbered(2 * i), i), 1);
    for (int i = 0; i < 60; i += 3) ASSERT_EQ(remove(h, numbered(2 * i), i), 1);  // thin leaves, a free chain
    ASSERT_EQ(cbtclose(h), 1);
    const std::vector<uint8_t> original = readbytes(file());
    const Operation operations[] = {
        {"insert with splits",
         [](CbtHandle* t) {
             for (int i = 0; i < 12; ++i)
                 if (cbtinsert(t, bytes(numbered(2 * i + 1)), 4, i, 1) < 0) return -1;
             return 1;
         }},
        {"delete with merges",
         [](CbtHandle* t) {
             // Starts at 1 because the multiples of 3 are already gone: 1, 4, ... 28 are all still
             // stored with these record pointers.
             for (int i = 1; i < 30; i += 3)
                 if (cbtdelete(t, bytes(numbered(2 * i)), 4, i) < 0) return -1;
             return 1;
         }},
        {"replace",
         [](CbtHandle* t) {
             // The first replacement moves an entry from the front of the tree past its last key;
             // the second moves k104 only to k105.
             return cbtreplace(t, bytes(numbered(2)), 4, 1, bytes("k999"), 4, 1, 1) < 0 ||
                            cbtreplace(t, bytes(numbered(4)), 4, 2, bytes(numbered(5)), 4, 2, 1) < 0
                        ? -1
                        : 1;
         }},
        {"find and walk",
         [](CbtHandle* t) {
             int32_t rec;
             if (cbtfind(t, bytes(numbered(50)), 4, &rec) != 2) return -1;
             // Neither walk reaches an end: 40 entries remain and entry 25 is at position 16 from
             // 0, so the cursor goes to 26 and back to 6.
             for (int i = 0; i < 10; ++i)
                 if (cbtnext(t, &rec) != 1) return -1;
             for (int i = 0; i < 20; ++i)
                 if (cbtprev(t, &rec) != 1) return -1;
             return 1;
         }},
    };
    for (const Operation& op : operations)
        for (OsOp kind : {OS_READ, OS_WRITE})
            for (bool sticky : {false, true}) {
                // Fails the first access, then the second, and so on, until nth exceeds the number
                // the operation makes and the plan no longer fires.
                for (long nth = 1;; ++nth) {
                    // The round before may have changed the file, so each starts from the same
                    // bytes, written while no handle is open.
                    writebytes(file(), original);
                    h = another();
                    ASSERT_NE(h, nullptr);
                    FaultPlan plan{kind, nth, -1, sticky};
                    plan.install();
                    const int r = op.run(h);
                    FaultPlan::remove();
                    const std::string what = std::string(op.name) + (kind == OS_READ ? ", read " : ", write ") +
                                             std::to_string(nth) + (sticky ? " on" : "");
                    EXPECT_TRUE(nothingpinned()) << what;
                    if (plan.fired == 0) {
                        EXPECT_EQ(r, 1) << what;
                        EXPECT_TRUE(treesound(h)) << what;
                    } else if (r < 0) {
                        EXPECT_TRUE(cbterrno == CBT_EREAD || cbterrno == CBT_ENEWBLOCK || cbterrno == CBT_EWRITE)
                            << what << ": " << cbterrno;
                    }
                    // The result is ignored, since a failed operation may leave the tree half
                    // changed; the call only has to return.
                    cbtcheck(h, nullptr);
                    cbtclose(h);
                    if (plan.fired == 0 || HasFailure()) break;
                }
            }
}

// A find whose last read (the leaf the cursor lands on) fails reports the
// failure: the tree cannot tell whether the key is there. The cursor stays.
TEST_F(Faults, AFindThatCannotReadItsLeafFails) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(insert(h, numbered(2 * i), i), 1);
    // A key after the first leaf's last entry lands on entry 0 of the next leaf.
    const NodeView first = nodeview(h, h->file->firstleaf);
    // Sorts between two stored keys: after k106, for example, comes k106x and then k108.
    const std::string key = first.key(first.count() - 1) + "x";
    ASSERT_EQ(cbtclose(h), 1);
    for (long nth = 1;; ++nth) {
        h = another();
        ASSERT_NE(h, nullptr);
        int32_t rec;
        ASSERT_EQ(cbtnext(h, &rec), 1);  // on the first entry
        // No entry has this record pointer, so finding it afterwards shows that the failed call
        // did not write rec.
        rec = -7;
        FaultPlan plan{OS_READ, nth, -1, false};
        plan.install();
        const int r = cbtfind(h, bytes(key), len(key), &rec);
        FaultPlan::remove();
        const std::string what = "read " + std::to_string(nth);
        EXPECT_TRUE(nothingpinned()) << what;
        if (plan.fired == 0) {
            EXPECT_EQ(r, 3) << what;
            // Entry i has key numbered(2 * i), so the next leaf begins with entry first.count():
            // with four in the first leaf, k108 and 4.
            EXPECT_EQ(current(h), (Entry{numbered(2 * first.count()), first.count()})) << what;
        } else {
            EXPECT_EQ(r, -1) << what;
            EXPECT_EQ(cbterrno, CBT_EREAD) << what;
            EXPECT_EQ(rec, -7) << what;
            EXPECT_EQ(current(h), (Entry{numbered(0), 0})) << what;
        }
        EXPECT_EQ(cbtclose(h), 1);
        if (plan.fired == 0 || HasFailure()) break;
    }
}

}  // namespace
