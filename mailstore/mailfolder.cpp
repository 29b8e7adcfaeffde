// Reading a user's mail and the bulletins into values. Each reader is one action: it opens the
// databases it needs, holds them while it walks, and closes them again.
#include "mailfolder.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "fold.h"
#include "mailaction.h"
#include "mailstore.h"
#include "recordvalues.h"

namespace {

// The NAME of each user ID asked for, looked up once.
class Names {
public:
    const std::string& of(const std::string& user) {
        auto at = names_.find(user);
        if (at != names_.end()) return at->second;
        std::string name;
        const char* key[2] = {user.c_str(), ""};
        std::vector<std::string> f;
        if (isamfind(dbAddress, ixAdrId, key) == ISAM_EXACT && recordvalues(dbAddress, ixAdrId, &f)) name = f[NAME];
        return names_[user] = name;
    }

private:
    std::map<std::string, std::string> names_;
};

// The message with that ID, when it is a mail.
bool readmail(const std::string& id, MailItem* item) {
    const char* key[2] = {id.c_str(), ""};
    std::vector<std::string> f;
    if (isamfind(dbMsg, ixMsgId, key) != ISAM_EXACT || !recordvalues(dbMsg, ixMsgId, &f) || f[TYPE] != "M") return false;
    item->id = f[MSGMESSAGEID];
    item->title = f[TITLE];
    item->text = f[MESSAGE];
    item->author = f[AUTHORID];
    return true;
}

// Every link to the message, in "MsgAdr" order: the recipients.
std::vector<std::vector<std::string>> linksto(const std::string& id) {
    std::vector<std::vector<std::string>> links;
    const char* key[2] = {id.c_str(), ""};
    isamfind(dbAdrMsg, ixMsgAdr, key);
    std::vector<std::string> f;
    do {
        if (!recordvalues(dbAdrMsg, ixMsgAdr, &f)) continue;
        if (f[ADRMSGMESSAGEID] != id) break;
        links.push_back(f);
    } while (isamnext(dbAdrMsg, ixMsgAdr) == 1);
    return links;
}

void addressees(MailItem* item, Names* names) {
    for (const std::vector<std::string>& link : linksto(item->id)) {
        if (item->date.empty()) {
            item->date = link[DATE];
            item->time = link[TIME];
        }
        item->to.push_back(link[ADRMSGUSERID]);
        item->tonames.push_back(names->of(link[ADRMSGUSERID]));
    }
}

}  // namespace

std::string mailsortdate(const std::string& date, const std::string& time) {
    int mo, d, y, h = 0, mi = 0, s = 0;
    char end;
    if (sscanf(date.c_str(), "%2d/%2d/%2d%c", &mo, &d, &y, &end) != 3) return "";
    if (sscanf(time.c_str(), "%2d:%2d:%2d", &h, &mi, &s) != 3) h = mi = s = 0;
    char text[32];
    snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", y >= 69 ? 1900 + y : 2000 + y, mo, d, h, mi, s);
    return text;
}

int mailfolderread(const char* user, std::vector<MailItem>* out) {
    out->clear();
    MailAction action({DB_MSG, DB_ADRMSG, DB_ADDRESS});
    if (!action) return -1;
    Names names;
    std::map<std::string, size_t> seen;  // message ID -> its entry

    // The in-tray: the user's links, from the first one on.
    std::vector<std::pair<std::string, std::vector<std::string>>> inbox;
    const char* key[2] = {user, ""};
    isamfind(dbAdrMsg, ixAdrMsg, key);
    std::vector<std::string> f;
    do {
        if (!recordvalues(dbAdrMsg, ixAdrMsg, &f)) continue;
        if (!foldequal(f[ADRMSGUSERID].c_str(), user)) break;
        inbox.push_back({f[ADRMSGMESSAGEID], f});
    } while (isamnext(dbAdrMsg, ixAdrMsg) == 1);
    for (const auto& [id, link] : inbox) {
        MailItem item;
        if (seen.count(id) || !readmail(id, &item)) continue;
        item.received = true;
        item.unread = foldequal(link[NEWMAIL].c_str(), "*");
        addressees(&item, &names);
        item.date = link[DATE];
        item.time = link[TIME];
        seen[id] = out->size();
        out->push_back(item);
    }

    // What the user wrote, through "MsgAuthor".
    std::vector<std::string> written;
    isamfind(dbMsg, ixMsgAuthor, key);
    do {
        if (!recordvalues(dbMsg, ixMsgAuthor, &f)) continue;
        if (!foldequal(f[AUTHORID].c_str(), user)) break;
        if (f[TYPE] == "M") written.push_back(f[MSGMESSAGEID]);
    } while (isamnext(dbMsg, ixMsgAuthor) == 1);
    for (const std::string& id : written) {
        MailItem item;
        if (seen.count(id) || !readmail(id, &item)) continue;
        addressees(&item, &names);
        seen[id] = out->size();
        out->push_back(item);
    }

    for (MailItem& item : *out) item.authorname = names.of(item.author);
    std::vector<std::pair<std::string, MailItem>> keyed;
    for (MailItem& item : *out) keyed.push_back({mailsortdate(item.date, item.time) + item.id, std::move(item)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out->clear();
    for (auto& k : keyed) out->push_back(std::move(k.second));
    return 1;
}

int bulletinsread(std::vector<BulletinItem>* out) {
    out->clear();
    MailAction action({DB_MSG});
    if (!action) return -1;
    std::vector<std::string> f;
    for (int r = isamfirst(dbMsg, ixMsgId); r == 1; r = isamnext(dbMsg, ixMsgId))
        if (recordvalues(dbMsg, ixMsgId, &f) && f[TYPE] == "B")
            out->push_back({f[MSGMESSAGEID], f[TITLE], f[MESSAGE], f[AUTHORID]});
    return 1;
}

int mailunread(const char* user, std::vector<UnreadMail>* out) {
    out->clear();
    MailAction held({DB_ADRMSG}, MAILWAIT_QUIET);  // busy: the next tick counts again
    if (!held) return -1;
    const char* key[2] = {user, ""};
    isamfind(dbAdrMsg, ixAdrMsg, key);
    std::vector<std::string> f;
    do {
        if (!recordvalues(dbAdrMsg, ixAdrMsg, &f)) continue;
        if (!foldequal(f[ADRMSGUSERID].c_str(), user)) break;
        if (foldequal(f[NEWMAIL].c_str(), "*")) out->push_back({f[ADRMSGMESSAGEID], f[SENTBYID]});
    } while (isamnext(dbAdrMsg, ixAdrMsg) == 1);
    return 1;
}
