/*
 * Holds the constant tables that tell the rest of the mail store how its databases are laid out.
 * Each database entry points to its field, key and index lists and to the variables that receive
 * its handles. Opening a database fills those variables and closing it sets them back to null,
 * while the tables themselves stay unchanged. Callers reach an entry by number through maildbdef.
 */
#include "mailschema.h"

#include "mailhandles.h"
#include "mailstore.h"

static const char* const topicfields[] = {"TOPICID", "TOPIC", "DESCRIPTION", "TOPICLOCKID", nullptr};
static const char* const msgfields[] = {"MSGMESSAGEID", "TITLE", "MESSAGE", "TYPE", "MSGLOCKID", "AUTHORID", nullptr};
static const char* const adrfields[] = {"ADRUSERID", "NAME", "MISCINFO", "PASSWORD", "ADRLOCKID", nullptr};
static const char* const adrmsgfields[] = {"ADRMSGUSERID", "ADRMSGMESSAGEID", "SENTBYID", "DATE",
                                           "TIME",         "NEWMAIL",         nullptr};
static const char* const topmsgfields[] = {"TOPICID", "TOPMSGMESSAGEID", nullptr};

static const char* const topidkey[] = {"TOPICID", nullptr};
static const char* const msgidkey[] = {"MSGMESSAGEID", nullptr};
static const char* const msgtitlekey[] = {"TITLE", nullptr};
static const char* const msgauthorkey[] = {"AUTHORID", nullptr};
static const char* const adridkey[] = {"ADRUSERID", nullptr};
static const char* const usrpswrdkey[] = {"ADRUSERID", "PASSWORD", nullptr};
// The first key field decides what lies side by side: "AdrMsg" groups links by user for intray,
// while "MsgAdr" has the same two fields reversed and groups them by message for messagelinks.
static const char* const adrmsgkey[] = {"ADRMSGUSERID", "ADRMSGMESSAGEID", nullptr};
static const char* const msgadrkey[] = {"ADRMSGMESSAGEID", "ADRMSGUSERID", nullptr};
static const char* const sntbymsgkey[] = {"SENTBYID", "ADRMSGMESSAGEID", nullptr};
static const char* const adrnewkey[] = {"ADRMSGUSERID", "NEWMAIL", "ADRMSGMESSAGEID", nullptr};
static const char* const topmsgkey[] = {"TOPICID", "TOPMSGMESSAGEID", nullptr};
static const char* const msgtopkey[] = {"TOPMSGMESSAGEID", "TOPICID", nullptr};

static const MailIndexDef topicindexes[] = {{"TopId", topidkey, &ixTopId}};
// The ID index must stay first, since idindexof takes entry 0.
static const MailIndexDef msgindexes[] = {
    {"MsgId", msgidkey, &ixMsgId}, {"MsgTitle", msgtitlekey, &ixMsgTitle}, {"MsgAuthor", msgauthorkey, &ixMsgAuthor}};
static const MailIndexDef adrindexes[] = {{"AdrId", adridkey, &ixAdrId}, {"UsrPswrd", usrpswrdkey, &ixUsrPswrd}};
static const MailIndexDef adrmsgindexes[] = {
    {"AdrMsg", adrmsgkey, &ixAdrMsg}, {"MsgAdr", msgadrkey, &ixMsgAdr}, {"SntByMsg", sntbymsgkey, &ixSntByMsg}};
static const MailIndexDef adrmsgoptional[] = {{"AdrNew", adrnewkey, &ixAdrNew}};
static const MailIndexDef topmsgindexes[] = {{"TopMsg", topmsgkey, &ixTopMsg}, {"MsgTop", msgtopkey, &ixMsgTop}};

IsamIndex *ixMsgTitle, *ixMsgAuthor, *ixUsrPswrd, *ixSntByMsg;
IsamIndex* ixAdrNew;

// N comes from the array's type, so an index added to a list is counted without a second edit; a
// plain pointer does not compile.
template <typename T, int N>
constexpr int count(const T (&)[N]) {
    return N;
}

// The rows stand in the order of the database numbers, because maildbdef finds them by position.
// The field counts leave out the closing null: msgfields has seven entries and counts as 6.
static const MailDbDef dbs[] = {
    {"TopicDB", topicfields, 4, topicindexes, count(topicindexes), &dbTopic, TopicHandles, TopicFields, TOPICLOCKID,
     STR_TOPICLOCKED, STR_TOPICDELETELOCKED},
    {"MssgDB", msgfields, 6, msgindexes, count(msgindexes), &dbMsg, MsgHandles, MsgFields, MSGLOCKID,
     STR_BULLETINLOCKED, STR_BULLETINDELETELOCKED},
    {"AddrssDB", adrfields, 5, adrindexes, count(adrindexes), &dbAddress, AdrHandles, AdrFields, ADRLOCKID,
     STR_ADDRESSLOCKED, STR_ADDRESSDELETELOCKED},
    {"AdrMsgDB", adrmsgfields, 6, adrmsgindexes, count(adrmsgindexes), &dbAdrMsg, AdrMsgHandles, AdrMsgFields, -1, 0, 0,
     adrmsgoptional, count(adrmsgoptional)},
    {"TopMsgDB", topmsgfields, 2, topmsgindexes, count(topmsgindexes), &dbTopMsg, TopMsgHandles, TopMsgFields, -1, 0,
     0},
};

const MailDbDef* maildbdef(int number) {
    if (number < DB_TOPIC || number > DB_TOPMSG) return nullptr;
    return &dbs[number - DB_TOPIC];
}

int maildbfiles(int number, std::string* datname, std::string* idxname) {
    const MailDbDef* def = maildbdef(number);
    if (!def) return -1;
    // The joined name is a temporary that lives until isamfilenames has returned, so its c_str()
    // stays valid throughout the call.
    return isamfilenames((std::string(DbDir) + def->name).c_str(), datname, idxname) == 1 ? 1 : -1;
}
