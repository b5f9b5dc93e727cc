// Whom an individual hearing aid belongs to as stored now. A command that
// finds the aid changed since its window showed it says whose it is now;
// the office windows and the test windows ask it the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jet/Connection.h"

namespace orvalis::db {

// The client an aid's owner column names; none for null, 0 and empty text,
// which older files and imports use alike for an aid of no client.
std::optional<std::int64_t> storedOwner(const jet::Value& cliCode);

// The aid's CliCode as stored now (nullopt for null), and whether the aid is there.
struct AidClient {
  bool exists = false;
  std::optional<std::int64_t> cliCode;
  std::string ownerName;  // first name, a blank, last name
};
AidClient aidClient(jet::Connection& db, std::int64_t cliAidCode);

}  // namespace orvalis::db
