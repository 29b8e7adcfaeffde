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
