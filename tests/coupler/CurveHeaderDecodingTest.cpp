// Curve header words into curve information fields: labels, codes, the
// source-level tail, the bit fields that depend on the point count, the
// real-ear target slot, and what a failing decode leaves behind.
#include <gtest/gtest.h>

#include "link/InstrumentModels.h"
#include "coupler/CurveHeaderDecoder.h"

namespace orvalis {
namespace {

// The code is checked beside the text because one text can stand for several codes: field 1 reads
// "Tone" with code "1" or "3", and field 20 reads "OFF" with 0 or 1.
struct Expect {
  int field;
  std::string text;
  jet::Value code;
};

// Cases are filled in by position, so the order of the members matters. The last three have
// defaults, and a case names them only when the model, reading mode or slot affects the decoding.
struct HeaderCase {
  const char* name;
  std::array<std::int16_t, 9> words;  // w0..w7 and the bias word
  std::int32_t testState = testStateAnsi87;
  int curveNumber = 1;
  std::vector<Expect> expected;
  std::int16_t model = modelKL82;
  std::uint8_t readingMode = 0;
  std::uint8_t slot = 0;
};

class HeaderDecoding : public ::testing::TestWithParam<HeaderCase> {};

// Places the nine words of a case at 100 to 108 of an otherwise zero block and decodes them there,
// so a decoder that ignored its header offset would read zeros. The bias word follows w7 directly,
// at header + 8.
TEST_P(HeaderDecoding, FieldsAsDecoded) {
  const HeaderCase& c = GetParam();
  CurveTables tables;
  // Curve numbers count from 1 and the cases go up to curve 3. Both tables need an entry for the
  // number, since a decode into a table that is too small writes nothing and throws nothing.
  tables.curveInfoTable.redim(3);
  tables.curveHeaderTable.redim(3);
  AnalyzerTestData block{};
  for (int i = 0; i < 9; ++i) block[static_cast<std::size_t>(100 + i)] = c.words[static_cast<std::size_t>(i)];
  std::array<double, 3> targets{};
  // The lambda stands in for the analyzer's level setting, so no instrument is needed. It answers
  // 50, yet the ANSI 92 case expects 60 dB in the label of curve 2: the label does not simply
  // repeat the setting.
  CurveDecodeContext context{tables, c.testState, c.model, &targets, [] { return std::optional<int>(50); }};
  decodeCurveHeader(context, TestDataWords(block), 100, static_cast<std::int16_t>(c.curveNumber), c.readingMode,
                    c.slot, 0);
  const CurveInfoEntry& entry = tables.curveInfoTable.entry(c.curveNumber);
  for (const Expect& e : c.expected) {
    // A field without a text shows as "<null>", which keeps it apart from a field whose text is
    // empty.
    EXPECT_EQ(entry.field(e.field).text.value_or("<null>"), e.text) << c.name << " field " << e.field;
    EXPECT_EQ(entry.field(e.field).code, e.code) << c.name << " field " << e.field << " code "
                                                 << entry.field(e.field).code.asText();
  }
  // The eight header words are also kept raw, whatever the decoded fields say. The bias word is
  // not part of that row.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tables.curveHeaderTable.at(c.curveNumber)[static_cast<std::size_t>(i)], c.words[static_cast<std::size_t>(i)]);
}

using V = jet::Value;
// The word for "no value". In w4 it leaves field 17 a single blank with code 0 and takes the level
// off the label, as in "2.Tone. SPL".
constexpr std::int16_t NV = -32768;

// Levels are hundredths of a dB and halves round to the even number: 6050 gives "60 dB." but 6150
// gives "62 dB.". The point count in w0 decides which other words count: 0x0200 alone is a
// 64-point curve, so its weighting and its w6 of 1234 are ignored, while 0x0600 adds the 80-point
// bit and w6 of 50 becomes ".5 dB.". The bias word packs two values: high byte 0xFB is the signed
// number -5, in dB, and low byte 10 counts hundreds of Hz, giving 1000 Hz.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderDecoding,
    ::testing::Values(
        HeaderCase{"tone spl 64 points",
                   {0, 0, 0, 0, 9000, 11000, 0, 0, 0},
                   testStateAnsi87, 1,
                   {{15, "1.Tone. SPL 90 dB.", V(1)}, {1, "Tone", V("1")}, {13, "64 data points", V(1)},
                    {17, "90 dB.", V(90)}, {16, "Generic Curve", V(4)}, {18, "110 dB.", V(110.0)},
                    {19, "N/A", V(-32768)}, {20, "OFF", V(0)}, {21, "N/A", V(-32768)}, {2, "No Distortion", V("No")},
                    {6, "Chamber(Coupler)", V("Chmb")}, {11, "Left/not specified", V("L")}}},
        HeaderCase{"weighted filtering needs 80 points",
                   {0x0200, 0, 0, 0, NV, 0, 1234, 1, 0},
                   testStateAnsi87, 2,
                   {{7, "None", V("n")}, {19, "N/A", V(-32768)}, {17, " ", V(0)}, {15, "2.Tone. SPL", V(1)},
                    {18, " 0 dB.", V("0")}, {20, "OFF", V(1)}}},
        HeaderCase{"80 points weighted power with rms",
                   {0x0600, 0, 0, 0, 6050, NV, 50, 16, 0},
                   testStateAnsi87, 1,
                   {{7, "Weighted Power", V("wp")}, {13, "80 data points", V(2)}, {19, ".5 dB.", V(".5")},
                    {17, "60 dB.", V(60)}, {15, "1.Tone. SPL 60 dB.", V(1)}, {18, " 0 dB.", V(0)},
                    {20, "16X", V(16)}}},
        HeaderCase{"24/40 points, difference values, telecoil",
                   {static_cast<std::int16_t>(0x8800 | 0x40), 2, 0, 0, 6150, 0, 0, 0, 0},
                   testStateAnsi87, 1,
                   {{13, "24/40 data points", V(3)}, {9, "Difference Values", V("Diff.")},
                    {6, "Telecoil", V("Tcoil")}, {11, "Right Ear", V("R")}, {15, "1.Tone. Diff. 62 dB.", V(1)}}},
        HeaderCase{"audiogram curve kind clears its fields",
                   {0x0006, 0x0900, 0, 0, NV, 0, 0, 0, 0},
                   testStateAnsi87, 2,
                   {{15, "2.Audiogram ", V(105)}, {2, "", V()}, {14, "", V()}, {1, "Tone", V("1")}}},
        HeaderCase{"unknown curve kind",
                   {0, 0x0300, 0, 0, NV, 0, 0, 0, 0},
                   testStateAnsi87, 1,
                   {{15, "Unknown", V(19)}}},
        HeaderCase{"digital speech with bias",
                   {1, 0x40, 0, 0, 6500, 0, 0, 0, static_cast<std::int16_t>((0xFB << 8) | 10)},
                   testStateAnsi87, 1,
                   {{1, "DSPA", V("6")}, {21, "-5 dB.", V(-5)}, {22, "1000 Hz.", V(1000)},
                    {15, "1.DSPA. SPL 65 dB.", V(1)}}},
        HeaderCase{"w1 bit 3 counts except on the Q9K",
                   {0, 8, 0, 0, NV, 0, 0, 0, 0}, testStateAnsi87, 1, {{1, "Tone", V("3")}}},
        HeaderCase{"w1 bit 3 ignored on the Q9K",
                   {0, 8, 0, 0, NV, 0, 0, 0, 0}, testStateAnsi87, 1, {{1, "Tone", V("1")}}, modelQ9K},
        HeaderCase{"ANSI 96 curve 3 is SPLITS without a source level",
                   {0, 0, 0, 0, 6500, 0, 0, 0, 0},
                   testStateAnsi96, 3,
                   {{15, "3. SPLITS.Tone. SPL", V(76)}, {17, " ", V(" ")}}},
        HeaderCase{"IEC curve 2 is FOG",
                   {0, 0, 0, 0, 6000, 0, 0, 0, 0},
                   testStateIec, 2, {{15, "2. FOG.Tone. SPL 60 dB.", V(93)}}},
        HeaderCase{"ANSI 92 labels from the level setting",
                   {0, 0, 0, 0, 6000, 0, 0, 0, 0},
                   testStateAnsi92, 2, {{15, "2. 60 dB. Tone. SPL", V(63.0)}}},
        HeaderCase{"real-ear left target names its rule",
                   {0, static_cast<std::int16_t>(0xE000), 0, 0, 6000, 0, 0, 0, 0},
                   10, 1, {{15, "1.L-Target IG 60 dB.", V(104)}, {16, "Other", V(27)}, {17, "60 dB.", V(60)}},
                   modelKL82, 3, 3}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) {
      std::string name = info.param.name;
      // GoogleTest takes only letters, digits and underscores here and needs unique names, so two
      // cases must differ in more than punctuation. "tone spl 64 points" becomes
      // "tone_spl_64_points".
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Decodes twice into the same entry. A pattern that matches no known value must clear the text and
// the code, or the second curve would still be shown as measured by telecoil.
TEST(HeaderDecodingReuse, ASlotUsedBeforeKeepsNothingOfItsEarlierCurve) {
  CurveTables tables;
  tables.curveInfoTable.redim(1);
  tables.curveHeaderTable.redim(1);
  AnalyzerTestData block{};
  CurveDecodeContext context{tables, testStateAnsi87, modelKL82, nullptr, nullptr};
  block[0] = 0x40;  // telecoil
  decodeCurveHeader(context, TestDataWords(block), 0, 1, 0, 0, 0);
  ASSERT_EQ(tables.curveInfoTable.entry(1).field(6).text, "Telecoil");
  // Under the mask 0x00C0, 0 decodes to the chamber and 0x40 to the telecoil; both bits together
  // match neither.
  block[0] = static_cast<std::int16_t>(0xC0 | 0xC000);  // place and value kind that decode to nothing
  decodeCurveHeader(context, TestDataWords(block), 0, 1, 0, 0, 0);
  EXPECT_EQ(tables.curveInfoTable.entry(1).field(6).text, "");
  EXPECT_TRUE(tables.curveInfoTable.entry(1).field(6).code.isNull());
  EXPECT_TRUE(tables.curveInfoTable.entry(1).field(9).code.isNull());
}

TEST(HeaderDecodingFailure, AHeaderPastTheBlockOrATableTooSmallWritesNothing) {
  CurveTables tables;
  tables.curveInfoTable.redim(1);
  tables.curveHeaderTable.redim(1);
  AnalyzerTestData block{};
  // Filled with 7 so that a stray write would show against the zeros of the fresh header table.
  block.fill(7);
  CurveDecodeContext context{tables, testStateAnsi87, modelKL82, nullptr, nullptr};
  // The last word is number 1000. A header at 994 would need 994 to 1001, one too many, so nothing
  // is written, not even the words that do exist.
  decodeCurveHeader(context, TestDataWords(block), 994, 1, 0, 0, 0);
  EXPECT_EQ(tables.curveHeaderTable.at(1)[0], 0);
  EXPECT_EQ(tables.curveInfoTable.entry(1).field(1).text, "");
  decodeCurveHeader(context, TestDataWords(block), 0, 2, 0, 0, 0);  // no entry 2: nothing thrown
  // A digital-speech curve whose bias word lies past the block stops before the bias fields.
  block[993] = 1;
  // A header at 993 just fits, with w7 in word 1000, but its bias word would be 1001. Fields
  // decoded before that point stay, so an entry can be left partly filled.
  block[994] = 0x40;
  block[1000] = 1;
  decodeCurveHeader(context, TestDataWords(block), 993, 1, 0, 0, 0);
  EXPECT_EQ(tables.curveInfoTable.entry(1).field(1).text, "DSPA");
  EXPECT_EQ(tables.curveInfoTable.entry(1).field(20).text, "OFF");
  EXPECT_EQ(tables.curveInfoTable.entry(1).field(21).text, "");
}

// Several codes share a text, such as 3 and 13, so the code cannot be recovered from what is
// shown. Negative codes and those above 21 read "Not Specified", as does 4.
TEST(BatteryTypes, CodesToTexts) {
  const std::pair<std::int16_t, const char*> cases[] = {
      {0, "None"}, {8, "None"}, {21, "None"}, {3, "13 Silver"}, {13, "13 Silver"}, {2, "13 Zinc-Air"},
      {9, "10A/230 Zinc"}, {18, "675 Zinc-Air"}, {20, "AA"}, {4, "Not Specified"}, {-1, "Not Specified"},
      {22, "Not Specified"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(getBattTypeOV(code), text) << code;
}

// The 64-point spacing is uneven: 54 steps cover 200 to 5600 Hz, the next is 200 Hz, and the last
// eight cover 2200 Hz. No single step size gives the frequency of a point. The 80-point curve runs
// from 100 to 8000 Hz.
TEST(PointPlacement, SixtyFourAndEightyPointCurves) {
  EXPECT_EQ(pointFrequency(0, 0), 200);
  EXPECT_EQ(pointFrequency(0, 54), 5600);
  EXPECT_EQ(pointFrequency(0, 55), 5800);
  EXPECT_EQ(pointFrequency(0, 63), 8000);
  // Any of these bits selects the 80-point layout, including 0x0800, which the header text calls
  // "24/40 data points".
  for (std::int16_t bits : {0x0400, 0x0800, 0x0C00, 0x1000, 0x1C00}) {
    EXPECT_EQ(pointCount(bits), 80);
    EXPECT_EQ(pointFrequency(bits, 0), 100);
    EXPECT_EQ(pointFrequency(bits, 79), 8000);
  }
  // Zero is a real measurement and must not be taken for a missing one.
  EXPECT_EQ(levelFromWord(0), 0.0);
  EXPECT_EQ(levelFromWord(-32768), kMissingLevel);
  // A whole level keeps its decimal point and a level below one loses its leading zero.
  EXPECT_EQ(levelText(95.0), "95.");
  EXPECT_EQ(levelText(0.25), ".25");
  EXPECT_EQ(levelText(-1.5), "-1.5");
}

}  // namespace
}  // namespace orvalis
