// Random work on bulletins through the bulletin window and list: new bulletins filed under
// random topics, topics moved in and out and saved, deletes, with another workstation deleting
// bulletins and taking their locks in between; checked after every step against a model of the
// bulletins and their topic links. Seed: LARK_SEED, else the time.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"
#include "testseed.h"

namespace {

// The lock is empty, "ALICE" while the test's own window holds the bulletin, or "bob"; topics are
// topic IDs, as in the link records.
struct ModelBulletin {
    std::string title, lock;
    std::set<long> topics;
};

// "Alpha" also begins "Alpha Two", so a topic found by the start of its title could be the wrong
// one.
const char* const TopicTitles[] = {"Alpha", "Alpha Two", "Beta", "Gamma"};  // by ID

// Selects the entry with that item data in the list and presses the button.
void movetopic(HWND d, int listid, long topic, int button) {
    // The list is read anew for each move, since positions shift as topics come and go.
    std::vector<DRVITEM> items = drvlist(d, listid);
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].data == topic) {
            ASSERT_TRUE(drvselect(d, listid, static_cast<int>(i)));
            ASSERT_TRUE(drvclick(drvcontrol(d, button)));
            return;
        }
    // This ends only the helper; the test runs on until HasFailure stops its loop.
    FAIL() << "no topic " << topic;
}

std::vector<std::string> titlesof(const std::set<long>& topics) {
    std::vector<std::string> t;
    for (long n : topics) t.push_back(TopicTitles[n]);
    std::sort(t.begin(), t.end());
    return t;
}

}  // namespace

TEST_F(BoardTest, RandomBulletinWorkAgainstAModel) {
    unsigned seed = testseed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Gives 0 to n - 1; n must not be 0, so the bulletins are picked from only when there are
    // some.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (long n = 0; n < 4; n++) put(DB_TOPIC, {id(n), TopicTitles[n], "", ""});

    std::map<long, ModelBulletin> bulletins;
    // Compares both tables whole, so a stray record or a link left behind fails as well as a
    // missing one.
    auto check = [&] {
        std::vector<Record> want, wantlinks;
        for (const auto& [n, b] : bulletins) {
            want.push_back({id(n), b.title, "", "B", b.lock, "ALICE"});
            for (long t : b.topics) wantlinks.push_back({id(t), id(n)});
        }
        // Gathered by bulletin, but the file is expected by topic, then bulletin. The padding of
        // the IDs makes text order number order: 9 sorts before 10.
        std::sort(wantlinks.begin(), wantlinks.end());
        EXPECT_EQ(rows(DB_MSG), want);
        EXPECT_EQ(rows(DB_TOPMSG), wantlinks);
    };
    // Moves a topic in the window and in the set together; the set must match ID_RELATED
    // beforehand, or the topic is sought in the wrong list.
    auto toggle = [&](HWND d, std::set<long>* topics) {
        long t = pick(4);
        if (topics->count(t)) {
            movetopic(d, ID_RELATED, t, CMD_REMOVE);
            topics->erase(t);
        } else {
            movetopic(d, ID_LIST, t, CMD_ADD);
            topics->insert(t);
        }
    };

    run(&BoardAdmin);
    for (int step = 0; step < 80 && !HasFailure(); step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::string title = "b" + std::to_string(step);
        if (bulletins.empty() || pick(3) == 0) {
            ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/New"));
            HWND d = window("SC_MESSAGE");
            ModelBulletin b{title, "", {}};
            // The same topic may come up twice and end where it began.
            for (int k = pick(4); k > 0; k--) toggle(d, &b.topics);
            ASSERT_TRUE(drvtypeinto(d, ID_TITLE, title.c_str()));
            click(d, CMD_SAVE);
            answer("Save Successful");
            EXPECT_TRUE(texts(d, ID_RELATED).empty());
            closerecord(d, false);
            // The expected ID is one past the highest left: after 0, 1 and 4 comes 5, but once 4
            // is deleted, 2.
            bulletins[bulletins.empty() ? 0 : bulletins.rbegin()->first + 1] = b;
            check();
            continue;
        }
        auto it = std::next(bulletins.begin(), pick(static_cast<int>(bulletins.size())));
        long n = it->first;
        // Nothing in this test releases bob's lock, so the bulletin stays refused until the other
        // workstation deletes it.
        if (pick(6) == 0) {  // another workstation takes the lock
            change(DB_MSG, id(n), MSGLOCKID, "bob");
            it->second.lock = "bob";
            check();
            continue;
        }
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Open"));
        HWND list = window("SC_MESSAGELIST");
        std::vector<DRVITEM> items = drvlist(list, ID_LIST);
        auto entry = std::find_if(items.begin(), items.end(), [&](const DRVITEM& e) { return e.data == n; });
        ASSERT_NE(entry, items.end());
        ASSERT_TRUE(drvselect(list, ID_LIST, static_cast<int>(entry - items.begin())));
        click(list, CMD_SELECT);
        answertakeover();
        HWND d = window("SC_MESSAGE");
        // This reference dies if the bulletin is erased below; after that only lookups by n are
        // valid.
        ModelBulletin& b = bulletins[n];
        if (b.lock.empty()) b.lock = "ALICE";
        EXPECT_EQ(texts(d, ID_RELATED), titlesof(b.topics));
        EXPECT_EQ(texts(d, ID_LIST).size(), 4 - b.topics.size());
        check();
        std::set<long> shown = b.topics;  // what the window shows, whatever happens to the file
        if (pick(5) == 0) {               // another workstation deletes it meanwhile, with its links
            erase(DB_MSG, id(n));
            for (long t : shown) {
                // A link's first field is its topic, so erase by ID could take another bulletin's
                // link; instead all others are kept and written back.
                std::vector<Record> keep;
                for (const Record& l : rows(DB_TOPMSG))
                    if (l != Record{id(t), id(n)}) keep.push_back(l);
                clear(DB_TOPMSG);
                for (const Record& l : keep) put(DB_TOPMSG, l);
            }
            bulletins.erase(n);
        }
        // Tested with count first, because indexing the map with a missing ID would add an empty
        // bulletin.
        bool there = bulletins.count(n) > 0;
        bool mine = there && bulletins[n].lock == "ALICE";
        if (pick(3) > 0) {
            for (int k = pick(3); k > 0; k--) toggle(d, &shown);
            ASSERT_TRUE(drvtypeinto(d, ID_TITLE, title.c_str()));
            click(d, CMD_SAVE);
            answer(!there ? "Save failed"
                   : mine ? "Save Successful"
                          : "Action failed!  Bulletin locked by " + bulletins[n].lock);
            // Saving keeps the lock; it goes when the window closes.
            if (mine) bulletins[n] = {title, "ALICE", shown};
            closerecord(d, !mine, pick(2) == 0);  // a refused save leaves the text unsaved
        } else {
            click(d, CMD_DELETE);
            answer("Are you sure you want to delete?", IDYES);
            // A delete that succeeds shows no further box and closes the window itself.
            if (mine) {
                bulletins.erase(n);
            } else {
                answer(!there ? "Delete failed" : "Action failed!  Bulletin locked by " + bulletins[n].lock);
                closerecord(d, false);
            }
        }
        EXPECT_EQ(drvdialog("SC_MESSAGE"), nullptr);
        // Closing clears only ALICE's lock; the count keeps a deleted bulletin from reappearing in
        // the model.
        if (mine && bulletins.count(n)) bulletins[n].lock = "";
        check();
    }
    finish();
}
