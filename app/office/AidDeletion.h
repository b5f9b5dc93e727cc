// Removing an individual hearing aid: its tests with all their rows, its
// repair records (no list reaches them once the aid is gone) and its row,
// in one transaction. The aid delete of the Office Manager, the model
// delete and the individual hearing-aid window all go through here.
#pragma once

#include <cstdint>

#include "jet/Connection.h"

namespace orvalis::office {

// Throws jet::DbError; nothing is removed then.
void deleteIndividualAid(jet::Connection& db, std::int64_t cliAidCode);

}  // namespace orvalis::office
