// NOAH audiograms that come into the office and go back to NOAH: a table of
// format-200 records as NOAH holds them (frequencies between and beyond the
// audiogram's rows, every point status, three word scores on an ear, word
// lists, notes and reliability, masking by noise, conditions the office
// keeps otherwise), with what each step names: the store into the office,
// the audiogram window when it opens the test, and the reading back. Each
// record is compared with the one that comes back value by value; every
// value that changes on the way is in the row's list of changes, and named
// by one of the steps.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mapping/AudioSession200.h"
#include "mapping/AudiogramKinds.h"
#include "mapping/AudiogramReader.h"
#include "mapping/AudiogramStore.h"
#include "mapping/ConditionNames.h"
#include "mapping/NoahTexts.h"
#include "mapping/ResetTemplates.h"
#include "shell/TextConversion.h"

namespace orvalis::testing {

// Which road a line belongs to: both, the module's commands alone (NOAH
// action data carry notes, word lists and the "Unknown" curve the module
// keeps), or the XML import alone.
enum class Road { Both, Module, Xml };

// Text alone in braces gives a line for both roads, since road has a default. Where the two roads
// say different things about one value, the row holds two lines, as the curve for both ears does:
// one for Module, one for Xml.
struct Line {
  std::string text;
  Road road = Road::Both;
};

// A row's fill sets just the fields its case is about, so the record handed to it must already
// stand at its reset values; a point left at zero instead of kNoValue would be read by noahValues
// as a real one.
struct NoahAudiogram {
  std::string name;
  std::function<void(noahmodule::TAudioSession200&)> fill;
  std::vector<Line> notStored;    // named when it is stored in the office
  std::vector<Line> notShown;     // named when the audiogram window opens it
  std::vector<Line> notSentBack;  // named when it is sent back (besides the window's notes)
  // These must match the text and order of changedValues. Keys sort as text, so 4000 Hz comes
  // before 750 Hz, and a value that is lost ends in an arrow and a space with nothing after it.
  std::vector<Line> changed;      // "key: before -> after" of each value that comes back otherwise
};

// Keeps the order of the table, so the result can be compared with a list of messages line by
// line. Asking for Road::Both gives the common lines alone, without those of a single road.
inline std::vector<std::string> onRoad(const std::vector<Line>& lines, Road road) {
  std::vector<std::string> out;
  for (const Line& line : lines)
    if (line.road == Road::Both || line.road == road) out.push_back(line.text);
  return out;
}

namespace noahbuild {

using namespace noahmodule;

// A tone audiogram's condition as an audiometer sends it: a tone on one
// output, unaided, in hearing level.
inline TMeasCond tone(EnTSignalOutput output) {
  // Starting from the reset condition leaves the second channel without a signal. A row with
  // masking sets SignalOuput2 and SignalType2 itself after this call.
  TMeasCond m = initMeasCond;
  m.SignalOuput1 = output;
  m.SignalType1 = st_Tone;
  m.Condition1 = hc_UnAided;
  m.dBWeighting1 = dw_HTL;
  return m;
}

// A left-ear speech audiogram's condition as the office gives one.
inline TMeasCond speech(bool srt) { return officeSpeechCondition(*speechLineKindOf(1), false, srt); }

// Fills the curve from its first place and leaves the places after the list as they were. The list
// must be no longer than the curve, as the loop takes its bound from the list.
inline void points(TToneTHRAudiogram& a, const std::vector<TTonePoint>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) a.Curve[i] = list[i];
}

// Levels are in tenths of a decibel: at(3000, 550) is 55 dB at 3000 Hz. The 0 and kNoValue are the
// masking frequency and level, so a point made here has no masking; masked points are written out
// in braces with five values.
inline TTonePoint at(std::int16_t frequency, std::int16_t tenths, EnTPointStatus status = ps_AlwaysResponse) {
  return TTonePoint{frequency, tenths, 0, kNoValue, status};
}

}  // namespace noahbuild

// The rows are built on the first call and shared after that. Their braces go by position (name,
// fill, not stored, not shown, not sent back, changed), so an empty list has to keep its place or
// the later ones would slide into the wrong step.
inline const std::vector<NoahAudiogram>& noahAudiograms() {
  using namespace noahmodule;
  using namespace noahbuild;
  static const std::vector<NoahAudiogram> table = {
      {"the right ear of the fault report",
       [](TAudioSession200& r) {
         TToneTHRAudiogram& a = r.ToneTHRAudiogram[0];
         a.measCond = tone(so_ACR);
         // Four of these eight points are expected in the window's messages, yet the list of
         // changes is empty: a value the window does not show must still come back to NOAH as it
         // was.
         points(a, {at(3000, 550), at(3500, 600), at(4000, 700), at(8000, 500), at(9000, 800), at(10000, 850),
                    at(12500, 900), at(16000, 900, ps_NoResponse)});
       },
       {},
       {{"R. Air HTL, 3500 Hz: 60 dB"},
        {"R. Air HTL, 9000 Hz: 80 dB"},
        {"R. Air HTL, 10000 Hz: 85 dB"},
        {"R. Air HTL, 12500 Hz: 90 dB"}},
       {},
       {}},
      {"every in-between frequency NOAH allows, and masking by narrow-band noise",
       [](TAudioSession200& r) {
         TToneTHRAudiogram& left = r.ToneTHRAudiogram[0];
         left.measCond = tone(so_ACL);
         const std::int16_t frequencies[] = {125,  250,  500,  750,  1000,  1500,  2000,  2500,  3000,  3500, 4000,
                                             5000, 6000, 7000, 8000, 9000, 10000, 11200, 12500, 14000, 16000};
         std::int16_t level = 100;
         std::vector<TTonePoint> list;
         // The level is raised before it is used, so 125 Hz gets 15 dB, 250 Hz 20 dB and 2500 Hz
         // 50 dB, up to 115 dB at 16000 Hz. With a different level at each frequency, a point that
         // lands on a wrong row shows up. Adding a frequency in the middle shifts the levels named
         // below for those after it.
         for (std::int16_t f : frequencies) list.push_back(at(f, level += 50));
         points(left, list);
         TToneTHRAudiogram& masked = r.ToneTHRAudiogram[1];
         masked.measCond = tone(so_ACR);
         masked.measCond.SignalOuput2 = so_ACL;
         masked.measCond.SignalType2 = st_NBN;
         // Both points carry a masking level 10 dB under the threshold. At 3500 Hz the threshold
         // and the masking level sit on separate curves of the office, so the window names them in
         // two lines, 65 dB and 55 dB.
         points(masked, {{2000, 600, 2000, 500, ps_AlwaysResponse}, {3500, 650, 3500, 550, ps_AlwaysResponse}});
         TToneTHRAudiogram& field = r.ToneTHRAudiogram[2];
         field.measCond = tone(so_FFR);
         field.measCond.Condition1 = hc_Aided;
         points(field, {at(500, 300), at(1000, 350), at(6300, 400)});
       },
       {{"R. Air Masked: masking signal narrow-band noise, sent back as tone"}},
       {{"SF R. Aided, 6300 Hz: 40 dB"},
        {"R. Air Masked, 3500 Hz: 65 dB"},
        {"L. Air HTL, 2500 Hz: 50 dB"},
        {"L. Air HTL, 3500 Hz: 60 dB"},
        {"L. Air HTL, 5000 Hz: 70 dB"},
        {"L. Air HTL, 7000 Hz: 80 dB"},
        {"L. Air HTL, 9000 Hz: 90 dB"},
        {"L. Air HTL, 10000 Hz: 95 dB"},
        {"L. Air HTL, 11200 Hz: 100 dB"},
        {"L. Air HTL, 12500 Hz: 105 dB"},
        {"L. Air HTL, 14000 Hz: 110 dB"},
        {"R. Air Mask Level, 3500 Hz: 55 dB"}},
       {},
       {{"tone air, right ear masked masking signal: narrow-band noise -> tone"}}},
      {"every point status",
       [](TAudioSession200& r) {
         TToneTHRAudiogram& a = r.ToneTHRAudiogram[0];
         a.measCond = tone(so_ACR);
         // Unknown, no status and response read the same in noahValues, so the points at 500, 1000
         // and 2000 Hz are in no list of changes. The point at 8000 Hz has a status but no level,
         // which tests that a status alone is noticed when it is lost.
         points(a, {at(500, 200, ps_UnKnown), at(750, 250, ps_user1), at(1000, 250, ps_NoStatus),
                    at(2000, 300, ps_AlwaysResponse), at(3000, 900, ps_NoResponse), at(4000, 1000, ps_NotMeasurable),
                    at(6000, 500, ps_DidNotTest), at(8000, kNoValue, ps_CouldNotTest)});
       },
       {{"R. Air HTL, 750 Hz: status User1, stored as a threshold at 25 dB"},
        {"R. Air HTL, 4000 Hz: not measurable, stored as no response at 100 dB"},
        {"R. Air HTL, 6000 Hz: did not test (50 dB), not stored"},
        {"R. Air HTL, 8000 Hz: could not test, not stored"}},
       {},
       {},
       {{"tone air, right ear 4000 Hz: 100 dB not measurable -> 100 dB no response"},
        {"tone air, right ear 6000 Hz: 50 dB did not test -> "},
        {"tone air, right ear 750 Hz: 25 dB User1 -> 25 dB response"},
        {"tone air, right ear 8000 Hz: could not test -> "}}},
      {"three word scores on an ear, word lists, notes and reliability",
       [](TAudioSession200& r) {
         TToneTHRAudiogram& a = r.ToneTHRAudiogram[0];
         a.measCond = tone(so_ACL);
         a.measCond.Condition1 = hc_NoCondition;
         points(a, {at(1000, 300), at(2000, 350)});
         TSpeechSRTAudiogram& srt = r.SpeechSRTAudiogram[0];
         srt.measCond = speech(true);
         srt.measCond.AUXParm1 = ta_SpondaicWords;
         writeNoahText("CID W-1", srt.measCond.lenWordListName, srt.measCond.wordListName);
         // This threshold has a level of 35 dB and no score. noahValues writes the missing score
         // as "none", which is how the 35 % that comes back gets into the list of changes.
         srt.Curve[0] = TSpeechPoint{350, kNoValue, kNoValue, kNoValue};
         r.SpeechUCLAudiogram[0].measCond = speech(false);
         r.SpeechUCLAudiogram[0].Curve[0].Intensity1 = 950;
         r.SpeechMCLAudiogram[0].measCond = speech(false);
         r.SpeechMCLAudiogram[0].Curve[0].Intensity1 = 700;
         TSpeechDLAudiogram& words = r.SpeechDLAudiogram[0];
         words.measCond = speech(false);
         writeNoahText("NU-6 1", words.measCond.lenWordListName, words.measCond.wordListName);
         // Scores are in hundredths of a percent and levels in tenths of a decibel, so 750 and
         // 8800 stand for 88 % at 75 dB. The three levels differ because noahValues finds a score
         // by its level.
         words.Curve[0] = TSpeechPoint{750, kNoValue, 8800, kNoValue};
         words.Curve[1] = TSpeechPoint{850, kNoValue, 9200, kNoValue};
         words.Curve[2] = TSpeechPoint{950, kNoValue, 9600, kNoValue};
         TMeasurementsNotes& notes = r.toneNotes;
         writeNoahText("Corvane CA 12", notes.lenMakeModel, notes.makeModel);
         writeNoahText("12345", notes.lenSerialNo, notes.serialNO);
         writeNoahText("2023-11-02", notes.dateOfLastCalibration.lenDateAndTime, notes.dateOfLastCalibration.dateAndTime);
         writeNoahText("R: good; L: fair", notes.lenTestReliability, notes.testReliability);
         writeNoahText("Hughson-Westlake", notes.lenTestMethod, notes.testMethod);
         // The length goes with the codes, since readNoahText needs both. The speech notes get a
         // test method of their own, so that a mix-up with the tone method would show.
         r.speechNotes.lenMakeModel = notes.lenMakeModel;
         r.speechNotes.makeModel = notes.makeModel;
         r.speechNotes.lenSerialNo = notes.lenSerialNo;
         r.speechNotes.serialNO = notes.serialNO;
         r.speechNotes.dateOfLastCalibration = notes.dateOfLastCalibration;
         writeNoahText("Recorded", r.speechNotes.lenTestMethod, r.speechNotes.testMethod);
       },
       {{"L. Air HTL: condition no condition, sent back as unaided"},
        {"Speech, Left: SRT: material spondees, sent back as monosyllables"},
        {"Speech, Left: word recognition: word score 96 % at 95 dB, not stored (the office keeps two)"},
        {"Tone audiometry: method 'Hughson-Westlake', not stored", Road::Module}},
       {},
       {},
       {{"Speech, Left SRT material: spondees -> monosyllables"},
        {"Speech, Left SRT score: none -> 35 %"},
        {"Speech, Left word score at 95 dB: 96 % -> "},
        {"tone air, left ear condition: no condition -> unaided"},
        {"tone method: Hughson-Westlake -> ", Road::Module}}},
      {"conditions the office keeps otherwise, and an output it has no curve for",
       [](TAudioSession200& r) {
         TToneTHRAudiogram& right = r.ToneTHRAudiogram[0];
         right.measCond = tone(so_ACR);
         right.measCond.TransType1 = tt_TDH39;
         // The standard is named when the record is stored but has no line among the changes,
         // because noahValues has no key for a calibration standard. The transducer has one and is
         // in both lists.
         right.measCond.TransCalStand1 = tc_ISO389;
         points(right, {at(1000, 300), at(2000, 350)});
         TToneTHRAudiogram& both = r.ToneTHRAudiogram[1];
         // The two roads part here: the module keeps the point as an "Unknown" curve and the
         // import drops it. Neither sends it back, so its level and its condition are listed as
         // lost for both.
         both.measCond = tone(so_ACBin);
         points(both, {at(1000, 300)});
         TToneTHRAudiogram& field = r.ToneTHRAudiogram[2];
         field.measCond = tone(so_FFR);
         field.measCond.Condition1 = hc_Aided;
         // The second output is the other loudspeaker, and the point below has a level of 30 dB
         // for it. The threshold of 35 dB is kept while that second level is named as not stored.
         field.measCond.SignalOuput2 = so_FFL;
         points(field, {{1000, 350, 1000, 300, ps_AlwaysResponse}});
         r.ToneUCLAudiogram[0].measCond = tone(so_ACR);
         points(r.ToneUCLAudiogram[0], {at(1000, 1000), at(4000, 1050)});
       },
       {{"R. Air HTL: transducer TDH-39, sent back as no transducer"},
        {"R. Air HTL: calibration standard ISO 389, sent back as no calibration standard"},
        {"Tone threshold audiogram 2 (air, both ears): 1 point, stored as a curve of the type 'Unknown', which Orvalis does "
         "not show",
         Road::Module},
        {"Tone threshold audiogram 2 (air, both ears): 1 point, not stored: the office has no curve of this output", Road::Xml},
        {"SF R. Aided, 1000 Hz: masking level 30 dB, not stored"}},
       {{"Unknown, 1000 Hz: 30 dB", Road::Module}},
       {{"Unknown: 1 point", Road::Module}},
       {{"tone air, both ears 1000 Hz: 30 dB response -> "},
        {"tone air, both ears condition: unaided -> "},
        {"tone air, right ear transducer: TDH-39 -> "},
        {"tone sound field, right/aided mask 1000 Hz: 30 dB -> "}}},
      {"a moderate-to-severe loss measured on another clinic's audiometer, past the office's AU47",
       [](TAudioSession200& r) {
         TToneTHRAudiogram& air = r.ToneTHRAudiogram[0];
         air.measCond = tone(so_ACR);
         // This row has four empty lists: thresholds and no-response points, by air and by bone,
         // must come through without a message or a change.
         points(air, {at(250, 450), at(500, 500), at(1000, 550), at(2000, 650), at(4000, 750),
                      at(8000, 1000, ps_NoResponse)});
         TToneTHRAudiogram& bone = r.ToneTHRAudiogram[1];
         bone.measCond = tone(so_BCR);
         points(bone, {at(1000, 500), at(2000, 600), at(4000, 700, ps_NoResponse)});
       },
       {},
       {},
       {},
       {}},
      {"half decibels, a masking level of 42.5, and no response at 120 dB on an AU49 the office does not hold",
       [](TAudioSession200& r) {
         TToneTHRAudiogram& left = r.ToneTHRAudiogram[0];
         left.measCond = tone(so_ACL);
         // 175 is 17.5 dB. No change is listed for these points, so rounding to whole decibels or
         // to steps of 5 dB anywhere on the way would fail the row.
         points(left, {at(125, 175), at(250, 125), at(500, 525), at(1000, 375)});
         TToneTHRAudiogram& masked = r.ToneTHRAudiogram[1];
         masked.measCond = tone(so_ACR);
         masked.measCond.SignalOuput2 = so_ACL;
         masked.measCond.SignalType2 = st_Tone;
         points(masked, {{2000, 615, 2000, 425, ps_AlwaysResponse}});
         TToneTHRAudiogram& right = r.ToneTHRAudiogram[2];
         right.measCond = tone(so_ACR);
         points(right, {at(1000, 1200, ps_NoResponse)});
         writeNoahText("Otherco AU49", r.toneNotes.lenMakeModel, r.toneNotes.makeModel);
         writeNoahText("77", r.toneNotes.lenSerialNo, r.toneNotes.serialNO);
       },
       {{"Audiometer 'Otherco AU49': serial number '77', not stored: no test instrument of the office is that one",
         Road::Module}},
       {},
       {},
       {{"serial number: 77 -> ", Road::Module}}},
  };
  return table;
}

// Every value of a record a person reads, by a key that finds it again
// after the round trip: tone points by their curve and frequency, speech
// values by their line, the masking signal, condition and transducer of
// each tone curve, word lists, notes and methods.
inline std::map<std::string, std::string> noahValues(const noahmodule::TAudioSession200& r) {
  using namespace noahmodule;
  // Something absent gets no key at all, with the score of a speech threshold as the exception.
  // The map's sorted keys give the list of changes a fixed order.
  std::map<std::string, std::string> v;
  // kNoValue marks a field that was not filled in. Zero is a value, as a threshold of 0 dB is a
  // real result.
  auto has = [](std::int16_t field) { return field != kNoValue; };
  auto db = [](std::int16_t tenths) { return numberText(tenths / 10.0) + " dB"; };
  auto status = [](EnTPointStatus s) -> std::string {
    switch (s) {
      case ps_NoResponse: return "no response";
      case ps_NotMeasurable: return "not measurable";
      case ps_DidNotTest: return "did not test";
      case ps_CouldNotTest: return "could not test";
      case ps_user1: return "User1";
      case ps_user2: return "User2";
      case ps_user3: return "User3";
      // Unknown and no status fall in here with the plain response, so a record that comes back
      // with one in place of another counts as unchanged.
      default: return "response";
    }
  };
  auto toneCurves = [&](const char* group, const auto& audiograms) {
    for (const auto& a : audiograms) {
      bool any = false;
      // An unused place of the array is passed over. Without this test its reset condition would
      // add a condition key for a curve that does not exist.
      for (const TTonePoint& p : a.Curve) any = any || has(p.Freq1) || has(p.Intensity1) || has(p.Intensity2);
      if (!any) continue;
      const TMeasCond& m = a.measCond;
      const bool field = m.SignalOuput1 == so_FFL || m.SignalOuput1 == so_FFR || m.SignalOuput1 == so_FFBin;
      // A sound field curve is not called masked, even when its second output is in use; its
      // second levels still get mask keys below.
      const bool masked = !field && FindIFAudMasked(a);
      // Gives names such as "tone air, right ear masked" or "tone sound field, right/aided". The
      // ending keeps a masked and an unmasked curve of one ear apart; otherwise the later one
      // would overwrite the condition of the earlier.
      const std::string curve = std::string(group) + " " + memberName(m.SignalOuput1) +
                                (field ? "/" + memberName(m.Condition1) : masked ? " masked" : "");
      for (const TTonePoint& p : a.Curve) {
        const std::string f = std::to_string(p.Freq1) + " Hz";
        // A point with a level reads "100 dB no response". One without a level gets a key if its
        // status says something, such as "could not test"; a frequency with neither is left out.
        if (has(p.Intensity1))
          v[curve + " " + f] = db(p.Intensity1) + " " + status(p.Status);
        else if (has(p.Freq1) && p.Status != ps_AlwaysResponse && p.Status != kNoValue && p.Status > ps_NoStatus)
          v[curve + " " + f] = status(p.Status);
        // The masking level has its own key, so losing it shows as a change of its own beside an
        // unchanged threshold. Where Freq2 is not set, as in points from at(), the tone's
        // frequency stands in.
        if (has(p.Intensity2))
          v[curve + " mask " + std::to_string(p.Freq2 > 0 ? p.Freq2 : p.Freq1) + " Hz"] = db(p.Intensity2);
      }
      // For a sound field curve the condition is already in the name of the curve.
      if (!field) v[curve + " condition"] = memberName(m.Condition1);
      if (masked) v[curve + " masking signal"] = memberName(m.SignalType2);
      // Unknown and no transducer leave no key, so one that is lost reads "TDH-39 -> " with
      // nothing after the arrow.
      if (m.TransType1 > tt_NoTransType) v[curve + " transducer"] = memberName(m.TransType1);
    }
  };
  toneCurves("tone", r.ToneTHRAudiogram);
  toneCurves("UCL", r.ToneUCLAudiogram);

  auto lineOf = [](const TMeasCond& m) {
    std::int32_t ear = 0, aided = 0;
    // The speech audiograms of the four kinds are named through this one lookup. It also gives the
    // ear and the aided state, which are not needed here.
    return speechLineName(FindSpeechSRTAudCode(m, ear, aided));
  };
  auto list = [&](const std::string& key, const TMeasCond& m) {
    const std::string text = readNoahText(m.lenWordListName, m.wordListName);
    if (!text.empty()) v[key + " word list"] = text;
  };
  for (const auto& a : r.SpeechSRTAudiogram) {
    const TSpeechPoint& p = a.Curve[0];
    if (!has(p.Intensity1) && !has(p.Intensity2)) continue;
    const std::string line = lineOf(a.measCond) + " SRT";
    if (has(p.Intensity1)) v[line] = db(p.Intensity1);
    if (has(p.Intensity2)) v[line + " mask"] = db(p.Intensity2);
    // Written even when there is no score, so that a score added on the way reads "none -> 35 %"
    // and not as a key out of nowhere.
    v[line + " score"] = has(p.ScorePct) ? numberText(p.ScorePct / 100.0) + " %" : "none";
    v[line + " material"] = memberName(a.measCond.AUXParm1);
    list(line, a.measCond);
  }
  // The list holds pointers because an initializer list copies its elements, which here would be
  // whole arrays of audiograms.
  for (const auto& [group, audiograms] : {std::pair{"UCL", &r.SpeechUCLAudiogram}, {"MCL", &r.SpeechMCLAudiogram}})
    for (const auto& a : *audiograms)
      if (has(a.Curve[0].Intensity1)) v[lineOf(a.measCond) + " " + group] = db(a.Curve[0].Intensity1);
  for (const auto& a : r.SpeechDLAudiogram) {
    bool any = false;
    for (const TSpeechPoint& p : a.Curve) {
      if (!has(p.ScorePct) && !has(p.Intensity1)) continue;
      any = true;
      // With the level in the key, scores may come back in another order and still match. Two
      // scores at one level on the same line would share a key, and the later would replace the
      // earlier.
      v[lineOf(a.measCond) + " word score at " + db(p.Intensity1)] =
          (has(p.ScorePct) ? numberText(p.ScorePct / 100.0) + " %" : "") + (has(p.Intensity2) ? " masked at " + db(p.Intensity2) : "");
    }
    if (any) list(lineOf(a.measCond) + " word recognition", a.measCond);
  }
  auto note = [&](const char* key, std::int16_t length, const auto& codes) {
    const std::string text = readNoahText(length, codes);
    if (!text.empty()) v[key] = text;
  };
  note("audiometer", r.toneNotes.lenMakeModel, r.toneNotes.makeModel);
  note("serial number", r.toneNotes.lenSerialNo, r.toneNotes.serialNO);
  note("calibration", r.toneNotes.dateOfLastCalibration.lenDateAndTime, r.toneNotes.dateOfLastCalibration.dateAndTime);
  note("reliability", r.toneNotes.lenTestReliability, r.toneNotes.testReliability);
  note("tone method", r.toneNotes.lenTestMethod, r.toneNotes.testMethod);
  // Of the speech notes just the audiometer and the method are compared; the serial number,
  // calibration and reliability are read from the tone notes.
  note("speech audiometer", r.speechNotes.lenMakeModel, r.speechNotes.makeModel);
  note("speech method", r.speechNotes.lenTestMethod, r.speechNotes.testMethod);
  return v;
}

// "key: before -> after" of each value that differs, in key order.
inline std::vector<std::string> changedValues(const std::map<std::string, std::string>& before,
                                              const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  // Joins both sides by key, and a key missing from one side leaves an empty text there. A point
  // of 50 dB that is not sent back becomes "50 dB did not test -> ", and a value that is new has
  // nothing before the arrow.
  std::map<std::string, std::pair<std::string, std::string>> all;
  for (const auto& [key, value] : before) all[key].first = value;
  for (const auto& [key, value] : after) all[key].second = value;
  for (const auto& [key, values] : all)
    if (values.first != values.second) changed.push_back(key + ": " + values.first + " -> " + values.second);
  return changed;
}

}  // namespace orvalis::testing
