// The writes of the record windows' steps, on the global field sets and on link values.
#include "mailwrite.h"

#include <iterator>
#include <string>

#include "fold.h"
#include "mailhandles.h"
#include "mailschema.h"

namespace {

struct LinkSet {
    int number;
    IsamIndex** index;  // led by field
    int field;
};

// In the order of MailLinks.
const LinkSet linksets[] = {
    {DB_TOPMSG, &ixTopMsg, TOPICID},
    {DB_TOPMSG, &ixMsgTop, TOPMSGMESSAGEID},
    {DB_ADRMSG, &ixAdrMsg, ADRMSGUSERID},
    {DB_ADRMSG, &ixMsgAdr, ADRMSGMESSAGEID},
};
static_assert(std::size(linksets) == LINKS_OFMAIL + 1);

MailWrite written(int r) { return r == 1 ? MAILWRITE_DONE : MAILWRITE_FAILED; }

// The global set of the database as it stands, as a new record. REQUIRES: the database is held.
MailWrite setwrite(int number) {
    const MailDbDef* def = maildbdef(number);
    return written(isamwrite(*def->handle, nullptr, FieldTexts(*def->handle, def->handles, def->ptrs).values()));
}

template <typename V>
MailWrite valuewrite(const V& v) {
    MailAction act({V::database});
    if (!act) return MAILWRITE_NOTOPEN;
    return written(isamwrite(*maildbdef(V::database)->handle, nullptr, valuetexts(v).data()));
}

// Positions the index on the record with exactly key's values: true when found.
bool findexact(int number, IsamIndex* index, const char* const* key) {
    return isamfind(*maildbdef(number)->handle, index, key) == ISAM_EXACT;
}

}  // namespace

int linksdatabase(MailLinks links) { return linksets[links].number; }

MailWrite recordwritenew(int number) {
    MailAction act({number});
    if (!act) return MAILWRITE_NOTOPEN;
    const MailDbDef* def = maildbdef(number);
    if (newid(&def->handles[0], *def->handle, idindexof(def)) != 1) return MAILWRITE_FAILED;
    return setwrite(number);
}

MailWrite addresswritenew(void) {
    MailAction act({DB_ADDRESS});
    if (!act) return MAILWRITE_NOTOPEN;
    bool taken;
    {
        FieldTexts adr(dbAddress, AdrHandles, AdrFields);
        const char* key[] = {adr[ADRUSERID], nullptr};
        taken = findexact(DB_ADDRESS, ixAdrId, key);
    }
    return taken ? MAILWRITE_TAKEN : setwrite(DB_ADDRESS);
}

MailWrite messagerewrite(void) {
    MailAction act({DB_MSG});
    if (!act) return MAILWRITE_NOTOPEN;
    FieldTexts msg(dbMsg, MsgHandles, MsgFields);
    const char* key[] = {msg[MSGMESSAGEID], nullptr};
    if (!findexact(DB_MSG, ixMsgId, key)) return MAILWRITE_GONE;
    return written(isamrewrite(dbMsg, ixMsgId, msg.values()));
}

MailWrite messagedelete(void) {
    MailAction act({DB_MSG, DB_ADRMSG});
    if (!act) return MAILWRITE_NOTOPEN;
    std::string id = FieldTexts(dbMsg, MsgHandles, MsgFields)[MSGMESSAGEID];
    const char* key[] = {id.c_str(), nullptr};
    // Only the message found exactly: a result ISAM_GREATER stands on the next one.
    if (!findexact(DB_MSG, ixMsgId, key)) return MAILWRITE_GONE;
    if (isamdelete(dbMsg, ixMsgId) != 1) return MAILWRITE_FAILED;
    MailWrite r = linksdelete(LINKS_OFMAIL, id.c_str());
    if (r != MAILWRITE_DONE) return r;
    return act.commit() ? MAILWRITE_DONE : MAILWRITE_FAILED;
}

MailWrite linkwrite(const MailLink& link) { return valuewrite(link); }

MailWrite linkwrite(const TopicLink& link) { return valuewrite(link); }

MailWrite linksdelete(MailLinks links, const char* id) {
    const LinkSet& set = linksets[links];
    MailAction act({set.number});
    if (!act) return MAILWRITE_NOTOPEN;
    IsamDb* db = *maildbdef(set.number)->handle;
    FieldSet link;
    setalloc(&link, db);
    const char* key[] = {id, ""};
    MailWrite result = MAILWRITE_DONE;
    // The empty second key sorts before every other, so each find stands on the first link left.
    for (;;) {
        int r = isamfind(db, *set.index, key);
        if (r == -1) result = MAILWRITE_FAILED;
        if (r != ISAM_EXACT && r != ISAM_GREATER) break;
        if (fieldsread(db, *set.index, link.handles.data(), link.ptrs.data()) != 1) {
            result = MAILWRITE_FAILED;
            break;
        }
        if (!foldequal(FieldTexts(link)[set.field], id)) break;
        if (isamdelete(db, *set.index) != 1) {
            result = MAILWRITE_FAILED;
            break;
        }
    }
    setfree(&link);
    return result;
}

MailWrite linkdelete(const char* user, const char* message) {
    MailAction act({DB_MSG, DB_ADRMSG});
    if (!act) return MAILWRITE_NOTOPEN;
    const char* msgkey[] = {message, nullptr};
    const char* key[] = {user, message, nullptr};
    if (!findexact(DB_MSG, ixMsgId, msgkey) || !findexact(DB_ADRMSG, ixAdrMsg, key)) return MAILWRITE_GONE;
    if (isamdelete(dbAdrMsg, ixAdrMsg) != 1) return MAILWRITE_FAILED;
    return act.commit() ? MAILWRITE_DONE : MAILWRITE_FAILED;
}

MailWrite mailread(const char* user, const char* id) {
    MailAction act({DB_MSG, DB_ADRMSG, DB_ADDRESS});
    if (!act) return MAILWRITE_NOTOPEN;
    // The user's own link first: IDs come back (a new ID is the last one plus one), and the list
    // is not refreshed, so the ID may now name a mail sent to others.
    const char* linkkey[] = {user, id, nullptr};
    if (!findexact(DB_ADRMSG, ixAdrMsg, linkkey) || fieldsread(dbAdrMsg, ixAdrMsg, AdrMsgHandles, AdrMsgFields) != 1)
        return MAILWRITE_GONE;
    const char* msgkey[] = {id, nullptr};
    if (!findexact(DB_MSG, ixMsgId, msgkey) || fieldsread(dbMsg, ixMsgId, MsgHandles, MsgFields) != 1)
        return MAILWRITE_GONE;
    int onlink;
    {
        FieldTexts link(dbAdrMsg, AdrMsgHandles, AdrMsgFields);
        // A sender without an address record leaves the set empty; the mail is marked all the same.
        const char* senderkey[] = {link[SENTBYID], nullptr};
        if (findexact(DB_ADDRESS, ixAdrId, senderkey)) fieldsread(dbAddress, ixAdrId, AdrHandles, AdrFields);
        onlink = isamfindexact(dbAdrMsg, ixAdrMsg, link.values());
    }
    if (onlink != ISAM_EXACT) return MAILWRITE_DONE;  // the link is left as it is
    if (blockset(&AdrMsgHandles[NEWMAIL], " ") != 1) return MAILWRITE_FAILED;
    if (isamrewrite(dbAdrMsg, ixAdrMsg, FieldTexts(dbAdrMsg, AdrMsgHandles, AdrMsgFields).values()) != 1)
        return MAILWRITE_FAILED;
    return act.commit() ? MAILWRITE_DONE : MAILWRITE_FAILED;
}

MailWrite recordfits(int number, int* field) {
    *field = -1;
    int16_t at = 0;
    int fits;
    {
        MailAction act({number});
        if (!act) return MAILWRITE_NOTOPEN;
        const MailDbDef* def = maildbdef(number);
        fits = isamfits(*def->handle, FieldTexts(*def->handle, def->handles, def->ptrs).values(), &at);
    }
    if (fits == 1) return MAILWRITE_DONE;
    *field = at;
    isamerrno = ISAM_ENOERROR;
    return MAILWRITE_FAILED;
}
