/*
 * Converts hearing data between nine audiometric frequencies and the calculator's 19 third-octave
 * bands, with one route for integer thresholds and another for double values. prepareEar runs the
 * integer spread over the ear's two records and the other ear's, then derives the gap row and the
 * three-frequency mean from the finished bands. The integer spread chooses its interpolation by
 * which frequencies are missing, while the double conversions blend whatever they are given.
 */
#include "targcalc/BandRows.h"

#include "targcalc/Numeric.h"

namespace orvalis::targcalc {

namespace {

// Thirds of integer thresholds are integer divisions; the sum is formed in 64
// bits so extreme caller values cannot overflow.
int32_t third(int64_t twice, int64_t once) { return holdInt32((2 * twice + once) / 3); }

int32_t weighted(double wa, int32_t a, double wb, int32_t b) { return truncToInt(wa * a + wb * b); }

}  // namespace

void spreadAudiogram(const int32_t r[kAudiometric], int32_t o[kBands]) {
    o[B125] = o[B160] = o[B200] = o[B250] = r[F250];

    o[B500] = r[F500];
    if (r[F250] == kMissing) {
        o[B315] = o[B400] = kMissing;
    } else {
        // Two parts of the nearer frequency go with one of the farther: 20 at 250 Hz and 40 at 500
        // Hz give 80 / 3 = 26 here and 100 / 3 = 33 at 400 Hz.
        o[B315] = third(o[B250], o[B500]);
        o[B400] = third(o[B500], o[B250]);
    }

    o[B1000] = r[F1000];
    o[B630] = third(o[B500], o[B1000]);
    o[B800] = third(o[B1000], o[B500]);

    o[B2000] = r[F2000];
    if (r[F1500] == kMissing) {
        o[B1250] = third(o[B1000], o[B2000]);
        o[B1600] = third(o[B2000], o[B1000]);
    } else {
        // With 1500 Hz present, 30 at 1000 Hz and 50 at 1500 Hz make 14.1 + 26.5 = 40.6 before
        // truncToInt.
        o[B1250] = weighted(0.47, r[F1000], 0.53, r[F1500]);
        o[B1600] = weighted(0.83, r[F1500], 0.17, r[F2000]);
    }

    o[B4000] = r[F4000];
    if (r[F3000] == kMissing) {
        o[B2500] = third(o[B2000], o[B4000]);
        o[B3150] = third(o[B4000], o[B2000]);
    } else {
        o[B2500] = weighted(0.47, o[B2000], 0.53, r[F3000]);
        o[B3150] = weighted(0.83, r[F3000], 0.17, r[F4000]);
    }

    if (r[F8000] == kMissing) {
        if (r[F6000] == kMissing) {
            o[B5000] = o[B6300] = o[B8000] = kMissing;
        } else {
            // Without 8000 Hz there is no upper neighbour to blend with, so 6300 Hz takes the 6000
            // Hz value unchanged.
            o[B6300] = r[F6000];
            o[B5000] = weighted(0.47, o[B4000], 0.53, r[F6000]);
            o[B8000] = kMissing;
        }
    } else {
        o[B8000] = r[F8000];
        if (r[F6000] == kMissing) {
            o[B5000] = third(o[B4000], r[F8000]);
            o[B6300] = third(r[F8000], o[B4000]);
        } else {
            o[B5000] = weighted(0.47, o[B4000], 0.53, r[F6000]);
            o[B6300] = weighted(0.83, r[F6000], 0.17, r[F8000]);
        }
    }
}

void toAudiometric9(const double b[kBands], double out[kAudiometric]) {
    out[F250] = b[B250];
    out[F500] = b[B500];
    out[F1000] = b[B1000];
    // Not an exact inverse of fromAudiometric9: after a round trip 1500 Hz keeps about 0.74 of its
    // own value and takes the rest from 1000 and 2000 Hz.
    out[F1500] = 0.285 * b[B1250] + 0.715 * b[B1600];
    out[F2000] = b[B2000];
    out[F3000] = 0.23 * b[B2500] + 0.77 * b[B3150];
    out[F4000] = b[B4000];
    out[F6000] = 0.23 * b[B5000] + 0.77 * b[B6300];
    out[F8000] = b[B8000];
}

void fromAudiometric9(const double y[kAudiometric], double b[kBands]) {
    constexpr double oneThird = 1.0 / 3.0;
    b[B125] = b[B160] = b[B200] = b[B250] = y[F250];
    b[B315] = (2 * y[F250] + y[F500]) * oneThird;
    b[B400] = (2 * y[F500] + y[F250]) * oneThird;
    b[B500] = y[F500];
    b[B630] = (2 * y[F500] + y[F1000]) * oneThird;
    b[B800] = (2 * y[F1000] + y[F500]) * oneThird;
    b[B1000] = y[F1000];
    b[B1250] = 0.47 * y[F1000] + 0.53 * y[F1500];
    b[B1600] = 0.83 * y[F1500] + 0.17 * y[F2000];
    b[B2000] = y[F2000];
    b[B2500] = 0.47 * y[F2000] + 0.53 * y[F3000];
    b[B3150] = 0.83 * y[F3000] + 0.17 * y[F4000];
    b[B4000] = y[F4000];
    b[B5000] = 0.47 * y[F4000] + 0.53 * y[F6000];
    b[B6300] = 0.83 * y[F6000] + 0.17 * y[F8000];
    b[B8000] = y[F8000];
}

void prepareEar(const int32_t ac[kAudiometric], const int32_t bc[kAudiometric],
                const int32_t acOther[kAudiometric], EarBands& ear) {
    static constexpr int32_t kZeros[kAudiometric] = {};
    spreadAudiogram(ac, ear.A);
    spreadAudiogram(bc, ear.H);
    spreadAudiogram(acOther != nullptr ? acOther : kZeros, ear.C);
    for (int b = 0; b < kBands; ++b) {
        // A missing threshold must not reach the subtraction, or its 999 would pass for a huge
        // gap.
        ear.gap[b] = (ear.A[b] == kMissing || ear.H[b] == kMissing)
                         ? 0
                         : holdInt32(static_cast<int64_t>(ear.A[b]) - ear.H[b]);
    }
    ear.X = (static_cast<double>(ear.H[B500]) + ear.H[B1000] + ear.H[B2000]) / 3.0;
}

}  // namespace orvalis::targcalc
