/*
 * Turns the operator's clicks and picks on the NAL tab into state changes, recalculated targets
 * and a redrawn view. A curve click settles which curve is current, then calls `calcNALTargets`,
 * then draws, because the drawing has to find the tables already filled. The three gain families
 * share `gainCheckBox` and `gainList` through a `Family` record of pointers into the window model.
 * The transform options switch a grid column between measured values and a prediction, and keep
 * the calculator in step. `nalPickListItem` gives code the same path as an operator's pick, with
 * one shared flag to hold back the drawing.
 */
#include "fitting/NalTabControls.h"

#include <array>
#include <string>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingDeletes.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/NalCurveTable.h"
#include "fitting/NalDeletes.h"
#include "fitting/NalGraph.h"
#include "fitting/NalOutputsPanel.h"
#include "fitting/NalTargets.h"
#include "fitting/NalTransforms.h"
#include "fitting/PredictedTransforms.h"
#include "fitting/TransformColumns.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

// True while a view procedure picks a default list item: the list's handler
// then leaves the drawing to the view.
bool& drawingSuppressed() {
  // One flag for the whole program run: the pick that sets it and the list path that reads it are
  // separate calls with no argument between them.
  static bool suppressed = false;
  return suppressed;
}

// Bare pointers into the window model, which owns the controls; a record is built for each call
// and not kept. `markCount` is the number of curves that can be current, which is not the number
// of check boxes.
struct Family {
  CheckControl* boxes;
  MarkerControl* marks;
  int markCount;
  std::int16_t* current;
  void (*draw)();
};

// RA has four marks against three target curves, so its current curve may be 3; in the other gain
// families it stops at 2.
Family family(NalFamily f) {
  FittingWindowModel& w = fittingWindowModel();
  switch (f) {
    case NalFamily::Coupler2cc:
      return {w.NALCrv2cc.data(), w.NALCrvMark2cc.data(), 3, &w.selectedNALCurve2cc, &NAL_Draw_2ccCurves};
    case NalFamily::RA:
      return {w.NALCrvRA.data(), w.NALCrvMarkRA.data(), 4, &w.selectedNALCurveRA, &NAL_Draw_REAGCurves};
    case NalFamily::RI:
      return {w.NALCrvRI.data(), w.NALCrvMarkRI.data(), 3, &w.selectedNALCurveRI, &NAL_Draw_REIGCurves};
    case NalFamily::SPLc:
      return {w.NALCrvSPLc.data(), w.NALCrvMarkSSPL.data(), 1, &w.selectedNALCurveSSPL, &NAL_Draw_SSPLCurves};
    case NalFamily::SPLre:
      return {w.NALCrvSPLre.data(), w.NALCrvMarkRESR.data(), 1, &w.selectedNALCurveRESR, &NAL_Draw_SPLreCurves};
  }
  // Met only by a value outside the enumerators; the pointers are then null and nothing may be
  // called through them.
  return {};
}

// An index outside 0 to `markCount` - 1 hides all the marks.
void markOnly(const Family& f, int index) {
  for (int i = 0; i < f.markCount; ++i) f.marks[i].Visible = i == index;
}

// The list path draws through here and so respects the flag; `gainCheckBox` calls `f.draw`
// directly and draws regardless of it.
void draw(const Family& f) {
  if (!drawingSuppressed()) f.draw();
}

// Frame `frame` alone visible, then its view drawn.
void showView(int frame) {
  // `frame` must be 0 to 4, as it also indexes `views`.
  FittingWindowModel& w = fittingWindowModel();
  for (std::size_t i = 0; i < w.NALTargetFrame.size(); ++i) w.NALTargetFrame[i].Visible = static_cast<int>(i) == frame;
  // In the order of `NALTargetFrame`; a view moved here without its frame would be drawn into a
  // hidden one.
  static void (*const views[])() = {&NAL_Draw_2ccCurves, &NAL_Draw_REAGCurves, &NAL_Draw_REIGCurves,
                                    &NAL_Draw_SSPLCurves, &NAL_Draw_SPLreCurves};
  views[frame]();
}

// "Coupler" has no insertion-gain view.
void couplerRule() {
  FittingWindowModel& w = fittingWindowModel();
  if (w.NALTargetOpt[2].Value) {
    w.NALTargetOpt[4].Enabled = false;
    // Keeps the program's own change of option 4 from being handled as an operator's click.
    ScreenLoadingGuard guard;
    w.NALTargetOpt[4].Value = false;
  } else {
    w.NALTargetOpt[4].Enabled = true;
  }
}

// Boxes 0 to 2 are the target curves, and a box from 3 on belongs to row k - 3, so box 4 is row 1.
// A target box makes its curve current whether it was ticked or cleared.
void gainCheckBox(NalFamily which, int k) {
  const Family f = family(which);
  const int targets = 3;
  if (k < targets) {
    *f.current = static_cast<std::int16_t>(k);
    markOnly(f, k);
  } else {
    const int m = k - 3;
    // Clearing the box of a row that is not current only makes the row current, and the tick is
    // put back. With row 0 current, a click that clears box 4 gives m = 1: the box is ticked again
    // and row 1 becomes current. The next click finds m equal to the current row and leaves the
    // box cleared.
    if (m != *f.current) {
      if (!f.boxes[k].Value) {
        ScreenLoadingGuard guard;
        f.boxes[k].Value = true;
      }
      *f.current = static_cast<std::int16_t>(m);
    }
    markOnly(f, m);
  }
  calcNALTargets();
  f.draw();
}

// An index outside the family's marks leaves the current curve alone, but the targets are still
// worked out and drawn. The list must already hold its new selection, since `calcNALTargets` reads
// level and type from the lists.
void gainList(NalFamily which, int k) {
  const Family f = family(which);
  if (k >= 0 && k < f.markCount) {
    if (k != *f.current) *f.current = static_cast<std::int16_t>(k);
    markOnly(f, k);
  }
  calcNALTargets();
  draw(f);
}

void shadeColumn(int column, bool grey) {
  GridLook& look = fittingWindowModel().Gr_DSLAssessmentLook;
  // Grows on demand: column 14 on an empty list makes 15 entries, the new ones unshaded.
  if (static_cast<int>(look.shaded.size()) <= column) look.shaded.resize(static_cast<std::size_t>(column + 1), false);
  look.shaded[static_cast<std::size_t>(column)] = grey;
}

}  // namespace

// An item outside the list changes nothing and runs no handler. The selection is set before the
// handler because the calculation reads it back from the list.
void nalPickListItem(ListControl& list, int item, NalFamily which, int index, bool drawView) {
  if (item < 0 || item >= list.ListCount()) return;
  list.ListIndex = item;
  list.Text = list.items[static_cast<std::size_t>(item)];
  const bool previous = drawingSuppressed();
  // A nested pick cannot turn the drawing back on while an outer one holds it off.
  drawingSuppressed() = previous || !drawView;
  try {
    operatorHandler("ControlEvent_ERR: ", [&] {
      // The two maximum-output families are only drawn again, as their own type handlers do.
      if (which == NalFamily::SPLc || which == NalFamily::SPLre) draw(family(which));
      else gainList(which, index);
    });
  } catch (...) {
    // Put back on this way out too; a flag left set would silence the later list picks.
    drawingSuppressed() = previous;
    throw;
  }
  drawingSuppressed() = previous;
}

// Options 0 to 2 choose the quantity and 3 and 4 the place, real ear or coupler; the view follows
// from the pair. Option 3 chosen while option 1 is on, for example, shows frame 1, the real-ear
// gain.
void NALTargetOpt_Click(int k, bool value) {
  operatorHandler("NALTargetOpt_Click_Err: ", [&] {
    FittingWindowModel& w = fittingWindowModel();
    auto& opt = w.NALTargetOpt;
    if (value) {
      // Before any view is shown, since the views draw the tables this fills.
      calcNALTargets();
      switch (k) {
        case 0:
          w.NALGraphLabel.Caption = "SPL (dB)";
          if (opt[3].Value) showView(4);
          else if (opt[4].Value) showView(3);
          break;
        case 1:
          w.NALGraphLabel.Caption = "Gain";
          if (opt[3].Value) showView(1);
          else if (opt[4].Value) showView(0);
          break;
        case 2: {
          w.NALGraphLabel.Caption = "Insertion Gain";
          for (std::size_t i = 0; i < w.NALTargetFrame.size(); ++i) w.NALTargetFrame[i].Visible = i == 2;
          {
            // Insertion gain exists for the real ear alone, so option 3 is forced on. Without the
            // guard that change would run this handler again, with a second calculation and
            // drawing.
            ScreenLoadingGuard guard;
            opt[3].Value = true;
            opt[4].Value = false;
          }
          NAL_Draw_REIGCurves();
          break;
        }
        case 3:
          if (opt[1].Value) showView(1);
          else if (opt[2].Value) showView(2);
          else if (opt[0].Value) showView(4);
          break;
        case 4:
          if (opt[1].Value) showView(0);
          else if (opt[2].Value) showView(2);
          else if (opt[0].Value) showView(3);
          break;
        default:
          break;
      }
    }
    // Runs for an option switched off as well, so that leaving option 2 makes option 4 available
    // again.
    couplerRule();
  });
}

void RefreshNALCurves() {
  operatorHandler("RefreshNALCurves_ERR: ", [] {
    calcNALTargets();
    showNalView();
  });
}

void showNalView() {
  // Also while the screen is loading: a view drawn again to withhold its
  // targets is no operator's action.
  try {
    FittingWindowModel& w = fittingWindowModel();
    const auto& opt = w.NALTargetOpt;
    // With neither place chosen no view is drawn and the caption stays as it was.
    if (opt[3].Value || opt[4].Value) {
      const bool realEar = opt[3].Value;
      if (opt[1].Value) {
        w.NALGraphLabel.Caption = "Gain";
        showView(realEar ? 1 : 0);
      } else if (opt[2].Value) {
        w.NALGraphLabel.Caption = "Insertion Gain";
        showView(2);
      } else if (opt[0].Value) {
        w.NALGraphLabel.Caption = "SPL (dB)";
        showView(realEar ? 4 : 3);
      }
    }
    couplerRule();
  } catch (const std::exception& e) {
    fittingBox("RefreshNALCurves_ERR: " + fittingError(e).description);
  }
}

void NALCrv2cc_Click(int index) {
  operatorHandler("NALCrv2cc_Click_Error: ", [&] { gainCheckBox(NalFamily::Coupler2cc, index); });
}
void NALCrvRA_Click(int index) {
  operatorHandler("NALCrvRA_Click_Error: ", [&] { gainCheckBox(NalFamily::RA, index); });
}
void NALCrvRI_Click(int index) {
  operatorHandler("NALCrvRI_Click_Error: ", [&] { gainCheckBox(NalFamily::RI, index); });
}
// The index is not needed: the family has a single mark, so no other curve can become current.
void NALCrvSPLc_Click(int) {
  operatorHandler("NALCrvSPLc_Click_Error: ", [] {
    calcNALTargets();
    NAL_Draw_SSPLCurves();
  });
}
void NALCrvSPLre_Click(int) {
  operatorHandler("NALCrvSPLre_Click_Error: ", [] {
    calcNALTargets();
    NAL_Draw_SPLreCurves();
  });
}

// Amplitude and type lists take the same path, because `calcNALTargets` reads both lists of each
// row afresh.
void NALTargetSrc2cc_Click(int index) {
  operatorHandler("ControlEvent_ERR: ", [&] { gainList(NalFamily::Coupler2cc, index); });
}
void NALTargetTyp2cc_Click(int index) {
  operatorHandler("ControlEvent_ERR: ", [&] { gainList(NalFamily::Coupler2cc, index); });
}
void NALTargetSrcRA_Click(int index) { operatorHandler("ControlEvent_ERR: ", [&] { gainList(NalFamily::RA, index); }); }
void NALTargetTypRA_Click(int index) { operatorHandler("ControlEvent_ERR: ", [&] { gainList(NalFamily::RA, index); }); }
void NALTargetSrcRI_Click(int index) { operatorHandler("ControlEvent_ERR: ", [&] { gainList(NalFamily::RI, index); }); }
void NALTargetTypRI_Click(int index) { operatorHandler("ControlEvent_ERR: ", [&] { gainList(NalFamily::RI, index); }); }
// Draws the stored targets without working them out, as `calcNALTargets` does not read this list.
// It tests `screenLoading` itself because it does not go through `operatorHandler`.
void NALTargetTypSPLc_Click() {
  if (!screenLoading()) draw(family(NalFamily::SPLc));
}
void NALTargetTypSPLre_Click() {
  if (!screenLoading()) draw(family(NalFamily::SPLre));
}

// Options 0 and 1 set the first output type, 2 to 5 the second, stored as 0 to 3. From 6 on they
// come in pairs, even for predicted and odd for measured: 6 and 7 REDD, 8 and 9 RECD, 10 and 11
// REUG.
void NALOption_Click(int k) {
  operatorHandler("NALOption_Click_ERR: ", [&] {
    FittingState& s = fittingState();
    const std::int32_t ear = s.session.NALCurrentEar;
    const auto e = static_cast<std::size_t>(ear);
    NALSettings& n = s.nal;
    NALEarTransforms& t = s.transforms;
    s.session.DSLTestChanged = true;
    if (k == 0 || k == 1) {
      n.NALprmOutputType1.at(e) = k;
      NALParameterOutputUpdate(false);
      return;
    }
    if (k >= 2 && k <= 5) {
      n.NALprmOutputType2.at(e) = k - 2;
      NALParameterOutputUpdate(false);
      return;
    }
    if (k < 6 || k > 11) return;
    // The pair fixes the grid column: 9, for instance, fails k <= 7, passes k <= 9 and gives 12.
    const int column = k <= 7 ? 14 : k <= 9 ? 12 : 13;
    DSLEarData& record = s.earRecord(ear);
    if (k == 6 || k == 8 || k == 10) {
      if (k == 6) {
        // Only a column that was in use as measured goes to the individual table; under type 0 it
        // holds a prediction, which must not replace measured values. The test therefore comes
        // before the type is reset.
        if (n.NALREDDEntryType.at(e) == 1) takeTransformColumn(column, t.reddIndividual[e]);
        n.NALREDDEntryType[e] = 0;
        callNALgetREDD();
      } else if (k == 8) {
        if (n.NALRECDEntryType.at(e) == 1) {
          // Couplings 1 and 2 have a measured table each; for another there is nowhere to put the
          // column.
          const std::int32_t coupling = n.NALmeasRECDType[e];
          if (coupling == 1 || coupling == 2)
            takeTransformColumn(column, coupling == 1 ? t.recdIndividualHA1[e] : t.recdIndividualHA2[e]);
        }
        // Has to precede the fetch: `callNALgetRECD` returns without fetching while a measured
        // coupling is in force.
        s.setRecdEntryType(ear, 0);
        callNALSetRECD();
        callNALgetRECD();
      } else {
        if (n.NALREUGEntryType.at(e) == 1) takeTransformColumn(column, t.reurIndividual[e]);
        n.NALREUGEntryType[e] = 0;
        callNALgetREUR();
      }
      // Chooses whose prediction the column shows, NAL's or DSL's; the calculator has had its own
      // calls by now in either case.
      if (!dslEnvironment().ShowPredictedInDSL) {
        showPredictedTransform(column, k == 6 ? t.reddPredicted[e] : k == 8 ? t.recdPredicted[e] : t.reurPredicted[e]);
      } else {
        const auto age = s.session.DSLClientAgeMonths;
        const auto style = static_cast<std::int16_t>(record.DSLAidStyle);
        if (k == 6) {
          calcDSLPredictedREDD(ear, record, age, style);
          showPredictedTransform(column, record.DSLPredictedREDD);
        } else if (k == 8) {
          calcDSLPredictedRECD(ear, record, age, style);
          showPredictedTransform(column, record.DSLPredictedRECD);
        } else {
          calcDSLPredictedREUG(ear, record, age, style);
          showPredictedTransform(column, record.DSLPredictedREUG);
        }
      }
      shadeColumn(column, true);
    } else {
      if (k == 7) {
        n.NALREDDEntryType.at(e) = 1;
        showMeasuredTransform(column, t.reddIndividual[e]);
        callNALSetREDD();
      } else if (k == 9) {
        // "Measured" is the ear's RE-to-2cc choice whatever the coupling; a
        // coupling without its own table hands the calculator the predicted
        // RECD all the same.
        s.setRecdEntryType(ear, 1);
        const std::int32_t coupling = n.NALmeasRECDType.at(e);
        if (coupling == 1 || coupling == 2) {
          callNALSetRECD();
          showMeasuredTransform(column, coupling == 1 ? t.recdIndividualHA1[e] : t.recdIndividualHA2[e]);
        } else {
          showMeasuredTransform(column, NALEarTransforms::empty()[e]);
        }
      } else {
        n.NALREUGEntryType.at(e) = 1;
        callNALSetREUR();
        showMeasuredTransform(column, t.reurIndividual[e]);
      }
      shadeColumn(column, false);
    }
  });
}

void NALTstdBList_Click(int k) {
  operatorHandler("NALTstdBList_Change_ERR: ", [&] {
    if (k < 0 || k > 2) return;
    FittingState& s = fittingState();
    const ListControl& list = fittingWindowModel().NALTstdBList[static_cast<std::size_t>(k)];
    if (!list.hasSelection()) return;
    // Read from the item's text, not from its attached data; text that gives no 16-bit number
    // raises the type mismatch.
    const auto value = toInt16(list.items[static_cast<std::size_t>(list.ListIndex)]);
    if (!value) throw NumberedError(kErrTypeMismatch, "Type mismatch");
    const auto e = static_cast<std::size_t>(s.session.NALCurrentEar);
    std::int16_t& stored = k == 0 ? s.nal.NALprmGainAt1Selection.at(e)
                           : k == 1 ? s.nal.NALprmGainAt2Selection.at(e)
                                    : s.nal.NALprmGainAt3Selection.at(e);
    // Picking the stored level again neither marks the test as changed nor updates the outputs.
    if (stored == *value) return;
    stored = *value;
    s.session.DSLTestChanged = true;
    NALParameterOutputUpdate(false);
  });
}

void NALtstFreq_Click(int) {
  operatorHandler("NALtstFreq_Click_ERR: ", [] { NALParameterOutputUpdate(true); });
}

// Must run before the session uses these hooks. A repeated call merely assigns the same functions
// again.
void installNalSide() {
  DslRefreshSteps& steps = dslRefreshSteps();
  steps.refreshNalCurves = RefreshNALCurves;
  steps.prepareNalCurveTable = prepareNALCurveTable;
  steps.nalParameterUpdate = NALParameterUpdate;
  nalDeletes().deleteAll = DeleteAllNALCurves;
  nalDeletes().deleteCurrent = DeleteNALCurve;
  nalGraphBackground() = Draw_MeasurementCurveLines;
}

}  // namespace orvalis
