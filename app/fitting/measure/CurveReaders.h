// Reading the measured curve of the running DSL or NAL measurement from the
// analyzer onto the 80 measurement slots: the fast-sweep readers (after a
// pure-tone sweep) and the current-curve readers (running curves), each one
// routine over a DSL and a NAL table; the unaided response of the current NAL
// ear; and the filing of a NAL measurement among the DSL measurements.
//
// A failed or cut-short reply is never data: the measured array keeps what
// it held. A fast-sweep read that keeps failing gives up after 30 attempts
// with the communication box and the stop request set.
#pragma once

#include <cstdint>
#include <span>

#include "fitting/measure/MeasurementContext.h"

namespace orvalis::measure {

inline constexpr int kFastSweepAttempts = 30;

// Where the points of a curve reply go: the 64-point table's slot of each point.
std::int16_t slotOf64Point(int point);

// Places the points of the reply in `ReplyBuffer` whose first point word is
// `firstPoint` (8 or 9) on the 80 slots; `roundTo1` rounds a 64-point curve
// to 0.1 dB (the fast sweep), else values keep two decimals.
void placeCurvePoints(std::span<float> curve, int firstPoint, float marker, bool roundTo1);

void readFastSweepCurve(bool nal, std::int16_t curveNumber);
void readCurrentCurve(bool nal, std::int16_t curveNumber);

// The unaided response of the current NAL ear on 80 slots: its stored
// measured unaided curve, else the predicted REUR by band; gaps filled. 0.
std::int16_t getCurrentUNAIDED(SlotCurve& curve);

// Stores the NAL measured curve in the ear's DSL measured curves (a gain
// measurement as SPL) and reloads the ear's measurements; `curveCode` gets
// 24 (real ear) or 14 (coupler).
void convertToDSLMeasurements(std::int16_t ear, std::int16_t& curveCode);

}  // namespace orvalis::measure
