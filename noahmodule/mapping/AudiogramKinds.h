// What each office curve type and speech line is in a format-200 audiogram:
// its outputs and condition. The reading of an office test into a record
// and the storing of a record as an office test both go by these two
// tables, so that what one writes the other reads back to the same place.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mapping/AudioSession200.h"

namespace orvalis::noahmodule {

inline constexpr std::int32_t kToneThresholdKind = 1;
inline constexpr std::int32_t kToneUclKind = 3;
inline constexpr std::int32_t kNotCarriedKind = 20;

// An office tone curve type (21 to 39) as a tone audiogram: a threshold or
// UCL audiogram, its test and masking outputs, its condition, and for a
// masked curve the type of the office curve that holds its masking levels.
struct ToneCurveKind {
  std::int16_t type;
  std::int32_t kind;
  EnTSignalOutput output1;
  EnTSignalOutput output2;  // so_NoSignalOutput where the curve has none
  EnTCondition condition;   // hc_UnAided for earphone curves, the tone default
  bool masked;
  std::int16_t maskLevelType;  // 0 where the curve is not masked
};

const std::array<ToneCurveKind, 19>& toneCurveKinds();
// The kind of an office curve type; nullptr for a type no tone audiogram is.
const ToneCurveKind* toneCurveKindOf(std::int32_t type);
// The masked curve whose masking levels a mask-level type (40 to 43) holds.
const ToneCurveKind* maskedCurveOfMaskLevels(std::int32_t maskLevelType);

// The office speech lines: 1 left, 2 right, 3 binaural (earphones), 4 sound
// field aided, 5 sound field unaided; each with the AudEar and AidCode the
// office stores with it and the output and condition of its audiograms.
struct SpeechLineKind {
  std::int16_t line;
  std::int32_t ear;
  std::int32_t aided;
  EnTSignalOutput output;
  EnTCondition condition;
  const char* name;  // as a person reads the line
};

const std::array<SpeechLineKind, 5>& speechLineKinds();
// Line 1 to 5; nullptr for any other.
const SpeechLineKind* speechLineKindOf(std::int32_t line);

// The ten values of a speech line, in the order of the AudioParam columns,
// with the names a person reads them by.
inline constexpr std::size_t kSpeechValues = 10;
inline constexpr std::array<const char*, kSpeechValues> kSpeechValueColumns = {
    "AudSRTHtl",    "AudSRTML",     "AudUCL",       "AudMCL",       "AudDiscr1Scr",
    "AudDiscr1HTL", "AudDiscr1Mask", "AudDiscr2Scr", "AudDiscr2HTL", "AudDiscr2Mask"};
inline constexpr std::array<const char*, kSpeechValues> kSpeechValueNames = {
    "SRT",          "SRT mask level", "UCL",          "MCL",          "TEST I score",
    "TEST I level", "TEST I mask level", "TEST II score", "TEST II level", "TEST II mask level"};

// "Speech, Left: TEST II score"
std::string speechValueName(std::int32_t line, std::size_t value);
// "Speech, Left"
std::string speechLineName(std::int32_t line);

// The speech tests an office test keeps a word list and a method for: the
// SRT and the two word-recognition tests, each once for the earphone lines
// (1 to 3) and once for the sound-field lines (4 and 5).
enum class SpeechTest { Srt, Test1, Test2 };
struct WordListColumns {
  SpeechTest test;
  bool soundField;
  const char* listColumn;
  const char* methodColumn;
  const char* name;  // as a person reads it: "SRT, earphones"
};
const std::array<WordListColumns, 6>& wordListColumns();
const WordListColumns& wordListColumnsOf(SpeechTest test, std::int32_t line);

}  // namespace orvalis::noahmodule
