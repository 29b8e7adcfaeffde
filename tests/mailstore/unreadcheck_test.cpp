// The new-mail check in slices: the same unread links whatever the slice size, with the
// optional "AdrNew" and without it, and a slice goes on from where the last one ended even when
// the links changed in between.
#include <cstring>

#include "mailfixture.h"
#include "unreadcheck.h"

namespace {

// AdrMsgDB with the named indexes, and unless without, the optional "AdrNew" an office may add.
void makeadrmsg(const std::string& dir, bool without) {
    const MailDbDef* def = maildbdef(DB_ADRMSG);
    IsamDb* db = isamcreate((dir + "/" + def->name).c_str(), 512, def->fields);
    ASSERT_NE(db, nullptr);
    isamhold(db);
    for (int i = 0; i < def->nindexes; ++i)
        ASSERT_EQ(isamaddindex(db, def->indexes[i].name, def->indexes[i].fields), 1);
    for (int i = 0; i < def->noptional && !without; ++i)
        ASSERT_EQ(isamaddindex(db, def->optional[i].name, def->optional[i].fields), 1);
    isamrelease(db);
    isamclose(db);
}

void link(const char* user, int id, const char* mark, const char* sender = "al") {
    char text[12];
    snprintf(text, sizeof text, "%8d", id);
    ASSERT_EQ(maildbopen(DB_ADRMSG), 1);
    maildbhold(dbAdrMsg);
    put(dbAdrMsg, {user, text, sender, "01/02/27", "10:11:12", mark});
    maildbrelease(dbAdrMsg);
    maildbclose(DB_ADRMSG);
}

void unlink(const char* user, int id) {
    char text[12];
    snprintf(text, sizeof text, "%8d", id);
    ASSERT_EQ(maildbopen(DB_ADRMSG), 1);
    maildbhold(dbAdrMsg);
    const char* key[] = {user, text, nullptr};
    ASSERT_EQ(isamfind(dbAdrMsg, ixAdrMsg, key), 2);
    ASSERT_EQ(isamdelete(dbAdrMsg, ixAdrMsg), 1);
    maildbrelease(dbAdrMsg);
    maildbclose(DB_ADRMSG);
}

// The IDs found, by slices of most links; the number of slices in *slices.
std::vector<int> check(const char* user, int most, int* slices) {
    UnreadCheck c = unreadcheck(user);
    *slices = 0;
    while (!c.done && *slices < 1000) {
        EXPECT_EQ(unreadslice(&c, most), MAILFIND_FOUND);
        ++*slices;
    }
    std::vector<int> ids;
    for (const UnreadMail& m : c.unread) ids.push_back(std::atoi(m.id.c_str()));
    return ids;
}

}  // namespace

class UnreadCheckTest : public MailStoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadCheckTest, EverySliceSizeFindsTheSameUnreadLinksOfTheUserAlone) {
    run([&] {
        makeadrmsg(dir, GetParam());
        // Neighbours on both sides in every order the indexes have: "bobby" sorts right after
        // "bob", and a mark in another case or a blank is no unread mail.
        link("al", 1, "*");
        link("bobby", 2, "*");
        for (int id = 1; id <= 40; ++id) link("BOB", id, id % 7 == 0 ? "*" : " ", id == 14 ? "carol" : "al");
        link("carl", 3, "*");
        const std::vector<int> want = {7, 14, 21, 28, 35};
        for (int most : {1, 2, 5, 1000}) {
            int slices;
            EXPECT_EQ(check("bob", most, &slices), want) << "slices of " << most;
            // Where only the unread links are read, one slice per unread link and one to see the end.
            if (!GetParam()) {
                EXPECT_LE(slices, 5 / most + 2) << "slices of " << most;
            }
        }
        std::vector<UnreadMail> all;
        ASSERT_EQ(mailunread("bob", &all), 1);
        ASSERT_EQ(all.size(), 5u);
        EXPECT_EQ(all[1].sender, "carol");
        int slices;
        EXPECT_TRUE(check("nobody", 3, &slices).empty());
    });
}

TEST_P(UnreadCheckTest, ASliceGoesOnAfterTheLastLinkSeenWhateverChangedMeanwhile) {
    run([&] {
        makeadrmsg(dir, GetParam());
        for (int id = 1; id <= 10; ++id) link("bob", id, id == 2 || id == 5 || id == 9 ? "*" : " ");
        UnreadCheck c = unreadcheck("bob");
        ASSERT_EQ(unreadslice(&c, GetParam() ? 3 : 1), MAILFIND_FOUND);  // up to link 3, or unread 2
        ASSERT_EQ(c.unread.size(), 1u);
        // Meanwhile: the unread link seen goes, one behind the cursor becomes unread, one ahead
        // goes and a new one comes at the end.
        unlink("bob", 2);
        unlink("bob", 1);
        link("bob", 1, "*");
        unlink("bob", 9);
        link("bob", 12, "*");
        {  // a box in the middle of an action of this program's: the slice waits
            MailAction act({DB_ADRMSG});
            ASSERT_TRUE(act);
            UnreadCheck before = c;
            EXPECT_EQ(unreadslice(&c, 1), MAILFIND_BUSY);
            EXPECT_EQ(c.after, before.after);
        }
        while (!c.done) ASSERT_EQ(unreadslice(&c, 1), MAILFIND_FOUND);
        std::vector<std::string> ids;
        for (const UnreadMail& m : c.unread) ids.push_back(m.id);
        // Nothing seen twice, nothing behind the cursor, everything ahead as it is now.
        EXPECT_EQ(ids, (std::vector<std::string>{"       2", "       5", "      12"}));
    });
}

INSTANTIATE_TEST_SUITE_P(Schemas, UnreadCheckTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
    return p.param ? "WithoutAdrNew" : "WithAdrNew";
});
