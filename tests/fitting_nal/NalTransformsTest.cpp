// Handing the ear's transforms to the calculator and correcting a young
// child's audiogram, through the recording calculator.
#include <gtest/gtest.h>

#include "NalFixture.h"
#include "fitting/MeasuredTables.h"
#include "fitting/NalTargets.h"
#include "fitting/NalTransforms.h"
#include "fitting/SourceLists.h"
#include "shell/Clock.h"
#include "shell/TextConversion.h"

namespace orvalis::testing {
namespace {

class NalTransformsTest : public NalFixture {
 protected:
  void SetUp() override {
    NalFixture::SetUp();
    useLibrary(FAKE_TARGCALC);
    previous = setClock(&clock);
    log.reset();
  }
  void TearDown() override {
    setClock(previous);
    NalFixture::TearDown();
  }
  std::string lineStarting(const std::string& start) const {
    for (const std::string& line : log.lines())
      if (line.rfind(start, 0) == 0) return line;
    return {};
  }
  ManualClock clock{LocalDateTime{2026, 3, 3, 10, 0, 0, 0}};
  Clock* previous = nullptr;
  FakeCalculatorLog log{FAKE_TARGCALC};
};

TEST_F(NalTransformsTest, AMeasuredReurIsHandedOverWithout750Hz) {
  fittingState().nal.NALREUGEntryType[1] = 1;
  fittingState().transforms.reurIndividual[1] = {0, 2, 99, 4, 5, 6, 7, 8, 9, 10.04};
  callNALSetREUR();
  EXPECT_EQ(lineStarting("SetREURindiv9"), "SetREURindiv9 0 19801212 0 0 v=0,2,4,5,6,7,8,9,10");
  EXPECT_TRUE(lineStarting("GetREURindiv9").empty());
}

TEST_F(NalTransformsTest, FetchedTablesTake750HzAsTheMean) {
  fittingState().DSLClient.CliBirthDate = "not a date";
  callNALgetREUR();
  const auto& reur = fittingState().transforms.reurPredicted[1];
  EXPECT_DOUBLE_EQ(reur[2], (reur[1] + reur[3]) / 2);
  EXPECT_EQ(lineStarting("GetREURindiv9"), "GetREURindiv9 1 19801212");
  callNALgetRECD();
  for (double v : fittingState().transforms.recdPredicted[1]) EXPECT_DOUBLE_EQ(v, roundHalfEven(v, 1));
  EXPECT_DOUBLE_EQ(fittingState().transforms.recdPredicted[1][0], 2.2);  // 2.25, half to even
  // A measured RECD without a coupling is a predicted one.
  fittingState().nal.NALRECDEntryType[1] = 1;
  fittingState().nal.NALmeasRECDType[1] = 0;
  log.reset();
  callNALSetRECD();
  EXPECT_EQ(log.names(), (std::vector<std::string>{"GetRECDindiv9", "SetRECDindiv9"}));
}

// A transform set to measured but holding no value (nothing typed or
// measured yet) is handed over as the predicted one, never as 0 dB, and the
// ear's note names it; once values come they are handed over themselves.
TEST_F(NalTransformsTest, AMeasuredTransformWithoutValuesIsHandedOverAsThePredictedOne) {
  FittingState& s = fittingState();
  s.transforms.recdIndividualHA1[1].fill(999.0);
  s.transforms.reddIndividual[1].fill(-999.0);
  s.transforms.reurIndividual[1].fill(999.0);
  s.nal.NALRECDEntryType[1] = 1;
  s.nal.NALmeasRECDType[1] = 1;
  s.nal.NALREDDEntryType[1] = 1;
  s.nal.NALREUGEntryType[1] = 1;
  callNALSetRECD();
  callNALSetREDD();
  callNALSetREUR();
  EXPECT_EQ(log.names(), (std::vector<std::string>{"GetRECDindiv9", "SetRECDindiv9", "SetREDDindiv9", "GetREURindiv9",
                                                   "SetREURindiv9"}));
  EXPECT_EQ(lineStarting("GetRECDindiv9"), "GetRECDindiv9 0 19801212") << "the predicted RECD";
  EXPECT_EQ(lineStarting("SetREDDindiv9"), "SetREDDindiv9 1") << "the average REDD";
  EXPECT_EQ(lineStarting("SetREURindiv9").rfind("SetREURindiv9 1 ", 0), 0u) << "the average REUR";
  EXPECT_EQ(nalRecdCouplingUsed(1), 0);
  EXPECT_EQ(measuredTableGapsNote(1), "No measured RECD, REDD, REUG values yet: the targets use the predicted ones");
  EXPECT_EQ(measuredTableGapsNote(2), "") << "the other ear's transforms are predicted";

  // One typed point is a measured transform: it is handed over there, and
  // the prediction of the same coupling stands in at every other point; the
  // note names the points.
  s.transforms.recdIndividualHA1[1][3] = 7.5;
  s.transforms.reddIndividual[1][3] = 4;
  log.reset();
  callNALSetRECD();
  callNALSetREDD();
  EXPECT_EQ(log.names(),
            (std::vector<std::string>{"GetRECDindiv9", "SetRECDindiv9", "GetREDDindiv9", "SetREDDindiv9"}));
  EXPECT_EQ(lineStarting("GetRECDindiv9"), "GetRECDindiv9 1 19801212") << "the prediction for coupling HA1";
  EXPECT_EQ(lineStarting("SetRECDindiv9"), "SetRECDindiv9 v=2.2,3.2,7.5,5.2,6.2,7.2,8.2,9.2,10.2");
  EXPECT_EQ(lineStarting("SetREDDindiv9"), "SetREDDindiv9 0");
  EXPECT_EQ(nalRecdCouplingUsed(1), 1);
  EXPECT_EQ(measuredTableGapsNote(1),
            "No measured RECD at 250 to 750 and 1500 to 8000 Hz, REDD at 250 to 750 and 1500 to 8000 Hz, REUG at "
            "every frequency: the targets there use the predicted values");
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NalTransformsTest, AChildsThresholdsAreCorrectedUpToSixtyMonths) {
  dslEnvironment().ApplyHLCorrections = true;
  struct Case {
    const char* birth;
    std::int32_t thType;
    std::int32_t at1000;
  } cases[] = {
      {"2021-03-03", 3, 32},  // 60 months, REUR difference: adult - child = -3
      {"2021-03-03", 5, 32},
      {"2021-03-03", 2, 39},  // RECD difference: child - adult = +4
      {"2021-03-03", 7, 39},
      {"2021-03-03", 1, 35},  // never corrected
      {"2021-02-02", 3, 35},  // 61 months
      {"2026-03-01", 2, 39},  // a newborn
      {"", 2, 35},            // unknown age
  };
  for (const Case& c : cases) {
    fittingState().DSLClient.CliBirthDate = c.birth;
    fittingState().nal.NALThType[1] = c.thType;
    NalThresholds ac{20, 30, 35, 38, 40, 45, 50, 999, 999};
    NalThresholds other{999, 30, 35, 38, 40, 45, 50, 55, -999};
    NALInternalHLCorrections(ac, other);
    EXPECT_EQ(ac[2], c.at1000) << c.birth << " " << c.thType;
    EXPECT_EQ(other[2], c.at1000) << c.birth << " " << c.thType;
    // Missing values stay missing in both ears.
    EXPECT_EQ(ac[7], 999);
    EXPECT_EQ(other[0], 999);
    EXPECT_EQ(other[8], -999);
  }
  dslEnvironment().ApplyHLCorrections = false;
  fittingState().DSLClient.CliBirthDate = "2021-03-03";
  NalThresholds ac{20, 30, 35, 38, 40, 45, 50, 55, 60}, other = ac;
  NALInternalHLCorrections(ac, other);
  EXPECT_EQ(ac[2], 35);
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
}  // namespace orvalis::testing
