// New record IDs: the ID that sorts last in the ID index, plus one.
#include "mailfixture.h"

namespace {

// The next ID of the open, held database, as newid gives it.
std::string nextid(IsamDb* db, IsamIndex* ix) {
    HLOCAL block = LocalAlloc(LHND, 3);
    HLOCAL id = newid(block, db, ix);
    EXPECT_EQ(LocalLock(block), nullptr) << "the block passed in is freed";
    EXPECT_EQ(LocalSize(id), 10u);
    std::string text = blocktext(id);
    LocalFree(id);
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
