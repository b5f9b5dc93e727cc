// The curve tables every curve graph draws from and every capture, opener
// and saver of a test fills: the curve buffer with its point placement rule,
// the per-curve flags, the curve header and curve information tables, the
// test parameter table and the distortion buffer. Levels are held as numbers
// in dB (the analyzer sends hundredths); -32768 marks a point without a
// value, and a level becomes text only when a grid or a label shows it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/Value.h"

namespace orvalis {

inline constexpr std::int16_t noValueWord16 = -32768;
inline constexpr double kMissingLevel = -32768.0;

// ---- the curve buffer -------------------------------------------------------

inline constexpr int curvePointSlots = 80;
inline constexpr int distortionPointSlots = 16;

// One point: frequency in Hz and level in dB (or distortion in %). An element
// no capture wrote holds no value at all, which is not the same as a point
// whose level is missing (kMissingLevel).
struct CurvePoint {
  std::optional<double> frequency;
  std::optional<double> level;

  bool levelPresent() const { return level.has_value() && *level != kMissingLevel && *level != -999.0; }
};

using CurvePoints = std::array<CurvePoint, curvePointSlots>;
using CurveBuffer = std::vector<CurvePoints>;  // curve from 0
using DistortionPoints = std::array<CurvePoint, distortionPointSlots>;
using DistortionBuffer = std::vector<DistortionPoints>;

// ---- curve header and curve information tables ------------------------------

// The eight header words of a curve exactly as received (w0 to w7).
using CurveHeaderWords = std::array<std::int16_t, 8>;

inline constexpr int curveInfoFields = 22;

// One field of a curve's entry: its display text and its code (empty, a whole
// number, a real number or a text). A text of nullopt is a null field.
struct CurveInfoField {
  std::optional<std::string> text = std::string();
  jet::Value code;
};

struct CurveInfoEntry {
  std::array<CurveInfoField, curveInfoFields> fields;
  // Field k counted from 1, as the HitCurve columns are numbered.
  CurveInfoField& field(int k) { return fields.at(static_cast<std::size_t>(k - 1)); }
  const CurveInfoField& field(int k) const { return fields.at(static_cast<std::size_t>(k - 1)); }
};

// Entries numbered from 1. Sized by the capture or opener; the decoder never
// resizes it. Reaching a curve outside the table throws std::out_of_range.
class CurveInfoTable {
 public:
  void redim(int curves) { entries_.assign(static_cast<std::size_t>(curves < 0 ? 0 : curves), CurveInfoEntry{}); }
  void erase() { entries_.clear(); }
  int lastCurve() const { return static_cast<int>(entries_.size()); }
  CurveInfoEntry& entry(int curveNumber) { return entries_.at(index(curveNumber)); }
  const CurveInfoEntry& entry(int curveNumber) const { return entries_.at(index(curveNumber)); }
  // The label of a curve: the text of field 15 ("" for a null field).
  std::string label(int curveNumber) const;

 private:
  static std::size_t index(int curveNumber) {
    return curveNumber < 1 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(curveNumber - 1);
  }
  std::vector<CurveInfoEntry> entries_;
};

// Entries numbered from 1; at(curveNumber) throws std::out_of_range outside.
class CurveHeaderTable {
 public:
  void redim(int curves) { entries_.assign(static_cast<std::size_t>(curves < 0 ? 0 : curves), CurveHeaderWords{}); }
  int lastCurve() const { return static_cast<int>(entries_.size()); }
  CurveHeaderWords& at(int curveNumber) { return entries_.at(static_cast<std::size_t>(curveNumber - 1)); }
  const CurveHeaderWords& at(int curveNumber) const { return entries_.at(static_cast<std::size_t>(curveNumber - 1)); }

 private:
  std::vector<CurveHeaderWords> entries_;
};

// Test parameters by entry number (from 1); an entry nobody wrote is empty.
class TestParamTable {
 public:
  void redim(int entries) { values_.assign(static_cast<std::size_t>(entries < 0 ? 0 : entries), jet::Value()); }
  void erase() { values_.clear(); }
  int size() const { return static_cast<int>(values_.size()); }
  jet::Value& entry(int n) { return values_.at(static_cast<std::size_t>(n - 1)); }
  const jet::Value& entry(int n) const { return values_.at(static_cast<std::size_t>(n - 1)); }

 private:
  std::vector<jet::Value> values_;
};

// Every table a capture or an opener fills. A capture fills a copy of its own
// and puts it in place only when it succeeds.
struct CurveTables {
  CurveBuffer curveBuffer;
  // Column 1 of the per-curve flags: true for an 80-point curve.
  std::vector<bool> curveFlags;
  CurveHeaderTable curveHeaderTable;
  CurveInfoTable curveInfoTable;
  TestParamTable testParamTable;
  DistortionBuffer distortionBuffer;

  // Re-dimensions the curve buffer and the flags for `curves` curves, empty.
  void redimCurves(int curves);
};

// ---- point placement ---------------------------------------------------------

// Header word w0 bits 10 to 12: zero means 64 points, anything else 80.
inline constexpr std::int16_t eightyPointMask = 0x1C00;
inline bool isEightyPointCurve(std::int16_t w0) { return (w0 & eightyPointMask) != 0; }
inline int pointCount(std::int16_t w0) { return isEightyPointCurve(w0) ? 80 : 64; }

// The frequency of point j (0 to 79, or 0 to 63) of a curve by its w0.
int pointFrequency(std::int16_t w0, int j);

// A point word as a level: -32768 stays missing, 0 stays 0, otherwise the
// word in hundredths of a dB.
double levelFromWord(std::int16_t word);

// The "##.##" text a grid shows for a level: "95." for 95, ".25" for 0.25,
// "0" for 0 and "-32768" for a missing level.
std::string levelText(double level);
std::string levelText(const std::optional<double>& level);

}  // namespace orvalis
