// The records of the mail store as plain values: one struct per database, its members in record
// order, made from a record's texts and written back into a field set. The files keep their
// fields as they are; these only carry them.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "fieldset.h"
#include "fold.h"
#include "mailstore.h"

struct MailTopic {  // TopicDB
    std::string id, topic, description, lockid;
    static constexpr int database = DB_TOPIC;
    static constexpr std::string MailTopic::*fields[] = {&MailTopic::id, &MailTopic::topic, &MailTopic::description,
                                                         &MailTopic::lockid};
};

struct MailMessage {  // MssgDB: a mail ("M") or a bulletin ("B")
    std::string id, title, text, type, lockid, author;
    static constexpr int database = DB_MSG;
    static constexpr std::string MailMessage::*fields[] = {&MailMessage::id,     &MailMessage::title,
                                                           &MailMessage::text,   &MailMessage::type,
                                                           &MailMessage::lockid, &MailMessage::author};
    bool ismail() const { return type == "M"; }
    bool isbulletin() const { return type == "B"; }
};

struct MailAddress {  // AddrssDB: a user
    std::string userid, name, miscinfo, password, lockid;
    static constexpr int database = DB_ADDRESS;
    static constexpr std::string MailAddress::*fields[] = {
        &MailAddress::userid, &MailAddress::name, &MailAddress::miscinfo, &MailAddress::password, &MailAddress::lockid};
};

struct MailLink {  // AdrMsgDB: one recipient of one mail
    std::string user, message, sender, date, time, mark;
    static constexpr int database = DB_ADRMSG;
    static constexpr std::string MailLink::*fields[] = {&MailLink::user, &MailLink::message, &MailLink::sender,
                                                        &MailLink::date, &MailLink::time,    &MailLink::mark};
    bool unread() const { return foldequal(mark.c_str(), "*"); }
};

struct TopicLink {  // TopMsgDB: one bulletin filed under one topic
    std::string topic, message;
    static constexpr int database = DB_TOPMSG;
    static constexpr std::string TopicLink::*fields[] = {&TopicLink::topic, &TopicLink::message};
};

// One member per field of the database, in the order of the field numbers.
static_assert(std::size(MailTopic::fields) == TOPICLOCKID + 1);
static_assert(std::size(MailMessage::fields) == AUTHORID + 1);
static_assert(std::size(MailAddress::fields) == ADRLOCKID + 1);
static_assert(std::size(MailLink::fields) == NEWMAIL + 1);
static_assert(std::size(TopicLink::fields) == TOPMSGMESSAGEID + 1);

// The value of a record's texts, in record order; a missing (null) text is empty.
template <typename V>
V valueof(char* const* texts) {
    V v;
    int i = 0;
    for (auto member : V::fields) {
        if (texts[i]) v.*member = texts[i];
        ++i;
    }
    return v;
}

// The value's fields as isamwrite and isamrewrite take them: into v, then a null.
template <typename V>
std::vector<const char*> valuetexts(const V& v) {
    std::vector<const char*> texts;
    for (auto member : V::fields) texts.push_back((v.*member).c_str());
    texts.push_back(nullptr);
    return texts;
}

// Replaces each block of a field set of V's database by one holding the value's field. 1, or 0
// after the error box (321, 324).
template <typename V>
int valueput(const V& v, HLOCAL* handles) {
    int i = 0;
    for (auto member : V::fields)
        if (blockset(&handles[i++], (v.*member).c_str()) != 1) return 0;
    return 1;
}
