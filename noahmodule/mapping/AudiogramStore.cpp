#include "mapping/AudiogramStore.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/SameStoredTest.h"
#include "db/TestFiling.h"
#include "db/TestProvenance.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "mapping/AudiogramKinds.h"
#include "mapping/AudiogramNotes.h"
#include "mapping/AudiogramReader.h"
#include "mapping/MappingErrors.h"
#include "mapping/OfficeColumns.h"
#include "mapping/OfficeTestPlan.h"
#include "mapping/ResetTemplates.h"
#include "shell/RecordFailures.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::noahmodule {

bool isFromNoahCommentOnly(const std::string& comment) {
  if (comment.rfind(kFromNoahComment, 0) != 0) return false;
  const std::string day = comment.substr(std::string(kFromNoahComment).size());
  for (const GeneralDateFormat& format : kGeneralDateFormats)
    if (parseTypedDate(day, format.format)) return true;
  return false;
}

namespace {

constexpr std::int16_t kAudiometricTestType = 1;

class AudiogramWriter {
 public:
  AudiogramWriter(jet::Connection& db, const OfficeVariant& variant) : db_(db), variant_(variant) {}

  std::int64_t writeTest(std::int32_t clientCode, const TestWhen& when, const jet::Value& instrument,
                         const db::TestProvenance& provenance) {
    const LocalDateTime today = programClock().now();
    const std::string commentDate =
        formatDateTime(today, variant_.isModule() ? std::string("yyyy/mm/dd") : variant_.generalDateFormat);
    jet::Value time;
    // The time of day as the record holds it, seconds included.
    if (when.time) time = jet::Value(isoTimeText(*when.time));
    std::vector<jet::Field> fields{{"CliCode", clientCode},
                                   {"TstDate", storedDate(when.date)},
                                   {"TstTime", time},
                                   {"TstDel", false},
                                   {"TstTypeNo", static_cast<int>(kAudiometricTestType)},
                                   {"InsCode", instrument},
                                   {"TstComment", kFromNoahComment + commentDate}};
    db::appendProvenanceFields(db_, fields, provenance);
    return db_.insert("Test", fields);
  }

  // A curve and its points; nothing when it has none, as the audiogram
  // window stores no curve without a level.
  void writeCurve(std::int64_t testCode, const PlannedCurve& curve) {
    if (curve.points.empty()) return;
    const std::int64_t curveCode = db_.insert("CurveParam", {{"TstCode", testCode},
                                                             {"CurType", curve.type},
                                                             {"CurRef", 0},
                                                             {"CurXTitle", "Frequency"},
                                                             {"CurYTitle", "Amplitude"},
                                                             {"CurZTitle", jet::Value()},
                                                             {"CurXMeas", "Hz."},
                                                             {"CurYMeas", " dB."},
                                                             {"CurZMeas", jet::Value()},
                                                             {"CurPoint", jet::Value()},
                                                             {"CurOther", ""},
                                                             {"CurComment", curve.comment},
                                                             {"curfxflag0", 17536},
                                                             {"CurFxFlag1", 3072}});
    for (const PlannedPoint& p : curve.points) {
      std::vector<jet::Field> fields{{"CurCode", curveCode}, {"CurDatXVal", p.frequency}, {"CurDatYVal", p.level}};
      if (p.noResponse) fields.push_back({"CurDatZVal", 1});
      db_.insert("CurveData", fields);
    }
  }

  void writeSpeechLine(std::int64_t audCode, const SpeechLineKind& line,
                       const std::array<std::optional<std::int16_t>, kSpeechValues>& values) {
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

// The audiometer an audiogram was measured on, as the office keeps it.
struct MeasuredOn {
  jet::Value instrument;  // the office's test instrument the notes name
  db::TestProvenance provenance;
};

// The test instrument the audiogram's notes name; else the make and model
// they name, kept as the audiometer the test was measured on (its levels are
// judged by it), with its serial number and calibration named as not
// stored; or the notes named as not stored where the office file has no
// place for them.
MeasuredOn measuredOn(jet::Connection& db, const AudiometerNotes& notes, ValuesNotStored& named) {
  MeasuredOn on;
  on.provenance.measuredElsewhere = true;
  if (notes.empty()) return on;
  const auto instrument = instrumentOfNotes(db, notes);
  const std::string said = "Audiometer";
  if (!instrument) {
    const std::optional<jet::TableInfo> test = db.findTable("Test");
    if (notes.makeModel.empty() || !test || !test->find(db::kAudiometerNamedColumn)) {
      named.push_back(said + ": " + audiometerText(notes) +
                      ", not stored: no test instrument of the office is that one");
      return on;
    }
    on.provenance.audiometerNamed = notes.makeModel;
    std::string rest;
    if (!notes.serial.empty()) rest += "serial number '" + notes.serial + "'";
    if (!notes.calibration.empty()) rest += (rest.empty() ? "" : ", ") + std::string("calibrated '") + notes.calibration + "'";
    if (!rest.empty())
      named.push_back(said + " '" + notes.makeModel + "': " + rest +
                      ", not stored: no test instrument of the office is that one");
    return on;
  }
  const auto office = audiometerNotesOf(db, *instrument);
  if (!notes.calibration.empty() && (!office || office->calibration != notes.calibration))
    named.push_back(said + ": calibration date '" + notes.calibration + "', not stored (the office's instrument says '" +
                    (office ? office->calibration : std::string()) + "')");
  on.instrument = jet::Value(static_cast<long long>(*instrument));
  return on;
}

// The store found that the audiogram is an office test sent to NOAH and
// come back: nothing it wrote is kept.
struct SentFromOffice {
  std::int64_t test;
};

// Writes the planned test for the client: its Test row, curves, AudioTest
// row and speech lines; its key.
std::int64_t writePlannedTest(jet::Connection& db, const OfficeVariant& variant, const PlannedOfficeTest& plan,
                              std::int32_t clientCode, const TestWhen& when, ValuesNotStored& named,
                              Progress& progress) {
  AudiogramWriter writer(db, variant);
  ValuesNotStored audiometer;
  const MeasuredOn on = measuredOn(db, plan.audiometer, audiometer);
  const std::int64_t testCode = writer.writeTest(clientCode, when, on.instrument, on.provenance);
  named.insert(named.end(), audiometer.begin(), audiometer.end());
  for (std::size_t i = 0; i < plan.curves.size(); ++i) {
    progress.position = std::to_string(i);
    writer.writeCurve(testCode, plan.curves[i]);
  }
  std::vector<jet::Field> columns{{"TstCode", testCode}};
  columns.insert(columns.end(), plan.audioTestColumns.begin(), plan.audioTestColumns.end());
  const std::int64_t audCode = db.insert("AudioTest", columns);
  // One row per line that any speech audiogram gives, whether or not it
  // has a threshold: each value from the audiograms of its own line.
  for (const SpeechLineKind& line : speechLineKinds()) {
    progress.position = std::to_string(line.line);
    const PlannedLine& values = plan.lines[static_cast<std::size_t>(line.line)];
    if (values.met) writer.writeSpeechLine(audCode, line, values.values);
  }
  return testCode;
}

// The office test of the client that the test `stored`, just written from
// a NOAH audiogram, came from: one of its moment, not itself stored from
// NOAH, that the office would send to NOAH as what `stored` holds (read as
// the send reads it, and written again as the way back writes it, for a
// moment). 0 when none. Found through the client's tests of the day.
std::int64_t officeTestSentAs(jet::Connection& db, const OfficeVariant& variant, std::int64_t stored) {
  const auto rows = db.query("SELECT CliCode, TstDate, TstTime FROM Test WHERE TstCode = ?", {jet::Value(stored)});
  if (rows.empty() || rows.front().at(0).isNull() || rows.front().at(1).isNull()) return 0;
  const jet::Row& identity = rows.front();
  const auto sent = db.query("SELECT TstCode, IFNULL(TstComment, '') FROM Test WHERE CliCode = ? AND TstDate = ? AND "
                             "TstTime IS ? AND TstTypeNo = 1 AND TstDel = 0 AND TstCode < ? ORDER BY TstCode",
                             {identity.at(0), identity.at(1), identity.at(2), jet::Value(stored)});
  if (sent.empty()) return 0;
  const std::string content = db::storedTestContent(db, stored);
  for (const jet::Row& candidate : sent) {
    // One stored from NOAH is the way back's own: compared as such.
    if (candidate.at(1).asText().rfind(kFromNoahComment, 0) == 0) continue;
    auto record = std::make_unique<TAudioSession200>();
    clearAudioSession(*record);
    std::string comment;
    std::optional<LocalDateTime> testDate;
    ValuesNotCarried notCarried;
    if (!ReadAudiogramFromOrvalis(variant.databasePath, static_cast<std::int32_t>(candidate.at(0).asInteger()),
                                  *record, comment, testDate, &notCarried))
      continue;
    jet::Transaction probe(db);  // taken back: nothing of it stays
    ValuesNotStored named;
    Progress progress;
    const std::int64_t again =
        writePlannedTest(db, variant, planOfficeTest(*record, variant, named),
                         static_cast<std::int32_t>(identity.at(0).asInteger()), TestWhen{}, named, progress);
    const bool same = db::storedTestContent(db, again) == content;
    probe.rollback();
    if (same) return candidate.at(0).asInteger();
  }
  return 0;
}

bool store(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
           const OfficeVariant& variant, EarlierTests* earlier, StoreOutcome& outcome) {
  HourglassScope busy;
  if (clientCode == kNoExportedClient) return false;
  Progress progress;
  try {
    auto db = openOfficeDatabase(variant);
    ValuesNotStored named;
    const PlannedOfficeTest plan = planOfficeTest(record, variant, named);
    // Filed under the client only while it is one: the main program may have
    // deleted it since the module linked it to the NOAH client.
    std::int64_t testCode = 0;
    const bool written = db::writeTestAsFiled(*db, db::TestFiling::newClientTest(clientCode), [&] {
      testCode = writePlannedTest(*db, variant, plan, clientCode, when, named, progress);
      // An office test sent to NOAH knows its way back: it is not stored a
      // second time beside itself.
      if (const std::int64_t sent = officeTestSentAs(*db, variant, testCode); sent > 0) throw SentFromOffice{sent};
      if (earlier) {
        const std::int64_t same = db::earlierSameTest(*db, testCode, earlier->below, earlier->found);
        if (same > 0) throw HeldAlready{same};
      }
    }, "the audiogram was not stored", "");
    if (!written) return false;
    outcome.test = testCode;
    outcome.notStored = std::move(named);
    return true;
  } catch (const HeldAlready& held) {
    earlier->found.insert(held.test);
    outcome.test = held.test;
    outcome.heldAlready = true;
    return true;
  } catch (const SentFromOffice& sent) {
    if (earlier) earlier->found.insert(sent.test);
    outcome.test = sent.test;
    outcome.sentFromOffice = true;
    return true;
  } catch (...) {
    // An office that refuses every write (damaged, busy, read-only, full)
    // stops the command or the run there, with one box.
    rethrowIfOfficeRefused();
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
    if (hasValue(p.Freq1) && p.Freq1 > 0 && hasValue(p.Intensity1)) return false;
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
    if (hasValue(p.Intensity2) && p.Status != ps_DidNotTest) return true;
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
                            const OfficeVariant& variant, std::int64_t* storedTest, ValuesNotStored* notStored,
                            std::int64_t* sentFrom) {
  StoreOutcome outcome;
  const bool stored = store(record, clientCode, when, variant, nullptr, outcome);
  if (stored && storedTest) *storedTest = outcome.sentFromOffice ? 0 : outcome.test;
  if (stored && sentFrom) *sentFrom = outcome.sentFromOffice ? outcome.test : 0;
  if (notStored) *notStored = std::move(outcome.notStored);
  return stored;
}

bool SaveAudiogramToOrvalis(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
                            const OfficeVariant& variant, EarlierTests& earlier, StoreOutcome& outcome) {
  outcome = StoreOutcome{};
  return store(record, clientCode, when, variant, &earlier, outcome);
}

}  // namespace orvalis::noahmodule
