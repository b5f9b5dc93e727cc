#include "mapping/AudiogramStore.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "jet/Connection.h"
#include "db/TestFiling.h"
#include "mapping/MappingErrors.h"
#include "mapping/OfficeColumns.h"
#include "mapping/ResetTemplates.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

namespace {

constexpr std::int16_t kAudiometricTestType = 1;
constexpr const char* kThresholdComment = "The curve is captured from NOAH 3.0.";
constexpr const char* kUclComment = "The curve is captured from the Audiometric Test done in NOAH 3.0.";
constexpr const char* kMaskComment = "The mask levels are captured from NOAH 3.0.";

bool has(std::int16_t field) { return field != kNoValue; }

// One speech value of a line: absent until a measurement gives it.
using SpeechValue = std::optional<std::int16_t>;

struct SpeechLine {
  std::int16_t line = -1;
  std::int32_t ear = 0;
  std::int32_t aided = 0;
};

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

  std::int64_t writeCurve(std::int64_t testCode, std::int32_t curveType, const char* comment) {
    return db_.insert("CurveParam", {{"TstCode", testCode},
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
  }

  void writePoint(std::int64_t curveCode, int frequency, double level, bool noResponse) {
    std::vector<jet::Field> fields{{"CurCode", curveCode}, {"CurDatXVal", frequency}, {"CurDatYVal", level}};
    if (noResponse) fields.push_back({"CurDatZVal", 1});
    db_.insert("CurveData", fields);
  }

  // Threshold and UCL points: the level in tenths of a dB, above -50 dB.
  void writeLevelPoints(std::int64_t curveCode, const TToneTHRAudiogram& audiogram, bool threshold) {
    for (const TTonePoint& p : audiogram.Curve) {
      if (!has(p.Freq1) || !has(p.Intensity1)) continue;
      const double level = p.Intensity1 / 10.0;
      if (!(level > -50.0)) continue;
      if (!variant_.isModule()) {
        if (p.Intensity1 == 0) continue;
        if (threshold && p.Freq1 == 0) continue;
      }
      writePoint(curveCode, p.Freq1, level, variant_.isModule() && p.Status == ps_NoResponse);
    }
  }

  // Masking levels are tenths of a dB like every level of the record.
  void writeMaskPoints(std::int64_t curveCode, const TToneTHRAudiogram& audiogram) {
    for (const TTonePoint& p : audiogram.Curve) {
      if (!has(p.Intensity2)) continue;
      if (!variant_.isModule() && p.Intensity2 == 0) continue;
      const double level = p.Intensity2 / 10.0;
      if (!(level > -50.0)) continue;
      if (has(p.Freq2) && p.Freq2 > 0) {
        writePoint(curveCode, p.Freq2, level, false);
      } else if (has(p.Freq1) && p.Freq1 != 0) {
        writePoint(curveCode, p.Freq1, level, variant_.isModule() && p.Status == ps_NoResponse);
      }
    }
  }

  void writeSpeechLine(std::int64_t audCode, const SpeechLine& line, const std::array<SpeechValue, 10>& values) {
    static const std::array<const char*, 10> columns{"AudSRTHtl",     "AudSRTML",     "AudUCL",       "AudMCL",
                                                     "AudDiscr1Scr",  "AudDiscr1HTL", "AudDiscr1Mask", "AudDiscr2Scr",
                                                     "AudDiscr2HTL",  "AudDiscr2Mask"};
    std::vector<jet::Field> fields{{"AudCode", audCode},
                                   {"AudEar", line.ear},
                                   {"AidCode", line.aided},
                                   {"AudLineNo", static_cast<int>(line.line)}};
    for (std::size_t n = 0; n < columns.size(); ++n)
      if (values[n]) fields.push_back({columns[n], static_cast<int>(*values[n])});
    db_.insert("AudioParam", fields);
  }

 private:
  jet::Connection& db_;
  const OfficeVariant& variant_;
};

// The line of a speech audiogram.
SpeechLine speechLineOf(const TMeasCond& measCond) {
  SpeechLine line;
  line.line = FindSpeechSRTAudCode(measCond, line.ear, line.aided);
  return line;
}

// The first slot of a speech group whose audiogram gives the same line.
template <class Audiograms>
std::optional<std::size_t> partnerOf(const Audiograms& audiograms, std::int16_t line) {
  for (std::size_t j = 0; j < audiograms.size(); ++j) {
    std::int32_t ear = 0, aided = 0;
    if (FindSpeechSRTAudCode(audiograms[j].measCond, ear, aided) == line) return j;
  }
  return std::nullopt;
}

// The average of the levels (tenths of a dB) that have a value other than 0,
// summed exactly and rounded once; nothing when none counts.
SpeechValue averageLevel(const std::vector<std::int16_t>& levels) {
  double sum = 0;
  int count = 0;
  for (std::int16_t level : levels) {
    if (!has(level) || level == 0) continue;
    sum += level / 10.0;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return roundToInt16(sum / count);
}

// Score, level and masking level of the first point of a discrimination audiogram.
void discriminationValues(const TSpeechDLAudiogram& audiogram, SpeechValue& score, SpeechValue& level,
                          SpeechValue& mask) {
  const TSpeechPoint& p = audiogram.Curve[0];
  if (has(p.ScorePct)) score = roundToInt16(p.ScorePct / 100.0);
  if (has(p.Intensity1)) level = roundToInt16(p.Intensity1 / 10.0);
  if (has(p.Intensity1) && has(p.Intensity2)) mask = roundToInt16(p.Intensity2 / 10.0);
}

// Where the store has got to, for the error message: the audiogram's position
// in its group, the size of the group just finished between groups, empty
// before the first.
struct Progress {
  std::string position;
};

}  // namespace

bool FindIFNoDATA(const TToneTHRAudiogram& audiogram) {
  for (const TTonePoint& p : audiogram.Curve)
    if (has(p.Freq1) && has(p.Intensity1) && p.Intensity1 != 0) return false;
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
  if (audiogram.measCond.SignalOuput2 == so_NoSignalOutput) return false;
  for (const TTonePoint& p : audiogram.Curve)
    if (has(p.Intensity2) && p.Intensity2 > 0 && p.Status != ps_DidNotTest) return true;
  return false;
}

std::int32_t FindTHRAudType(const TToneTHRAudiogram& audiogram, std::int32_t& maskCurveType, bool masked) {
  struct EarphoneCodes {
    EnTSignalOutput output;
    std::int32_t plain, masked, mask;
  };
  static const std::array<EarphoneCodes, 4> earphones{{
      {so_ACL, 35, 36, 42}, {so_ACR, 30, 31, 40}, {so_BCL, 38, 39, 43}, {so_BCR, 33, 34, 41}}};
  const TMeasCond& m = audiogram.measCond;
  for (const auto& codes : earphones) {
    if (m.SignalOuput1 != codes.output) continue;
    if (!masked) return codes.plain;
    maskCurveType = codes.mask;
    return codes.masked;
  }
  auto soundField = [&](std::int32_t aided, std::int32_t unaided, std::int32_t other) {
    if (m.Condition1 == hc_Aided) return aided;
    if (m.Condition1 == hc_UnAided) return unaided;
    return other;
  };
  switch (m.SignalOuput1) {
    case so_FFL: return soundField(25, 22, 28);
    case so_FFR: return soundField(26, 23, 29);
    case so_FFBin: return soundField(24, 21, 27);
    default: return kUnknownCurveType;
  }
}

std::int32_t FindUCLAudType(const TToneUCLAudiogram& audiogram) {
  if (audiogram.measCond.SignalOuput1 == so_ACL) return 37;
  if (audiogram.measCond.SignalOuput1 == so_ACR) return 32;
  return kUnknownCurveType;
}

std::int16_t FindSpeechSRTAudCode(const TMeasCond& m, std::int32_t& ear, std::int32_t& aided) {
  switch (m.SignalOuput1) {
    case so_ACL: ear = 1; aided = 0; return 1;
    case so_ACR: ear = 2; aided = 0; return 2;
    case so_ACBin: ear = 3; aided = 0; return 3;
    case so_FFL:
    case so_FFR:
    case so_FFBin:
      if (m.Condition1 == hc_Aided) {
        ear = -1; aided = 1; return 4;
      }
      if (m.Condition1 == hc_UnAided) {
        ear = -1; aided = 0; return 5;
      }
      return 20;
    default: return -1;
  }
}

bool SaveAudiogramToOrvalis(const TAudioSession200& record, std::int32_t clientCode, const TestWhen& when,
                            const OfficeVariant& variant, std::int64_t* storedTest) {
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
        if (FindIFNoDATA(audiogram) || CheckInitCondition(audiogram)) continue;
        const bool masked = FindIFAudMasked(audiogram);
        std::int32_t maskCode = kNoMaskCurve;
        const std::int32_t code = FindTHRAudType(audiogram, maskCode, masked);
        if (!storable(code) || codeUsed[static_cast<std::size_t>(code)]) continue;
        const std::int64_t curveCode = writer.writeCurve(testCode, code, kThresholdComment);
        writer.writeLevelPoints(curveCode, audiogram, true);
        codeUsed[static_cast<std::size_t>(code)] = true;
        if (masked && maskCode != kNoMaskCurve && maskCode != kUnknownCurveType) {
          const std::int64_t maskCurve = writer.writeCurve(testCode, maskCode, kMaskComment);
          writer.writeMaskPoints(maskCurve, audiogram);
        }
      }
      progress.position = std::to_string(record.ToneTHRAudiogram.size());

      for (std::size_t i = 0; i < record.ToneUCLAudiogram.size(); ++i) {
        progress.position = std::to_string(i);
        const TToneUCLAudiogram& audiogram = record.ToneUCLAudiogram[i];
        if (CheckInitCondition(audiogram)) continue;
        const std::int32_t code = FindUCLAudType(audiogram);
        if (!storable(code)) continue;
        const std::int64_t curveCode = writer.writeCurve(testCode, code, kUclComment);
        writer.writeLevelPoints(curveCode, audiogram, false);
      }
      progress.position = std::to_string(record.ToneUCLAudiogram.size());

      const std::int64_t audCode = db->insert("AudioTest", {{"TstCode", testCode}});

      std::array<bool, 6> lineWritten{};
      for (std::size_t i = 0; i < record.SpeechSRTAudiogram.size(); ++i) {
        progress.position = std::to_string(i);
        const TSpeechSRTAudiogram& srt = record.SpeechSRTAudiogram[i];
        const SpeechLine line = speechLineOf(srt.measCond);
        // A line's row is written once, by its first SRT audiogram.
        if (line.line < 1 || line.line > 5 || lineWritten[static_cast<std::size_t>(line.line)]) continue;

        std::array<SpeechValue, 10> values{};
        if (!CheckInitCondition(srt)) {
          std::vector<std::int16_t> levels, masks;
          for (const TSpeechPoint& p : srt.Curve) {
            levels.push_back(p.Intensity1);
            masks.push_back(p.Intensity2);
          }
          values[0] = averageLevel(levels);
          values[1] = averageLevel(masks);
        }
        if (const auto ucl = partnerOf(record.SpeechUCLAudiogram, line.line)) {
          const auto& partner = record.SpeechUCLAudiogram[*ucl];
          if (!CheckInitCondition(partner) && has(partner.Curve[0].Intensity1))
            values[2] = roundToInt16(partner.Curve[0].Intensity1 / 10.0);
        }
        if (const auto mcl = partnerOf(record.SpeechMCLAudiogram, line.line)) {
          const auto& partner = record.SpeechMCLAudiogram[*mcl];
          if (!CheckInitCondition(partner) && has(partner.Curve[0].Intensity1))
            values[3] = roundToInt16(partner.Curve[0].Intensity1 / 10.0);
        }
        if (const auto d = partnerOf(record.SpeechDLAudiogram, line.line)) {
          if (!CheckInitCondition(record.SpeechDLAudiogram[*d]))
            discriminationValues(record.SpeechDLAudiogram[*d], values[4], values[5], values[6]);
          // The second list of a line is the discrimination audiogram three slots on.
          const std::size_t second = *d + 3;
          if (second < record.SpeechDLAudiogram.size() && !CheckInitCondition(record.SpeechDLAudiogram[second]))
            discriminationValues(record.SpeechDLAudiogram[second], values[7], values[8], values[9]);
        }
        if (values[1] && *values[1] == 0) values[1].reset();
        writer.writeSpeechLine(audCode, line, values);
        lineWritten[static_cast<std::size_t>(line.line)] = true;
      }
    }, "the audiogram was not stored", "");
    if (!written) return false;
    if (storedTest) *storedTest = testCode;
    return true;
  } catch (...) {
    if (!variant.isModule()) rethrowIfOfficeRefused();  // the import run stops there, with one box
    const Failure failure = currentFailure();
    if (variant.isModule())
      messageBox("SaveAudiogramToOrvalis_ERROR: i = " + progress.position + ". " + std::to_string(failure.number) +
                 ". " + failure.description);
    else
      messageBox("SaveAudiogramToOrvalis_ERROR: " + std::to_string(failure.number) + ". " + failure.description);
    return false;
  }
}

}  // namespace orvalis::noahmodule
