#include "crashschema.h"

std::vector<IsamRepairDb> crashschema(const std::string& dir) {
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
