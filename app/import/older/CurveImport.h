// Old curve records into office curves. One old record (the curve tables of
// the curve, IEC and ANSI S3.22-1987 tests share its layout: header columns
// by name, points by position from 13 on) becomes a CurveParam row, a
// HitCurve row with the raw flag words and a CurveData row per present point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
class DbaseFolder;
class Row;
}  // namespace orvalis::jet

namespace orvalis::import {

class PendingError;

// A hexadecimal text as a signed 32-bit value; 0 for anything else (a blank,
// a sign, a prefix) and for a value above 0x7FFFFFFF.
std::int32_t hexTextValue(const std::string& text);

// The curve kind of a two-letter old kind, without regard to case; 20 for
// any other text. The IEC tables give SSPL90 and response their own codes.
std::int16_t oldCurveTypeCode(const std::string& kind);
std::int16_t oldIECCurveTypeCode(const std::string& kind);

// The frequency of point i of the 80-point layout (flag bits 0x1C00 exactly
// 0x0400) or of the 64-point layout.
int oldPointFrequency(bool eightyPoints, int index);

// Which HitCurve values each test kind writes: the curve test import writes
// the counts and sizes when above 0, the IEC import from 0 on, and so on.
struct OldCurveRules {
  bool typeAndSourceFromZero = false;  // CType, SrcAmpl
  bool levelsFromZero = false;         // PeakVal, NoiseRed, crvRMS, CrvNum
};
inline constexpr OldCurveRules kCurveTestRules{false, false};
inline constexpr OldCurveRules kIecRules{true, true};
inline constexpr OldCurveRules kAnsi87Rules{false, true};

// One point of an imported curve: a frequency (or input level) and a level.
struct CurvePoint {
  int x;
  double y;
};
// Adds the points of curve `curCode`, in their order, all or none.
void insertCurvePoints(jet::Connection& office, std::int64_t curCode, const std::vector<CurvePoint>& points);

// Adds the CurveParam row of an imported curve of test `tstCode`: frequency
// curves ("Frequency"/"Hz.") or input/output curves ("Amplitude"/"dB.") in
// dB, with `comment`; returns its key.
std::int64_t insertImportedCurveParam(jet::Connection& office, std::int64_t tstCode, std::int16_t kind,
                                      bool inputOutput, const char* comment = "");

// Writes one old curve record as a curve of test `tstCode`. A curve whose
// CurveParam row cannot be added writes nothing else; that is counted and
// logged. Other failing steps are passed over and become `pending` when given.
void convertOldCurve(jet::Connection& office, const jet::Row& curve, std::int64_t tstCode, std::int16_t kind,
                     const OldCurveRules& rules, PendingError* pending = nullptr);

// The input/output curve of an IEC or ANSI test: nine levels from position
// `firstPosition` of `row` at inputs 50 to 90 dB, kept (in a savepoint) only
// when at least one point was stored.
void writeInputOutputCurve(jet::Connection& office, const jet::Row& row, std::size_t firstPosition,
                           std::int64_t tstCode, std::int16_t kind);

// The rows of an old curve table (IECCrv, AnsiCrv) for one test code, each
// value the reader could not read reported with `whose`. A table that is
// missing or damaged is reported (once per run, counted) and gives no rows.
std::vector<const jet::Row*> curveRowsOf(jet::DbaseFolder& old, const char* table, const std::string& oldTestCode,
                                         const std::string& whose);

void importOldCurveTest(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                        const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode);

}  // namespace orvalis::import
