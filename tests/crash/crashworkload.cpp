/*
 * Runs a random stream of mail actions on the five databases and logs each one so that a reader
 * can later tell what must be there. The databases are first loaded into a model in memory, and
 * each action takes its records from that model. An action goes through begin, then add, change or
 * remove, then end, which commits or rolls back and closes. The log gets B, the effects, C before
 * a commit, and D or F once the outcome is known.
 */
#include "crashworkload.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <unistd.h>
#include <vector>

#include "crashschema.h"
#include "isam.h"
#include "powerloss.h"

namespace {

using Values = std::vector<std::string>;

// Mirror of the stored records, from which actions draw their old values; it must match the
// databases field for field, because land searches for the whole record.
struct State {
    std::map<std::string, Values> users, messages, topics;        // by ID
    std::map<std::pair<std::string, std::string>, Values> links;  // (user, message)
    std::set<std::pair<std::string, std::string>> filed;          // (topic, bulletin)
};

std::vector<IsamRepairDb> schema;
// Null between actions; end closes whatever begin managed to open, even when begin stopped
// halfway.
IsamDb* open[NDBS];
int logfd;
std::mt19937 gen;

// Each line goes out in one unbuffered write, so lines already written outlast a kill of the
// process. If the log cannot be written the process ends, since an unlogged action could not be
// judged.
void logline(const std::string& line) {
    std::string s = line + "\n";
    if (::write(logfd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) _exit(90);
}

// Gives for example "+ 1 a<tab>b": sign at position 0, database at 2, record from 4. The harness
// reads these fixed positions, so the database number must stay a single digit.
void effect(char sign, int db, const Values& v) {
    std::string s = std::string(1, sign) + " " + std::to_string(db) + " ";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "\t" : "") + v[i];
    logline(s);
}

// The pointers refer into v, which must outlive their use unchanged; the null ends the list.
std::vector<const char*> pointers(const Values& v) {
    std::vector<const char*> p;
    for (const std::string& s : v) p.push_back(s.c_str());
    p.push_back(nullptr);
    return p;
}

// Gives 0 to n - 1; n must be above zero.
int pick(int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); }

// Length is lo to hi inclusive, and every seventh character is a space. Tabs and newlines never
// occur, as they would break the log format.
std::string text(int lo, int hi) {
    std::string s;
    int n = lo + pick(hi - lo + 1);
    for (int i = 0; i < n; ++i) s += i % 7 == 6 ? ' ' : static_cast<char>('a' + pick(26));
    return s;
}

// Padded on the left with spaces, so up to eight digits text order agrees with number order: "
// 9" sorts before "      10".
std::string id8(long n) {
    char b[24];
    std::snprintf(b, sizeof b, "%8ld", n);
    return b;
}

template <typename M>
auto any(M& m) {
    auto it = m.begin();
    std::advance(it, pick(static_cast<int>(m.size())));
    return it;
}

IsamChange* current;

// Opens the databases of one action, in database order, each held, and joins
// them into one change.
bool begin(std::initializer_list<int> dbs) {
    // Logged before anything is opened, so a failure to open still counts as an action, which end
    // closes with F.
    logline("B");
    std::vector<IsamDb*> held;
    for (int d : dbs) {
        open[d] = isamopen(schema[static_cast<size_t>(d)].base.c_str());
        if (!open[d] || isamhold(open[d]) != 1) return false;
        held.push_back(open[d]);
    }
    current = isambegin(held.data(), static_cast<int>(held.size()));
    return current != nullptr;
}

// Commits the change when every call succeeded, else rolls it back; closes.
bool end(bool ok) {
    // Must precede the commit: a kill from here on may leave the change whole or absent, while
    // without this line only absent is accepted.
    if (ok) logline("C");
    // A rollback that succeeds still leaves ok false, so the action is logged as F.
    if (current) ok = (ok ? isamcommit(current) : isamrollback(current)) == 1 && ok;
    current = nullptr;
    for (IsamDb*& db : open) {
        if (!db) continue;
        isamrelease(db);
        isamclose(db);
        db = nullptr;
    }
    logline(ok ? "D" : "F");
    return ok;
}

IsamIndex* index(int db, const char* name) { return isamindex(open[db], name); }

bool add(int db, const Values& v) {
    // Logged before the write, so the log already names the record if the call is cut short.
    effect('+', db, v);
    return isamwrite(open[db], nullptr, pointers(v).data()) == 1;
}

// Puts the index on exactly this record, as the programs do before a change.
bool land(int db, const char* name, const Values& v) {
    return isamfindexact(open[db], index(db, name), pointers(v).data()) == ISAM_EXACT;
}

bool change(int db, const char* name, const Values& old, const Values& neu) {
    if (!land(db, name, old)) return false;
    effect('-', db, old);
    effect('+', db, neu);
    return isamrewrite(open[db], index(db, name), pointers(neu).data()) == 1;
}

bool remove(int db, const char* name, const Values& v) {
    if (!land(db, name, v)) return false;
    effect('-', db, v);
    return isamdelete(open[db], index(db, name)) == 1;
}

// The last ID of an ID index plus one, as a new record's ID is made.
std::string newid(int db, const char* name) {
    // If the last ID is 41 the result is 42; an empty index, or a failed read, gives 0.
    IsamIndex* x = index(db, name);
    if (isamlast(open[db], x) != 1) return id8(0);
    char buffer[64];
    char* values[8];
    if (isamread(open[db], x, values, buffer, sizeof buffer) != 1) return id8(0);
    return id8(std::atol(values[0]) + 1);
}

// Drawn from the generator rather than the clock, so a seed repeats the same data; days stop at 28
// to suit every month.
std::string now() {
    char b[40];
    std::snprintf(b, sizeof b, "%02d/%02d/%02d", 1 + pick(12), 1 + pick(28), pick(100));
    return b;
}

int load(State* s) {
    std::vector<Values> records;
    for (int d = 0; d < NDBS; ++d) {
        if (!crashrecords(schema[static_cast<size_t>(d)], &records)) return 1;
        for (const Values& v : records) {
            if (d == TOPIC) s->topics[v[0]] = v;
            if (d == MSG) s->messages[v[0]] = v;
            if (d == ADDRESS) s->users[v[0]] = v;
            if (d == ADRMSG) s->links[{v[0], v[1]}] = v;
            if (d == TOPMSG) s->filed.insert({v[0], v[1]});
        }
    }
    return 0;
}

}  // namespace

int crashworkload(const std::string& dir, unsigned seed, const std::string& tag, int log, void (*ready)(), long actions,
                  bool stopatfailure) {
    schema = crashschema(dir);
    logfd = log;
    gen.seed(seed);
    State s;
    // Loading comes before ready, so faults armed by that callback do not strike it.
    if (int r = load(&s)) return r;
    ready();
    for (long n = 0; actions == 0 || n < actions; ++n) {
        // The branches update the model whether or not the action succeeded; this copy lets a
        // failed one be taken back.
        const State saved = s;
        int mails = static_cast<int>(s.messages.size());
        // The first test that holds wins, and the share of deletions grows with the store. A
        // choice of 70 files a bulletin at 100 messages but deletes a mail at 130, where the limit
        // rises from 62 to 75. The first two branches run until there are four users and two
        // topics, so later picks from these never meet an empty map.
        int choice = pick(100);
        bool ok = true;
        if (s.users.size() < 4 || (choice < 4 && s.users.size() < 25)) {
            // The administrator adds a user.
            std::string uid = tag + "u" + std::to_string(n);
            Values v{uid, "Name " + text(3, 12), text(0, 80), text(8, 40), ""};
            ok = begin({ADDRESS}) && add(ADDRESS, v);
            ok = end(ok);
            s.users[uid] = v;
        } else if (s.topics.size() < 2 || (choice < 8 && s.topics.size() < 15)) {
            ok = begin({TOPIC});
            Values v{newid(TOPIC, "TopId"), "Topic " + text(3, 20), text(0, 600), ""};
            ok = ok && add(TOPIC, v);
            ok = end(ok);
            s.topics[v[0]] = v;
        } else if (choice < 35 && mails < 200) {
            // Mail to one to three users: the message, then one link per recipient.
            ok = begin({MSG, ADRMSG});
            std::string author = any(s.users)->first;
            Values m{newid(MSG, "MsgId"), text(5, 40), text(0, 2500), "M", "", author};
            ok = ok && add(MSG, m);
            s.messages[m[0]] = m;
            std::set<std::string> to;
            // The same user may be drawn twice; the set keeps one link for each.
            for (int k = 1 + pick(3); k > 0; --k) to.insert(any(s.users)->first);
            for (const std::string& u : to) {
                Values l{u, m[0], author, now(), "12:00:00", "*"};
                ok = ok && add(ADRMSG, l);
                s.links[{u, m[0]}] = l;
            }
            ok = end(ok);
        } else if (choice < 50 && !s.links.empty()) {
            // Reading a mail clears its new-mail mark, in place.
            auto it = any(s.links);
            Values v = it->second;
            // Toggles the mark, so the record changes every time and keeps its length.
            v[5] = v[5] == "*" ? " " : "*";
            ok = begin({ADRMSG}) && change(ADRMSG, "AdrMsg", it->second, v);
            ok = end(ok);
            it->second = v;
        } else if (choice < 50 + (mails > 120 ? 25 : 12) && !s.links.empty()) {
            // Deleting a mail: the link, and the message with its last link.
            auto it = any(s.links);
            // Copied, because erasing the link below invalidates the iterator.
            std::string msg = it->first.second;
            ok = begin({ADRMSG, MSG}) && remove(ADRMSG, "AdrMsg", it->second);
            // Erased before the scan, which would otherwise find this link and never see it as the
            // last.
            s.links.erase(it);
            bool last = true;
            for (const auto& [k, l] : s.links) last = last && k.second != msg;
            if (last && s.messages.count(msg)) {
                ok = ok && remove(MSG, "MsgId", s.messages[msg]);
                s.messages.erase(msg);
            }
            ok = end(ok);
        } else if (choice < 72 && mails < 200) {
            // A bulletin filed under a topic.
            ok = begin({MSG, TOPMSG});
            Values m{newid(MSG, "MsgId"), text(5, 40), text(0, 2500), "B", "", any(s.users)->first};
            std::string topic = any(s.topics)->first;
            ok = ok && add(MSG, m) && add(TOPMSG, {topic, m[0]});
            ok = end(ok);
            s.messages[m[0]] = m;
            s.filed.insert({topic, m[0]});
        } else if (choice < 82 && !s.filed.empty()) {
            // A bulletin edited: it grows, shrinks, or moves.
            auto f = *std::next(s.filed.begin(), pick(static_cast<int>(s.filed.size())));
            // Skipped before begin, so nothing is logged, though the turn still counts towards
            // actions.
            if (!s.messages.count(f.second)) continue;
            Values& m = s.messages[f.second];
            Values v = m;
            v[2] = text(0, 3000);
            ok = begin({MSG}) && change(MSG, "MsgId", m, v);
            ok = end(ok);
            // Only now, since change needs the old text in m to find the record.
            m = v;
        } else if (choice < 87 + (mails > 120 ? 10 : 0) && !s.filed.empty()) {
            auto f = *std::next(s.filed.begin(), pick(static_cast<int>(s.filed.size())));
            // Filing and message go in one change, so a cut cannot rightly leave one without the
            // other.
            ok = begin({TOPMSG, MSG}) && remove(TOPMSG, "TopMsg", {f.first, f.second});
            if (s.messages.count(f.second)) ok = ok && remove(MSG, "MsgId", s.messages[f.second]);
            ok = end(ok);
            s.filed.erase(f);
            s.messages.erase(f.second);
        } else if (choice < 94) {
            auto it = any(s.topics);
            Values v = it->second;
            v[2] = text(0, 600);
            ok = begin({TOPIC}) && change(TOPIC, "TopId", it->second, v);
            ok = end(ok);
            it->second = v;
        } else {
            // A password changed.
            auto it = any(s.users);
            Values v = it->second;
            v[3] = text(8, 40);
            ok = begin({ADDRESS}) && change(ADDRESS, "AdrId", it->second, v);
            ok = end(ok);
            it->second = v;
        }
        if (!ok && stopatfailure) {
            std::fprintf(stderr, "workload: action %ld failed: %s\n", n, isamerrmsg(isamerrno));
            return 100 + isamerrno;
        }
        if (!ok) s = saved;  // rolled back: the databases are as before it
    }
    return 0;
}
