// Loading the calculator by name, its exports, its version and the state it
// starts with.
#include "TargcalcFixture.h"

namespace orvalis::testing {
namespace {

// Loads the library under test, resolves its exports and compares its answers with fixed
// expectations. The first test opens its own instance from the built path, so a load failure stops
// it with the loader's message; the others work through the fixture's lib. The tests for zero rows
// and for the unset channel layout make no setup calls, so they hold only while the library is in
// its starting state.
TEST(TargcalcLoading, LoadsByFileNameAndAnswersVersionOneEight) {
    const std::string path = builtLibraryPath();
    TargcalcLibrary lib(path);
    ASSERT_TRUE(lib.loaded()) << lib.error();

    // The pointer type comes from the header's declaration, so the call below follows the declared
    // signature.
    auto version = reinterpret_cast<decltype(&::dllVersion)>(lib.symbol("dllVersion"));
    ASSERT_NE(version, nullptr);
    int32_t major = -1, minor = -1;
    EXPECT_EQ(0, version(&major, &minor));
    EXPECT_EQ(1, major);
    EXPECT_EQ(8, minor);
}

TEST_F(TargcalcTest, EveryExportIsBoundByItsUndecoratedName) {
    // The export list is expanded into strings, so a new export is looked up here without editing
    // the loop, but the count below must change with it.
    const char* names[] = {
#define TARGCALC_NAME(name) #name,
        TARGCALC_EXPORTS(TARGCALC_NAME)
#undef TARGCALC_NAME
    };
    EXPECT_EQ(42u, std::size(names));
    for (const char* name : names) EXPECT_NE(nullptr, lib.symbol(name)) << name;
}

TEST_F(TargcalcTest, WorkingRowsReadZeroRightAfterLoad) {
    // Prefilling with -1 means a zero can only come from the library having written it.
    Row ct = filled(-1), levelOffsets = filled(-1), reddMinusReur{}, earSim{};
    lib.ReturnCtValues(ct.data());
    lib.ReturnValues(reddMinusReur.data(), levelOffsets.data(), earSim.data(), 0, 0);
    expectRowsNear(ct, filled(0), 0);
    expectRowsNear(levelOffsets, filled(0), 0);

    // The individual transforms in force: RECD without vent or tubing
    // (recdMode 2), REUR and REDD as stored.
    Row recd = filled(-1), reur = filled(-1), redd = filled(-1);
    lib.GetRECDindiv(recd.data(), 2, 2, 0, 1, 7, 0);
    lib.GetREURindiv(reur.data(), 0, 0, 0, 0);
    lib.GetREDDindiv(redd.data(), 0);
    expectRowsNear(recd, filled(0), 0);
    expectRowsNear(reur, filled(0), 0);
    expectRowsNear(redd, filled(0), 0);
}

TEST_F(TargcalcTest, BeforeSetBWCAPerBandLevelIsTheLevelLessFour) {
    Fit perBand;
    perBand.perBandLevel = 1;
    perBand.level = 65;
    Fit lower;
    lower.level = 61;
    expectRowsNear(insertionGain(perBand), insertionGain(lower), 1e-12);
}

TEST_F(TargcalcTest, MissingThresholdsGiveNoValueBands) {
    Fit none;
    none.ac = none.bc = kNoThresholds;
    none.limiting = 2;
    for (const Row& r : {insertionGain(none), aidedGain(none), couplerGain(none), earSimulatorGain(none),
                         maximumOutput(none, 0), maximumOutput(none, 1)})
        expectRowsNear(r, filled(kNoValue), 0);

    // Only 250 Hz missing: the six lowest bands (125 to 400 Hz) have no value.
    Fit low;
    // A present band gives an ordinary gain below 100, which tells it apart from kNoValue.
    low.bc[0] = 999;
    const Row gain = insertionGain(low);
    for (int b = 0; b < kBands; ++b) {
        if (b <= B400)
            EXPECT_EQ(kNoValue, gain[b]) << b;
        else
            EXPECT_LT(gain[b], 100.0) << b;
    }
}

TEST_F(TargcalcTest, PublishedAverageTablesAreReproduced) {
    // Adult RECD with the style-0 correction, through the adult source.
    Row recd{};
    lib.GetRECDindiv(recd.data(), 0, 1, 0, 0, 7, 0);
    for (int b = 0; b < kBands; ++b) EXPECT_DOUBLE_EQ(kRECDbyAge[5][b] + kRECDstyleCorr[b], recd[b]) << b;

    Row redd{};
    lib.GetREDDindiv(redd.data(), 1);
    expectRowsNear(redd, kREDDavg, 0);

    Row reddMinusReur{}, offsets{}, earSim{};
    for (int s = 0; s < 4; ++s) {
        // The two selectors form the table row as 2 * first + second: s = 2 passes (1, 0) and s =
        // 3 passes (1, 1).
        lib.ReturnValues(reddMinusReur.data(), offsets.data(), earSim.data(), s >= 2 ? 1 : 0, s % 2);
        for (int b = 0; b < kBands; ++b) EXPECT_DOUBLE_EQ(kREDDavg[b] - kREURavg[s][b], reddMinusReur[b]);
    }
    // Checked once, on what the last pass (s = 3) left in the row.
    expectRowsNear(earSim, kCouplerToEarSim, 0);

    Row tubing{}, vent{};
    for (int t = 0; t < 8; ++t) {
        lib.GetTubing(tubing.data(), t);
        expectRowsNear(tubing, rowOf(kTubingTable[t]), 0);
    }
    for (int v = 0; v < 6; ++v) {
        lib.GetVentOut(vent.data(), v);
        expectRowsNear(vent, rowOf(kVentOutTable[v]), 0);
    }
}

}  // namespace
}  // namespace orvalis::testing
