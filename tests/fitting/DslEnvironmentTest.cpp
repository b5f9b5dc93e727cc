// The environment options against a real settings file.
#include <gtest/gtest.h>

#include "FittingFixture.h"
#include "shell/IniSettings.h"
#include "shell/ReportHeaderGlobals.h"

namespace orvalis::testing {
namespace {

class DslEnvironmentTest : public FittingFixture {
 protected:
  // Writes one key of the "DSL Environment" section as text, so a test can also store words that
  // are no valid value.
  static void set(const char* key, const char* value) {
    WriteIniValue(shellState().settingsFilePath, "DSL Environment", key, IniValue(value));
  }
};

TEST_F(DslEnvironmentTest, EmptyFileGivesTheDefaults) {
  GetDSLEnvironment();
  const DSLEnvironment& e = dslEnvironment();
  EXPECT_TRUE(e.GraphLines && e.GraphSymbols && e.RefreshOnClick && e.RLSameParameters);
  EXPECT_TRUE(e.ShareDSLAndNAL && e.ShareDSLWithNAL && e.ShareNALWithDSL);
  EXPECT_EQ(e.DSLGainReduce, 60);
  EXPECT_EQ(e.NALGainReduce, 40);
  EXPECT_TRUE(e.ApplyCompositeCorrections && e.ApplyHLCorrections);
  EXPECT_EQ(e.PureToneMode, 0);
  EXPECT_EQ(e.NALrefPosition, 1);
  EXPECT_EQ(e.NALrefMicrophone, 0);
  EXPECT_EQ(e.NALTargetTypeSelection, 0);
  EXPECT_FALSE(e.NALMicExist || e.ShowPredictedInDSL);
  EXPECT_EQ(e.UseBCForNAL, (std::array<bool, 4>{}));
  EXPECT_TRUE(boxes.asked().empty());
}

// Booleans may be stored as numbers: "0" reads as False and "-1" as True.
TEST_F(DslEnvironmentTest, NumbersAsBooleansAndAWordStopsTheRead) {
  set("Graph Lines", "0");
  set("Refresh On Click", "-1");
  GetDSLEnvironment();
  EXPECT_FALSE(dslEnvironment().GraphLines);
  EXPECT_TRUE(dslEnvironment().RefreshOnClick);

  // Both values differ from the defaults (True and 60), so a kept value can be told from one
  // filled in by the second read.
  dslEnvironment().GraphSymbols = false;
  dslEnvironment().DSLGainReduce = 7;
  set("Graph Lines", "-1");
  set("Graph Symbols", "sometimes");
  GetDSLEnvironment();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"GetDSLEnvironment: Type mismatch. 13"});
  EXPECT_TRUE(dslEnvironment().GraphLines);     // read before the bad key
  EXPECT_FALSE(dslEnvironment().GraphSymbols);  // kept
  // Still 7, not the default 60: after the bad key the read neither loads nor defaults this field.
  EXPECT_EQ(dslEnvironment().DSLGainReduce, 7);
}

TEST_F(DslEnvironmentTest, SaveThenReadGivesTheSameRecord) {
  GetDSLEnvironment();
  DSLEnvironment& e = dslEnvironment();
  e.GraphLines = false;
  e.RefreshOnClick = false;
  e.ShareNALWithDSL = false;
  e.PureToneMode = 1;
  e.ApplyHLCorrections = false;
  e.NALrefPosition = 0;
  e.NALrefMicrophone = 1;
  e.NALTargetTypeSelection = 1;
  e.NALMicExist = true;
  e.ShowPredictedInDSL = true;
  e.UseBCForNAL = {false, true, false, true};
  e.NALLimiting = 2;
  reportHeaderGlobals().symbolStandard = 2;
  // A copy by value is needed, because e refers to the shared record that is reset and read again
  // below.
  const DSLEnvironment saved = e;
  SaveDSLEnvironment();
  e = DSLEnvironment{};
  // Set again by hand, or the comparison of whole records would rest on the reset value instead of
  // 2.
  e.NALLimiting = 2;  // never read back
  GetDSLEnvironment();
  EXPECT_EQ(e, saved);
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "Orvalis System", "Audiometry: Standard Symbols "), "2");
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "DSL Environment", "Use  BC Values For NAL Ear: 1"), "True");
  // The save writes no gain reduction; the records still match because a missing key reads as the
  // default 60 both times.
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "DSL Environment", "DSL Gain Reduce Value"), "");
}

TEST_F(DslEnvironmentTest, StoredTestKeepsItsNalReferenceConditions) {
  set("ReferencePosition(NAL)", "0");
  set("Graph Lines", "False");
  fittingState().session.DSLTestStored = 1;
  // 5 is neither the file's 0 nor the default 1, so only an untouched field can still hold it.
  dslEnvironment().NALrefPosition = 5;
  GetDSLEnvironment();
  // The stored test holds back the reference position, not the whole read: this display option
  // still comes from the file.
  EXPECT_FALSE(dslEnvironment().GraphLines);
  EXPECT_EQ(dslEnvironment().NALrefPosition, 5);
}

}  // namespace
}  // namespace orvalis::testing
