// Conversions between the nine audiometric frequencies and the 19 third-octave
// bands of the calculator.
#pragma once

#include <cstdint>

#include "targcalc/CNL1.h"

namespace orvalis::targcalc {

// Band indices the computations refer to by name.
enum Band : int {
    B125 = 0, B160, B200, B250, B315, B400, B500, B630, B800, B1000,
    B1250, B1600, B2000, B2500, B3150, B4000, B5000, B6300, B8000
};

// Positions in a nine-frequency audiogram record.
enum Audiometric : int { F250 = 0, F500, F1000, F1500, F2000, F3000, F4000, F6000, F8000 };

// Spreads one audiogram record (999 = missing) over the 19 bands.
void spreadAudiogram(const int32_t record[kAudiometric], int32_t band[kBands]);

// Reduces a band row to the nine audiometric frequencies.
void toAudiometric9(const double band[kBands], double out[kAudiometric]);

// Expands nine audiometric values into a band row; 999 has no special meaning.
void fromAudiometric9(const double values[kAudiometric], double band[kBands]);

// The three band rows of an ear and the derived values every gain needs.
struct EarBands {
    int32_t H[kBands];      // threshold the gain is computed from (bone conduction)
    int32_t A[kBands];      // air conduction of the ear
    int32_t C[kBands];      // air conduction of the other ear
    int32_t gap[kBands];    // A - H, 0 where either is missing
    double X = 0.0;         // mean of H at 500, 1000 and 2000 Hz, with its fraction
};

// Spreads the three records and forms the gap row and the three-frequency mean.
// A null other-ear record counts as nine zeros.
void prepareEar(const int32_t ac[kAudiometric], const int32_t bc[kAudiometric],
                const int32_t acOther[kAudiometric], EarBands& ear);

}  // namespace orvalis::targcalc
