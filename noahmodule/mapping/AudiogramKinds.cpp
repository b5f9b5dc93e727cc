/*
 * Holds the fixed tables that tie the numbers of tone curves, speech lines and word list columns
 * to NOAH signal outputs, conditions, names and column names, with the lookups over them. Each
 * table is a static built on first use, so the references and pointers handed out stay valid while
 * the program runs. The lookups scan for the first match; those that return a pointer give null
 * for an unknown number, which callers must check.
 */
#include "mapping/AudiogramKinds.h"

namespace orvalis::noahmodule {

// A masked curve names the opposite ear as its second output and carries the type of its mask
// levels, 40 to 43. Those four types have no row of their own.
const std::array<ToneCurveKind, 19>& toneCurveKinds() {
  // A sound-field curve names the opposite field as its second output; its
  // condition tells aided, unaided and other apart.
  static const std::array<ToneCurveKind, 19> kinds{{
      {21, kToneThresholdKind, so_FFBin, so_FFBin, hc_UnAided, false, 0},
      {22, kToneThresholdKind, so_FFL, so_FFR, hc_UnAided, false, 0},
      {23, kToneThresholdKind, so_FFR, so_FFL, hc_UnAided, false, 0},
      {24, kToneThresholdKind, so_FFBin, so_FFBin, hc_Aided, false, 0},
      {25, kToneThresholdKind, so_FFL, so_FFR, hc_Aided, false, 0},
      {26, kToneThresholdKind, so_FFR, so_FFL, hc_Aided, false, 0},
      {27, kToneThresholdKind, so_FFBin, so_FFBin, hc_Unknown, false, 0},
      {28, kToneThresholdKind, so_FFL, so_FFR, hc_Unknown, false, 0},
      {29, kToneThresholdKind, so_FFR, so_FFL, hc_Unknown, false, 0},
      {30, kToneThresholdKind, so_ACR, so_NoSignalOutput, hc_UnAided, false, 0},
      {31, kToneThresholdKind, so_ACR, so_ACL, hc_UnAided, true, 40},
      {32, kToneUclKind, so_ACR, so_NoSignalOutput, hc_UnAided, false, 0},
      {33, kToneThresholdKind, so_BCR, so_NoSignalOutput, hc_UnAided, false, 0},
      {34, kToneThresholdKind, so_BCR, so_BCL, hc_UnAided, true, 41},
      {35, kToneThresholdKind, so_ACL, so_NoSignalOutput, hc_UnAided, false, 0},
      {36, kToneThresholdKind, so_ACL, so_ACR, hc_UnAided, true, 42},
      {37, kToneUclKind, so_ACL, so_NoSignalOutput, hc_UnAided, false, 0},
      {38, kToneThresholdKind, so_BCL, so_NoSignalOutput, hc_UnAided, false, 0},
      {39, kToneThresholdKind, so_BCL, so_BCR, hc_UnAided, true, 43},
  }};
  return kinds;
}

// Knows types 21 to 39 only; for 40 to 43 use maskedCurveOfMaskLevels.
const ToneCurveKind* toneCurveKindOf(std::int32_t type) {
  for (const ToneCurveKind& kind : toneCurveKinds())
    if (kind.type == type) return &kind;
  return nullptr;
}

// Type 41 gives row 34, the masked right bone curve. The masked test matters because unmasked rows
// carry 0: without it, asking for 0 would return row 21 instead of null.
const ToneCurveKind* maskedCurveOfMaskLevels(std::int32_t maskLevelType) {
  for (const ToneCurveKind& kind : toneCurveKinds())
    if (kind.masked && kind.maskLevelType == maskLevelType) return &kind;
  return nullptr;
}

const std::array<SpeechLineKind, 5>& speechLineKinds() {
  static const std::array<SpeechLineKind, 5> lines{{
      {1, 1, 0, so_ACL, hc_NoCondition, "Left"},
      {2, 2, 0, so_ACR, hc_NoCondition, "Right"},
      {3, 3, 0, so_ACBin, hc_NoCondition, "Binaural"},
      {4, -1, 1, so_FFBin, hc_Aided, "Sound Field Aided"},
      {5, -1, 0, so_FFBin, hc_UnAided, "Sound Field Unaided"},
  }};
  return lines;
}

const SpeechLineKind* speechLineKindOf(std::int32_t line) {
  for (const SpeechLineKind& kind : speechLineKinds())
    if (kind.line == line) return &kind;
  return nullptr;
}

std::string speechLineName(std::int32_t line) {
  const SpeechLineKind* kind = speechLineKindOf(line);
  return std::string("Speech, ") + (kind ? kind->name : "line " + std::to_string(line));
}

std::string speechValueName(std::int32_t line, std::size_t value) {
  return speechLineName(line) + ": " + (value < kSpeechValueNames.size() ? kSpeechValueNames[value] : "?");
}

// One row for each pairing of a test with earphones or sound field, so a new test needs two rows.
const std::array<WordListColumns, 6>& wordListColumns() {
  static const std::array<WordListColumns, 6> columns{{
      {SpeechTest::Srt, false, "AudSrtElist", "AudSrtEMethod", "SRT, earphones"},
      {SpeechTest::Srt, true, "AudSrtFFlist", "AudSrtFFMethod", "SRT, sound field"},
      {SpeechTest::Test1, false, "AudDiscr1EList", "AudDiscr1EMethod", "TEST I, earphones"},
      {SpeechTest::Test1, true, "AudDiscr1FFList", "AudDiscr1FFMethod", "TEST I, sound field"},
      {SpeechTest::Test2, false, "AudDiscr2EList", "AudDiscr2EMethod", "TEST II, earphones"},
      {SpeechTest::Test2, true, "AudDiscr2FFList", "AudDiscr2FFMethod", "TEST II, sound field"},
  }};
  return columns;
}

const WordListColumns& wordListColumnsOf(SpeechTest test, std::int32_t line) {
  const bool soundField = line == 4 || line == 5;
  for (const WordListColumns& columns : wordListColumns())
    if (columns.test == test && columns.soundField == soundField) return columns;
  // A reference cannot be null, so a test without a row falls back to the SRT earphone columns.
  return wordListColumns().front();
}

}  // namespace orvalis::noahmodule
