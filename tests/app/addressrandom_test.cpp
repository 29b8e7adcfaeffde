// Random work on addresses through the address window and list: new users (a user ID in use
// refused, whatever its letter case), names changed and saved, users deleted with their
// in-trays, with the users changing their passwords and another administrator taking locks in
// between; checked after every step against a model of the addresses and the in-tray links.
// Seed: LARK_SEED, else the time.
#include <cstdlib>
#include <map>
#include <random>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "fold.h"
#include "mailstore.h"
#include "passwordvalue.h"
#include "testseed.h"

namespace {

struct ModelAddress {
    std::string name, password, lock;
};

std::string valueof(const std::string& user, std::string password) {
    char value[PASSWORDVALUESIZE];
    EXPECT_EQ(passwordvalue(user.c_str(), password.data(), value, sizeof value), 1);
    return value;
}

std::string folded(std::string s) {
    for (char& c : s) c = foldchar(c);
    return s;
}

}  // namespace

TEST_F(BoardTest, RandomAddressWorkAgainstAModel) {
    unsigned seed = testseed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* ids[] = {"carol", "CAROL", "dave", "Erin", "erin"};

    // By folded user ID: the user ID as stored, and the record.
    std::map<std::string, std::pair<std::string, ModelAddress>> addresses;
    addresses["alice"] = {"ALICE", {"Alice Admin", valueof("ALICE", "a"), ""}};
    std::multimap<std::string, long> links;  // user ID as stored, message
    auto check = [&] {
        for (const auto& [key, a] : addresses)
            EXPECT_EQ(address(a.first), (Record{a.first, a.second.name, "", a.second.password, a.second.lock}));
        EXPECT_EQ(rows(DB_ADDRESS).size(), addresses.size());
        std::multimap<std::string, long> got;
        for (const Record& l : rows(DB_ADRMSG)) got.insert({l[ADRMSGUSERID], atol(l[ADRMSGMESSAGEID].c_str())});
        EXPECT_EQ(got, links);
    };

    run(&BoardAdmin);
    long mails = 0;
    for (int step = 0; step < 60 && !HasFailure(); step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::string name = "Name " + std::to_string(step);
        int what = pick(8);
        if (what < 2) {  // a new address
            std::string userid = ids[pick(5)];
            ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/New"));
            HWND d = window("SC_ADDRESS");
            ASSERT_TRUE(drvtypeinto(d, ID_USERID, userid.c_str()));
            ASSERT_TRUE(drvtypeinto(d, ID_NAME, name.c_str()));
            click(d, CMD_SAVE);
            bool taken = addresses.count(folded(userid)) > 0;
            if (taken) {
                answer("User ID already in use");
            } else {
                answer("Save Successful");
                addresses[folded(userid)] = {userid, {name, valueof(userid, ""), ""}};
            }
            closerecord(d, taken, pick(2) == 0);  // a refused save leaves the text unsaved
        } else if (what < 4) {                    // mail arrives, a user changes the password, a lock is taken
            auto it = std::next(addresses.begin(), pick(static_cast<int>(addresses.size())));
            auto& [userid, a] = it->second;
            if (what == 2) {
                addlink(userid, mails, "*");
                links.insert({userid, mails++});
            } else if (pick(2) == 0) {
                a.password = valueof(userid, "pw" + std::to_string(step));
                change(DB_ADDRESS, userid, PASSWORD, a.password);
            } else if (a.lock.empty() && it->first != "alice") {
                a.lock = "bob";
                change(DB_ADDRESS, userid, ADRLOCKID, "bob");
            }
        } else {  // open an address, the user changes the password meanwhile, then act
            auto it = std::next(addresses.begin(), pick(static_cast<int>(addresses.size())));
            if (it->first == "alice") continue;  // the administrator's own account stays
            std::string key = it->first;
            std::string userid = it->second.first;
            HWND d = openaddress(it->second.second.name);
            EXPECT_EQ(drvitemtext(d, ID_USERID), userid);
            ModelAddress& a = addresses[key].second;
            if (a.lock.empty()) a.lock = "ALICE";
            check();
            if (pick(2) == 0) {
                a.password = valueof(userid, "meanwhile" + std::to_string(step));
                change(DB_ADDRESS, userid, PASSWORD, a.password);
            }
            bool mine = a.lock == "ALICE";
            if (pick(3) > 0) {
                ASSERT_TRUE(drvtypeinto(d, ID_NAME, name.c_str()));
                click(d, CMD_SAVE);
                answer(mine ? "Save Successful" : "Action failed!  Address locked by " + a.lock);
                if (mine) a.name = name;
                closerecord(d, !mine, pick(2) == 0);
                if (mine) a.lock = "";
            } else {
                click(d, CMD_DELETE);
                answer("Are you sure you want to delete?", IDYES);
                if (mine) {
                    addresses.erase(key);
                    links.erase(userid);
                } else {
                    answer("Action failed!  Address locked by " + a.lock);
                    closerecord(d, false);
                }
            }
            EXPECT_EQ(drvdialog("SC_ADDRESS"), nullptr);
        }
        check();
    }
    finish();
}
