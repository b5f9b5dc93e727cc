// The individual RECD, REUR and REDD: stored from the caller's values or from
// the average tables, read back at 19 bands or nine frequencies; the tubing and
// vent views and the prepared audiogram rows.
#include "targcalc/BandRows.h"
#include "targcalc/CalendarAge.h"
#include "targcalc/Numeric.h"
#include "targcalc/PrescriptionCore.h"
#include "targcalc/Targcalc.h"

using namespace orvalis::targcalc;

namespace {

// The last age group, which source 1 selects whatever the birth date.
constexpr int kAdults = kAgeGroups - 1;

void copyRow(const double* from, double* to) {
    for (int b = 0; b < kBands; ++b) to[b] = from[b];
}

// Builds an RECD row that a caller can pass back to SetRECDindiv with vent and tubing counted
// once. With recdMode 2 the average includes them here and recdTransform later leaves the stored
// row alone; in the other modes the average omits them and recdTransform adds them.
void recdRow(double out[kBands], int32_t recdMode, int32_t source, int32_t birthDate, int32_t style,
             int32_t tubing, int32_t vent) {
    const CNL1& nl = calculator();
    const int st = holdStyle(style);
    const int t = holdTubing(tubing);
    const int v = holdVent(vent);
    if (source == 0 || source == 1) {
        // The average of the age group; vent and tubing enter only for recdMode 2.
        const int a = source == 0 ? ageGroup(birthDate) : kAdults;
        for (int b = 0; b < kBands; ++b) {
            // The style was held to its table first, so a negative style counts as 0 and gets the
            // correction too.
            out[b] = nl.RECDbyAge[a][b] + (st == 0 ? nl.RECDstyleCorr[b] : 0.0);
            if (recdMode == 2) {
                out[b] += nl.VentOutTable[v][b];
                if (st == 3) out[b] += nl.TubingTable[t][b];
            }
        }
        return;
    }
    // The RECD in force, which carries vent and tubing unless recdMode is 2.
    recdTransform(nl, recdMode, st, v, t, out);
}

// Returns a pointer into the calculator's own table, not a copy, so callers copy or convert the
// row before handing it out.
const double* reurAverageOfAge(int32_t birthDate, int32_t orientation, int32_t refPosition) {
    return calculator().REURbyAge[ageGroup(birthDate)][soundFieldIndex(orientation, refPosition)];
}

}  // namespace

int32_t GetRECDindiv(double* out19, int32_t recdMode, int32_t source, int32_t birthDate, int32_t style,
                     int32_t tubing, int32_t vent) {
    recdRow(out19, recdMode, source, birthDate, style, tubing, vent);
    return 0;
}

int32_t GetRECDindiv9(double* out9, int32_t recdMode, int32_t source, int32_t birthDate, int32_t style,
                      int32_t tubing, int32_t vent) {
    // Style, vent and tubing terms are added band by band at 19 bands, and the finished row is
    // then reduced to nine frequencies.
    double row[kBands];
    recdRow(row, recdMode, source, birthDate, style, tubing, vent);
    toAudiometric9(row, out9);
    return 0;
}

// Overwrites the row in the shared calculator, so later coupler gains, coupler limits and RECD
// reads change with it. The values are stored as given; vent and tubing join them in
// recdTransform.
int32_t SetRECDindiv(const double* values19) {
    copyRow(values19, calculator().RECDindiv);
    return 0;
}

// The nine values are spread over the 19 bands when stored, because the calculations read
// RECDindiv band by band.
int32_t SetRECDindiv9(const double* values9) {
    fromAudiometric9(values9, calculator().RECDindiv);
    return 0;
}

// The stored row feeds couplerGainRow when reurSource is 0 and AidedThreshold when reddMode is 1;
// the real-ear insertion and aided rows do not read it. values19 is read for source 0 alone, and
// the birth date and sound field matter just for the average.
int32_t SetREURindiv(const double* values19, int32_t source, int32_t birthDate, int32_t orientation,
                     int32_t refPosition) {
    CNL1& nl = calculator();
    copyRow(source == 0 ? values19 : reurAverageOfAge(birthDate, orientation, refPosition), nl.REURindiv);
    return 0;
}

int32_t SetREURindiv9(const double* values9, int32_t source, int32_t birthDate, int32_t orientation,
                      int32_t refPosition) {
    CNL1& nl = calculator();
    if (source == 1) {
        // The average is copied at its full 19 bands instead of passing through nine frequencies,
        // and values9 is not read.
        copyRow(reurAverageOfAge(birthDate, orientation, refPosition), nl.REURindiv);
    } else {
        fromAudiometric9(values9, nl.REURindiv);
    }
    return 0;
}

int32_t GetREURindiv(double* out19, int32_t source, int32_t birthDate, int32_t orientation,
                     int32_t refPosition) {
    copyRow(source == 1 ? reurAverageOfAge(birthDate, orientation, refPosition) : calculator().REURindiv,
            out19);
    return 0;
}

int32_t GetREURindiv9(double* out9, int32_t source, int32_t birthDate, int32_t orientation,
                      int32_t refPosition) {
    toAudiometric9(
        source == 1 ? reurAverageOfAge(birthDate, orientation, refPosition) : calculator().REURindiv, out9);
    return 0;
}

// The stored row converts thresholds in Speech_o_Gram and, with reddMode 1, shifts them in
// AidedThreshold. Source 1 puts the average back in force without reading values19.
int32_t SetREDDindiv(const double* values19, int32_t source) {
    CNL1& nl = calculator();
    copyRow(source == 1 ? nl.REDDavg : values19, nl.REDDindiv);
    return 0;
}

int32_t SetREDDindiv9(const double* values9, int32_t source) {
    CNL1& nl = calculator();
    if (source == 1) {
        copyRow(nl.REDDavg, nl.REDDindiv);
    } else {
        fromAudiometric9(values9, nl.REDDindiv);
    }
    return 0;
}

// Source 1 shows the average and leaves the individual row in force as it is.
int32_t GetREDDindiv(double* out19, int32_t source) {
    const CNL1& nl = calculator();
    copyRow(source == 1 ? nl.REDDavg : nl.REDDindiv, out19);
    return 0;
}

int32_t GetREDDindiv9(double* out9, int32_t source) {
    const CNL1& nl = calculator();
    toAudiometric9(source == 1 ? nl.REDDavg : nl.REDDindiv, out9);
    return 0;
}

// Shows the row that recdTransform adds for style 3. An index outside the table is held, so -1
// reads row 0.
int32_t GetTubing(double* out19, int32_t tubing) {
    copyRow(calculator().TubingTable[holdTubing(tubing)], out19);
    return 0;
}

int32_t GetTubing9(double* out9, int32_t tubing) {
    toAudiometric9(calculator().TubingTable[holdTubing(tubing)], out9);
    return 0;
}

// Shows the row that recdTransform adds for the same vent unless recdMode is 2.
int32_t GetVentOut(double* out19, int32_t vent) {
    copyRow(calculator().VentOutTable[holdVent(vent)], out19);
    return 0;
}

int32_t GetVentOut9(double* out9, int32_t vent) {
    toAudiometric9(calculator().VentOutTable[holdVent(vent)], out9);
    return 0;
}

// Hands out the ear as the gain calculations see it after prepareEar, which helps to trace a gain
// back to its inputs. A missing threshold appears as 999 in both the double and the integer copy.
// Each output needs 19 entries.
int32_t GetConversion(double* thresholdAsDouble19, int32_t* threshold19, int32_t* gap19, int32_t* acBand19,
                      int32_t* acOtherBand19, const int32_t* ac, const int32_t* bc, const int32_t* acOther) {
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    for (int b = 0; b < kBands; ++b) {
        thresholdAsDouble19[b] = ear.H[b];
        threshold19[b] = ear.H[b];
        gap19[b] = ear.gap[b];
        acBand19[b] = ear.A[b];
        acOtherBand19[b] = ear.C[b];
    }
    return 0;
}
