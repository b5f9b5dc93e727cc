// The header of a curve read live: labels, codes, subtypes and source levels
// as tables of header words.
#include <gtest/gtest.h>

#include "coupler/realear/RtCurveHeader.h"
#include "link/InstrumentModels.h"

namespace orvalis {
namespace {

// Holds the tables a decode has filled, so a test can read them once the decode context is gone.
struct Decoded {
  CurveTables tables;
  const CurveInfoEntry& entry(int slot) const { return tables.curveInfoTable.entry(slot); }
};

// Runs the decoder on a reply that is zero but for the words under test: the two flag words at 1
// and 2 and the source level at 5. The 77 in word 8 is a marker, found again at index 7 of the
// kept header because the kept words start from reply word 1.
Decoded decode(std::int16_t w0, std::int16_t w1, std::int16_t source, std::uint8_t mode, std::uint8_t curve,
               int slot = 2, InstrumentModelCode model = modelKL82, std::int32_t testState = 10) {
  Decoded d;
  // Both tables need their slots before the decoder writes to one.
  d.tables.curveInfoTable.redim(12);
  d.tables.curveHeaderTable.redim(12);
  std::vector<std::int16_t> reply(1001, 0);
  reply[1] = w0;
  reply[2] = w1;
  reply[5] = source;
  reply[8] = 77;
  realear::RtDecodeContext context{d.tables, slot, testState, model, {}};
  realear::decodeRtCurveHeader(context, reply, mode, curve);
  return d;
}

TEST(RtCurveHeaderTest, RealEarLabelsCarryTheSourceLevel) {
  struct Case {
    std::int16_t w1, source;
    std::uint8_t curve;
    const char* label;
    long long code;
    const char* sourceText;
    long long sourceCode;
  };
  // Source levels come in hundredths of a dB and a half goes to the even number: 6550 gives 66,
  // 6450 gives 64. The value -32768 means no level, so the text is one blank and the code 0.
  const Case cases[] = {
      {0x0000, 6600, 0, "2.REUR. Src: 66 dB.", 94, "66 dB.", 66},
      {0x3002, 6600, 3, "2.R-Target IG. Src: 66 dB.", 97, "66 dB.", 66},
      {0x0000, 6550, 3, "2.L-Target IG. Src: 66 dB.", 104, "66 dB.", 66},
      {0x0000, 6450, 1, "2.REAR. Src: 64 dB.", 95, "64 dB.", 64},
      {0x0000, -32768, 2, "2.REIR. Src:  ", 96, " ", 0},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(0x0400, c.w1, c.source, 3, c.curve);
    const CurveInfoEntry& e = d.entry(2);
    EXPECT_EQ(e.field(15).text.value_or(""), c.label);
    EXPECT_EQ(e.field(15).code.asInteger(), c.code) << c.label;
    EXPECT_EQ(e.field(17).text.value_or(""), c.sourceText) << c.label;
    EXPECT_EQ(e.field(17).code.asInteger(), c.sourceCode) << c.label;
    EXPECT_EQ(e.field(13).text.value_or(""), "80 data points");
    EXPECT_EQ(d.tables.curveHeaderTable.at(2)[7], 77);  // the words are kept
  }
  // For the target curve the second flag word also picks the subtype: 0x3002 gives 1/3 Gain, 0
  // gives NAL-R.
  EXPECT_EQ(decode(0x0400, 0x3002, 6600, 3, 3).entry(2).field(16).text.value_or(""), "1/3 Gain");
  EXPECT_EQ(decode(0x0400, 0x3002, 6600, 3, 3).entry(2).field(16).code.asInteger(), 24);
  EXPECT_EQ(decode(0x0400, 0x0000, 6600, 3, 3).entry(2).field(16).text.value_or(""), "NAL-R");
  EXPECT_EQ(decode(0x0400, 0x0000, 6600, 3, 3).entry(2).field(16).code.asInteger(), 21);
}

TEST(RtCurveHeaderTest, TheSignalBitsDependOnTheModel) {
  // The same bit, 0x0008, is code 1 on the Q9K and code 3 on the KL82, though both read as Tone.
  const Decoded q9k = decode(0x0000, 0x0008, 6000, 1, 0, 1, modelQ9K, 3);
  EXPECT_EQ(q9k.entry(1).field(1).text.value_or(""), "Tone");
  EXPECT_EQ(q9k.entry(1).field(1).code.asText(), "1");
  const Decoded kl82 = decode(0x0000, 0x0008, 6000, 1, 0, 1, modelKL82, 3);
  EXPECT_EQ(kl82.entry(1).field(1).code.asText(), "3");
  EXPECT_EQ(kl82.entry(1).field(15).text.value_or(""), "1. Tone. SPL. Src: 60 dB.");
  // 0xC000 does not fit a signed word as a positive number; the cast keeps its bits.
  EXPECT_EQ(decode(static_cast<std::int16_t>(0xC000), 0, 6000, 1, 0).entry(2).field(9).code.asText(), "Diff.");
  EXPECT_EQ(decode(0x0000, 0x0600, 6000, 1, 0).entry(2).field(15).code.asInteger(), 19);
}

}  // namespace
}  // namespace orvalis
