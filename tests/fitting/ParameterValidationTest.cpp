// The three strengths of the transform-parameter check.
#include <gtest/gtest.h>

#include "FittingFixture.h"
#include "fitting/ParameterValidation.h"

namespace orvalis::testing {
namespace {

// The tests compare message boxes with these texts character for character, misspelling included.
// DSL_ValidateAllData shows kV1, which asks for a change. DSL_ValidateAllDataNoMsg, which does
// open a box despite its name, shows kN1 to report the change it has made.
constexpr const char* kV1 =
    "DSL Parameters Error: Trancducer is selected as TDH. HL To SPL Transform cannot be selected as RECD. Please "
    "change your DSL Parameters.";
constexpr const char* kN1 =
    "DSL Parameters Error: Trancducer has been selected as TDH. HL To SPL Transform cannot be selected as RECD. HL "
    "To SPL Transform has been changed to predicted.";

// Selects the left ear, number 2, after the base set-up, so the checks, which take no ear
// argument, judge the record that left() returns. Tables indexed by ear use the same number, as in
// recdIndividualHA1[2].
class ParameterValidationTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    fittingState().session.DSLCurrentEar = 2;
  }
  static DSLEarData& left() { return fittingState().DSLEarLeft; }
};

// Puts one forbidden pair, transducer 1 with transform 1, through all three checks. The first
// refuses and changes nothing, the second sets the transform to 0 and says so, and the third makes
// the same correction silently.
TEST_F(ParameterValidationTest, HeadphoneWithRecdTransform) {
  left().DSLTransducer = 1;
  left().DSLHLToSPLTransform = 1;
  EXPECT_FALSE(DSL_ValidateAllData());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kV1});
  EXPECT_EQ(left().DSLHLToSPLTransform, 1);

  EXPECT_TRUE(DSL_ValidateAllDataNoMsg());
  EXPECT_EQ(boxes.last().text, kN1);
  EXPECT_EQ(left().DSLHLToSPLTransform, 0);

  boxes.clear();
  // The second check has already set the transform to 0, so the conflict has to be restored or the
  // third would have nothing to correct.
  left().DSLHLToSPLTransform = 1;
  EXPECT_TRUE(DSL_ValidateAllDataREALLYNoMsg());
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(left().DSLHLToSPLTransform, 0);
}

TEST_F(ParameterValidationTest, MissingMeasurementsByTransform) {
  // RECD transform with measured RE-to-2cc and only an 8000 Hz value: absent.
  left().DSLHLToSPLTransform = 1;
  left().DSLRECD = 1;
  left().curve(DSLAudRECD).DSLYDataVal[9] = 10;
  EXPECT_FALSE(DSL_ValidateAllData());
  EXPECT_EQ(boxes.last().text,
            "DSL Parameters Error: Chosen settings require measurement of RECD in Audiometric Information screen ");
  // Individual NAL RECD values satisfy the reporting check only.
  fittingState().nal.NALmeasRECDType[2] = 1;
  fittingState().transforms.recdIndividualHA1[2][4] = 8.5;
  EXPECT_TRUE(DSL_ValidateAllData());
  EXPECT_TRUE(DSL_ValidateAllDataNoMsg());
  // The NAL values that satisfied the reporting check do not count here: the correcting check
  // still moves DSLRECD from 1 to 0, but leaves the transform at 1.
  EXPECT_EQ(left().DSLRECD, 0);
  EXPECT_EQ(left().DSLHLToSPLTransform, 1);

  // REDD: 999 in the NAL table counts as empty.
  left().DSLHLToSPLTransform = 3;
  fittingState().transforms.reddIndividual[2].fill(999);
  EXPECT_FALSE(DSL_ValidateAllData());
  EXPECT_NE(boxes.last().text.find("REDD in Audiometric Information screen. "), std::string::npos);
  boxes.clear();
  EXPECT_TRUE(DSL_ValidateAllDataREALLYNoMsg());
  EXPECT_EQ(left().DSLHLToSPLTransform, 0);
  EXPECT_EQ(boxes.count(), 0u);

  // REUR entered on the record: accepted, nothing said.
  left().DSLHLToSPLTransform = 2;
  // A measured 0 dB is a real value, unlike the -999 of an empty slot, so this single entry is
  // enough for the check to pass.
  left().curve(DSLAudREUG).DSLYDataVal[0] = 0;
  EXPECT_TRUE(DSL_ValidateAllData());
  EXPECT_EQ(boxes.count(), 0u);
}

// This case lies between acceptance and refusal: the check returns true, yet shows one box of
// advice and leaves DSLRECD at 1.
TEST_F(ParameterValidationTest, CouplerTargetWithoutRecdWarnsAndPasses) {
  left().DSLHLToSPLTransform = 0;
  left().DSLMidLInput = 2;
  left().DSLRECD = 1;
  EXPECT_TRUE(DSL_ValidateAllData());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                               "For custom coupler target, measure RECD  in Audiometric Information Screen. For "
                               "average coupler target, select RE to 2cc transform to 'predicted' in the DSL "
                               "parameters. "});
  EXPECT_EQ(left().DSLRECD, 1);
}

}  // namespace
}  // namespace orvalis::testing
