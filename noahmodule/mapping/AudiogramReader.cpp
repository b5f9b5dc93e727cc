#include "mapping/AudiogramReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <string_view>

#include "db/CodeTables.h"
#include "db/HeldModels.h"
#include "db/TestProvenance.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/AudiogramNotes.h"
#include "mapping/AudiogramStore.h"
#include "mapping/MappingErrors.h"
#include "mapping/NoahTexts.h"
#include "mapping/OfficeColumns.h"
#include "mapping/ResetTemplates.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis::noahmodule {

namespace {

constexpr std::size_t kPointRowsRead = 24;

// The numeric value of a stored value; nothing for null or non-numeric text.
std::optional<double> numericValue(const jet::Value& value) {
  if (value.isNull()) return std::nullopt;
  if (value.isInteger()) return static_cast<double>(value.asInteger());
  if (value.isReal()) return value.asReal();
  return parseNumber(value.asText());
}

// A stored number as a 16-bit whole number; a type error for a text that is
// no number, an overflow for one that does not fit.
std::int16_t storedInt16(const jet::Value& value) {
  const auto number = numericValue(value);
  if (!number) throw MappingError(kTypeMismatch, "Type mismatch");
  return roundToInt16(*number);
}

// A stored value that holds something: neither null nor an empty text.
bool holds(const jet::Value& value) { return !value.isNull() && !(value.isText() && value.asText().empty()); }

// A point row's frequency and level when both pass: frequency 1 to 32766 Hz,
// level -49 to 32766 dB. The record holds levels in tenths of a dB: a half
// decibel the office keeps (52.5 from another clinic's audiometer) goes as
// it is; a level finer than a tenth goes rounded to the tenth, and is named.
struct PointRow {
  std::int16_t frequency;
  std::int16_t level;
  std::int16_t tenths;
  bool noResponse;
  bool finerThanTenths;
  double exact;
};
std::optional<PointRow> acceptedPoint(const jet::Row& row) {
  const jet::Value& x = row["CurDatXVal"];
  const jet::Value& y = row["CurDatYVal"];
  if (x.isNull() || y.isNull()) return std::nullopt;
  const std::int16_t frequency = storedInt16(x);
  const std::int16_t level = storedInt16(y);
  if (frequency < 1 || frequency > 32766 || level < -49 || level > 32766) return std::nullopt;
  const jet::Value& z = row["CurDatZVal"];
  const bool noResponse = !z.isNull() && numericValue(z) == 1.0;
  const double exact = *numericValue(y);
  const std::int16_t tenths = roundToInt16(exact * 10);
  const bool finer = std::fabs(exact * 10 - tenths) > 1e-6;
  return PointRow{frequency, level, tenths, noResponse, finer, exact};
}

std::vector<jet::Row> curvePoints(jet::Connection& db, std::int64_t curveCode) {
  return db.query("SELECT CurDatXVal, CurDatYVal, CurDatZVal FROM CurveData WHERE CurCode = ? ORDER BY rowid",
                  {curveCode});
}

// The office's name of a curve type, as its lists show it.
std::string curveName(jet::Connection&, std::int64_t type) { return db::curveTypeName(static_cast<int>(type)); }

// Names, for the person who sends the record, what of a test it does not carry.
class NotCarried {
 public:
  NotCarried(jet::Connection& db, ValuesNotCarried* list) : db_(db), list_(list) {}

  void point(std::int64_t type, const jet::Row& row, const char* what = nullptr) {
    if (!list_) return;
    const jet::Value& x = row["CurDatXVal"];
    std::string text = curveName(db_, type) + ", " + (holds(x) ? x.asText() + " Hz" : std::string("no frequency"));
    text += ": ";
    text += what ? std::string(what) : row["CurDatYVal"].asText() + " dB";
    list_->push_back(text);
  }
  // A curve said once: the target a test keeps twice (as entered and as
  // converted for other readers) is one curve to the person.
  void curve(std::int64_t type, std::size_t points) {
    if (!list_) return;
    const std::string text = curveName(db_, type) + ": " + std::to_string(points) + (points == 1 ? " point" : " points");
    if (std::find(list_->begin(), list_->end(), text) == list_->end()) list_->push_back(text);
  }
  // A level the record holds rounded to its tenth of a decibel.
  void rounded(std::int64_t type, const jet::Row& row, const PointRow& point) {
    if (!point.finerThanTenths) return;
    const std::string said = numberText(point.exact) + " dB, sent as " + numberText(point.tenths / 10.0) + " dB";
    this->point(type, row, said.c_str());
  }
  void speech(std::int32_t line, std::size_t value, const jet::Value& stored) {
    if (list_) list_->push_back(speechValueName(line, value) + " " + stored.asText());
  }
  void text(const std::string& said) {
    if (list_) list_->push_back(said);
  }

 private:
  jet::Connection& db_;
  ValuesNotCarried* list_;
};

// The rows of a curve that hold a level: those a person sees.
std::size_t rowsWithLevel(const std::vector<jet::Row>& rows) {
  return static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [](const jet::Row& row) { return holds(row["CurDatYVal"]); }));
}

// A point of a tone curve that holds no value: free for a masking level
// whose frequency has no threshold.
bool freePoint(const TTonePoint& p) {
  return p.Freq1 == kNoValue && p.Intensity1 == kNoValue && p.Freq2 == kNoValue && p.Intensity2 == kNoValue;
}

// The masking condition of a speech result that has a masking level.
void applySpeechMasking(TMeasCond& m) {
  m.SignalType2 = st_SN;
  if (m.SignalOuput1 == so_ACL)
    m.SignalOuput2 = so_ACR;
  else if (m.SignalOuput1 == so_ACR)
    m.SignalOuput2 = so_ACL;
  else
    m.SignalOuput2 = m.SignalOuput1;
  m.dBWeighting2 = dw_HTL;
}

std::string upper(std::string text) {
  text = names::upperName(text);
  return text;
}

// Places the masking levels of `rows` on the audiogram's points.
void placeMaskingLevels(TToneTHRAudiogram& audiogram, std::int64_t maskType, const std::vector<jet::Row>& rows,
                        NotCarried& notCarried) {
  for (const jet::Row& row : rows) {
    if (!holds(row["CurDatYVal"])) continue;
    const auto mask = acceptedPoint(row);
    if (!mask) {
      notCarried.point(maskType, row);
      continue;
    }
    // The point of its frequency, else one free of any value.
    auto at = std::find_if(audiogram.Curve.begin(), audiogram.Curve.end(), [&](const TTonePoint& p) {
      return p.Freq1 == mask->frequency && p.Intensity1 != kNoValue && p.Intensity2 == kNoValue;
    });
    const bool withThreshold = at != audiogram.Curve.end();
    if (!withThreshold) at = std::find_if(audiogram.Curve.begin(), audiogram.Curve.end(), freePoint);
    if (at == audiogram.Curve.end()) {
      notCarried.point(maskType, row);
      continue;
    }
    at->Freq2 = mask->frequency;
    // Masking levels are tenths of a dB in the record, like every level.
    at->Intensity2 = mask->tenths;
    notCarried.rounded(maskType, row, *mask);
    // The point's response is its threshold's. A masking level alone stands
    // at its frequency with no threshold level and no response of its own:
    // a point without a frequency is no point in a NOAH export.
    if (!withThreshold) {
      at->Freq1 = mask->frequency;
      at->Status = ps_NoStatus;
    }
    if (mask->noResponse) notCarried.point(maskType, row, "no-response mark");
  }
}

}  // namespace

void MakeValidMeasCond(TMeasCond& m) {
  m.SignalType1 = st_Tone;
  m.SignalType2 = st_NoSignal;
  m.WarbleModFreq1 = m.WarbleModFreq2 = m.WarbleModSize1 = m.WarbleModSize2 = 0;
  m.AUXParm1 = m.AUXParm2 = ta_NoAUXParm;
  m.PresentType1 = m.PresentType2 = pt_Continous;
  m.PulseModFreq1 = m.PulseModFreq2 = m.PulseDutyCycle1 = m.PulseDutyCycle2 = 0;
  m.AMModSize1 = m.AMModSize2 = m.FMModSize1 = m.FMModSize2 = 0;
  m.OnTime1 = m.OnTime2 = m.OffTime1 = m.OffTime2 = m.SiSiParm1 = m.SiSiParm2 = 0;
  m.TransType1 = m.TransType2 = tt_NoTransType;
  m.TransCalStand1 = m.TransCalStand2 = tc_NoTransCalStand;
  m.dBWeighting1 = m.dBWeighting2 = dw_HTL;
  m.Condition1 = hc_UnAided;
  m.Condition2 = hc_NoCondition;
  m.speechThresholdType = th_Unknown;
}

TMeasCond officeToneCondition(std::int16_t curveType) {
  TMeasCond m = initMeasCond;
  MakeValidMeasCond(m);
  bool masked = false;
  imp_FindMeasCond(curveType, m, masked);
  return m;
}

TMeasCond officeSpeechCondition(const SpeechLineKind& line, bool masked, bool srt) {
  TMeasCond m = initMeasCond;
  FindSpeechMeasType(m, line.ear, line.aided);
  // The office's SRT column holds a speech reception threshold.
  if (srt) m.speechThresholdType = th_SRT;
  if (masked) applySpeechMasking(m);
  return m;
}

std::int32_t imp_FindMeasCond(std::int16_t curveType, TMeasCond& m, bool& masked) {
  masked = false;
  const ToneCurveKind* kind = toneCurveKindOf(curveType);
  if (!kind) return kNotCarriedKind;
  m.SignalOuput1 = kind->output1;
  m.SignalOuput2 = kind->output2;
  m.Condition1 = kind->condition;
  masked = kind->masked;
  // The masking signal is a tone on the other side.
  if (masked) m.SignalType2 = st_Tone;
  return kind->kind;
}

std::int64_t findMaskingLevels(jet::Connection& db, TToneTHRAudiogram& audiogram, std::int16_t curveType,
                               std::int32_t testCode, ValuesNotCarried* notCarried) {
  try {
    const ToneCurveKind* kind = toneCurveKindOf(curveType);
    if (!kind || !kind->masked) return 0;
    audiogram.measCond.SignalOuput2 = kind->output2;
    audiogram.measCond.SignalType2 = st_Tone;
    const jet::Value maskCurve =
        db.scalar("SELECT CurCode FROM CurveParam WHERE TstCode = ? AND CurType = ? ORDER BY rowid LIMIT 1",
                  {testCode, kind->maskLevelType});
    if (maskCurve.isNull()) return 0;
    NotCarried named(db, notCarried);
    placeMaskingLevels(audiogram, kind->maskLevelType, curvePoints(db, maskCurve.asInteger()), named);
    return maskCurve.asInteger();
  } catch (...) {
    const Failure failure = currentFailure();
    messageBox("findMaskingLevels_Error: " + failure.description + ". " + std::to_string(failure.number));
    return 0;
  }
}

bool isAudSRTDataValid(const jet::Value& value, const std::string& kind) {
  const auto number = numericValue(value);
  if (!number) return false;
  const double v = *number;
  const std::string k = upper(kind);
  // A level of 0 dB is a level, for the discrimination tests too.
  if (k == "SRTHTL" || k == "SRTML" || k == "SRTUCL" || k == "SRTMCL" || k == "DISCRLEVEL" || k == "DISCRMASK")
    return v > -99 && v < 1000;
  if (k == "DISCRSCR") return v >= 0 && v <= 100;
  return false;
}

void FindSpeechMeasType(TMeasCond& m, std::int32_t ear, std::int32_t aided) {
  bool common = true;
  switch (ear) {
    case 1: m.SignalOuput1 = so_ACL; m.Condition1 = hc_NoCondition; break;
    case 2: m.SignalOuput1 = so_ACR; m.Condition1 = hc_NoCondition; break;
    case 3: m.SignalOuput1 = so_ACBin; m.Condition1 = hc_NoCondition; break;
    default:
      if (aided == 1) {
        m.SignalOuput1 = so_FFBin;
        m.Condition1 = hc_Aided;
      } else if (aided == 0) {
        m.SignalOuput1 = so_FFBin;
        m.Condition1 = hc_UnAided;
      } else {
        m.SignalOuput1 = so_NoSignalOutput;
        m.Condition1 = hc_Unknown;
        common = false;
      }
  }
  if (!common) return;
  m.SignalType1 = st_AUX;
  m.AUXParm1 = ta_MonoSyllabicWords;
  m.PresentType1 = m.PresentType2 = pt_Continous;
  m.TransType1 = m.TransType2 = tt_NoTransType;
  m.TransCalStand1 = m.TransCalStand2 = tc_NoTransCalStand;
  m.dBWeighting1 = dw_HTL;
}

namespace {

// Which speech tests (SRT, TEST I, TEST II, of the earphones or the sound
// field) got a value into the record: their word list and method have a
// place there.
struct TestsCarried {
  std::set<std::pair<SpeechTest, bool>> held;
  bool holds(const WordListColumns& columns) const { return held.count({columns.test, columns.soundField}) > 0; }
};

// A text of the office as NOAH's array keeps it: cut to fit, and the cut named.
template <std::size_t N>
void carryText(const std::string& text, std::int16_t& length, std::array<std::int16_t, N>& codes,
               const std::string& what, NotCarried& named) {
  if (!writeNoahText(text, length, codes)) named.text(what + ": '" + text + "', sent as '" + readNoahText(length, codes) + "'");
}

}  // namespace

void readSpeechResults(jet::Connection& db, std::int32_t testCode, TAudioSession200& record,
                       ValuesNotCarried* notCarried) {
  const auto audioTests = db.query("SELECT * FROM AudioTest WHERE TstCode = ? ORDER BY rowid LIMIT 1", {testCode});
  if (audioTests.empty()) return;
  const jet::Row& audioTest = audioTests.front();
  const auto lines =
      db.query("SELECT * FROM AudioParam WHERE AudCode = ? ORDER BY AudLineNo, rowid", {audioTest["AudCode"].asInteger()});
  NotCarried named(db, notCarried);
  TestsCarried carried;
  auto listOf = [&](SpeechTest test, std::int32_t line) {
    const jet::Value* list = audioTest.find(wordListColumnsOf(test, line).listColumn);
    return list ? textOf(*list) : std::string();
  };
  auto carryList = [&](TMeasCond& m, SpeechTest test, std::int32_t line) {
    const WordListColumns& columns = wordListColumnsOf(test, line);
    carried.held.insert({columns.test, columns.soundField});
    writeNoahText(listOf(test, line), m.lenWordListName, m.wordListName);
  };
  std::size_t l = 0;  // next discrimination slot
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const jet::Row& row = lines[k];
    const jet::Value& lineValue = row["AudLineNo"];
    if (!holds(lineValue) || !numericValue(lineValue)) continue;
    // The line tells which ear and which sound field its values are of, as
    // the audiogram window shows them; AudEar only repeats it.
    const SpeechLineKind* line = speechLineKindOf(storedInt16(lineValue));
    if (!line) continue;

    std::array<std::int16_t, kSpeechValues> values{};
    static const std::array<const char*, kSpeechValues> kinds = {
        "SRTHTL", "SRTML", "SRTUCL", "SRTMCL", "DISCRSCR", "DISCRLEVEL", "DISCRMASK", "DISCRSCR", "DISCRLEVEL",
        "DISCRMASK"};
    bool any = false;
    for (std::size_t v = 0; v < kSpeechValues; ++v) {
      const jet::Value& stored = row[kSpeechValueColumns[v]];
      values[v] = kNoValue;
      if (isAudSRTDataValid(stored, kinds[v]))
        values[v] = storedInt16(stored);
      else if (holds(stored))
        named.speech(line->line, v, stored);
      any = any || values[v] != kNoValue;
    }
    // Twelve lines have a place: a line past them is not carried.
    if (k >= record.SpeechSRTAudiogram.size()) {
      for (std::size_t v = 0; v < kSpeechValues; ++v)
        if (values[v] != kNoValue) named.speech(line->line, v, row[kSpeechValueColumns[v]]);
      continue;
    }
    if (!any) continue;
    auto tenths = [](std::int16_t v) { return checkedInt16(10 * static_cast<std::int64_t>(v)); };

    // The line's word-recognition results, TEST I in the first point and
    // TEST II in the second of one audiogram, each keeping its line's ear
    // and condition; TEST II in an audiogram of its own where the two were
    // given with different word lists, as a NOAH audiogram has one list.
    const std::array<std::int16_t, 3> test1{values[4], values[5], values[6]};
    const std::array<std::int16_t, 3> test2{values[7], values[8], values[9]};
    auto holdsResult = [](const std::array<std::int16_t, 3>& t) {
      return std::any_of(t.begin(), t.end(), [](std::int16_t v) { return v != kNoValue; });
    };
    const bool apart = holdsResult(test1) && holdsResult(test2) &&
                       listOf(SpeechTest::Test1, line->line) != listOf(SpeechTest::Test2, line->line);
    TSpeechDLAudiogram* shared = nullptr;
    const std::array<std::pair<const std::array<std::int16_t, 3>*, SpeechTest>, 2> tests{
        {{&test1, SpeechTest::Test1}, {&test2, SpeechTest::Test2}}};
    for (std::size_t j = 0; j < tests.size(); ++j) {
      const auto& [result, test] = tests[j];
      if (!holdsResult(*result)) continue;
      TSpeechDLAudiogram* dl = apart ? nullptr : shared;
      if (!dl) {
        if (l >= record.SpeechDLAudiogram.size()) throw MappingError(kSubscriptOutOfRange, "Subscript out of range");
        dl = &record.SpeechDLAudiogram[l++];
        dl->measCond = officeSpeechCondition(*line, false, false);
        shared = dl;
      }
      const auto& [score, level, mask] = *result;
      TSpeechPoint& p = dl->Curve[apart ? 0 : j];
      if (score != kNoValue) p.ScorePct = checkedInt16(100 * static_cast<std::int64_t>(score));
      if (level != kNoValue) p.Intensity1 = tenths(level);
      if (mask != kNoValue) {
        p.Intensity2 = tenths(mask);
        dl->measCond = officeSpeechCondition(*line, true, false);
      }
      carryList(dl->measCond, test, line->line);
    }

    auto comfortLevel = [&](TSpeechUCLAudiogram& audiogram, std::int16_t level) {
      if (level == kNoValue) {
        audiogram.Curve[0].Intensity1 = kNoValue;
        return;
      }
      audiogram.measCond = officeSpeechCondition(*line, false, false);
      audiogram.Curve[0].Intensity1 = tenths(level);
    };
    comfortLevel(record.SpeechUCLAudiogram[k], values[2]);
    comfortLevel(record.SpeechMCLAudiogram[k], values[3]);

    // The SRT, and its masking level also where no SRT was written down.
    TSpeechSRTAudiogram& s = record.SpeechSRTAudiogram[k];
    const std::int16_t srt = values[0], srtMask = values[1];
    if (srt == kNoValue && srtMask == kNoValue) {
      s.Curve[0].ScorePct = kNoValue;
      continue;
    }
    s.measCond = officeSpeechCondition(*line, srtMask != kNoValue, true);
    if (srt != kNoValue) {
      s.Curve[0].ScorePct = checkedInt16(100 * static_cast<std::int64_t>(srt));
      s.Curve[0].Intensity1 = tenths(srt);
    }
    s.Curve[0].Intensity2 = srtMask == kNoValue ? kNoValue : tenths(srtMask);
    carryList(s.measCond, SpeechTest::Srt, line->line);
  }

  // Word lists too long for NOAH's sixteen characters, and lists and
  // methods of tests that hold no value here, are named; the methods of the
  // tests carried go into the speech notes where they are one.
  std::string method;
  bool methodsAgree = true;
  for (const WordListColumns& columns : wordListColumns()) {
    const std::string list = textOf(audioTest[columns.listColumn]);
    const std::string methodHere = textOf(audioTest[columns.methodColumn]);
    const std::string what = std::string("Speech, ") + columns.name;
    if (!list.empty()) {
      if (!carried.holds(columns))
        named.text(what + ": word list '" + list + "'");
      else if (textThatFits(list, 16) != list)
        named.text(what + ": word list '" + list + "', sent as '" + textThatFits(list, 16) + "'");
    }
    if (methodHere.empty()) continue;
    if (!carried.holds(columns)) {
      named.text(what + ": method '" + methodHere + "'");
      continue;
    }
    if (method.empty()) method = methodHere;
    methodsAgree = methodsAgree && method == methodHere;
  }
  if (method.empty()) return;
  if (methodsAgree) {
    carryText(method, record.speechNotes.lenTestMethod, record.speechNotes.testMethod, "Speech, method", named);
    return;
  }
  for (const WordListColumns& columns : wordListColumns()) {
    const std::string methodHere = textOf(audioTest[columns.methodColumn]);
    if (!methodHere.empty() && carried.holds(columns))
      named.text(std::string("Speech, ") + columns.name + ": method '" + methodHere + "'");
  }
}

namespace {

// The values of the test's AudioTest row that have no place in a NOAH
// audiogram, by the captions the audiogram window shows them under.
struct BoxNotCarried {
  const char* column;
  const char* caption;
};
constexpr std::array<BoxNotCarried, 14> kBoxesNotCarried{{
    {"AudCommentR", "Notes (Right)"},
    {"AudCommentL", "Notes (Left)"},
    {"AudRPTAvgVal2", "Pure Tone Avg Val - 2 (Right)"},
    {"AudRPTAvgVal3", "Pure Tone Avg Val - 3 (Right)"},
    {"AudLPTAvgVal2", "Pure Tone Avg Val - 2 (Left)"},
    {"AudLPTAvgVal3", "Pure Tone Avg Val - 3 (Left)"},
    {"AudDiscr1Val", "Discrimination - I Value"},
    {"AudDiscr2Val", "Discrimination - II Value"},
    {"AudSrtWLMedia", "Word List Media"},
    {"AudSpcTst1", "Special Test -1"},
    {"AudSpcTst2", "Special Test -2"},
    {"AudSpcTst3", "Special Test -3"},
    {"AudSpcTst4", "Special Test -4"},
    {"TstComment", "General Notes"},
}};

// The test's notes into the record: its audiometer and both ears'
// reliability; the rest of its AudioTest row, its operator and its
// impedance values named.
void readTestNotes(jet::Connection& db, const jet::Row& test, std::int32_t testCode, TAudioSession200& record,
                   NotCarried& named) {
  const auto audioTests = db.query("SELECT * FROM AudioTest WHERE TstCode = ? ORDER BY rowid LIMIT 1", {testCode});
  const jet::Row* audio = audioTests.empty() ? nullptr : &audioTests.front();
  auto valueOf = [&](const char* column) -> std::string {
    if (const jet::Value* v = test.find(column)) return textOf(*v);
    if (const jet::Value* v = audio ? audio->find(column) : nullptr) return textOf(*v);
    return {};
  };
  for (const BoxNotCarried& box : kBoxesNotCarried) {
    const std::string text = valueOf(box.column);
    // The words the store wrote when the test came from NOAH are not the
    // office's: only what a person typed is named.
    if (std::string_view(box.column) == "TstComment" && isFromNoahCommentOnly(text)) continue;
    if (!text.empty()) named.text(std::string(box.caption) + ": '" + text + "'");
  }

  TMeasurementsNotes& tone = record.toneNotes;
  if (audio) {
    const std::string reliability = reliabilityText(valueOf("AudreliabilityR"), valueOf("AudreliabilityL"));
    carryText(reliability, tone.lenTestReliability, tone.testReliability, "Reliability", named);
  }
  const jet::Value& instrument = test["InsCode"];
  if (holds(instrument) && numericValue(instrument)) {
    if (const auto audiometer = audiometerNotesOf(db, instrument.asInteger())) {
      carryText(audiometer->makeModel, tone.lenMakeModel, tone.makeModel, "Audiometer", named);
      carryText(audiometer->serial, tone.lenSerialNo, tone.serialNO, "Audiometer, serial number", named);
      carryText(audiometer->calibration, tone.dateOfLastCalibration.lenDateAndTime,
                tone.dateOfLastCalibration.dateAndTime, "Audiometer, calibration date", named);
    }
  } else if (const std::string elsewhere = db::provenanceOfTestRow(test).audiometerNamed; !elsewhere.empty()) {
    // Measured elsewhere, on an audiometer the office does not hold: it goes
    // back as the audiometer it was measured on.
    carryText(elsewhere, tone.lenMakeModel, tone.makeModel, "Audiometer", named);
  }
  const jet::Value& operatorCode = test["PerCode"];
  if (holds(operatorCode) && numericValue(operatorCode)) {
    const auto people =
        db.query("SELECT PerName, PerLastName FROM Personel WHERE PerCode = ? ORDER BY PerCode LIMIT 1", {operatorCode});
    if (!people.empty())
      named.text("Operator: " + db::typedName(textOf(people[0]["PerName"]) + " " + textOf(people[0]["PerLastName"])));
  }
  if (audio) {
    std::size_t impedance = 0;
    for (const jet::Row& row : db.query("SELECT * FROM AudioImpedance WHERE AudCode = ? ORDER BY ImpCode",
                                        {(*audio)["AudCode"]}))
      for (std::size_t c = 0; c < row.size(); ++c) {
        const std::string& column = row.names()[c];
        if (names::sameName(column, "AudCode") || names::sameName(column, "ImpCode") ||
            names::sameName(column, "ImpDataNo"))
          continue;
        const std::string text = textOf(row.at(c));
        if (!text.empty() && !((names::sameName(column, "ImpDecay1") || names::sameName(column, "ImpDecay2")) &&
                               text == "0"))
          ++impedance;
      }
    if (impedance > 0)
      named.text("Acoustic reflexes and tympanometry: " + std::to_string(impedance) +
                 (impedance == 1 ? " value" : " values"));
  }
}

// Whether the record holds a speech value: its audiometer is then the
// speech audiometer too.
bool holdsSpeech(const TAudioSession200& record) {
  bool any = false;
  auto look = [&](const auto& audiograms) {
    for (const auto& a : audiograms)
      for (const TSpeechPoint& p : a.Curve)
        any = any || p.Intensity1 != kNoValue || p.Intensity2 != kNoValue || p.ScorePct != kNoValue;
  };
  look(record.SpeechSRTAudiogram);
  look(record.SpeechDLAudiogram);
  look(record.SpeechMCLAudiogram);
  look(record.SpeechUCLAudiogram);
  return any;
}

}  // namespace

bool ReadAudiogramFromOrvalis(const std::string& databasePath, std::int32_t testCode, TAudioSession200& record,
                              std::string& comment, std::optional<LocalDateTime>& testDate,
                              ValuesNotCarried* notCarried) {
  HourglassScope busy;
  try {
    auto db = jet::ConnectionRegistry::shared(databasePath);
    const auto tests = db->query("SELECT * FROM Test WHERE TstCode = ?", {testCode});
    if (tests.empty()) {
      messageBox("Test with: " + std::to_string(testCode) + " code number is not found.");
      return false;
    }
    const jet::Value& storedComment = tests[0]["TstComment"];
    if (!storedComment.isNull() && !storedComment.asText().empty()) comment = storedComment.asText();
    if (const auto date = dateAndTimeFromStored(tests[0]["TstDate"], tests[0]["TstTime"])) testDate = date;

    // Each test sends its own notes: none of an earlier test stays in them.
    record.toneNotes = TMeasurementsNotes{};
    record.speechNotes = TMeasurementsNotes{};
    ValuesNotCarried named;
    NotCarried notCarriedHere(*db, &named);
    std::size_t thresholds = 0;
    std::size_t ucls = 0;
    // Curves whose values went into the record.
    std::set<std::int64_t> carried;
    const auto curves =
        db->query("SELECT CurCode, CurType FROM CurveParam WHERE TstCode = ? ORDER BY rowid", {testCode});
    for (const jet::Row& curve : curves) {
      TMeasCond condition = initMeasCond;
      MakeValidMeasCond(condition);
      bool masked = false;
      if (curve["CurType"].isNull()) continue;
      const std::int16_t curveType = storedInt16(curve["CurType"]);
      const std::int32_t kind = imp_FindMeasCond(curveType, condition, masked);
      TToneTHRAudiogram* slot = nullptr;
      if (kind == kToneThresholdKind && thresholds < record.ToneTHRAudiogram.size())
        slot = &record.ToneTHRAudiogram[thresholds];
      else if (kind == kToneUclKind && ucls < record.ToneUCLAudiogram.size())
        slot = &record.ToneUCLAudiogram[ucls];
      if (kind != kToneThresholdKind && kind != kToneUclKind) continue;
      const auto rows = curvePoints(*db, curve["CurCode"].asInteger());
      if (rows.empty() || !slot) continue;
      carried.insert(curve["CurCode"].asInteger());
      slot->measCond = condition;
      // Each row that holds a level fills the next point; a rejected row
      // leaves a gap. A row without a level is no point (the audiogram
      // window stores its empty rows too) and takes no place.
      std::size_t n = 0;
      for (const jet::Row& row : rows) {
        if (!holds(row["CurDatYVal"])) continue;
        const std::size_t at = n++;
        const auto point = at < kPointRowsRead ? acceptedPoint(row) : std::nullopt;
        if (!point) {
          notCarriedHere.point(curveType, row);
          continue;
        }
        TTonePoint& p = slot->Curve[at];
        p.Freq1 = point->frequency;
        p.Intensity1 = point->tenths;
        notCarriedHere.rounded(curveType, row, *point);
        p.Freq2 = 0;
        p.Intensity2 = kNoValue;
        p.Status = point->noResponse ? ps_NoResponse : ps_AlwaysResponse;
      }
      if (masked) carried.insert(findMaskingLevels(*db, *slot, curveType, testCode, &named));
      if (kind == kToneThresholdKind)
        ++thresholds;
      else
        ++ucls;
    }
    // Masking levels whose masked curve holds no threshold: a masked
    // audiogram of their own, with the masking levels alone.
    for (const jet::Row& curve : curves) {
      const std::int64_t curveCode = curve["CurCode"].asInteger();
      if (carried.count(curveCode) || curve["CurType"].isNull()) continue;
      const ToneCurveKind* masked = maskedCurveOfMaskLevels(storedInt16(curve["CurType"]));
      if (!masked || thresholds >= record.ToneTHRAudiogram.size()) continue;
      const auto rows = curvePoints(*db, curveCode);
      if (rowsWithLevel(rows) == 0) continue;
      TToneTHRAudiogram& slot = record.ToneTHRAudiogram[thresholds++];
      slot.measCond = initMeasCond;
      MakeValidMeasCond(slot.measCond);
      bool isMasked = false;
      imp_FindMeasCond(masked->type, slot.measCond, isMasked);
      placeMaskingLevels(slot, masked->maskLevelType, rows, notCarriedHere);
      carried.insert(curveCode);
    }
    // Every other curve a person sees a level of has no place in the record.
    for (const jet::Row& curve : curves) {
      if (carried.count(curve["CurCode"].asInteger())) continue;
      const std::size_t levels = rowsWithLevel(curvePoints(*db, curve["CurCode"].asInteger()));
      if (levels > 0) notCarriedHere.curve(curve["CurType"].isNull() ? 0 : curve["CurType"].asInteger(), levels);
    }
    readSpeechResults(*db, testCode, record, &named);
    readTestNotes(*db, tests[0], testCode, record, notCarriedHere);
    // The test's one audiometer gave its speech values too.
    if (holdsSpeech(record)) {
      const TMeasurementsNotes& tone = record.toneNotes;
      TMeasurementsNotes& speech = record.speechNotes;
      speech.lenMakeModel = tone.lenMakeModel;
      speech.makeModel = tone.makeModel;
      speech.lenSerialNo = tone.lenSerialNo;
      speech.serialNO = tone.serialNO;
      speech.dateOfLastCalibration = tone.dateOfLastCalibration;
    }
    if (notCarried) *notCarried = std::move(named);
    return true;
  } catch (...) {
    // An office that cannot be read now (busy, damaged) is said once by
    // the command, not once a test.
    rethrowIfOfficeRefused();
    const Failure failure = currentFailure();
    messageBox("ReadAudiogramFromOrvalis_ERROR: " + failure.description + ". " + std::to_string(failure.number));
    return false;
  }
}

}  // namespace orvalis::noahmodule
