// Choosing curves on the fitting window: the curve check boxes and their
// selected curve, the per-ear display options, clicks in the DSL grids, a
// point entered by clicking the assessment graph, the level scroll bars and
// copying the current page's grid to the clipboard.
#pragma once

#include <cstdint>

namespace orvalis {

// The checked state of the audiometric box the pointer last moved over.
bool& hoverBoxState();
void CrvLbl3_MouseMove(int index);
void CrvLbl3_Click(int index, bool value);
void CrvLbl4_Click(int index, bool value);
// A pick in DSLSrcType(i) or DSLSrcVal(i).
void DSLSrcList_Click(int index);
// SSOption1, SSOption2, SSOption5 switched on (index 0 or 1).
void SSOption1_Click(int index, bool value);
void SSOption2_Click(int index, bool value);
void SSOption5_Click(int index, bool value);
// Mouse-down in a grid at its current column.
void Gr_DSLAssessment_MouseDown();
void Gr_DSLMidVerification_MouseDown();
void Gr_DSLH_LVerification_MouseDown();
// Mouse-down on the assessment graph at (x, y) in its own scale, y in dB HL.
void Grp_Assess_MouseDown(double x, double y);
// The level scroll bars (NAL or verification) after a change.
void vsbGraph_Change();
void vsbGraph2_Change();
void copyToClipboard();
void copySelToClipboard();

}  // namespace orvalis
