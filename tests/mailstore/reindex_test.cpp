// Re-indexing: each database gets the named indexes it lacks.
#include "backend.h"
#include "mailfixture.h"

// Runs reindexall on complete databases, on one that lacks a named index and on a set with a file
// gone, then checks the files, the index order and the boxes shown. Code inside run works in the
// program; run comes back while a box of reindexall is still up, and answer() outside it gives the
// box's text and lets reindexall go on. Each test therefore has to answer its boxes before it
// looks at the result.
TEST_F(MailStoreTest, ReindexingCompleteDatabasesChangesNothingAndSaysSo) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_MSG), 1);
        isamhold(dbMsg);
        put(dbMsg, {"       0", "Hello", "Text", "M", "", "TALVO"});
        put(dbMsg, {"       1", "Again", "Text", "B", "", "ANNA"});
        isamrelease(dbMsg);
        maildbclose(DB_MSG);
    });
    std::vector<std::string> before;
    // The databases are closed by now, so whole files are compared: an index rebuilt with the same
    // entries in another layout would fail too.
    for (const std::string& f : allfiles()) before.push_back(readfile(path(f)));
    WORD classcursor = 0;
    run([&] {
        // Read before the call, because reindexall sets the class cursor to 0 while it works.
        classcursor = GetClassWord(TestMainWindow, GCW_HCURSOR);
        reindexall(TestMainWindow);
    });
    ASSERT_NE(drvbox(), nullptr);
    EXPECT_EQ(drvbox()->caption, " CONFIRMATION ");
    EXPECT_EQ(drvbox()->style & (MB_TYPEMASK | MB_ICONMASK), static_cast<UINT>(MB_OK));
    EXPECT_EQ(drvbox()->owner, TestMainWindow);
    EXPECT_NE(drvcursor(), BKC_NONE) << "the pointer is back before the box";
    EXPECT_EQ(answer(), "Database has been reindexed");
    EXPECT_EQ(drvbox(), nullptr);
    std::vector<std::string> after;
    for (const std::string& f : allfiles()) after.push_back(readfile(path(f)));
    EXPECT_EQ(after, before);
    run([&] { EXPECT_EQ(GetClassWord(TestMainWindow, GCW_HCURSOR), classcursor); });
    // Had the cursor been 0 from the start, the equality above would prove nothing.
    EXPECT_NE(classcursor, 0);
}

TEST_F(MailStoreTest, ReindexingAddsAMissingIndexOverTheRecordsThere) {
    run([&] {
        startall();
        // MssgDB as an isamaddindex that failed at creation left it: no "MsgAuthor".
        isamexit();
        std::filesystem::remove(path("MSSGDB.DB"));
        std::filesystem::remove(path("MSSGDB.IDX"));
        const char* fields[] = {"MSGMESSAGEID", "TITLE", "MESSAGE", "TYPE", "MSGLOCKID", "AUTHORID", nullptr};
        const char* id[] = {"MSGMESSAGEID", nullptr};
        const char* title[] = {"TITLE", nullptr};
        IsamDb* db = isamcreate(path("MssgDB").c_str(), 512, fields);
        ASSERT_NE(db, nullptr);
        // Two of the three named indexes; reindexall has to find that the third is lacking.
        isamaddindex(db, "MsgId", id);
        isamaddindex(db, "MsgTitle", title);
        // BERT stands between two spellings of one author, so the order by author differs from the
        // order of writing and shows whether the new index really sorts.
        put(db, {"       0", "One", "", "M", "", "ANNA"});
        put(db, {"       1", "Two", "", "M", "", "BERT"});
        put(db, {"       2", "Three", "", "M", "", "anna"});
        isamclose(db);

        ASSERT_EQ(maildbopen(DB_MSG), 1);
        // Opening succeeds without the index and leaves its handle null.
        EXPECT_EQ(ixMsgAuthor, nullptr);
        maildbclose(DB_MSG);
        reindexall(TestMainWindow);
    });
    EXPECT_EQ(answer(), "Database has been reindexed");
    run([] {
        ASSERT_EQ(maildbopen(DB_MSG), 1);
        ASSERT_NE(ixMsgAuthor, nullptr);
        isamhold(dbMsg);
        // A spelling that no record has: the search must ignore case to start at the first Anna.
        const char* key[] = {"Anna", nullptr};
        std::vector<std::string> titles;
        char buffer[256];
        char* values[7];
        // The search may report an exact match, the steps after it 1. Nothing stops the loop when
        // the author changes, so it runs on to BERT at the end of the index.
        for (int r = isamfind(dbMsg, ixMsgAuthor, key); r == 1 || r == ISAM_EXACT; r = isamnext(dbMsg, ixMsgAuthor)) {
            ASSERT_EQ(isamread(dbMsg, ixMsgAuthor, values, buffer, sizeof buffer), 1);
            titles.push_back(std::string(values[AUTHORID]) + " " + values[TITLE]);
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"ANNA One", "anna Three", "BERT Two"}));
        EXPECT_NE(ixMsgId, nullptr);
        EXPECT_NE(ixMsgTitle, nullptr);
        isamrelease(dbMsg);
        maildbclose(DB_MSG);
    });
}

// A database that cannot be opened is reported and skipped; the rest is done
// and the program goes on. Meanwhile there is no pointer.
TEST_F(MailStoreTest, ReindexingGoesPastADatabaseThatCannotBeOpenedWithThePointerHidden) {
    run([] { startall(); });
    std::filesystem::remove(path("ADDRSSDB.DB"));
    bool done = false;
    run([&] {
        reindexall(TestMainWindow);
        done = true;
    });
    // The first box is still up and reindexall waits behind it, so the pointer is hidden even
    // while an error is shown.
    EXPECT_EQ(drvcursor(), BKC_NONE);
    run([&] { EXPECT_EQ(GetClassWord(TestMainWindow, GCW_HCURSOR), 0); });
    // Two boxes for the missing database, then the closing one, which comes in spite of the
    // failure.
    EXPECT_EQ(answer(), "Can't find database files");
    EXPECT_EQ(answer(), "File not found");
    EXPECT_EQ(answer(), "Database has been reindexed");
    EXPECT_TRUE(done);
    EXPECT_NE(drvcursor(), BKC_NONE);
    EXPECT_TRUE(drvrunning());
}
