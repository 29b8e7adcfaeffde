// The finders: one look-up, or one walk along an index, each in an action of its own.
#include "mailfind.h"

#include "mailhandles.h"
#include "valueread.h"

namespace {

// The index is named by where the open puts its handle: it is known only once the action has
// opened the database. key has one text per field of the index.
template <typename V>
MailFind findone(IsamIndex* const* index, std::vector<const char*> key, V* out, MailWait wait = MAILWAIT_FULL) {
    MailAction act({V::database}, wait);
    if (!act) return openfailed(act);
    key.push_back(nullptr);
    int r = isamfind(dbof<V>(), *index, key.data());
    if (r == ISAM_EXACT) return readvalue(*index, out) ? MAILFIND_FOUND : MAILFIND_FAILED;
    return r == -1 ? MAILFIND_FAILED : MAILFIND_NOTFOUND;
}

// From the first record at or after key on, while inrange holds, each record handed to each as
// it is read; an empty key walks the whole index, which is found when it holds a record,
// readable or not.
template <typename V, typename InRange, typename Each>
MailFind walkeach(IsamIndex* const* index, std::vector<const char*> key, InRange inrange, Each each,
                  MailWait wait = MAILWAIT_FULL) {
    MailAction act({V::database}, wait);
    if (!act) return openfailed(act);
    IsamDb* db = dbof<V>();
    bool any = false;
    if (key.empty()) {
        any = isamfirst(db, *index) == 1;
    } else {
        key.push_back(nullptr);
        isamfind(db, *index, key.data());  // not examined: a miss leaves nothing to read
    }
    V v;
    do {
        if (!readvalue(*index, &v)) continue;
        if (!inrange(v)) break;
        any = true;
        each(v);
    } while (isamnext(db, *index) == 1);
    return any ? MAILFIND_FOUND : MAILFIND_NOTFOUND;
}

template <typename V, typename InRange>
MailFind walk(IsamIndex* const* index, std::vector<const char*> key, InRange inrange, std::vector<V>* out,
              MailWait wait = MAILWAIT_FULL) {
    out->clear();
    return walkeach<V>(
        index, std::move(key), inrange, [&](const V& v) { out->push_back(v); }, wait);
}

}  // namespace

MailFind addressfind(const char* userid, MailAddress* out, MailWait wait) {
    return findone(&ixAdrId, {userid}, out, wait);
}

MailFind addresslogonfind(const char* userid, const char* value, MailAddress* out) {
    return findone(&ixUsrPswrd, {userid, value}, out);
}

MailFind addressfirst(MailAddress* out) {
    MailAction act({DB_ADDRESS});
    if (!act) return openfailed(act);
    int r = isamfirst(dbAddress, ixUsrPswrd);
    if (r == 1) return readvalue(ixUsrPswrd, out) ? MAILFIND_FOUND : MAILFIND_FAILED;
    return r == ISAM_EOF ? MAILFIND_NOTFOUND : MAILFIND_FAILED;
}

MailFind topicfind(const char* id, MailTopic* out) { return findone(&ixTopId, {id}, out); }

MailFind messagefind(const char* id, MailMessage* out) { return findone(&ixMsgId, {id}, out); }

MailFind linkfind(const char* user, const char* message, MailLink* out) {
    return findone(&ixAdrMsg, {user, message}, out);
}

MailFind intray(const char* user, std::vector<MailLink>* out, MailWait wait) {
    // The empty message ID sorts before every other: the walk starts on the user's first link.
    return walk(
        &ixAdrMsg, {user, ""}, [&](const MailLink& l) { return foldequal(l.user.c_str(), user); }, out, wait);
}

MailFind messagelinks(const char* message, std::vector<MailLink>* out) {
    return walk(
        &ixMsgAdr, {message, ""}, [&](const MailLink& l) { return foldequal(l.message.c_str(), message); }, out);
}

MailFind authored(const char* user, std::vector<MailMessage>* out) {
    return walk(
        &ixMsgAuthor, {user}, [&](const MailMessage& m) { return foldequal(m.author.c_str(), user); }, out);
}

MailFind messageseach(const std::function<void(const MailMessage&)>& each) {
    return walkeach<MailMessage>(
        &ixMsgId, {}, [](const MailMessage&) { return true; }, each);
}

MailFind topicsall(std::vector<MailTopic>* out) {
    return walk(
        &ixTopId, {}, [](const MailTopic&) { return true; }, out);
}

MailFind addressesall(std::vector<MailAddress>* out) {
    return walk(
        &ixAdrId, {}, [](const MailAddress&) { return true; }, out);
}

MailFind topicmessages(const char* topic, std::vector<TopicLink>* out) {
    return walk(
        &ixTopMsg, {topic, ""}, [&](const TopicLink& l) { return foldequal(l.topic.c_str(), topic); }, out);
}

MailFind bulletintopics(const char* message, std::vector<TopicLink>* out) {
    return walk(
        &ixMsgTop, {message, ""}, [&](const TopicLink& l) { return foldequal(l.message.c_str(), message); }, out);
}
