// The audiometric tests of one old client: a Test, an AudioTest and five
// AudioParam rows per old audiogram, and its curves with a point per
// frequency that holds a level.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::jet {
class Connection;
class DbaseFolder;
}  // namespace orvalis::jet

namespace orvalis::import {

// The office curve kind of an old audiogram curve number; 31 for any number
// the old program did not use.
std::int16_t oldAudCurveTypeCode(int oldNumber);

void importOldAudiograms(jet::DbaseFolder& old, jet::Connection& office, std::int64_t clientCode,
                         const std::string& oldClientCode);

}  // namespace orvalis::import
