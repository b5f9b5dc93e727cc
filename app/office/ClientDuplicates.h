// The duplicate questions asked before a client is stored: the same full
// name, social-security number or client number as another live client:
// the names and the numbers compared as the office compares names (the
// case of every letter and the blanks at their ends aside). The Office Manager and the
// quick client entry ask them through this one routine, before the save's
// transaction begins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/StillAsShown.h"
#include "jet/Connection.h"

namespace orvalis::office {

struct ClientIdentity {
  std::string firstName;
  std::string lastName;
  std::string socSec;  // empty or the empty mask: not checked
  std::string number;  // empty: not checked
};

// What the answers rest on (the clients each question found, none where it
// found none), for the save's transaction to check again, when no duplicate
// was found or the operator answered Yes to each question; nothing after
// the first answer that is not Yes. `exclude` is the client being changed
// (any number below 1 for a new one). Throws jet::DbError.
std::optional<db::StillAsShown> clientDuplicateQuestions(jet::Connection& db, const ClientIdentity& client,
                                                         std::int64_t exclude);

}  // namespace orvalis::office
