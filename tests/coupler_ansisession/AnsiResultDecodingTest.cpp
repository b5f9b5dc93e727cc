// Decoding the analyzer's settings reply, result block and battery reply.
#include <gtest/gtest.h>

#include <vector>

#include "ansisession/AnsiResultDecoding.h"
#include "link/InstrumentModels.h"

namespace orvalis::ansi {
namespace {

// Hand-built word blocks go through the decoders, and the fields that come out are compared with
// worked values. A Block starts as 1001 zero words and its chained setter changes just the ones a
// check is about, so every other word decodes as zero, not as missing; -32768 marks a missing
// reading. Most checks use decode(), which starts from cleared values. Those asking what the
// decoder leaves alone fill a Decoded first and call decodeAnsiResultBlock on it directly. The
// battery and settings replies are decoded into an AnsiTestSettings alone.
struct Block {
  std::vector<std::int16_t> words = std::vector<std::int16_t>(1001, 0);
  Block& set(int index, std::int16_t value) {
    words[static_cast<std::size_t>(index)] = value;
    return *this;
  }
};

// Decoded as a read does: from cleared values.
struct Decoded {
  Decoded() { clearMeasurements(values); }
  AnsiMeasuredValues values;
  AnsiTestSettings settings;
};

Decoded decode(const Block& b, std::int32_t type = ansi1996, std::int16_t model = modelKL82) {
  Decoded d;
  decodeAnsiResultBlock(b.words, type, model, d.values, d.settings);
  return d;
}

// Levels arrive in hundredths: 11050 is 110.50 dB, and less 77 dB that gives the target of 33.5.
// With both words missing there is nothing to derive it from.
TEST(AnsiResultBlock, ParametersFollowTheirWords) {
  // The target comes from the HFA OSPL90 when the analyzer has none.
  EXPECT_FLOAT_EQ(decode(Block{}.set(102, 11050).set(12, -32768)).values.rtgTarget, 33.5f);
  EXPECT_EQ(decode(Block{}.set(102, -32768).set(12, -32768)).values.rtgTarget, noValue);
  // The difference is HFA SPLITS less 60 dB less word 13: 95 - 60 - 40 = -5. A zero in word 13
  // still counts as a reading and gives 35, while a missing one leaves no value.
  const Decoded splits = decode(Block{}.set(361, 9500).set(13, 4000));
  EXPECT_FLOAT_EQ(splits.values.hfaSplits, 95.0f);
  EXPECT_FLOAT_EQ(splits.values.rsets, -5.0f);
  EXPECT_EQ(decode(Block{}.set(361, 9500).set(13, -32768)).values.rsets, noValue);
  EXPECT_FLOAT_EQ(decode(Block{}.set(361, 9500).set(13, 0)).values.rsets, 35.0f);
  // On a KL82 the limits move inward by 1 Hz, 300 to 301 and 5000 to 4999; a Q9K's are taken as
  // sent. A missing F1 must become -999 itself, without the added 1.
  EXPECT_EQ(decode(Block{}.set(193, 300).set(194, 5000), ansi1996, modelKL82).values.f1, 301);
  EXPECT_EQ(decode(Block{}.set(193, 300).set(194, 5000), ansi1996, modelKL82).values.f2, 4999);
  EXPECT_EQ(decode(Block{}.set(193, 300).set(194, 5000), ansi1996, modelQ9K).values.f1, 300);
  EXPECT_EQ(decode(Block{}.set(193, 300).set(194, 5000), ansi1996, modelQ9K).values.f2, 5000);
  EXPECT_EQ(decode(Block{}.set(193, -32768)).values.f1, -999);
  EXPECT_EQ(decode(Block{}.set(198, 32767)).values.batteryCurrent, noValue);
  EXPECT_EQ(decode(Block{}.set(198, 0)).values.batteryCurrent, 0.0f);
  EXPECT_EQ(decode(Block{}.set(3, 1000)).settings.hfaSelection, 1);
  EXPECT_EQ(decode(Block{}.set(3, 500)).settings.hfaSelection, 1);
  EXPECT_EQ(decode(Block{}.set(3, 1600)).settings.hfaSelection, 4);
  EXPECT_EQ(decode(Block{}.set(195, 0)).values.thd[0], 0.0f);
  EXPECT_EQ(decode(Block{}.set(6, 0)).values.distortionFrequency[0], 0);
  EXPECT_FLOAT_EQ(decode(Block{}.set(196, 125)).values.thd[1], 1.2f);  // 1.25 goes to the even tenth
}

TEST(AnsiResultBlock, SixtyFourPointCurvesKeepTheSlotsNoPointReaches) {
  Block b;
  for (int j = 0; j < 64; ++j) b.set(22 + j, static_cast<std::int16_t>(10000 + j * 10));
  Decoded d;
  // Marker values show which slots the decoder writes. Cleared values would not tell a skipped
  // slot from one written as empty.
  d.values.curves[0].level.fill(-1.0f);
  d.values.curves[0].inputLevel.fill(-2.0f);
  decodeAnsiResultBlock(b.words, ansi1996, modelKL82, d.values, d.settings);
  const AnsiCurve& c = d.values.curves[0];
  // Slots are 100 Hz apart, so frequency f sits at f / 100 - 1. The 64 points leave these 16 of
  // the 80 slots untouched.
  for (int f : {100, 5700, 6100, 6200, 6400, 6600, 6800, 6900, 7000, 7200, 7300, 7400, 7600, 7700, 7800, 7900})
    EXPECT_EQ(c.level[static_cast<std::size_t>(f / 100 - 1)], -1.0f) << f;
  EXPECT_FLOAT_EQ(c.level[1], 100.0f);    // 200 Hz, point 0
  EXPECT_FLOAT_EQ(c.level[79], 106.3f);   // 8000 Hz, point 63
  EXPECT_FLOAT_EQ(c.level[62], 105.8f);   // 6300 Hz, point 58
  EXPECT_EQ(c.inputLevel[1], -2.0f);
  EXPECT_EQ(c.dataState, 5);
  EXPECT_FLOAT_EQ(d.values.osplMax, 106.3f);
  EXPECT_EQ(d.values.osplMaxFrequency, 8000);
}

TEST(AnsiResultBlock, EightyPointCurvesAndTheirMaximum) {
  Block b;
  // With these bits in words 104 and 14, a word's offset within its curve is its slot: offset 9 is
  // 1000 Hz.
  b.set(104, 0x0400);
  b.set(112 + 9, 3000).set(112 + 10, -32768);
  b.set(14, 0x1000);
  // Two equal peaks, at 500 and 1000 Hz, settle which one the maximum reports.
  b.set(22 + 4, 12000).set(22 + 9, 12000);
  const Decoded d = decode(b);
  EXPECT_FLOAT_EQ(d.values.curves[1].level[9], 30.0f);
  EXPECT_EQ(d.values.curves[1].level[10], noValue);
  EXPECT_EQ(d.values.curves[1].level[0], 0.0f);
  EXPECT_EQ(d.values.curves[1].inputLevel[0], 50.0f);
  EXPECT_EQ(d.values.osplMaxFrequency, 500);  // of equal levels the lowest frequency
  EXPECT_EQ(d.values.curves[2].dataState, 0);
}

// With no valid point the old maximum stays, so a caller has to clear the values before a read or
// it keeps the previous result.
TEST(AnsiResultBlock, AnEmptyOsplCurveLeavesItsMaximum) {
  Block b;
  for (int j = 0; j < 64; ++j) b.set(22 + j, -32768);
  Decoded d;
  d.values.osplMax = 99.0f;
  d.values.osplMaxFrequency = 1200;
  decodeAnsiResultBlock(b.words, ansi2003, modelQ3K, d.values, d.settings);
  EXPECT_EQ(d.values.osplMax, 99.0f);
  EXPECT_EQ(d.values.osplMaxFrequency, 1200);
  EXPECT_EQ(d.values.curves[0].dataState, 0);
}

TEST(AnsiResultBlock, The1987LayoutUsesItsOwnWords) {
  Block b;
  // Word 361 is filled as a decoy: this edition must take HFA SPLITS from word 11, giving 88 and
  // not 95.
  b.set(11, 8800).set(361, 9500).set(202, 9000).set(210, 11000).set(211, 12).set(212, -32768);
  Decoded d;
  d.values.rsets = 7.0f;
  decodeAnsiResultBlock(b.words, ansi1987, modelKL82, d.values, d.settings);
  EXPECT_FLOAT_EQ(d.values.hfaSplits, 88.0f);
  EXPECT_EQ(d.values.rsets, 7.0f);
  EXPECT_FLOAT_EQ(d.values.ioCurves[0].outputLevel[0], 90.0f);
  // Inputs rise in 5 dB steps from 50 dB in slot 0, so slot 8 is 50 + 8 * 5 = 90. In the later
  // editions 50 dB is slot 1 and 90 dB slot 9.
  EXPECT_EQ(d.values.ioCurves[0].inputLevel[8], 90.0f);
  EXPECT_EQ(d.values.ioCurves[0].outputLevel[9], noValue);
  EXPECT_EQ(d.values.ioCurves[0].dataState, 1);
  EXPECT_EQ(d.values.attackRelease[3].attackTime, 12.0f);
  EXPECT_EQ(d.values.attackRelease[3].releaseTime, noValue);
  EXPECT_EQ(d.values.attackRelease[0].measured, 0);
}

TEST(AnsiResultBlock, InputOutputCurvesOfTheLaterEditions) {
  Block b;
  b.set(243 + 1, 8000).set(243 + 9, 11000).set(265, 5).set(270, 60);
  const Decoded d = decode(b, ansi2003);
  const AnsiIOCurve& c = d.values.ioCurves[3];
  EXPECT_EQ(c.inputLevel[1], 50.0f);
  EXPECT_FLOAT_EQ(c.outputLevel[1], 80.0f);
  EXPECT_EQ(c.inputLevel[9], 90.0f);
  // A zero output word means no reading here, whereas a zero in a response curve stays 0 dB and a
  // zero attack time stays 0.
  EXPECT_EQ(c.outputLevel[0], noValue);
  EXPECT_EQ(d.values.attackRelease[2].attackTime, 5.0f);
  EXPECT_EQ(d.values.attackRelease[2].releaseTime, 60.0f);
  EXPECT_EQ(d.values.attackRelease[2].measured, 1);
  EXPECT_EQ(d.values.attackRelease[0].attackTime, 0.0f);
}

TEST(AnsiBatteryReply, CodesByModel) {
  struct Case {
    std::int16_t model, w0, w1;
    std::int32_t type;
    bool option;
  };
  // Columns are model, the two reply words, the battery type and whether the option is on. Type 99
  // occurs with the option both on and off, so the two results are checked separately.
  const std::vector<Case> cases = {
      {modelKL82, 0, 0, -999, false}, {modelKL82, 11, 0, 99, true},  {modelKL82, 22, 0, 67, true},
      {modelQ5K, 2, 12, 50, true},    {modelQ5K, 3, 0, 51, true},    {modelQ5K, 5, 1, 99, false},
      {modelQ5K, 0, 0, 99, true},     {modelQ3K, 3, 5, 16, true},    {modelQ3K, 2, 9, 67, true},
  };
  for (const Case& c : cases) {
    AnsiTestSettings s;
    decodeBatteryReply(c.model, c.w0, c.w1, s);
    EXPECT_EQ(s.batteryType, c.type) << c.model << " " << c.w0 << " " << c.w1;
    EXPECT_EQ(s.battery, c.option) << c.model << " " << c.w0 << " " << c.w1;
  }
  AnsiTestSettings untouched;
  untouched.batteryType = 13;
  // A Q9K reply leaves the battery type as it was.
  decodeBatteryReply(modelQ9K, 0, 0, untouched);
  EXPECT_EQ(untouched.batteryType, 13);
}

TEST(AnsiTestSettingsReply, DecodingByEdition) {
  EXPECT_EQ(noiseReductionFromFactor(6), 0);
  // The result is the power of two: 16 is 2 to the 4th, so 4. A factor such as 6, which is no
  // power of two, gives 0.
  EXPECT_EQ(noiseReductionFromFactor(16), 4);
  EXPECT_EQ(noiseReductionFromFactor(2), 1);
  struct Case {
    std::int32_t type;
    std::int16_t w1, w2;
    std::int32_t aidType;
  };
  // The same first word means different aid types by edition: 2 gives type 1 in edition 1 but type
  // 2 in edition 2. When it is 0, the second word decides.
  for (const Case& c : std::vector<Case>{{1, 0, 5000, 6}, {1, 0, 55, 0}, {1, 2, 0, 1}, {1, 3, 0, 2}, {2, 0, 60, 7},
                                         {2, 2, 0, 2}, {3, 3, 0, 4}, {3, 0, 0, 0}}) {
    AnsiTestSettings s;
    // Starting from 4 shows that the cases expecting 0 really overwrite the aid type.
    s.aidType = 4;
    std::array<std::int16_t, 16> w{};
    w[1] = c.w1;
    w[2] = c.w2;
    decodeAnsiTestSettings(c.type, w, s);
    EXPECT_EQ(s.aidType, c.aidType) << c.type << " " << c.w1 << " " << c.w2;
  }
  // Words and selections are not in step: 5 gives selection 6, the same pair the parameter set-up
  // writes, and the unlisted 7 falls back to 2 as 0 does.
  for (const auto& [word, hfa] : std::vector<std::pair<std::int16_t, std::int32_t>>{{0, 2}, {1, 1}, {7, 2}, {5, 6}}) {
    AnsiTestSettings s;
    std::array<std::int16_t, 16> w{};
    w[4] = word;
    decodeAnsiTestSettings(2, w, s);
    EXPECT_EQ(s.hfaSelection, hfa) << word;
  }
  // The 1987 sequence reports no ear, 12 dB check, AGC switching or I/O frequencies.
  AnsiTestSettings s;
  s.ear = 1;
  s.check12dB = true;
  s.agcSwitching = true;
  s.io2k = true;
  std::array<std::int16_t, 16> w{};
  decodeAnsiTestSettings(1, w, s);
  EXPECT_EQ(s.ear, 1);
  EXPECT_TRUE(s.check12dB && s.agcSwitching && s.io2k);
  w[6] = 2;
  w[7] = 1;
  w[8] = 1;
  // The later layout does replace the I/O frequencies: the 2 kHz flag set above is cleared by its
  // zero word.
  decodeAnsiTestSettings(3, w, s);
  EXPECT_EQ(s.ear, 1);
  EXPECT_TRUE(s.agcSwitching);
  EXPECT_TRUE(s.io250);
  EXPECT_FALSE(s.io2k);
}

}  // namespace
}  // namespace orvalis::ansi
