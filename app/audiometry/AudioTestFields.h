// The stored form of an audiometric test, field by field: which column of
// the AudioTest, AudioParam and AudioImpedance rows holds which box of the
// audiogram screen. The save, the loader and the change check all go by
// these maps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audiometry/AudiogramScreen.h"
#include "jet/Value.h"

namespace orvalis::audiometry {

// An AudioTest text column and the box that shows it.
struct BoxField {
  const char* column;
  const char* box;
};

// The 25 text columns of the AudioTest row, read by the loader, written by
// the save and compared by the change check: first the 13 notes,
// reliability, average, discrimination, media and special-test columns,
// then the 12 list and method columns.
const std::array<BoxField, 25>& audioTestBoxFields();

// The ten value columns of a speech line, in the order the loader reads them.
inline constexpr std::array<const char*, 10> kSpeechColumns = {
    "AudSRTHtl",    "AudSRTML",     "audUCL",        "audMCL",       "audDiscr1Scr",
    "audDiscr1HTL", "audDiscr1Mask", "audDiscr2Scr", "audDiscr2HTL", "audDiscr2Mask"};

// The boxes of speech line 1 to 5, one per column of kSpeechColumns; nullptr
// where the line keeps no such value. An empty array for any other line.
std::array<std::string*, 10> speechLineBoxes(AudiogramScreen& screen, int line);

// AudEar and aidCode of speech line 1 to 5.
std::int16_t speechLineEar(int line);
jet::Value speechLineAidCode(int line);

// The nine reflex columns of an impedance row, for columns 0 to 8 of its grid.
inline constexpr std::array<const char*, 9> kReflexColumns = {"impData250", "impData500", "impData1K",
                                                              "impData2K",  "impData4K",  "impData6K",
                                                              "impDataBBN", "impDataLBN", "impDataHBN"};

// The six tympanometry columns of impedance rows 0 and 1, with their boxes.
inline constexpr std::array<const char*, 6> kTympanometryColumns = {
    "tymType", "tymPeakPressure", "tymEarCanalVol", "tymStaticComp", "tymPeakHeight", "tymGradient"};
std::array<std::string*, 6> tympanometryBoxes(AudiogramScreen& screen, int index);

// A decay button as a stored decay text shows it: "1" gives "+", "2" gives
// "-", anything else nothing with the tag "0".
DecayButton decayButtonFor(const std::string& stored);

// The text a stored value is shown as: empty for null, numbers in their
// shortest decimal form, texts as they are. The change check compares with
// the same text.
std::string storedText(const jet::Value& value);

// A stored value that holds nothing: null, or an empty text.
bool isEmpty(const jet::Value& value);

// A box's text as stored: null when empty, else the text as it stands.
jet::Value boxValue(const std::string& text);

// A grid cell as a curve point: the level as the cell holds it and the
// no-response mark. A "*" anywhere marks the cell, and the level is then read
// from the second character on. A half decibel (a live audiometer's half
// step, a level measured elsewhere) is a level as measured: it is stored as
// it stands, never rounded to a level no one measured.
struct CellPoint {
  std::optional<double> level;
  std::optional<std::int16_t> noResponse;  // 1 no response, 0 response, nullopt no mark nor level
};
CellPoint cellPoint(const std::string& text);

// What a cell shows once saved and loaded again: the level as stored, in its
// shortest text ("045" reads 45), with the no-response mark in front where
// the cell has one; empty when the cell holds no level ("*" alone, "-"), as
// no level is stored.
std::string storedCellText(const std::string& cell);

// A whole number from a numeric text, half to even; nullopt when the text is
// no number or does not fit 16 bits.
std::optional<std::int16_t> wholeNumber(const std::string& text);

}  // namespace orvalis::audiometry
