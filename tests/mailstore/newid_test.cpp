// New record IDs: the ID that sorts last in the ID index, plus one.
#include "fieldset.h"
#include "mailfixture.h"

namespace {

// The next ID of the open, held database, as newid gives it.
std::string nextid(IsamDb* db, IsamIndex* ix) {
    HLOCAL block = LocalAlloc(LHND, 3);
    HLOCAL old = block;
    EXPECT_EQ(newid(&block, db, ix), 1);
    if (block != old) {
        EXPECT_EQ(LocalLock(old), nullptr) << "the block passed in is freed";
    }
    EXPECT_EQ(LocalSize(block), 10u);
    std::string text = blocktext(block);
    LocalFree(block);
    return text;
}

void addtopic(const std::string& id) { put(dbTopic, {id.c_str(), "T", "", ""}); }

}  // namespace

TEST_F(MailStoreTest, IdsCountFromZeroInEightRightAlignedCharacters) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_TOPIC), 1);
        isamhold(dbTopic);
        EXPECT_EQ(nextid(dbTopic, ixTopId), "       0");
        addtopic(nextid(dbTopic, ixTopId));
        EXPECT_EQ(nextid(dbTopic, ixTopId), "       1");
        addtopic(nextid(dbTopic, ixTopId));
        for (int i = 2; i < 100; ++i) addtopic(nextid(dbTopic, ixTopId));
        // "     100" sorts after "      99" only because both are 8 wide.
        EXPECT_EQ(nextid(dbTopic, ixTopId), "     100");
        addtopic(nextid(dbTopic, ixTopId));
        EXPECT_EQ(nextid(dbTopic, ixTopId), "     101");
        isamrelease(dbTopic);
        maildbclose(DB_TOPIC);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, DeletingTheHighestIdGivesItToTheNextRecord) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_MSG), 1);
        isamhold(dbMsg);
        for (const char* id : {"       0", "       1", "       2"}) put(dbMsg, {id, "S", "", "B", "", "A"});
        ASSERT_EQ(isamlast(dbMsg, ixMsgId), 1);
        ASSERT_EQ(isamdelete(dbMsg, ixMsgId), 1);
        EXPECT_EQ(nextid(dbMsg, ixMsgId), "       2");
        isamrelease(dbMsg);
        maildbclose(DB_MSG);
    });
}

// Field 0 is read as digits after leading blanks, up to the first other byte.
TEST_F(MailStoreTest, AnIdTextIsReadUpToItsFirstNonDigit) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_TOPIC), 1);
        isamhold(dbTopic);
        addtopic("      41x7");
        EXPECT_EQ(nextid(dbTopic, ixTopId), "      42");
        isamrelease(dbTopic);
        maildbclose(DB_TOPIC);
    });
}

// Without a last record that can be read no ID is made: one taken from nothing is the ID of a
// record there already. Past eight digits the order of the ID texts breaks, so none is made
// either. The block keeps what it held.
TEST_F(MailStoreTest, NoIdWithoutAReadableLastRecordOrPastEightDigits) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_TOPIC), 1);
        isamhold(dbTopic);
        addtopic("       0");
        HLOCAL block = nullptr;
        ASSERT_EQ(blockset(&block, "kept"), 1);
        EXPECT_EQ(newid(&block, dbTopic, nullptr), -1);  // isamlast fails: no index
        EXPECT_NE(isamerrno, ISAM_ENOERROR);
        EXPECT_EQ(blocktext(block), "kept");
        addtopic("99999999");
        EXPECT_EQ(newid(&block, dbTopic, ixTopId), -1);
        EXPECT_EQ(blocktext(block), "kept");
        LocalFree(block);
        isamrelease(dbTopic);
        maildbclose(DB_TOPIC);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}
