// Building an index file whole: the entries in any order make a sound tree that
// holds exactly them in the tree's order; an equal key refused is a failure.
#include <algorithm>
#include <random>

#include "btreefixture.h"

namespace {

using Build = BtreeTest;

TEST_F(Build, AnyOrderMakesTheSortedTree) {
    ASSERT_EQ(cbtinit(5, 512), 1);
    std::vector<Entry> want;
    for (int i = 0; i < 300; ++i) want.push_back({numbered(i % 150), 1000 - i});  // equal keys: by record pointer
    want.push_back({"K100", 5});  // equal to "k100" as the tree compares
    std::vector<Entry> given = want;
    std::shuffle(given.begin(), given.end(), std::mt19937(7));
    std::vector<CbtEntry> entries;
    for (const Entry& e : given) entries.push_back({bytes(e.key), len(e.key), e.rec, 1});
    struct Seen {
        int64_t last = -1, total = 0;
    } seen;
    CbtProgress progress = [](int64_t done, int64_t total, void* c) {
        auto* s = static_cast<Seen*>(c);
        s->last = done;
        s->total = total;
    };
    ASSERT_EQ(cbtbuild(file().c_str(), 64, entries.data(), entries.size(), progress, &seen), 1) << cbterrno;
    EXPECT_EQ(seen.total, 301);
    EXPECT_EQ(seen.last, 0);  // told at every 8192nd entry
    std::sort(want.begin(), want.end(), EntryLess());
    EXPECT_EQ(scan(), want);
    CbtHandle* h = another();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->file->blocksize, 64);
    EXPECT_TRUE(treesound(h));
    EXPECT_EQ(cbtclose(h), 1);
}

TEST_F(Build, AnEqualKeyRefusedFailsTheBuild) {
    ASSERT_EQ(cbtinit(5, 512), 1);
    const std::string a = "abc", b = "ABC";
    const CbtEntry entries[] = {{bytes(a), len(a), 1, 0}, {bytes(b), len(b), 2, 0}};
    EXPECT_EQ(cbtbuild(file().c_str(), 512, entries, 2, nullptr, nullptr), -1);
    EXPECT_EQ(cbterrno, CBT_EDUPKEY);
    EXPECT_TRUE(nothingpinned());
}

}  // namespace
