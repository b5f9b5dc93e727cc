/*
 * Turns the curves already held in the tables into grid text and picks single levels off them. One
 * filler serves both kinds behind two thin wrappers; it needs curveBuffer, curveFlags and
 * curveInfoTable filled beforehand, and itself writes distortionBuffer, parameter entries 25 and
 * 26 and the maximum box. The response limit it picks has the form calcJISRespLimit takes, and the
 * limit rounded there is what calcJISF1F2 can then compare the response curve with. The text
 * helpers also serve the opening of a stored test.
 */
#include "coupler/iecjis/IecJisCurveGrids.h"

#include <exception>
#include <string>

#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis::iecjis {
namespace {

constexpr const char* slotNames[iecJisCurveSlots] = {"SSPL90", "FOG", "Response"};

// Chooses between the two sets of rules in the shared filler: IEC rounds distortion to 0.1, while
// JIS keeps hundredths and also picks the 500 Hz level and the response limit.
enum class Sister { Iec, Jis };

float round1(double level) { return static_cast<float>(roundHalfEven(level, 1)); }

// The distortion value of a word as the sister shows it.
std::string distortionText(std::int16_t w, Sister sister) {
  return distortionValueText(sister == Sister::Iec ? testStateIec : testStateJis, w / 100.0);
}

ReferencePicks fillCurveGrids(const CurveGridInput& in, CurveGridTargets t, Sister sister) {
  TestDataWindowModel& d = t.dataWindow;
  CurveTables& tables = t.tables;
  // Cleared up front because absent slots and points without a level are skipped below and must
  // leave blank cells.
  clearGridCells(d.grid4);
  clearGridCells(d.grid6);
  const int fixed4 = d.grid4.fixedRows();
  const int fixed6 = d.grid6.fixedRows();
  ReferencePicks picks;
  float maximum = 0;
  std::optional<double> maximumFrequency;

  for (int slot = 0; slot < iecJisCurveSlots; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    if (!in.curvePresent[s]) continue;
    const bool eighty = tables.curveFlags.at(s);
    const int freqCol = 2 * slot, valueCol = 2 * slot + 1;

    if (!eighty) {
      // A 64-point curve carries 16 distortion values at 400 to 1900 Hz in
      // the last words of the block its points came from.
      const int first = curveBlockPoints[in.slotBlocks[s]] + 64;
      // Grown only when too short, so distortion rows already held for other slots are kept.
      if (tables.distortionBuffer.size() < iecJisCurveSlots) tables.distortionBuffer.resize(iecJisCurveSlots);
      // With block 0 the points start at word 17, so the distortion words are 81 to 96, just
      // before the next curve header at 97. An 80-point curve uses those words for points, hence
      // the test on the flag.
      for (int k = 0; k < distortionPointSlots; ++k) {
        const std::int16_t w = in.block[static_cast<std::size_t>(first + k)];
        const double frequency = 400 + 100 * k;
        CurvePoint& p = tables.distortionBuffer[s][static_cast<std::size_t>(k)];
        p.frequency = frequency;
        // Words are hundredths: 1234 becomes 12.3 for IEC and 12.34 for JIS. The no-value word is
        // tested before scaling, or it would pass for a reading of -327.68.
        p.level = w == noValueWord16 ? kMissingLevel
                  : w == 0           ? 0.0
                  : sister == Sister::Iec ? roundHalfEven(w / 100.0, 1)
                                          : w / 100.0;
        d.grid6.setTextMatrix(fixed6 + k, freqCol, numberText(frequency));
        if (w != noValueWord16) d.grid6.setTextMatrix(fixed6 + k, valueCol, distortionText(w, sister));
      }
    }

    // The slot must already hold this many points, since they are indexed without a range check.
    const int points = eighty ? 80 : 64;
    for (int j = 0; j < points; ++j) {
      const CurvePoint& p = tables.curveBuffer.at(s)[static_cast<std::size_t>(j)];
      if (!p.level || *p.level == kMissingLevel) continue;  // its row stays blank
      const double level = *p.level;
      const double frequency = p.frequency.value_or(0);
      // Starting from 0, only a level above 0 can become the maximum. It is rounded to 0.1 here
      // just for an 80-point IEC curve.
      if (slot == 0 && static_cast<float>(level) > maximum) {
        maximum = (sister == Sister::Iec && eighty) ? round1(level) : static_cast<float>(level);
        maximumFrequency = frequency;
      }
      // An exact match: a reference frequency that lies between two points picks nothing, as there
      // is no interpolation.
      const bool atRef = in.refFreq && frequency == *in.refFreq;
      if (atRef && slot == 0) picks.ospl90AtRef = round1(level);
      if (atRef && slot == 1) picks.outputAtRef = round1(level);
      if (sister == Sister::Jis) {
        if (slot == 0 && frequency == 500) picks.ospl90At500 = round1(level);
        // A level of 85.34 dB is rounded first and gives 85.3 - 15 = 70.3.
        if (atRef && slot == 2) picks.responseLimit = round1(level) - 15.0f;
      }
      // The row follows the point's index, so a skipped point leaves a gap instead of moving later
      // points up.
      d.grid4.setTextMatrix(fixed4 + j, valueCol, levelText(level));
      d.grid4.setTextMatrix(fixed4 + j, freqCol, numberText(frequency));
    }

    const std::string header =
        curveDataHeading(sister == Sister::Iec ? testStateIec : testStateJis, slot, tables.curveInfoTable.entry(slot + 1));
    d.grid4.setTextMatrix(0, valueCol, header);
    d.grid6.setTextMatrix(0, valueCol, header);
  }

  t.window.boxes["HMSspl"] = "Max: " + singleText(maximum) + " dB.at " +
                             (maximumFrequency ? numberText(*maximumFrequency) : std::string()) + " Hz.";
  // Without an OSPL90 level above 0 entry 25 is left alone, while entry 26 still receives 0.
  if (maximumFrequency) tables.testParamTable.entry(25) = *maximumFrequency;
  tables.testParamTable.entry(26) = singlePrecisionValue(maximum);
  return picks;
}

}  // namespace

// Slot 0 with source text 60 gives "1. SSPL90 Src:60" for JIS. A slot past the third keeps its
// number but has no name; opened tests can have up to five curves.
std::string curveDataHeading(std::int32_t testState, int slot, const CurveInfoEntry& info) {
  if (testState != testStateJis) return info.field(15).text.value_or("");
  const char* name = slot >= 0 && slot < iecJisCurveSlots ? slotNames[slot] : "";
  return std::to_string(slot + 1) + ". " + name + " Src:" + info.field(17).text.value_or("");
}

std::string distortionValueText(std::int32_t testState, double value) {
  // Zero is answered before either format applies, so both kinds show it alike.
  if (value == 0) return "0";
  if (testState != testStateJis) return numberText(roundHalfEven(value, 1));
  return formatNumber(value, "##.##");
}

std::string referenceLevelText(std::optional<float> ospl90AtRef, int refFreq) {
  if (!ospl90AtRef) return "N/A";
  return singleText(*ospl90AtRef) + " dB @ " + std::to_string(refFreq) + " Hz";
}

std::string fullOnGainText(int sourceLevel, int refFreq, std::optional<float> fullOnGain) {
  const std::string gain = fullOnGain ? singleText(round1(*fullOnGain)) + " dB" : std::string("N/A");
  return " " + std::to_string(sourceLevel) + " @ " + std::to_string(refFreq) + " Hz " + gain;
}

// An output of 105 dB at a source level of 60 dB is a gain of 45 dB; a curve marked "Gain" returns
// its level unchanged.
double fullOnGainAt(double levelAtRef, int sourceLevel, const CurveInfoEntry& fullOnCurve) {
  const jet::Value& kind = fullOnCurve.field(9).code;
  const bool gainValues = kind.isText() && kind.asText() == "Gain";
  return gainValues ? levelAtRef : levelAtRef - sourceLevel;
}

ReferencePicks fillIECCurveGrids(const CurveGridInput& input, CurveGridTargets targets) {
  return fillCurveGrids(input, targets, Sister::Iec);
}

ReferencePicks fillJISCurveGrids(const CurveGridInput& input, CurveGridTargets targets) {
  return fillCurveGrids(input, targets, Sister::Jis);
}

bool calcJISRespLimit(std::optional<float>& limit, TestParamTable& params) {
  try {
    // "No limit" comes in two forms, an empty optional and -32768. The rounded value goes back
    // through the reference, so the caller goes on with the same limit that is stored.
    if (!limit || *limit == -32768.0f) return false;
    limit = round1(*limit);
    params.entry(17) = singlePrecisionValue(*limit);
    return true;
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("calcJISRespLimit_Error: " + info.description + ". " + std::to_string(info.number), BoxButtons::OK);
    return false;
  }
}

bool calcJISF1F2(int& f1, int& f2, const CurveBuffer& curves, float limit) {
  try {
    // Fewer than three curves makes this throw; the trap then reports it and leaves f1 and f2 as
    // they were.
    const CurvePoints& response = curves.at(2);
    // The limit is kept in single precision; a level is compared in the same
    // precision, or a level equal to the limit (70.3 against 70.3) would fall
    // short of it by the rounding of the limit.
    auto qualifies = [&](const CurvePoint& p) {
      return p.level && *p.level != kMissingLevel && static_cast<float>(*p.level) >= limit;
    };
    // Searching from each end ignores dips in between: with a limit of 70, levels 60, 71, 69, 72
    // and 65 give the frequencies of 71 and 72. This relies on points in ascending frequency.
    int low = 0, high = 0;
    for (std::size_t i = 0; i < response.size(); ++i) {
      if (qualifies(response[i])) {
        low = static_cast<int>(response[i].frequency.value_or(0));
        break;
      }
    }
    // The index is tested before it is decremented, so the loop reaches element 0 and the unsigned
    // counter never indexes below it.
    for (std::size_t i = response.size(); i-- > 0;) {
      if (qualifies(response[i])) {
        high = static_cast<int>(response[i].frequency.value_or(0));
        break;
      }
    }
    f1 = low;
    f2 = high;
    return true;
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("calcJISF1F2_Error: " + info.description + ". " + std::to_string(info.number), BoxButtons::OK);
    return false;
  }
}

bool calcRTG(int inputLevel, std::optional<float> fullOnGain, std::optional<int> refFreq, float& rtg,
             const CurveBuffer& curves) {
  // Set first, so that each return of false leaves the no-value mark behind.
  rtg = -32768.0f;
  if (!refFreq || curves.empty()) return false;
  // A reference frequency the OSPL90 curve has no level at gives no gain,
  // rather than one worked out from a level of 0.
  std::optional<double> level;
  for (const CurvePoint& p : curves.front()) {
    if (p.frequency && *p.frequency == *refFreq) {
      level = p.level;
      break;
    }
  }
  if (!level || *level == kMissingLevel) return false;
  const float d = static_cast<float>(*level) - 75.0f;
  if (inputLevel == 60) {
    // Without a full-on gain curve level there is nothing to compare with.
    if (!fullOnGain) return false;
    // This yields the smaller of d and the full-on gain less 7. A level of 110 gives d = 35: a
    // gain of 40 results in 33, a gain of 50 in 35.
    rtg = (d + 7.0f >= *fullOnGain) ? *fullOnGain - 7.0f : d;
  } else {
    rtg = d;
  }
  return true;
}

}  // namespace orvalis::iecjis
