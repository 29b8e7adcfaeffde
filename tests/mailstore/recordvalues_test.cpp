// Records read as values: a database whose files hold fewer fields than the mail store's gives
// empty fields for the rest, so that no reader reads past the end of a record.
#include "mailfixture.h"
#include "mailfolder.h"
#include "unreadcheck.h"
#include "recordvalues.h"

TEST_F(MailStoreTest, AShortRecordReadsAsEmptyFieldsNotPastItsEnd) {
    run([&] {
        // An AdrMsgDB of two fields only, with the index the readers walk.
        static const char* const fields[] = {"ADRMSGUSERID", "ADRMSGMESSAGEID", nullptr};
        static const char* const key[] = {"ADRMSGUSERID", "ADRMSGMESSAGEID", nullptr};
        IsamDb* db = isamcreate((dir + "/AdrMsgDB").c_str(), 512, fields);
        ASSERT_NE(db, nullptr);
        isamhold(db);
        isamaddindex(db, "AdrMsg", key);
        const char* rec[] = {"bob", "       1", nullptr};
        ASSERT_EQ(isamwrite(db, nullptr, rec), 1);
        isamrelease(db);
        isamclose(db);

        std::vector<UnreadMail> unread;
        EXPECT_EQ(mailunread("bob", &unread), 1);
        EXPECT_TRUE(unread.empty());  // its NEWMAIL is empty: not unread
    });
}

// A record is read in one go when it fits a small buffer, and whole when it does not: every
// length around the buffer's size comes back as it was written.
TEST_F(MailStoreTest, RecordsOfEveryLengthAroundTheReadBufferComeBackWhole) {
    run([&] {
        startall();
        ASSERT_EQ(maildbopen(DB_MSG), 1);
        isamhold(dbMsg);
        // Fields before MESSAGE take "      ID\0T\0"; the rest after it: "M\0\0bob\0".
        std::vector<std::string> texts;
        for (int len : {0, 480, 490, 491, 492, 493, 494, 500, 511, 512, 513, 1000, 30000}) {
            texts.push_back(std::string(static_cast<size_t>(len), 'x') + "end");
            char id[12];
            snprintf(id, sizeof id, "%8d", len);
            put(dbMsg, {id, "T", texts.back().c_str(), "M", "", "bob"});
        }
        size_t k = 0;
        std::vector<std::string> f;
        for (int r = isamfirst(dbMsg, ixMsgId); r == 1; r = isamnext(dbMsg, ixMsgId), ++k) {
            ASSERT_TRUE(recordvalues(dbMsg, ixMsgId, &f));
            ASSERT_LT(k, texts.size());
            EXPECT_EQ(f[MESSAGE], texts[k]) << texts[k].size();
            EXPECT_EQ(f[AUTHORID], "bob") << texts[k].size();
        }
        EXPECT_EQ(k, texts.size());
        isamrelease(dbMsg);
        maildbclose(DB_MSG);
    });
}
