// Reading an office audiometric test into the format-200 audiogram record:
// its tone threshold and UCL curves with their masking levels, and its
// speech lines. The caller clears the record first; what the test does not
// fill keeps the reset values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/Value.h"
#include "mapping/AudioSession200.h"
#include "mapping/AudiogramKinds.h"
#include "shell/Clock.h"

namespace orvalis::jet {
class Connection;
}

namespace orvalis::noahmodule {

// The values of an office test that a format-200 audiogram has no place
// for, each named for a person ("L. Air HTL, 1000 Hz: -60 dB", "R. Target:
// 9 points", "Speech, Left: TEST II score 150"): they were not read into the
// record, and whoever sends it says so.
using ValuesNotCarried = std::vector<std::string>;

// Reads test `testCode` from the office database at `databasePath`. The
// comment is set when the test has one, the date when it has one that
// converts, with the test's time of day when it holds one. False, after a
// message, when the test is missing or the reading failed; an office that
// refuses to be read (busy, damaged) is not said here but thrown, for the
// command to say once. `notCarried`, when given, receives the test's values
// the record has no place for. The test's audiometer (make and model,
// serial number, last calibration) and both ears' reliability go into the
// tone notes, the audiometer into the speech notes too where the test
// holds speech values; the notes are emptied first.
bool ReadAudiogramFromOrvalis(const std::string& databasePath, std::int32_t testCode, TAudioSession200& record,
                              std::string& comment, std::optional<LocalDateTime>& testDate,
                              ValuesNotCarried* notCarried = nullptr);

// The curve kind of an office curve type, with the conditions it implies set
// on `measCond` and `masked` true for the four masked types.
std::int32_t imp_FindMeasCond(std::int16_t curveType, TMeasCond& measCond, bool& masked);

// The tone defaults of a measurement condition.
void MakeValidMeasCond(TMeasCond& measCond);

// The condition a tone curve of an office curve type goes to NOAH with, a
// masked curve's masking on its second output.
TMeasCond officeToneCondition(std::int16_t curveType);
// The condition a speech audiogram of an office speech line goes to NOAH
// with: masked where it has a masking level; an SRT audiogram says it is one.
TMeasCond officeSpeechCondition(const SpeechLineKind& line, bool masked, bool srt);

// Fills the masking part of a masked threshold audiogram from the test's
// mask-level curve: each masking level at the point of its frequency, or
// at a point free of any value when no threshold stands there. The code of
// the mask-level curve read, 0 when there is none.
std::int64_t findMaskingLevels(jet::Connection& db, TToneTHRAudiogram& audiogram, std::int16_t curveType,
                               std::int32_t testCode, ValuesNotCarried* notCarried = nullptr);

// The speech lines of the test into the speech audiograms: per line its
// SRT, MCL and UCL audiograms in the slot of the line's position, and one
// discrimination audiogram whose first point is TEST I and second TEST II
// (TEST II in one of its own where the two have different word lists);
// with each SRT and word-recognition audiogram the test's word list, and
// in the speech notes the test's method where every speech test holding a
// value has the same one.
void readSpeechResults(jet::Connection& db, std::int32_t testCode, TAudioSession200& record,
                       ValuesNotCarried* notCarried = nullptr);

// True when a stored speech value is numeric and lies in the range of its
// kind ("SRTHTL", "SRTML", "SRTUCL", "SRTMCL", "DISCRLEVEL", "DISCRMASK":
// levels above -99 and below 1000 dB, 0 included; "DISCRSCR": 0 to 100 %;
// compared in upper case).
bool isAudSRTDataValid(const jet::Value& value, const std::string& kind);

// The speech measurement condition of an ear (1 left, 2 right, 3 both) or,
// for another ear, of the aided state (1 aided, 0 unaided).
void FindSpeechMeasType(TMeasCond& measCond, std::int32_t ear, std::int32_t aided);

}  // namespace orvalis::noahmodule
