/*
 * Fills one entry of the curve information table from a curve's header words. The steps run in a
 * fixed order over one shared Decoding: signal kind, point count and bit fields first, then one of
 * three label steps, then category and values. Later steps read the flags and codes that earlier
 * ones left, and a label step may blank fields that the value step then fills again. Real-ear
 * levels outlive a call, so a target curve can take the level of a REAR curve decoded before it.
 */
#include "coupler/CurveHeaderDecoder.h"

#include "coupler/StoredNumbers.h"

#include <stdexcept>

#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis {

namespace {

using jet::Value;

// The entry is held by reference, so each set() lands in the table at once and survives a later
// failure. The flags carry findings from one step to the next.
struct Decoding {
  CurveDecodeContext& ctx;
  CurveInfoEntry& entry;
  int n;
  bool is80Points = false;
  bool isGainCurve = false;
  bool targetCurve = false;
  bool sourceLevelSet = false;
  std::string shortDescription;

  void set(int field, std::string text, Value code) {
    CurveInfoField& f = entry.field(field);
    f.text = std::move(text);
    f.code = std::move(code);
  }
  std::string codeText(int field) const { return entry.field(field).code.asText(); }
  std::string num() const { return std::to_string(n); }
};

void decodeSignalKind(Decoding& d, std::int16_t w0, std::int16_t w1) {
  // Bit 0 comes from w0, the rest from w1. Two models leave out bit 3 (mask 0x50 instead of 0x58),
  // so case 8 cannot occur for them. With w0 bit 0 set and w1 = 0x50, s is 1 + 80 = 81, the DSPI
  // signal.
  const int mask = isModel(d.ctx.analyzerModel, {modelQ9K, modelQ2K}) ? 0x50 : 0x58;
  const int s = (w0 & 1) | (w1 & mask);
  switch (s) {
    case 0: d.set(1, "Tone", "1"); break;
    case 1: d.set(1, "Comp", "2"); break;
    case 8: d.set(1, "Tone", "3"); break;
    case 17: d.set(1, "Comp", "5"); break;
    case 64: d.set(1, "Tone", "4"); break;
    case 65: d.set(1, "DSPA", "6"); break;
    case 81: d.set(1, "DSPI", "7"); break;
    default: d.set(1, "Undefined", "0"); break;
  }
}

// Must run before decodeBitFields, which needs is80Points to name the filtering in field 7.
void decodePointCount(Decoding& d, std::int16_t w0) {
  switch (w0 & 0x1C00) {
    case 0: d.set(13, "64 data points", 1); break;
    case 0x400: d.set(13, "80 data points", 2); d.is80Points = true; break;
    case 0x800: d.set(13, "24/40 data points", 3); break;
    default: d.set(13, "Undefined", "0"); break;
  }
}

void decodeBitFields(Decoding& d, std::int16_t w0, std::int16_t w1) {
  switch (w0 & 6) {
    case 0: d.set(2, "No Distortion", "No"); break;
    case 2: d.set(2, "2nd Hrm. Dist.", "2nd"); break;
    case 4: d.set(2, "3rd Hrm. Dist.", "3rd"); break;
    default: d.set(2, "Total Hrm. Dist.", "Total"); break;
  }
  if (w0 & 8) d.set(3, "insitu Crv.", "Insitu"); else d.set(3, "Stnd. Crv.", "Std");
  if (w0 & 0x10) d.set(4, "ON", "ON"); else d.set(4, "OFF", "OFF");
  if (w0 & 0x20) d.set(5, "ON", "ON"); else d.set(5, "OFF", "OFF");
  // With both bits set no case writes, and field 6 keeps the empty value of the fresh entry.
  switch (w0 & 0xC0) {
    case 0: d.set(6, "Chamber(Coupler)", "Chmb"); break;
    case 0x40: d.set(6, "Telecoil", "Tcoil"); break;
    case 0x80: d.set(6, "Probe(Real Ear)", "Probe"); break;
    default: break;
  }
  switch (w0 & 0x300) {
    case 0: d.set(7, "SPL No Filtering", "SPL"); break;
    case 0x100: d.set(7, "SFD Filtering", "SFD"); break;
    // Bit patterns 2 and 3 name a weighting only on 80-point curves; on others both read as
    // "None".
    case 0x200: if (d.is80Points) d.set(7, "Weighted Power", "wp"); else d.set(7, "None", "n"); break;
    default: if (d.is80Points) d.set(7, "Weighted Gain", "wg"); else d.set(7, "None", "n"); break;
  }
  if (w0 & 0x2000) d.set(8, "Leveled", "Yes"); else d.set(8, "Not Leveled", "No");
  // The top two bits choose the kind of values: 0x4000 gives 1, a gain curve. isGainCurve later
  // makes labelRealEar choose REAG or REIG labels.
  switch ((static_cast<std::uint16_t>(w0) >> 14) & 3) {
    case 0: d.set(9, "SPL Values", "SPL"); break;
    case 1: d.set(9, "Gain Values", "Gain"); d.isGainCurve = true; break;
    case 2: d.set(9, "Difference Values", "Diff."); break;
    default: break;
  }
  if (w1 & 1) d.set(10, "OES Compensation applied.", "Yes"); else d.set(10, "No OES Compensation.", "No");
  if (w1 & 2) d.set(11, "Right Ear", "R"); else d.set(11, "Left/not specified", "L");
  if (w1 & 4) d.set(12, "Modified", "Yes"); else d.set(12, "Not Modified", "No");
  if (w1 & 0x80) d.set(14, "CIC Compensation.", "Yes"); else d.set(14, "No CIC Compensation.", "No");
}

// Field 17 from w4 as the common source-level step writes it.
void sourceLevelFromW4(Decoding& d, std::int16_t w4) {
  // The word counts hundredths of a dB, so 6500 becomes "65 dB." with code 65. The no-value word
  // gets code 0, which keeps decodeValues from adding a level to the label.
  if (w4 == noValueWord16) {
    d.set(17, " ", 0);
    return;
  }
  const auto v = static_cast<long long>(roundToEvenWhole(w4 / 100.0));
  d.set(17, std::to_string(v) + " dB.", v);
}

void labelStandard(Decoding& d, std::int16_t w1) {
  const std::string& D = d.shortDescription;
  const std::string n = d.num();
  switch (w1 & 0xF00) {
    case 0: {
      // With no label bits in w1, the test kind and curve number decide. In the three kinds named
      // here only curves 1 to 3 get a label; for a higher number field 15 stays empty at this
      // step.
      const std::int32_t ts = d.ctx.testState;
      if (ts == testStateAnsi96) {
        if (d.n == 1) d.set(15, n + ". " + "OSPL90." + D, 77);
        else if (d.n == 2) d.set(15, n + ". " + "Resp." + D, 78);
        else if (d.n == 3) d.set(15, n + ". " + "SPLITS." + D, 76);
      } else if (ts == testStateIec || ts == testStateJis) {
        // The code, not the curve number, tells what a curve is: 78 is curve 2 in an ANSI 96 test
        // but curve 3 here, where 93 comes between.
        if (d.n == 1) d.set(15, n + ". " + "OSPL90." + D, 77);
        else if (d.n == 2) d.set(15, n + ". " + "FOG." + D, 93);
        else if (d.n == 3) d.set(15, n + ". " + "Resp. " + D, 78);
      } else if (ts == 2 || ts == 3) {
        d.set(15, n + ". " + D, 1);
      } else {
        d.set(15, n + "." + D, 1);
      }
      break;
    }
    case 0x100: d.set(15, "REUR " + D, 94); break;
    case 0x200: d.set(15, "REAR " + D, 95); break;
    case 0x400: d.set(15, "REIR " + D, 96); break;
    case 0x900:
      // Blanking has to come before decodeValues, which writes fields 17, 19 and 20 anew; the
      // blanked bit fields, such as 2 and 3, stay empty.
      ClearCrvInfo(d.ctx.tables.curveInfoTable, static_cast<std::int16_t>(d.n));
      d.set(15, n + "." + "Audiogram ", 105);
      break;
    case 0x800:
      ClearCrvInfo(d.ctx.tables.curveInfoTable, static_cast<std::int16_t>(d.n));
      d.set(15, n + "." + "NoData Curve " + n, 106);
      break;
    default:
      ClearCrvInfo(d.ctx.tables.curveInfoTable, static_cast<std::int16_t>(d.n));
      d.set(15, "Unknown", 19);
      break;
  }
}

void labelRealEar(Decoding& d, std::uint8_t slot, std::int16_t analyzerState, std::int16_t w4) {
  const std::string& D = d.shortDescription;
  const std::string n = d.num();
  const std::int16_t model = d.ctx.analyzerModel;
  const bool q9kIn23 = model == modelQ9K && analyzerState == 23;
  const bool q35In23 = isModel(model, {modelQ3K, modelQ5K}) && analyzerState == 23;
  double dummy[3] = {0, 0, 0};
  // Without a level array from the caller, reads and writes go to the local dummy, so a level is
  // then lost when the call ends and a target curve shows 0.
  auto level = [&](int i) -> double& {
    return d.ctx.realEarTargetLevels ? (*d.ctx.realEarTargetLevels)[static_cast<std::size_t>(i)] : dummy[i];
  };
  // Keeps the rounded source level for the target curve with the same index. With w4 = 5000 in
  // slot 4, level 0 becomes 50, and a later slot 11 can show it. The REAR curve must therefore be
  // decoded before its target.
  auto rearWithLevel = [&](long long code, int levelIndex) {
    d.set(15, n + ". REAR " + D, code);
    sourceLevelFromW4(d, w4);
    level(levelIndex) = storedNumber(d.entry.field(17).code).value_or(0.0);
  };
  // A target takes its source level from the matching REAR curve, not from its own w4.
  // sourceLevelSet stops decodeValues from overwriting it.
  auto target = [&](const char* name, long long code, int levelIndex, const char* separator) {
    d.set(15, n + separator + name, code);
    const double v = level(levelIndex);
    d.set(17, numberText(v) + " dB.", v);
    d.sourceLevelSet = true;
  };
  switch (slot) {
    case 0: d.set(15, n + "." + "REUR " + D, 94); return;
    case 1: d.set(15, n + "." + "REAR " + D, 95); return;
    case 2: d.set(15, n + "." + "REIR " + D, 96); return;
    case 3:
      // Makes decodeCategory read the top bits of w1 as a gain rule instead of a generic curve.
      d.targetCurve = true;
      ClearCrvInfo(d.ctx.tables.curveInfoTable, static_cast<std::int16_t>(d.n));
      // Field 11 can still be read here because ClearCrvInfo leaves it alone.
      if (d.codeText(11) == "L") d.set(15, n + "." + "L-Target IG", 104);
      else d.set(15, n + "." + "R-Target IG", 97);
      return;
    case 4:
    case 8:
      // The gain test comes first, so a gain curve in slot 8 is labelled REAG even on the model
      // and state that would otherwise make it a target.
      if (d.isGainCurve) d.set(15, n + ". REAG " + D, 110);
      else if (slot == 8 && q9kIn23) d.set(15, n + ". Target SPL", 104);
      else rearWithLevel(98, 0);
      return;
    case 5:
    case 9:
      if (d.isGainCurve) d.set(15, n + ". REAG " + D, 111);
      else if (slot == 9 && q9kIn23) d.set(15, n + ". UCL ", 14);
      else rearWithLevel(99, 1);
      return;
    case 6:
    case 10:
      // Here the model and state test comes before the gain test, unlike in slots 8 and 9, so HTL
      // wins over REAG.
      if (slot == 10 && q35In23) d.set(15, n + "." + "HTL", 10);
      else if (d.isGainCurve) d.set(15, n + ". REAG " + D, 112);
      else rearWithLevel(100, 2);
      return;
    case 7:
      if (d.isGainCurve) d.set(15, n + ". REAG " + D, 113);
      else if (q9kIn23) d.set(15, n + ". HTL ", 10);
      else d.set(15, n + ". REAR " + D, 1101);
      return;
    case 11:
    case 100:
      if (d.isGainCurve) d.set(15, n + ". REIG " + D, 101);
      // Runs after the gain label and replaces it when both conditions hold. When neither holds,
      // field 15 stays empty at this step.
      if (q35In23) target("Low Target", 11, 0, ". ");
      return;
    case 12:
    case 101:
      if (d.isGainCurve) d.set(15, n + ". REIG " + D, 102);
      if (q35In23) target("Medium Target", 12, 1, ".");
      return;
    case 13:
    case 102:
      if (d.isGainCurve) d.set(15, n + ". REIG " + D, 103);
      if (q35In23) target("High Target", 13, 2, ".");
      return;
    case 103:
      if (d.isGainCurve) d.set(15, n + ". REIG " + D, 104);
      return;
    case 14:
      d.set(15, n + "." + ". REIG " + D, 103);
      if (isModel(model, {modelQ3K, modelQ5K})) d.set(15, n + "." + "UCL", 14);
      return;
    default:
      d.set(15, n + "." + D, 98);
      return;
  }
}

void labelAnsi92(Decoding& d) {
  // A known setting saves the exchange with the analyzer; 40 stands in when there is no reader
  // either. A reader that returns nullopt counts as 0 below.
  const std::optional<int> setting = d.ctx.knownLevelSetting ? d.ctx.knownLevelSetting
                                     : d.ctx.readLevelSetting ? d.ctx.readLevelSetting()
                                                              : std::optional<int>(40);
  const int L = setting.value_or(0);
  // Each curve lies 10 dB above the one before. With setting 50, curve 3 is 50 + 20 = 70 dB and
  // its code is 5 + 56 + 3 = 64. The code follows the level: setting 60 and curve 2 give 70 dB and
  // 64 too.
  d.set(15, d.num() + ". " + std::to_string(L + 10 * (d.n - 1)) + " dB. " + d.shortDescription,
        static_cast<double>(L / 10 + 56 + d.n));
}

void decodeCategory(Decoding& d, std::int16_t w1) {
  const auto c = static_cast<std::int16_t>(w1 & 0xF000);
  if (d.targetCurve) {
    // c is signed, so 0xE000 and 0xF000 are negative in it; without the cast their cases would not
    // match.
    switch (static_cast<std::uint16_t>(c)) {
      case 0: d.set(16, "NAL-R", 21); break;
      case 0x1000: d.set(16, "POGO", 22); break;
      case 0x2000: d.set(16, "BERGER", 23); break;
      case 0x3000: d.set(16, "1/3 Gain", 24); break;
      case 0x4000: d.set(16, "1/2 Gain", 25); break;
      case 0x5000: d.set(16, "2/3 Gain", 26); break;
      case 0xE000: d.set(16, "Other", 27); break;
      case 0xF000: d.set(16, "Direct", 28); break;
      default: d.set(16, "UnKnown", 14); break;
    }
  } else if (c == 0) {
    d.set(16, "Generic Curve", 4);
  }
}

std::int16_t wordAt(TestDataWords words, int index) {
  // Word 1000 is the last one allowed, even if the span is longer. The exception ends the whole
  // decoding, since decodeCurveHeader catches it.
  if (index < 0 || index >= static_cast<int>(words.size()) || index > 1000)
    throw NumberedError(9, "Subscript out of range");
  return words[static_cast<std::size_t>(index)];
}

void decodeValues(Decoding& d, TestDataWords words, int b, const CurveHeaderWords& w) {
  // Field 17, source level, and the label's tail.
  if (d.ctx.testState == testStateAnsi96 && d.n == 3) d.set(17, " ", " ");
  else if (!d.sourceLevelSet) sourceLevelFromW4(d, w[4]);
  // ANSI 92 labels already carry their level. Elsewhere a level other than 0 is added at the end:
  // a tone curve 1 of an ANSI 96 test with SPL values and w[4] = 9000 reads "1. OSPL90.Tone. SPL
  // 90 dB.".
  if (d.ctx.testState != testStateAnsi92) {
    const std::optional<double> v = storedNumber(d.entry.field(17).code);
    if (v && *v != 0) {
      CurveInfoField& label = d.entry.field(15);
      label.text = label.text.value_or(std::string()) + " " + d.entry.field(17).text.value_or(std::string());
    }
  }
  // Field 18, peak value.
  if (w[5] == noValueWord16) d.set(18, " 0 dB.", 0);
  else if (w[5] == 0) d.set(18, " 0 dB.", "0");
  else d.set(18, numberText(w[5] / 100.0) + " dB.", w[5] / 100.0);
  // Field 19, RMS value.
  if (d.is80Points && w[6] > 0) {
    const std::string t = formatNumber(w[6] / 100.0, "##.##");
    d.set(19, t + " dB.", t);
  } else if (d.is80Points) {
    // A zero or negative word shows as "N/A" but stays readable as the code; curves without 80
    // points get -32768 instead.
    d.set(19, "N/A", static_cast<long long>(w[6]));
  } else {
    d.set(19, "N/A", -32768);
  }
  // Field 20, noise reduction.
  if (w[7] == noValueWord16) {
    d.set(20, "N/A", 0);
  } else {
    // Only the low byte counts. 0 and 1 both show as "OFF" while the code keeps them apart; 16
    // shows as "16X".
    const int v = w[7] & 0xFF;
    d.set(20, (v == 0 || v == 1) ? std::string("OFF") : std::to_string(v) + "X", v);
  }
  // Fields 21 and 22, bias of digital-speech signals.
  const std::optional<double> signal = storedNumber(d.entry.field(1).code);
  if (signal && (*signal == 6 || *signal == 7)) {
    // The ninth word is read for DSPA and DSPI only, so other curves need just eight words in the
    // block.
    const std::int16_t w8 = wordAt(words, b + 8);
    if (w8 == noValueWord16) {
      d.set(21, "N/A", -32768);
      d.set(22, "N/A", -32768);
    } else {
      // The high byte is a signed level in dB, the low byte a frequency in hundreds of Hz: 0xF614
      // gives -10 dB and 20 * 100 = 2000 Hz.
      const int level = static_cast<std::int8_t>((static_cast<std::uint16_t>(w8) >> 8) & 0xFF);
      const int freq = (w8 & 0xFF) * 100;
      d.set(21, std::to_string(level) + " dB.", level);
      d.set(22, std::to_string(freq) + " Hz.", freq);
    }
  } else {
    d.set(21, "N/A", -32768);
    d.set(22, "N/A", -32768);
  }
}

}  // namespace

void decodeCurveHeader(CurveDecodeContext& context, TestDataWords testData, std::int16_t blockOffset,
                       std::int16_t curveNumber, std::uint8_t readingMode, std::uint8_t slotCode,
                       std::int16_t analyzerState) {
  try {
    CurveHeaderWords w{};
    // All eight words are read into a local copy before any table is touched, so a block that ends
    // too early leaves the old header and entry whole.
    for (int i = 0; i < 8; ++i) w[static_cast<std::size_t>(i)] = wordAt(testData, blockOffset + i);
    context.tables.curveHeaderTable.at(curveNumber) = w;

    // Every decoding starts from an empty entry, so a slot used before keeps
    // nothing of the curve it held.
    CurveInfoEntry& entry = context.tables.curveInfoTable.entry(curveNumber);
    entry = CurveInfoEntry{};

    Decoding d{.ctx = context, .entry = entry, .n = curveNumber};
    decodeSignalKind(d, w[0], w[1]);
    decodePointCount(d, w[0]);
    decodeBitFields(d, w[0], w[1]);
    // Needs fields 1 and 9, so it follows the bit fields and comes before the labels that embed
    // it, for example "Tone. SPL".
    d.shortDescription = entry.field(1).text.value_or("") + ". " + d.codeText(9);

    // The ANSI 92 test kind takes precedence over the reading mode, so slotCode has no effect
    // there.
    if (context.testState == testStateAnsi92) {
      labelAnsi92(d);
    } else if (readingMode == 3) {
      labelRealEar(d, slotCode, analyzerState, w[4]);
    } else {
      labelStandard(d, w[1]);
    }
    // Must follow the label step, which may set targetCurve and may blank field 16.
    decodeCategory(d, w[1]);
    decodeValues(d, testData, blockOffset, w);
  } catch (const std::exception&) {
    // What was written before the failure stays; the decoder reports nothing.
  }
}

void decodeCurveHeader(TestDataWords testData, std::int16_t blockOffset, std::int16_t curveNumber,
                       std::uint8_t readingMode, std::uint8_t slotCode, std::int16_t analyzerState) {
  CouplerTestState& state = couplerTestState();
  // Passing the program-wide levels lets them last from one curve's call to the next. No known
  // setting is given, so each ANSI 92 curve reads it from the analyzer and may open a message box.
  CurveDecodeContext context{state.tables, state.testState, identifiedAnalyzerModel(), &state.realEarTargetLevels,
                             [] { return getAnalyzerParam(12); }};
  decodeCurveHeader(context, testData, blockOffset, curveNumber, readingMode, slotCode, analyzerState);
}

void ClearCrvInfo(CurveInfoTable& table, std::int16_t curveNumber) {
  // Fields 1, 6, 9, 11, 13, 15, 18, 21 and 22 are left out and keep their values; the real-ear
  // target label depends on 11 being among them.
  static constexpr int cleared[] = {2, 3, 4, 5, 7, 8, 10, 12, 14, 16, 17, 19, 20};
  try {
    CurveInfoEntry& entry = table.entry(curveNumber);
    for (int k : cleared) {
      entry.field(k).text = std::string();
      entry.field(k).code = jet::Value();
    }
  } catch (const std::exception&) {
  }
}

// Several codes share one text, such as 2 and 15 for "13 Zinc-Air", so a code cannot be recovered
// from its text. Codes 4 to 7 fall through to the default.
std::string getBattTypeOV(std::int16_t code) {
  switch (code) {
    case 0: case 8: case 21: return "None";
    case 1: case 14: return "13 Mercury";
    case 2: case 15: return "13 Zinc-Air";
    case 3: case 13: return "13 Silver";
    case 9: return "10A/230 Zinc";
    case 10: return "312 Silver";
    case 11: return "312 Mercury";
    case 12: return "312 Zinc-Air";
    case 16: return "76 Silver";
    case 17: return "675 Mercury";
    case 18: return "675 Zinc-Air";
    case 19: return "41 Mercury";
    case 20: return "AA";
    default: return "Not Specified";
  }
}

std::optional<int> getAnalyzerParam(std::int16_t parameterNumber) {
  const int port = shellState().analyzerPortIndex;
  try {
    for (;;) {
      // A reply that fails or lacks the setting word is a failed exchange
      // too: its zeros would read as the 40 dB setting.
      if (sendCommand(cmdReadParameter, 1, {parameterNumber}, port) == linkOk && !getReplyData(port).shortOf(3)) {
        const std::int16_t setting = replyBuffer()[2];
        // Setting 0 is 40 dB and 2 is 60 dB; any other value reads as 50. The mapping is the same
        // whatever parameter number was asked for.
        return setting == 0 ? 40 : setting == 2 ? 60 : 50;
      }
      // There is no limit on retries: the caller waits until an exchange succeeds or the operator
      // declines.
      const BoxAnswer answer = messageBox("Could not communicate with a Yarvix instrument.",
                                          BoxButtons::RetryCancel | BoxIcon::Critical, "Communication Error");
      if (answer != BoxAnswer::Retry) return std::nullopt;
    }
  } catch (const std::exception&) {
    // An exception, unlike a failed exchange, ends the loop without offering a retry.
    messageBox("An error occured while initializing New Test.", BoxButtons::OK);
    return std::nullopt;
  }
}

std::int16_t identifiedAnalyzerModel() { return linkState().analyzerPortModel; }

}  // namespace orvalis
