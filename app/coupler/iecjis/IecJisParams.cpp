/*
 * Reads fixed words of the analyzer block, stores each value in the parameter table and writes the
 * matching box text beside it. Both kinds share words 3 to 8 and the battery words, but the words
 * from 275 on shift, because JIS has three distortion words where IEC has one. Some texts are
 * built from entries stored just before, so storing comes before showing. The table is sized first
 * and the test kind is written last; a failure in between is reported and keeps what was already
 * set.
 */
#include "coupler/iecjis/IecJisParams.h"

#include <exception>
#include <string>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/AidTypeCaption.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::iecjis {
namespace {

// The mark for a missing value, kept in the table as it is; code that reads stored values back
// tests for the same -32768.
constexpr std::int16_t kNone = noValueWord16;
// A second mark for a missing value, tested for the two battery words alone.
constexpr std::int16_t kBatteryUnset = 32767;

// Level and percent words are hundredths: 1234 becomes 12.3.
double rounded(std::int16_t w) { return roundHalfEven(w / 100.0, 1); }
std::string text(double v) { return numberText(v); }
std::string text(std::int16_t w) { return std::to_string(w); }

// A level or percent word: none when -32768, zero when 0, else rounded.
jet::Value noneZeroRounded(std::int16_t w) {
  // Tested before scaling, or the mark would turn into a reading of -327.7.
  if (w == kNone) return static_cast<int>(kNone);
  if (w == 0) return 0;
  return rounded(w);
}

// The box text of such a value: empty for none, else value + unit.
std::string valueOrEmpty(std::int16_t w, const jet::Value& v, const char* unit) {
  // The word decides whether there is a text and v supplies the number, so both must come from the
  // same word: 250 with " %" reads "2.5 %".
  return w == kNone ? std::string() : text(v.asReal()) + unit;
}

void aidType(std::int16_t w, ParamTargets& t) {
  const auto caption = coupler::aidTypeCaption(w);
  if (!caption) return;  // any other code leaves the field empty and the box as it was
  t.params.entry(12) = static_cast<int>(w);
  t.window.boxes["HAidType"] = *caption;
}

// The input/output grid: nine outputs for inputs 50 to 90 dB SPL from `firstWord`.
void ioGrid(const AnalyzerTestData& b, int firstWord, GridModel& grid) {
  grid.setRows(10);
  for (int k = 0; k <= 8; ++k) {
    const std::int16_t w = b[static_cast<std::size_t>(firstWord + k)];
    // A missing output skips the input level as well, leaving the row as the grid already had it;
    // nothing is cleared here.
    if (w == kNone) continue;
    const int row = grid.fixedRows() + k;
    // Inputs rise in steps of 5 dB, so k = 2 is the row for 60 dB.
    grid.setTextMatrix(row, 0, std::to_string(50 + 5 * k));
    grid.setTextMatrix(row, 1, text(rounded(w)));
  }
}

// Battery current (word 185) and type (word 186) with the texts of an absent value.
void battery(const AnalyzerTestData& b, ParamTargets& t, const char* absentCurrent, const char* absentType) {
  // These two words sit between the second curve, whose 80 points end at word 184, and the third
  // curve's header at 187.
  const std::int16_t current = b[185];
  // A current of 0 counts as absent, whereas a battery type of 0 below is a valid code.
  if (current == 0 || current == kBatteryUnset || current == kNone) {
    t.params.entry(19) = static_cast<int>(kNone);
    t.window.boxes["HBdrain"] = absentCurrent;
  } else {
    t.params.entry(19) = rounded(current);
    t.window.boxes["HBdrain"] = text(rounded(current)) + " mA";
  }
  const std::int16_t type = b[186];
  if (type == kBatteryUnset || type == kNone) {
    t.params.entry(20) = static_cast<int>(kNone);
    t.window.boxes["HBType"] = absentType;
  } else {
    t.params.entry(20) = static_cast<int>(type);
    t.window.boxes["HBType"] = getBattTypeOV(type);
  }
}

void report(const char* prefix, const std::exception& e) {
  messageBox(prefix + ErrorInfo::from(e).description, BoxButtons::OK);
}

}  // namespace

// The targets are passed by value but hold references, so everything written here reaches the
// caller's table and windows.
void IECparam(const AnalyzerTestData& b, ParamTargets t) {
  auto word = [&](int i) { return b[static_cast<std::size_t>(i)]; };
  auto& boxes = t.window.boxes;
  try {
    t.params.redim(iecJisParamEntries);
    t.window.label2[11] = "Dist. Value:";

    const std::int16_t thd = word(275);
    t.params.entry(3) = noneZeroRounded(thd);
    boxes["HCoil"] = valueOrEmpty(thd, t.params.entry(3), " %");

    // Attack and release go together: a missing release time drops both.
    if (word(288) == kNone) {
      t.params.entry(22) = static_cast<int>(kNone);
      t.params.entry(23) = static_cast<int>(kNone);
      boxes["hAttack"] = "";
      boxes["hRelease"] = "";
    } else {
      // Times are whole milliseconds and are not scaled like the levels.
      t.params.entry(22) = static_cast<int>(word(287));
      t.params.entry(23) = static_cast<int>(word(288));
      boxes["hAttack"] = text(word(287)) + " ms at 2000 hz.";
      boxes["hRelease"] = text(word(288)) + " ms";
    }

    // Takes words 278 to 286, ending just before the attack time at 287.
    ioGrid(b, 278, t.dataWindow.grid3);

    t.params.entry(21) = noneZeroRounded(word(276));
    boxes["HEin"] = valueOrEmpty(word(276), t.params.entry(21), " dB");

    // Entry 17 depends on the kind: here it is the distortion frequency in whole Hz, for JIS the
    // response limit. insertHitPm2Row picks the column by kind accordingly.
    t.params.entry(17) = static_cast<int>(word(4));
    t.window.label2[39] = "Tot.Hrm.Dist.";
    // A distortion word of 250 and a frequency of 1600 read "2.5% : 1600 Hz. at 70 dB."
    boxes["HSpaFog"] =
        thd == kNone ? std::string() : text(t.params.entry(3).asReal()) + "% : " + text(word(4)) + " Hz. at 70 dB.";

    t.params.entry(14) = word(7) == kNone ? jet::Value(static_cast<int>(kNone)) : jet::Value(rounded(word(7)));

    aidType(word(5), t);

    const std::int16_t source = word(6);
    // For IEC a source level of 0 is a real value and shows as "0 dB."; JISparam treats it as
    // absent.
    t.params.entry(13) = noneZeroRounded(source);
    boxes["HFogsrc"] = source == kNone ? " " : source == 0 ? "0 dB." : text(rounded(source)) + " dB.";

    const std::int16_t second = word(8);
    t.params.entry(27) = noneZeroRounded(second);
    boxes["HRtgCrv"] = second == kNone ? "N/A" : second == 0 ? "0 dB." : text(rounded(second)) + " dB.";

    const std::int16_t ref = word(3);
    // Both 0 and the mark mean no reference frequency. The entry then stays without a value,
    // unlike JIS, which falls back to 1600 Hz.
    if (ref != 0 && ref != kNone) {
      t.params.entry(16) = static_cast<int>(ref);
      boxes["HHfa77"] = text(ref) + " Hz.";
      t.window.label2[8] = "at " + text(ref) + " Hz.";
    } else {
      t.params.entry(16) = static_cast<int>(kNone);
      boxes["HHfa77"] = "N/A";
      t.window.label2[8] = "";
    }

    // The same blank texts appear when a stored IEC test without battery values is opened, so a
    // change belongs in both places.
    battery(b, t, " ", "");
    t.params.entry(24) = static_cast<int>(t.testState);
  } catch (const std::exception& e) {
    report("IECparam_ERR: ", e);
  }
}

void JISparam(const AnalyzerTestData& b, ParamTargets t) {
  auto word = [&](int i) { return b[static_cast<std::size_t>(i)]; };
  auto& boxes = t.window.boxes;
  try {
    t.params.redim(iecJisParamEntries);
    t.window.label2[39] = "Tot.Hrm.Dist.";
    boxes["HSpaFog"] = "";
    t.window.label2[51] = "RTG Calc :";

    const std::int16_t gain = word(7);
    // calcJISRespLimit writes its limit to this same entry, so it has to run after this function
    // for the limit to survive.
    t.params.entry(17) = noneZeroRounded(gain);
    boxes["HRLim"] = gain == kNone ? "" : gain == 0 ? "0 dB." : text(rounded(gain)) + " dB.";

    // Distortion at 500, 800 and 1600 Hz; an absent value counts as 0.
    GridModel& grid2 = t.window.grid2;
    static constexpr int frequencies[3] = {500, 800, 1600};
    for (int n = 0; n < 3; ++n) {
      const std::int16_t w = word(275 + n);
      const double thd = (w == kNone || w == 0) ? 0.0 : rounded(w);
      // Each frequency takes a step of three entries: values go to 3, 6 and 9, frequencies to 4, 7
      // and 10. insertHitPm2Row reads the values from those places. A missing value is stored as
      // 0, not as the mark.
      t.params.entry(3 + 3 * n) = (w == kNone || w == 0) ? jet::Value(0) : jet::Value(thd);
      t.params.entry(4 + 3 * n) = frequencies[n];
      const int row = grid2.fixedRows() + n;
      grid2.setTextMatrix(row, 0, text(thd) + " %");
      grid2.setTextMatrix(row, 1, std::to_string(frequencies[n]) + " Hz.");
    }
    // Rows are named directly here, which matches the loop above as long as the grid has one fixed
    // row.
    for (int row = 1; row <= 3; ++row) grid2.setTextMatrix(row, 2, "70 dB.");

    t.params.entry(21) = noneZeroRounded(word(278));
    boxes["HEin"] = valueOrEmpty(word(278), t.params.entry(21), " dB");
    t.window.visible["Grid2"] = true;

    t.params.entry(14) = gain == kNone ? jet::Value(static_cast<int>(kNone)) : jet::Value(rounded(gain));

    aidType(word(5), t);

    // The source level is kept unrounded; 0 counts as absent.
    const std::int16_t source = word(6);
    if (source == 0 || source == kNone) {
      t.params.entry(13) = static_cast<int>(kNone);
      boxes["HFogsrc"] = " ";
    } else {
      // A word of 6053 is kept as 60.53, where IEC would store 60.5.
      t.params.entry(13) = source / 100.0;
      boxes["HFogsrc"] = text(source / 100.0) + " dB.";
    }

    const std::int16_t second = word(8);
    if (second == 0 || second == kNone) {
      // Absent is stored as 0 here instead of the mark, and OPEN_IEC accordingly shows "N/A" for a
      // JIS test with 0.
      t.params.entry(27) = 0;
      boxes["HRtgCrv"] = "N/A";
    } else {
      t.params.entry(27) = rounded(second);
      boxes["HRtgCrv"] = text(rounded(second)) + " dB.";
    }

    t.params.entry(15) = noneZeroRounded(gain);
    boxes["HRtg"] = gain == kNone ? "N/A" : gain == 0 ? "0 dB." : text(rounded(gain)) + " dB.";

    // Without a reference frequency the JIS test is referred to 1600 Hz.
    const std::int16_t ref = word(3);
    if (ref == kNone) {
      boxes["HHfa77"] = "N/A";
      t.window.label2[8] = "";
      t.params.entry(16) = 1600;
    } else {
      boxes["HHfa77"] = text(ref) + " Hz.";
      t.window.label2[8] = "at " + text(ref) + " Hz.";
      // Either way entry 16 holds a frequency rather than the mark, and it must be set before the
      // attack text below, which prints it.
      t.params.entry(16) = ref == 0 ? 1600 : static_cast<int>(ref);
    }

    // Takes words 280 to 288, two later than for IEC, with the attack and release times following
    // at 289 and 290.
    ioGrid(b, 280, t.dataWindow.grid3);

    if (word(290) == kNone) {
      t.params.entry(22) = static_cast<int>(kNone);
      t.params.entry(23) = static_cast<int>(kNone);
      boxes["hAttack"] = "";
      boxes["hRelease"] = "";
    } else {
      t.params.entry(22) = static_cast<int>(word(289));
      t.params.entry(23) = static_cast<int>(word(290));
      boxes["hAttack"] = text(word(289)) + " ms at " + text(t.params.entry(16).asReal()) + " hz.";
      boxes["hRelease"] = text(word(290)) + " ms";
    }

    battery(b, t, "N/A", "N/A");
    t.params.entry(24) = static_cast<int>(t.testState);
  } catch (const std::exception& e) {
    report("JISparam_ERR: ", e);
  }
}

}  // namespace orvalis::iecjis
