// Reading a user's mail and the bulletins into values. Each reader is one action: it opens the
// databases it needs, holds them while it walks, and closes them again.
#include "mailfolder.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "mailfind.h"

namespace {

// The NAME of each user ID asked for, looked up once.
class Names {
   public:
    const std::string& of(const std::string& user) {
        auto at = names_.find(user);
        if (at != names_.end()) return at->second;
        MailAddress a;
        return names_[user] = addressfind(user.c_str(), &a) == MAILFIND_FOUND ? a.name : "";
    }

   private:
    std::map<std::string, std::string> names_;
};

// The message with that ID, when it is a mail.
bool readmail(const std::string& id, MailItem* item) {
    MailMessage m;
    if (messagefind(id.c_str(), &m) != MAILFIND_FOUND || !m.ismail()) return false;
    item->id = m.id;
    item->title = m.title;
    item->text = m.text;
    item->author = m.author;
    return true;
}

void addressees(MailItem* item, Names* names) {
    std::vector<MailLink> links;
    messagelinks(item->id.c_str(), &links);
    for (const MailLink& link : links) {
        if (item->date.empty()) {
            item->date = link.date;
            item->time = link.time;
        }
        item->to.push_back(link.user);
        item->tonames.push_back(names->of(link.user));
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
    std::vector<MailLink> inbox;
    intray(user, &inbox);
    for (const MailLink& link : inbox) {
        MailItem item;
        if (seen.count(link.message) || !readmail(link.message, &item)) continue;
        item.received = true;
        item.unread = link.unread();
        addressees(&item, &names);
        item.date = link.date;
        item.time = link.time;
        seen[link.message] = out->size();
        out->push_back(item);
    }

    // What the user wrote, through "MsgAuthor".
    std::vector<MailMessage> mine;
    authored(user, &mine);
    std::vector<std::string> written;
    for (const MailMessage& m : mine)
        if (m.ismail()) written.push_back(m.id);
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
    messageseach([&](const MailMessage& m) {
        if (m.isbulletin()) out->push_back({m.id, m.title, m.text, m.author});
    });
    return 1;
}
