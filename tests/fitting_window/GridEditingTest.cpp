// Typing into the assessment and verification grids, key by key.
#include <gtest/gtest.h>

#include "FittingWindowFixture.h"
#include "fitting/FixedGridLayouts.h"
#include "fitting/GridEditing.h"

namespace orvalis::testing {
namespace {

class GridEditingTest : public FittingWindowFixture {
 protected:
  void SetUp() override {
    FittingWindowFixture::SetUp();
    lastKeyCellMid() = {};
    lastKeyCellHL() = {};
    fittingState().session.DSLCurrentEar = 1;
  }
  GridModel& assessment() { return fittingWindowModel().Gr_DSLAssessment; }
  // The assessment cell after typing `keys` into (row, col) that starts as `start`.
  std::string typeAssessment(int row, int col, const std::string& start, const std::vector<int>& keys) {
    assessment().setCurrentCell(row, col);
    assessment().setText(start);
    for (int key : keys) assessmentKeyDown(key);
    return assessment().text();
  }
};

TEST_F(GridEditingTest, AssessmentKeysBuildWholeNumbersWithinRange) {
  struct Case {
    const char* name;
    int col;
    std::string start;
    std::vector<int> keys;
    std::string expected;
  } cases[] = {
      {"digits append", 1, "", {'1', '2', '0'}, "120"},
      {"above 200 is held", 1, "150", {'5'}, "200"},
      {"then Backspace", 1, "150", {'5', kKeyBackspace}, "20"},
      {"minus goes in front once", 2, "5", {kKeyMinus, kKeyMinus}, "-5"},
      {"below -100 is held", 2, "5", {kKeyMinus, '0', '0'}, "-100"},
      {"Delete empties", 6, "45", {kKeyDelete}, ""},
      {"other keys change nothing", 11, "7", {110, 190, 96}, "7"},
      {"derived column takes nothing", 3, "33", {'1', kKeyDelete}, "33"},
      {"RECD without individual values takes nothing", 12, "", {'7'}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(typeAssessment(5, c.col, c.start, c.keys), c.expected) << c.name;
}

TEST_F(GridEditingTest, TransformColumnsStoreEveryKeyInTheEarsTables) {
  NALSettings& nal = fittingState().nal;
  NALEarTransforms& t = fittingState().transforms;
  nal.NALRECDEntryType[1] = 1;
  nal.NALmeasRECDType[1] = 2;
  typeAssessment(5, 12, "", {'7'});  // row 5 is 1000 Hz
  EXPECT_EQ(t.recdIndividualHA2[1][3], 7);
  EXPECT_EQ(t.recdIndividualHA1[1][3], 999);
  // A lone minus keeps the RECD value; the same in REUG empties it.
  typeAssessment(5, 12, "", {kKeyMinus});
  EXPECT_EQ(t.recdIndividualHA2[1][3], 7);
  nal.NALREUGEntryType[1] = 1;
  t.reurIndividual[1][0] = 4;
  typeAssessment(2, 13, "", {kKeyMinus});
  EXPECT_EQ(t.reurIndividual[1][0], 999);
  nal.NALREDDEntryType[1] = 1;
  typeAssessment(11, 14, "", {'1', '2'});
  EXPECT_EQ(t.reddIndividual[1][9], 12);
  typeAssessment(11, 14, "12", {kKeyDelete});
  EXPECT_EQ(t.reddIndividual[1][9], 999);
  // With no individual RECD type the cell changes and no table does.
  nal.NALmeasRECDType[1] = 0;
  EXPECT_EQ(typeAssessment(6, 12, "", {'9'}), "9");
  EXPECT_EQ(t.recdIndividualHA1[1][4], 999);
  EXPECT_EQ(t.recdIndividualHA2[1][4], 999);
}

TEST_F(GridEditingTest, VerificationCharactersReplaceThenAppendAndKeepNumbersOnly) {
  DSLPrepare_VerificationMidL();
  GridModel& mid = fittingWindowModel().Gr_DSLMidVerification;
  mid.setCurrentCell(3, 3);
  verificationKeyPress(mid, '6');
  verificationKeyPress(mid, '5');
  EXPECT_EQ(mid.text(), "65");
  verificationKeyPress(mid, 8);
  EXPECT_EQ(mid.text(), "6");
  mid.setTextMatrix(3, 4, "80");
  mid.setCurrentCell(3, 4);
  verificationKeyPress(mid, '7');
  EXPECT_EQ(mid.text(), "7");
  EXPECT_EQ(verificationKeyPress(mid, 13), GridMove::Down);
  EXPECT_EQ(verificationKeyPress(mid, 9), GridMove::Right);
  mid.setCurrentCell(4, 3);
  verificationKeyPress(mid, '.');
  EXPECT_EQ(mid.text(), "");
  verificationKeyPress(mid, '-');
  EXPECT_EQ(mid.text(), "");
  verificationKeyPress(mid, '1');
  verificationKeyPress(mid, '.');
  EXPECT_EQ(mid.text(), "1.");
  // A target column ignores every key.
  mid.setTextMatrix(4, 1, "50");
  mid.setCurrentCell(4, 1);
  verificationKeyPress(mid, '3');
  EXPECT_EQ(mid.text(), "50");
  EXPECT_TRUE(fittingState().session.DSLTestChanged);
}

}  // namespace
}  // namespace orvalis::testing
