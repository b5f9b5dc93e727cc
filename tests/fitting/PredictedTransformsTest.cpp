// The predicted RECD, REDD and REUG tables, by age, transducer and aid style.
#include <gtest/gtest.h>

#include <vector>

#include "FittingFixture.h"
#include "fitting/PredictedTransforms.h"

namespace orvalis::testing {
namespace {

using Points = std::vector<float>;

// Copies the values into a vector, so a result can be compared with a literal list and kept after
// a later call overwrites the record's table.
Points points(const DslPoints& p) { return Points(p.begin(), p.end()); }

class PredictedTransformsTest : public FittingFixture {};

TEST_F(PredictedTransformsTest, TablesRoundHalvesToEvenAndLeave8000HzEmpty) {
  DSLEarData& r = fittingState().DSLEarRight;
  calcDSLPredictedREUG(1, r, 0, 0);
  EXPECT_EQ(points(r.DSLPredictedREUG), (Points{-1, -1, -1, 0, 3, 4, 0, -1, 10, -999}));
  calcDSLPredictedREUG(1, r, 8, 0);
  EXPECT_EQ(points(r.DSLPredictedREUG), (Points{0, 1, 2, 2, 2, 1, 8, 12, 6, -999}));
  calcDSLPredictedREDD(1, r, 55, 0);
  EXPECT_EQ(points(r.DSLPredictedREDD), (Points{20, 16, 14, 12, 14, 19, 19, 17, 17, -999}));
  r.DSLTransducer = 0;
  // With transducer 0 and last argument 4, age plays no part: ages 0, 30 and 100 must all give the
  // same row.
  for (std::int16_t age : {0, 30, 100}) {
    calcDSLPredictedRECD(1, r, age, 4);
    EXPECT_EQ(points(r.DSLPredictedRECD), (Points{3, 3, 4, 5, 7, 9, 9, 10, 11, -999})) << "age " << age;
  }
  // These transducers have no predicted RECD. The table still holds the row from the loop above
  // when transducer 3 is tried, so the ten -999 values show that old predictions are wiped and not
  // left standing.
  for (int transducer : {3, 6}) {
    r.DSLTransducer = transducer;
    calcDSLPredictedRECD(1, r, 30, 0);
    EXPECT_EQ(points(r.DSLPredictedRECD), Points(10, -999)) << "transducer " << transducer;
  }
  r.DSLTransducer = 1;
  calcDSLPredictedRECD(1, r, 5, 1);
  // A copy is needed because the next call writes into the same array. Different ages and styles
  // must then give the same headphone row.
  const Points headphone = points(r.DSLPredictedRECD);
  calcDSLPredictedRECD(1, r, 90, 3);
  EXPECT_EQ(points(r.DSLPredictedRECD), headphone);
  // Pins a real number, since two empty tables would also compare equal.
  EXPECT_EQ(headphone[0], -8);
}

// Tries ages at both edges of the bands. Neighbouring bands start with different values, so a
// bound that is off by one shows up: REUG gives 0 at age 12 but -2 at 13, and REDD gives 21 at 48
// but 20 at 49.
TEST_F(PredictedTransformsTest, AgeBoundsFallOnEitherSide) {
  DSLEarData& r = fittingState().DSLEarRight;
  // First value of each REUG row: -1, 1, 0, -2, 0 (0.5 to even), 1.
  const std::pair<std::int16_t, float> reug[] = {{-3, -1}, {1, -1}, {2, 1},  {6, 1},  {7, 0},   {12, 0},
                                                  {13, -2}, {24, -2}, {25, 0}, {37, 0}, {38, 1}, {100, 1}};
  for (auto [age, first] : reug) {
    calcDSLPredictedREUG(1, r, age, 0);
    EXPECT_EQ(r.DSLPredictedREUG[0], first) << "REUG age " << age;
  }
  // REDD 250 Hz of each row: 22, 24, 21, 20, 19.
  const std::pair<std::int16_t, float> redd[] = {{12, 22}, {13, 24}, {24, 24}, {25, 21}, {48, 21},
                                                  {49, 20}, {60, 20}, {61, 19}, {100, 19}};
  for (auto [age, first] : redd) {
    calcDSLPredictedREDD(1, r, age, 0);
    EXPECT_EQ(r.DSLPredictedREDD[0], first) << "REDD age " << age;
  }
  // The entered curves of kinds 5 to 7 are never touched.
  r.curve(DSLAudRECD).DSLYDataVal[2] = 12.5f;
  r.DSLTransducer = 0;
  calcDSLPredictedRECD(1, r, 30, 0);
  calcDSLPredictedREDD(1, r, 30, 0);
  calcDSLPredictedREUG(1, r, 30, 0);
  EXPECT_EQ(r.curve(DSLAudRECD).DSLYDataVal[2], 12.5f);
  // An entered curve that was empty stays empty too; a prediction is not copied into it.
  EXPECT_EQ(r.curve(DSLAudREDD).DSLYDataVal[2], -999);
}

}  // namespace
}  // namespace orvalis::testing
