// Typing into the assessment and verification grids, key by key: a cell
// shows only what was typed, in the workstation's decimal mark as in C.
#include <gtest/gtest.h>

#include <set>

#include "FittingWindowFixture.h"
#include "decimal/DecimalText.h"
#include "fitting/FixedGridLayouts.h"
#include "fitting/GridEditing.h"
#include "fitting/GridTitles.h"
#include "fitting/GridTransfer.h"
#include "support/CommaLocale.h"

namespace orvalis::testing {
namespace {

class GridEditingTest : public FittingWindowFixture {
 protected:
  void SetUp() override {
    FittingWindowFixture::SetUp();
    for (LastKeyCell* cell : {&lastKeyCellMid(), &lastKeyCellHL(), &lastKeyCellAssessment()}) *cell = {};
    fittingState().session.DSLCurrentEar = 1;
  }
  GridModel& assessment() { return fittingWindowModel().Gr_DSLAssessment; }
  // The assessment cell after typing `keys` into (row, col), a cell just
  // reached that shows `start`.
  std::string typeAssessment(int row, int col, const std::string& start, const std::vector<int>& keys) {
    assessment().setCurrentCell(row, col);
    assessment().setText(start);
    gridValueEnds(lastKeyCellAssessment());
    for (int key : keys) assessmentKeyDown(key);
    return assessment().text();
  }
};

constexpr int kPoint = kKeySeparator;
constexpr int kComma = kKeyOtherSeparator;  // a comma where the point is the decimal mark

TEST_F(GridEditingTest, AssessmentCellsShowOnlyWhatWasTyped) {
  struct Case {
    const char* name;
    int col;
    std::string start;
    std::vector<int> keys;
    std::string expected;
  } cases[] = {
      {"digits append", 1, "", {'1', '2', '0'}, "120"},
      // A value past the range stays as typed (marked, used by nothing): it
      // is never held at 200, nor cut back to the digits before the last.
      {"a value past 200 stays as typed", 1, "", {'1', '5', '0', '5'}, "1505"},
      {"and the digits after it go on", 1, "", {'1', '5', '0', '5', '4'}, "15054"},
      {"Backspace mends it", 1, "", {'1', '5', '0', '5', kKeyBackspace, kKeyBackspace, '4'}, "154"},
      {"minus goes in front once", 2, "", {'5', kKeyMinus, kKeyMinus}, "-5"},
      {"a value below -100 stays as typed", 2, "", {'5', kKeyMinus, '0', '0'}, "-500"},
      {"Delete empties", 6, "45", {kKeyDelete}, ""},
      {"a point in a threshold joins no digits", 1, "", {'4', '0', kPoint, '5'}, "40"},
      {"nor does a comma", 1, "", {'3', '5', kComma, '5'}, "35"},
      {"after a refused point, Backspace mends", 1, "", {'4', '0', kPoint, '5', kKeyBackspace, '5'}, "45"},
      {"Return ends the value", 1, "", {'3', '0', kKeyReturn, '3', '5', kKeyReturn, '4', '0'}, "40"},
      {"typing over a threshold replaces it", 1, "60", {'5'}, "5"},
      {"a minus over a threshold starts a new value", 1, "60", {kKeyMinus, '5'}, "-5"},
      {"in the cell being typed 505 stays as typed", 1, "", {'5', '0', '5'}, "505"},
      {"a letter refuses the digits after it", 11, "", {'7', 'A', '2'}, "7"},
      {"a lone minus ends as no value", 1, "", {kKeyMinus, kKeyReturn}, ""},
      {"derived column takes nothing", 3, "33", {'1', kKeyDelete}, "33"},
      {"RECD without individual values takes nothing", 12, "", {'7'}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(typeAssessment(5, c.col, c.start, c.keys), c.expected) << c.name;

  // An arrow key ends the value, also where the cell cannot move; so does
  // the grid losing the focus: a digit then starts a new value.
  typeAssessment(11, 1, "", {'3', '5', kKeyDown, '5'});
  EXPECT_EQ(assessment().text(), "5");
  typeAssessment(3, 1, "", {'3', '5'});
  gridValueEnds(lastKeyCellAssessment());
  assessmentKeyDown('5');
  EXPECT_EQ(assessment().text(), "5");
}

TEST_F(GridEditingTest, TransformColumnsTakeTenthsAndStoreEveryKeyInTheEarsTables) {
  NALSettings& nal = fittingState().nal;
  NALEarTransforms& t = fittingState().transforms;
  nal.NALRECDEntryType[1] = 1;
  nal.NALmeasRECDType[1] = 2;
  EXPECT_EQ(typeAssessment(5, 12, "", {'7'}), "7");  // row 5 is 1000 Hz
  EXPECT_EQ(t.recdIndividualHA2[1][3], 7);
  EXPECT_EQ(t.recdIndividualHA1[1][3], 999);
  // Measured in tenths: "4.5" is 4.5, never 45; a second decimal is
  // refused alone: the cell keeps what it shows.
  struct Case {
    std::vector<int> keys;
    std::string shown;
    double stored;
  } tenths[] = {
      {{'4', kPoint, '5'}, "4.5", 4.5},
      {{'1', '1', kPoint, '5', '5'}, "11.5", 11.5},
      {{'8', kPoint, '2', kPoint, '3'}, "8.2", 8.2},
      {{kKeyMinus, '2', kPoint, '5'}, "-2.5", -2.5},
      {{kPoint, '5'}, "", 999},  // a point before any digit joins nothing
  };
  for (const Case& c : tenths) {
    EXPECT_EQ(typeAssessment(6, 12, "", c.keys), c.shown);
    EXPECT_EQ(t.recdIndividualHA2[1][4], c.stored) << c.shown;
  }
  // A lone minus is no value, in the RECD as in the REUG: the table never
  // keeps a value the cell no longer shows.
  typeAssessment(5, 12, "", {kKeyMinus});
  EXPECT_EQ(t.recdIndividualHA2[1][3], 999);
  nal.NALREUGEntryType[1] = 1;
  t.reurIndividual[1][0] = 4;
  typeAssessment(2, 13, "", {kKeyMinus});
  EXPECT_EQ(t.reurIndividual[1][0], 999);
  nal.NALREDDEntryType[1] = 1;
  typeAssessment(11, 14, "", {'1', '2', kPoint, '5'});
  EXPECT_EQ(t.reddIndividual[1][9], 12.5);
  typeAssessment(11, 14, "12.5", {kKeyDelete});
  EXPECT_EQ(t.reddIndividual[1][9], 999);
  // With no individual RECD type the cell changes and no table does.
  nal.NALmeasRECDType[1] = 0;
  EXPECT_EQ(typeAssessment(7, 12, "", {'9'}), "9");
  EXPECT_EQ(t.recdIndividualHA1[1][5], 999);
  EXPECT_EQ(t.recdIndividualHA2[1][5], 999);
}

TEST_F(GridEditingTest, VerificationCellsTakeTheWorkstationsDecimalMark) {
  struct Case {
    char mark;          // the workstation's decimal mark: '.' in C, ',' in German
    const char* typed;  // then Enter
    const char* shown;  // and what the measured-curve table gives back
  } cases[] = {
      {',', "62,5", "62.5"}, {',', "62.5", "62.5"}, {',', "71,4", "71.4"},
      {'.', "62.5", "62.5"}, {'.', "62,5", "62"},   {'.', "71,4", "71"},
      {',', "6x5", "6"},     {'.', "-5", ""},       {',', ",5", ""},
      {',', "6,2,5", "6.2"}, {'.', "1 234", "1"},
  };
  DSLPrepare_VerificationMidL();
  // The real ear's measured soft curve, shown: the grid shows the table.
  fittingState().earRecord(1).DSLMidLInput = 1;
  fittingWindowModel().CrvLbl4[1].Value = true;
  GridModel& mid = fittingWindowModel().Gr_DSLMidVerification;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.mark) + " " + c.typed);
    LanguageLocale language(c.mark == ',' ? kCommaLocale : "C");
    ASSERT_TRUE(language.active());
    ASSERT_EQ(decimal::workstationDecimalMark(), c.mark);
    EXPECT_EQ(gridCharacterCode(','), c.mark == ',' ? kKeySeparator : kKeyOtherSeparator);
    // 500 Hz, "CRV 1: (Meas.)", showing 80 measured before.
    for (const char* typed : {"80", c.typed}) {
      mid.setCurrentCell(3, 3);
      for (const char* k = typed; *k; ++k) verificationKeyPress(mid, *k);
      EXPECT_EQ(verificationKeyPress(mid, 13), GridMove::Down);
    }
    const std::string shown = *c.shown ? c.shown : "80";
    EXPECT_EQ(mid.textMatrix(3, 3), shown) << "a key cleared the cell or joined digits";
    DSL_FillGrids();
    EXPECT_EQ(mid.textMatrix(3, 3), shown) << "the measured-curve table holds another value";
  }

  // The first digit in a cell reached replaces what it showed; Backspace
  // shortens; a target column takes no key.
  LanguageLocale point("C");
  ASSERT_TRUE(point.active());
  mid.setTextMatrix(4, 3, "80");
  mid.setCurrentCell(4, 3);
  verificationKeyPress(mid, '7');
  EXPECT_EQ(mid.text(), "7");
  verificationKeyPress(mid, '5');
  verificationKeyPress(mid, 8);
  EXPECT_EQ(mid.text(), "7");
  EXPECT_EQ(verificationKeyPress(mid, 9), GridMove::Right);
  mid.setTextMatrix(4, 1, "50");
  mid.setCurrentCell(4, 1);
  verificationKeyPress(mid, '3');
  EXPECT_EQ(mid.text(), "50");
  EXPECT_TRUE(fittingState().session.DSLTestChanged);
}

// Only a measured column the view shows, and that shows again what is typed
// there, takes keys: in the real-ear view the coupler columns are hidden, in
// the coupler view the real-ear ones, the maximum output never shows, and a
// stimulus row whose measured curve is not shown shows nothing typed into
// it; the measured aided sound-field threshold always shows. In the
// assessment grid the measured upper limit only while it is the one shown.
// Tab and Enter move on from any cell, a target's too.
TEST_F(GridEditingTest, OnlyTheColumnsTheViewShowsTakeKeys) {
  DSLPrepare_VerificationHighLowL();
  DSLPrepare_VerificationMidL();
  DSLPrepare_Assessment();
  struct Case {
    int midInput;    // 1 real ear, 2 coupler
    int upperLimit;  // 0 predicted, 1 measured
    std::set<int> measuredShown;  // CrvLbl4 boxes ticked
    std::set<int> mid, highLow, assessment;
  } cases[] = {
      {1, 0, {1, 3, 5, 7}, {3, 7, 11}, {7, 10}, {1, 2, 11}},
      {2, 1, {1, 3, 5, 7}, {4, 8, 12}, {8, 10}, {1, 2, 6, 11}},
      {1, 0, {1, 5}, {3, 11}, {10}, {1, 2, 11}},
  };
  GridModel& mid = fittingWindowModel().Gr_DSLMidVerification;
  GridModel& highLow = fittingWindowModel().Gr_DSLH_LVerification;
  for (const Case& c : cases) {
    SCOPED_TRACE("DSLMidLInput " + std::to_string(c.midInput) + ", " + std::to_string(c.measuredShown.size()) +
                 " measured curves shown");
    fittingState().earRecord(1).DSLMidLInput = c.midInput;
    fittingState().earRecord(1).DSLupperLimit = c.upperLimit;
    for (int box : {1, 3, 5, 7})
      fittingWindowModel().CrvLbl4[static_cast<std::size_t>(box)].Value = c.measuredShown.count(box) == 1;
    DSL_ChangeTitles();
    for (int col = 1; col < mid.cols(); ++col) EXPECT_EQ(verificationColumnEditable(mid, col), c.mid.count(col) == 1) << col;
    for (int col = 1; col < highLow.cols(); ++col)
      EXPECT_EQ(verificationColumnEditable(highLow, col), c.highLow.count(col) == 1) << col;
    for (int col = 1; col <= 11; ++col) EXPECT_EQ(assessmentColumnEditable(col), c.assessment.count(col) == 1) << col;
    // A key in a hidden measured column changes nothing.
    const int hidden = c.midInput == 1 ? 4 : 3;
    mid.setCurrentCell(2, hidden);
    verificationKeyPress(mid, '5');
    EXPECT_EQ(mid.text(), "");
  }
  mid.setCurrentCell(2, 1);
  EXPECT_EQ(verificationKeyPress(mid, 9), GridMove::Right) << "Tab in a target column";
  EXPECT_EQ(verificationKeyPress(mid, 13), GridMove::Down) << "Enter in a target column";
}

}  // namespace
}  // namespace orvalis::testing
