// Shared fixture and reference values for the calculator tests: a freshly
// loaded library per test, common audiograms, and the published average tables
// the exports must reproduce.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "TargcalcLibrary.h"

namespace orvalis::testing {

using Record = std::array<int32_t, 9>;
using Row = std::array<double, 19>;
using Row9 = std::array<double, 9>;
using Flags = std::array<int32_t, 19>;

constexpr int kBands = 19;
constexpr double kNoValue = 999.0;

// Band indices used by name.
enum : int { B125 = 0, B250 = 3, B315 = 4, B400 = 5, B500 = 6, B800 = 8, B1000 = 9, B1250 = 10,
             B1600 = 11, B2000 = 12, B2500 = 13, B3150 = 14, B4000 = 15, B5000 = 16, B6300 = 17,
             B8000 = 18 };

inline constexpr int32_t kBandFreq[kBands] = {125,  160,  200,  250,  315,  400,  500,  630,  800, 1000,
                                              1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};

inline constexpr Record kFlat60 = {60, 60, 60, 60, 60, 60, 60, 60, 60};
inline constexpr Record kMildSloping = {20, 30, 40, 50, 60, 70, 80, 90, 100};
inline constexpr Record kNoThresholds = {999, 999, 999, 999, 999, 999, 999, 999, 999};

inline Row filled(double v) {
    Row r;
    r.fill(v);
    return r;
}

// Average RECD by age group, youngest first.
inline constexpr double kRECDbyAge[6][19] = {
    {5, 6, 8, 9, 11, 11, 12, 14, 14, 16, 18, 18, 20, 19, 19, 22, 24, 24, 25},
    {6, 7, 8, 9, 11, 10, 11, 13, 13, 15, 16, 16, 17, 16, 16, 19, 20, 20, 20},
    {6, 6, 8, 9, 10, 10, 10, 12, 12, 13, 14, 14, 15, 14, 13, 17, 17, 17, 17},
    {6, 6, 7, 8, 9, 9, 9, 10, 11, 12, 13, 13, 14, 12, 11, 14, 15, 15, 15},
    {4, 5, 6, 7, 8, 8, 8, 9, 9, 10, 11, 11, 12, 11, 9, 12, 13, 12, 12},
    {2, 3, 4, 5, 6, 5, 6, 7, 7, 8, 9, 9, 10, 8, 7, 10, 11, 10, 10}};

inline constexpr Row kRECDstyleCorr = {3, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 9, 9, 9, 9, 10};

inline constexpr Row kREDDavg = {18.6, 18.6, 18.6, 16.2, 14.5, 13.6, 11.7, 10.7, 9.9, 9.5, 9.2, 11.2, 15.9, 17.7, 15.1, 13.4, 12.9, 16.9, 16.9};

// Average adult REUR by sound field.
inline constexpr double kREURavg[4][19] = {
    {-0.6, -0.7, 0.1, 0.6, 2.3, 1.9, 1.9, 1, 0.8, 2.5, 2.8, 5, 11.9, 16.2, 16.6, 14.3, 11.3, 3.3, 1.6},
    {0.3, 0.5, 0.5, 0.6, 0.5, 0.9, 0.4, 0.5, 0.2, 0.8, 1.2, 6.4, 12.4, 15.1, 14.1, 12.2, 9, 2.9, 1.1},
    {0.3, 0.3, 1.1, 1.4, 2.6, 2.4, 2.8, 4.1, 5.1, 5.3, 5.8, 7, 12.8, 18.5, 19.9, 17.8, 15.1, 8.5, 3.4},
    {0.3, 0.3, 0.3, 0.1, 0.1, 0.7, 0.3, 0.6, 0.7, 1.2, 2, 5.3, 12.3, 17.2, 17.2, 15.2, 11.8, 6.4, 1.5}};

// Average REUR of the youngest age group by sound field.
inline constexpr double kREURyoungest[4][19] = {
    {0, 0, 0, -1, -1, -1, -1, -1, -1, 0, 0, 5, 5, 2.5, 0, 0, 6, 10, 12},
    {0.9, 1.3, 0.4, -0.9, -2.8, -2, -2.5, -1.4, -1.6, -1.7, -1.6, 6.4, 5.5, 1.4, -2.5, -2.1, 3.7, 9.6, 11.5},
    {0.6, 1.1, 1.1, 0.1, -0.6, -0.5, 0.2, 2.4, 2.8, 2.5, 2.8, 7.2, 6.6, 5.1, 2.6, 2.9, 9.6, 14.3, 14.7},
    {0.6, 1, 0.3, -1.2, -3.1, -2.1, -2.3, -1.1, -1.6, -1.6, -1, 5.6, 6.1, 3.7, -0.2, 0.3, 6.3, 12.2, 12.7}};

// Microphone location effect of aid style 0 by sound field.
inline constexpr double kMLEstyle0[4][19] = {
    {-1, -1, 0, 1, 2, 1, 2, 0, 0, 1, 0, 1, 5, 7, 8, 10, 9, 2, -2},
    {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, -1, 3, 6, 6, 6, 8, 6, 2, -2},
    {0, 0, 1, 2, 3, 2, 3, 4, 4, 4, 4, 3, 6, 9, 11, 14, 13, 7, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 6, 8, 8, 11, 9, 5, 0}};

inline constexpr Row kSpeechSpectrum70 = {57.7, 56.8, 60.2, 60.3, 59, 62.1, 62.1, 60.5, 56.8, 53.7, 53, 52, 48.7, 48.1, 46.8, 45.6, 44.5, 44.3, 43.7};

inline constexpr Row kCouplerToEarSim = {3.5, 3.5, 3.5, 1.56, 2.05, 2.56, 2.98, 3.41, 3.64, 4.11, 5.31, 6.93, 7.54, 8.25, 9.67, 10.7, 11.06, 13.9, 15.25};

inline constexpr double kTubingTable[8][19] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -2, -2, -1, -1, -2, -1, 4, 5, 2, -1, 2},
    {-1, -1, -1, -1, -1, 0, 0, -1, -1, -1, 0, 1, 1, 3, 3, 0, -3, -5, 2},
    {0, 0, 0, -1, -1, 1, 1, 1, 1, 0, 0, -1, -2, -2, -1, -3, -2, -2, -1},
    {0, 0, -1, -1, -1, 1, 1, 1, 0, 0, 0, -2, -2, -3, -2, -3, -3, -3, 1},
    {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, -1, -2, -6, -9, -12, -9},
    {0, 0, 0, 0, 0, 2, 2, 2, 1, 1, 1, 0, 0, -3, -6, -11, -14, -18, -2},
    {0, 0, 0, 0, 1, 2, 3, 2, 1, -1, -1, -1, -5, -8, -12, -17, -20, -24, -2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

inline constexpr double kVentOutTable[6][19] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-6, -5, -5, -4, -4, -3, -2, -2, -1, -1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {-8, -7, -6, -5, -4, -3, -2, -2, -1, -1, 0, 1, 0, 0, 0, 1, 1, 1, 1},
    {-17, -15, -13, -11, -8, -5, -3, -2, -1, -1, 0, 1, 1, 1, 1, 1, 1, 2, 2},
    {-24, -22, -20, -18, -15, -13, -11, -8, -5, -3, -1, 1, 3, 2, 2, 0, 0, 0, 0},
    {-36, -34, -32, -30, -27, -24, -22, -18, -15, -13, -10, -7, 0, 1, 2, 0, 0, 0, 0}};

// The arguments of one fitting computation, with the defaults the tests start
// from: a flat 60 dB HL ear, no other ear, one channel, no limiting.
struct Fit {
    Record ac = kFlat60;
    Record bc = kFlat60;
    Record other = kNoThresholds;
    int32_t level = 65;
    int32_t limiting = 0;
    int32_t channels = 1;
    int32_t orientation = 0;
    int32_t refPosition = 0;
    int32_t numAids = 0;
    int32_t perBandLevel = 0;
    int32_t reurSource = 0;
    int32_t style = 1;
    int32_t tubing = 7;
    int32_t vent = 0;
    int32_t recdMode = 0;
    uint8_t fixLimit = 0;
    int32_t limitLevel = 0;
};

class TargcalcTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lib.loaded()) << lib.error(); }

    Row insertionGain(const Fit& f) {
        Row out{};
        int32_t echo[7];
        EXPECT_EQ(0, lib.RealEarInsertionGain(echo, out.data(), f.ac.data(), f.bc.data(), f.level, f.limiting,
                                              f.channels, f.orientation, f.refPosition, f.other.data(),
                                              f.numAids, f.perBandLevel));
        return out;
    }

    Row aidedGain(const Fit& f) {
        Row out{};
        EXPECT_EQ(0, lib.RealEarAidedGain(out.data(), f.ac.data(), f.bc.data(), f.level, f.orientation,
                                          f.refPosition, f.limiting, f.channels, f.other.data(), f.numAids,
                                          f.fixLimit, f.limitLevel, f.perBandLevel));
        return out;
    }

    Row couplerGain(const Fit& f, Flags* flags = nullptr) {
        Row out{};
        Flags local{};
        EXPECT_EQ(0, lib.TccCouplerGain(out.data(), f.ac.data(), f.bc.data(), f.level, f.orientation,
                                        f.refPosition, f.limiting, f.channels, f.reurSource, f.style,
                                        f.other.data(), f.numAids, f.fixLimit, f.limitLevel, f.tubing, f.vent,
                                        f.recdMode, flags != nullptr ? flags->data() : local.data(),
                                        f.perBandLevel));
        return out;
    }

    Row earSimulatorGain(const Fit& f, Flags* flags = nullptr) {
        Row out{};
        Flags local{};
        EXPECT_EQ(0, lib.EarSimulatorGain(out.data(), f.ac.data(), f.bc.data(), f.level, f.orientation,
                                          f.refPosition, f.limiting, f.channels, f.reurSource, f.style,
                                          f.other.data(), f.numAids, f.tubing, f.vent, f.recdMode,
                                          flags != nullptr ? flags->data() : local.data(), f.perBandLevel));
        return out;
    }

    Row maximumOutput(const Fit& f, int32_t asCoupler) {
        Row out{};
        EXPECT_EQ(0, lib.getMPO(out.data(), asCoupler, f.ac.data(), f.bc.data(), f.channels, f.limiting));
        return out;
    }

    // GainFormula of one band, through GetReir.
    double gainFormula(int band, int32_t H, double X, double level, double ctLevel, int32_t gap = 0,
                       int32_t A = 60, int32_t C = 999, int32_t numAids = 0) {
        double out = -1;
        EXPECT_EQ(0, lib.GetReir(&out, band, H, X, level, ctLevel, gap, A, C, numAids));
        return out;
    }

    // Average RECD of the age on birthDate, without style or vent corrections.
    Row averageRecdFor(int32_t birthDate) {
        Row out{};
        EXPECT_EQ(0, lib.GetRECDindiv(out.data(), 0, 0, birthDate, 1, 7, 0));
        return out;
    }

    TargcalcLibrary lib;
};

inline void expectRowsNear(const Row& actual, const Row& expected, double tolerance) {
    for (int b = 0; b < kBands; ++b) EXPECT_NEAR(actual[b], expected[b], tolerance) << "band " << b;
}

template <std::size_t N>
inline Row rowOf(const double (&values)[N]) {
    static_assert(N == 19);
    Row r;
    for (int b = 0; b < kBands; ++b) r[b] = values[b];
    return r;
}

}  // namespace orvalis::testing
