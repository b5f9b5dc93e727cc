// Reading the analyzer's current curves into the response window: the curves
// of the single-curve, multi-curve and real-ear screens, chosen by the
// analyzer's model and screen, each placed in the window's next slot with its
// decoded header, its value and distortion grids, a list line and a ticked
// slot box. A curve the analyzer reports without data changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "coupler/response/ResponseTest.h"
#include "link/CommandLayer.h"
#include "link/InstrumentIdentity.h"
#include "shell/ShellTables.h"

namespace orvalis::realear {

// The capture modes: single curve, multi-curve, real ear, visible speech,
// coupler directional, numbered as the curve decoders take them. None (a
// screen with no curve to get) and Unsupported (a screen the program does not
// read) lie outside those numbers: an Unsupported equal to Single turned every
// single-curve Get into nothing read.
enum class CaptureMode { None = 0, Single = 1, Multi = 2, RealEar = 3, VisibleSpeech = 4, Directional = 5, Unsupported = -1 };

CaptureMode captureModeOf(std::int16_t state, std::int16_t subState, InstrumentModelCode model);

// The analyzer curves one capture reads, in reading order.
std::vector<std::int16_t> curveListOf(CaptureMode mode, InstrumentModelCode model, std::int16_t state,
                                      std::int16_t subState, std::int16_t measurementWord,
                                      const Q9KMultiCurveSelections& selections);

// How the points of a curve lie: 0 sixty-four points with distortion values,
// 1 eighty points, 2 ten values at the fitting frequencies.
int pointKindOf(std::int16_t headerWord0);

// Whether the reply to a curve read just taken came whole: it went through and
// brought the header and every word its point kind is read from (80 levels,
// 64 levels with their 16 distortion values, or ten values from
// `tenValueStart`). A failed or short reply is never a curve: its zeros would
// read as a flat 64-point curve and its last word is the checksum.
bool wholeCurveReply(const ReplyRead& read, int tenValueStart = 9);

// Get Curves: reads the analyzer's current curves into the window's next
// slots. False when the reading ended early with a box of its own (no
// analyzer, the operator's Cancel, an error).
bool GetRtCrv(response::ResponseTest& w);

// Writes slot `usedSlotCount` (0 or 13 taken as 1) into the value and
// distortion grids: its title, then its points by point kind. Levels read
// live show as "##.##" ("85." for 85), others as their shortest text.
void DoRTCrGrid(response::ResponseTest& w, int pointKind, bool liveLevels = false);

// The window's Get Curves command: the capture, the parameter grid of the
// chosen list line, then the graph's range.
void singleTstGet(response::ResponseTest& w);

}  // namespace orvalis::realear
