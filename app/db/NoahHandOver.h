// The NOAH hand-over: the client, and optionally one audiometric test, that
// the NOAH module wrote into the settings file before it started the program.
#pragma once

#include <cstdint>

namespace orvalis::db {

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
