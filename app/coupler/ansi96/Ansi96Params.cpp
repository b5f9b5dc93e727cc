#include "coupler/ansi96/Ansi96Params.h"

#include <exception>
#include <string>

#include "shell/TextConversion.h"
#include "shell/helpers/GridHelpers.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/AidTypeCaption.h"

namespace orvalis::ansi96 {
namespace {

using jet::Value;

// Words in hundredths become dB to one decimal, halves to even.
double r100(std::int32_t word) { return roundHalfEven(word / 100.0, 1); }

void setCell(GridModel& grid, int row, int col, const std::string& text) {
  try {
    grid.setTextMatrix(row, col, text);
  } catch (const std::exception&) {
    // A cell the grid does not have costs only that cell.
  }
}

// A slot as the windows show it: a number in its shortest form, text as it is.
std::string slotText(const Value& v) {
  if (v.isNull()) return {};
  if (v.isText()) return v.asText();
  return numberText(v.asReal());
}

}  // namespace

// The first data row takes slots 28 and 33, the fifth takes 32 and 37. Reading from the slots
// rather than the block lets this work on any filled table.
void showAttackAndRelease(const TestParamTable& params, Ansi96WindowModel& window2) {
  GridModel& g = window2.grid1;
  const int f = g.fixedRows();
  for (int r = f; r < g.rows(); ++r) {
    setCell(g, r, 1, slotText(params.entry(r - f + 28)));
    setCell(g, r, 2, slotText(params.entry(r - f + 33)));
  }
}

// The order of the sections matters: slot 13 is read again for the HSpaFog text, slot 27 for
// hAttack, and slots 28 to 37 for window II, so each has to be stored before its reader runs.
void Ansi96ParamOV(const AnalyzerTestData& b, TestParamTable& params, CouplerTestWindowModel& w,
                   Ansi96WindowModel& w2) {
  // Words are widened to 32 bits first, so F1 + 1 or the OSPL90 less 77 dB
  // never overflow at the ends of the 16-bit range.
  auto word = [&](int i) { return static_cast<std::int32_t>(b[static_cast<std::size_t>(i)]); };
  auto has = [&](int i) { return word(i) != noValueWord16; };
  params.redim(paramSlots);

  // Frequency limits F1 and F2.
  for (int i = 0; i < 2; ++i) {
    // An F1 word of 200 shows as " < 201" and an F2 word of 5000 as " > 4999". The slot keeps the
    // word itself, without the step of one.
    const std::int32_t v = word(193 + i);
    if (v != noValueWord16) setCell(w.grid1, 1, i, i == 0 ? " < " + std::to_string(v + 1) : " > " + std::to_string(v - 1));
    params.entry(i + 1) = static_cast<long long>(v);
    setCell(w.grid1, 0, i, "F" + std::to_string(i + 1) + " Value");
  }

  // Word 3 is also the first averaging frequency, stored in slot 5 below; 1000 there selects the
  // HFA captions.
  const std::string prefix = word(3) == 1000 ? "HFA" : "SPA";
  w.label2[40] = prefix + " Freq.";
  w.label2[52] = prefix + " OSPL90";
  w.label2[39] = prefix + " FOG";
  w.label2[9] = prefix + " OSPL90-77";

  // Each pass fills three neighbouring slots, 3n to 3n + 2: distortion, its frequency and an
  // averaging frequency. Pass 1 writes slots 3 to 5, pass 3 writes 9 to 11.
  for (int n = 1; n <= 3; ++n) {
    const std::int32_t thd = word(194 + n);
    if (thd == 0) {
      setCell(w.grid2, n, 0, "0.0");
      params.entry(3 * n) = 0;
    } else if (thd != noValueWord16) {
      // A word of 125 is 1.25 and becomes 1.2, as the half goes to the even digit.
      const double value = r100(thd);
      setCell(w.grid2, n, 0, numberText(value));
      params.entry(3 * n) = value;
    } else {
      // Here the slot is not written and stays as redim left it, while a frequency without a value
      // is stored as 0.
      setCell(w.grid2, n, 0, "");
    }
    const std::int32_t distFreq = word(5 + n);
    setCell(w.grid2, n, 1, distFreq == noValueWord16 ? std::string() : std::to_string(distFreq));
    params.entry(3 * n + 1) = static_cast<long long>(distFreq == noValueWord16 ? 0 : distFreq);
    const std::int32_t avgFreq = word(2 + n);
    setCell(w.grid5, 0, n - 1, avgFreq == noValueWord16 ? std::string() : std::to_string(avgFreq));
    params.entry(3 * n + 2) = static_cast<long long>(avgFreq == noValueWord16 ? 0 : avgFreq);
  }

  // Aid type.
  if (const auto caption = coupler::aidTypeCaption(word(9))) {
    w.boxes["HAidType"] = *caption;
    params.entry(12) = static_cast<int>(word(9));
  }

  // FOG source level, not rounded.
  if (word(10) == 0) {
    w.boxes["HFogsrc"] = "0 dB.";
    params.entry(13) = 0;
  } else if (has(10)) {
    params.entry(13) = word(10) / 100.0;
    w.boxes["HFogsrc"] = slotText(params.entry(13)) + " dB.";
  } else {
    w.boxes["HFogsrc"] = "";
    // slotText passes the empty text through, so HSpaFog below shows no source level rather than a
    // false 0.
    params.entry(13) = std::string();
  }

  // Telecoil.
  if (word(11) == 0 || !has(11)) {
    // Zero and no value are treated alike: both read as OFF and store 0.
    w.boxes["HCoil"] = "OFF";
    params.entry(14) = 0;
  } else {
    params.entry(14) = r100(word(11));
    w.boxes["HCoil"] = slotText(params.entry(14)) + " dB";
  }

  // Response-curve gain.
  if (word(13) == 0) {
    w.boxes["HRtgCrv"] = "0 dB.";
    params.entry(27) = 0;
  } else if (has(13)) {
    params.entry(27) = r100(word(13));
    w.boxes["HRtgCrv"] = slotText(params.entry(27)) + " dB.";
  }

  w.label2[47] = "STS-SPLITS";
  w.label2[41] = prefix + "-SPLITS";

  // SPLITS average in hRelease, the simulated telephone sensitivity in hAttack.
  if (word(361) == 0 || !has(361)) {
    w.boxes["hRelease"] = "";
    w.boxes["hAttack"] = "";
    // Slot 38 gets the same number as the valueless slots 22 and 23, so an absent average is not
    // stored as a measured 0.
    params.entry(38) = -32768;
  } else {
    const double splits = r100(word(361));
    params.entry(38) = splits;
    w.boxes["hRelease"] = numberText(splits) + " dB";
    if (has(13)) {
      const double gain = params.entry(27).isNull() ? 0.0 : params.entry(27).asReal();
      // With an average of 95.3 and a gain of 30.2 this is 95.3 - 90.2 = 5.1. It is rounded again
      // because subtracting binary fractions can leave a tail such as 5.0999.
      w.boxes["hAttack"] = numberText(roundHalfEven(splits - (gain + 60), 1)) + " dB";
    } else {
      w.boxes["hAttack"] = "";
    }
  }

  // Reference test gain.
  if (word(103) == 0) {
    w.boxes["HRtg"] = "0";
    w.boxes["HSpaFog"] = "At " + slotText(params.entry(13)) + " dB. : 0 dB.";
    params.entry(15) = 0;
  } else if (has(103)) {
    params.entry(15) = r100(word(103));
    w.boxes["HRtg"] = slotText(params.entry(15)) + " dB.";
    w.boxes["HSpaFog"] = "At " + slotText(params.entry(13)) + " dB. : " + slotText(params.entry(15)) + " dB.";
  }

  // Averaged OSPL90.
  if (word(102) == 0) {
    w.boxes["HHfa"] = "0 dBSPL.";
    w.boxes["HHfa77"] = "- 77 dB.";
    params.entry(16) = 0;
  } else if (has(102)) {
    params.entry(16) = r100(word(102));
    w.boxes["HHfa"] = slotText(params.entry(16)) + " dBSPL.";
    // The 77 dB are taken off in hundredths before rounding: a word of 11550 gives 3850, shown as
    // 38.5.
    w.boxes["HHfa77"] = numberText(r100(word(102) - 7700)) + " dB.";
  }

  // Response limit.
  if (word(192) == 0) {
    w.boxes["HRLim"] = "0 dBSPL.";
    params.entry(17) = 0;
  } else if (has(192)) {
    params.entry(17) = r100(word(192));
    w.boxes["HRLim"] = slotText(params.entry(17)) + " dBSPL.";
  }

  // Battery current.
  if (word(198) == 0 || !has(198)) {
    w.boxes["HBdrain"] = " ";
    params.entry(19) = 0;
  } else {
    params.entry(19) = r100(word(198));
    w.boxes["HBdrain"] = slotText(params.entry(19)) + " mA.";
  }

  // Battery type.
  if (has(199)) {
    w.boxes["HBType"] = getBattTypeOV(static_cast<std::int16_t>(word(199)));
    params.entry(20) = static_cast<long long>(word(199));
  } else {
    params.entry(20) = 0;
  }

  // Equivalent input noise.
  if (word(200) == 0) {
    w.boxes["HEin"] = "0 dB.";
    params.entry(21) = 0;
  } else if (has(200)) {
    params.entry(21) = r100(word(200));
    w.boxes["HEin"] = slotText(params.entry(21)) + " dB.";
  }

  // The single attack and release of older tests have no value here.
  params.entry(22) = -32768;
  params.entry(23) = -32768;

  // Attack and release times at 250 to 4000 Hz.
  for (int k = 28; k <= 37; ++k) {
    // Slots 28 to 32 come from words 263 to 267 and slots 33 to 37 from words 268 to 272. They are
    // stored as they come, not divided by 100.
    const std::int32_t v = word(k + 235);
    if (v != noValueWord16) params.entry(k) = static_cast<long long>(v);
  }
  showAttackAndRelease(params, w2);

  // These levels are constants, not block words. They fill the last column beside the three
  // distortion rows, and slots 39 to 41.
  static constexpr int sourceLevels[3] = {70, 70, 65};
  for (int r = 1; r <= 3; ++r) {
    setCell(w.grid2, r, 2, std::to_string(sourceLevels[r - 1]));
    params.entry(38 + r) = sourceLevels[r - 1];
  }
}

void Ansi96CurveDataOV(const bool curveHasData[3], const CurveTables& tables, TestParamTable& params,
                       CouplerTestWindowModel& w, TestDataWindowModel& d) {
  // Only points with a level are written below, so without this the cells of an absent curve or a
  // missing point would still show the previous test.
  clearGridCells(d.grid4);
  double maximum = 0;
  std::string maximumText = "0";
  std::optional<double> maximumFrequency;
  const int firstRow = d.grid4.fixedRows();
  for (int i = 0; i < 3; ++i) {
    if (!curveHasData[i]) continue;
    const auto ci = static_cast<std::size_t>(i);
    // The flag was set from the curve's first header word during decoding and has to match the
    // buffer, since it alone decides how many points are read.
    const int points = tables.curveFlags[ci] ? 80 : 64;
    for (int p = 0; p < points; ++p) {
      const CurvePoint& pt = tables.curveBuffer[ci][static_cast<std::size_t>(p)];
      if (!pt.level || *pt.level == kMissingLevel) continue;
      // Only the first curve supplies the maximum. The strict comparison keeps the earliest of
      // equal peaks, and comparing as float ignores differences below single precision.
      if (i == 0 && static_cast<float>(*pt.level) > static_cast<float>(maximum)) {
        maximum = *pt.level;
        maximumText = levelText(*pt.level);
        maximumFrequency = pt.frequency;
      }
      setCell(d.grid4, firstRow + p, 2 * i + 1, levelText(*pt.level));
      setCell(d.grid4, firstRow + p, 2 * i, numberText(pt.frequency.value_or(0)));
    }
    const std::string label = tables.curveInfoTable.label(i + 1);
    setCell(d.grid4, 0, 2 * i + 1, label);
    setCell(d.grid6, 0, 2 * i + 1, label);
  }
  w.boxes["HMSspl"] = "Max: " + maximumText + " dB. at " +
                      (maximumFrequency ? numberText(*maximumFrequency) : std::string()) + " Hz.";
  // If no level of the first curve exceeds 0, there is no frequency: slot 25 is not written, slot
  // 26 becomes 0, and the box text has a gap before "Hz."
  if (maximumFrequency) params.entry(25) = *maximumFrequency;
  params.entry(26) = maximum;
}

}  // namespace orvalis::ansi96
