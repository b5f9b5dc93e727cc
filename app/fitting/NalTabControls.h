// The NAL tab's handlers: the view choice (`NALTargetOpt`), the curve check
// boxes with their current-curve marks, the signal type and amplitude lists
// of the target curves, the outputs panel's option buttons, input levels and
// test frequencies, the transform options, and `RefreshNALCurves`. Each
// returns at once while `screenLoading` is set; the window sets the control's
// value in the model before it calls the handler.
#pragma once

#include <cstdint>

namespace orvalis {

struct ListControl;

enum class NalFamily { Coupler2cc, RA, RI, SPLc, SPLre };

void NALTargetOpt_Click(int index, bool value);
void NALCrv2cc_Click(int index);
void NALCrvRA_Click(int index);
void NALCrvRI_Click(int index);
void NALCrvSPLc_Click(int index);
void NALCrvSPLre_Click(int index);
// The six gain-family lists (amplitude and type of curve `index`).
void NALTargetSrc2cc_Click(int index);
void NALTargetTyp2cc_Click(int index);
void NALTargetSrcRA_Click(int index);
void NALTargetTypRA_Click(int index);
void NALTargetSrcRI_Click(int index);
void NALTargetTypRI_Click(int index);
void NALTargetTypSPLc_Click();
void NALTargetTypSPLre_Click();
void NALOption_Click(int index);
void NALTstdBList_Click(int index);
void NALtstFreq_Click(int index);
void RefreshNALCurves();
// The view the NAL tab's options choose drawn again from the target tables
// as they stand: nothing is worked out.
void showNalView();

// Chooses an item of a family's list from code and runs the list's handler
// as the operator's pick would; while a view is being drawn the handler does
// not draw it again.
void nalPickListItem(ListControl& list, int item, NalFamily family, int index, bool drawView = true);

// Installs the NAL side into the fitting session's refresh, deletes and
// graph background.
void installNalSide();

}  // namespace orvalis
