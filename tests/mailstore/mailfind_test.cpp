// The finders: a record by what it is known by, or a list along an index, as values with a named
// result; a database in use elsewhere is "busy", told in a box only when the wait was not quiet.

#include "fieldset.h"
#include "mailfind.h"
#include "mailfixture.h"

namespace {

// Opens the database, writes the records under one hold and closes it again, so the finders called
// afterwards have to open it themselves. The handle is read through maildbdef only after the open,
// since the open is what sets it. A failed ASSERT leaves this helper only; the calling test goes
// on.
void putin(int number, std::vector<std::vector<const char*>> records) {
    ASSERT_EQ(maildbopen(number), 1);
    IsamDb* db = *maildbdef(number)->handle;
    isamhold(db);
    for (auto& r : records) put(db, r);
    isamrelease(db);
    maildbclose(number);
}

// Picks one member out of each value through a pointer to member and keeps the list's order, so
// comparing the result also checks the order in which a finder delivered its records.
template <typename V>
std::vector<std::string> ids(const std::vector<V>& list, std::string V::*member) {
    std::vector<std::string> out;
    for (const V& v : list) out.push_back(v.*member);
    return out;
}

}  // namespace

TEST_F(MailStoreTest, FindersGiveTheRecordsOfWhatTheyAreAskedForAndNoNeighbours) {
    run([] {
        startall();
        MailAddress adr;
        EXPECT_EQ(addressfirst(&adr), MAILFIND_NOTFOUND);  // no address at all
        // One user id is the beginning of the other, so a finder that compared only a prefix would
        // mix up the records of "bob" and "bobby".
        putin(DB_ADDRESS, {{"bob", "Bob Baker", "desk 4", "a2$01", ""}, {"bobby", "Bobby", "", "a2$02", "al"}});
        // Message ids are right-aligned in eight characters. The author of the second message is
        // stored as "BOB", and authored("bob") below must still list it.
        putin(DB_MSG, {{"       1", "Hello", "text", "M", "", "bob"},
                       {"       2", "Notice", "board", "B", "", "BOB"},
                       {"       3", "Other", "", "M", "", "bobby"}});
        // The link of "al" is written last, yet messagelinks must list it first: the order comes
        // from the index, not from the writing.
        putin(DB_ADRMSG, {{"bob", "       1", "al", "01/02/27", "10:00:00", "*"},
                          {"bobby", "       1", "al", "01/02/27", "10:00:00", " "},
                          {"bob", "       3", "bobby", "01/03/27", "11:00:00", " "},
                          {"al", "       1", "bob", "01/02/27", "10:00:00", "*"}});
        // Only links are written, no topic records: topicfind and topicsall find nothing below,
        // while topicmessages still lists message 2 under topic 0.
        putin(DB_TOPMSG, {{"       0", "       2"}, {"       1", "       3"}});

        ASSERT_EQ(addressfind("BOB", &adr), MAILFIND_FOUND);
        EXPECT_EQ(adr.userid + "|" + adr.name + "|" + adr.miscinfo + "|" + adr.password + "|" + adr.lockid,
                  "bob|Bob Baker|desk 4|a2$01|");
        EXPECT_EQ(addressfind("bo", &adr), MAILFIND_NOTFOUND);  // the find stands on "bob": not it
        EXPECT_EQ(addresslogonfind("bob", "a2$01", &adr), MAILFIND_FOUND);
        // This password exists, but in bobby's record; user id and password must match in the same
        // record.
        EXPECT_EQ(addresslogonfind("bob", "a2$02", &adr), MAILFIND_NOTFOUND);
        EXPECT_EQ(addressfirst(&adr), MAILFIND_FOUND);

        MailMessage msg;
        ASSERT_EQ(messagefind("       2", &msg), MAILFIND_FOUND);
        EXPECT_TRUE(msg.isbulletin());
        EXPECT_EQ(msg.title + "|" + msg.author, "Notice|BOB");
        EXPECT_EQ(messagefind("       9", &msg), MAILFIND_NOTFOUND);
        MailTopic topic;
        EXPECT_EQ(topicfind("       0", &topic), MAILFIND_NOTFOUND);
        MailLink link;
        ASSERT_EQ(linkfind("bob", "       1", &link), MAILFIND_FOUND);
        EXPECT_TRUE(link.unread());
        // bob has links to messages 1 and 3, so this key falls between two existing entries and
        // neither may be returned for it.
        EXPECT_EQ(linkfind("bob", "       2", &link), MAILFIND_NOTFOUND);

        std::vector<MailLink> links;
        ASSERT_EQ(intray("bob", &links), MAILFIND_FOUND);
        EXPECT_EQ(ids(links, &MailLink::message), (std::vector<std::string>{"       1", "       3"}));
        ASSERT_EQ(messagelinks("       1", &links), MAILFIND_FOUND);
        EXPECT_EQ(ids(links, &MailLink::user), (std::vector<std::string>{"al", "bob", "bobby"}));
        // links still holds the three entries of the call before; a search without a result must
        // empty the list.
        EXPECT_EQ(intray("carl", &links), MAILFIND_NOTFOUND);
        EXPECT_TRUE(links.empty());
        std::vector<MailMessage> messages;
        ASSERT_EQ(authored("bob", &messages), MAILFIND_FOUND);
        EXPECT_EQ(ids(messages, &MailMessage::id), (std::vector<std::string>{"       1", "       2"}));
        std::vector<std::string> each;
        ASSERT_EQ(messageseach([&](const MailMessage& m) { each.push_back(m.title); }), MAILFIND_FOUND);
        EXPECT_EQ(each, (std::vector<std::string>{"Hello", "Notice", "Other"}));
        std::vector<TopicLink> filed;
        ASSERT_EQ(topicmessages("       0", &filed), MAILFIND_FOUND);
        EXPECT_EQ(ids(filed, &TopicLink::message), (std::vector<std::string>{"       2"}));
        std::vector<MailTopic> topics;
        EXPECT_EQ(topicsall(&topics), MAILFIND_NOTFOUND);
        std::vector<MailAddress> all;
        ASSERT_EQ(addressesall(&all), MAILFIND_FOUND);
        EXPECT_EQ(ids(all, &MailAddress::userid), (std::vector<std::string>{"bob", "bobby"}));
    });
    EXPECT_EQ(answer(), "");  // none of it tells anything in a box
}

TEST_F(MailStoreTest, AValueGoesIntoAFieldSetAndComesBackTheSame) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_ADRMSG), 1);
        FieldSet set;
        setalloc(&set, dbAdrMsg);
        MailLink link{"bob", "      12", "al", "01/02/27", "10:11:12", "*"};
        ASSERT_EQ(valueput(link, set.handles.data()), 1);
        MailLink back;
        {
            // The inner block ends the life of texts before back is examined, so back must hold
            // copies of its own. The fixture has the heap poison unlocked blocks, which would
            // expose a text still pointing into one.
            FieldTexts texts(set);
            EXPECT_STREQ(texts[SENTBYID], "al");
            back = valueof<MailLink>(texts.values());
        }
        EXPECT_EQ(valuetexts(back).size(), 7u);  // six fields and the null
        // The joined text also shows that the leading blanks of the message id survive the round
        // trip.
        EXPECT_EQ(back.user + back.message + back.sender + back.date + back.time + back.mark,
                  "bob      12al01/02/2710:11:12*");
        setfree(&set);
        maildbclose(DB_ADRMSG);
    });
}

TEST_F(MailStoreTest, AFinderOnADatabaseInUseElsewhereSaysBusyAndTellsItOnlyWhenAsked) {
    run([] {
        // The database files must exist before the holder's process opens them, or held() would be
        // false.
        startall();
        isamexit();
    });
    HeldElsewhere holder(path("AdrMsgDB"));
    ASSERT_TRUE(holder.held());
    // All three start with a result that none of the calls should give, so a call that never ran
    // cannot pass.
    MailFind quiet = MAILFIND_FOUND, full = MAILFIND_FOUND, other = MAILFIND_FOUND;
    std::vector<MailLink> links;
    run([&] {
        quiet = intray("bob", &links, MAILWAIT_QUIET);
        MailAddress adr;
        other = addressfind("bob", &adr);
    });
    EXPECT_EQ(quiet, MAILFIND_BUSY);
    EXPECT_EQ(other, MAILFIND_NOTFOUND);  // the other databases are there as ever
    EXPECT_EQ(answer(), "");
    // Without the quiet argument the finder shows its box and run returns while that box is open.
    // full is assigned only after answer() has dismissed it, so it is checked last.
    run([&] { full = intray("bob", &links); });
    EXPECT_EQ(answer(), "AdrMsgDB is in use on another workstation. Try again in a moment.");
    EXPECT_EQ(full, MAILFIND_BUSY);
}
