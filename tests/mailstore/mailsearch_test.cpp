// The words of Find: every one of them, in subject or text, letter case ignored in every script
// Unicode folds.
#include <gtest/gtest.h>

#include "mailsearch.h"

static bool finds(const std::string& text, const std::string& query) {
    return searchmatch(searchfold(text), searchwords(query));
}

TEST(MailSearch, CaseIsIgnoredInEveryScriptThatHasIt) {
    struct Case {
        const char *text, *query;
        bool found;
    } cases[] = {
        {"Budget for MARCH", "march budget", true},
        {"Die Straße ist gesperrt", "STRASSE", true},  // ß folds to ss
        {"ΟΔΥΣΣΕΥΣ ΚΑΙ ΠΗΝΕΛΟΠΗ", "οδυσσευς", true},   // final sigma too
        {"Встреча в МОСКВЕ", "москве встреча", true},
        {"ԵՐԵՎԱՆ", "երևան", false},  // the ligature և folds to եւ, not to եվ
        {"ԵՐԵՎԱՆ", "երեվան", true},
        {"Café au lait", "cafe\xCC\x81", true},       // composed and decomposed é
        {"ǅemal", "ǆemal", true},                     // title case
        {"Budget for March", "budget april", false},  // every word, not any
        {"Budget", "", false},                        // no words: nothing found
        {"a\xFFz", "a\xEF\xBF\xBDz", true},           // a stray byte stands as U+FFFD
    };
    for (const Case& c : cases) EXPECT_EQ(finds(c.text, c.query), c.found) << c.text << " / " << c.query;
}

TEST(MailSearch, AnyBlankPartsTheWords) {
    EXPECT_EQ(searchwords("  Lunch\tFRIDAY\xC2\xA0noon\n"), (std::vector<std::string>{"lunch", "friday", "noon"}));
    EXPECT_TRUE(searchwords(" \t ").empty());
}
