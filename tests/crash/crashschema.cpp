/*
 * Builds the table of files, fields and indexes from which the crash test opens its databases, and
 * reads a whole database back as strings by that table's field count.
 */
#include "crashschema.h"

#include "isam.h"

std::vector<IsamRepairDb> crashschema(const std::string& dir) {
    // Position is the database number, so entry 1 has to stay MSG, and field position is the
    // subscript the workload uses: v[5] of an ADRMSG record is NEWMAIL.
    return {
        {dir + "/TopicDB", {"TOPICID", "TOPIC", "DESCRIPTION", "TOPICLOCKID"}, {{"TopId", {"TOPICID"}}}},
        {dir + "/MssgDB",
         {"MSGMESSAGEID", "TITLE", "MESSAGE", "TYPE", "MSGLOCKID", "AUTHORID"},
         {{"MsgId", {"MSGMESSAGEID"}}, {"MsgTitle", {"TITLE"}}, {"MsgAuthor", {"AUTHORID"}}}},
        {dir + "/AddrssDB",
         {"ADRUSERID", "NAME", "MISCINFO", "PASSWORD", "ADRLOCKID"},
         {{"AdrId", {"ADRUSERID"}}, {"UsrPswrd", {"ADRUSERID", "PASSWORD"}}}},
        {dir + "/AdrMsgDB",
         {"ADRMSGUSERID", "ADRMSGMESSAGEID", "SENTBYID", "DATE", "TIME", "NEWMAIL"},
         {{"AdrMsg", {"ADRMSGUSERID", "ADRMSGMESSAGEID"}},
          {"MsgAdr", {"ADRMSGMESSAGEID", "ADRMSGUSERID"}},
          {"SntByMsg", {"SENTBYID", "ADRMSGMESSAGEID"}}}},
        {dir + "/TopMsgDB",
         {"TOPICID", "TOPMSGMESSAGEID"},
         {{"TopMsg", {"TOPICID", "TOPMSGMESSAGEID"}}, {"MsgTop", {"TOPMSGMESSAGEID", "TOPICID"}}}},
    };
}

bool crashrecords(const IsamRepairDb& def, std::vector<std::vector<std::string>>* records) {
    records->clear();
    IsamDb* db = isamopen(def.base.c_str());
    if (!db) return false;
    IsamIndex* phys = isamindex(db, "Physical Index");
    std::vector<char> buffer(1 << 15);
    std::vector<char*> values(def.fields.size() + 1);
    bool ok = true;
    for (int r = isamfirst(db, phys); r == 1 && ok; r = isamnext(db, phys)) {
        ok = isamread(db, phys, values.data(), buffer.data(), static_cast<int>(buffer.size())) == 1;
        // Copied into strings because the next isamread reuses the same buffer.
        std::vector<std::string> v;
        for (size_t f = 0; f < def.fields.size(); ++f) v.push_back(values[f] ? values[f] : "");
        records->push_back(v);
    }
    // isamclose stands left of the && so that the database is closed even after a failed read.
    return isamclose(db) == 1 && ok;
}
