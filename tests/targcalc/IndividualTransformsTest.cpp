// The RECD, REUR and REDD rows in force and the averages behind them, the
// nine-frequency forms, the age groups and the sound fields.
#include "TargcalcFixture.h"

namespace orvalis::testing {
namespace {

// The fourth, sixth and eighth elements fall between two bands and are mixed from both; the others
// are copied. The weights of each pair add up to 1, so a flat row stays flat. With 30 at 1250 Hz
// and 40 at 1600 Hz the fourth element is 8.55 + 28.6 = 37.15.
Row9 toNine(const Row& r) {
    return {r[B250], r[B500],  r[B1000], 0.285 * r[B1250] + 0.715 * r[B1600], r[B2000],
            0.23 * r[B2500] + 0.77 * r[B3150], r[B4000], 0.23 * r[B5000] + 0.77 * r[B6300], r[B8000]};
}

TEST_F(TargcalcTest, NineFrequencyRecdSpreadsOverTheBandsAndComesBack) {
    const double twelve[9] = {12, 12, 12, 12, 12, 12, 12, 12, 12};
    lib.SetRECDindiv9(twelve);
    Row recd{};
    Row9 recd9{};
    // Mode 2 with source 2 hands back the stored row without vent or tubing, so only the spreading
    // itself is seen.
    lib.GetRECDindiv(recd.data(), 2, 2, 0, 1, 7, 0);
    lib.GetRECDindiv9(recd9.data(), 2, 2, 0, 1, 7, 0);
    expectRowsNear(recd, filled(12), 1e-12);
    for (double v : recd9) EXPECT_NEAR(12, v, 1e-12);

    const double lowStep[9] = {0, 3, 3, 3, 3, 3, 3, 3, 3};
    lib.SetRECDindiv9(lowStep);
    lib.GetRECDindiv(recd.data(), 2, 2, 0, 1, 7, 0);
    // The bands between 250 and 500 Hz are filled in equal steps: from 0 to 3, 315 Hz gets one
    // third of the way and 400 Hz two thirds.
    EXPECT_NEAR(1, recd[B315], 1e-12);
    EXPECT_NEAR(2, recd[B400], 1e-12);

    // Between the octaves the round trip mixes a value with its neighbours.
    const double y[9] = {10, 20, 30, 50, 40, 70, 60, 90, 80};
    lib.SetRECDindiv9(y);
    lib.GetRECDindiv9(recd9.data(), 2, 2, 0, 1, 7, 0);
    // The weights are products of the two steps. Spreading puts 0.47 * 30 + 0.53 * 50 at 1250 Hz,
    // and reading back takes 0.285 of that, so the 30 counts with 0.285 * 0.47 = 0.13395. The 50
    // given for the fourth element comes back as 46.1055.
    const Row9 expected = {10,
                           20,
                           30,
                           0.13395 * 30 + 0.7445 * 50 + 0.12155 * 40,
                           40,
                           0.1081 * 40 + 0.761 * 70 + 0.1309 * 60,
                           60,
                           0.1081 * 60 + 0.761 * 90 + 0.1309 * 80,
                           80};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected[i], recd9[i], 1e-9) << i;
}

TEST_F(TargcalcTest, VentAndTubingEnterAverageAndIndividualRecdOppositely) {
    Row recd{};
    // Average: vent and tubing only with recdMode 2, tubing only for style 3.
    lib.GetRECDindiv(recd.data(), 2, 1, 0, 3, 2, 3);
    // Source 1 is the average, and birth date 0 reads the adult row, group 5. The last three
    // arguments are style 3, tubing 2 and vent 3.
    for (int b = 0; b < kBands; ++b)
        EXPECT_DOUBLE_EQ(kRECDbyAge[5][b] + kVentOutTable[3][b] + kTubingTable[2][b], recd[b]) << b;
    lib.GetRECDindiv(recd.data(), 0, 1, 0, 3, 2, 3);
    expectRowsNear(recd, rowOf(kRECDbyAge[5]), 0);

    // Individual: vent and tubing unless recdMode is 2.
    const Row measured = filled(10);
    lib.SetRECDindiv(measured.data());
    lib.GetRECDindiv(recd.data(), 0, 2, 0, 3, 2, 3);
    for (int b = 0; b < kBands; ++b) EXPECT_DOUBLE_EQ(10 + kVentOutTable[3][b] + kTubingTable[2][b], recd[b]);
    // Only the style changes from 3 to 1, and with it the tubing term drops out while the vent
    // stays.
    lib.GetRECDindiv(recd.data(), 0, 2, 0, 1, 2, 3);
    for (int b = 0; b < kBands; ++b) EXPECT_DOUBLE_EQ(10 + kVentOutTable[3][b], recd[b]);
    lib.GetRECDindiv(recd.data(), 2, 2, 0, 3, 2, 3);
    expectRowsNear(recd, measured, 0);
}

TEST_F(TargcalcTest, ReurSettersReadTheirSourceCodesDifferently) {
    // The date is fixed so that the age worked out from the birth date does not depend on the day
    // the test runs.
    ASSERT_EQ(0, lib.TargcalcSetToday(20260110));
    const int32_t adult = 19700101;
    Row given;
    for (int b = 0; b < kBands; ++b) given[b] = b;
    const double given9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Row reur{};

    // Code 2: the table through the 19-band setter ...
    lib.SetREURindiv(given.data(), 2, adult, 1, 1);
    // Code 0 in the getter reads the row in force, which shows what the setter stored. Orientation
    // 1 with reference position 1 is sound field 3, hence row 3 of the averages.
    lib.GetREURindiv(reur.data(), 0, 0, 0, 0);
    expectRowsNear(reur, rowOf(kREURavg[3]), 0);
    // ... the caller's values through the nine-frequency one.
    lib.SetREURindiv9(given9, 2, adult, 1, 1);
    lib.GetREURindiv(reur.data(), 0, 0, 0, 0);
    // The first of the nine values also fills the bands below 250 Hz, and 1250 Hz is mixed from
    // the third and fourth: 0.47 * 3 + 0.53 * 4 = 3.53.
    EXPECT_DOUBLE_EQ(1, reur[B125]);
    EXPECT_DOUBLE_EQ(3, reur[B1000]);
    EXPECT_DOUBLE_EQ(0.47 * 3 + 0.53 * 4, reur[B1250]);

    lib.SetREURindiv(given.data(), 0, adult, 1, 1);
    lib.GetREURindiv(reur.data(), 0, 0, 0, 0);
    expectRowsNear(reur, given, 0);
    // Code 1 makes the nine-frequency setter take the table, here for sound field 1, and the
    // getter's code 2 reads the row in force just as code 0 does.
    lib.SetREURindiv9(given9, 1, adult, 0, 1);
    lib.GetREURindiv(reur.data(), 2, 0, 0, 0);
    expectRowsNear(reur, rowOf(kREURavg[1]), 0);

    // Reading the average never touches the row in force.
    Row9 reur9{};
    lib.GetREURindiv9(reur9.data(), 1, adult, 1, 0);
    const Row9 expected = toNine(rowOf(kREURavg[2]));
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(expected[i], reur9[i]);
    // The average asked for above was that of sound field 2; the row in force must still be the
    // one of sound field 1 stored before it.
    lib.GetREURindiv(reur.data(), 0, 0, 0, 0);
    expectRowsNear(reur, rowOf(kREURavg[1]), 0);
}

TEST_F(TargcalcTest, ReddFromTheAverageOrTheCallersValues) {
    // With code 1 the 77s must not show up anywhere; the same row is stored as given with code 0
    // at the end of the test.
    const Row ignored = filled(77);
    lib.SetREDDindiv(ignored.data(), 1);
    Row redd{};
    lib.GetREDDindiv(redd.data(), 0);
    expectRowsNear(redd, kREDDavg, 0);

    Row9 redd9{};
    lib.GetREDDindiv9(redd9.data(), 1);
    const Row9 expected = toNine(kREDDavg);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(expected[i], redd9[i]);

    const double nine[9] = {5, 6, 7, 8, 9, 10, 11, 12, 13};
    lib.SetREDDindiv9(nine, 0);
    lib.GetREDDindiv(redd.data(), 2);
    EXPECT_DOUBLE_EQ(5, redd[B125]);
    // 315 Hz lies one third of the way from the first value to the second: (2 * 5 + 6) / 3 = 5.33.
    EXPECT_DOUBLE_EQ((2 * 5 + 6) * (1.0 / 3), redd[B315]);
    EXPECT_DOUBLE_EQ(13, redd[B8000]);
    lib.SetREDDindiv(ignored.data(), 0);
    lib.GetREDDindiv(redd.data(), 0);
    expectRowsNear(redd, ignored, 0);
}

TEST_F(TargcalcTest, NineFrequencyViewsOfFlatAndTableRows) {
    // The temporary row lives only until the end of this statement, so its pointer is good for
    // this call alone.
    lib.SetRECDindiv(filled(7.25).data());
    Row9 nine{};
    lib.GetRECDindiv9(nine.data(), 2, 2, 0, 1, 7, 0);
    for (double v : nine) EXPECT_NEAR(7.25, v, 1e-12);

    for (int t = 0; t < 8; ++t) {
        lib.GetTubing9(nine.data(), t);
        const Row9 expected = toNine(rowOf(kTubingTable[t]));
        for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(expected[i], nine[i]) << t;
    }
    lib.GetVentOut9(nine.data(), 4);
    const Row9 expected = toNine(rowOf(kVentOutTable[4]));
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(expected[i], nine[i]);
}

TEST_F(TargcalcTest, SoundFieldFromOrientationAndReferencePosition) {
    struct Case {
        int32_t orientation, refPosition, index;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {2, 0, 2}, {1, 1, 3}, {-1, 5, 3}};
    // A nonzero orientation adds 2 to the index and a nonzero reference position adds 1, whatever
    // their size or sign: -1 and 5 give 3.
    for (const Case& c : cases) {
        Row mle{};
        lib.GetMLE(mle.data(), 0, c.orientation, c.refPosition);
        expectRowsNear(mle, rowOf(kMLEstyle0[c.index]), 0);
    }
}

// Dates are whole numbers written as year, month and day, and group is the row of kRECDbyAge that
// the birth date must select on that day.
struct AgeCase {
    const char* name;
    int32_t birthDate;
    int32_t today;
    int group;
};

class AgeGroups : public TargcalcTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(AgeGroups, FollowTheRealAge) {
    const AgeCase& c = GetParam();
    // The date has to be fixed before the average is read, because the age is counted up to it.
    ASSERT_EQ(0, lib.TargcalcSetToday(c.today));
    expectRowsNear(averageRecdFor(c.birthDate), rowOf(kRECDbyAge[c.group]), 0);
}

// Each group includes its upper limit: the day that completes 3 or 6 months, or 1, 2 or 5 years,
// still belongs to the younger group, and the next day starts the older one. Subtracting the dates
// as numbers would fail: 20260110 less 20251215 is 8995, almost the 10000 of a full year, for a
// child of 26 days.
INSTANTIATE_TEST_SUITE_P(
    Ages, AgeGroups,
    ::testing::Values(
        // 26 days old across a year end: an infant, whatever the date numbers say.
        AgeCase{"infantAcrossYearEnd", 20251215, 20260110, 0},
        AgeCase{"bornToday", 20260110, 20260110, 0},
        AgeCase{"threeMonths", 20260115, 20260415, 0},
        AgeCase{"threeMonthsAndADay", 20260115, 20260416, 1},
        AgeCase{"sixMonths", 20260115, 20260715, 1},
        AgeCase{"sixMonthsAndADay", 20260115, 20260716, 2},
        AgeCase{"tenMonths", 20250315, 20260110, 2},
        AgeCase{"oneYear", 20250115, 20260115, 2},
        AgeCase{"oneYearAndADay", 20250115, 20260116, 3},
        AgeCase{"twoYears", 20240115, 20260115, 3},
        AgeCase{"twoYearsAndADay", 20240115, 20260116, 4},
        AgeCase{"fiveYears", 20210115, 20260115, 4},
        AgeCase{"fiveYearsAndADay", 20210115, 20260116, 5},
        AgeCase{"adult", 19801212, 20260110, 5},
        // A month shorter than the birth day ends on its last day.
        AgeCase{"endOfFebruary", 20251130, 20260228, 0},
        AgeCase{"pastEndOfFebruary", 20251130, 20260301, 1},
        AgeCase{"leapDayFirstBirthday", 20240229, 20250228, 2},
        AgeCase{"leapDayAfterBirthday", 20240229, 20250301, 3},
        // Not born yet: counted with the youngest.
        AgeCase{"bornNextYear", 20270101, 20260110, 0},
        AgeCase{"bornTomorrow", 20260111, 20260110, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargcalcTest, ReurOfTheAgeUsesTheSameAgeGroups) {
    ASSERT_EQ(0, lib.TargcalcSetToday(20260110));
    Row reur{};
    for (int32_t birth : {20251215, 20270101}) {
        // Code 1 takes the table row for the age, so the zeros passed in must not come back.
        lib.SetREURindiv(filled(0).data(), 1, birth, 0, 0);
        lib.GetREURindiv(reur.data(), 0, 0, 0, 0);
        expectRowsNear(reur, rowOf(kREURyoungest[0]), 0);
    }
    // An adult gets the average of the sound field, here 3, where the two births above got the
    // separate row for the youngest.
    lib.GetREURindiv(reur.data(), 1, 19900101, 1, 1);
    expectRowsNear(reur, rowOf(kREURavg[3]), 0);
}

TEST_F(TargcalcTest, SystemClockIsUsedUntilADateIsFixed) {
    // With the system clock a child born in December 1999 is an adult.
    expectRowsNear(averageRecdFor(19991201), rowOf(kRECDbyAge[5]), 0);
    // On this day the child is one month old and falls in the youngest group, so the fixed date
    // has replaced the clock.
    lib.TargcalcSetToday(20000101);
    expectRowsNear(averageRecdFor(19991201), rowOf(kRECDbyAge[0]), 0);
    // Zero is not a date but returns to the system clock, and the adult row is expected again.
    lib.TargcalcSetToday(0);
    expectRowsNear(averageRecdFor(19991201), rowOf(kRECDbyAge[5]), 0);
}

}  // namespace
}  // namespace orvalis::testing
