// The NAL-NL1 target calculation of the fitting session's current ear: the
// audiogram prepared for the calculator, then for each of the NAL tab's three
// target curves the aided, coupler and insertion gain at the curve's level and
// signal type, and the two maximum-output curves, kept in `NALTargetTables`.
#pragma once

#include <cstdint>

#include "fitting/NalTransforms.h"

namespace orvalis {

// The audiogram as the calculator receives it, steps shared by the target
// calculation and the outputs panel.
struct NalAudiogram {
  NalThresholds ac{}, bc{}, acOther{};
  bool bcHeldData = false;
  // No air conduction, or one of 500, 1000, 2000, 4000 Hz missing.
  bool incomplete = false;
};

// The current ear's code after forcing anything but 1 and 2 to 2.
std::int32_t nalEarForced();
// Copies the ears' audiograms (after `setNALData`), replaces a BC or other-ear
// AC that lacks a required frequency by AC and notes whether AC is incomplete.
// An ear whose "Use BC Data for NAL" is No counts as one without bone data.
NalAudiogram nalAudiogramCopied(std::int32_t ear);
// Fills 1500, 3000 and 6000 Hz gaps from their neighbours (mean, half to even).
void nalFillGaps(NalThresholds& thresholds);
// The child corrections of AC and the other ear's AC, then BC's gaps (or BC
// as the corrected AC when it held no data); a bone band still without a
// value takes the corrected AC there.
void nalAudiogramCorrected(NalAudiogram& audiogram);
// The "90 Degree" question: true to go on (the ear now at 45 degrees).
bool nalOrientationAccepted(std::int32_t ear);

// Whether the levels the NAL-NL1 calculation reads stand in their fields:
// what the window shows and both ears' entries (FittingTypedValues.h). A
// person's control that asked hears which value stands past its field; the
// program's own calls (a test opened, a view set up) are not said.
bool nalLevelsStand();

// Empties the target tables of `ear` (1 right, 2 left): no curve, table or
// page shows a target of it until one is worked out again.
void emptyNalTargets(std::int32_t ear);

// The targets of the current ear, worked out only from levels that stand:
// where one does not, or the audiogram lacks a required frequency, the
// ear's targets are emptied and none is drawn. False when a level past its
// field stopped it (a person's control has been told which).
bool calcNALTargets();

}  // namespace orvalis
