// The audiometric tests of one old client: a Test, an AudioTest and five
// AudioParam rows per old audiogram, and its curves with a point per
// frequency that holds a level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvalis::jet {
class Connection;
class DbaseFolder;
}  // namespace orvalis::jet

namespace orvalis::import {

// The office curve kind of an old audiogram curve number; 31 for any number
// the old program did not use.
std::int16_t oldAudCurveTypeCode(int oldNumber);

// An audiogram an earlier run copied (known by its old code, AudCODE) is
// that audiogram: passed over, or changed in place where the person took
// the change the old folder holds (changesTaken); never added beside it.
void importOldAudiograms(jet::DbaseFolder& old, jet::Connection& office, std::int64_t clientCode,
                         const std::string& oldClientCode);

// Asks, before the client's unit opens, about each audiogram an earlier run
// copied from the old client `oldClientCode` to the office client
// `clientCode` that the old folder holds changed since the person last saw
// it: both shown (the old one written for a moment, to be read as the
// office reads a test, and taken back), and whether to take the change.
// The answers go to the run's state; false when the person stopped.
// `beforeQuestion` runs before the first question (the run commits its
// slice: no question holds the office).
bool askAboutChangedOldAudiograms(jet::DbaseFolder& old, jet::Connection& office, std::int64_t clientCode,
                                  const std::string& oldClientCode, const std::function<void()>& beforeQuestion);

}  // namespace orvalis::import
