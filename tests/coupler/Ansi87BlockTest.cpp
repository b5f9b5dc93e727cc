// An ANSI S3.22-1987 / ACIC test data block worked into the tables and the
// two windows' fields: the parameter texts, the grids, the curve list and the
// refusals of a block that belongs to another test.
#include <gtest/gtest.h>

#include "Ansi87Fixture.h"
#include "link/InstrumentModels.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/AidTypeCaption.h"

namespace orvalis {
namespace {

struct Captured {
  CurveTables tables;
  CouplerTestWindowModel testWindow;
  TestDataWindowModel dataWindow;
  CaptureVerdict verdict;
};

Captured capture(const AnalyzerTestData& block, Ansi87Inputs inputs) {
  Captured c;
  c.tables.distortionBuffer.assign(2, DistortionPoints{});
  c.verdict = decodeAnsi87Block(block, inputs, c.tables, c.testWindow, c.dataWindow);
  return c;
}

TEST(Ansi87Block, ParameterTextsOfAnAnsiTest) {
  const Captured c = capture(testing::ansi87FixtureBlock(), {testStateAnsi87, 2, modelKL82});
  ASSERT_EQ(c.verdict, CaptureVerdict::Accepted);
  const auto& boxes = c.testWindow.boxes;
  const std::pair<const char*, const char*> expected[] = {
      {"HTType", " ANSI S3.22 - 87"}, {"HAidType", "AGC Aid"}, {"HFogsrc", "60 dB."}, {"HCoil", "OFF"},
      {"HRtgCrv", "35.5 dB."}, {"HRtg", "35.2 dB."}, {"HHfa", "105.5 dBSPL."}, {"HHfa77", "28.5 dB."},
      {"HRLim", "95.5 dBSPL."}, {"HBdrain", "1.2 mA"}, {"HEin", "23.5 dB"}, {"HSpaFog", "At 60 dB. : 35.2 dB."},
      {"HBType", "13 Silver"}, {"hAttack", "5 ms at 2000 hz."}, {"hRelease", "50 ms"},
      {"HMSspl", "Max: 87.25 dB. at 3100 Hz."}};
  for (const auto& [box, text] : expected) EXPECT_EQ(boxes.at(box), text) << box;
  EXPECT_EQ(c.testWindow.caption, "Orvalis - ANSI S3.22 - 87 Test");
  EXPECT_EQ(c.dataWindow.caption, "Orvalis - ANSI S3.22 - 87 Test");
  EXPECT_EQ(c.testWindow.label2.at(4), " ANSI 87 Test Curves");
  EXPECT_EQ(c.testWindow.label2.at(9), "HFA SSPL90-77");

  // Frequency range, distortion and averaging grids.
  EXPECT_EQ(c.testWindow.grid1.textMatrix(0, 0), "F1 (Hz.)");
  // Shown as the analyzer gave them and as they are stored.
  EXPECT_EQ(c.testWindow.grid1.textMatrix(1, 0), " < 200");
  EXPECT_EQ(c.testWindow.grid1.textMatrix(1, 1), " > 5000");
  const char* distortion[3][3] = {{"1.2", "500", "70"}, {"0", "800", "70"}, {"", "1600", "65"}};
  for (int r = 1; r <= 3; ++r)
    for (int col = 0; col < 3; ++col) EXPECT_EQ(c.testWindow.grid2.textMatrix(r, col), distortion[r - 1][col]);
  EXPECT_EQ(c.testWindow.grid5.textMatrix(0, 2), "2500");

  // Parameter table entries the saver reads by number.
  const TestParamTable& p = c.tables.testParamTable;
  EXPECT_EQ(p.entry(1), jet::Value(200));
  EXPECT_EQ(p.entry(3), jet::Value(1.2));
  // A distortion the analyzer did not give is stored as not measured.
  EXPECT_EQ(p.entry(9), jet::Value(-32768));
  EXPECT_EQ(p.entry(12), jet::Value(1));
  EXPECT_EQ(p.entry(15), jet::Value(35.2));
  EXPECT_TRUE(p.entry(18).isNull());
  EXPECT_EQ(p.entry(20), jet::Value(13));
  EXPECT_EQ(p.entry(24), jet::Value(4));
  EXPECT_EQ(p.entry(25), jet::Value(3100.0));
  EXPECT_EQ(p.entry(26), jet::Value(87.25));
  EXPECT_EQ(p.entry(30), jet::Value(65));
}

// The aid type as the box shows it and the code the saver stores; a code the
// analyzer does not know leaves both as they were. The stored test opens with
// the same words (the ANSI 87, ANSI 96 and IEC/JIS openers share the rule).
TEST(Ansi87Block, AidTypeShownAndStoredByItsCode) {
  const struct {
    std::int16_t code;
    const char* shown;
  } cases[] = {{0, "Linear"}, {1, "AGC Aid"}, {2, "Adaptive"}, {3, nullptr}, {-32768, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    AnalyzerTestData block = testing::ansi87FixtureBlock();
    block[9] = c.code;
    const Captured captured = capture(block, {testStateAnsi87, 2, modelKL82});
    ASSERT_EQ(captured.verdict, CaptureVerdict::Accepted);
    const auto box = captured.testWindow.boxes.find("HAidType");
    if (c.shown) {
      ASSERT_NE(box, captured.testWindow.boxes.end());
      EXPECT_EQ(box->second, c.shown);
      EXPECT_EQ(captured.tables.testParamTable.entry(12), jet::Value(static_cast<int>(c.code)));
      EXPECT_EQ(coupler::aidTypeCaption(c.code), c.shown);
    } else {
      EXPECT_TRUE(box == captured.testWindow.boxes.end() || box->second.empty());
      EXPECT_FALSE(coupler::aidTypeCaption(c.code).has_value());
    }
  }
}

TEST(Ansi87Block, CurvesPlacedListedAndShownInTheGrids) {
  const Captured c = capture(testing::ansi87FixtureBlock(), {testStateAnsi87, 2, modelKL82});
  const CurveBuffer& buf = c.tables.curveBuffer;
  ASSERT_EQ(buf.size(), 2u);
  EXPECT_FALSE(c.tables.curveFlags[0]);
  EXPECT_TRUE(c.tables.curveFlags[1]);
  EXPECT_EQ(buf[0][50].level, 0.0);
  EXPECT_EQ(buf[0][51].level, kMissingLevel);
  EXPECT_FALSE(buf[0][64].level.has_value());  // a 64-point curve leaves the rest of its row empty
  EXPECT_EQ(buf[1][79].frequency, 8000.0);

  ASSERT_EQ(c.dataWindow.list2.size(), 2u);
  EXPECT_EQ(c.dataWindow.list2[0].text, "1.Tone. SPL 90 dB.");
  EXPECT_EQ(c.dataWindow.list2[1].curveNumber, 2);
  EXPECT_EQ(c.testWindow.chkCurve[0].caption, "1.Tone. SPL 90 dB.");
  EXPECT_TRUE(c.testWindow.chkCurve[1].ticked);

  const GridModel& g4 = c.dataWindow.grid4;
  EXPECT_EQ(g4.textMatrix(0, 1), "1.Tone. SPL 90 dB.");
  EXPECT_EQ(g4.textMatrix(2, 0), "200");
  EXPECT_EQ(g4.textMatrix(2, 1), "80.");  // a whole level keeps its point
  EXPECT_EQ(g4.textMatrix(2 + 50, 1), "0");
  EXPECT_EQ(g4.textMatrix(2 + 51, 1), "");
  EXPECT_EQ(g4.textMatrix(2 + 79, 3), "67.9");

  const GridModel& g6 = c.dataWindow.grid6;
  EXPECT_EQ(g6.textMatrix(2, 0), "400");
  EXPECT_EQ(g6.textMatrix(2, 1), "1.");
  EXPECT_EQ(g6.textMatrix(2 + 3, 0), "700");
  EXPECT_EQ(g6.textMatrix(2 + 3, 1), "");
  EXPECT_EQ(g6.textMatrix(2, 2), "");  // the 80-point curve carries no distortion
  EXPECT_EQ(c.tables.distortionBuffer[0][0].level, 1.0);

  const GridModel& g3 = c.dataWindow.grid3;
  EXPECT_EQ(g3.textMatrix(1, 0), "50");
  EXPECT_EQ(g3.textMatrix(1, 1), "70.");
  EXPECT_EQ(g3.textMatrix(5, 0), "70");
  EXPECT_EQ(g3.textMatrix(5, 1), "");  // output word 0 leaves the cell blank
  EXPECT_EQ(g3.textMatrix(9, 1), "82.");
}

TEST(Ansi87Block, AcceptedAndRefusedTestIds) {
  struct Case {
    std::int16_t testId;
    Ansi87Inputs inputs;
    CaptureVerdict verdict;
    const char* caption;
  };
  const Case cases[] = {
      {213, {testStateAnsi87, 2, modelKL82}, CaptureVerdict::Accepted, "Orvalis - ANSI S3.22 - 87 Test"},
      {213, {testStateAcic, 15, modelKL82}, CaptureVerdict::Accepted, "Orvalis - ACIC Sequence"},
      {213, {testStateAcic, 2, modelKL82}, CaptureVerdict::WrongMode, ""},
      {213, {testStateAnsi87, 0, modelKL82}, CaptureVerdict::WrongMode, ""},
      {362, {testStateAcic, 1, modelKL86}, CaptureVerdict::Accepted, "Orvalis - ACIC Sequence"},
      {362, {testStateAnsi87, 1, modelQ5K}, CaptureVerdict::Accepted, ""},  // captions kept
      {362, {testStateAnsi87, 2, modelKL82}, CaptureVerdict::WrongMode, ""},
      {454, {testStateAnsi87, 2, modelKL82}, CaptureVerdict::WrongFormat, ""},
  };
  for (const Case& k : cases) {
    const Captured c = capture(testing::ansi87FixtureBlock(k.testId), k.inputs);
    EXPECT_EQ(c.verdict, k.verdict) << k.testId << " in state " << k.inputs.testState;
    EXPECT_EQ(c.testWindow.caption, k.caption) << k.testId;
    if (k.verdict != CaptureVerdict::Accepted) { EXPECT_TRUE(c.dataWindow.list2.empty()); }
  }
  EXPECT_EQ(refusalText(CaptureVerdict::WrongFormat, testStateAnsi87),
            " The data is not in ANSI87 Test format. Test can not be captured. ");
  EXPECT_EQ(refusalText(CaptureVerdict::WrongFormat, testStateAcic),
            " The data is not in CIC Test format. Test can not be captured. ");
}

TEST(Ansi87Block, ACurveWithoutDataIsNeitherDecodedNorListed) {
  AnalyzerTestData block = testing::ansi87FixtureBlock();
  for (int j = 0; j < 80; ++j) block[static_cast<std::size_t>(112 + j)] = j % 2 ? 0 : -32768;
  const Captured c = capture(block, {testStateAnsi87, 2, modelKL82});
  ASSERT_EQ(c.dataWindow.list2.size(), 1u);
  EXPECT_FALSE(c.testWindow.chkCurve[1].visible);
  EXPECT_EQ(c.tables.curveInfoTable.label(2), "");
  EXPECT_EQ(c.dataWindow.grid4.textMatrix(2, 3), "");
}

}  // namespace
}  // namespace orvalis
