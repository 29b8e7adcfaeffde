// Records and free space: where records go, how spans split and merge, what
// reads give back, and the free-space entries' folded keys.
#include <fcntl.h>
#include <unistd.h>

#include "faultinject.h"
#include "isamint.h"
#include "isamtestutil.h"

namespace {

struct Span {
    int32_t offset;
    int16_t length;  // the length word: negative for a free span
    bool operator==(const Span&) const = default;
};

// The spans of the data file as its length words give them.
std::vector<Span> spans(IsamDb* db) {
    std::vector<Span> out;
    int fd = open(db->datname.c_str(), O_RDONLY);
    int64_t off = db->firstrecord;
    int16_t len;
    while (pread(fd, &len, 2, off) == 2) {
        out.push_back({static_cast<int32_t>(off), len});
        off += (len < 0 ? -len : len) + 2;
    }
    close(fd);
    return out;
}

std::string text(size_t n, char c = 'x') { return std::string(n, c); }

struct IsamRecordTest : IsamTest {
    IsamDb* db = nullptr;
    IsamIndex* phys = nullptr;
    void SetUp() override {
        db = create(dir / "TestDB", {"F"});  // header: 4 + 2 bytes
        ASSERT_NE(db, nullptr);
        phys = isamindex(db, "Physical Index");
    }
    // Puts the Physical Index on the record at offset.
    void on(int32_t offset) {
        for (int r = isamfirst(db, phys); r == 1; r = isamnext(db, phys))
            if (phys->position == offset) return;
        FAIL() << "no record at " << offset;
    }
};

TEST_F(IsamRecordTest, FirstRecordFollowsTheHeader) {
    IsamDb* two = create(dir / "TwoDB", {"AB", "CDE"});
    ASSERT_EQ(write(two, isamindex(two, "Physical Index"), {"hello", "x"}), 1);
    EXPECT_EQ(spans(two), (std::vector<Span>{{4 + 7, 8}}));
}

// A record of need 10 against a largest free span of various sizes.
TEST_F(IsamRecordTest, AllocationFromTheLargestFreeSpan) {
    struct {
        int16_t free;
        bool reused;
        int16_t length;  // the record's length word
        int16_t rest;    // free span left behind it, 0 for none
    } cases[] = {
        {20, true, 10, 8}, {11, true, 11, 0}, {12, true, 12, 0}, {13, true, 10, 1}, {9, false, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        db = create(dir / ("Db" + std::to_string(c.free)), {"F"});
        phys = isamindex(db, "Physical Index");
        ASSERT_EQ(write(db, nullptr, {text(static_cast<size_t>(c.free - 1))}), 1);
        ASSERT_EQ(write(db, nullptr, {"end"}), 1);
        on(6);
        ASSERT_EQ(isamdelete(db, phys), 1);
        ASSERT_EQ(write(db, phys, {text(9, 'n')}), 1);
        std::vector<Span> want{{6, static_cast<int16_t>(-c.free)}, {6 + c.free + 2, 4}};
        if (c.reused) {
            want = {{6, c.length}};
            if (c.rest) want.push_back({6 + 12, static_cast<int16_t>(-c.rest)});
            want.push_back({6 + c.free + 2, 4});
            EXPECT_EQ(phys->position, 6);
        } else {
            want.push_back({6 + c.free + 2 + 6, 10});
        }
        EXPECT_EQ(spans(db), want);
        EXPECT_EQ(read(db, phys), Values{text(9, 'n')});
        EXPECT_CLEAN(db);
    }
}

TEST_F(IsamRecordTest, AdjacentDeletionsMergeIntoOneSpan) {
    for (const char* v : {"aaaa", "bbbb", "cccc", "dddd", "eeee"}) ASSERT_EQ(write(db, nullptr, {v}), 1);
    for (int32_t at : {6 + 14, 6 + 7, 6 + 21}) {  // the middle, then outwards
        on(at);
        ASSERT_EQ(isamdelete(db, phys), 1);
    }
    EXPECT_EQ(spans(db), (std::vector<Span>{{6, 5}, {13, -19}, {34, 5}}));
    IsamStats st;
    EXPECT_EQ(joined(problems(db, &st)), "");
    EXPECT_EQ(st.freespans, 1);
    EXPECT_EQ(st.freebytes, 21);
    EXPECT_EQ(all(db, phys), (std::vector<Values>{{"aaaa"}, {"eeee"}}));
}

TEST_F(IsamRecordTest, RewriteInPlaceAndElsewhere) {
    ASSERT_EQ(write(db, nullptr, {text(19)}), 1);
    ASSERT_EQ(write(db, nullptr, {"end"}), 1);
    on(6);
    ASSERT_EQ(rewrite(db, phys, {text(18)}), 1);  // 1 spare byte stays inside
    EXPECT_EQ(spans(db), (std::vector<Span>{{6, 20}, {28, 4}}));
    ASSERT_EQ(rewrite(db, phys, {text(14)}), 1);  // 5 spare: a free span of 3
    EXPECT_EQ(spans(db), (std::vector<Span>{{6, 15}, {23, -3}, {28, 4}}));
    EXPECT_EQ(phys->position, 6);
    ASSERT_EQ(rewrite(db, phys, {text(30)}), 1);  // moves to the end; the old span merges
    EXPECT_EQ(spans(db), (std::vector<Span>{{6, -20}, {28, 4}, {34, 31}}));
    EXPECT_EQ(phys->position, 34);
    EXPECT_EQ(read(db, phys), Values{text(30)});
    EXPECT_CLEAN(db);
}

// A program that ends in the middle of a shrinking rewrite (every write from the Nth on fails)
// leaves a data file whose chain of spans is whole, with the record old or new.
TEST_F(IsamRecordTest, ShrinkingInPlaceNeverBreaksTheChain) {
    ASSERT_EQ(isamclose(db), 1);
    db = nullptr;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("failing from write " + std::to_string(n));
        std::string base = dir / ("S" + std::to_string(n));
        IsamDb* d = create(base, {"F"});
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(write(d, nullptr, {text(40)}), 1);
        ASSERT_EQ(write(d, nullptr, {"end"}), 1);
        // Committed: what the failing rewrite may undo is its own action only.
        ASSERT_EQ(isamclose(d), 1);
        d = isamopen(base.c_str());
        ASSERT_NE(d, nullptr);
        IsamIndex* p = isamindex(d, "Physical Index");
        ASSERT_EQ(isamfirst(d, p), 1);
        FaultPlan plan;
        plan.op = OS_WRITE;
        plan.nth = n;
        plan.sticky = true;
        plan.install();
        int r = rewrite(d, p, {text(10)});
        isamclose(d);
        FaultPlan::remove();
        isamexit();
        d = isamopen(base.c_str());
        ASSERT_NE(d, nullptr);
        for (const std::string& line : problems(d)) EXPECT_NE(line.rfind("data file:", 0), 0u) << line;
        Values first = (isamfirst(d, isamindex(d, "Physical Index")), read(d, isamindex(d, "Physical Index")));
        EXPECT_TRUE(first == Values{text(40)} || first == Values{text(10)}) << first[0];
        isamclose(d);
        if (plan.fired == 0) {
            EXPECT_EQ(r, 1);
            break;
        }
    }
}

TEST_F(IsamRecordTest, ReadIntoASmallBuffer) {
    IsamDb* two = create(dir / "TwoDB", {"A", "B"});
    IsamIndex* p = isamindex(two, "Physical Index");
    ASSERT_EQ(write(two, p, {"AB", "CDE"}), 1);
    char buffer[5];
    char* values[3] = {nullptr, nullptr, reinterpret_cast<char*>(1)};
    ASSERT_EQ(isamread(two, p, values, buffer, 5), 1);
    EXPECT_STREQ(values[0], "AB");
    EXPECT_STREQ(values[1], "C");
    EXPECT_EQ(values[2], nullptr);
    int16_t len;
    EXPECT_EQ(isamreclen(two, p, &len), 1);
    EXPECT_EQ(len, 7);
}

TEST_F(IsamRecordTest, NoCurrentRecord) {
    char buffer[8];
    char* values[2];
    EXPECT_EQ(isamread(db, phys, values, buffer, 8), ISAM_BOF);
    EXPECT_EQ(isamdelete(db, phys), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOCURRENT);
    ASSERT_EQ(write(db, phys, {"abc"}), 1);
    // Another process deleted the record: its length word is negative now.
    int fd = open(db->datname.c_str(), O_WRONLY);
    int16_t freed = -4;
    ASSERT_EQ(pwrite(fd, &freed, 2, 6), 2);
    EXPECT_EQ(isamread(db, phys, values, buffer, 8), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOCURRENT);
    EXPECT_EQ(rewrite(db, phys, {"x"}), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOCURRENT);
    // A length running past the end of the file is no record either.
    int16_t huge = 300;
    ASSERT_EQ(pwrite(fd, &huge, 2, 6), 2);
    close(fd);
    int16_t len;
    EXPECT_EQ(isamreclen(db, phys, &len), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOCURRENT);
    EXPECT_EQ(isamdelete(db, phys), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOCURRENT);
}

TEST_F(IsamRecordTest, OversizedRecordIsRefusedBeforeAnythingIsWritten) {
    auto before = spans(db);
    EXPECT_EQ(write(db, nullptr, {text(32767)}), -1);
    EXPECT_EQ(isamerrno, ISAM_EIO);
    EXPECT_EQ(spans(db), before);
    ASSERT_EQ(write(db, phys, {text(32766)}), 1);  // need 32767 is the largest
    EXPECT_EQ(rewrite(db, phys, {text(32767)}), -1);
    EXPECT_EQ(read(db, phys), Values{text(32766)});
}

TEST_F(IsamRecordTest, MergedSpansStayWithinTheLengthWord) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(write(db, nullptr, {text(15000)}), 1);
    ASSERT_EQ(write(db, nullptr, {"end"}), 1);
    for (int32_t at : {6, 6 + 15003, 6 + 2 * 15003}) {
        on(at);
        ASSERT_EQ(isamdelete(db, phys), 1);
    }
    for (const Span& s : spans(db)) EXPECT_NE(s.length, 0);
    IsamStats st;
    EXPECT_EQ(joined(problems(db, &st)), "");
    EXPECT_EQ(st.freespans, 2);  // 30004 bytes and 15001: a third merge would pass 32767
    EXPECT_EQ(all(db, phys), std::vector<Values>{{"end"}});
}

// Free spans of equal length whose offsets differ only in bytes that the key
// comparison folds (0x41 against 0x61) have by-place entries that compare equal.
struct FoldedOffsets : IsamTest {
    IsamDb* db = nullptr;
    IsamIndex* phys = nullptr;
    IsamIndex* byvalue = nullptr;
    // Records of length 30 (32 with their length word) starting at offsets whose
    // lowest byte is `low` modulo 32.
    void make(int low, int count) {
        std::string field(static_cast<size_t>(low + 32 - 5), 'F');  // header 4 + name + NUL
        db = create(dir / "FoldDB", {field});
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(db->firstrecord % 32, low);
        ASSERT_EQ(addindex(db, "ByValue", {field}), 1);
        phys = isamindex(db, "Physical Index");
        byvalue = isamindex(db, "ByValue");
        for (int i = 0; i < count; ++i) ASSERT_EQ(write(db, nullptr, {name(i)}), 1);
    }
    static std::string name(int i) { return "r" + std::string(23, 'x') + std::to_string(10000 + i); }
    int32_t offset(int i) const { return db->firstrecord + 32 * i; }
    void remove(int i) {
        ASSERT_EQ(find(db, byvalue, {name(i)}), ISAM_EXACT);
        ASSERT_EQ(isamdelete(db, byvalue), 1) << isamerrmsg(isamerrno);
    }
};

TEST_F(FoldedOffsets, AdjacentSpansStillMerge) {
    make(1, 8);  // records at 0x...41 and 0x...61 side by side
    int a = (0x41 - offset(0)) / 32;
    ASSERT_EQ(offset(a) & 0xFF, 0x41);
    remove(a);
    remove(a + 1);
    IsamStats st;
    EXPECT_EQ(joined(problems(db, &st)), "");
    EXPECT_EQ(st.freespans, 1);
    EXPECT_EQ(st.freebytes, 64);
    EXPECT_EQ(st.unusedspans, 0);
}

TEST_F(FoldedOffsets, ACollidingSpanStaysUnusedAndIsTakenInLater) {
    make(0, 0x6200 / 32);
    int a = (0x4100 - offset(0)) / 32, b = (0x6100 - offset(0)) / 32;
    remove(a);
    remove(b);  // its by-place key equals a's: it cannot be recorded
    IsamStats st;
    EXPECT_EQ(joined(problems(db, &st)), "");
    EXPECT_EQ(st.freespans, 1);
    EXPECT_EQ(st.unusedspans, 1);
    EXPECT_EQ(find(db, byvalue, {name(b)}), ISAM_GREATER);  // the old key finds nothing

    // A new record of the same size takes the recorded span, never the unused one.
    ASSERT_EQ(write(db, byvalue, {name(a)}), 1);
    EXPECT_EQ(read(db, byvalue), Values{name(a)});
    EXPECT_EQ(joined(problems(db, &st)), "");
    EXPECT_EQ(st.freespans, 0);
    EXPECT_EQ(st.unusedspans, 1);

    // Freeing the record before the unused span merges the two.
    remove(b - 1);
    EXPECT_EQ(joined(problems(db, &st)), "");
    EXPECT_EQ(st.freespans, 1);
    EXPECT_EQ(st.freebytes, 64);
    EXPECT_EQ(st.unusedspans, 0);
    EXPECT_EQ(all(db, phys).size(), static_cast<size_t>(0x6200 / 32 - 2));
}

}  // namespace
