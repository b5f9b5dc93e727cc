// The NOAH hand-over: the client, and optionally one audiometric test, that
// the NOAH module wrote into the settings file before it started the program.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::db {

// The office client a NOAH client is, not deleted: the lowest-coded one of
// its first name (with the middle name after a blank) and last name, as
// names are compared, that holds its NOAH client number, which every copy
// and import of a NOAH client keeps on the client it links; else the one the
// person confirmed to be the NOAH client of this name and number
// (ClientLinks.h); 0 when none.
// Throws jet::DbError.
std::int64_t officeClientOfNoahClient(jet::Connection& db, const std::string& name, const std::string& lastName,
                                      const std::string& number);

// Reads the hand-over from the settings file and looks the client up in the
// database at the current database path. `clientCode` becomes the client's
// CliCode, else -1. `testCode` (the caller passes -1) becomes the handed-over
// TstCode when that test exists, is not deleted and belongs to the client
// found; else -1. Returns 1 when a client was found, else 0. A hand-over
// whose host marked it and no longer runs counts as none. Reports its
// failures as "GetNOAHCondtition_ERROR: ..." and returns 0. Never changes the
// hand-over.
std::int16_t GetNOAHCondtition(std::int32_t& clientCode, std::int32_t& testCode);

}  // namespace orvalis::db
