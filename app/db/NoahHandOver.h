// The NOAH hand-over: the client, and optionally one audiometric test, that
// the NOAH module wrote into the settings file before it started the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::db {

// The office clients a NOAH client is, not deleted, as the NOAH module
// finds it for its list (import/common clientsKnownUnasked): the one the
// person confirmed it to be (ClientLinks.h), else those of its first name
// (with the middle name after a blank) and last name, as names are
// compared, that hold its NOAH client number or none (or, respelled here,
// hold its number and birth date), never one born on another day than
// `birthDate` ("YYYY-MM-DD", empty when not known); most firmly linked
// first. Throws jet::DbError.
std::vector<std::int64_t> officeClientsOfNoahClient(jet::Connection& db, const std::string& name,
                                                    const std::string& lastName, const std::string& number,
                                                    const std::string& birthDate);

// Reads the hand-over from the settings file and looks the client up in the
// database at the current database path: the office client the module
// named (whose audiograms its list showed) where it is still one of the
// NOAH client's, else the one office client that is; where several still
// are, the person is asked which, each shown with its number, birth date
// and tests, and the answer is kept for the pair (the next hand-over, the
// module's list and a copy take it unasked); where none is, none is
// opened. `clientCode` becomes the client's
// CliCode, else -1. `testCode` (the caller passes -1) becomes the handed-over
// TstCode when that test exists, is not deleted and belongs to the client
// found; else -1. Returns 1 when a client was found, else 0. A hand-over
// whose host marked it and no longer runs counts as none. Reports its
// failures as "GetNOAHCondtition_ERROR: ..." and returns 0. Never changes the
// hand-over.
std::int16_t GetNOAHCondtition(std::int32_t& clientCode, std::int32_t& testCode);

}  // namespace orvalis::db
