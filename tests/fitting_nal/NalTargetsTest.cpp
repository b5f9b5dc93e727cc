// The NAL-NL1 target calculation through the recording stand-in of the
// calculator and through the real library.
#include <gtest/gtest.h>

#include "NalFixture.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalOutputsPanel.h"
#include "fitting/NalCalculator.h"
#include "fitting/NalTargets.h"
#include "fitting/NalTransforms.h"
#include "shell/TextConversion.h"
#include "fitting/SourceLists.h"

namespace orvalis::testing {
namespace {

class NalTargetsTest : public NalFixture {
 protected:
  void SetUp() override {
    NalFixture::SetUp();
    useLibrary(FAKE_TARGCALC);
    fittingState().nal.NALChannels[1] = fittingState().nal.NALChannels[2] = 2;
    initializeNALSignalFilter();
    log.reset();
  }
  static const NALTargetTables& tables() { return fittingState().NALTargets; }
  // The thresholds handed to the first aided-gain call: "ac=..", "bc=..", "aco=..".
  std::string handed(const std::string& which) const {
    for (const std::string& line : log.lines())
      if (line.rfind("RealEarAidedGain", 0) == 0) {
        const auto at = line.find(" " + which + "=");
        return line.substr(at + which.size() + 2, line.find(' ', at + 1) - at - which.size() - 2);
      }
    return "none";
  }
  FakeCalculatorLog log{FAKE_TARGCALC};
};

TEST_F(NalTargetsTest, GapsAreFilledWithTheMeanRoundedHalfToEven) {
  struct Case {
    std::vector<float> ac;
    std::string handed;
  } cases[] = {
      // 1500 from 1000 = 35 and 2000 = 40; 3000 from 2000 and 4000.
      {{20, 30, 30, 35, -999, 40, 45, 50, 55, 60}, "20,30,35,38,40,45,50,55,60"},
      {{20, 30, 30, 35, 36, 30, -999, 35, 55, 60}, "20,30,35,36,30,32,35,55,60"},
      // 6000 stays missing while 8000 is missing too.
      {{20, 30, 30, 35, 36, 30, 33, 35, -999, -999}, "20,30,35,36,30,33,35,999,999"},
      {{20, 30, 30, 35, 36, 30, 33, 40, -999, 50}, "20,30,35,36,30,33,40,45,50"},
  };
  for (const Case& c : cases) {
    log.reset();
    audiogram(2, {20, 30, 30, 35, 36, 30, 33, 35, 40, 45});
    audiogram(1, c.ac);
    calcNALTargets();
    EXPECT_EQ(handed("ac"), c.handed);
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NalTargetsTest, IncompleteBoneAndOtherEarAreReplacedByAirConduction) {
  audiogram(2, {-999, -999, -999, 40, 40, 40, 40, 40, 40, 40});  // no 500 Hz
  audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65}, {10, 20, 20, 25, -999, -999, 40, 45});  // no 2000 Hz
  calcNALTargets();
  EXPECT_EQ(handed("bc"), "20,30,35,40,45,50,55,60,65");
  EXPECT_EQ(handed("aco"), "20,30,35,40,45,50,55,60,65");

  // A complete bone audiogram of an ear whose bone data are used stays, its
  // gaps filled.
  log.reset();
  dslEnvironment().UseBCForNAL[1] = true;
  audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65}, {10, 20, 20, 25, -999, 30, -999, 40, 45, 50});
  calcNALTargets();
  EXPECT_EQ(handed("bc"), "10,20,25,28,30,35,40,45,50");
}

// Every calculation that hands the calculator a bone audiogram, the
// targets and the outputs panel alike: with "Use BC Data for NAL" No the
// ear's air thresholds stand in for its bone ones, as for an ear without
// bone data; with Yes its bone thresholds go, each band without one (bone
// measured to 4000 Hz) taking the air threshold there, so no band is handed
// over without a value.
TEST_F(NalTargetsTest, TheBoneChoiceDecidesWhatEveryCalculationHands) {
  audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  audiogram(1, {40, 45, 50, 55, 60, 65, 70, 75, 80, 85}, {10, 10, -999, 15, -999, 20, -999, 25});
  const struct {
    const char* name;
    void (*run)();
  } calculations[] = {{"targets", [] { calcNALTargets(); }}, {"outputs panel", [] { NALParameterOutputUpdate(false); }}};
  const struct {
    bool useBC;
    const char* handed;
  } choices[] = {{false, "40,45,55,60,65,70,75,80,85"}, {true, "10,10,15,18,20,22,25,80,85"}};
  for (const auto& calculation : calculations)
    for (const auto& choice : choices) {
      SCOPED_TRACE(std::string(calculation.name) + (choice.useBC ? ", bone used" : ", bone not used"));
      dslEnvironment().UseBCForNAL[1] = choice.useBC;
      log.reset();
      calculation.run();
      std::string bc = "none";
      for (const std::string& line : log.lines())
        if (line.rfind("CrossOverFrequencies", 0) == 0) bc = line.substr(line.find(" bc=") + 4);
      EXPECT_EQ(bc, choice.handed);
    }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NalTargetsTest, CallsComeInTheirOrder) {
  audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  calcNALTargets();
  const std::vector<std::string> setRecd = {"GetRECDindiv9", "SetRECDindiv9"};
  const std::vector<std::string> setReur = {"GetREURindiv9", "SetREURindiv9"};
  std::vector<std::string> expected = setReur;
  expected.push_back("CrossOverFrequencies");
  auto transforms = [&] {
    expected.insert(expected.end(), setRecd.begin(), setRecd.end());
    expected.insert(expected.end(), setReur.begin(), setReur.end());
    expected.push_back("setBWC");
  };
  transforms();
  expected.push_back("CompressionThreshold");
  for (int k = 0; k < 3; ++k)
    for (const char* target : {"RealEarAidedGain", "TccCouplerGain", "RealEarInsertionGain"}) {
      transforms();
      expected.push_back("CompressionThreshold");
      expected.push_back(target);
    }
  transforms();
  expected.push_back("getMPO");
  expected.push_back("getMPO");
  EXPECT_EQ(log.names(), expected);
  // The curves' levels from their lists (50, 65, 80 dB), composite signals.
  const auto lines = log.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TccCouplerGain 80 recd=0 pt=0"), lines.end());
  EXPECT_EQ(tables().couplerGainLevels[1][2], 80);
  EXPECT_EQ(tables().reagLevels[1][0], 50);
  EXPECT_EQ(tables().unaidedLevel[1], 65);
  // Aided and coupler gain keep two decimals, insertion gain five.
  EXPECT_DOUBLE_EQ(tables().reagTargets[1][0][1], 26.12);
  EXPECT_DOUBLE_EQ(tables().reagTargets[1][0][18], 999.0);
  EXPECT_DOUBLE_EQ(tables().reigTargets[1][0][0], 12.34568);
  EXPECT_DOUBLE_EQ(tables().mpoRealEarTargets[1][0], 100.0);
  EXPECT_DOUBLE_EQ(tables().mpoCouplerTargets[1][2], 103.0);
}

TEST_F(NalTargetsTest, AnIncompleteAudiogramClearsTheTargetsAndSaysSoOnce) {
  audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  calcNALTargets();
  ASSERT_NE(tables().reagTargets[1][0][0], 999.0);
  audiogram(1, {20, 30, 30, 35, 40, -999, 50, 55, 60, 65});  // no 2000 Hz
  FittingWindowModel& w = fittingWindowModel();
  w.NALTargetOpt[1].Value = w.NALTargetOpt[3].Value = true;
  w.NALCrvRA[0].Value = true;
  log.reset();
  calcNALTargets();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text,
            "NAL-NL1 requires the input of 500, 1000, 2000, and 4000 Hz air conduction HTL values. Please enter them "
            "in order to get correct NAL-NL1 targets.");
  for (const auto* table : {&tables().reagTargets, &tables().reigTargets, &tables().couplerGainTargets})
    for (const auto& curve : (*table)[1])
      for (double v : curve) EXPECT_EQ(v, 999.0);
  for (double v : tables().mpoRealEarTargets[1]) EXPECT_EQ(v, 999.0);
  for (double v : tables().mpoCouplerTargets[1]) EXPECT_EQ(v, 999.0);
  EXPECT_TRUE(log.names().empty());

  // Without a ticked target of the view, or while a test opens, no box.
  w.NALCrvRA[0].Value = false;
  calcNALTargets();
  w.NALCrvRA[0].Value = true;
  fittingState().session.DSLOpening = true;
  calcNALTargets();
  EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(NalTargetsTest, NinetyDegreesAsksFirst) {
  audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  fittingState().nal.NALOrientation[1] = 2;
  boxes.thenAnswer(BoxAnswer::Cancel);
  calcNALTargets();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].title, "Attention");
  EXPECT_EQ(boxes.asked()[0].text, "Orientation will be changed to 45 Degrees to be  able to obtain NAL targets. ");
  EXPECT_EQ(fittingState().nal.NALOrientation[1], 2);
  EXPECT_EQ(tables().reagTargets[1][0][0], 999.0);
  EXPECT_TRUE(log.names().empty());

  boxes.thenAnswer(BoxAnswer::OK);
  calcNALTargets();
  EXPECT_EQ(fittingState().nal.NALOrientation[1], 1);
  EXPECT_NE(tables().reagTargets[1][0][0], 999.0);
  EXPECT_NE(log.lines().at(0).find("GetREURindiv9"), std::string::npos);
  EXPECT_NE(handed("ac"), "none");
}

TEST_F(NalTargetsTest, ListsWithoutAChoiceTake65DecibelPureTone) {
  audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  FittingWindowModel& w = fittingWindowModel();
  w.NALTargetSrcRA[0].ListIndex = -1;
  w.NALTargetTypRA[0].ListIndex = -1;
  calcNALTargets();
  EXPECT_EQ(w.NALTargetSrcRA[0].ListIndex, 5);
  EXPECT_EQ(w.NALTargetSrcRA[0].Text, "65");
  EXPECT_EQ(w.NALTargetTypRA[0].ListIndex, 0);
  EXPECT_EQ(tables().reagLevels[1][0], 65);
  const auto lines = log.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("RealEarAidedGain 65 o=0 pt=1", 0) == 0; }),
            1);
  EXPECT_FALSE(screenLoading());
}

TEST_F(NalTargetsTest, AnEarOtherThanRightOrLeftBecomesTheLeft) {
  fittingState().session.NALCurrentEar = 3;
  calcNALTargets();
  EXPECT_EQ(fittingState().session.NALCurrentEar, 2);
}

TEST_F(NalTargetsTest, AMissingLibrarySaysWhy) {
  useLibrary("/nonexistent/libTargcalc.so");
  audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  calcNALTargets();
  ASSERT_GE(boxes.count(), 1u);
  const std::string& text = boxes.asked().back().text;
  EXPECT_EQ(text.rfind("calcNALTargets_ERROR: ", 0), 0u) << text;
  EXPECT_NE(text.find("libTargcalc.so"), std::string::npos) << text;
}

// The real calculator: an adult with 60 dB HL everywhere in both ears.
class NalRealTargetsTest : public NalFixture {
 protected:
  void SetUp() override {
    NalFixture::SetUp();
    useLibrary(REAL_TARGCALC);
    initializeNALSignalFilter();
    audiogram(2, std::vector<float>(10, 60));
    audiogram(1, std::vector<float>(10, 60));
  }
};

TEST_F(NalRealTargetsTest, MaximumOutputFollowsChannelsAndLimiting) {
  struct Case {
    int channels, limiting;
    double at125;
  } cases[] = {{4, 2, 94.98}, {1, 2, 103.9}};
  for (const Case& c : cases) {
    fittingState().nal.NALChannels[1] = c.channels;
    dslEnvironment().NALLimiting = c.limiting;
    calcNALTargets();
    EXPECT_NEAR(fittingState().NALTargets.mpoRealEarTargets[1][0], c.at125, 1e-9) << c.channels;
  }
  dslEnvironment().NALLimiting = 0;
  calcNALTargets();
  for (double v : fittingState().NALTargets.mpoRealEarTargets[1]) EXPECT_EQ(v, 999.0);
  EXPECT_EQ(boxes.count(), 0u);
}

// A client whose defaults call the RECD measured, on a new test that holds
// no measured RECD yet: the 2cc targets are those of the predicted RECD, in
// every band and at every level, never those of a 0 dB RECD; the window's
// status line says why. Once an RECD is typed, it counts.
TEST_F(NalRealTargetsTest, AMeasuredRecdWithoutValuesGivesThePredictedCouplerTargets) {
  FittingState& s = fittingState();
  s.transforms.recdIndividualHA1[1].fill(999.0);
  s.nal.NALRECDEntryType[1] = 0;
  calcNALTargets();
  const auto predicted = s.NALTargets.couplerGainTargets[1];
  EXPECT_EQ(fittingWindowModel().StatusBar1[3], "");
  s.nal.NALRECDEntryType[1] = 1;
  s.nal.NALmeasRECDType[1] = 1;
  calcNALTargets();
  for (std::size_t k = 0; k < 3; ++k) {
    int gains = 0;
    for (std::size_t b = 0; b < predicted[k].size(); ++b) {
      if (predicted[k][b] == 999.0) continue;
      gains += predicted[k][b] > 0.0;
      EXPECT_EQ(s.NALTargets.couplerGainTargets[1][k][b], predicted[k][b]) << "level " << k << " band " << b;
    }
    EXPECT_GE(gains, 10) << "level " << k << ": the predicted targets are gains";
  }
  EXPECT_EQ(fittingWindowModel().StatusBar1[3], "No measured RECD values yet: the targets use the predicted ones");

  s.transforms.recdIndividualHA1[1].fill(20.0);
  calcNALTargets();
  EXPECT_NE(s.NALTargets.couplerGainTargets[1][0], predicted[0]) << "a typed RECD counts";
  EXPECT_EQ(fittingWindowModel().StatusBar1[3], "");
  EXPECT_EQ(boxes.count(), 0u);
}

// Bands of the targets: the band at a frequency.
std::size_t bandOf(int frequency) {
  for (std::size_t b = 0; b < kNalBands; ++b)
    if (kNalBandFrequencies[b] == frequency) return b;
  return kNalBands;
}

// A probe that failed at 4000 and 6000 Hz: the RECD typed at the other
// points is used there, the predicted RECD of the same coupling stands in at
// 4000 and 6000 Hz, and no target is ever reckoned from an empty point. The
// targets are those of the same RECD with the predicted values typed into
// the gap; at 4000 Hz they are the predicted run's. The status bar names the
// two frequencies.
TEST_F(NalRealTargetsTest, AMeasuredRecdWithAGapTakesThePredictedValuesThere) {
  FittingState& s = fittingState();
  s.nal.NALRECDEntryType[1] = 0;
  calcNALTargets();
  const auto predictedRun = s.NALTargets.couplerGainTargets[1];
  std::array<double, 9> nine{};
  nalCalculator().GetRECDindiv9(nine.data(), 1, 0, nalBirthNumber(), s.nal.NALAidType[1], s.nal.NALTubing[1],
                                s.nal.NALventing[1]);
  const std::array<double, 10> predicted = nalNineToTen(nine);

  s.nal.NALRECDEntryType[1] = 1;
  s.nal.NALmeasRECDType[1] = 1;
  std::array<double, 10> typed = {4.5, 6, 7.5, 8, 9.5, 10, 11, 999, -999, 13};
  s.transforms.recdIndividualHA1[1] = typed;
  calcNALTargets();
  const auto gapRun = s.NALTargets.couplerGainTargets[1];
  EXPECT_EQ(fittingWindowModel().StatusBar1[3],
            "No measured RECD at 4000 and 6000 Hz: the targets there use the predicted values");

  typed[7] = roundHalfEven(predicted[7], 1);
  typed[8] = roundHalfEven(predicted[8], 1);
  s.transforms.recdIndividualHA1[1] = typed;
  calcNALTargets();
  EXPECT_EQ(fittingWindowModel().StatusBar1[3], "");
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t b = 0; b < kNalBands; ++b) {
      EXPECT_EQ(gapRun[k][b], s.NALTargets.couplerGainTargets[1][k][b]) << "level " << k << " band " << b;
      EXPECT_TRUE(gapRun[k][b] == 999.0 || (gapRun[k][b] > -20 && gapRun[k][b] < 90))
          << "level " << k << " band " << b << ": " << gapRun[k][b];
    }
  // At 4000 Hz the typed points play no part: the predicted run's targets,
  // but for the prediction's tenth the table keeps.
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(gapRun[k][bandOf(4000)], predictedRun[k][bandOf(4000)], 0.051) << "level " << k;
  EXPECT_EQ(boxes.count(), 0u);
}

// A REUG measured only at 250 and 500 Hz: from 750 Hz up the predicted REUG
// stands in, so the insertion-gain targets there stay those of the predicted
// REUG within the spread of its nine points over the bands.
TEST_F(NalRealTargetsTest, AMeasuredReugOfTwoPointsTakesThePredictedOneAbove) {
  FittingState& s = fittingState();
  s.nal.NALREUGEntryType[1] = 0;
  calcNALTargets();
  const auto predictedRun = s.NALTargets.reigTargets[1];
  std::array<double, 9> nine{};
  nalCalculator().GetREURindiv9(nine.data(), 1, nalBirthNumber(), s.nal.NALOrientation[1],
                                dslEnvironment().NALrefPosition);
  const std::array<double, 10> predicted = nalNineToTen(nine);

  s.nal.NALREUGEntryType[1] = 1;
  s.transforms.reurIndividual[1].fill(999.0);
  s.transforms.reurIndividual[1][0] = roundHalfEven(predicted[0], 1);
  s.transforms.reurIndividual[1][1] = roundHalfEven(predicted[1], 1);
  calcNALTargets();
  EXPECT_EQ(fittingWindowModel().StatusBar1[3],
            "No measured REUG at 750 to 8000 Hz: the targets there use the predicted values");
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t b = bandOf(630); b < kNalBands; ++b)
      EXPECT_NEAR(s.NALTargets.reigTargets[1][k][b], predictedRun[k][b], 3.0) << "level " << k << " band " << b;
  EXPECT_EQ(boxes.count(), 0u);
}

// Every target of the right ear: aided, coupler and insertion gain of the
// three curves, and both maximum outputs.
std::vector<double> rightEarTargets() {
  const NALTargetTables& t = fittingState().NALTargets;
  std::vector<double> all;
  for (const auto* curves : {&t.reagTargets, &t.couplerGainTargets, &t.reigTargets})
    for (const auto& bands : (*curves)[1]) all.insert(all.end(), bands.begin(), bands.end());
  for (const auto* bands : {&t.mpoRealEarTargets, &t.mpoCouplerTargets})
    all.insert(all.end(), (*bands)[1].begin(), (*bands)[1].end());
  return all;
}

// An air audiogram of 40 to 85 dB HL with bone thresholds of 10 to 25 dB HL
// typed at 250 to 4000 Hz. "Use BC Data for NAL" No: the targets are those
// of the same ear without bone thresholds. Yes: the air-bone gap raises
// them, and every band that has a target without bone data has one with
// it (the 5000 to 8000 Hz bands among them).
TEST_F(NalRealTargetsTest, BoneThresholdsCountWhenChosenAndHideNoTarget) {
  const std::vector<float> air = {40, 45, 50, 55, 60, 65, 70, 75, 80, 85};
  audiogram(1, air);
  calcNALTargets();
  const std::vector<double> withoutBone = rightEarTargets();
  ASSERT_NE(withoutBone[15], 999.0);

  audiogram(1, air, {10, 10, -999, 15, -999, 20, -999, 25});
  dslEnvironment().UseBCForNAL[1] = false;
  calcNALTargets();
  EXPECT_EQ(rightEarTargets(), withoutBone) << "the bone thresholds were used";

  dslEnvironment().UseBCForNAL[1] = true;
  calcNALTargets();
  const std::vector<double> withBone = rightEarTargets();
  EXPECT_NE(withBone, withoutBone) << "the bone thresholds were not used";
  for (std::size_t i = 0; i < withBone.size(); ++i) {
    if (withoutBone[i] == 999.0) continue;
    EXPECT_NE(withBone[i], 999.0) << "the target of band " << i % kNalBands << " vanished (value " << i << ")";
  }
  // The aided gain of curve 1 at 4000 Hz takes the gap there.
  EXPECT_GT(fittingState().NALTargets.reagTargets[1][0][15], withoutBone[15]);
  EXPECT_EQ(boxes.count(), 0u);
}

// A measured table with a gap is handed to the calculator with the
// prediction in the gap. Fetching the transforms back (the NAL tab's
// buttons, the unaided response of a measurement) fills the predicted
// tables only: each measured table keeps its typed values and its gaps.
TEST_F(NalRealTargetsTest, AFetchNeverWritesOverAMeasuredTable) {
  FittingState& s = fittingState();
  using Points = NALEarTransforms::Points;
  struct Case {
    const char* name;
    Points* measured;
    void (*get)();
  } cases[] = {{"REUR", &s.transforms.reurIndividual, callNALgetREUR},
               {"REDD", &s.transforms.reddIndividual, callNALgetREDD},
               {"RECD HA1", &s.transforms.recdIndividualHA1, callNALgetRECD},
               {"RECD own mold", &s.transforms.recdIndividualHA2, callNALgetRECD}};
  const std::array<double, 10> typed = {1.5, 3.5, 7.0, 999, 999, -999, 999, 999, 999, 999};
  for (const Case& c : cases) {
    for (Points* table : {&s.transforms.reurIndividual, &s.transforms.reddIndividual,
                          &s.transforms.recdIndividualHA1, &s.transforms.recdIndividualHA2})
      (*table)[1] = typed;
    s.transforms.reurPredictedBands[1].fill(0);
    s.nal.NALREUGEntryType[1] = 1;
    s.nal.NALREDDEntryType[1] = 1;
    s.nal.NALRECDEntryType[1] = 1;
    s.nal.NALmeasRECDType[1] = c.measured == &s.transforms.recdIndividualHA2 ? 2 : 1;
    calcNALTargets();
    callNALSetREDD();
    c.get();
    EXPECT_EQ((*c.measured)[1], typed) << c.name;
    if (c.get == callNALgetREUR) {
      // The unaided response of a measurement reads the average bands,
      // whatever the REUG's entry type.
      int bands = 0;
      for (double v : s.transforms.reurPredictedBands[1]) bands += v != 0;
      EXPECT_GE(bands, 10);
    }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
}  // namespace orvalis::testing
