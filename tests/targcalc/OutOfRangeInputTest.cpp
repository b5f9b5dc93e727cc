// Inputs outside the documented limits: every export still returns 0, reads
// nothing outside its tables, finishes promptly, and where an index is held to
// its table gives the result of the nearest valid index.
#include <cmath>
#include <limits>

#include "TargcalcFixture.h"

namespace orvalis::testing {
namespace {

// Runs one scenario function per table entry, each feeding extreme or invalid arguments to a group
// of exports. The parameterised test at the end of the chain receives a function pointer and hands
// it the fixture and the loaded library. Scenarios check in up to three ways: the result equals
// that of the nearest valid argument, a -1 prefill survives past the last permitted element, or
// the call merely returns 0. Some first load a channel layout, compression threshold or current
// date, which later calls in the same scenario then run with, so the order of calls matters.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A plain function pointer is enough because scenarios capture nothing and get everything through
// their two arguments. The name becomes part of the test name, so it must be unique and hold only
// letters, digits or underscores.
struct OutOfRangeCase {
    const char* name;
    void (*run)(TargcalcTest& t, TargcalcLibrary& lib);
};

// The scenarios are free functions, not members, so the helpers they call have to be public here.
class OutOfRangeInputs : public TargcalcTest, public ::testing::WithParamInterface<OutOfRangeCase> {
public:
    // Give the tests below access to the fixture's helpers.
    using TargcalcTest::aidedGain;
    using TargcalcTest::averageRecdFor;
    using TargcalcTest::couplerGain;
    using TargcalcTest::earSimulatorGain;
    using TargcalcTest::gainFormula;
    using TargcalcTest::insertionGain;
    using TargcalcTest::maximumOutput;
};

// The downcast is unchecked. It is valid because AreHeldOrHarmless passes *this, which is an
// OutOfRangeInputs; handing a scenario some other TargcalcTest would be undefined behaviour.
OutOfRangeInputs& self(TargcalcTest& t) { return static_cast<OutOfRangeInputs&>(t); }

TEST_P(OutOfRangeInputs, AreHeldOrHarmless) { GetParam().run(*this, lib); }

// Vent 6 lies just past the six table rows and acts as the no-vent choice. Larger values must
// match it in gains and flags, while negative values must match vent 0.
void ventRows(TargcalcTest& t, TargcalcLibrary& lib) {
    Fit f;
    f.ac = f.bc = kMildSloping;
    Flags flags{};
    f.vent = 6;
    const Row none = self(t).couplerGain(f, &flags);
    // Copied now because the next couplerGain call overwrites flags with the result for vent 0.
    const Flags noneFlags = flags;
    f.vent = 0;
    const Row tight = self(t).couplerGain(f, &flags);
    for (int32_t vent : {7, 100, kIntMax}) {
        f.vent = vent;
        EXPECT_EQ(none, self(t).couplerGain(f, &flags)) << vent;
        EXPECT_EQ(noneFlags, flags) << vent;
        self(t).earSimulatorGain(f, &flags);
        EXPECT_EQ(noneFlags, flags) << vent;
    }
    for (int32_t vent : {-1, kIntMin}) {
        f.vent = vent;
        EXPECT_EQ(tight, self(t).couplerGain(f, &flags)) << vent;
    }
    // The -1 prefill proves that GetVentOut really writes zeros for row 99 instead of leaving the
    // buffer alone.
    Row row = filled(-1);
    Row9 nine{};
    EXPECT_EQ(0, lib.GetVentOut(row.data(), 99));
    EXPECT_EQ(0, lib.GetVentOut9(nine.data(), -99));
    EXPECT_EQ(filled(0), row);
    Row recd = filled(-1);
    // The vent index of 1000 must leave no trace: the result is exactly the adult row, number 5,
    // of kRECDbyAge.
    EXPECT_EQ(0, lib.GetRECDindiv(recd.data(), 2, 1, 0, 3, 7, 1000));
    EXPECT_EQ(rowOf(kRECDbyAge[5]), recd);
}

// The two ends behave differently. Index 8, the first past rows 0 to 7, yields zeros, whereas a
// negative index is held to row 0.
void tubingRows(TargcalcTest&, TargcalcLibrary& lib) {
    Row row = filled(-1);
    EXPECT_EQ(0, lib.GetTubing(row.data(), 8));
    EXPECT_EQ(filled(0), row);
    EXPECT_EQ(0, lib.GetTubing(row.data(), kIntMin));
    EXPECT_EQ(rowOf(kTubingTable[0]), row);
    Row9 nine{};
    EXPECT_EQ(0, lib.GetTubing9(nine.data(), kIntMax));
    for (double v : nine) EXPECT_EQ(0.0, v);
}

// Styles are held to 0 through 3, so 9 and 12 act as 3 and -4 acts as 0. Each expected row comes
// from the library itself, called with the valid style.
void aidStyles(TargcalcTest& t, TargcalcLibrary& lib) {
    Row mle{}, held{};
    lib.GetMLE(held.data(), 3, 1, 0);
    EXPECT_EQ(0, lib.GetMLE(mle.data(), 9, 1, 0));
    EXPECT_EQ(held, mle);
    lib.GetMLE(held.data(), 0, 1, 0);
    EXPECT_EQ(0, lib.GetMLE(mle.data(), -4, 1, 0));
    EXPECT_EQ(held, mle);

    Fit f;
    f.style = 3;
    f.tubing = 2;
    const Row style3 = self(t).couplerGain(f);
    f.style = 12;
    EXPECT_EQ(style3, self(t).couplerGain(f));
    uint8_t perBand[19] = {};
    Row ct = filled(50);
    // Only the status is checked for this style; the resulting thresholds are not compared.
    EXPECT_EQ(0, lib.CompressionThreshold(ct.data(), 0, 2, 0, kIntMax, 1, 1, perBand));
}

// Band indices are held to 0 through 18, so 19 and kIntMax give the result of band 18 and -1 that
// of band 0.
void bandIndices(TargcalcTest& t, TargcalcLibrary& lib) {
    EXPECT_EQ(self(t).gainFormula(18, 60, 60, 65, 65), self(t).gainFormula(19, 60, 60, 65, 65));
    EXPECT_EQ(self(t).gainFormula(18, 60, 60, 65, 65), self(t).gainFormula(kIntMax, 60, 60, 65, 65));
    EXPECT_EQ(self(t).gainFormula(0, 60, 60, 65, 65), self(t).gainFormula(-1, 60, 60, 65, 65));

    Fit f;
    // Eleven elements hold one value per level from 60 to 70 inclusive; widening the range in the
    // calls below needs larger arrays.
    std::array<double, 11> a{}, b{}, c{}, d{};
    std::array<int32_t, 11> flags{};
    // Band 40 must trace the same curve as band 18, which is computed next into c and d. Only the
    // first output of each pair is compared.
    EXPECT_EQ(0, lib.RealEarInputOutputCurve(a.data(), b.data(), f.ac.data(), f.bc.data(), 40, 60, 70, 0, 0, 0, 1,
                                             1, f.other.data(), 0));
    lib.RealEarInputOutputCurve(c.data(), d.data(), f.ac.data(), f.bc.data(), 18, 60, 70, 0, 0, 0, 1, 1,
                                f.other.data(), 0);
    EXPECT_EQ(c, a);
    EXPECT_EQ(0, lib.TccInputOutputCurve(a.data(), b.data(), f.ac.data(), f.bc.data(), -7, 60, 70, 0, 0, 0, 1, 0, 1,
                                         f.other.data(), 0, 7, 0, 0, flags.data()));
    EXPECT_EQ(0, lib.EarSimulatorInputOutputCurve(a.data(), b.data(), f.ac.data(), f.bc.data(), kIntMin, 60, 70, 0,
                                                  0, 0, 1, 0, 1, f.other.data(), 0, 7, 0, 0, flags.data()));
}

void centreBands(TargcalcTest&, TargcalcLibrary& lib) {
    Fit f;
    const int32_t wild[5] = {0, -4, 77, kIntMax, kIntMin};
    // The element-by-element clamp of wild: -4 and kIntMin become 0, while 77 and kIntMax become
    // 18.
    const int32_t held[5] = {0, 0, 18, 18, 0};
    for (int32_t kind = 0; kind < 4; ++kind) {
        // Both rows start at zero, so elements that neither call writes compare equal and the
        // whole rows can be compared.
        Row out{}, expected{};
        EXPECT_EQ(0, lib.GainAt(out.data(), 65, 4, 1, kind, wild, f.ac.data(), f.bc.data(), 0, 0, 2, 0, 1,
                                f.other.data(), 0, 7, 0, 0));
        lib.GainAt(expected.data(), 65, 4, 1, kind, held, f.ac.data(), f.bc.data(), 0, 0, 2, 0, 1, f.other.data(), 0,
                   7, 0, 0);
        EXPECT_EQ(expected, out) << kind;
    }
    Row ratios{}, expected{};
    EXPECT_EQ(0, lib.CompressionRatio(ratios.data(), 4, nullptr, wild, f.ac.data(), f.bc.data(), 0, 0, 1,
                                      f.other.data(), 0));
    lib.CompressionRatio(expected.data(), 4, nullptr, held, f.ac.data(), f.bc.data(), 0, 0, 1, f.other.data(), 0);
    EXPECT_EQ(expected, ratios);

    // Converting a NaN, an infinity or a value beyond the integer range to an integer is undefined
    // in C++, so these need bounding before they can serve as indices. Only the return code is
    // checked.
    const double wildDoubles[5] = {0, -1e300, kNaN, kInf, 1e9};
    EXPECT_EQ(0, lib.Gain50(ratios.data(), 4, 0, 1, wildDoubles, f.ac.data(), f.bc.data(), 0, 0, 0, 0, 1,
                            f.other.data(), 0, 7, 0, 0));
    EXPECT_EQ(0, lib.Gain80(ratios.data(), 4, 0, 1, wildDoubles, f.ac.data(), f.bc.data(), 0, 0, 0, 0, 1,
                            f.other.data(), 0, 7, 0, 0));
}

// Channel counts are held to 1 through 4. A layout of n channels has n + 1 crossover values at
// indices 0 to n, while per-channel results sit at indices 1 to n, so the -1 prefill at the next
// index shows where writing stopped.
void channelCounts(TargcalcTest&, TargcalcLibrary& lib) {
    Fit f;
    f.ac = f.bc = kMildSloping;
    std::array<int32_t, 19> bandChannel{}, fourBands{};
    std::array<double, 8> crossOvers, four;
    crossOvers.fill(-1);
    four.fill(-1);
    // Nine channels are treated as four: both outputs must match the four-channel call, and index
    // 5 must stay untouched.
    EXPECT_EQ(0, lib.CrossOverFrequencies(crossOvers.data(), 9, f.ac.data(), f.bc.data(), bandChannel.data()));
    lib.CrossOverFrequencies(four.data(), 4, f.ac.data(), f.bc.data(), fourBands.data());
    EXPECT_EQ(four, crossOvers);
    EXPECT_EQ(fourBands, bandChannel);
    EXPECT_EQ(-1, crossOvers[5]);

    crossOvers.fill(-1);
    EXPECT_EQ(0, lib.CrossOverFrequencies(crossOvers.data(), -3, f.ac.data(), f.bc.data(), bandChannel.data()));
    // A count of -3 becomes one channel, spanning 0 to 10000, so just the two edges are written.
    EXPECT_EQ(0.0, crossOvers[0]);
    EXPECT_EQ(10000.0, crossOvers[1]);
    EXPECT_EQ(-1, crossOvers[2]);

    Row centres = filled(-1);
    EXPECT_EQ(0, lib.CenterFrequencies(centres.data(), four.data(), 0));
    // A count of 0 also means one channel, whose centre goes to index 1; index 2 keeps its -1.
    EXPECT_EQ(11.0, centres[1]);
    EXPECT_EQ(-1, centres[2]);
    centres.fill(-1);
    EXPECT_EQ(0, lib.CenterFrequencies(centres.data(), four.data(), 50));
    EXPECT_EQ(-1, centres[5]);

    // Six entries, so even index 5 can be read within the array. Treating the count as five would
    // therefore show up as a changed element 5 in the results.
    const int32_t bands[6] = {0, 5, 9, 12, 15, 17};
    Row gains = filled(-1);
    EXPECT_EQ(0, lib.GainAt(gains.data(), 65, 5, 0, 1, bands, f.ac.data(), f.bc.data(), 0, 0, 2, 0, 1,
                            f.other.data(), 0, 7, 0, 0));
    EXPECT_NE(-1, gains[4]);
    EXPECT_EQ(-1, gains[5]);
    Row ratios = filled(-1);
    EXPECT_EQ(0, lib.CompressionRatio(ratios.data(), kIntMax, nullptr, bands, f.ac.data(), f.bc.data(), 0, 0, 2,
                                      f.other.data(), 0));
    EXPECT_EQ(-1, ratios[5]);
    EXPECT_EQ(0, lib.setBWC(kIntMin, four.data()));
}

void birthDates(TargcalcTest& t, TargcalcLibrary& lib) {
    // Fixing today's date makes the ages independent of the clock. Dates are integers in year,
    // month, day order.
    lib.TargcalcSetToday(20260110);
    // Birth dates after today count as the youngest age, row 0 of the table.
    for (int32_t birth : {99999999, 20270101, kIntMax})
        expectRowsNear(self(t).averageRecdFor(birth), rowOf(kRECDbyAge[0]), 0);
    // Values too small to be a plausible date select the adult row, 5.
    for (int32_t birth : {0, -5, 101, kIntMin})
        expectRowsNear(self(t).averageRecdFor(birth), rowOf(kRECDbyAge[5]), 0);
    // Month 13 and day 99 are held to the end of the year.
    expectRowsNear(self(t).averageRecdFor(20251399), rowOf(kRECDbyAge[0]), 0);
    Row reur{};
    // A null row is accepted here with 1 as the second argument; the tests that store a REUR row
    // pass real data with 0 there.
    EXPECT_EQ(0, lib.SetREURindiv9(nullptr, 1, kIntMin, 0, 0));
    EXPECT_EQ(0, lib.GetREURindiv(reur.data(), 1, kIntMax, 0, 0));
    // Kept last because it replaces the fixed date that the age checks above depend on.
    lib.TargcalcSetToday(kIntMin);
    EXPECT_EQ(0, lib.GetREURindiv(reur.data(), 1, 20000101, 0, 0));
}

// The first two records push sums and differences towards integer overflow, and the third puts
// neighbouring entries 5999 apart. No particular gains are expected, so the helpers' results are
// discarded.
void extremeThresholds(TargcalcTest& t, TargcalcLibrary& lib) {
    for (const Record& r : {Record{kIntMax, kIntMax, kIntMax, kIntMax, kIntMax, kIntMax, kIntMax, kIntMax, kIntMax},
                            Record{kIntMin, kIntMin, kIntMin, kIntMin, kIntMin, kIntMin, kIntMin, kIntMin, kIntMin},
                            Record{-999, 5000, -999, 5000, -999, 5000, -999, 5000, -999}}) {
        Fit f;
        // Air conduction is made extreme first while bone conduction keeps its default, so the gap
        // between them is huge too. Bone conduction follows further down.
        f.ac = r;
        f.other = r;
        f.limiting = 2;
        f.channels = 3;
        self(t).insertionGain(f);
        self(t).aidedGain(f);
        self(t).couplerGain(f);
        self(t).earSimulatorGain(f);
        self(t).maximumOutput(f, 1);
        f.bc = r;
        self(t).insertionGain(f);
        self(t).couplerGain(f);
        std::array<double, 6> crossOvers{};
        std::array<int32_t, 19> bandChannel{}, discrim{};
        EXPECT_EQ(0, lib.CrossOverFrequencies(crossOvers.data(), 4, r.data(), r.data(), bandChannel.data()));
        Row out{}, a{}, b{}, c{};
        // The temporary row lives until the end of the full expression, so its pointer stays valid
        // throughout the call.
        EXPECT_EQ(0, lib.AidedThreshold(out.data(), r.data(), r.data(), filled(50).data(), 1, r.data(), 1));
        EXPECT_EQ(0, lib.Speech_o_Gram(out.data(), a.data(), b.data(), c.data(), r.data(), r.data(), 65, 1, 1,
                                       r.data(), 1, 1));
        EXPECT_EQ(0, lib.Discrim(65, r.data(), r.data(), discrim.data()));
        // However extreme the thresholds, each flag must still be a plain 0 or 1.
        for (int32_t flag : discrim) EXPECT_TRUE(flag == 0 || flag == 1);
        std::array<int32_t, 19> i1{}, i2{}, i3{}, i4{};
        EXPECT_EQ(0, lib.GetConversion(out.data(), i1.data(), i2.data(), i3.data(), i4.data(), r.data(), r.data(),
                                       r.data()));
    }
}

// CompressionThreshold stores what it is given, so it runs first in each pass and the ratio and
// gain calls then work with the extreme value. The first loop passes it as a single integer level,
// the second as a row of doubles.
void absurdCompressionThresholds(TargcalcTest& t, TargcalcLibrary& lib) {
    Fit f;
    uint8_t oneLevel[19];
    // With every flag set, the level argument applies to all bands; the zeroed perBand array takes
    // the values from the row instead.
    std::fill(std::begin(oneLevel), std::end(oneLevel), 1);
    uint8_t perBand[19] = {};
    const int32_t centres[5] = {0, 6, 9, 12, 15};
    for (int32_t level : {kIntMin, kIntMax}) {
        Row ct{};
        EXPECT_EQ(0, lib.CompressionThreshold(ct.data(), 0, 0, level, 1, 0, 0, oneLevel));
        Row ratios{}, aided{};
        EXPECT_EQ(0, lib.CompressionRatio(ratios.data(), 4, nullptr, centres, f.ac.data(), f.bc.data(), 0, 0, 0,
                                          f.other.data(), 0));
        EXPECT_EQ(0, lib.AidedThreshold(aided.data(), f.ac.data(), f.bc.data(), ct.data(), 1, f.other.data(), 0));
        self(t).insertionGain(f);
    }
    // 1e300 is finite, so a check for NaN and infinity alone would let it through, yet it is far
    // beyond the integer range.
    for (double v : {kNaN, kInf, -kInf, 1e300}) {
        Row ct = filled(v), aided{};
        EXPECT_EQ(0, lib.CompressionThreshold(ct.data(), 1, 3, 0, 0, 1, 1, perBand));
        // A fresh row is passed because CompressionThreshold may have changed ct.
        EXPECT_EQ(0, lib.AidedThreshold(aided.data(), f.ac.data(), f.bc.data(), filled(v).data(), 0, f.other.data(),
                                        1));
        Row ratios{};
        EXPECT_EQ(0, lib.CompressionRatio(ratios.data(), 4, nullptr, centres, f.ac.data(), f.bc.data(), 0, 0, 2,
                                          f.other.data(), 0));
    }
}

void levelsAndRanges(TargcalcTest& t, TargcalcLibrary& lib) {
    Fit f;
    // Three edges for two channels. The layout is loaded before the loop so that per-band levels
    // are derived from it.
    const double layout[] = {0, 1000, 10000};
    lib.setBWC(2, layout);
    for (int32_t level : {kIntMin, kIntMax}) {
        // Deriving a per-band level subtracts from this value, which would wrap at kIntMin in
        // plain integer arithmetic.
        f.level = level;
        f.perBandLevel = 1;
        self(t).insertionGain(f);
        self(t).couplerGain(f);
        // The fit lives outside the loop, so the second pass already starts with the limit fixed
        // at kIntMin.
        f.fixLimit = 1;
        f.limitLevel = level;
        self(t).aidedGain(f);
    }
    // An empty or reversed range writes nothing.
    std::array<double, 4> a, b;
    std::array<int32_t, 4> flags;
    // These -1 values must survive both calls below, since 80 to 20 and kIntMax to kIntMin contain
    // no levels.
    a.fill(-1), b.fill(-1), flags.fill(-1);
    EXPECT_EQ(0, lib.RealEarInputOutputCurve(a.data(), b.data(), f.ac.data(), f.bc.data(), 9, 80, 20, 0, 0, 0, 1, 0,
                                             f.other.data(), 0));
    EXPECT_EQ(0, lib.TccInputOutputCurve(a.data(), b.data(), f.ac.data(), f.bc.data(), 9, kIntMax, kIntMin, 0, 0, 0,
                                         1, 0, 1, f.other.data(), 0, 7, 0, 0, flags.data()));
    EXPECT_EQ(-1, a[0]);
    EXPECT_EQ(-1, b[0]);
    EXPECT_EQ(-1, flags[0]);
    // A range at the top of the integers: two steps, no overflow.
    EXPECT_EQ(0, lib.RealEarInputOutputCurve(a.data(), b.data(), f.ac.data(), f.bc.data(), 9, kIntMax - 1, kIntMax,
                                             0, 0, 0, 1, 0, f.other.data(), 0));
    // The two levels fill indices 0 and 1. An integer loop running while level <= kIntMax could
    // not end normally and would write beyond them.
    EXPECT_EQ(-1, a[2]);

    double out = 0;
    // From here on only the return codes matter; NaN and infinite arguments have no expected
    // result.
    EXPECT_EQ(0, lib.GetReir(&out, 9, 60, kNaN, kInf, -kInf, kIntMin, kIntMax, kIntMin, 1));
    EXPECT_EQ(0, lib.GetT(&out, 1, kIntMin, kIntMax, kNaN, kInf));
    Row s{}, p{}, v{}, th{};
    EXPECT_EQ(0, lib.Speech_o_Gram(s.data(), p.data(), v.data(), th.data(), f.ac.data(), f.bc.data(), kNaN, 0, 0,
                                   f.other.data(), 0, 1));
    EXPECT_EQ(0, lib.Speech_o_Gram(s.data(), p.data(), v.data(), th.data(), f.ac.data(), f.bc.data(), 1e300, 0, 0,
                                   f.other.data(), 0, 1));
    std::array<int32_t, 19> discrim{};
    EXPECT_EQ(0, lib.Discrim(kIntMax, f.ac.data(), f.bc.data(), discrim.data()));
}

// Each row gives five edges for four channels: one out of order with a negative edge, one whose
// channels have no width, and one with non-finite edges.
void crossOverRows(TargcalcTest& t, TargcalcLibrary& lib) {
    const double reversed[] = {0, 5000, 100, -20, 10000};
    const double zeros[] = {0, 0, 0, 0, 0};
    const double nan[] = {0, kNaN, kInf, -kInf, 0};
    for (const double* row : {reversed, zeros, nan}) {
        EXPECT_EQ(0, lib.setBWC(4, row));
        Row centres{};
        EXPECT_EQ(0, lib.CenterFrequencies(centres.data(), row, 4));
        Fit f;
        // The per-band level makes the gain call use the layout that setBWC has just stored.
        f.perBandLevel = 1;
        self(t).insertionGain(f);
    }
}

// A scenario runs only if it is listed here. The generator uses its name as the test suffix, so a
// failure identifies the scenario instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, OutOfRangeInputs,
                         ::testing::Values(OutOfRangeCase{"ventRows", ventRows},
                                           OutOfRangeCase{"tubingRows", tubingRows},
                                           OutOfRangeCase{"aidStyles", aidStyles},
                                           OutOfRangeCase{"bandIndices", bandIndices},
                                           OutOfRangeCase{"centreBands", centreBands},
                                           OutOfRangeCase{"channelCounts", channelCounts},
                                           OutOfRangeCase{"birthDates", birthDates},
                                           OutOfRangeCase{"extremeThresholds", extremeThresholds},
                                           OutOfRangeCase{"absurdCompressionThresholds", absurdCompressionThresholds},
                                           OutOfRangeCase{"levelsAndRanges", levelsAndRanges},
                                           OutOfRangeCase{"crossOverRows", crossOverRows}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
