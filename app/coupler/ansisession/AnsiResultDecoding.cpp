/*
 * Turns 16-bit words, read by their fixed positions, into measured values and test settings. Three
 * decoders fill structures the caller passes in: one takes the test settings, one the large result
 * block with its curves and parameters, one the battery reply. Several branches leave a field as
 * they found it, so what the caller put there beforehand can survive decoding. Both the settings
 * decoder and the result decoder write the HFA selection, so the later call decides it. Within the
 * result block the order matters, because two parameters are computed from ones decoded just
 * before them.
 */
#include "ansisession/AnsiResultDecoding.h"

#include <cmath>

#include "link/InstrumentModels.h"
#include "shell/TextConversion.h"

namespace orvalis::ansi {

namespace {

constexpr std::int16_t noWord = -32768;

float oneDecimal(double v) { return static_cast<float>(roundHalfEven(v, 1)); }

// A position outside the block reads as 0, so a short block decodes as if its tail were zeros
// instead of reading past the end.
std::int16_t at(std::span<const std::int16_t> block, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < block.size() ? block[static_cast<std::size_t>(index)] : 0;
}

// 0 gives 0, the no-value word -999, anything else hundredths.
float zeroNoneOrHundredths(std::int16_t w) {
  // Zero and the no-value word are sorted out first, since the division alone would turn -32768
  // into a level of -327.7.
  if (w == 0) return 0.0f;
  if (w == noWord) return noValue;
  return hundredths(w);
}

// The frequency of point j of a 64-point curve.
int frequencyOf64Point(int j) {
  // Points run in 100 Hz steps from 200 Hz (j = 0) to 5600 Hz (j = 54); the last nine, j = 55 to
  // 63, take their uneven steps from the table.
  static constexpr std::array<int, 9> top{5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  return j <= 54 ? (j + 2) * 100 : top[static_cast<std::size_t>(j - 55)];
}

// The level is accepted in whole units or in hundredths, so 50 and 5000 give the same type; any
// other level gives 0.
std::int32_t aidTypeFromLinearLevel(std::int16_t level) {
  if (level == 50 || level == 5000) return aidLinear50;
  if (level == 60 || level == 6000) return aidLinear60;
  return 0;
}

}  // namespace

// Gives one decimal: 10537 becomes 105.4. The no-value word is not recognised here, so callers
// test for it first.
float hundredths(std::int16_t word) { return oneDecimal(static_cast<double>(word) / 100.0); }

std::int32_t noiseReductionFromFactor(std::int16_t factor) {
  switch (factor) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return 0;
  }
}

void decodeAnsiTestSettings(std::int32_t ansiType, const std::array<std::int16_t, 16>& w, AnsiTestSettings& s) {
  // The range test relies on the ansiType constants ascending by year; a type outside them leaves
  // the settings untouched.
  if (ansiType < ansi1987 || ansiType > ansi2003) return;
  const std::int16_t kind = w[1];
  if (ansiType == ansi1987) {
    // The adaptive code depends on the test type: 3 here, 2 in the branches below. Codes not
    // listed fall back to plain AGC.
    s.aidType = kind == 0 ? aidTypeFromLinearLevel(w[2]) : kind == 1 ? aidAgc : kind == 3 ? aidAdaptiveAgc : aidAgc;
  } else if (ansiType == ansi1996) {
    s.aidType = kind == 0 ? aidTypeFromLinearLevel(w[2]) : kind == 1 ? aidAgc : kind == 2 ? aidAdaptiveAgc : aidAgc;
  } else if (kind != 3) {
    // For this type, kind 3 keeps the aid type already in the settings.
    s.aidType = kind == 0 ? aidLinear : kind == 1 ? aidAgc : kind == 2 ? aidAdaptiveAgc : aidAgc;
  }
  s.telecoil = w[3] == 1;
  // The codes skip selection 2, which is what an unlisted code gives: 1 stays 1, but 2 becomes 3.
  switch (w[4]) {
    case 1: s.hfaSelection = 1; break;
    case 2: s.hfaSelection = 3; break;
    case 3: s.hfaSelection = 4; break;
    case 4: s.hfaSelection = 5; break;
    case 5: s.hfaSelection = 6; break;
    default: s.hfaSelection = 2; break;
  }
  // The words from 5 on are not read for this type, and their settings keep their earlier values.
  if (ansiType == ansi1987) return;
  s.check12dB = w[5] == 1;
  s.ear = w[6] == 2 ? 1 : 2;
  if (ansiType == ansi2003) s.agcSwitching = w[7] == 1;
  s.io250 = w[8] == 1;
  s.io500 = w[9] == 1;
  s.io1k = w[10] == 1;
  s.io2k = w[11] == 1;
  s.io4k = w[12] == 1;
}

void decodeAnsiResultBlock(std::span<const std::int16_t> block, std::int32_t ansiType, std::int16_t model,
                           AnsiMeasuredValues& v, AnsiTestSettings& settings) {
  // Curves: OSPL90, response, SPLITS, each behind an eight-word header.
  static constexpr std::array<int, 3> firstPoint{22, 112, 281};
  std::array<bool, 3> holdsData{};
  float maxLevel = noValue;
  int maxFrequency = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    const int p = firstPoint[c];
    AnsiCurve& curve = v.curves[c];
    // The first header word, eight before the first point, tells the layout: any of bits 10 to 12
    // set means 80 points, otherwise 64. Even 80 points from 22 end at word 101, just before the
    // parameter at 102.
    const bool eightyPoints = (at(block, p - 8) & 0x1C00) != 0;
    const int count = eightyPoints ? 80 : 64;
    for (int j = 0; j < count; ++j) {
      const std::int16_t w = at(block, p + j);
      float level = 0.0f;
      if (w == noWord) {
        level = noValue;
      } else if (w != 0) {
        level = hundredths(w);
        // Only a word that is neither zero nor no-value counts as data; a curve without one keeps
        // its earlier dataState at the end.
        holdsData[c] = true;
      }
      const int frequency = eightyPoints ? (j + 1) * 100 : frequencyOf64Point(j);
      // Slots are 100 Hz apart, so 200 Hz goes to slot 1 and 8000 Hz to slot 79. With 64 points
      // the slots between the wider steps are not written.
      const std::size_t slot = static_cast<std::size_t>(frequency / 100 - 1);
      curve.frequency[slot] = static_cast<std::int16_t>(frequency);
      if (eightyPoints) curve.inputLevel[slot] = 50.0f;
      curve.level[slot] = level;
      // The strict comparison keeps the lowest frequency when several points share the maximum.
      if (c == 0 && level != noValue && level > maxLevel) {
        maxLevel = level;
        maxFrequency = frequency;
      }
    }
  }
  if (maxLevel != noValue) {
    v.osplMax = maxLevel;
    if (maxFrequency != 0 && maxFrequency != -999) v.osplMaxFrequency = static_cast<std::int16_t>(maxFrequency);
  }

  // Input/output points.
  const auto ioPoint = [&](AnsiIOCurve& curve, std::size_t i, std::int16_t w, float input) {
    // Unlike most parameters below, a zero here means no point, not a level of 0.
    if (w == 0 || w == noWord) {
      curve.inputLevel[i] = noValue;
      curve.outputLevel[i] = noValue;
    } else {
      curve.dataState = 1;
      curve.inputLevel[i] = input;
      curve.outputLevel[i] = hundredths(w);
    }
  };
  if (ansiType == ansi1987) {
    // Nine inputs from 50 to 90 in steps of 5 fill slots 0 to 8; the other types put the same
    // inputs in slots 1 to 9 and leave slot 0 alone.
    for (int i = 0; i <= 8; ++i) ioPoint(v.ioCurves[0], static_cast<std::size_t>(i), at(block, 202 + i), 50.0f + 5.0f * i);
  } else {
    for (int k = 0; k < 5; ++k)
      for (int i = 1; i <= 9; ++i)
        ioPoint(v.ioCurves[static_cast<std::size_t>(k)], static_cast<std::size_t>(i), at(block, 213 + 10 * k + i),
                45.0f + 5.0f * i);
  }

  // Parameters.
  switch (at(block, 3)) {
    case 800: settings.hfaSelection = 2; break;
    case 1250: settings.hfaSelection = 3; break;
    case 1600: settings.hfaSelection = 4; break;
    case 2000: settings.hfaSelection = 5; break;
    default: settings.hfaSelection = 1; break;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    const int k = static_cast<int>(i);
    v.thd[i] = zeroNoneOrHundredths(at(block, 195 + k));
    const std::int16_t f = at(block, 6 + k);
    v.distortionFrequency[i] = f == noWord ? -999 : f;
  }
  v.distortionSourceLevel = {70, 70, 65};
  const bool exactRange = model == modelQ9K || model == modelKL86;
  // Except for the two exact models, the range is narrowed by one at each end: f1 goes up by 1, f2
  // down by 1.
  if (at(block, 193) != noWord) v.f1 = static_cast<std::int16_t>(at(block, 193) + (exactRange ? 0 : 1));
  if (at(block, 194) != noWord) v.f2 = static_cast<std::int16_t>(at(block, 194) - (exactRange ? 0 : 1));
  v.fogSourceLevel = zeroNoneOrHundredths(at(block, 10));
  v.fog = zeroNoneOrHundredths(at(block, 103));
  const std::int16_t ospl = at(block, 102);
  if (ospl == 0) v.hfaOspl90 = 0.0f;
  else if (ospl != noWord) v.hfaOspl90 = hundredths(ospl);
  const std::int16_t target = at(block, 12);
  if (target == 0) {
    v.rtgTarget = 0.0f;
  } else if (target == noWord) {
    // With no target sent, it is derived as HFA OSPL90 less 77, so 110.0 gives 33.0. This needs
    // hfaOspl90 decoded above.
    v.rtgTarget = v.hfaOspl90 != noValue ? oneDecimal(static_cast<double>(v.hfaOspl90) - 77.0) : noValue;
  } else {
    v.rtgTarget = hundredths(target);
  }
  v.rtgMeasured = zeroNoneOrHundredths(at(block, 13));
  if (ansiType == ansi1987) {
    const std::int16_t w = at(block, 11);
    v.hfaSplits = w == noWord ? noValue : hundredths(w);
  } else {
    const std::int16_t w = at(block, 361);
    v.hfaSplits = w == noWord ? noValue : hundredths(w);
    // Uses the rtgMeasured decoded above: 95.0 against a gain of 33.0 gives 95.0 - 93.0 = 2.0. If
    // either is absent, so is the result.
    v.rsets = v.hfaSplits == noValue || v.rtgMeasured == noValue
                  ? noValue
                  : oneDecimal(static_cast<double>(v.hfaSplits) - (static_cast<double>(v.rtgMeasured) + 60.0));
  }
  const std::int16_t limit = at(block, 192);
  if (limit == 0) v.responseLimit = 0.0f;
  else if (limit != noWord) v.responseLimit = hundredths(limit);
  const std::int16_t current = at(block, 198);
  if (current == 0) v.batteryCurrent = 0.0f;
  else if (current != 32767 && current != noWord) v.batteryCurrent = hundredths(current);
  v.ein = zeroNoneOrHundredths(at(block, 200));

  static constexpr std::array<std::int16_t, 5> arFrequencies{250, 500, 1000, 2000, 4000};
  if (ansiType == ansi1987) {
    // This type has a single attack/release pair, stored in the 2000 Hz row and marked measured
    // even when both times are absent.
    AnsiAttackRelease& row = v.attackRelease[3];
    row.frequency = 2000;
    const std::int16_t a = at(block, 211), r = at(block, 212);
    row.attackTime = a == noWord ? noValue : static_cast<float>(a);
    row.releaseTime = r == noWord ? noValue : static_cast<float>(r);
    row.measured = 1;
  } else {
    for (std::size_t k = 0; k < 5; ++k) {
      AnsiAttackRelease& row = v.attackRelease[k];
      row.frequency = arFrequencies[k];
      // Times are taken as whole numbers, not hundredths. One nonzero time is enough to mark the
      // row; nothing here clears an earlier mark.
      const auto time = [&](std::int16_t w, float& field) {
        if (w == 0) {
          field = 0.0f;
        } else if (w == noWord) {
          field = noValue;
        } else {
          field = static_cast<float>(w);
          row.measured = 1;
        }
      };
      time(at(block, 263 + static_cast<int>(k)), row.attackTime);
      time(at(block, 268 + static_cast<int>(k)), row.releaseTime);
    }
  }

  for (std::size_t c = 0; c < 3; ++c)
    if (holdsData[c]) v.curves[c].dataState = 5;
}

void decodeBatteryReply(std::int16_t model, std::int16_t word0, std::int16_t word1, AnsiTestSettings& s) {
  // On this model the first word alone names the battery, and 0 means none. Other models not
  // handled below leave the settings unchanged.
  if (model == modelKL82) {
    s.battery = true;
    switch (word0) {
      case 0: s.batteryType = -999; s.battery = false; break;
      case 9: s.batteryType = 61; break;
      case 10: s.batteryType = 10; break;
      case 12: s.batteryType = 12; break;
      case 13: s.batteryType = 13; break;
      case 15: s.batteryType = 15; break;
      case 16: s.batteryType = 16; break;
      case 18: s.batteryType = 18; break;
      case 20: s.batteryType = 20; break;
      case 22: s.batteryType = 67; break;
      default: s.batteryType = 99; break;
    }
  } else if (model == modelQ3K || model == modelQ5K) {
    s.battery = true;
    static constexpr std::array<std::int32_t, 9> zinc{61, 63, 12, 15, 37, 18, 41, 65, 67};
    static constexpr std::array<std::int32_t, 9> silver{62, 64, 10, 13, 16, 39, 40, 66, 68};
    if (word0 == 0) {
      s.batteryType = 99;
    } else if (word0 == 2 || word0 == 3) {
      const bool inTable = word1 >= 1 && word1 <= 9;
      const auto& table = word0 == 2 ? zinc : silver;
      // The second word counts from 1: word0 = 2 with word1 = 4 reads zinc[3], type 15. Outside 1
      // to 9 the type is 50 or 51, according to the table chosen.
      s.batteryType = inTable ? table[static_cast<std::size_t>(word1 - 1)] : (word0 == 2 ? 50 : 51);
    } else {
      s.batteryType = 99;
      s.battery = false;
    }
  }
}

}  // namespace orvalis::ansi
