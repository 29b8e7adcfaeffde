// Random record operations through several indexes against an in-memory model,
// with the consistency check after every step. LARK_SEED picks the sequence,
// ISAM_STEPS its length.
#include <map>
#include <random>

#include "isamtestutil.h"
#include "testseed.h"

namespace {

// ISAM_STEPS set to text that does not begin with a number counts as 0, and then the test loop
// runs no step.
int stepsfromenv(int fallback) {
    const char* s = std::getenv("ISAM_STEPS");
    return s ? std::atoi(s) : fallback;
}

struct Random {
    // Every random choice of the test comes from this one generator, so an added or reordered draw
    // changes all that follows for the same seed.
    std::mt19937 gen;
    explicit Random(unsigned seed) : gen(seed) {}
    // Gives 0 to n - 1, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }
    std::string letters(int n) {
        static const char alphabet[] = "aAbBcCzZ xX09";
        std::string s;
        // sizeof counts the closing NUL too: 14 bytes, so the index runs from 0 to 12 over the 13
        // characters.
        for (int i = 0; i < n; ++i) s += alphabet[below(sizeof alphabet - 1)];
        return s;
    }
    // Lengths repeat often, so that free spans of equal size meet.
    int length() {
        static const int common[] = {0, 1, 29, 30, 31, 62, 500, 1000, 2999};
        // Two draws in three take a length from the table, the third any length from 0 to 3000.
        return below(3) ? common[below(9)] : below(3001);
    }
};

// With the smallest pool, where every step evicts, and with the one the programs use.
struct IsamRandom : IsamTest, ::testing::WithParamInterface<int16_t> {
    void SetUp() override { isambuffers = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Buffers, IsamRandom, ::testing::Values(int16_t{5}, ISAM_DEFAULTBUFFERS));

TEST_P(IsamRandom, OperationsAgreeWithTheModel) {
    unsigned seed = testseed();
    int steps = stepsfromenv(400);
    std::printf("ISAM_STEPS=%d\n", steps);
    SCOPED_TRACE("LARK_SEED=" + std::to_string(seed));
    Random rnd(seed);
    const std::string base = dir / "RandDB";
    IsamDb* db = create(base, {"ID", "TAG", "BODY", "OWNER"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(addindex(db, "ById", {"ID"}), 1);
    ASSERT_EQ(addindex(db, "ByTag", {"TAG", "OWNER"}), 1);
    ASSERT_EQ(addindex(db, "ByOwner", {"OWNER"}), 1);
    std::map<std::string, Values> model;
    int nextid = 0;
    auto values = [&](const std::string& id) {
        // The braces evaluate their members from left to right, which keeps the order of the draws
        // fixed.
        return Values{id, rnd.letters(rnd.below(12)), rnd.letters(rnd.length()), rnd.letters(rnd.below(3))};
    };
    // Needs a model that is not empty.
    auto pick = [&]() {
        auto it = model.begin();
        std::advance(it, rnd.below(static_cast<int>(model.size())));
        return it;
    };

    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Looked up anew in each step, because a step that reopens the database leaves the earlier
        // pointers stale.
        IsamIndex* byid = isamindex(db, "ById");
        IsamIndex* bytag = isamindex(db, "ByTag");
        // Of 20 draws, 8 insert, 5 rewrite, 5 delete by ID, 1 deletes by place and 1 reopens. An
        // empty model forces an insert, as the others but the reopening need a record.
        int op = model.empty() ? 0 : rnd.below(20);
        if (op < 8) {
            char id[16];
            // Padding with zeros makes text order follow number order (k000009 before k000010), so
            // the map sorts as ById should. An ID is not used again after its record is deleted.
            std::snprintf(id, sizeof id, "k%06d", nextid++);
            Values v = values(id);
            ASSERT_EQ(write(db, rnd.below(2) ? byid : nullptr, v), 1) << isamerrmsg(isamerrno);
            model[id] = v;
        } else if (op < 13) {
            auto it = pick();
            // Through the tag index, landing on exactly this record among equal tags.
            ASSERT_EQ(isamfindexact(db, bytag, pointers(it->second).data()), ISAM_EXACT);
            Values v = values(it->first);
            ASSERT_EQ(rewrite(db, bytag, v), 1) << isamerrmsg(isamerrno);
            // The new tag and owner may move the entry within ByTag, yet the index must still
            // stand on the rewritten record.
            EXPECT_EQ(read(db, bytag), v);
            it->second = v;
        } else if (op < 18) {
            auto it = pick();
            ASSERT_EQ(find(db, byid, {it->first}), ISAM_EXACT);
            ASSERT_EQ(isamdelete(db, byid), 1) << isamerrmsg(isamerrno);
            // Copied first, since erasing destroys the key that the iterator refers to.
            std::string gone = it->first;
            model.erase(it);
            // The index moved on to the record that followed in key order.
            auto following = model.upper_bound(gone);
            if (following == model.end())
                EXPECT_EQ(byid->state, ISAM_EOF);
            else
                EXPECT_EQ(read(db, byid), following->second);
        } else if (op < 19) {
            // Delete through the Physical Index at a random place.
            IsamIndex* phys = isamindex(db, "Physical Index");
            ASSERT_EQ(isamfirst(db, phys), 1);
            // With 5 records this moves 0 to 4 times, so it cannot run past the last one.
            for (int n = rnd.below(static_cast<int>(model.size())); n > 0; --n) ASSERT_EQ(isamnext(db, phys), 1);
            Values v = read(db, phys);
            ASSERT_EQ(isamdelete(db, phys), 1) << isamerrmsg(isamerrno);
            // The place does not tell which record was hit, so the ID read from it finds the
            // model's entry.
            ASSERT_EQ(model.erase(v.at(0)), 1u);
        } else {
            ASSERT_EQ(isamclose(db), 1);
            db = isamopen(base.c_str());
            ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
        }
        ASSERT_EQ(joined(problems(db)), "");
        if (step % 25 == 0 || step == steps - 1) {
            std::vector<Values> want;
            for (const auto& [id, v] : model) want.push_back(v);
            ASSERT_EQ(all(db, isamindex(db, "ById")), want);
            // Physical order depends on which free spans were reused, so these records are sorted
            // before comparing; those from ById must already be in order.
            std::vector<Values> stored = all(db, isamindex(db, "Physical Index"));
            std::sort(stored.begin(), stored.end());
            ASSERT_EQ(stored, want);
            ASSERT_EQ(all(db, isamindex(db, "ByOwner")).size(), want.size());
        }
    }
}

}  // namespace
