#include "mapping/OfficeTestPlan.h"

#include <array>
#include <string>
#include <vector>

#include "db/CodeTables.h"
#include "mapping/AudiogramKinds.h"
#include "mapping/AudiogramReader.h"
#include "mapping/ConditionNames.h"
#include "mapping/MappingErrors.h"
#include "mapping/NoahTexts.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

namespace {

constexpr const char* kThresholdComment = "The curve is captured from NOAH 3.0.";
constexpr const char* kUclComment = "The curve is captured from the Audiometric Test done in NOAH 3.0.";
constexpr const char* kMaskComment = "The mask levels are captured from NOAH 3.0.";

bool has(std::int16_t field) { return hasValue(field); }

// One speech value of a line: absent until a measurement gives it.
using SpeechValue = std::optional<std::int16_t>;

// A tone point's place on the audiogram: a frequency above 0 Hz.
bool atFrequency(std::int16_t frequency) { return has(frequency) && frequency > 0; }

// A level the office keeps: above -50 dB. A level of 0 dB is a level.
std::optional<double> keptLevel(std::int16_t tenths) {
  if (!has(tenths)) return std::nullopt;
  const double level = tenths / 10.0;
  if (!(level > -50.0)) return std::nullopt;
  return level;
}

std::string levelText(std::int16_t tenths) { return numberText(tenths / 10.0) + " dB"; }

// A speech point every field of which is 0 was never filled: a curve of
// several points (SRT, discrimination) filled with zeros past its last
// measured point. A measured value of 0 comes with fields that have no value.
bool unfilled(const TSpeechPoint& p) { return p.Intensity1 == 0 && p.Intensity2 == 0 && p.ScorePct == 0 && p.Words == 0; }

bool holdsValue(const TSpeechPoint& p) {
  return !unfilled(p) && (has(p.Intensity1) || has(p.Intensity2) || has(p.ScorePct) || has(p.Words));
}

// A tone point that says something: a frequency, or a level other than 0
// (a point of zeros is the filling some writers leave after the last one).
bool holdsValue(const TTonePoint& p) {
  return atFrequency(p.Freq1) || atFrequency(p.Freq2) || (has(p.Intensity1) && p.Intensity1 != 0) ||
         (has(p.Intensity2) && p.Intensity2 != 0);
}

template <class Audiogram>
std::size_t pointsHeld(const Audiogram& audiogram) {
  std::size_t n = 0;
  for (const auto& p : audiogram.Curve) n += holdsValue(p) ? 1 : 0;
  return n;
}

// Points of the tone tests the office has no place for (ABLB, Stenger,
// DLI, DLF, SiSi, decay): any field other than 0 or no value.
template <class Audiogram>
std::size_t pointsOfOtherTests(const Audiogram& audiogram) {
  std::size_t n = 0;
  for (auto p : audiogram.Curve) {
    bool any = false;
    p.visit([&](auto& field) { any = any || (static_cast<std::int32_t>(field) != 0 && static_cast<std::int32_t>(field) != kNoValue); });
    n += any ? 1 : 0;
  }
  return n;
}

std::string pointsText(std::size_t n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

// What a NOAH point status says of the point's level.
enum class Fate { Threshold, NoResponse, NotTested };
struct StatusMeaning {
  Fate fate;
  std::string words;  // what is named with the point; empty where the office keeps the status as it is
};
StatusMeaning statusMeaning(EnTPointStatus status) {
  switch (status) {
    case ps_UnKnown:
    case ps_NoStatus:
    case ps_AlwaysResponse:
      return {Fate::Threshold, ""};
    case ps_NoResponse:
      return {Fate::NoResponse, ""};
    // No response up to the level given, the most the audiometer gives.
    case ps_NotMeasurable:
      return {Fate::NoResponse, "not measurable"};
    case ps_DidNotTest:
      return {Fate::NotTested, "did not test"};
    case ps_CouldNotTest:
      return {Fate::NotTested, "could not test"};
    case ps_user1:
      return {Fate::Threshold, "status User1"};
    case ps_user2:
      return {Fate::Threshold, "status User2"};
    case ps_user3:
      return {Fate::Threshold, "status User3"};
  }
  if (status == static_cast<EnTPointStatus>(kNoValue)) return {Fate::Threshold, ""};
  return {Fate::Threshold, "status " + std::to_string(static_cast<std::int32_t>(status))};
}

std::string frequencyText(std::int16_t frequency) {
  return has(frequency) ? std::to_string(frequency) + " Hz" : std::string("no frequency");
}

// Score, level and masking level of one word-recognition result.
struct ListValues {
  SpeechValue score, level, mask;
  bool any() const { return score || level || mask; }
};

// What one speech line of the office test is given, and by which
// audiograms: its ten values and the word list of each of its tests.
struct LinePlan {
  bool met = false;  // an audiogram of the record gives the line
  std::array<SpeechValue, kSpeechValues> values{};
  const TSpeechSRTAudiogram* srt = nullptr;
  const TSpeechUCLAudiogram* ucl = nullptr;
  const TSpeechMCLAudiogram* mcl = nullptr;
  bool wordScoresMet = false;
  std::array<const TSpeechDLAudiogram*, 2> testSource{};
};

// Plans the whole office test a record becomes.
class OfficeTestPlanner {
 public:
  OfficeTestPlanner(const TAudioSession200& record, const OfficeVariant& variant, ValuesNotStored& named)
      : r_(record), variant_(variant), named_(named) {}

  void plan() {
    thresholds();
    ucls();
    otherToneTests();
    speech();
    notes();
  }

  std::vector<PlannedCurve> curves;
  std::array<LinePlan, 6> lines;  // by line, 1 to 5
  std::vector<jet::Field> audioTestColumns;
  AudiometerNotes audiometer;

 private:
  void name(const std::string& where, const std::string& what) { named_.push_back(where + ": " + what); }

  // The module keeps what it cannot name in a curve of the "Unknown" type;
  // the main program keeps only the curves it can name.
  bool storable(std::int32_t code) const { return variant_.isModule() || (code >= 21 && code <= 43); }

  std::string toneName(const char* group, std::size_t i, std::int32_t code, const TMeasCond& m) const {
    if (code >= 21 && code <= 43) return db::curveTypeName(code);
    return std::string(group) + " " + std::to_string(i + 1) + " (" + memberName(m.SignalOuput1) + ")";
  }

  // A curve the office has no type for: the module keeps it as "Unknown".
  void nameUnknownCurve(const std::string& curve, std::size_t held) {
    name(curve, pointsText(held) + (variant_.isModule()
                                        ? ", stored as a curve of the type 'Unknown', which Orvalis does not show"
                                        : ", not stored: the office has no curve of this output"));
  }

  // Threshold and UCL levels, each point as its status says.
  std::vector<PlannedPoint> levelPoints(const TToneTHRAudiogram& audiogram, const std::string& curve) {
    std::vector<PlannedPoint> points;
    for (const TTonePoint& p : audiogram.Curve) {
      if (!holdsValue(p)) continue;
      const StatusMeaning status = statusMeaning(p.Status);
      const std::string at = curve + ", " + frequencyText(p.Freq1);
      if (status.fate == Fate::NotTested) {
        name(at, status.words + (has(p.Intensity1) ? " (" + levelText(p.Intensity1) + ")" : "") + ", not stored");
        continue;
      }
      if (!has(p.Intensity1)) {
        if (!status.words.empty()) name(at, status.words + " without a level, not stored");
        continue;
      }
      if (!atFrequency(p.Freq1)) {
        name(at, levelText(p.Intensity1) + ", not stored");
        continue;
      }
      const auto level = keptLevel(p.Intensity1);
      if (!level) {
        name(at, levelText(p.Intensity1) + ", below -50 dB, not stored");
        continue;
      }
      const bool noResponse = status.fate == Fate::NoResponse;
      points.push_back({p.Freq1, *level, noResponse});
      if (!status.words.empty())
        name(at, status.words + (noResponse ? ", stored as no response at " : ", stored as a threshold at ") +
                     levelText(p.Intensity1));
    }
    return points;
  }

  // Masking levels, tenths of a dB like every level of the record, at the
  // masking frequency or else at the test frequency; named where the curve
  // keeps none (`kept` false). A point not tested was named with its level.
  std::vector<PlannedPoint> maskPoints(const TToneTHRAudiogram& audiogram, const std::string& curve, bool kept) {
    std::vector<PlannedPoint> points;
    for (const TTonePoint& p : audiogram.Curve) {
      if (!has(p.Intensity2) || !holdsValue(p) || statusMeaning(p.Status).fate == Fate::NotTested) continue;
      const std::string at = curve + ", " + frequencyText(atFrequency(p.Freq2) ? p.Freq2 : p.Freq1);
      const std::string said = "masking level " + levelText(p.Intensity2);
      if (!kept) {
        name(at, said + ", not stored");
        continue;
      }
      const auto level = keptLevel(p.Intensity2);
      const int frequency = atFrequency(p.Freq2) ? p.Freq2 : atFrequency(p.Freq1) ? p.Freq1 : 0;
      if (!level || frequency == 0) {
        name(at, said + (level ? ", not stored" : ", below -50 dB, not stored"));
        continue;
      }
      points.push_back({frequency, *level, false});
    }
    return points;
  }

  void conditions(const std::string& where, const TMeasCond& sent, const TMeasCond& back) {
    for (const std::string& change : conditionChanges(sent, back)) name(where, change);
  }

  void thresholds() {
    // Curve codes 20 to 43 used so far: of several threshold curves of one
    // code only the first is stored.
    std::array<bool, 44> used{};
    for (std::size_t i = 0; i < r_.ToneTHRAudiogram.size(); ++i) {
      const TToneTHRAudiogram& a = r_.ToneTHRAudiogram[i];
      const std::size_t held = pointsHeld(a);
      if (held == 0) continue;
      if (CheckInitCondition(a)) {
        name("Tone threshold audiogram " + std::to_string(i + 1), pointsText(held) + " without an output, not stored");
        continue;
      }
      const bool masked = FindIFAudMasked(a);
      std::int32_t maskCode = kNoMaskCurve;
      const std::int32_t code = FindTHRAudType(a, maskCode, masked);
      const std::string curve = toneName("Tone threshold audiogram", i, code, a.measCond);
      if (code == kUnknownCurveType) nameUnknownCurve(curve, held);
      if (!storable(code)) continue;
      if (used[static_cast<std::size_t>(code)]) {
        name(curve, "a second curve of " + pointsText(held) + ", not stored");
        continue;
      }
      const bool masksKept = masked && maskCode != kNoMaskCurve && maskCode != kUnknownCurveType;
      const auto levels = levelPoints(a, curve);
      const auto masks = maskPoints(a, curve, masksKept);
      // A masked curve may hold masking levels alone: they are stored
      // where its thresholds would stand beside them.
      if (levels.empty() && masks.empty()) continue;
      curves.push_back({code, kThresholdComment, levels});
      used[static_cast<std::size_t>(code)] = true;
      if (masksKept) curves.push_back({maskCode, kMaskComment, masks});
      if (code != kUnknownCurveType) conditions(curve, a.measCond, officeToneCondition(static_cast<std::int16_t>(code)));
    }
  }

  void ucls() {
    for (std::size_t i = 0; i < r_.ToneUCLAudiogram.size(); ++i) {
      const TToneUCLAudiogram& a = r_.ToneUCLAudiogram[i];
      const std::size_t held = pointsHeld(a);
      if (held == 0) continue;
      if (CheckInitCondition(a)) {
        name("Tone UCL audiogram " + std::to_string(i + 1), pointsText(held) + " without an output, not stored");
        continue;
      }
      const std::int32_t code = FindUCLAudType(a);
      const std::string curve = toneName("Tone UCL audiogram", i, code, a.measCond);
      if (code == kUnknownCurveType) nameUnknownCurve(curve, held);
      if (!storable(code)) continue;
      const auto levels = levelPoints(a, curve);
      maskPoints(a, curve, false);
      if (levels.empty()) continue;
      curves.push_back({code, kUclComment, levels});
      if (code != kUnknownCurveType) conditions(curve, a.measCond, officeToneCondition(static_cast<std::int16_t>(code)));
    }
  }

  void otherToneTests() {
    auto group = [this](const char* what, const auto& audiograms, auto count) {
      for (std::size_t i = 0; i < audiograms.size(); ++i)
        if (const std::size_t n = count(audiograms[i]); n > 0)
          name(std::string(what) + " " + std::to_string(i + 1), pointsText(n) + ", not stored");
    };
    group("Tone MCL audiogram", r_.ToneMCLAudiogram, [](const auto& a) { return pointsHeld(a); });
    const auto other = [](const auto& a) { return pointsOfOtherTests(a); };
    group("ABLB audiogram", r_.ABLBAudiogram, other);
    group("Stenger audiogram", r_.StengerAudiogram, other);
    group("DLI audiogram", r_.DLIAudiogram, other);
    group("DLF audiogram", r_.DLFAudiogram, other);
    group("SiSi audiogram", r_.SiSiAudiogram, other);
    group("Decay audiogram", r_.DecayAudiogram, other);
  }

  // ---- speech ----------------------------------------------------------------

  const SpeechLineKind* lineOf(const TMeasCond& m) const {
    std::int32_t ear = 0, aided = 0;
    return speechLineKindOf(FindSpeechSRTAudCode(m, ear, aided));
  }

  std::string speechAudiogramName(const char* group, std::size_t i, const TMeasCond& m) const {
    return std::string("Speech ") + group + " audiogram " + std::to_string(i + 1) + " (" + memberName(m.SignalOuput1) +
           ", " + memberName(m.Condition1) + ")";
  }

  static std::string speechPointText(const TSpeechPoint& p) {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (has(p.ScorePct)) add(numberText(p.ScorePct / 100.0) + " %");
    if (has(p.Intensity1)) add((text.empty() ? "" : "at ") + levelText(p.Intensity1));
    if (has(p.Intensity2)) add("masked at " + levelText(p.Intensity2));
    if (has(p.Words)) add("of " + std::to_string(p.Words) + " words");
    return text.empty() ? std::string("a point") : text;
  }

  template <class Audiogram>
  std::string heldText(const Audiogram& a) const {
    std::string text;
    for (const TSpeechPoint& p : a.Curve)
      if (holdsValue(p)) text += (text.empty() ? "" : "; ") + speechPointText(p);
    return text;
  }

  // A level in tenths of a dB as the office's whole dB, its rounding named.
  SpeechValue wholeDb(std::int16_t tenths, const std::string& where, const char* what) {
    if (!has(tenths)) return std::nullopt;
    const std::int16_t whole = roundToInt16(tenths / 10.0);
    if (whole * 10 != tenths) name(where, std::string(what) + levelText(tenths) + ", stored as " + std::to_string(whole) + " dB");
    return whole;
  }

  // A word-recognition result of a point, rounded as the office keeps it.
  ListValues listValues(const TSpeechPoint& p, const std::string& where) {
    ListValues values;
    if (has(p.ScorePct)) {
      values.score = roundToInt16(p.ScorePct / 100.0);
      if (*values.score * 100 != p.ScorePct)
        name(where, "word score " + numberText(p.ScorePct / 100.0) + " %, stored as " + std::to_string(*values.score) + " %");
    }
    values.level = wholeDb(p.Intensity1, where, "word score level ");
    values.mask = wholeDb(p.Intensity2, where, "word score masking level ");
    if (has(p.Words)) name(where, "number of words " + std::to_string(p.Words) + ", not stored");
    return values;
  }

  // The average of the levels (tenths of a dB) that have a value, 0
  // included, summed exactly and rounded once; nothing when none has.
  SpeechValue averageLevel(const std::vector<std::int16_t>& levels, const std::string& where, const char* what) {
    double sum = 0;
    int count = 0;
    for (std::int16_t level : levels) {
      if (!has(level)) continue;
      sum += level / 10.0;
      ++count;
    }
    if (count == 0) return std::nullopt;
    const std::int16_t average = roundToInt16(sum / count);
    if (count > 1)
      name(where, std::to_string(count) + " " + what + "s, stored as their average " + std::to_string(average) + " dB");
    else if (static_cast<double>(average) != sum)
      name(where, std::string(what) + " " + numberText(sum) + " dB, stored as " + std::to_string(average) + " dB");
    return average;
  }

  void srts() {
    for (std::size_t k = 0; k < r_.SpeechSRTAudiogram.size(); ++k) {
      const TSpeechSRTAudiogram& a = r_.SpeechSRTAudiogram[k];
      const SpeechLineKind* line = lineOf(a.measCond);
      const bool held = pointsHeld(a) > 0;
      if (!line) {
        if (held) name(speechAudiogramName("SRT", k, a.measCond), heldText(a) + ", not stored");
        continue;
      }
      LinePlan& plan = lines[static_cast<std::size_t>(line->line)];
      plan.met = true;
      if (!held) continue;
      const std::string where = speechLineName(line->line) + ": SRT";
      if (plan.srt) {
        name(where, "a second SRT (" + heldText(a) + "), not stored");
        continue;
      }
      plan.srt = &a;
      std::vector<std::int16_t> levels, masks;
      for (const TSpeechPoint& p : a.Curve) {
        if (!holdsValue(p)) continue;
        levels.push_back(p.Intensity1);
        masks.push_back(p.Intensity2);
      }
      plan.values[0] = averageLevel(levels, where, "level");
      plan.values[1] = averageLevel(masks, where, "masking level");
      // NOAH gets the SRT back as its level and, as the office has always
      // sent it, as its score.
      for (const TSpeechPoint& p : a.Curve) {
        if (!holdsValue(p)) continue;
        if (has(p.ScorePct) && (!plan.values[0] || p.ScorePct != *plan.values[0] * 100))
          name(where, "score " + numberText(p.ScorePct / 100.0) + " %, not stored");
        if (has(p.Words)) name(where, "number of words " + std::to_string(p.Words) + ", not stored");
      }
      conditions(where, a.measCond, officeSpeechCondition(*line, plan.values[1].has_value(), true));
    }
  }

  // The UCL or MCL of a line: one level, from the first audiogram of the line.
  template <class Audiograms>
  void comfortLevels(const Audiograms& audiograms, const char* group, std::size_t value,
                     const typename Audiograms::value_type* LinePlan::*taken) {
    for (std::size_t k = 0; k < audiograms.size(); ++k) {
      const auto& a = audiograms[k];
      const SpeechLineKind* line = lineOf(a.measCond);
      const bool held = pointsHeld(a) > 0;
      if (!line) {
        if (held) name(speechAudiogramName(group, k, a.measCond), heldText(a) + ", not stored");
        continue;
      }
      LinePlan& plan = lines[static_cast<std::size_t>(line->line)];
      plan.met = true;
      if (!held) continue;
      const std::string where = speechLineName(line->line) + ": " + group;
      if (plan.*taken) {
        name(where, std::string("a second ") + group + " (" + heldText(a) + "), not stored");
        continue;
      }
      plan.*taken = &a;
      const TSpeechPoint& p = a.Curve[0];
      plan.values[value] = wholeDb(p.Intensity1, where, "");
      if (has(p.Intensity2)) name(where, "masking level " + levelText(p.Intensity2) + ", not stored");
      if (has(p.ScorePct)) name(where, "score " + numberText(p.ScorePct / 100.0) + " %, not stored");
      if (has(p.Words)) name(where, "number of words " + std::to_string(p.Words) + ", not stored");
      const std::string list = readNoahText(a.measCond.lenWordListName, a.measCond.wordListName);
      if (!list.empty()) name(where, "word list '" + list + "', not stored");
      conditions(where, a.measCond, officeSpeechCondition(*line, false, false));
    }
  }

  // The two word-recognition results (TEST I, TEST II) of each line. The
  // line's first discrimination audiogram holds TEST I in its first point
  // and TEST II in its second, as an office test is read into a record; a
  // result of a later audiogram of the line takes a test still empty. The
  // office keeps two: every other result is named.
  void wordScores() {
    std::array<std::array<ListValues, 2>, 6> tests{};
    for (std::size_t k = 0; k < r_.SpeechDLAudiogram.size(); ++k) {
      const TSpeechDLAudiogram& a = r_.SpeechDLAudiogram[k];
      const SpeechLineKind* line = lineOf(a.measCond);
      const bool held = pointsHeld(a) > 0;
      if (!line) {
        if (held) name(speechAudiogramName("word recognition", k, a.measCond), heldText(a) + ", not stored");
        continue;
      }
      LinePlan& plan = lines[static_cast<std::size_t>(line->line)];
      plan.met = true;
      if (!held || CheckInitCondition(a)) continue;
      const std::string where = speechLineName(line->line) + ": word recognition";
      const bool first = !plan.wordScoresMet;
      plan.wordScoresMet = true;
      auto& lineTests = tests[static_cast<std::size_t>(line->line)];
      bool masked = false;
      for (std::size_t j = 0; j < a.Curve.size(); ++j) {
        const TSpeechPoint& p = a.Curve[j];
        if (!holdsValue(p)) continue;
        std::optional<std::size_t> slot;
        if (first) {
          if (j < lineTests.size()) slot = j;
        } else {
          for (std::size_t t = 0; t < lineTests.size() && !slot; ++t)
            if (!lineTests[t].any()) slot = t;
        }
        if (!slot || lineTests[*slot].any()) {
          name(where, "word score " + speechPointText(p) + ", not stored (the office keeps two)");
          continue;
        }
        lineTests[*slot] = listValues(p, where);
        plan.testSource[*slot] = &a;
        masked = masked || lineTests[*slot].mask.has_value();
      }
      conditions(where, a.measCond, officeSpeechCondition(*line, masked, false));
    }
    for (const SpeechLineKind& line : speechLineKinds()) {
      LinePlan& plan = lines[static_cast<std::size_t>(line.line)];
      const auto& lineTests = tests[static_cast<std::size_t>(line.line)];
      for (std::size_t t = 0; t < lineTests.size(); ++t) {
        plan.values[4 + 3 * t] = lineTests[t].score;
        plan.values[5 + 3 * t] = lineTests[t].level;
        plan.values[6 + 3 * t] = lineTests[t].mask;
      }
    }
  }

  // Word lists, a method and reliability where the office keeps them.
  void speech() {
    srts();
    comfortLevels(r_.SpeechUCLAudiogram, "UCL", 2, &LinePlan::ucl);
    comfortLevels(r_.SpeechMCLAudiogram, "MCL", 3, &LinePlan::mcl);
    wordScores();
    wordLists();
  }

  // Whether the line holds a value of the test (SRT, TEST I or TEST II).
  bool holdsTest(const LinePlan& plan, SpeechTest test) const {
    const std::size_t first = test == SpeechTest::Srt ? 0 : test == SpeechTest::Test1 ? 4 : 7;
    const std::size_t count = test == SpeechTest::Srt ? 2 : 3;
    for (std::size_t v = first; v < first + count; ++v)
      if (plan.values[v]) return true;
    return false;
  }

  const TMeasCond* sourceOf(const LinePlan& plan, SpeechTest test) const {
    if (test == SpeechTest::Srt) return plan.srt ? &plan.srt->measCond : nullptr;
    const auto* a = plan.testSource[test == SpeechTest::Test1 ? 0 : 1];
    return a ? &a->measCond : nullptr;
  }

  void wordLists() {
    for (const WordListColumns& columns : wordListColumns()) {
      std::string kept;
      for (const SpeechLineKind& line : speechLineKinds()) {
        if ((line.line >= 4) != columns.soundField) continue;
        const TMeasCond* source = sourceOf(lines[static_cast<std::size_t>(line.line)], columns.test);
        if (!source) continue;
        const std::string list = readNoahText(source->lenWordListName, source->wordListName);
        if (list.empty()) continue;
        if (kept.empty()) {
          kept = list;
          audioTestColumns.push_back({columns.listColumn, list});
        } else if (list != kept) {
          name(speechLineName(line.line), std::string("word list '") + list + "' of " + columns.name +
                                               ", not stored (the office keeps one: '" + kept + "')");
        }
      }
    }
  }

  void notes() {
    const TMeasurementsNotes& tone = r_.toneNotes;
    const TMeasurementsNotes& speech = r_.speechNotes;
    const std::string reliability = readNoahText(tone.lenTestReliability, tone.testReliability);
    if (!reliability.empty()) {
      const auto [right, left] = earReliabilities(reliability);
      if (!right.empty()) audioTestColumns.push_back({"AudreliabilityR", right});
      if (!left.empty()) audioTestColumns.push_back({"AudreliabilityL", left});
    }
    const std::string speechReliability = readNoahText(speech.lenTestReliability, speech.testReliability);
    if (!speechReliability.empty() && speechReliability != reliability)
      name("Speech audiometry", "reliability '" + speechReliability + "', not stored");

    const std::string toneMethod = readNoahText(tone.lenTestMethod, tone.testMethod);
    if (!toneMethod.empty()) name("Tone audiometry", "method '" + toneMethod + "', not stored");
    // The one speech method NOAH keeps is the method of each speech test
    // the audiogram holds.
    const std::string method = readNoahText(speech.lenTestMethod, speech.testMethod);
    if (!method.empty()) {
      bool placed = false;
      for (const WordListColumns& columns : wordListColumns()) {
        bool holds = false;
        for (const SpeechLineKind& line : speechLineKinds())
          if ((line.line >= 4) == columns.soundField)
            holds = holds || holdsTest(lines[static_cast<std::size_t>(line.line)], columns.test);
        if (!holds) continue;
        audioTestColumns.push_back({columns.methodColumn, method});
        placed = true;
      }
      if (!placed) name("Speech audiometry", "method '" + method + "', not stored");
    }

    auto notesOf = [](const TMeasurementsNotes& n) {
      AudiometerNotes a;
      a.makeModel = readNoahText(n.lenMakeModel, n.makeModel);
      a.serial = readNoahText(n.lenSerialNo, n.serialNO);
      a.calibration = readNoahText(n.dateOfLastCalibration.lenDateAndTime, n.dateOfLastCalibration.dateAndTime);
      return a;
    };
    const AudiometerNotes toneAudiometer = notesOf(tone), speechAudiometer = notesOf(speech);
    audiometer = toneAudiometer.empty() ? speechAudiometer : toneAudiometer;
    if (!toneAudiometer.empty() && !speechAudiometer.empty() &&
        (speechAudiometer.makeModel != toneAudiometer.makeModel || speechAudiometer.serial != toneAudiometer.serial ||
         speechAudiometer.calibration != toneAudiometer.calibration))
      name("Speech audiometry", "audiometer " + audiometerText(speechAudiometer) + ", not stored");
    for (const TMeasurementsNotes* n : {&tone, &speech}) {
      const std::string difference = readNoahText(n->dateOfLastCalibration.lenTimeDifferential,
                                                   n->dateOfLastCalibration.timeDifferential);
      if (!difference.empty())
        name(n == &tone ? "Tone audiometry" : "Speech audiometry",
             "time difference of the calibration date '" + difference + "', not stored");
    }

    const TToneAvgCalcValues& averages = r_.toneAvgCalcValues;
    for (const auto& [value, ear] : {std::pair{averages.rightEar1, "right ear"}, {averages.rightEar2, "right ear"},
                                     {averages.leftEar1, "left ear"}, {averages.leftEar2, "left ear"}})
      if (value != 0 && value != kNoValue) {
        name("Tone averages", std::string("the frequencies of the ") + ear + "'s averages, not stored");
        break;
      }
  }

 private:
  const TAudioSession200& r_;
  const OfficeVariant& variant_;
  ValuesNotStored& named_;
};

}  // namespace

std::string audiometerText(const AudiometerNotes& a) {
  std::string text = "'" + a.makeModel + "'";
  if (!a.serial.empty()) text += ", serial number '" + a.serial + "'";
  if (!a.calibration.empty()) text += ", calibrated '" + a.calibration + "'";
  return text;
}

PlannedOfficeTest planOfficeTest(const TAudioSession200& record, const OfficeVariant& variant,
                                 ValuesNotStored& named) {
  OfficeTestPlanner planner(record, variant, named);
  planner.plan();
  PlannedOfficeTest planned;
  planned.curves = std::move(planner.curves);
  for (std::size_t line = 0; line < planner.lines.size(); ++line)
    planned.lines[line] = {planner.lines[line].met, planner.lines[line].values};
  planned.audioTestColumns = std::move(planner.audioTestColumns);
  planned.audiometer = planner.audiometer;
  return planned;
}

}  // namespace orvalis::noahmodule
