// Storing a format-200 audiogram record as a new office audiometric test: a
// Test row, its AudioTest row, one curve (CurveParam with its CurveData
// points) per stored tone threshold, masking-level and UCL curve, and one
// AudioParam row per speech line. The classification routines decide which
// office curve type and speech line each audiogram becomes.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mapping/AudioSession200.h"
#include "mapping/OfficeVariant.h"
#include "shell/Clock.h"

namespace orvalis::noahmodule {

inline constexpr std::int32_t kNoExportedClient = -32767;
inline constexpr std::int32_t kUnknownCurveType = 20;
inline constexpr std::int32_t kNoMaskCurve = -1;
// How the comment of an office test stored from NOAH begins, followed by
// the day it was stored: the lists tell such a test by it.
inline constexpr const char* kFromNoahComment = "Imported from NOAH on ";
// Whether a comment holds nothing but those words and their day, in any of
// the office's date formats: nobody typed it, so sending the test back to
// NOAH loses nothing a person wrote.
bool isFromNoahCommentOnly(const std::string& comment);

// When the test was made. The module passes the action's create date for
// both; the main program passes the date and the time it read, either of
// which may be missing.
struct TestWhen {
  std::optional<LocalDateTime> date;
  std::optional<LocalDateTime> time;
  static TestWhen at(const LocalDateTime& when) { return {when, when}; }
};

// The values of a NOAH audiogram the office test has no place for, or
// keeps otherwise than NOAH gave them, each named for a person: "R. Air
// HTL, 6000 Hz: did not test, not stored", "R. Air Masked: masking signal
// NBN, sent back as Tone", "Speech, Left: word score 88 % at 95 dB, not
// stored (the office keeps two)". Whoever stores the audiogram says them.
using ValuesNotStored = std::vector<std::string>;

// Stores the record for the office client. False when the client code is
// -32767 (nothing is opened, no message) or a failure stopped the store
// (reported; nothing of the test is left in the database). `storedTest`,
// when given, receives the new test's code, `notStored` what was not kept.
//
// Each point keeps what its NOAH status says: "no response" and "not
// measurable" (no response up to the level given) are stored with the
// office's no-response mark at their level; "did not test" and "could not
// test" give no threshold at that point; no status, an unknown one or
// "always response" a threshold at the level; a user status a threshold at
// the level, the status named. A point is stored at its own frequency.
//
// An office test sent to NOAH and come back (a test of the client of the
// audiogram's moment, not itself stored from NOAH, that the office would
// send as this audiogram) is not stored beside itself: nothing is stored,
// true is returned, `storedTest` gets 0 and `sentFrom`, when given, that
// test's code.
bool SaveAudiogramToOrvalis(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
                            const OfficeVariant& variant, std::int64_t* storedTest = nullptr,
                            ValuesNotStored* notStored = nullptr, std::int64_t* sentFrom = nullptr);

// The tests an export of NOAH audiograms compares each audiogram with:
// those stored before the export began (keys below `below`). An audiogram
// the client holds among them already, with the same date, time and values,
// is not stored again. Each earlier test stands for one audiogram: those
// found are kept in `found`, so that two like audiograms exported into an
// office that holds one add one.
struct EarlierTests {
  std::int64_t below = 0;
  std::set<std::int64_t> found;
};

// What a store that compares with earlier tests did: the test it stored, or
// the earlier test the audiogram is (`heldAlready`), with nothing stored.
struct StoreOutcome {
  std::int64_t test = 0;
  bool heldAlready = false;
  // The audiogram is the office test `test`, sent to NOAH: nothing stored.
  bool sentFromOffice = false;
  ValuesNotStored notStored;
};

// As above; an audiogram among `earlier`, or an office test sent to NOAH,
// is passed over and true returned.
bool SaveAudiogramToOrvalis(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
                            const OfficeVariant& variant, EarlierTests& earlier, StoreOutcome& outcome);

// True when no point of the tone audiogram carries a measured level: a
// level (0 dB included) at a frequency above 0 Hz.
bool FindIFNoDATA(const TToneTHRAudiogram& audiogram);

// True when the compared conditions are still those of `initMeasCond`.
bool CheckInitCondition(const TMeasCond& measCond);
template <class Audiogram>
bool CheckInitCondition(const Audiogram& audiogram) {
  return CheckInitCondition(audiogram.measCond);
}

// True when the tone curve carries masking: a masking output, and a masking
// signal on it or a masking level (0 dB included) at a tested point.
bool FindIFAudMasked(const TToneTHRAudiogram& audiogram);

// The office curve type of a tone threshold curve; for a masked air- or
// bone-conduction curve also the code of its masking-level curve.
std::int32_t FindTHRAudType(const TToneTHRAudiogram& audiogram, std::int32_t& maskCurveType, bool masked);

// The office curve type of a tone UCL curve.
std::int32_t FindUCLAudType(const TToneUCLAudiogram& audiogram);

// The speech line (1 to 5; 20 or -1 for no line of the office test) of a
// speech audiogram; ear and aided value are written for lines 1 to 5 only.
std::int16_t FindSpeechSRTAudCode(const TMeasCond& measCond, std::int32_t& ear, std::int32_t& aided);

}  // namespace orvalis::noahmodule
