// The NAL/NL1 outputs panel of the fitting window's NAL tab: the option
// buttons that show the ear's output conditions, gain type and transform
// sources, the ear's REDD, RECD and REUG in the assessment grid, and per
// compression channel the prescribed test frequency, threshold, ratio and
// gains at three input levels, with the cross-over frequencies.
#pragma once

namespace orvalis {

void NALParameterUpdate();
// `keepSelectedBands`: each channel keeps the test band chosen in its list.
void NALParameterOutputUpdate(bool keepSelectedBands = false);

}  // namespace orvalis
