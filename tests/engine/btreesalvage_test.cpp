// Salvage of a damaged index file: every entry of every block that is a sound
// leaf, whatever the header and the inner nodes say.
#include <algorithm>

#include "btreefixture.h"
#include "faultinject.h"

namespace {

using Salvage = BtreeTest;

void collect(const uint8_t* key, int16_t keylen, int32_t recptr, void* context) {
    static_cast<std::vector<Entry>*>(context)->push_back(
        {std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(keylen)), recptr});
}

TEST_F(Salvage, EveryEntryOfTheLeavesPastADamagedHeaderAndRoot) {
    CbtHandle* h = make(512);
    std::vector<Entry> want;
    for (int i = 0; i < 200; ++i) {
        want.push_back({numbered(i) + std::string(20, 'x'), i});
        ASSERT_EQ(insert(h, want.back().key, i), 1);
    }
    ASSERT_EQ(h->file->height, 2);  // the root is the only inner node
    const int32_t root = h->file->root;
    ASSERT_EQ(cbtclose(h), 1);
    std::vector<uint8_t> b = readbytes(file());
    const long blocks = static_cast<long>(b.size() / 512);
    std::fill(b.begin(), b.begin() + 512, 0);
    std::fill(b.begin() + root * 512, b.begin() + root * 512 + 512, 0xFF);
    writebytes(file(), b);

    CbtSalvage found;
    std::vector<Entry> got;
    ASSERT_EQ(cbtsalvage(file().c_str(), &found, collect, &got), 1);
    EXPECT_FALSE(found.headerok);
    EXPECT_EQ(found.blocks, blocks);
    EXPECT_EQ(found.leaves, blocks - 2);  // all but the header and the root
    std::sort(got.begin(), got.end(), EntryLess());
    EXPECT_EQ(got, want);

    FaultPlan plan{OS_READ, 3, -1, false};
    plan.install();
    EXPECT_EQ(cbtsalvage(file().c_str(), &found, collect, &got), -1);
    FaultPlan::remove();
    EXPECT_EQ(cbterrno, CBT_EREAD);
    EXPECT_EQ(cbtsalvage(path("NONE.IDX").c_str(), &found, collect, &got), 0);
}

}  // namespace
