// Random pins, changes, flushes and reopenings of two files through a small pool,
// checked against a model of the blocks' contents and an audit of the pool after
// every step. LARK_SEED repeats a run, LARK_STEPS lengthens it.
#include <cstdio>
#include <map>
#include <random>

#include "blktesthelp.h"

namespace {

// Drives two block files with different block sizes through one pool of four buffers, choosing
// each step at random. A step acts on the cache and, where it changes bytes, on the model in
// ModelFile::blocks as well; the list of pins records which buffers the test holds. After the
// step, audit walks the pool and compares it with both model and pins, and expectdisk compares a
// whole file after a flush or close. The model must change in the same step as the buffer, or the
// next audit fails.
constexpr int kBlocks = 12;

// An unset or empty variable gives the default. Text that does not start with a number gives 0,
// which as LARK_STEPS means no steps at all.
unsigned long envnumber(const char* name, unsigned long otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoul(v, nullptr, 10) : otherwise;
}

struct ModelFile {
    std::string path;
    int16_t blocksize;
    BlockFile* bf = nullptr;
    std::vector<std::vector<uint8_t>> blocks;  // what every block must read as
};

// One entry for each successful blkget, so a block pinned twice appears twice with the same data
// pointer. It refers to the ModelFile, whose bf is replaced on reopening.
struct Pin {
    ModelFile* file;
    int32_t block;
    uint8_t* data;
};

class BlockCacheRandom : public EngineTest {
   protected:
    // The pool's links, pins and owners agree with the model; every cached block
    // holds what the model says, and a clean one also what the disk says.
    void audit(const std::vector<Pin>& pins) {
        // Read afresh on each audit, since flushes, closes and reused buffers may have written
        // since the last one.
        const std::vector<uint8_t> disks[2] = {readbytes(files[0].path), readbytes(files[1].path)};
        int count = 0;
        const CacheBuffer* prev = nullptr;
        std::map<std::pair<int, int32_t>, int> seen;
        int32_t owned[2] = {}, dirty[2] = {};
        for (const CacheBuffer* b = pool->lru; b; prev = b, b = b->tomru, ++count) {
            ASSERT_EQ(b->tolru, prev);
            if (b->owner == -1) {
                ASSERT_EQ(b->block, -1);
                ASSERT_EQ(b->pins, 0);
                ASSERT_FALSE(b->dirty);
                ASSERT_EQ(b->hashlink, nullptr) << "a free buffer in the map";
                continue;
            }
            ASSERT_EQ(++seen[std::make_pair(b->owner, b->block)], 1) << "a block in two buffers";
            ASSERT_EQ(blklookup(pool, b->owner, b->block), b) << "block " << b->block << " not in the map";
            int expectedpins = 0;
            // Pins are matched by data area: two entries for one buffer must show as pins == 2.
            for (const Pin& p : pins) expectedpins += p.data == b->data;
            ASSERT_EQ(b->pins, expectedpins);
            // Whatever is not owned by the first file is taken for the second; the next assertion
            // catches an owner that is neither.
            int i = b->owner == files[0].bf->fd ? 0 : 1;
            const ModelFile* f = &files[i];
            ASSERT_EQ(b->owner, f->bf->fd);
            ASSERT_EQ(b->file, f->bf);
            ++owned[i];
            dirty[i] += b->dirty;
            ASSERT_EQ(b->length, f->blocksize);
            std::vector<uint8_t> held(b->data, b->data + b->length);
            ASSERT_EQ(held, f->blocks[b->block]) << "block " << b->block;
            if (!b->dirty) {
                // Block 3 of the 256-byte file, for example, is compared from offset 768. Dirty
                // buffers are left out because their disk copy may be old.
                ASSERT_TRUE(std::equal(held.begin(), held.end(), disks[i].begin() + b->block * f->blocksize));
            }
        }
        ASSERT_EQ(prev, pool->mru);
        // The walk must meet all four buffers; a smaller count means one has dropped out of the
        // list.
        ASSERT_EQ(count, 4);
        for (int i = 0; i < 2; ++i) {
            if (!files[i].bf) continue;
            // The counters kept in each BlockFile must equal what the walk found in the buffers.
            ASSERT_EQ(files[i].bf->held, owned[i]) << "file " << i;
            ASSERT_EQ(files[i].bf->dirty, dirty[i]) << "file " << i;
        }
    }

    void expectdisk(const ModelFile& f) {
        std::vector<uint8_t> disk = readbytes(f.path), model;
        for (const auto& block : f.blocks) model.insert(model.end(), block.begin(), block.end());
        ASSERT_EQ(disk, model);
    }

    BufferPool* pool = nullptr;
    ModelFile files[2];
};

TEST_F(BlockCacheRandom, ContentsFollowTheModel) {
    unsigned long seed = envnumber("LARK_SEED", std::random_device{}());
    unsigned long steps = envnumber("LARK_STEPS", 4000);
    // Printed before the first step, so the seed is known even if the run crashes.
    std::printf("LARK_SEED=%lu LARK_STEPS=%lu\n", seed, steps);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    // Gives 0 to n - 1, so n must not be 0; the steps that choose a pin check for an empty list
    // first.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };

    pool = poolcreate(512, 4);
    ASSERT_NE(pool, nullptr);
    const int16_t sizes[2] = {512, 256};
    for (int i = 0; i < 2; ++i) {
        ModelFile& f = files[i];
        f.path = path(i ? "b.idx" : "a.idx");
        f.blocksize = sizes[i];
        // The fills run from 'a' to 'l' in the first file and start at 'q' in the second, so a
        // block taken from the wrong file is noticed.
        std::vector<uint8_t> bytes = blockbytes(f.blocksize, kBlocks, static_cast<uint8_t>('a' + 16 * i));
        writebytes(f.path, bytes);
        for (int n = 0; n < kBlocks; ++n)
            f.blocks.emplace_back(bytes.begin() + n * f.blocksize, bytes.begin() + (n + 1) * f.blocksize);
        f.bf = blkopen(f.path.c_str(), pool);
        ASSERT_NE(f.bf, nullptr);
    }

    std::vector<Pin> pins;
    for (unsigned long step = 0; step < steps; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step << " of seed " << seed);
        ModelFile& f = files[pick(2)];
        // Four of ten draws pin and four unpin, so the pool often fills up and empties again.
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3: {  // pin
            auto block = static_cast<int32_t>(pick(kBlocks));
            uint8_t* data = blkget(f.bf, block);
            if (!data) {
                ASSERT_EQ(blkerrno, BLK_ENOBUFFER);
                // Keyed by data area, so several pins on one buffer count once; a refusal is right
                // only when four different buffers are held.
                std::map<uint8_t*, int> pinned;
                for (const Pin& p : pins) ++pinned[p.data];
                ASSERT_EQ(pinned.size(), 4u) << "refused while a buffer was unpinned";
                break;
            }
            pins.push_back({&f, block, data});
            break;
        }
        case 4:
        case 5:
        case 6: {  // change a pinned block and unpin it
            if (pins.empty()) break;
            size_t i = pick(pins.size());
            Pin p = pins[i];
            // Offsets start at 2 to spare the block size in block 0, which a later reopening
            // reads.
            size_t offset = 2 + pick(static_cast<size_t>(p.file->blocksize - 2));
            auto value = static_cast<uint8_t>(pick(256));
            p.data[offset] = value;
            p.file->blocks[p.block][offset] = value;
            // The last argument is drawn too, since the contents must follow the model with either
            // value.
            ASSERT_EQ(blkput(p.file->bf, p.data, static_cast<int>(pick(2))), 1);
            pins.erase(pins.begin() + static_cast<long>(i));
            break;
        }
        case 7: {  // unpin unchanged
            if (pins.empty()) break;
            size_t i = pick(pins.size());
            ASSERT_EQ(blkrelease(pins[i].file->bf, pins[i].data), 1);
            pins.erase(pins.begin() + static_cast<long>(i));
            break;
        }
        case 8:
            // Blocks of this file may still be pinned here; the flush must bring the disk up to
            // date all the same.
            ASSERT_EQ(blkflush(f.bf), 1);
            expectdisk(f);
            break;
        case 9: {  // close and reopen, once the file has no pins
            bool pinned = false;
            for (const Pin& p : pins) pinned |= p.file == &f;
            // Closing a file with pinned blocks returns -1, and its data pointers would be lost,
            // so the step is skipped.
            if (pinned) break;
            ASSERT_EQ(blkclose(f.bf), 1);
            expectdisk(f);
            f.bf = blkopen(f.path.c_str(), pool);
            ASSERT_NE(f.bf, nullptr);
            break;
        }
        }
        audit(pins);
        // A fatal assertion inside audit or expectdisk returns only from that helper, so the loop
        // has to be stopped here.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
