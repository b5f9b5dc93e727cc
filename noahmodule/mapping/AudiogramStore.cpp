#include "mapping/AudiogramStore.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "db/SameStoredTest.h"
#include "db/TestFiling.h"
#include "jet/Connection.h"
#include "mapping/AudiogramKinds.h"
#include "mapping/MappingErrors.h"
#include "mapping/OfficeColumns.h"
#include "mapping/ResetTemplates.h"
#include "shell/RecordFailures.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::noahmodule {

namespace {

constexpr std::int16_t kAudiometricTestType = 1;
constexpr const char* kThresholdComment = "The curve is captured from NOAH 3.0.";
constexpr const char* kUclComment = "The curve is captured from the Audiometric Test done in NOAH 3.0.";
constexpr const char* kMaskComment = "The mask levels are captured from NOAH 3.0.";

bool has(std::int16_t field) { return field != kNoValue; }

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

// A speech point every field of which is 0 was never filled: a curve of
// several points (SRT, discrimination) filled with zeros past its last
// measured point. A measured value of 0 comes with fields that have no value.
bool unfilled(const TSpeechPoint& p) { return p.Intensity1 == 0 && p.Intensity2 == 0 && p.ScorePct == 0 && p.Words == 0; }

class AudiogramWriter {
 public:
  AudiogramWriter(jet::Connection& db, const OfficeVariant& variant) : db_(db), variant_(variant) {}

  std::int64_t writeTest(std::int32_t clientCode, const TestWhen& when) {
    const LocalDateTime today = programClock().now();
    const std::string commentDate =
        formatDateTime(today, variant_.isModule() ? std::string("yyyy/mm/dd") : variant_.generalDateFormat);
    jet::Value time;
    // The time of day as the record holds it, seconds included.
    if (when.time) time = jet::Value(isoTimeText(*when.time));
    return db_.insert("Test", {{"CliCode", clientCode},
                               {"TstDate", storedDate(when.date)},
                               {"TstTime", time},
                               {"TstDel", false},
                               {"TstTypeNo", static_cast<int>(kAudiometricTestType)},
                               {"TstComment", "Imported from NOAH on " + commentDate}});
  }

  // A curve and its points; nothing when it has none, as the audiogram
  // window stores no curve without a level.
  struct Point {
    int frequency;
    double level;
    bool noResponse;
  };
  void writeCurve(std::int64_t testCode, std::int32_t curveType, const char* comment,
                  const std::vector<Point>& points) {
    if (points.empty()) return;
    const std::int64_t curveCode = db_.insert("CurveParam", {{"TstCode", testCode},
                                                             {"CurType", curveType},
                                                             {"CurRef", 0},
                                                             {"CurXTitle", "Frequency"},
                                                             {"CurYTitle", "Amplitude"},
                                                             {"CurZTitle", jet::Value()},
                                                             {"CurXMeas", "Hz."},
                                                             {"CurYMeas", " dB."},
                                                             {"CurZMeas", jet::Value()},
                                                             {"CurPoint", jet::Value()},
                                                             {"CurOther", ""},
                                                             {"CurComment", comment},
                                                             {"curfxflag0", 17536},
                                                             {"CurFxFlag1", 3072}});
    for (const Point& p : points) {
      std::vector<jet::Field> fields{{"CurCode", curveCode}, {"CurDatXVal", p.frequency}, {"CurDatYVal", p.level}};
      if (p.noResponse) fields.push_back({"CurDatZVal", 1});
      db_.insert("CurveData", fields);
    }
  }

  void writeSpeechLine(std::int64_t audCode, const SpeechLineKind& line,
                       const std::array<SpeechValue, kSpeechValues>& values) {
    std::vector<jet::Field> fields{{"AudCode", audCode},
                                   {"AudEar", line.ear},
                                   {"AidCode", line.aided},
                                   {"AudLineNo", static_cast<int>(line.line)}};
    for (std::size_t n = 0; n < kSpeechValues; ++n)
      if (values[n]) fields.push_back({kSpeechValueColumns[n], static_cast<int>(*values[n])});
    db_.insert("AudioParam", fields);
  }

 private:
  jet::Connection& db_;
  const OfficeVariant& variant_;
};

// Threshold and UCL points: a level at a frequency, with its no-response mark.
std::vector<AudiogramWriter::Point> levelPoints(const TToneTHRAudiogram& audiogram) {
  std::vector<AudiogramWriter::Point> points;
  for (const TTonePoint& p : audiogram.Curve) {
    const auto level = keptLevel(p.Intensity1);
    if (!atFrequency(p.Freq1) || !level) continue;
    points.push_back({p.Freq1, *level, p.Status == ps_NoResponse});
  }
  return points;
}

// Masking levels, tenths of a dB like every level of the record, at the
// masking frequency or else at the test frequency. A masking level has no
// response of its own: the point's mark is its threshold's.
std::vector<AudiogramWriter::Point> maskPoints(const TToneTHRAudiogram& audiogram) {
  std::vector<AudiogramWriter::Point> points;
  for (const TTonePoint& p : audiogram.Curve) {
    const auto level = keptLevel(p.Intensity2);
    if (!level) continue;
    if (atFrequency(p.Freq2))
      points.push_back({p.Freq2, *level, false});
    else if (atFrequency(p.Freq1))
      points.push_back({p.Freq1, *level, false});
  }
  return points;
}

// The speech line an audiogram gives, 1 to 5; nothing for any other.
const SpeechLineKind* speechLineOf(const TMeasCond& measCond) {
  std::int32_t ear = 0, aided = 0;
  return speechLineKindOf(FindSpeechSRTAudCode(measCond, ear, aided));
}

// The first audiogram of a speech group that gives the line.
template <class Audiograms>
const typename Audiograms::value_type* firstOfLine(const Audiograms& audiograms, std::int16_t line) {
  for (const auto& audiogram : audiograms) {
    const SpeechLineKind* kind = speechLineOf(audiogram.measCond);
    if (kind && kind->line == line) return &audiogram;
  }
  return nullptr;
}

// The average of the levels (tenths of a dB) that have a value, 0 included,
// summed exactly and rounded once; nothing when none has.
SpeechValue averageLevel(const std::vector<std::int16_t>& levels) {
  double sum = 0;
  int count = 0;
  for (std::int16_t level : levels) {
    if (!has(level)) continue;
    sum += level / 10.0;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return roundToInt16(sum / count);
}

// Score, level and masking level of one word-recognition result.
struct ListValues {
  SpeechValue score, level, mask;
  bool any() const { return score || level || mask; }
};
ListValues listValues(const TSpeechPoint& p) {
  ListValues values;
  if (unfilled(p)) return values;
  if (has(p.ScorePct)) values.score = roundToInt16(p.ScorePct / 100.0);
  if (has(p.Intensity1)) values.level = roundToInt16(p.Intensity1 / 10.0);
  if (has(p.Intensity2)) values.mask = roundToInt16(p.Intensity2 / 10.0);
  return values;
}

// The two word-recognition results (TEST I, TEST II) of a line. The line's
// first discrimination audiogram holds TEST I in its first point and TEST II
// in its second, as the office test is read into a record; a result of a
// later audiogram of the line takes a test still empty.
std::array<ListValues, 2> wordScoresOf(const TAudioSession200& record, std::int16_t line) {
  std::array<ListValues, 2> lists;
  bool first = true;
  for (const TSpeechDLAudiogram& audiogram : record.SpeechDLAudiogram) {
    const SpeechLineKind* kind = speechLineOf(audiogram.measCond);
    if (!kind || kind->line != line || CheckInitCondition(audiogram)) continue;
    if (first) {
      for (std::size_t j = 0; j < lists.size(); ++j) lists[j] = listValues(audiogram.Curve[j]);
      first = false;
      continue;
    }
    for (const TSpeechPoint& p : audiogram.Curve) {
      const ListValues values = listValues(p);
      if (!values.any()) continue;
      for (ListValues& list : lists)
        if (!list.any()) {
          list = values;
          break;
        }
    }
  }
  return lists;
}

// The ten values of a line's row, from the first audiogram of the line in
// each speech group; nothing when no audiogram gives the line.
std::optional<std::array<SpeechValue, kSpeechValues>> speechLineValues(const TAudioSession200& record,
                                                                        std::int16_t line) {
  std::array<SpeechValue, kSpeechValues> values{};
  bool met = false;
  if (const auto* srt = firstOfLine(record.SpeechSRTAudiogram, line)) {
    met = true;
    std::vector<std::int16_t> levels, masks;
    for (const TSpeechPoint& p : srt->Curve) {
      if (unfilled(p)) continue;
      levels.push_back(p.Intensity1);
      masks.push_back(p.Intensity2);
    }
    values[0] = averageLevel(levels);
    values[1] = averageLevel(masks);
  }
  auto comfortLevel = [&](const auto* audiogram, SpeechValue& value) {
    if (!audiogram) return;
    met = true;
    if (has(audiogram->Curve[0].Intensity1)) value = roundToInt16(audiogram->Curve[0].Intensity1 / 10.0);
  };
  comfortLevel(firstOfLine(record.SpeechUCLAudiogram, line), values[2]);
  comfortLevel(firstOfLine(record.SpeechMCLAudiogram, line), values[3]);
  if (firstOfLine(record.SpeechDLAudiogram, line)) {
    met = true;
    const auto lists = wordScoresOf(record, line);
    for (std::size_t j = 0; j < lists.size(); ++j) {
      values[4 + 3 * j] = lists[j].score;
      values[5 + 3 * j] = lists[j].level;
      values[6 + 3 * j] = lists[j].mask;
    }
  }
  if (!met) return std::nullopt;
  return values;
}

// Where the store has got to, for the error message: the audiogram's position
// in its group, the size of the group just finished between groups, empty
// before the first.
struct Progress {
  std::string position;
};

// The store found the audiogram among the earlier tests: nothing it wrote
// is kept.
struct HeldAlready {
  std::int64_t test;
};

bool store(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
           const OfficeVariant& variant, EarlierTests* earlier, StoreOutcome& outcome) {
  HourglassScope busy;
  if (clientCode == kNoExportedClient) return false;
  Progress progress;
  try {
    auto db = openOfficeDatabase(variant);
    // Filed under the client only while it is one: the main program may have
    // deleted it since the module linked it to the NOAH client.
    std::int64_t testCode = 0;
    const bool written = db::writeTestAsFiled(*db, db::TestFiling::newClientTest(clientCode), [&] {
      AudiogramWriter writer(*db, variant);
      testCode = writer.writeTest(clientCode, when);
      // Curve codes 20 to 43 used so far: of several threshold curves of one
      // code only the first is stored.
      std::array<bool, 44> codeUsed{};
      // Only the main program keeps the curves it cannot name out of the test.
      auto storable = [&](std::int32_t code) { return variant.isModule() || (code >= 21 && code <= 43); };

      for (std::size_t i = 0; i < record.ToneTHRAudiogram.size(); ++i) {
        progress.position = std::to_string(i);
        const TToneTHRAudiogram& audiogram = record.ToneTHRAudiogram[i];
        if (CheckInitCondition(audiogram)) continue;
        const bool masked = FindIFAudMasked(audiogram);
        const auto levels = levelPoints(audiogram);
        const auto masks = masked ? maskPoints(audiogram) : std::vector<AudiogramWriter::Point>{};
        // A masked curve may hold masking levels alone: they are stored
        // where its thresholds would stand beside them.
        if (levels.empty() && masks.empty()) continue;
        std::int32_t maskCode = kNoMaskCurve;
        const std::int32_t code = FindTHRAudType(audiogram, maskCode, masked);
        if (!storable(code) || codeUsed[static_cast<std::size_t>(code)]) continue;
        writer.writeCurve(testCode, code, kThresholdComment, levels);
        codeUsed[static_cast<std::size_t>(code)] = true;
        if (masked && maskCode != kNoMaskCurve && maskCode != kUnknownCurveType)
          writer.writeCurve(testCode, maskCode, kMaskComment, masks);
      }
      progress.position = std::to_string(record.ToneTHRAudiogram.size());

      for (std::size_t i = 0; i < record.ToneUCLAudiogram.size(); ++i) {
        progress.position = std::to_string(i);
        const TToneUCLAudiogram& audiogram = record.ToneUCLAudiogram[i];
        if (CheckInitCondition(audiogram)) continue;
        const std::int32_t code = FindUCLAudType(audiogram);
        if (!storable(code)) continue;
        writer.writeCurve(testCode, code, kUclComment, levelPoints(audiogram));
      }
      progress.position = std::to_string(record.ToneUCLAudiogram.size());

      const std::int64_t audCode = db->insert("AudioTest", {{"TstCode", testCode}});

      // One row per line that any speech audiogram gives, whether or not it
      // has a threshold: each value from the audiograms of its own line.
      for (const SpeechLineKind& line : speechLineKinds()) {
        progress.position = std::to_string(line.line);
        if (const auto values = speechLineValues(record, line.line)) writer.writeSpeechLine(audCode, line, *values);
      }

      if (earlier) {
        const std::int64_t same = db::earlierSameTest(*db, testCode, earlier->below, earlier->found);
        if (same > 0) throw HeldAlready{same};
      }
    }, "the audiogram was not stored", "");
    if (!written) return false;
    outcome.test = testCode;
    return true;
  } catch (const HeldAlready& held) {
    earlier->found.insert(held.test);
    outcome.test = held.test;
    outcome.heldAlready = true;
    return true;
  } catch (...) {
    if (!variant.isModule()) rethrowIfOfficeRefused();  // the import run stops there, with one box
    const Failure failure = currentFailure();
    if (variant.isModule())
      sayRecordFailure("SaveAudiogramToOrvalis_ERROR: i = " + progress.position + ". " +
                       std::to_string(failure.number) + ". " + failure.description);
    else
      sayRecordFailure("SaveAudiogramToOrvalis_ERROR: " + std::to_string(failure.number) + ". " + failure.description);
    return false;
  }
}

}  // namespace

bool FindIFNoDATA(const TToneTHRAudiogram& audiogram) {
  for (const TTonePoint& p : audiogram.Curve)
    if (atFrequency(p.Freq1) && has(p.Intensity1)) return false;
  return true;
}

bool CheckInitCondition(const TMeasCond& m) {
  const TMeasCond& t = initMeasCond;
  return m.AMModSize1 == t.AMModSize1 && m.AMModSize2 == t.AMModSize2 && m.SignalOuput1 == t.SignalOuput1 &&
         m.SignalOuput2 == t.SignalOuput2 && m.AUXParm1 == t.AUXParm1 && m.AUXParm2 == t.AUXParm2 &&
         m.auxparmDescr == t.auxparmDescr && m.Condition1 == t.Condition1 && m.Condition2 == t.Condition2 &&
         m.dBWeighting1 == t.dBWeighting1 && m.dBWeighting2 == t.dBWeighting2 && m.FMModSize1 == t.FMModSize1 &&
         m.FMModSize2 == t.FMModSize2 && m.hiDescr == t.hiDescr && m.lenAuxParmDescr == t.lenAuxParmDescr &&
         m.lenHIDescr == t.lenHIDescr && m.lenTransDescr == t.lenTransDescr &&
         m.lenWordListName == t.lenWordListName;
}

bool FindIFAudMasked(const TToneTHRAudiogram& audiogram) {
  const TMeasCond& m = audiogram.measCond;
  if (m.SignalOuput2 == so_NoSignalOutput) return false;
  // A masking noise or tone on the second output masks the curve, also
  // where no level of it was written down.
  if (m.SignalType2 != st_Unknown && m.SignalType2 != st_NoSignal && m.SignalType2 != static_cast<EnTSignal>(kNoValue))
    return true;
  for (const TTonePoint& p : audiogram.Curve)
    if (has(p.Intensity2) && p.Status != ps_DidNotTest) return true;
  return false;
}

std::int32_t FindTHRAudType(const TToneTHRAudiogram& audiogram, std::int32_t& maskCurveType, bool masked) {
  const TMeasCond& m = audiogram.measCond;
  const bool soundField = m.SignalOuput1 == so_FFL || m.SignalOuput1 == so_FFR || m.SignalOuput1 == so_FFBin;
  // A sound field curve of a condition other than aided or unaided is of
  // the "other" type of its field.
  const EnTCondition condition =
      soundField && m.Condition1 != hc_Aided && m.Condition1 != hc_UnAided ? hc_Unknown : m.Condition1;
  for (const ToneCurveKind& kind : toneCurveKinds()) {
    if (kind.kind != kToneThresholdKind || kind.output1 != m.SignalOuput1) continue;
    if (soundField ? kind.condition != condition : kind.masked != masked) continue;
    if (kind.masked) maskCurveType = kind.maskLevelType;
    return kind.type;
  }
  return kUnknownCurveType;
}

std::int32_t FindUCLAudType(const TToneUCLAudiogram& audiogram) {
  for (const ToneCurveKind& kind : toneCurveKinds())
    if (kind.kind == kToneUclKind && kind.output1 == audiogram.measCond.SignalOuput1) return kind.type;
  return kUnknownCurveType;
}

std::int16_t FindSpeechSRTAudCode(const TMeasCond& m, std::int32_t& ear, std::int32_t& aided) {
  const bool soundField = m.SignalOuput1 == so_FFL || m.SignalOuput1 == so_FFR || m.SignalOuput1 == so_FFBin;
  for (const SpeechLineKind& line : speechLineKinds()) {
    // Earphone lines by their output, whatever the condition; sound-field
    // lines, of any field, by their condition.
    const bool same = soundField ? line.output == so_FFBin && line.condition == m.Condition1
                                 : line.output == m.SignalOuput1;
    if (!same) continue;
    ear = line.ear;
    aided = line.aided;
    return line.line;
  }
  return soundField ? 20 : -1;
}

bool SaveAudiogramToOrvalis(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
                            const OfficeVariant& variant, std::int64_t* storedTest) {
  StoreOutcome outcome;
  const bool stored = store(record, clientCode, when, variant, nullptr, outcome);
  if (stored && storedTest) *storedTest = outcome.test;
  return stored;
}

bool SaveAudiogramToOrvalis(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
                            const OfficeVariant& variant, EarlierTests& earlier, StoreOutcome& outcome) {
  outcome = StoreOutcome{};
  return store(record, clientCode, when, variant, &earlier, outcome);
}

}  // namespace orvalis::noahmodule
