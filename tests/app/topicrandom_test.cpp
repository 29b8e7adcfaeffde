// Random work on topics through the topic window and list, with another workstation changing
// the files in between (deleting topics, taking locks, filing bulletins), checked after every
// step against a model of the topics and their links. Seed: LARK_SEED, else the time.
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"
#include "testseed.h"

// One topic record as the file should hold it, less its ID, which is the key in the model's map.
// An empty lock means that nobody holds the topic.
struct ModelTopic {
    std::string title, description, lock;
};

TEST_F(BoardTest, RandomTopicWorkAgainstAModel) {
    unsigned seed = testseed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Gives 0 to n - 1. n must be above 0, since the remainder by zero is undefined.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // One title begins another and two differ only in case. With up to 150 steps titles also
    // repeat, so a title does not identify a topic.
    const char* titles[] = {"Sales", "Sales Europe", "Canteen", "sales"};

    std::map<long, ModelTopic> topics;
    std::set<std::pair<long, long>> links;  // topic, bulletin
    // Order is compared as well as content: the map and the set run upwards by number, and the
    // files must list their records the same way, 9 before 10.
    auto check = [&] {
        std::vector<Record> want;
        for (const auto& [n, t] : topics) want.push_back({id(n), t.title, t.description, t.lock});
        EXPECT_EQ(rows(DB_TOPIC), want);
        std::vector<Record> wantlinks;
        for (const auto& [t, m] : links) wantlinks.push_back({id(t), id(m)});
        EXPECT_EQ(rows(DB_TOPMSG), wantlinks);
    };

    run(&BoardAdmin);
    long bulletins = 0;
    // Stops at the first failing step, because model and files may differ from there on and later
    // failures would say nothing new.
    for (int step = 0; step < 150 && !HasFailure(); step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        int what = pick(10);
        // With no topics this branch is forced, so the other two can pick from a size of at least
        // 1.
        if (what < 3 || topics.empty()) {  // a new topic through the window
            std::string title = titles[pick(4)];
            ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/New"));
            HWND d = window("SC_TOPIC");
            ASSERT_TRUE(drvtypeinto(d, ID_TITLE, title.c_str()));
            click(d, CMD_SAVE);
            answer("Save Successful");
            closerecord(d, false);
            // One past the highest number left: with 0, 1 and 4 present the next is 5, and once 4
            // is deleted it is 2.
            long n = topics.empty() ? 0 : topics.rbegin()->first + 1;
            topics[n] = {title, "", ""};
        } else if (what < 5) {  // the other workstation files a bulletin or takes a lock
            auto it = std::next(topics.begin(), pick(static_cast<int>(topics.size())));
            if (what == 3) {
                put(DB_TOPMSG, {id(it->first), id(bulletins)});
                links.insert({it->first, bulletins++});
            } else if (it->second.lock.empty()) {
                change(DB_TOPIC, id(it->first), TOPICLOCKID, "bob");
                it->second.lock = "bob";
            }
        } else {  // open a topic from the list, the other workstation meanwhile, then act
            auto it = std::next(topics.begin(), pick(static_cast<int>(topics.size())));
            long n = it->first;
            ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
            HWND list = window("SC_TOPICLIST");
            // The entry is found by its item data, the topic number, as several may show the same
            // title.
            std::vector<DRVITEM> items = drvlist(list, ID_LIST);
            int index = -1;
            for (size_t i = 0; i < items.size(); i++)
                if (items[i].data == n) index = static_cast<int>(i);
            ASSERT_GE(index, 0);
            ASSERT_TRUE(drvselect(list, ID_LIST, index));
            click(list, CMD_SELECT);
            answertakeover();
            HWND d = window("SC_TOPIC");
            // Opening takes a free lock only; bob's stays. The check that follows wants the lock
            // on disk before anything is saved.
            if (topics[n].lock.empty()) topics[n].lock = "ALICE";
            check();
            switch (pick(4)) {  // meanwhile
            case 0:
                erase(DB_TOPIC, id(n));
                // Only the topic goes. Its links stay in file and model, and a later topic given
                // the same number has them.
                topics.erase(n);
                break;
            case 1:
                change(DB_TOPIC, id(n), TOPICLOCKID, "bob");
                topics[n].lock = "bob";
                break;
            case 2:
                put(DB_TOPMSG, {id(n), id(bulletins)});
                links.insert({n, bulletins++});
                break;
            }
            // Worked out after the other workstation's change, since Save and Delete go by the
            // file as it is then. Testing there first keeps topics[n] from inserting an empty
            // topic.
            bool there = topics.count(n) > 0;
            bool mine = there && topics[n].lock == "ALICE";
            if (pick(2) == 0) {
                ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, ("step " + std::to_string(step)).c_str()));
                click(d, CMD_SAVE);
                answer(!there ? "Save failed"
                       : mine ? "Save Successful"
                              : "Action failed!  Topic locked by " + topics[n].lock);
                if (mine) topics[n].description = "step " + std::to_string(step);
                closerecord(d, !mine, pick(2) == 0);  // a refused save leaves the text unsaved
            } else {
                click(d, CMD_DELETE);
                answer("Are you sure you want to delete?", IDYES);
                // A successful Delete closes the window itself; a refused one leaves it open to be
                // closed here.
                if (mine) {
                    topics.erase(n);
                    for (auto l = links.begin(); l != links.end();) l = l->first == n ? links.erase(l) : std::next(l);
                } else {
                    answer(!there ? "Delete failed" : "Action failed!  Topic locked by " + topics[n].lock);
                    closerecord(d, false);
                }
            }
            EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
            // Closing released the lock. The count is needed because topics[n] would bring a topic
            // just deleted back into the model.
            if (mine && topics.count(n)) topics[n].lock = "";
        }
        check();
    }
    finish();
}
