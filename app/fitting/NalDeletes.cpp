/*
 * Empties measured NAL curves of the current ear. `dispatch` asks the operator, reads from the
 * `NALTargetOpt` buttons which view is meant and calls that view's delete function. Those
 * functions hand a form to `deleteCurves`, which finds each curve's record by type and level,
 * clears it in place and redraws once at the end. They put no question of their own, so a direct
 * caller deletes at once.
 */
#include "fitting/NalDeletes.h"

#include <string>
#include <vector>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalGraph.h"
#include "fitting/NalListHelpers.h"
#include "fitting/NalTabControls.h"
#include "shell/MessageBox.h"

namespace orvalis {

namespace {

// What differs between the views: the name shown in the error box, the controls' family, the kind
// of measured record and the drawing to refresh once the records are cleared.
struct DeleteForm {
  const char* name;
  NalFamily family;
  int kind;
  void (*redraw)();
};

// The type lists, the wanted amplitude and the kind of curve c of a view.
void deleteCurves(const DeleteForm& form, std::int32_t ear, bool all) {
  try {
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    const auto e = static_cast<std::size_t>(ear);
    const NALTargetTables& t = s.NALTargets;
    // The type code taken for a list with nothing selected. `at` throws for an ear outside its
    // array before any record is touched.
    const std::int32_t defaultType = s.nal.NALCrvSignalOutputType.at(e) == 1 ? 5 : 6;
    std::vector<int> curves;
    int current = 0;
    // The count stays 1 for the two SPL views, which hold a single curve at 90 dB.
    int count = 1;
    switch (form.family) {
      case NalFamily::Coupler2cc: current = w.selectedNALCurve2cc; count = 3; break;
      case NalFamily::RA: current = w.selectedNALCurveRA; count = 4; break;
      case NalFamily::RI: current = w.selectedNALCurveRI; count = 3; break;
      case NalFamily::SPLre: current = w.selectedNALCurveRESR; break;
      case NalFamily::SPLc: current = w.selectedNALCurveSSPL; break;
    }
    // With `all`, each curve of the view is taken at the type and level it has now; records kept
    // under other types or levels stay.
    if (all) for (int c = 0; c < count; ++c) curves.push_back(c);
    else curves.push_back(current);
    for (int c : curves) {
      const auto k = static_cast<std::size_t>(c);
      ListControl* list = nullptr;
      std::int16_t amplitude = 90;
      int kind = form.kind;
      switch (form.family) {
        case NalFamily::Coupler2cc: list = &w.NALTargetTyp2cc.at(k); amplitude = t.couplerGainLevels[e].at(k); break;
        case NalFamily::RA:
          list = &w.NALTargetTypRA.at(k);
          // Curve 3 is the unaided one: its level is stored apart from the three aided levels and
          // its record under kind 5.
          amplitude = c == 3 ? t.unaidedLevel[e] : t.reagLevels[e].at(k);
          if (c == 3) kind = 5;
          break;
        case NalFamily::RI: list = &w.NALTargetTypRI.at(k); amplitude = t.reigLevels[e].at(k); break;
        case NalFamily::SPLre: list = &w.NALTargetTypSPLre[0]; break;
        case NalFamily::SPLc: list = &w.NALTargetTypSPLc[0]; break;
      }
      int typeIndex;
      if (list->hasSelection()) {
        typeIndex = list->selectedData() - 5;
      } else {
        nalPickListItem(*list, nalItemWithCode(*list, defaultType), form.family, c);
        // Worked out from the code itself, as for a selected item: code 5 gives index 0, code 6
        // gives 1.
        typeIndex = defaultType - 5;
      }
      // Ends the whole run, not just this curve. Curves cleared earlier in the loop stay cleared,
      // and the changed mark and the redraw below are not reached.
      if (typeIndex < 0 || typeIndex > 3) throw NumberedError(9, "Subscript out of range");
      const int slot = nalSlotOfLevel(ear, kind, typeIndex, amplitude);
      // No slot matches this level, so there is nothing to clear and the next curve follows.
      if (slot < 0) continue;
      NALMeasuredCurve& record = nalMeasuredRecord(ear, kind, slot, typeIndex);
      // The record keeps its slot and is only emptied; values of 999 show as empty cells in the
      // curve table.
      record.crvState = 0;
      record.crvInput.fill(0.0);
      record.crvValue.fill(999.0);
    }
    s.session.DSLTestChanged = true;
    form.redraw();
  } catch (const std::exception& e) {
    fittingBox(std::string(form.name) + "_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
}

void dispatch(bool all, const char* name) {
  try {
    // Read before the question is put, so the answer applies to the ear that was current when it
    // was asked.
    const std::int32_t ear = fittingState().session.NALCurrentEar;
    const char* question = all ? "Do you really want to delete all the measurement curves in the current NAL module?"
                               : "Do you really want to delete the current measurement curve in the  NAL module?";
    if (messageBox(question, BoxButtons::YesNo) != BoxAnswer::Yes) return;
    FittingWindowModel& w = fittingWindowModel();
    auto& opt = w.NALTargetOpt;
    // Button 3 stands for the real-ear views. With it down and none of buttons 0 to 2, nothing is
    // deleted even after a yes.
    if (opt[3].Value) {
      if (opt[0].Value) DeleteNALCurveRESpl(ear, all);
      else if (opt[1].Value) DeleteNALCurveREGAIN(ear, all);
      else if (opt[2].Value) DeleteNALCurveREInsGAIN(ear, all);
    } else if (opt[0].Value) {
      DeleteNALCurve2ccSpl(ear, all);
    } else {
      // The coupler gain view is chosen first, as the operator would.
      opt[1].Value = true;
      opt[0].Value = opt[2].Value = false;
      NALTargetOpt_Click(1, true);
      DeleteNALCurve2ccGAIN(ear, all);
    }
  } catch (const std::exception& e) {
    fittingBox(std::string(name) + "_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
}

}  // namespace

void DeleteAllNALCurves() { dispatch(true, "DeleteAllNALCurves"); }
void DeleteNALCurve() { dispatch(false, "DeleteNALCurve"); }

// The number in each form is the measured kind and must match `NalView`: 0 coupler gain, 1 REAG, 2
// REIG, 3 RESR, 4 SSPL.
void DeleteNALCurve2ccGAIN(std::int32_t ear, bool all) {
  deleteCurves({"DeleteNALCurve2ccGAIN", NalFamily::Coupler2cc, 0, &NAL_Draw_2ccCurves}, ear, all);
}
void DeleteNALCurveREGAIN(std::int32_t ear, bool all) {
  deleteCurves({"DeleteNALCurveREGAIN", NalFamily::RA, 1, &NAL_Draw_REAGCurves}, ear, all);
}
void DeleteNALCurveREInsGAIN(std::int32_t ear, bool all) {
  deleteCurves({"DeleteNALCurveREInsGAIN", NalFamily::RI, 2, &NAL_Draw_REIGCurves}, ear, all);
}
void DeleteNALCurveRESpl(std::int32_t ear, bool all) {
  deleteCurves({"DeleteNALCurveRESpl", NalFamily::SPLre, 3, &NAL_Draw_SPLreCurves}, ear, all);
}
void DeleteNALCurve2ccSpl(std::int32_t ear, bool all) {
  deleteCurves({"DeleteNALCurve2ccSpl", NalFamily::SPLc, 4, &NAL_Draw_SSPLCurves}, ear, all);
}

}  // namespace orvalis
