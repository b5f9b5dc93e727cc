#include "mapping/AudiogramReader.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/MappingErrors.h"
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

// A point row's frequency and level when both pass: frequency 1 to 32766 Hz,
// level -49 to 32766 dB.
struct PointRow {
  std::int16_t frequency;
  std::int16_t level;
  bool noResponse;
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
  return PointRow{frequency, level, noResponse};
}

std::vector<jet::Row> curvePoints(jet::Connection& db, std::int64_t curveCode) {
  return db.query("SELECT CurDatXVal, CurDatYVal, CurDatZVal FROM CurveData WHERE CurCode = ? ORDER BY rowid",
                  {curveCode});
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

std::int32_t imp_FindMeasCond(std::int16_t curveType, TMeasCond& m, bool& masked) {
  masked = false;
  // Sound-field curves 21 to 29: output, opposite output and condition.
  struct SoundField {
    EnTSignalOutput first, second;
    EnTCondition condition;
  };
  static const std::array<SoundField, 9> soundField{{
      {so_FFBin, so_FFBin, hc_UnAided}, {so_FFL, so_FFR, hc_UnAided}, {so_FFR, so_FFL, hc_UnAided},
      {so_FFBin, so_FFBin, hc_Aided},   {so_FFL, so_FFR, hc_Aided},   {so_FFR, so_FFL, hc_Aided},
      {so_FFBin, so_FFBin, hc_Unknown}, {so_FFL, so_FFR, hc_Unknown}, {so_FFR, so_FFL, hc_Unknown},
  }};
  if (curveType >= 21 && curveType <= 29) {
    const SoundField& sf = soundField[static_cast<std::size_t>(curveType - 21)];
    m.SignalOuput1 = sf.first;
    m.SignalOuput2 = sf.second;
    m.Condition1 = sf.condition;
    return kToneThresholdKind;
  }
  switch (curveType) {
    case 30: m.SignalOuput1 = so_ACR; return kToneThresholdKind;
    case 31: m.SignalOuput1 = so_ACR; masked = true; return kToneThresholdKind;
    case 32: m.SignalOuput1 = so_ACR; return kToneUclKind;
    case 33: m.SignalOuput1 = so_BCR; return kToneThresholdKind;
    case 34: m.SignalOuput1 = so_BCR; m.SignalOuput2 = so_BCL; masked = true; return kToneThresholdKind;
    case 35: m.SignalOuput1 = so_ACL; return kToneThresholdKind;
    case 36: m.SignalOuput1 = so_ACL; m.SignalOuput2 = so_ACR; masked = true; return kToneThresholdKind;
    case 37: m.SignalOuput1 = so_ACL; return kToneUclKind;
    case 38: m.SignalOuput1 = so_BCL; return kToneThresholdKind;
    case 39: m.SignalOuput1 = so_BCL; m.SignalOuput2 = so_BCR; masked = true; return kToneThresholdKind;
    default: return kNotCarriedKind;
  }
}

void findMaskingLevels(jet::Connection& db, TToneTHRAudiogram& audiogram, std::int16_t curveType,
                       std::int32_t testCode) {
  try {
    std::int32_t maskType = 0;
    switch (curveType) {
      case 31: maskType = 40; audiogram.measCond.SignalOuput2 = so_ACL; break;
      case 34: maskType = 41; audiogram.measCond.SignalOuput2 = so_BCL; break;
      case 36: maskType = 42; audiogram.measCond.SignalOuput2 = so_ACR; break;
      case 39: maskType = 43; audiogram.measCond.SignalOuput2 = so_BCR; break;
      default: return;
    }
    audiogram.measCond.SignalType2 = st_Tone;
    const jet::Value maskCurve = db.scalar(
        "SELECT CurCode FROM CurveParam WHERE TstCode = ? AND CurType = ? ORDER BY rowid LIMIT 1", {testCode, maskType});
    if (maskCurve.isNull()) return;
    const auto rows = curvePoints(db, maskCurve.asInteger());
    for (std::size_t i = 0; i < rows.size() && i < kPointRowsRead; ++i) {
      const auto point = acceptedPoint(rows[i]);
      if (!point) continue;
      TTonePoint& p = audiogram.Curve[i];
      p.Freq2 = point->frequency;
      // Masking levels are tenths of a dB in the record, like every level.
      p.Intensity2 = checkedInt16(10 * static_cast<std::int64_t>(point->level));
      p.Status = point->noResponse ? ps_NoResponse : ps_AlwaysResponse;
    }
  } catch (...) {
    const Failure failure = currentFailure();
    messageBox("findMaskingLevels_Error: " + failure.description + ". " + std::to_string(failure.number));
  }
}

bool isAudSRTDataValid(const jet::Value& value, const std::string& kind) {
  const auto number = numericValue(value);
  if (!number) return false;
  const double v = *number;
  const std::string k = upper(kind);
  if (k == "SRTHTL" || k == "SRTML" || k == "SRTUCL" || k == "SRTMCL") return v > -99 && v < 1000;
  if (k == "DISCRSCR") return v >= 0 && v <= 100;
  if (k == "DISCRLEVEL" || k == "DISCRMASK") return v > 0 && v <= 200;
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

void readSpeechResults(jet::Connection& db, std::int32_t testCode, TAudioSession200& record) {
  const jet::Value audCode = db.scalar("SELECT AudCode FROM AudioTest WHERE TstCode = ? ORDER BY rowid LIMIT 1", {testCode});
  if (audCode.isNull()) return;
  const auto lines =
      db.query("SELECT * FROM AudioParam WHERE AudCode = ? ORDER BY AudLineNo, rowid", {audCode.asInteger()});
  std::size_t l = 0;  // next discrimination slot
  for (std::size_t k = 0; k < lines.size() && k < record.SpeechSRTAudiogram.size(); ++k) {
    const jet::Row& row = lines[k];
    const jet::Value& earValue = row["AudEar"];
    const auto earNumber = numericValue(earValue);
    const std::int32_t ear = earNumber ? storedInt16(earValue) : -1;
    const jet::Value& lineValue = row["AudLineNo"];
    if (lineValue.isNull()) continue;
    const std::int16_t lineNo = storedInt16(lineValue);
    std::int32_t aided = 0;
    if (lineNo >= 1 && lineNo <= 3)
      aided = -1;
    else if (lineNo == 4)
      aided = 1;
    else if (lineNo == 5)
      aided = 0;
    else
      continue;

    auto value = [&](const char* column, const char* kind) -> std::int16_t {
      const jet::Value& v = row[column];
      return isAudSRTDataValid(v, kind) ? storedInt16(v) : kNoValue;
    };
    const std::int16_t score1 = value("AudDiscr1Scr", "DISCRSCR");
    const std::int16_t score2 = value("AudDiscr2Scr", "DISCRSCR");
    const std::int16_t level1 = value("AudDiscr1HTL", "DISCRLEVEL");
    const std::int16_t level2 = value("AudDiscr2HTL", "DISCRLEVEL");
    const std::int16_t mask1 = value("AudDiscr1Mask", "DISCRMASK");
    const std::int16_t mask2 = value("AudDiscr2Mask", "DISCRMASK");
    const std::int16_t srt = value("AudSRTHtl", "SRTHTL");
    const std::int16_t srtMask = value("AudSRTML", "SRTML");
    const std::int16_t ucl = value("AudUCL", "SRTUCL");
    const std::int16_t mcl = value("AudMCL", "SRTMCL");

    auto discrimination = [&](std::int16_t score, std::int16_t level, std::int16_t mask, EnTCondition condition) {
      if (score == kNoValue) return;
      // Twelve discrimination slots; a thirteenth result fails the reading.
      if (l >= record.SpeechDLAudiogram.size()) throw MappingError(kSubscriptOutOfRange, "Subscript out of range");
      TSpeechDLAudiogram& dl = record.SpeechDLAudiogram[l];
      FindSpeechMeasType(dl.measCond, ear, aided);
      dl.measCond.Condition1 = condition;
      TSpeechPoint& p = dl.Curve[0];
      p.ScorePct = checkedInt16(100 * static_cast<std::int64_t>(score));
      if (level != kNoValue) p.Intensity1 = checkedInt16(10 * static_cast<std::int64_t>(level));
      if (mask != kNoValue) {
        p.Intensity2 = checkedInt16(10 * static_cast<std::int64_t>(mask));
        applySpeechMasking(dl.measCond);
      }
      ++l;
    };
    discrimination(score1, level1, mask1, hc_Unknown);
    discrimination(score2, level2, mask2, hc_UnAided);

    auto comfortLevel = [&](TSpeechUCLAudiogram& audiogram, std::int16_t level) {
      if (level == kNoValue) {
        audiogram.Curve[0].Intensity1 = kNoValue;
        return;
      }
      FindSpeechMeasType(audiogram.measCond, ear, aided);
      audiogram.Curve[0].Intensity1 = checkedInt16(10 * static_cast<std::int64_t>(level));
    };
    comfortLevel(record.SpeechUCLAudiogram[k], ucl);
    comfortLevel(record.SpeechMCLAudiogram[k], mcl);

    TSpeechSRTAudiogram& s = record.SpeechSRTAudiogram[k];
    if (srt == kNoValue) {
      s.Curve[0].ScorePct = kNoValue;
    } else {
      FindSpeechMeasType(s.measCond, ear, aided);
      s.Curve[0].ScorePct = checkedInt16(100 * static_cast<std::int64_t>(srt));
      s.Curve[0].Intensity1 = checkedInt16(10 * static_cast<std::int64_t>(srt));
      if (srtMask == kNoValue) {
        s.Curve[0].Intensity2 = kNoValue;
      } else {
        s.Curve[0].Intensity2 = checkedInt16(10 * static_cast<std::int64_t>(srtMask));
        applySpeechMasking(s.measCond);
      }
    }
  }
}

bool ReadAudiogramFromOrvalis(const std::string& databasePath, std::int32_t testCode, TAudioSession200& record,
                              std::string& comment, std::optional<LocalDateTime>& testDate) {
  HourglassScope busy;
  try {
    auto db = jet::ConnectionRegistry::shared(databasePath);
    const auto tests = db->query("SELECT TstComment, TstDate, TstTime FROM Test WHERE TstCode = ?", {testCode});
    if (tests.empty()) {
      messageBox("Test with: " + std::to_string(testCode) + " code number is not found.");
      return false;
    }
    const jet::Value& storedComment = tests[0]["TstComment"];
    if (!storedComment.isNull() && !storedComment.asText().empty()) comment = storedComment.asText();
    if (const auto date = dateAndTimeFromStored(tests[0]["TstDate"], tests[0]["TstTime"])) testDate = date;

    std::size_t thresholds = 0;
    std::size_t ucls = 0;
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
      slot->measCond = condition;
      // Row n fills point n; a rejected row leaves a gap.
      for (std::size_t n = 0; n < rows.size() && n < kPointRowsRead; ++n) {
        const auto point = acceptedPoint(rows[n]);
        if (!point) continue;
        TTonePoint& p = slot->Curve[n];
        p.Freq1 = point->frequency;
        p.Intensity1 = checkedInt16(10 * static_cast<std::int64_t>(point->level));
        p.Freq2 = 0;
        p.Intensity2 = kNoValue;
        p.Status = point->noResponse ? ps_NoResponse : ps_AlwaysResponse;
      }
      if (masked) findMaskingLevels(*db, *slot, curveType, testCode);
      if (kind == kToneThresholdKind)
        ++thresholds;
      else
        ++ucls;
    }
    readSpeechResults(*db, testCode, record);
    return true;
  } catch (...) {
    const Failure failure = currentFailure();
    messageBox("ReadAudiogramFromOrvalis_ERROR: " + failure.description + ". " + std::to_string(failure.number));
    return false;
  }
}

}  // namespace orvalis::noahmodule
