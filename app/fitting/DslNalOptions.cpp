// The settings window's option groups, NAL-NL1 lists, wide-band threshold,
// suggestions and the predicted-values display.
#include "fitting/DslOptions.h"
#include "shell/helpers/TypedValueRefusal.h"

#include "fitting/DslEnvironment.h"
#include "fitting/FittingCommands.h"
#include "fitting/PerEarGrids.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/NalOutputsPanel.h"
#include "fitting/NalTabControls.h"
#include "fitting/NalTransforms.h"
#include "fitting/ParameterValidation.h"
#include "fitting/SourceLists.h"
#include "fitting/TransformColumns.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsReaders.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

NALSettings& nal() { return fittingState().nal; }

// "Show Aud. Predicted In": the three transform columns of the assessment
// grid as the fitting window's REDD, RECD and REUG buttons say.
void showPredictedValues() {
  // The three transforms follow one pattern. With the predicted button on, measured values still
  // in the grid are taken into the individual store, the entry type becomes 0, and the predicted
  // column is shown over them. With the measured button on, the entry type becomes 1 and the
  // individual values are shown again. Taking the column after the prediction is shown would lose
  // the measured values.
  FittingState& s = fittingState();
  const FittingWindowModel& w = fittingWindowModel();
  const std::int32_t ear = s.session.NALCurrentEar;
  const auto e = static_cast<std::size_t>(ear);
  NALSettings& n = s.nal;
  NALEarTransforms& t = s.transforms;
  const bool dsl = dslEnvironment().ShowPredictedInDSL;
  const DSLEarData& record = s.earRecord(ear);
  // Measured columns are counted from the fixed ones, predicted columns are given outright: with
  // one fixed column, fixed + 13 is column 14, the REDD column of both.
  const int fixed = w.Gr_DSLAssessment.fixedCols();
  // REDD
  if (w.NALOption[6].Value) {
    // The column is taken just when the entry type was measured. With type 0 it shows predicted
    // figures, which would overwrite the individual ones. The checked at() also covers the plain
    // indexing by ear that follows.
    if (n.NALREDDEntryType.at(e) == 1) takeTransformColumn(14, t.reddIndividual[e]);
    n.NALREDDEntryType[e] = 0;
    callNALgetREDD();
    // The choice made in the ShowPredIn group: the DSL record's own curve, or the values NAL
    // predicts.
    if (dsl) showPredictedTransform(14, record.curve(DSLAudREDD).DSLYDataVal);
    else showPredictedTransform(14, t.reddPredicted[e]);
  } else if (w.NALOption[7].Value) {
    n.NALREDDEntryType.at(e) = 1;
    callNALSetREDD();
    showMeasuredTransform(fixed + 13, t.reddIndividual[e]);
  }
  // RECD
  if (w.NALOption[8].Value) {
    if (n.NALRECDEntryType.at(e) == 1) {
      // Measured RECD is kept separately for each coupling, 1 for HA1 and 2 for HA2. With neither
      // chosen there is no store to take the column into.
      if (n.NALmeasRECDType[e] == 1) takeTransformColumn(12, t.recdIndividualHA1[e]);
      else if (n.NALmeasRECDType[e] == 2) takeTransformColumn(12, t.recdIndividualHA2[e]);
    }
    s.setRecdEntryType(ear, 0);
    callNALSetRECD();
    callNALgetRECD();
    if (dsl) showPredictedTransform(12, record.curve(DSLAudRECD).DSLYDataVal);
    else showPredictedTransform(12, t.recdPredicted[e]);
  } else if (w.NALOption[9].Value) {
    const std::int32_t coupling = n.NALmeasRECDType.at(e);
    // Without a coupling there are no measured values to show, so the entry type and the column
    // both stay as they are.
    if (coupling == 1 || coupling == 2) {
      s.setRecdEntryType(ear, 1);
      callNALSetRECD();
      showMeasuredTransform(fixed + 11, coupling == 1 ? t.recdIndividualHA1[e] : t.recdIndividualHA2[e]);
    }
  }
  // REUG
  if (w.NALOption[10].Value) {
    if (n.NALREUGEntryType.at(e) == 1) takeTransformColumn(13, t.reurIndividual[e]);
    n.NALREUGEntryType[e] = 0;
    callNALgetREUR();
    if (dsl) showPredictedTransform(13, record.curve(DSLAudREUG).DSLYDataVal);
    else showPredictedTransform(13, t.reurPredicted[e]);
  } else if (w.NALOption[11].Value) {
    n.NALREUGEntryType.at(e) = 1;
    callNALSetREUR();
    showMeasuredTransform(fixed + 12, t.reurIndividual[e]);
  }
}

}  // namespace

void optionButtonClicked(const std::string& group, int index) {
  DSLOptionsModel& m = dslOptionsModel();
  DSLEnvironment& env = dslEnvironment();
  // The window has already turned the button on; its partners go off.
  auto only = [](auto& buttons, int on, int from, int to) {
    // Both ends count. The range matters where one array holds several groups, since buttons
    // outside it must keep their state.
    for (int i = from; i <= to; ++i) buttons[static_cast<std::size_t>(i)].Value = i == on;
  };
  if (group == "ShowPredIn") {
    only(m.ShowPredIn, index, 0, 1);
    // Button 0 means yes here, as it does for the bone-conduction groups. The option is set before
    // the columns are shown because showPredictedValues reads it.
    env.ShowPredictedInDSL = index == 0;
    operatorHandler("ShowPredIn_Click_ERROR: ", [] { showPredictedValues(); });
    return;
  }
  if (group == "measRECDOptR") {
    only(m.measRECDOpt[1], index, 0, 1);
    // Stored from 1 upwards, so 0 remains for no coupling chosen: button 0 gives 1 (HA1), button 1
    // gives 2 (HA2).
    nal().NALmeasRECDType[1] = index + 1;
    return;
  }
  if (group == "SSOption2") {
    only(m.SSOption2, index, 0, 1);
    // The symbol set is numbered from 1. It is stored before the hook runs, and SaveDSLEnvironment
    // writes it from here.
    reportHeaderGlobals().symbolStandard = index + 1;
    changeAudiometricSymbols(index + 1);
    if (fittingWindowHooks().prepareaudiosymbols) fittingWindowHooks().prepareaudiosymbols();
    return;
  }
  // From here on a click during loading is dropped, and any other marks the test as changed before
  // its group is looked at.
  if (screenLoading()) return;
  fittingState().session.DSLTestChanged = true;
  if (group == "measRECDOptL") {
    only(m.measRECDOpt[2], index, 0, 1);
    nal().NALmeasRECDType[2] = index + 1;
  } else if (group == "NALBCOptionR" || group == "NALBCOptionL") {
    const int ear = group == "NALBCOptionR" ? 1 : 2;
    only(m.NALBCOption[static_cast<std::size_t>(ear)], index, 0, 1);
    env.UseBCForNAL[static_cast<std::size_t>(ear)] = index == 0;
  } else if (group == "PTMode") {
    only(m.PTMode, index, 0, 1);
    env.PureToneMode = static_cast<std::int16_t>(index);
  } else if (group == "NALOption") {
    operatorHandler("NALOption_Click_ERROR: ", [&] {
      // One array carries five independent groups: 0-1, 2-3, 4-5, 6-8 and 9-10. Each branch clears
      // its own range, so a choice of target type leaves the limiting choice alone.
      if (index <= 1) {
        only(m.NALOption, index, 0, 1);
        env.NALrefPosition = index;
      } else if (index <= 3) {
        only(m.NALOption, index, 2, 3);
        env.ApplyCompositeCorrections = index == 2;
      } else if (index <= 5) {
        only(m.NALOption, index, 4, 5);
        env.NALTargetTypeSelection = index - 4;
      } else if (index <= 8) {
        only(m.NALOption, index, 6, 8);
        // The buttons run against the stored value: 6 gives 2, 7 gives 1 and 8 gives 0.
        env.NALLimiting = 8 - index;
      } else {
        only(m.NALOption, index, 9, 10);
        env.ApplyHLCorrections = index == 9;
      }
    });
  } else if (group == "SSOption1") {
    // The buttons come in yes/no pairs with the even one as yes. Index 9 belongs to the pair
    // starting at 8 and means no, so NALrefMicrophone becomes 0. A pair without a case below is
    // still kept exclusive but stores nothing.
    const int first = index - index % 2;
    only(m.SSOption1, index, first, first + 1);
    const bool yes = index % 2 == 0;
    switch (first) {
      case 0: env.RefreshOnClick = yes; break;
      case 2: env.GraphSymbols = yes; break;
      case 4: env.GraphLines = yes; break;
      case 8: env.NALrefMicrophone = yes ? 1 : 0; break;
      case 10: env.RLSameParameters = yes; break;
      case 12: env.ShareDSLWithNAL = yes; break;
      case 14: env.ShareNALWithDSL = yes; break;
      default: break;
    }
  }
}

void aidNumComboR_Click() {
  operatorHandler("aidNumComboR_Click_ERROR: ", [] {
    const ListControl& list = dslOptionsModel().aidNumComboR;
    if (!list.hasSelection()) return;
    // One list serves both ears, so both counts are set together. With nothing selected they stay
    // as they were.
    nal().NALNumOfAids[1] = nal().NALNumOfAids[2] = list.selectedData();
  });
}

void CompChCombo_Click(int ear) {
  operatorHandler(ear == 1 ? "CompChComboR_Click_ERROR: " : "CompChComboL_Click_ERROR: ", [ear] {
    const ListControl& list = dslOptionsModel().CompChCombo[static_cast<std::size_t>(ear)];
    if (list.hasSelection()) nal().NALChannels[static_cast<std::size_t>(ear)] = list.selectedData();
  });
}

void tubingCombo_Click(int ear) {
  operatorHandler(ear == 1 ? "tubingComboR_Click_ERROR: " : "tubingComboL_Click_ERROR: ", [ear] {
    const ListControl& list = dslOptionsModel().tubingCombo[static_cast<std::size_t>(ear)];
    if (!list.hasSelection()) return;
    nal().NALTubing[static_cast<std::size_t>(ear)] = list.selectedData();
    // Called after the store because the suggestion is worked out from NALTubing, not from the
    // list.
    showTubingSuggest();
  });
}

void VentCombo_Click(int ear) {
  operatorHandler(ear == 1 ? "VentComboR_Click_ERROR: " : "VentComboL_Click_ERROR: ", [ear] {
    const ListControl& list = dslOptionsModel().VentCombo[static_cast<std::size_t>(ear)];
    if (!list.hasSelection()) return;
    nal().NALventing[static_cast<std::size_t>(ear)] = list.selectedData();
    showVentingSuggest();
  });
}

// The range check, the reading of the number and the refusal all take their limits from here, so
// they cannot disagree.
NumberField wideBandThresholdField() { return {.lowest = 0, .highest = 100, .unit = "dB SPL"}; }

void NALoptionCT_Validate() {
  try {
    TextControl& box = dslOptionsModel().NALoptionCT;
    // Text put in by the program is not Typed and is left alone, so showing a threshold never
    // marks the test as changed.
    if (!box.Typed) return;
    // A number past 100 stays as typed, still to be read: it is marked,
    // nothing uses it, and closing or saving says so by name.
    if (outsideOfField(box.Text, wideBandThresholdField(), true)) return;
    box.Typed = false;
    // Any ear code other than 1 counts as the left ear. The reference lets the comparison and the
    // store below work on the same entry.
    std::int16_t& inUse = nal().NALCompThWBSignal[fittingState().session.NALCurrentEar == 1 ? 1 : 2];
    if (const auto whole = typedNumberValue(box.Text, wideBandThresholdField())) {
      // Compared before the store, so typing the same number again does not mark the test as
      // changed.
      if (inUse != static_cast<std::int16_t>(*whole)) fittingState().session.DSLTestChanged = true;
      inUse = static_cast<std::int16_t>(*whole);
      box.Text = std::to_string(inUse);
      return;
    }
    messageBox("Please enter an integer value for CT of wide band signal.", BoxButtons::OK);
    // A refused entry leaves the threshold as it was, and the box says so.
    box.Text = std::to_string(inUse);
  } catch (const std::exception& e) {
    fittingBox("NALoptionCT_Validate_error: " + fittingError(e).description);
  }
}

bool wideBandThresholdStands(std::string_view consequence) {
  // A number still waiting in the box is stored or refused first, so the check below meets either
  // the threshold in use or a value left standing because it is out of range.
  NALoptionCT_Validate();
  const TextControl& box = dslOptionsModel().NALoptionCT;
  // The threshold is the ear on view's: the refusal names it.
  const auto outside = outsideBoxValue("NALoptionCT", withEarOnView("CTWB"), box.Text, wideBandThresholdField());
  if (!outside) return true;
  // The tab is switched before the refusal is given, so the settings window is already turned to
  // it when the message comes.
  dslOptionsModel().optionsTab = 1;
  return noOutsideValue(outside, consequence);
}

void changeTubingSuggest(int ear, std::int32_t tubing) {
  // Looked up outside the try, so an ear out of range throws to the caller; showTubingSuggest
  // reports it in its own box.
  LabelControl& label = dslOptionsModel().TubingSuggest.at(static_cast<std::size_t>(ear));
  try {
    // Codes 0 to 4 are fine, 5 and 6 bring the warning about constricted tubing, and anything
    // else, negative codes included, shows that there is no suggestion.
    if (tubing >= 0 && tubing <= 4) label.Caption = "OK ";
    else if (tubing == 5 || tubing == 6)
      label.Caption =
          "It would be an unusual hearing aid that benefited from a constricted tubing for someone like this client.";
    else if (tubing == 7) label.Caption = "None ";
    else label.Caption = "None";
  } catch (const std::exception& e) {
    label.Caption.clear();
    fittingBox("changeTubingSuggest_ERROR: " + fittingError(e).description);
  }
}

void showTubingSuggest() {
  try {
    // Both ears are worked out afresh whichever list was picked, so the labels always follow the
    // stored tubing.
    for (int ear : {1, 2}) changeTubingSuggest(ear, nal().NALTubing[static_cast<std::size_t>(ear)]);
  } catch (const std::exception& e) {
    fittingBox("showTubingSuggest_ERROR: " + fittingError(e).description);
  }
}

void showVentingSuggest() {
  try {
    for (int ear : {1, 2}) {
      // Vents 0 to 3 bring the occlusion warning, 4 and 5 are fine, and every other code gives
      // "None".
      const std::int32_t vent = nal().NALventing[static_cast<std::size_t>(ear)];
      dslOptionsModel().VentingSuggest[static_cast<std::size_t>(ear)].Caption =
          vent >= 0 && vent <= 3   ? "This client is likely to notice the occlusion effect with this vent"
          : vent == 4 || vent == 5 ? "OK "
                                   : "None";
    }
  } catch (const std::exception& e) {
    fittingBox("showVentingSuggest_ERROR: " + fittingError(e).description);
  }
}

}  // namespace orvalis
