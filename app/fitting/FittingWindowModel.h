// The fitting window `DSLTestFrm` as plain data: every control the fitting
// procedures read or set, under its given name (an array of controls is a
// std::array indexed like the window's control array). The calculation, the
// session and the reports read and set these; the Qt window only shows them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/helpers/GridModel.h"

namespace orvalis {

class GraphCanvas;

// A graph of the window: its user scale (origin top left, y down) and the
// canvas it is drawn on (the window's painted widget; a recording canvas
// until the window gives one).
struct FittingGraph {
  double ScaleWidth = 0;
  double ScaleHeight = 0;
  std::shared_ptr<GraphCanvas> canvas;
};

// A drop-down or combo list: item texts with their item data, the selected
// position (-1 none) and the edit text.
struct ListControl {
  std::vector<std::string> items;
  std::vector<std::int32_t> itemData;
  int ListIndex = -1;
  std::string Text;
  bool Enabled = true;
  bool Visible = true;

  void clear() {
    items.clear();
    itemData.clear();
    ListIndex = -1;
  }
  void addItem(const std::string& text, std::int32_t data = 0) {
    items.push_back(text);
    itemData.push_back(data);
  }
  int ListCount() const { return static_cast<int>(items.size()); }
  bool hasSelection() const { return ListIndex >= 0 && ListIndex < ListCount(); }
  // Item data of the selected item; only meaningful when hasSelection().
  std::int32_t selectedData() const { return itemData[static_cast<std::size_t>(ListIndex)]; }
};

struct CheckControl {
  std::string Caption;
  bool Value = false;
  bool Visible = true;
  bool Enabled = true;
  std::int32_t ForeColor = 0;
};

struct OptionControl {
  std::string Caption;
  bool Value = false;
  bool Visible = true;
  bool Enabled = true;
};

struct TextControl {
  std::string Text;
  bool Visible = true;
  bool Enabled = true;
  // The person typed into the box since it last showed the value in use:
  // what it holds is still to be read.
  bool Typed = false;
};

struct ScrollControl {
  int Value = 0;
  int Min = 0;
  int Max = 0;
};

struct LabelControl {
  std::string Caption;
  int Left = 0;
  int Width = 0;
  bool Visible = true;
};

// A small shape that marks the selected curve row.
struct MarkerControl {
  bool Visible = false;
};

struct FrameControl {
  std::string Caption;
  bool Visible = true;
  bool Enabled = true;
  int Left = 0;
  int Top = 0;
};

struct MenuControl {
  std::string Caption;
  bool Enabled = true;
  bool Checked = false;
  bool Visible = true;
};

// How a grid's cells look beyond their text: shaded (derived) columns and
// column widths in twips (0 hides a column).
struct GridLook {
  std::vector<bool> shaded;
  std::vector<int> widths;
  // Whether the column shows: a column laid out with no width does not (a
  // grid not laid out yet shows every column).
  bool shows(int column) const {
    return column < 0 || static_cast<std::size_t>(column) >= widths.size() || widths[static_cast<std::size_t>(column)] != 0;
  }
};

struct FittingWindowModel {
  // The grids come shaped as the window lays them out: two heading rows, the
  // frequency column, and one data row per DSL frequency (the assessment grid
  // also 8000 Hz).
  FittingWindowModel();

  std::string Caption = "Orvalis DSL/NAL Test";
  // Page index of the tab control: 0 DSL verification data, 1 Info, 2 NAL
  // parameter table, 3 Audiometry, 4 DSL, 5 NAL, 7 NAL curve data.
  int SSTab1 = 3;

  // Graphs: assessment (3150 x 140), verification and NAL (3600 x 80).
  FittingGraph Grp_Assess{3150, 140, nullptr};
  FittingGraph Grp_MLevel{3600, 80, nullptr};
  FittingGraph Grp_NAL{3600, 80, nullptr};

  // Grids.
  GridModel Gr_DSLAssessment, Gr_DSLMidVerification, Gr_DSLH_LVerification, Gr_DSLHASpecifications, Gr_LTass,
      NALCurvesGrid1;
  GridLook Gr_DSLAssessmentLook, Gr_DSLMidVerificationLook, Gr_DSLH_LVerificationLook, Gr_DSLHASpecificationsLook,
      Gr_LTassLook;

  // Stimulus rows of the DSL screen (soft, medium, loud, high level).
  std::array<ListControl, 4> DSLSrcType, DSLSrcVal;
  // Info page: 2cc derivation input level and reserve gain, test header.
  TextControl tTxtInput_HA{"65"};
  TextControl tTxtReserveGain{"10"};
  TextControl TestComment;
  TextControl tstDate, tstLSDate;
  ListControl HOpr, HAnalyzer, HAudiometer;

  // Curve check boxes and their markers.
  std::array<CheckControl, 5> CrvLbl3;
  std::array<CheckControl, 14> CrvLbl4;
  std::array<MarkerControl, 4> CrShp3, CrShp4;

  // Option pairs of the DSL and Audiometry screens and the NAL screen.
  std::array<OptionControl, 2> SSOption1, SSOption2, SSOption5;
  std::array<OptionControl, 12> NALOption;
  std::array<OptionControl, 5> NALTargetOpt;
  std::array<FrameControl, 5> NALTargetFrame;

  // NAL curve check boxes and source lists.
  // 0 to 2 targets, 3 to 5 measured curves, 6 "Unaided", 7 "REUG" (it
  // keeps the unaided target's colour; no curve of this window is drawn in it).
  std::array<CheckControl, 8> NALCrvRA;
  std::array<CheckControl, 6> NALCrvRI;
  std::array<CheckControl, 4> NALCrvSPLre, NALCrvSPLc;
  std::array<CheckControl, 6> NALCrv2cc;
  std::array<ListControl, 4> NALTargetTypRA, NALTargetSrcRA;
  std::array<ListControl, 3> NALTargetTypRI, NALTargetSrcRI;
  std::array<ListControl, 1> NALTargetTypSPLre, NALTargetTypSPLc;
  std::array<ListControl, 3> NALTargetTyp2cc, NALTargetSrc2cc;
  std::array<MarkerControl, 4> NALCrvMark2cc, NALCrvMarkRA, NALCrvMarkRI, NALCrvMarkRESR, NALCrvMarkSSPL;

  // The NAL/NL1 outputs panel: one frame per compression channel with its
  // test frequency, threshold, ratio and three gains; the three input levels
  // of the gain columns; the cross-over boxes.
  std::array<FrameControl, 4> NALChannels{FrameControl{"Channel 1 "}, FrameControl{"Channel 2"},
                                          FrameControl{"Channel 3"}, FrameControl{"Channel 4 "}};
  std::array<ListControl, 4> NALtstFreq;
  std::array<TextControl, 4> NALtstCompTh, NALTstCompRt, NALtstGainAt1, NALtstGainAt2, NALtstGainAt3;
  std::array<ListControl, 3> NALTstdBList;
  FrameControl NALCFFrame;
  std::array<TextControl, 3> NALtstCrossOver;
  LabelControl NALCFLabel{"Cross Over Freq."};
  // The NAL measurements' status panel.
  LabelControl pnlMsg2;
  // Under the audiometric graph: what the ear on view took from the
  // client's audiogram otherwise than as a plain threshold (masked
  // thresholds, points not used and why); not shown when empty.
  LabelControl lblAudiogramRead;
  // Under the DSL graph (0) and the NAL graph (1): why the screen shows no
  // targets while a level they read stands past its field
  // (TargetsWithheld.h); over the Audiometry screen's grid (2), where such a
  // level is corrected, the same words of the DSL targets, else of the
  // NAL-NL1 ones. Not shown when empty.
  std::array<LabelControl, 3> lblTargetsWithheld;
  GridLook NALCurvesGrid1Look;

  // Graph offsets and labels (index 0 unused where the window counts from 1).
  // The level offsets of the NAL graph and the verification graph: 0 to 120
  // in steps of 10. The measurements keep their new curve inside this range.
  ScrollControl vsbGraph{0, 0, 120}, vsbGraph2{0, 0, 120};
  std::array<LabelControl, 8> LblX_Assess, LblX_MLevel, LblX_NAL;
  std::array<LabelControl, 9> LblY_Assess;
  std::array<LabelControl, 10> LblY_MLevel, LblY_NAL;
  LabelControl DSLGraphLabel, NALGraphLabel;
  // Column headers of the source lists: 29 the DSL amplitudes; 7, 10, 15, 16
  // and 22 the NAL frames' amplitudes.
  std::array<LabelControl, 30> Label1;
  // The "Assessment" frame of the DSL screen (its curve boxes 8 to 13).
  FrameControl FrameAssess{"Assessment"};

  // Menus, buttons and status panels.
  MenuControl mnuSaveAsNew, mnuDeleteAll, mnuDeleteCurves, mnuRight, mnuLeft;
  // The tool bar's delete button and its "delCurves" drop-down entry text.
  bool delCurveEnabled = true;
  std::string delCurvesText = "Delete All Audiometric Meas. ";
  // The ear button: the ear shown, in the ear's colour.
  CheckControl EarCmd{"LEFT EAR"};
  // "1" on the verification grid clicked last, "0" on the other.
  std::string Gr_DSLMidVerificationTag, Gr_DSLH_LVerificationTag;
  // The selected item (1..4) of the screen list.
  int ListView1 = 1;
  std::string measDSLButton = "START";
  std::string measNALButton = "START";
  std::array<std::string, 5> StatusBar1;  // panels 1..4
  std::array<std::string, 3> StatusBar2;  // panels 1..2

  // Selected curves.
  struct {
    int assessment = 0;
    int verification = 3;
  } selectedDSLCurve;
  int selectedHLCurve = 0;
  std::int16_t selectedNALCurve2cc = 0, selectedNALCurveRA = 0, selectedNALCurveRI = 0, selectedNALCurveRESR = 0,
               selectedNALCurveSSPL = 0;
};

// The one fitting window of the program.
FittingWindowModel& fittingWindowModel();

}  // namespace orvalis
