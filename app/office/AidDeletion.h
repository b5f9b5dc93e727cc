// Removing an individual hearing aid: its tests with all their rows, its
// repair records (no list reaches them once the aid is gone) and its row,
// in one transaction. The aid delete of the Office Manager, the model
// delete and the individual hearing-aid window all go through here.
#pragma once

#include <cstdint>
#include <vector>

#include "db/StillAsShown.h"
#include "jet/Connection.h"

namespace orvalis::office {

// What an aid's delete takes with it, by the aid's key: its tests and its
// repair records (db::stillTheSameRows).
const std::vector<db::DependentRows>& rowsOfIndividualAid();
// The same of every aid of a model, by the model's key.
const std::vector<db::DependentRows>& rowsOfAidsOfModel();

// Throws jet::DbError; nothing is removed then.
void deleteIndividualAid(jet::Connection& db, std::int64_t cliAidCode);

}  // namespace orvalis::office
