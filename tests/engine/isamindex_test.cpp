// Indexes and navigation: definitions and ids, keys with folded letters, and
// the walks of user indexes and the Physical Index.
#include "isamint.h"
#include "isamtestutil.h"

namespace {

// The fields are numbered from 0 in the order given here: USERID 0, NAME 1, INFO 2. phys belongs
// to the handle opened in SetUp, so a test that closes and reopens db has to look its indexes up
// again.
struct IsamIndexTest : IsamTest {
    IsamDb* db = nullptr;
    IsamIndex* phys = nullptr;
    void SetUp() override {
        db = create(dir / "AdrDB", {"USERID", "NAME", "INFO"});
        ASSERT_NE(db, nullptr);
        phys = isamindex(db, "Physical Index");
    }
    // A failed add is noted with EXPECT, since googletest's ASSERT cannot be used in a function
    // that returns a value. The caller may then get null and has to check where it matters.
    IsamIndex* index(const char* name, const Values& fields) {
        EXPECT_EQ(addindex(db, name, fields), 1) << isamerrmsg(isamerrno);
        return isamindex(db, name);
    }
};

TEST_F(IsamIndexTest, DefinitionsTakeTheDatabaseSpellingAndTheLowestFreeId) {
    IsamIndex* byname = index("ByName", {"name"});
    ASSERT_NE(byname, nullptr);
    EXPECT_EQ(byname->id, 1);
    EXPECT_EQ(byname->keyfields, std::vector<int16_t>{1});
    // Index names are compared without letter case, so this is a duplicate even though its fields
    // differ.
    EXPECT_EQ(addindex(db, "byname", {"USERID"}), -1);
    EXPECT_EQ(isamerrno, ISAM_EDUPINDEX);
    EXPECT_EQ(addindex(db, "Other", {"USERID", "NOSUCH"}), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOFIELD);
    EXPECT_EQ(addindex(db, "Other", {std::string(600, 'x')}), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOFIELD);
    // The refused adds before this one used up no id, so the next index gets 2.
    EXPECT_EQ(index("Both", {"userid", "Name"})->id, 2);
    ASSERT_EQ(isamclose(db), 1);

    db = isamopen((dir / "AdrDB").c_str());
    ASSERT_NE(db, nullptr);
    // The two user indexes and the Physical Index.
    EXPECT_EQ(db->nindexes, 3);
    IsamIndex* both = isamindex(db, "BOTH");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->keyfields, (std::vector<int16_t>{0, 1}));
    // Ids are read back with the definitions, so numbering goes on after a reopen instead of
    // starting again at 1.
    EXPECT_EQ(index("Third", {"INFO"})->id, 3);
    EXPECT_EQ(isamindex(db, "Nothing"), nullptr);
    EXPECT_EQ(isamerrno, ISAM_ENOINDEX);
}

// The limit counts user indexes alone; the Physical Index comes on top of the 63.
TEST_F(IsamIndexTest, SixtyThreeIndexesAtMost) {
    for (int i = 1; i <= 63; ++i) ASSERT_EQ(addindex(db, ("I" + std::to_string(i)).c_str(), {"NAME"}), 1) << i;
    EXPECT_EQ(addindex(db, "I64", {"NAME"}), -1);
    EXPECT_EQ(isamerrno, ISAM_ETOOMANY);
    ASSERT_EQ(write(db, nullptr, {"u", "n", "i"}), 1);
    // The last index allowed is a working one: the record written after all 63 were defined has
    // its entry there.
    EXPECT_EQ(all(db, isamindex(db, "I63")), (std::vector<Values>{{"u", "n", "i"}}));
    EXPECT_CLEAN(db);
}

TEST_F(IsamIndexTest, AddingAnIndexBuildsItFromTheRecords) {
    IsamIndex* empty = index("Empty", {"NAME"});
    EXPECT_EQ(empty->state, ISAM_EOF);
    // The ids arrive as 3, 1, 2, so the sorted walk below can come from the index but not from the
    // order in the file.
    for (const Values& v : std::vector<Values>{{"3", "carol", ""}, {"1", "alice", ""}, {"2", "bob", ""}})
        ASSERT_EQ(write(db, nullptr, v), 1);
    IsamIndex* byid = index("ById", {"USERID"});
    // Building leaves the new index on its first record, which can be read without a call to
    // isamfirst. An index built over no records stands at ISAM_EOF instead.
    EXPECT_EQ(byid->state, 1);
    EXPECT_EQ(read(db, byid), (Values{"1", "alice", ""}));
    EXPECT_EQ(all(db, byid), (std::vector<Values>{{"1", "alice", ""}, {"2", "bob", ""}, {"3", "carol", ""}}));
    EXPECT_CLEAN(db);
}

TEST_F(IsamIndexTest, EmptyDatabase) {
    IsamIndex* x = index("X", {"NAME"});
    EXPECT_EQ(isamfirst(db, x), ISAM_EOF);
    EXPECT_EQ(isamfirst(db, phys), ISAM_EOF);
    EXPECT_EQ(isamlast(db, x), ISAM_BOF);
    // The state is set by hand so that isamnext starts from a chosen position; with no entries it
    // must still run to the end.
    x->state = -2;
    EXPECT_EQ(isamnext(db, x), ISAM_EOF);
    EXPECT_EQ(find(db, x, {"a"}), ISAM_EOF);
    // The Physical Index can be walked forwards but has neither a last record nor a search by key,
    // whether or not there are records.
    EXPECT_EQ(isamlast(db, phys), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOTALLOWED);
    EXPECT_EQ(find(db, phys, {"a", "b", "c"}), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOTALLOWED);
}

TEST_F(IsamIndexTest, IndexesDoNotRunIntoEachOther) {
    IsamIndex* one = index("One", {"NAME"});
    IsamIndex* two = index("Two", {"USERID"});
    for (const Values& v : std::vector<Values>{{"b", "Y", ""}, {"a", "z", ""}, {"c", "x", ""}})
        ASSERT_EQ(write(db, nullptr, v), 1);
    // Sorting by plain bytes would put Y before x, since capitals have the lower codes. The order
    // x, Y, z shows that letters are folded.
    EXPECT_EQ(all(db, one), (std::vector<Values>{{"c", "x", ""}, {"b", "Y", ""}, {"a", "z", ""}}));
    EXPECT_EQ(isamnext(db, one), ISAM_EOF);
    // A step beyond the end stays at the end, however often it is repeated.
    EXPECT_EQ(isamnext(db, one), ISAM_EOF);
    ASSERT_EQ(isamlast(db, two), 1);
    EXPECT_EQ(read(db, two), (Values{"c", "x", ""}));
    // The entries of index 2 follow directly in the same tree, so the last of index 1 has to stop
    // before them.
    ASSERT_EQ(isamlast(db, one), 1);
    EXPECT_EQ(read(db, one), (Values{"a", "z", ""}));
    // Beyond the last key of index 1 lie index 2's keys and the free-space entries.
    ASSERT_EQ(isamfirst(db, phys), 1);
    // The delete leaves a free span, which puts free-space entries behind the keys of index 2. The
    // search for zz there must end at ISAM_EOF and not on one of them.
    ASSERT_EQ(isamdelete(db, phys), 1);
    EXPECT_EQ(find(db, one, {"zz"}), ISAM_EOF);
    EXPECT_EQ(one->state, ISAM_EOF);
    EXPECT_EQ(find(db, two, {"zz"}), ISAM_EOF);
}

TEST_F(IsamIndexTest, FindIgnoresLetterCase) {
    IsamIndex* x = index("X", {"NAME", "USERID"});
    ASSERT_EQ(write(db, nullptr, {"1", "abc", ""}), 1);
    ASSERT_EQ(write(db, nullptr, {"2", "abd", ""}), 1);
    EXPECT_EQ(find(db, x, {"ABC", "1"}), ISAM_EXACT);
    EXPECT_EQ(read(db, x), (Values{"1", "abc", ""}));
    // The key abc, 10 sorts after abc, 1 and before abd, 2, so the cursor goes to the latter.
    EXPECT_EQ(find(db, x, {"ABC", "10"}), ISAM_GREATER);  // between the keys: on the next one
    EXPECT_EQ(read(db, x), (Values{"2", "abd", ""}));
    EXPECT_EQ(find(db, x, {"abd", "2"}), ISAM_EXACT);
    // A search key that is too long is an error of its own, not a search that found nothing.
    EXPECT_EQ(find(db, x, {std::string(600, 'a'), "1"}), -1);
    EXPECT_EQ(isamerrno, ISAM_EKEYLONG);
}

TEST_F(IsamIndexTest, FindExactAmongEqualKeys) {
    IsamIndex* x = index("X", {"NAME"});
    ASSERT_EQ(write(db, nullptr, {"1", "Same", "first"}), 1);
    ASSERT_EQ(write(db, nullptr, {"2", "same", "second"}), 1);
    // All the fields are compared, not just the key, and again without letter case. A plain find
    // for the name would not say which of the two equal keys is meant.
    EXPECT_EQ(isamfindexact(db, x, pointers({"2", "SAME", "SECOND"}).data()), ISAM_EXACT);
    EXPECT_EQ(read(db, x), (Values{"2", "same", "second"}));
    // The key exists but no record has these values, so the answer is not ISAM_EXACT. With zzz
    // there is no key as high, and the result is ISAM_EOF.
    EXPECT_EQ(isamfindexact(db, x, pointers({"2", "same", "third"}).data()), ISAM_GREATER);
    EXPECT_EQ(isamfindexact(db, x, pointers({"2", "zzz", "third"}).data()), ISAM_EOF);
    // Equal keys run in the order of their records' offsets.
    EXPECT_EQ(all(db, x), (std::vector<Values>{{"1", "Same", "first"}, {"2", "same", "second"}}));
}

TEST_F(IsamIndexTest, WriteAndDeletePositionTheIndexes) {
    IsamIndex* x = index("X", {"NAME"});
    // Passing an index to write puts its cursor on the new record; the calls with null name no
    // index to be positioned.
    ASSERT_EQ(write(db, x, {"1", "m", ""}), 1);
    EXPECT_EQ(read(db, x), (Values{"1", "m", ""}));
    ASSERT_EQ(write(db, x, {"2", "z", ""}), 1);
    ASSERT_EQ(write(db, x, {"3", "a", ""}), 1);
    EXPECT_EQ(read(db, x), (Values{"3", "a", ""}));
    ASSERT_EQ(isamdelete(db, x), 1);
    EXPECT_EQ(read(db, x), (Values{"1", "m", ""}));  // the record that followed
    ASSERT_EQ(find(db, x, {"z"}), ISAM_EXACT);
    // Nothing follows z, so the index is left at its end, and the next delete finds no current
    // record.
    ASSERT_EQ(isamdelete(db, x), 1);
    EXPECT_EQ(x->state, ISAM_EOF);
    EXPECT_EQ(isamdelete(db, x), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOCURRENT);
    EXPECT_EQ(all(db, x), (std::vector<Values>{{"1", "m", ""}}));
    EXPECT_CLEAN(db);
}

TEST_F(IsamIndexTest, RewriteKeepsIndexesAndCursor) {
    IsamIndex* x = index("X", {"NAME"});
    ASSERT_EQ(write(db, nullptr, {"1", "b", ""}), 1);
    ASSERT_EQ(write(db, nullptr, {"2", "c", ""}), 1);
    ASSERT_EQ(find(db, x, {"b"}), ISAM_EXACT);
    // The longer record no longer fits its old place. The cursor must follow it there, though both
    // its offset and its entry in the index change.
    ASSERT_EQ(rewrite(db, x, {"1", "B", std::string(100, 'i')}), 1);  // moves, key case changes
    EXPECT_EQ(read(db, x), (Values{"1", "B", std::string(100, 'i')}));
    // The key goes from B to d and so passes c: the walk now gives record 2 first, while the
    // cursor stays on record 1.
    ASSERT_EQ(rewrite(db, x, {"1", "d", ""}), 1);
    EXPECT_EQ(read(db, x), (Values{"1", "d", ""}));
    EXPECT_EQ(all(db, x), (std::vector<Values>{{"2", "c", ""}, {"1", "d", ""}}));
    EXPECT_CLEAN(db);
}

TEST_F(IsamIndexTest, PhysicalIndexSkipsFreeSpans) {
    for (const char* id : {"1", "2", "3", "4"}) ASSERT_EQ(write(db, nullptr, {id, "", ""}), 1);
    ASSERT_EQ(isamfirst(db, phys), 1);
    ASSERT_EQ(isamdelete(db, phys), 1);  // moves on to 2
    EXPECT_EQ(read(db, phys), (Values{"2", "", ""}));
    ASSERT_EQ(isamnext(db, phys), 1);
    // The step before went from 2 to 3, so this removes 3. Records 1 and 3 are now free spans, and
    // the walk must pass over both.
    ASSERT_EQ(isamdelete(db, phys), 1);
    EXPECT_EQ(all(db, phys), (std::vector<Values>{{"2", "", ""}, {"4", "", ""}}));
    EXPECT_EQ(isamnext(db, phys), ISAM_EOF);
}

TEST_F(IsamIndexTest, TooLongKeysAreRefused) {
    IsamIndex* x = index("X", {"NAME", "INFO"});
    // Two limits apply. 600 characters overflow the key buffer and give ISAM_EKEYLONG, 490 pass it
    // but are too many for the tree, and 480 are accepted. The NULs and the id byte are added to
    // these.
    EXPECT_EQ(write(db, nullptr, {"1", std::string(300, 'n'), std::string(300, 'i')}), -1);
    EXPECT_EQ(isamerrno, ISAM_EKEYLONG);
    EXPECT_EQ(write(db, nullptr, {"1", std::string(300, 'n'), std::string(190, 'i')}), -1);
    EXPECT_EQ(isamerrno, ISAM_ECBT);  // fits the key buffer, not the tree
    EXPECT_EQ(write(db, x, {"1", std::string(300, 'n'), std::string(180, 'i')}), 1);
}

// A record without an entry in an index (its key was too long for the tree) is
// rewritten like any other: a key that fits now gets its entry, one still too long
// leaves the record without it, and a key grown too long loses the entry, each
// reported with 9 as a write reports it, the record rewritten all the same.
TEST_F(IsamIndexTest, ARewriteGivesTheKeyItsEntryWhenItFits) {
    IsamIndex* x = index("X", {"NAME", "INFO"});
    IsamIndex* byid = index("ById", {"USERID"});
    const std::string name(300, 'n'), toolong(190, 'i');
    // Each case writes before, rewrites it as after through ById, and expects result; entry says
    // whether X lists the record at the end.
    struct Case {
        const char* what;
        Values before, after;
        int result;
        bool entry;  // in X afterwards
    } cases[] = {
        {"no entry, then a short key", {"1", name, toolong}, {"1", "short", "i"}, 1, true},
        {"no entry, and still too long", {"2", name, toolong}, {"2", name, toolong + "i"}, -1, false},
        {"an entry, then too long", {"3", "short", "i"}, {"3", name, toolong}, -1, false},
        {"no entry, and moved", {"4", name, toolong}, {"4", "short", std::string(400, 'm')}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is not checked, since in three of the four cases the write itself reports the
        // key that is too long. The record is stored all the same, which the find on the next line
        // proves.
        write(db, nullptr, c.before);
        ASSERT_EQ(find(db, byid, {c.before[0]}), 2);
        EXPECT_EQ(rewrite(db, byid, c.after), c.result) << isamerrmsg(isamerrno);
        EXPECT_EQ(isamerrno, c.result == -1 ? 9 : 0);
        EXPECT_EQ(read(db, byid), c.after);
        // Searching again reads the record by way of its index entry, so the check does not rest
        // on where the rewrite left the cursor.
        ASSERT_EQ(find(db, byid, {c.before[0]}), 2);
        EXPECT_EQ(read(db, byid), c.after) << "the record is rewritten, not undone";
        // An exact find alone could stop at another record with an equal key, so the values are
        // compared too. The read is skipped when nothing was found.
        const bool listed = find(db, x, {c.after[1], c.after[2]}) == 2 && read(db, x) == c.after;
        EXPECT_EQ(listed, c.entry);
        ASSERT_EQ(find(db, byid, {c.before[0]}), 2);
        // Each case removes its record, so X is empty again for the next one and for the walk at
        // the end.
        ASSERT_EQ(isamdelete(db, byid), 1);
    }
    // Rewritten through the index that loses the entry: the index is left where
    // its cursor went, here past the last of its entries.
    ASSERT_EQ(write(db, nullptr, {"5", "short", "i"}), 1);
    ASSERT_EQ(find(db, x, {"short", "i"}), 2);
    EXPECT_EQ(rewrite(db, x, {"5", name, toolong}), -1);
    EXPECT_EQ(isamerrno, ISAM_ECBT);
    // The entry under the cursor is gone and X has no other, so the index stands past its end,
    // although the record still exists and is found through ById.
    EXPECT_EQ(x->state, -3);
    ASSERT_EQ(find(db, byid, {"5"}), 2);
    EXPECT_EQ(read(db, byid), (Values{"5", name, toolong}));
    EXPECT_EQ(all(db, x), std::vector<Values>{});
    EXPECT_CLEAN(db);
}

}  // namespace
