// Field buffers: records read into one movable block per field.
#include <fstream>

#include "mailfixture.h"

// Exercises the calls that keep a record's fields in movable blocks: fieldsalloc, fieldsread,
// fieldslock, fieldsunlock and fieldsfree. The handle array owns the blocks from one call to the
// next, while the pointer array is filled by fieldslock and is null again after fieldsunlock.
// Tests that read records hold the database first, then free the set, release the hold and close,
// in that order. Some also check that no error box came up.
TEST_F(MailStoreTest, AFreshSetHoldsEmptyTextsInThreeByteBlocks) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_MSG), 1);
        isamhold(dbMsg);
        ASSERT_EQ(fieldsalloc(dbMsg, MsgHandles, MsgFields), 6);
        for (int i = 0; i < 6; ++i) {
            ASSERT_NE(MsgHandles[i], nullptr);
            // A fresh block is one byte larger than the block of an empty value that was read,
            // which has 2.
            EXPECT_EQ(LocalSize(MsgHandles[i]), 3u);
            EXPECT_EQ(MsgFields[i], nullptr);
        }
        fieldslock(dbMsg, MsgHandles, MsgFields);
        for (int i = 0; i < 6; ++i) EXPECT_STREQ(MsgFields[i], "");
        // The array has one slot more than there are fields, and the null in it ends the list.
        EXPECT_EQ(MsgFields[6], nullptr);
        fieldsunlock(dbMsg, MsgHandles, MsgFields);
        for (int i = 0; i <= 6; ++i) EXPECT_EQ(MsgFields[i], nullptr);
        fieldsfree(dbMsg, MsgHandles, MsgFields);
        isamrelease(dbMsg);
        maildbclose(DB_MSG);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

// The blocks start at 3 bytes, so one read must leave some larger and some smaller: the message
// ends at 2000 + 2 = 2002, the title at 7 + 2 = 9 and the empty lock id at 0 + 2 = 2.
TEST_F(MailStoreTest, EachFieldIsReadIntoABlockOfItsLengthPlusTwo) {
    std::string text(2000, 'm');
    run([&] {
        startall();
        ASSERT_EQ(maildbopen(DB_MSG), 1);
        isamhold(dbMsg);
        put(dbMsg, {"       0", "Subject", text.c_str(), "M", "", "TALVO"});
        fieldsalloc(dbMsg, MsgHandles, MsgFields);
        ASSERT_EQ(isamfirst(dbMsg, ixMsgId), 1);
        ASSERT_EQ(fieldsread(dbMsg, ixMsgId, MsgHandles, MsgFields), 1);
        for (int i = 0; i <= 6; ++i) EXPECT_EQ(MsgFields[i], nullptr);  // they pointed into scratch
        EXPECT_EQ(LocalSize(MsgHandles[MESSAGE]), 2002u);
        EXPECT_EQ(LocalSize(MsgHandles[TITLE]), 9u);
        EXPECT_EQ(LocalSize(MsgHandles[MSGLOCKID]), 2u);
        fieldslock(dbMsg, MsgHandles, MsgFields);
        EXPECT_STREQ(MsgFields[MSGMESSAGEID], "       0");
        EXPECT_STREQ(MsgFields[TITLE], "Subject");
        EXPECT_EQ(std::string(MsgFields[MESSAGE]), text);
        EXPECT_STREQ(MsgFields[TYPE], "M");
        EXPECT_STREQ(MsgFields[MSGLOCKID], "");
        EXPECT_STREQ(MsgFields[AUTHORID], "TALVO");
        fieldsunlock(dbMsg, MsgHandles, MsgFields);
        fieldsfree(dbMsg, MsgHandles, MsgFields);
        isamrelease(dbMsg);
        maildbclose(DB_MSG);
    });
}

TEST_F(MailStoreTest, AFailedReadReturnsTheEngineResultAndKeepsTheBlocks) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_TOPIC), 1);
        isamhold(dbTopic);
        put(dbTopic, {"       0", "Only", "", ""});
        fieldsalloc(dbTopic, TopicHandles, TopicFields);
        ASSERT_EQ(isamfirst(dbTopic, ixTopId), 1);
        ASSERT_EQ(fieldsread(dbTopic, ixTopId, TopicHandles, TopicFields), 1);
        // Stepping past the only record leaves the index without a current one, so the next read
        // has nothing to copy and passes ISAM_EOF on.
        ASSERT_EQ(isamnext(dbTopic, ixTopId), ISAM_EOF);
        EXPECT_EQ(fieldsread(dbTopic, ixTopId, TopicHandles, TopicFields), ISAM_EOF);
        EXPECT_EQ(blocktext(TopicHandles[TOPIC]), "Only");
        // A missing index is an engine error, not an end of file: the result is -1 and isamerrno
        // holds the reason. The blocks still have the text of the last good read.
        EXPECT_EQ(fieldsread(dbTopic, nullptr, TopicHandles, TopicFields), -1);
        EXPECT_EQ(isamerrno, ISAM_EBADINDEX);
        EXPECT_EQ(blocktext(TopicHandles[TOPIC]), "Only");
        fieldsfree(dbTopic, TopicHandles, TopicFields);
        isamrelease(dbTopic);
        maildbclose(DB_TOPIC);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

// A record with fewer values than the database has fields (written by another
// program, or damaged) must not be taken for one with more.
TEST_F(MailStoreTest, ValuesMissingFromARecordReadAsEmptyTexts) {
    int32_t offset = 0;
    run([&] {
        startall();
        ASSERT_EQ(maildbopen(DB_TOPMSG), 1);
        isamhold(dbTopMsg);
        // Eight characters and a zero byte make 9, and the zero byte of the empty second value
        // makes 10, the length that is cut by one below.
        put(dbTopMsg, {"       7", ""});
        // The record's place in the file has to be noted while the database is open; the patch is
        // made after it is closed.
        offset = dbTopMsg->firstrecord;
        isamrelease(dbTopMsg);
        maildbclose(DB_TOPMSG);
    });
    {
        // Length word 10 -> 9: the record ends after the first value's zero byte.
        std::fstream f(path("TOPMSGDB.DB"), std::ios::in | std::ios::out | std::ios::binary);
        // The stream lives in its own block, so it is closed and the byte written out before the
        // database is opened again.
        f.seekp(offset);
        f.put('\x09');
    }
    run([] {
        ASSERT_EQ(maildbopen(DB_TOPMSG), 1);
        isamhold(dbTopMsg);
        fieldsalloc(dbTopMsg, TopMsgHandles, TopMsgFields);
        ASSERT_EQ(isamfirst(dbTopMsg, ixTopMsg), 1);
        ASSERT_EQ(fieldsread(dbTopMsg, ixTopMsg, TopMsgHandles, TopMsgFields), 1);
        EXPECT_EQ(blocktext(TopMsgHandles[TOPICID]), "       7");
        EXPECT_EQ(blocktext(TopMsgHandles[TOPMSGMESSAGEID]), "");
        fieldsfree(dbTopMsg, TopMsgHandles, TopMsgFields);
        isamrelease(dbTopMsg);
        maildbclose(DB_TOPMSG);
    });
}

// Freeing also clears the handles, and that is what makes a second call harmless.
TEST_F(MailStoreTest, FreeingASetTwiceFreesNothingTheSecondTime) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_ADDRESS), 1);
        // Counted after the open, so that the difference is the five field blocks alone.
        int before = localheapblocks();
        fieldsalloc(dbAddress, AdrHandles, AdrFields);
        EXPECT_EQ(localheapblocks(), before + 5);
        fieldsfree(dbAddress, AdrHandles, AdrFields);
        for (HLOCAL h : AdrHandles) EXPECT_EQ(h, nullptr);
        EXPECT_EQ(localheapblocks(), before);
        // The heap may give this block the place of one just freed, so a stale handle freed again
        // could take it away. The count must stay at before + 1.
        HLOCAL other = LocalAlloc(LHND, 10);  // a live block that must survive
        fieldsfree(dbAddress, AdrHandles, AdrFields);
        EXPECT_EQ(localheapblocks(), before + 1);
        EXPECT_NE(LocalLock(other), nullptr);
        LocalUnlock(other);
        LocalFree(other);
        maildbclose(DB_ADDRESS);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}
