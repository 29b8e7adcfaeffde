// Record locks: lock on choosing, check before Save and Delete, release on closing.
#include "mailfixture.h"

namespace {

// Reads the record with that ID into the global set, as a list window does.
// REQUIRES: the database is open and held.
void choose(int number, const char* id) {
    // The first index of each database used here is the one over its ID. Only ISAM_EXACT will do,
    // since a near hit would fill the set with a neighbour's fields.
    const MailDbDef* def = maildbdef(number);
    IsamIndex* ix = *def->indexes[0].handle;
    const char* key[] = {id, nullptr};
    ASSERT_EQ(isamfind(*def->handle, ix, key), ISAM_EXACT);
    ASSERT_EQ(fieldsread(*def->handle, ix, def->handles, def->ptrs), 1);
}

// Field f of the record with that ID as the file has it.
std::string stored(int number, const char* id, int f) {
    // Reads into a buffer of its own and leaves the global set alone, so a test can compare the
    // file with what the window holds. The search does move the place in the ID index.
    const MailDbDef* def = maildbdef(number);
    IsamDb* db = *def->handle;
    IsamIndex* ix = *def->indexes[0].handle;
    const char* key[] = {id, nullptr};
    if (isamfind(db, ix, key) != ISAM_EXACT) return "<none>";
    char buffer[512];
    // One place more than the record has fields, all null at first. A place still null after the
    // read is reported as "<short>", which keeps it apart from an empty field.
    std::vector<char*> values(static_cast<size_t>(def->nfields) + 1);
    if (isamread(db, ix, values.data(), buffer, sizeof buffer) != 1) return "<unread>";
    return values[static_cast<size_t>(f)] ? values[static_cast<size_t>(f)] : "<short>";
}

// Opens and holds the database with one record of each of these lock values.
void opentopics(std::vector<std::pair<const char*, const char*>> records) {
    // The database stays open and held when this returns, as choose needs it, and closetopics
    // undoes the steps in reverse order.
    startall();
    ASSERT_EQ(maildbopen(DB_TOPIC), 1);
    isamhold(dbTopic);
    for (auto& [id, lock] : records) put(dbTopic, {id, "Title", "Text", lock});
    fieldsalloc(dbTopic, TopicHandles, TopicFields);
}

// The set goes first, because fieldsfree is given the database and so needs it still open.
void closetopics() {
    fieldsfree(dbTopic, TopicHandles, TopicFields);
    isamrelease(dbTopic);
    maildbclose(DB_TOPIC);
}

}  // namespace

TEST_F(MailStoreTest, AFreeRecordIsLockedForTheUserInTheFileAndTheSet) {
    run([] {
        // Topic 0 is there as the neighbour: locking topic 1 must leave its lock field empty.
        opentopics({{"       0", ""}, {"       1", ""}});
        choose(DB_TOPIC, "       1");
        EXPECT_EQ(recordlock(DB_TOPIC, TopicHandles, "Anna", FALSE), 1);
        EXPECT_EQ(stored(DB_TOPIC, "       1", TOPICLOCKID), "Anna");
        EXPECT_EQ(stored(DB_TOPIC, "       1", TOPIC), "Title");
        EXPECT_EQ(stored(DB_TOPIC, "       0", TOPICLOCKID), "");
        EXPECT_EQ(blocktext(TopicHandles[TOPICLOCKID]), "Anna");
        closetopics();
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, ARecordLockedAlreadyIsShownButNotLockedAgain) {
    run([] {
        opentopics({{"       0", "BERT"}});
        choose(DB_TOPIC, "       0");
        // 2 tells the caller that the record may be shown but belongs to another user. Both the
        // file and the set keep BERT.
        EXPECT_EQ(recordlock(DB_TOPIC, TopicHandles, "ANNA", FALSE), 2);
        EXPECT_EQ(stored(DB_TOPIC, "       0", TOPICLOCKID), "BERT");
        EXPECT_EQ(blocktext(TopicHandles[TOPICLOCKID]), "BERT");
        closetopics();
    });
}

// Addresses: the user IDs "bob" and "BOB" are equal keys of "AdrId".
TEST_F(MailStoreTest, TheLockGoesOnExactlyTheRecordRead) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_ADDRESS), 1);
        isamhold(dbAddress);
        put(dbAddress, {"bob", "First Bob", "", "a2$1", ""});
        put(dbAddress, {"BOB", "Second Bob", "", "a2$2", ""});
        fieldsalloc(dbAddress, AdrHandles, AdrFields);
        const char* key[] = {"BOB", nullptr};
        // Records with equal keys stand in the order they were written, so the search stops at
        // First Bob and one step leads to Second Bob. A lock that looked up the ID again and took
        // the first hit would go on the wrong record.
        ASSERT_EQ(isamfind(dbAddress, ixAdrId, key), ISAM_EXACT);
        ASSERT_EQ(isamnext(dbAddress, ixAdrId), 1);
        ASSERT_EQ(fieldsread(dbAddress, ixAdrId, AdrHandles, AdrFields), 1);
        ASSERT_EQ(blocktext(AdrHandles[NAME]), "Second Bob");
        EXPECT_EQ(recordlock(DB_ADDRESS, AdrHandles, "ANNA", TRUE), 1);

        char buffer[256];
        char* values[6];
        std::vector<std::string> locks;
        ASSERT_EQ(isamfind(dbAddress, ixAdrId, key), ISAM_EXACT);
        // Walks from the first "bob" to the end of the index, so a lock on either record would
        // show.
        do {
            ASSERT_EQ(isamread(dbAddress, ixAdrId, values, buffer, sizeof buffer), 1);
            locks.push_back(std::string(values[NAME]) + ":" + values[ADRLOCKID]);
        } while (isamnext(dbAddress, ixAdrId) == 1);
        EXPECT_EQ(locks, (std::vector<std::string>{"First Bob:", "Second Bob:ANNA"}));

        // Releasing finds the locked one among the equal IDs.
        EXPECT_EQ(recordrelease(DB_ADDRESS, AdrHandles, "anna"), 1);
        // The search stops at First Bob again, who never had a lock; the step to the second record
        // is what makes this check mean something.
        ASSERT_EQ(isamfind(dbAddress, ixAdrId, key), ISAM_EXACT);
        ASSERT_EQ(isamnext(dbAddress, ixAdrId), 1);
        ASSERT_EQ(isamread(dbAddress, ixAdrId, values, buffer, sizeof buffer), 1);
        EXPECT_STREQ(values[ADRLOCKID], "");
        fieldsfree(dbAddress, AdrHandles, AdrFields);
        isamrelease(dbAddress);
        maildbclose(DB_ADDRESS);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, OnlyTheLockOwnerMaySaveInWhateverLetterCase) {
    struct Case {
        int number;
        std::vector<const char*> record;
        const char* refusal;
    };
    // The lock is the fourth field of a topic but the fifth of a message or an address, and the
    // box names the kind of record. One case for each database shows that recordcheck picks the
    // right field and word.
    const std::vector<Case> cases = {
        {DB_TOPIC, {"       0", "T", "", "Anna"}, "Action failed!  Topic locked by Anna"},
        {DB_MSG, {"       0", "T", "", "B", "Anna", "X"}, "Action failed!  Bulletin locked by Anna"},
        {DB_ADDRESS, {"CARL", "Carl", "", "a2$", "Anna"}, "Action failed!  Address locked by Anna"},
    };
    run([] { startall(); });
    for (const Case& c : cases) {
        const MailDbDef* def = maildbdef(c.number);
        SCOPED_TRACE(def->name);
        // These live outside the lambda because the second recordcheck waits in its message box.
        // That run comes back with mine set to 1 and other still 0; other gets its -1 only once
        // the box is answered.
        int mine = 0, other = 0;
        run([&] {
            ASSERT_EQ(maildbopen(c.number), 1);
            isamhold(*def->handle);
            put(*def->handle, c.record);
            fieldsalloc(*def->handle, def->handles, def->ptrs);
            choose(c.number, c.record[0]);
            mine = recordcheck(c.number, def->handles, "aNNA");
            other = recordcheck(c.number, def->handles, "BERT");
        });
        EXPECT_EQ(mine, 1);
        EXPECT_EQ(other, 0) << "still in the box";
        // Gives the text of the waiting box and answers it, which lets recordcheck return. Only
        // then may the set be freed and the database closed, as the next run does.
        EXPECT_EQ(answer(), c.refusal);
        EXPECT_EQ(drvbox(), nullptr);
        EXPECT_EQ(other, -1);
        run([&] {
            fieldsfree(*def->handle, def->handles, def->ptrs);
            isamrelease(*def->handle);
            maildbclose(c.number);
        });
    }
}

TEST_F(MailStoreTest, ReleasingClearsOnlyTheLockOfTheRecordAsStored) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_ADDRESS), 1);
        isamhold(dbAddress);
        put(dbAddress, {"CARL", "Carl", "Desk 4", "a2$old", ""});
        fieldsalloc(dbAddress, AdrHandles, AdrFields);
        choose(DB_ADDRESS, "CARL");
        ASSERT_EQ(recordlock(DB_ADDRESS, AdrHandles, "ANNA", FALSE), 1);
        // Meanwhile Carl changes his password (the logon ignores the lock), and the
        // window holds a name that was never saved.
        const char* key[] = {"CARL", nullptr};
        ASSERT_EQ(isamfind(dbAddress, ixAdrId, key), ISAM_EXACT);
        // The whole record as a logon would write it back: a new password value, Anna's lock kept,
        // and a null to end the list.
        const char* changed[] = {"CARL", "Carl", "Desk 4", "a2$new", "ANNA", nullptr};
        ASSERT_EQ(isamrewrite(dbAddress, ixAdrId, changed), 1);
        // A reference, so that the new block takes the old one's place in the global set. The set
        // owns it from here on, and fieldsfree releases it.
        HLOCAL& name = AdrHandles[NAME];
        LocalFree(name);
        name = LocalAlloc(LHND, 20);
        lstrcpy(LocalLock(name), "Unsaved Name");
        LocalUnlock(name);

        // The set now differs from the file in name and password. Writing the set back would save
        // the name and bring back "a2$old", so the release must start from the stored record and
        // change its lock alone.
        EXPECT_EQ(recordrelease(DB_ADDRESS, AdrHandles, "anna"), 1);
        EXPECT_EQ(stored(DB_ADDRESS, "CARL", ADRLOCKID), "");
        EXPECT_EQ(stored(DB_ADDRESS, "CARL", PASSWORD), "a2$new");
        EXPECT_EQ(stored(DB_ADDRESS, "CARL", NAME), "Carl");
        fieldsfree(dbAddress, AdrHandles, AdrFields);
        isamrelease(dbAddress);
        maildbclose(DB_ADDRESS);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, NothingIsWrittenOnReleaseOfARecordDeletedOrLockedByAnother) {
    run([] {
        opentopics({{"       0", ""}, {"       1", "BERT"}});
        choose(DB_TOPIC, "       1");
        // 0 means that nothing was released: the lock is BERT's, and having the record in the set
        // gives ANNA no right to it.
        EXPECT_EQ(recordrelease(DB_TOPIC, TopicHandles, "ANNA"), 0);
        EXPECT_EQ(stored(DB_TOPIC, "       1", TOPICLOCKID), "BERT");

        choose(DB_TOPIC, "       0");
        ASSERT_EQ(recordlock(DB_TOPIC, TopicHandles, "ANNA", FALSE), 1);
        // Deletes the record behind the set's back. The fields are not freed before closing, so
        // the set still names topic 0 with ANNA's lock when the next run tries to release it.
        const char* key[] = {"       0", nullptr};
        ASSERT_EQ(isamfind(dbTopic, ixTopId, key), ISAM_EXACT);
        ASSERT_EQ(isamdelete(dbTopic, ixTopId), 1);
        isamrelease(dbTopic);
        maildbclose(DB_TOPIC);
    });
    // Both files are read while the database is closed, before and after the release. If it wrote
    // to topic 1, the next in the index, or put topic 0 back, the bytes would differ.
    auto before = readfile(path("TOPICDB.DB"));
    auto beforeidx = readfile(path("TOPICDB.IDX"));
    run([] {
        ASSERT_EQ(maildbopen(DB_TOPIC), 1);
        isamhold(dbTopic);
        EXPECT_EQ(recordrelease(DB_TOPIC, TopicHandles, "ANNA"), 0);
        closetopics();
    });
    EXPECT_EQ(readfile(path("TOPICDB.DB")), before);
    EXPECT_EQ(readfile(path("TOPICDB.IDX")), beforeidx);
    EXPECT_EQ(drvboxes().size(), 0u);
}
