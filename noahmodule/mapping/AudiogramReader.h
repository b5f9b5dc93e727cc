// Reading an office audiometric test into the format-200 audiogram record:
// its tone threshold and UCL curves with their masking levels, and its
// speech lines. The caller clears the record first; what the test does not
// fill keeps the reset values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jet/Value.h"
#include "mapping/AudioSession200.h"
#include "shell/Clock.h"

namespace orvalis::jet {
class Connection;
}

namespace orvalis::noahmodule {

inline constexpr std::int32_t kToneThresholdKind = 1;
inline constexpr std::int32_t kToneUclKind = 3;
inline constexpr std::int32_t kNotCarriedKind = 20;

// Reads test `testCode` from the office database at `databasePath`. The
// comment is set when the test has one, the date when it has one that
// converts, with the test's time of day when it holds one. False, after a message, when the test is missing or the
// reading failed.
bool ReadAudiogramFromOrvalis(const std::string& databasePath, std::int32_t testCode, TAudioSession200& record,
                              std::string& comment, std::optional<LocalDateTime>& testDate);

// The curve kind of an office curve type, with the conditions it implies set
// on `measCond` and `masked` true for the four masked types.
std::int32_t imp_FindMeasCond(std::int16_t curveType, TMeasCond& measCond, bool& masked);

// The tone defaults of a measurement condition.
void MakeValidMeasCond(TMeasCond& measCond);

// Fills the masking part of a masked threshold audiogram from the test's
// mask-level curve.
void findMaskingLevels(jet::Connection& db, TToneTHRAudiogram& audiogram, std::int16_t curveType,
                       std::int32_t testCode);

// The speech lines of the test into the speech audiograms.
void readSpeechResults(jet::Connection& db, std::int32_t testCode, TAudioSession200& record);

// True when a stored speech value is numeric and lies in the range of its
// kind ("SRTHTL", "SRTML", "SRTUCL", "SRTMCL", "DISCRSCR", "DISCRLEVEL",
// "DISCRMASK", compared in upper case).
bool isAudSRTDataValid(const jet::Value& value, const std::string& kind);

// The speech measurement condition of an ear (1 left, 2 right, 3 both) or,
// for another ear, of the aided state (1 aided, 0 unaided).
void FindSpeechMeasType(TMeasCond& measCond, std::int32_t ear, std::int32_t aided);

}  // namespace orvalis::noahmodule
