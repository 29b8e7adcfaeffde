// The five databases of the mail store as the crash test makes and repairs them:
// the same files, fields and indexes the mail programs use.
#pragma once

#include <string>
#include <vector>

#include "isamrepair.h"

enum { TOPIC, MSG, ADDRESS, ADRMSG, TOPMSG, NDBS };

// Base names under dir, with their fields and indexes, in database order.
std::vector<IsamRepairDb> crashschema(const std::string& dir);

// Every record of the database in file order, one value per field; false when
// it cannot be opened or read.
bool crashrecords(const IsamRepairDb& db, std::vector<std::vector<std::string>>* records);
