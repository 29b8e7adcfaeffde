// The record windows' writes: each touches the record it names and no neighbour in the index,
// tells why it wrote nothing by a named result, and works in an action of its own as well as
// inside the caller's.
#include "mailfixture.h"
#include "mailwrite.h"

namespace {

// The value as a new record of its database, as another workstation might have written it.
template <typename V>
MailWrite valuewritten(const V& v) {
    // An action of this call's own. It is checked before the handle behind maildbdef is used, so a
    // database that can't be opened gives MAILWRITE_NOTOPEN instead of a write.
    MailAction act({V::database});
    if (!act) return MAILWRITE_NOTOPEN;
    // What valuetexts returns lives until the end of this whole expression, so the pointers behind
    // data() are still good while isamwrite reads them. Taken into a variable in a statement
    // before, they could dangle.
    return isamwrite(*maildbdef(V::database)->handle, nullptr, valuetexts(v).data()) == 1 ? MAILWRITE_DONE
                                                                                          : MAILWRITE_FAILED;
}

// Every database with its global field set, the values written, and closed again.
void startwith(const std::vector<MailTopic>& topics, const std::vector<MailMessage>& messages,
               const std::vector<MailAddress>& addresses, const std::vector<MailLink>& links) {
    // An ASSERT that fails here leaves startwith only. The test that called it runs on with the
    // records written so far, so its later failures may be mere consequences of this one.
    ASSERT_EQ(maildbstartall(), 1);
    for (const MailTopic& t : topics) ASSERT_EQ(valuewritten(t), MAILWRITE_DONE);
    for (const MailMessage& m : messages) ASSERT_EQ(valuewritten(m), MAILWRITE_DONE);
    for (const MailAddress& a : addresses) ASSERT_EQ(valuewritten(a), MAILWRITE_DONE);
    for (const MailLink& l : links) ASSERT_EQ(linkwrite(l), MAILWRITE_DONE);
}

// One text for each link, as user:message:mark, so that a single comparison checks the owner, the
// order and the mark. The user is shown as the link stores it, not as the caller spelt it. No
// links give an empty list.
std::vector<std::string> inbox(const char* user) {
    std::vector<MailLink> links;
    intray(user, &links);
    std::vector<std::string> out;
    for (const MailLink& l : links) out.push_back(l.user + ":" + l.message + ":" + l.mark);
    return out;
}

std::string topictitle(const char* id) {
    MailTopic t;
    return topicfind(id, &t) == MAILFIND_FOUND ? t.topic + "|" + t.lockid : "<none>";
}

// IDs are eight characters, right aligned. ID 3 is left out on purpose: a search for it that
// settled for the next record would land on topic 4.
const MailTopic topic1 = {"       1", "Canteen", "Menus", "Anna"};
const MailTopic topic2 = {"       2", "Parking", "Spaces", "Bob"};
const MailTopic topic4 = {"       4", "Travel", "Trips", "Anna"};

}  // namespace

TEST_F(MailStoreTest, ALockedRecordIsWrittenOnlyByItsHolderAndOnlyWhereItStands) {
    run([] {
        startwith({topic1, topic2, topic4}, {}, {}, {});
        struct Case {
            const char* what;
            MailTopic set;  // as the window holds it
            MailWrite rewrite;
            const char* after;  // the record of the set's ID afterwards
        } cases[] = {
            {"the holder's", {"       1", "Lunch", "Menus", "Anna"}, MAILWRITE_DONE, "Lunch|Anna"},
            // The lock is the file's, whatever the window holds.
            {"the holder's, lock as the file has it", {"       4", "Trips", "", ""}, MAILWRITE_DONE, "Trips|Anna"},
            {"another user's", {"       2", "Mine", "", "Anna"}, MAILWRITE_LOCKED, "Parking|Bob"},
            // Deleted meanwhile: the next topic in the index is not written instead.
            {"gone", {"       3", "Mine", "", "Anna"}, MAILWRITE_GONE, "<none>"},
        };
        // The rows share one database and what they write stays. Row two turns "Travel" into
        // "Trips", and the check after the loop reads topic 4 again to show that row four, with
        // the missing ID 3, did not overwrite it.
        for (const Case& c : cases) {
            ASSERT_EQ(valueput(c.set, TopicHandles), 1);
            // The user is given as "ANNA" while the file says "Anna": the holder is recognised
            // without regard to letter case, and the stored spelling stays.
            EXPECT_EQ(lockedrewrite(DB_TOPIC, -1, "ANNA"), c.rewrite) << c.what;
            EXPECT_EQ(topictitle(c.set.id.c_str()), c.after) << c.what;
        }
        EXPECT_EQ(topictitle("       4"), "Trips|Anna");
        ASSERT_EQ(valueput(topic2, TopicHandles), 1);
        // Anna is refused because the file names Bob, and lockholder then gives that name as
        // stored. Bob's first call deletes the record. The set still holds ID 2 at his second
        // call, which must answer MAILWRITE_GONE and leave topic 4, now next in the index, alone.
        EXPECT_EQ(lockedremove(DB_TOPIC, "Anna"), MAILWRITE_LOCKED);
        EXPECT_STREQ(lockholder(), "Bob");
        EXPECT_EQ(lockedremove(DB_TOPIC, "Bob"), MAILWRITE_DONE);
        EXPECT_EQ(lockedremove(DB_TOPIC, "Bob"), MAILWRITE_GONE);
        EXPECT_EQ(topictitle("       4"), "Trips|Anna");
        maildbsetsfree();
    });
    // Refusals are told by result and lockholder alone; a message box here would mean that the
    // write had spoken to the user itself.
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, ANewRecordTakesTheNextIdAndAUserIdIsNotGivenTwice) {
    run([] {
        startwith({topic2}, {}, {{"bob", "Bob", "", "x", ""}}, {});
        // The ID in the set is empty, since recordwritenew makes it: the last one in the index is
        // 2, so the record gets 3. The new ID is also put into the set, where the caller finds it.
        ASSERT_EQ(valueput(MailTopic{"", "New", "", ""}, TopicHandles), 1);
        EXPECT_EQ(recordwritenew(DB_TOPIC), MAILWRITE_DONE);
        EXPECT_EQ(blocktext(TopicHandles[TOPICID]), "       3");
        EXPECT_EQ(topictitle("       3"), "New|");

        // "BOB" and the stored "bob" are the same user ID, so nothing is written and the one
        // address keeps its name. "bobby" below only begins alike and is free to take.
        ASSERT_EQ(valueput(MailAddress{"BOB", "Another Bob", "", "y", ""}, AdrHandles), 1);
        EXPECT_EQ(addresswritenew(), MAILWRITE_TAKEN);
        std::vector<MailAddress> all;
        addressesall(&all);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].name, "Bob");
        ASSERT_EQ(valueput(MailAddress{"bobby", "Bobby", "", "y", ""}, AdrHandles), 1);
        EXPECT_EQ(addresswritenew(), MAILWRITE_DONE);
        // The vector still holds the one address from the call before. A size of 2, not 3, shows
        // that addressesall replaces the contents and does not append.
        addressesall(&all);
        EXPECT_EQ(all.size(), 2u);
        maildbsetsfree();
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, AMessageIsRewrittenOrDeletedWithItsLinksOnlyWhenFoundExactly) {
    run([] {
        startwith({}, {{"       1", "Hello", "text", "M", "", "al"}, {"       3", "Other", "", "M", "", "al"}}, {},
                  {{"bob", "       1", "al", "01/02/27", "10:00:00", "*"},
                   {"bob", "       3", "al", "01/02/27", "10:00:00", "*"},
                   {"CARL", "       1", "al", "01/02/27", "10:00:00", " "}});
        // ID 2 lies between the stored 1 and 3. A rewrite or delete that took the nearest record
        // would hit message 3, so its title is checked afterwards.
        ASSERT_EQ(valueput(MailMessage{"       2", "Mine", "", "M", "", "al"}, MsgHandles), 1);
        EXPECT_EQ(messagerewrite(), MAILWRITE_GONE);
        EXPECT_EQ(messagedelete(), MAILWRITE_GONE);
        MailMessage m;
        ASSERT_EQ(messagefind("       3", &m), MAILFIND_FOUND);
        EXPECT_EQ(m.title, "Other");

        ASSERT_EQ(valueput(MailMessage{"       1", "Hello again", "text", "M", "", "al"}, MsgHandles), 1);
        EXPECT_EQ(messagerewrite(), MAILWRITE_DONE);
        ASSERT_EQ(messagefind("       1", &m), MAILFIND_FOUND);
        EXPECT_EQ(m.title, "Hello again");
        // The set still holds ID 1, and that is what gets deleted, together with the links of both
        // bob and CARL to it. Bob's link to message 3 must survive.
        EXPECT_EQ(messagedelete(), MAILWRITE_DONE);
        EXPECT_EQ(messagefind("       1", &m), MAILFIND_NOTFOUND);
        EXPECT_EQ(inbox("bob"), (std::vector<std::string>{"bob:       3:*"}));
        EXPECT_EQ(inbox("carl"), (std::vector<std::string>{}));
        maildbsetsfree();
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, AMailIsReadAndItsLinkDeletedOnlyForItsOwnRecipient) {
    run([] {
        // Message 1 has a sender with an address, message 2 one without, and message 9 exists only
        // as a link. "bobby" is there because his name begins with "bob". A link's mark is '*'
        // until its mail is read.
        startwith({}, {{"       1", "Hello", "text", "M", "", "al"}, {"       2", "Gone soon", "", "M", "", "nobody"}},
                  {{"al", "Al", "", "x", ""}},
                  {{"bob", "       1", "al", "01/02/27", "10:00:00", "*"},
                   {"bobby", "       1", "al", "01/02/27", "10:00:00", "*"},
                   {"bob", "       2", "nobody", "01/03/27", "11:00:00", "*"},
                   {"bob", "       9", "al", "01/03/27", "11:00:00", "*"}});
        EXPECT_EQ(mailread("carl", "       1"), MAILWRITE_GONE);  // a mail of others
        EXPECT_EQ(mailread("bob", "       9"), MAILWRITE_GONE);   // its message is gone
        // Neither refused call may clear a mark: the link to message 9 was found, yet it keeps its
        // '*'.
        EXPECT_EQ(inbox("bob"), (std::vector<std::string>{"bob:       1:*", "bob:       2:*", "bob:       9:*"}));

        // A successful read fills three sets, for the message, its link and its sender's address,
        // and turns the mark into a blank. Only bob's own link changes, though bobby's points to
        // the same message.
        EXPECT_EQ(mailread("BOB", "       1"), MAILWRITE_DONE);
        EXPECT_EQ(blocktext(MsgHandles[TITLE]), "Hello");
        EXPECT_EQ(blocktext(AdrMsgHandles[DATE]), "01/02/27");
        EXPECT_EQ(blocktext(AdrHandles[NAME]), "Al");
        EXPECT_EQ(inbox("bob"), (std::vector<std::string>{"bob:       1: ", "bob:       2:*", "bob:       9:*"}));
        EXPECT_EQ(inbox("bobby"), (std::vector<std::string>{"bobby:       1:*"}));
        // A sender without an address: the set stays as the caller left it, empty.
        ASSERT_EQ(valueput(MailAddress{}, AdrHandles), 1);
        // The read before left Al in the address set. It had to be emptied first, or an old
        // address could not be told from one found for "nobody".
        EXPECT_EQ(mailread("bob", "       2"), MAILWRITE_DONE);
        EXPECT_EQ(blocktext(AdrHandles[ADRUSERID]), "");

        EXPECT_EQ(linkdelete("bob", "       9"), MAILWRITE_GONE);  // no message: the link stays
        EXPECT_EQ(linkdelete("carl", "       1"), MAILWRITE_GONE);
        EXPECT_EQ(linkdelete("bob", "       1"), MAILWRITE_DONE);
        // The mark of message 2 is blank because it was read above, not because of the deletions.
        EXPECT_EQ(inbox("bob"), (std::vector<std::string>{"bob:       2: ", "bob:       9:*"}));
        EXPECT_EQ(inbox("bobby"), (std::vector<std::string>{"bobby:       1:*"}));
        maildbsetsfree();
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, TheLinksOfARecordGoAndNoneOfItsNeighbours) {
    run([] {
        // "bob" and "BOB" are one user, so both links go with him. "bobby" only begins alike, and
        // al's link names bob as sender, not as recipient, so both stay until the links of mail 1
        // are deleted.
        startwith({}, {}, {},
                  {{"bob", "       1", "al", "", "", "*"},
                   {"BOB", "       2", "al", "", "", "*"},
                   {"bobby", "       1", "al", "", "", "*"},
                   {"al", "       1", "bob", "", "", "*"}});
        for (const TopicLink& l : std::vector<TopicLink>{{"       1", "       5"},
                                                         {"       1", "       6"},
                                                         {"       2", "       5"},
                                                         {"      10", "       5"}})
            ASSERT_EQ(linkwrite(l), MAILWRITE_DONE);
        EXPECT_EQ(linksdelete(LINKS_OFUSER, "bob"), MAILWRITE_DONE);
        EXPECT_EQ(inbox("bob"), (std::vector<std::string>{}));
        EXPECT_EQ(inbox("bobby"), (std::vector<std::string>{"bobby:       1:*"}));
        EXPECT_EQ(linksdelete(LINKS_OFMAIL, "       1"), MAILWRITE_DONE);
        EXPECT_EQ(inbox("bobby"), (std::vector<std::string>{}));
        EXPECT_EQ(inbox("al"), (std::vector<std::string>{}));
        EXPECT_EQ(linksdelete(LINKS_OFMAIL, "       1"), MAILWRITE_DONE);  // none left: nothing to do

        // Topic 1 loses its two links, to bulletins 5 and 6. Topic 10 also starts with the digit
        // 1, but its ID text is another key, so bulletin 5 keeps topics 2 and 10, in that order
        // because a blank sorts before a digit.
        EXPECT_EQ(linksdelete(LINKS_OFTOPIC, "       1"), MAILWRITE_DONE);
        std::vector<TopicLink> filed;
        EXPECT_EQ(topicmessages("       1", &filed), MAILFIND_NOTFOUND);
        ASSERT_EQ(bulletintopics("       5", &filed), MAILFIND_FOUND);
        ASSERT_EQ(filed.size(), 2u);
        EXPECT_EQ(filed[0].topic + "," + filed[1].topic, "       2,      10");
        EXPECT_EQ(linksdelete(LINKS_OFBULLETIN, "       5"), MAILWRITE_DONE);
        EXPECT_EQ(bulletintopics("       5", &filed), MAILFIND_NOTFOUND);
        EXPECT_EQ(linksdatabase(LINKS_OFBULLETIN), DB_TOPMSG);
        EXPECT_EQ(linksdatabase(LINKS_OFUSER), DB_ADRMSG);
        maildbsetsfree();
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

TEST_F(MailStoreTest, ATextTooLongForItsKeyIsToldByItsFieldBeforeAnythingIsWritten) {
    run([] {
        startwith({}, {}, {}, {});
        ASSERT_EQ(valueput(MailMessage{"       1", std::string(600, 't'), "short", "B", "", "al"}, MsgHandles), 1);
        // A start value that is no expected answer, so that TITLE below can only come from
        // recordfits.
        int field = 99;
        EXPECT_EQ(recordfits(DB_MSG, &field), MAILWRITE_FAILED);
        EXPECT_EQ(field, TITLE);
        EXPECT_EQ(isamerrno, ISAM_ENOERROR);  // the caller's box says it all
        // The same 600 characters pass as the message's text: the limit belongs to the fields that
        // go into a key, not to the record's length.
        ASSERT_EQ(valueput(MailMessage{"       1", "Title", std::string(600, 't'), "B", "", "al"}, MsgHandles), 1);
        EXPECT_EQ(recordfits(DB_MSG, &field), MAILWRITE_DONE);
        maildbsetsfree();
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}
