// Finding mail and bulletins by words: a record is found when its subject or its text holds
// every word of the query, letter case ignored as Unicode folds it (every script that has
// case, "ß" as "ss" and the like).
#pragma once

#include <string>
#include <vector>

#include "mailfolder.h"

// The text case folded and composed (NFC), bytes that are not UTF-8 as U+FFFD.
std::string searchfold(const std::string& text);
// The query's words, folded; blanks of any kind part them.
std::vector<std::string> searchwords(const std::string& query);
// Whether the folded text holds every word.
bool searchmatch(const std::string& folded, const std::vector<std::string>& words);

// The user's mail (in-tray and sent) whose subject or text holds the words, newest first. 1, or
// -1 when a database could not be opened. A query without words finds nothing.
int mailfind(const char* user, const std::string& query, std::vector<MailItem>* out);
// The same over every bulletin, newest (highest ID) first.
int bulletinfind(const std::string& query, std::vector<BulletinItem>* out);
