// The duplicate questions asked before a client is stored: the same full
// name, social-security number or client number as another live client:
// the names compared as the office compares names (the case of every
// letter aside), the numbers with letter case. The Office Manager and the
// quick client entry ask them through this one routine.
#pragma once

#include <cstdint>
#include <string>

#include "jet/Connection.h"

namespace orvalis::office {

struct ClientIdentity {
  std::string firstName;
  std::string lastName;
  std::string socSec;  // empty or the empty mask: not checked
  std::string number;  // empty: not checked
};

// True when no duplicate was found or the operator answered Yes to each
// question; false after the first answer that is not Yes. `exclude` is the
// client being changed (any number below 1 for a new one). Throws
// jet::DbError.
bool clientDuplicatesAccepted(jet::Connection& db, const ClientIdentity& client, std::int64_t exclude);

}  // namespace orvalis::office
