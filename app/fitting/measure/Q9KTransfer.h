// The real-ear digital-speech curves the operator measured by hand on a Q9K:
// the Get of the window `measREQ9KFrm` reads each ticked curve (analyzer
// curves 4 to 6), decodes its source type and level from the header, places
// its points on the 80 measurement slots and writes it into the fitting
// session's DSL or NAL measured curves.
#pragma once

#include <array>
#include <cstdint>

#include "fitting/measure/MeasurementContext.h"

namespace orvalis::measure {

// The transfer state of one side.
struct Q9KRETransfer {
  std::int16_t ear = 1;
  std::int16_t kind = 0;
  std::int32_t curveGroup = 0;
  std::int16_t placement = 0;
  std::int16_t sourceType = 5;
  std::int16_t sourceLevel = 0;
  std::int16_t sourceLevelIndex = 0, sourceTypeIndex = 0, dslSourceType = 5;
  bool cancelled = false;
  SlotCurve curve{};
  SlotCurve inputSpectrum{};
};

Q9KRETransfer& dslQ9KTransfer();
Q9KRETransfer& nalQ9KTransfer();

// The window's curve boxes "Curve 1" to "Curve 3".
std::array<bool, 3>& measCrv();

// Source type of a curve header's signal code: 0 or 64 pure tone (5), 65 ANSI
// speech (8), 81 ICRA speech (7), any other composite (6).
std::int16_t sourceTypeOfSignalCode(int code);

// Get on the fitting window's DSL (4) or NAL (5) tab; any other tab: nothing.
void getQ9KCurves();
void startDSLTestQ9Kre();
void startNALTesTQ9Kre();

// Reads analyzer curve n into the side's transfer state; false when nothing
// was read (the side's state is then unchanged).
bool getCurrentSelectedDSLCurve(std::int16_t curve);
bool getCurrentSelectedNALCurve(std::int16_t curve);
void writeMidLToDSLQ9KRE(int box);
void writeMidLToNALQ9KRE_NEW(int box);
void writeQ9KREMeasToNAL(int box);
// The transfer's own filing of the NAL curve among the DSL measurements.
void convertQ9KToDSLMeasurements(std::int16_t ear);

}  // namespace orvalis::measure
