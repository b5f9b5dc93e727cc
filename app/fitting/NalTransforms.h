// Handing the current ear's RECD, REDD and REUR to the NAL-NL1 calculator,
// fetching the calculator's predicted transforms back into the ear's
// ten-point tables for display, and correcting a young child's audiogram
// before targets are computed. All work on `NALCurrentEar` and report their
// own errors in a box named after the procedure; the caller goes on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvalis {

using NalThresholds = std::array<std::int32_t, 9>;

void callNALSetREUR();
void callNALSetREDD();
void callNALSetRECD();
// The calculator's predicted REUR (ten points and 19 bands), average REDD
// and predicted RECD into the ear's predicted tables. A measured table is
// never written by a fetch: the calculator holds it with the predictions it
// was handed at the points without a value.
void callNALgetREUR();
void callNALgetREDD();
void callNALgetRECD();
// Adds the child-versus-adult RECD or REUR difference to both air-conduction
// arrays of a client of 0 to 60 months; the no-value markers stay.
void NALInternalHLCorrections(NalThresholds& ac, NalThresholds& acOther);

// The client's birth date as yyyymmdd, 19801212 when it is not a date.
std::int32_t nalBirthNumber();
// `NALmeasRECDType` of the ear when its RECD is measured, else 0.
std::int32_t nalRecdCoupling(std::int32_t ear);

// The RECD coupling the calculations use: `nalRecdCoupling`, or 0 (the
// predicted RECD) while the measured RECD holds no value at any point.
std::int32_t nalRecdCouplingUsed(std::int32_t ear);
// Ten DSL points (250..8000 Hz) to the nine audiometric frequencies and back
// (750 Hz the mean of 500 and 1000 Hz).
std::array<double, 9> nalTenToNine(const std::array<double, 10>& ten, bool roundToTenth);
std::array<double, 10> nalNineToTen(const std::array<double, 9>& nine);

}  // namespace orvalis
