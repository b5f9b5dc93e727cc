#include "fitting/DslOptions.h"

#include <memory>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/NalOutputsPanel.h"
#include "fitting/NalTabControls.h"
#include "fitting/NalTransforms.h"
#include "fitting/ParameterValidation.h"
#include "fitting/SourceLists.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsReaders.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

struct ListItems {
  std::vector<const char*> items;
};

const std::vector<const char*>& itemsOf(OptionList list) {
  static const std::vector<const char*> table[kOptionListCount] = {
      {"Predicted", "RECD", "REUR", "REDD"},
      {"Predicted", "Measured"},
      {"FLAT", "YARVIX", "DSL"},
      {"Predicted", "Measured"},
      {"Predicted", "Measured"},
      {"Linear", "WDRC - Fixed", "WDRC - Variable"},
      {"Constant Level", "Speech Weighted"},
      {"UWO Child", "Cox & Moore", "International"},
      {"ER3 Insert Earphone", "TDH Series Headphone", "Loud Speaker", "Insert Custom Mold"},
      {"dB HL", "dB SPL Ear Canal", "(NAL) dB SPL Sound Field "},
      {"REAR", "Coupler Output"},
      {"0 Degree", "45 Degree", "90 Degree"},
      {"BTE", "CIC", "ITC", "ITE", "Body Aid"},
      {"Imin", "40 dB", "45 dB", "50 dB", "55 dB", "60 dB", "65 dB"},
  };
  return table[static_cast<int>(list)];
}

void fill(ImageComboControl& combo, OptionList which) {
  combo.clearAll();
  for (const char* item : itemsOf(which))
    combo.addIndented(item, std::string(item) == "(NAL) dB SPL Sound Field " ? 2 : 1);
}

// A stored code whose item does not exist: the list stays without a choice.
class MissingItem : public NumberedError {
 public:
  MissingItem() : NumberedError(380, "Invalid property value") {}
};

void chooseOrNote(ImageComboControl& combo, int position, bool& failed) {
  if (position < 1 || position > combo.ListCount()) {
    combo.choosePosition(0);
    failed = true;
    return;
  }
  combo.choosePosition(position);
}

int transducerPosition(std::int32_t code) {
  switch (code) {
    case 0: return 1;
    case 1: return 2;
    case 2: case 3: case 4: case 10: return 3;
    case 6: return 4;
    default: return 2;
  }
}

int compThPosition(std::int32_t value) {
  if (value < 40) return 1;
  if (value >= 65) return 7;
  return 2 + (value - 40) / 5;
}

void pair(std::array<OptionControl, 2>& group, int on) {
  group[0].Value = on == 0;
  group[1].Value = on == 1;
}

void setOption(std::array<OptionControl, 16>& options, int first, bool firstOn) {
  options[static_cast<std::size_t>(first)].Value = firstOn;
  options[static_cast<std::size_t>(first + 1)].Value = !firstOn;
}

NALSettings& nal() { return fittingState().nal; }

std::int32_t nalThType(std::int32_t transducer, std::int32_t thresholdType) {
  const bool hl = thresholdType == 1;
  switch (transducer) {
    case 0: return hl ? 2 : 4;
    case 2: case 3: case 4: case 10: return hl ? 3 : 5;
    case 6: return hl ? 6 : 7;
    case 7: return 4;
    default: return 1;
  }
}

// Reads a transform column of the assessment grid into an ear's table, a
// cell that is not a number as 999.
void takeColumn(int column, std::array<double, kDslPoints>& table) {
  const GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  for (int i = 0; i < kDslPoints && grid.fixedRows() + i < grid.rows(); ++i) {
    const auto value = parseNumber(grid.textMatrix(grid.fixedRows() + i, column));
    table[static_cast<std::size_t>(i)] = value ? roundToEvenWhole(*value) : 999.0;
  }
}

DslPoints rounded(const std::array<double, kDslPoints>& table) {
  DslPoints out;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = (table[i] == 999.0 || table[i] == -999.0) ? kDslNoValue : static_cast<float>(roundToEvenWhole(table[i]));
  return out;
}

DslPoints rounded(const DslPoints& table) {
  DslPoints out;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = (table[i] == -999.0f || table[i] == 999.0f) ? kDslNoValue : static_cast<float>(roundToEvenWhole(table[i]));
  return out;
}

void writeColumn(int column, const DslPoints& values) {
  DSL_WriteToGrid(fittingWindowModel().Gr_DSLAssessment, column, values, dslEmptyPoints(), 1);
}

template <class Body>
void trapped(const std::string& prefix, Body body) {
  if (screenLoading()) return;
  try {
    body();
  } catch (const std::exception& e) {
    fittingBox(prefix + fittingError(e).description);
  }
}

// "Show Aud. Predicted In": the three transform columns of the assessment
// grid as the fitting window's REDD, RECD and REUG buttons say.
void showPredictedValues() {
  FittingState& s = fittingState();
  const FittingWindowModel& w = fittingWindowModel();
  const std::int32_t ear = s.session.NALCurrentEar;
  const auto e = static_cast<std::size_t>(ear);
  NALSettings& n = s.nal;
  NALEarTransforms& t = s.transforms;
  const bool dsl = dslEnvironment().ShowPredictedInDSL;
  const DSLEarData& record = s.earRecord(ear);
  const int fixed = w.Gr_DSLAssessment.fixedCols();
  // REDD
  if (w.NALOption[6].Value) {
    if (n.NALREDDEntryType.at(e) == 1) takeColumn(14, t.reddIndividual[e]);
    n.NALREDDEntryType[e] = 0;
    callNALgetREDD();
    writeColumn(14, dsl ? rounded(record.curve(DSLAudREDD).DSLYDataVal) : rounded(t.reddPredicted[e]));
  } else if (w.NALOption[7].Value) {
    n.NALREDDEntryType.at(e) = 1;
    const DslPoints values = rounded(t.reddIndividual[e]);
    callNALSetREDD();
    writeColumn(fixed + 13, values);
  }
  // RECD
  if (w.NALOption[8].Value) {
    if (n.NALRECDEntryType.at(e) == 1) {
      if (n.NALmeasRECDType[e] == 1) takeColumn(12, t.recdIndividualHA1[e]);
      else if (n.NALmeasRECDType[e] == 2) takeColumn(12, t.recdIndividualHA2[e]);
    }
    n.NALRECDEntryType[e] = 0;
    callNALSetRECD();
    callNALgetRECD();
    writeColumn(12, dsl ? rounded(record.curve(DSLAudRECD).DSLYDataVal) : rounded(t.recdPredicted[e]));
  } else if (w.NALOption[9].Value) {
    const std::int32_t coupling = n.NALmeasRECDType.at(e);
    if (coupling == 1 || coupling == 2) {
      n.NALRECDEntryType[e] = 1;
      callNALSetRECD();
      writeColumn(fixed + 11, rounded(coupling == 1 ? t.recdIndividualHA1[e] : t.recdIndividualHA2[e]));
    }
  }
  // REUG
  if (w.NALOption[10].Value) {
    if (n.NALREUGEntryType.at(e) == 1) takeColumn(13, t.reurIndividual[e]);
    n.NALREUGEntryType[e] = 0;
    callNALgetREUR();
    writeColumn(13, dsl ? rounded(record.curve(DSLAudREUG).DSLYDataVal) : rounded(t.reurPredicted[e]));
  } else if (w.NALOption[11].Value) {
    n.NALREUGEntryType.at(e) = 1;
    callNALSetREUR();
    writeColumn(fixed + 12, rounded(t.reurIndividual[e]));
  }
}

}  // namespace

std::string optionListName(OptionList list, int ear) {
  const bool right = ear == 1;
  switch (list) {
    case OptionList::HLToSpl: return right ? "IC_RHLToSpl" : "IC_LHLtoSPL";
    case OptionList::LoudnessFn: return right ? "IC_RLoudnessFn" : "IC_LLoudnessFn";
    case OptionList::SigFilter: return right ? "SigFilterR" : "SigFilterL";
    case OptionList::RETo2cc: return right ? "IC_RRETo2cc" : "IC_LRETo2cc";
    case OptionList::Max: return right ? "IC_RMax" : "IC_LMax";
    case OptionList::Circuit: return right ? "IC_RCircuit" : "IC_LCircuit";
    case OptionList::MLInput1: return right ? "IC_RMLInput1" : "IC_LMLInput1";
    case OptionList::Spectrum: return right ? "IC_RSpectrum" : "IC_LSpectrum";
    case OptionList::Transducer: return right ? "IC_RTransducer" : "IC_LTransducer";
    case OptionList::ThType: return right ? "IC_RThType" : "IC_LThType";
    case OptionList::ShowHLToSpl: return right ? "IC_RShowHLToSpl" : "IC_LShowHLToSpl";
    case OptionList::LLInput: return right ? "IC_RLLInput" : "IC_LLLInput";
    case OptionList::AidStyle: return right ? "IC_RAidStyle" : "IC_LAidStyle";
    case OptionList::CompTh: return right ? "IC_RCompTh" : "IC_LCompTh";
  }
  return {};
}

DSLOptionsModel::DSLOptionsModel() {
  const char* nalCaptions[] = {"Undisturbed Field", "Head Surface", "Yes", "No", "Coupler response matches REIG target",
                               "Coupler response matches REAG target", "Multi Channel", "Wide-band", "Off", "Yes", "No"};
  for (std::size_t i = 0; i < NALOption.size(); ++i) NALOption[i].Caption = nalCaptions[i];
  // Design choices: the first button of each group.
  for (int first : {0, 2, 4, 6, 9}) NALOption[static_cast<std::size_t>(first)].Value = true;
  const char* ssCaptions[] = {"Refresh On Click", "Refresh Only When Requested", "Yes", "No", "Yes", "No", "", "",
                              "On", "Off", "Yes", "No", "Yes", "No", "Yes", "No"};
  for (std::size_t i = 0; i < SSOption1.size(); ++i) SSOption1[i].Caption = ssCaptions[i];
  for (int first : {0, 2, 4, 8, 10, 12, 14}) SSOption1[static_cast<std::size_t>(first)].Value = true;
  SSOption2[0] = {"USA", true};
  SSOption2[1] = {"UK", false};
  ShowPredIn[0] = {"DSL", false};
  ShowPredIn[1] = {"NAL-NL1", true};
  PTMode[0] = {"Fast", false};
  PTMode[1] = {"Normal", true};
  for (int ear : {1, 2}) {
    const auto e = static_cast<std::size_t>(ear);
    measRECDOpt[e][0].Caption = "HA1";
    measRECDOpt[e][1].Caption = "HA2/own mold";
    NALBCOption[e][0] = {"Yes", true};
    NALBCOption[e][1] = {"No", false};
    for (int c = 1; c <= 4; ++c) CompChCombo[e].addItem(std::to_string(c) + " Channels", c);
    const char* tubing[] = {"Libby 4", "Libby 3", "CFA #2 Horn", "CFA #3 Stepped Bore", "#13", "6C5", "6C10", "NONE"};
    for (int i = 0; i < 8; ++i) tubingCombo[e].addItem(tubing[i], i);
    const char* vent[] = {"Tight", "Occluded", "1 mm", "2 mm", "3 mm", "Open", "NONE"};
    for (int i = 0; i < 7; ++i) VentCombo[e].addItem(vent[i], i);
    TubingSuggest[e].Caption = " Tubing Selection:";
    VentingSuggest[e].Caption = " Venting Selection";
  }
  aidNumComboR.addItem("Unilateral", 0);
  aidNumComboR.addItem("Bilateral", 1);
}

DSLOptionsModel& dslOptionsModel() {
  static const std::unique_ptr<DSLOptionsModel> model = std::make_unique<DSLOptionsModel>();
  return *model;
}

DSLOptionsHooks& dslOptionsHooks() {
  static DSLOptionsHooks hooks;
  return hooks;
}

void DSLOptionsForm_Load() {
  DSLOptionsModel& m = dslOptionsModel();
  m = DSLOptionsModel();
  std::int32_t& symbols = reportHeaderGlobals().symbolStandard;
  if (symbols != 1 && symbols != 2) symbols = 1;
  pair(m.SSOption2, symbols == 2 ? 1 : 0);
  const int page = fittingWindowModel().SSTab1;
  m.optionsTab = page == 4 ? 0 : page == 5 ? 1 : 2;
  DSLOptionsLoad();
  NALOptionsLoad();
  applyTransducerRules();
}

void DSLOptionsLoad() {
  DSLOptionsModel& m = dslOptionsModel();
  HourglassScope busy;
  {
    ScreenLoadingGuard guard;
    const DSLEnvironment& env = dslEnvironment();
    setOption(m.SSOption1, 0, env.RefreshOnClick);
    setOption(m.SSOption1, 2, env.GraphSymbols);
    setOption(m.SSOption1, 4, env.GraphLines);
    setOption(m.SSOption1, 12, env.ShareDSLWithNAL);
    setOption(m.SSOption1, 14, env.ShareNALWithDSL);
    setOption(m.SSOption1, 8, env.NALrefMicrophone != 0);
  }
  // A stored code that has no item leaves its list without a choice; the
  // other lists are still filled, so every parameter can be set.
  bool failed = false;
  for (int ear : {1, 2}) {
    DSLEarData& r = fittingState().earRecord(ear);
    auto at = [&](OptionList which) -> ImageComboControl& {
      ImageComboControl& combo = m.list(ear, which);
      fill(combo, which);
      return combo;
    };
    if (r.DSLAudioData > 0) chooseOrNote(at(OptionList::ShowHLToSpl), r.DSLAudioData, failed);
    else at(OptionList::ShowHLToSpl);
    chooseOrNote(at(OptionList::SigFilter), r.dslsignalFilter + 1, failed);
    chooseOrNote(at(OptionList::Transducer), transducerPosition(r.DSLTransducer), failed);
    at(OptionList::ThType);
    chooseOrNote(at(OptionList::Circuit), r.DSLCircuitType + 1, failed);
    chooseOrNote(at(OptionList::HLToSpl), r.DSLHLToSPLTransform + 1, failed);
    chooseOrNote(at(OptionList::Spectrum), r.DSLspeechSpectrum + 1, failed);
    chooseOrNote(at(OptionList::MLInput1), r.DSLMidLInputType, failed);
    chooseOrNote(at(OptionList::AidStyle), r.DSLAidStyle + 1, failed);
    chooseOrNote(at(OptionList::CompTh), compThPosition(r.DSLCompTh), failed);
    chooseOrNote(at(OptionList::Max), r.DSLMax + 1, failed);
    chooseOrNote(at(OptionList::LoudnessFn), r.DSLLoudnessFn + 1, failed);
    chooseOrNote(at(OptionList::RETo2cc), r.DSLRECD + 1, failed);
  }
  if (failed) {
    const MissingItem error;
    fittingBox("DSLOptions_Load_Error: " + std::string(error.what()) + ". " + std::to_string(error.number()));
  }
}

void NALOptionsLoad() {
  DSLOptionsModel& m = dslOptionsModel();
  try {
    screenLoading() = true;
    NALSettings& n = nal();
    DSLEnvironment& env = dslEnvironment();
    auto selectIndex = [](ListControl& list, int index) {
      if (index < 0 || index >= list.ListCount()) return;
      list.ListIndex = index;
      list.Text = list.items[static_cast<std::size_t>(index)];
    };
    auto ear = [&](int code) {
      const auto e = static_cast<std::size_t>(code);
      pair(m.NALBCOption[e], env.UseBCForNAL[e] ? 0 : 1);
      if (n.NALmeasRECDType[e] != 1 && n.NALmeasRECDType[e] != 2) n.NALmeasRECDType[e] = 1;
      pair(m.measRECDOpt[e], n.NALmeasRECDType[e] - 1);
      if (n.NALTransducerTHInputType[e] < 1 || n.NALTransducerTHInputType[e] > 3) n.NALTransducerTHInputType[e] = 1;
      m.list(code, OptionList::ThType).choosePosition(n.NALTransducerTHInputType[e]);
      if (n.NALChannels[e] > 0) selectIndex(m.CompChCombo[e], n.NALChannels[e] - 1);
      if (code == 1 && n.NALNumOfAids[e] >= 0) selectIndex(m.aidNumComboR, n.NALNumOfAids[e]);
      if (n.NALTubing[e] >= 0) selectIndex(m.tubingCombo[e], n.NALTubing[e]);
      if (n.NALventing[e] >= 0) selectIndex(m.VentCombo[e], n.NALventing[e]);
      ImageComboControl& orientation = m.list(code, OptionList::LLInput);
      fill(orientation, OptionList::LLInput);
      orientation.choosePosition(n.NALOrientation[e] + 1);
    };
    ear(2);
    showTubingSuggest();
    showVentingSuggest();
    ear(1);
    if (env.NALLimiting < 0 || env.NALLimiting > 2) env.NALLimiting = 2;
    m.NALOption[6].Value = env.NALLimiting == 2;
    m.NALOption[7].Value = env.NALLimiting == 1;
    m.NALOption[8].Value = env.NALLimiting == 0;
    m.NALOption[0].Value = env.NALrefPosition != 1;
    m.NALOption[1].Value = env.NALrefPosition == 1;
    m.NALOption[4].Value = env.NALTargetTypeSelection != 1;
    m.NALOption[5].Value = env.NALTargetTypeSelection == 1;
    m.NALOption[2].Value = env.ApplyCompositeCorrections;
    m.NALOption[3].Value = !env.ApplyCompositeCorrections;
    if (env.ShowPredictedInDSL) pair(m.ShowPredIn, 0);
    m.NALOption[9].Value = env.ApplyHLCorrections;
    m.NALOption[10].Value = !env.ApplyHLCorrections;
    if (env.PureToneMode == 0 || env.PureToneMode == 1) pair(m.PTMode, env.PureToneMode);
    // The wide-band compression threshold of the ear on view.
    const auto nalEar = static_cast<std::size_t>(fittingState().session.NALCurrentEar == 1 ? 1 : 2);
    m.NALoptionCT.Text = std::to_string(n.NALCompThWBSignal[nalEar]);
    screenLoading() = false;
  } catch (const std::exception& e) {
    screenLoading() = false;
    fittingBox("NALOptionsLoad_ERR: " + fittingError(e).description);
  }
}

void applyTransducerRules() {
  DSLOptionsModel& m = dslOptionsModel();
  std::string notes[3];
  for (int ear : {1, 2}) {
    const auto e = static_cast<std::size_t>(ear);
    DSLEarData& r = fittingState().earRecord(ear);
    ImageComboControl& hl = m.list(ear, OptionList::HLToSpl);
    hl.Enabled = true;
    auto& allowed = m.hlAllowed[e];
    std::string& note = notes[e];
    auto toPredicted = [&] {
      note += "HL to SPL Transform is changed to 'Predicted'.";
      r.DSLHLToSPLTransform = 0;
      hl.choosePosition(1);
    };
    switch (r.DSLTransducer) {
      case 0:
        allowed = {true, true, false, true};
        break;
      case 1:
        allowed = {true, false, false, true};
        if (r.DSLHLToSPLTransform == 1 || r.DSLHLToSPLTransform == 2) toPredicted();
        break;
      case 2: case 3: case 4: case 10:
        allowed = {true, false, true, true};
        if (r.DSLHLToSPLTransform == 1) toPredicted();
        break;
      case 6:
        allowed = {false, true, false, false};
        if (r.DSLHLToSPLTransform != 1) {
          note += "HL to SPL Transform is changed to 'RECD'.";
          r.DSLHLToSPLTransform = 1;
          hl.choosePosition(2);
        }
        if (r.DSLRECD == 0) {
          note += ear == 1 ? "Custom mold transducer needs the RECD to be measured. RE to 2cc Transform is changed to 'Measured'."
                           : "RE to 2cc Transform is changed to 'Measured'.";
          r.DSLRECD = 1;
          m.list(ear, OptionList::RETo2cc).choosePosition(2);
        }
        if (r.DSLAidStyle != 0) {
          note += "Aid style is  changed to 'BTE'.";
          r.DSLAidStyle = 0;
          m.list(ear, OptionList::AidStyle).choosePosition(1);
        }
        break;
      case 7:
        hl.Enabled = false;
        break;
      default:
        break;
    }
  }
  if (notes[1].empty() && notes[2].empty()) return;
  std::string text;
  if (!notes[1].empty()) text += "For RIGHT Ear: " + notes[1];
  if (!notes[2].empty()) text += " For LEFT Ear: " + notes[2];
  fittingState().session.DSLTestChanged = true;
  messageBox(text, BoxButtons::OK);
}

void optionListPicked(int ear, OptionList which) {
  try {
    DSLOptionsModel& m = dslOptionsModel();
    FittingState& s = fittingState();
    DSLEarData& r = s.earRecord(ear);
    const auto e = static_cast<std::size_t>(ear);
    NALSettings& n = s.nal;
    ImageComboControl& combo = m.list(ear, which);
    const int p = combo.position();
    const bool chosen = p > 0;
    s.session.DSLTestChanged = true;
    switch (which) {
      case OptionList::Circuit:
        if (chosen) {
          r.DSLCircuitType = p - 1;
          applyTransducerRules();
        }
        break;
      case OptionList::LoudnessFn:
        if (chosen) r.DSLLoudnessFn = p - 1;
        break;
      case OptionList::Max:
        if (chosen) r.DSLMax = p - 1;
        break;
      case OptionList::Spectrum:
        if (chosen) r.DSLspeechSpectrum = p - 1;
        break;
      case OptionList::ShowHLToSpl:
        if (chosen) r.DSLAudioData = p;
        break;
      case OptionList::MLInput1:
        if (!chosen) break;
        if (ear == s.session.DSLCurrentEar) WriteToMeasurements(ear);
        r.DSLMidLInputType = p;
        if (ear == s.session.DSLCurrentEar) ReadFromMeasurements();
        break;
      case OptionList::SigFilter:
        if (!chosen) break;
        if (ear == s.session.DSLCurrentEar) changeDSLSignalFilter(ear, p - 1);
        else r.dslsignalFilter = p - 1;
        break;
      case OptionList::CompTh:
        if (chosen) {
          r.DSLCompTh = 5 * (p + 6);
          n.NALCompThWBSignal[e] = static_cast<std::int16_t>(r.DSLCompTh);
        }
        if (r.DSLResInput < r.DSLCompTh) {
          messageBox(" Input level for 2cc Target gain will be increased to match Compression Threshold. ",
                     BoxButtons::OK);
          r.DSLResInput = static_cast<std::int16_t>(r.DSLCompTh >= 40 ? r.DSLCompTh : 40);
        }
        break;
      case OptionList::AidStyle:
        if (chosen) {
          r.DSLAidStyle = p - 1;
          switch (p) {
            case 1: n.NALAidType[e] = 3; break;
            case 2: n.NALAidType[e] = 0; break;
            case 3: n.NALAidType[e] = 1; break;
            case 4: n.NALAidType[e] = 2; break;
            default:
              messageBox("For NAL-NL1; ITE type aid will be used", BoxButtons::OK);
              n.NALAidType[e] = 2;
              break;
          }
        }
        applyTransducerRules();
        break;
      case OptionList::LLInput:
        if (!chosen) break;
        r.DSLLowLInput = p - 1;
        if (p >= 3)
          messageBox("Attention: For NAL targets 90 Degree cannot be used. Only DSL targets will be effected",
                     BoxButtons::OK);
        n.NALOrientation[e] = p >= 3 ? 2 : p - 1;
        break;
      case OptionList::ThType:
        if (!chosen) break;
        n.NALTransducerTHInputType[e] = p;
        n.NALThType[e] = nalThType(r.DSLTransducer, p);
        break;
      case OptionList::Transducer:
        if (chosen) {
          static const std::int32_t codes[] = {0, 1, 3, 6};
          r.DSLTransducer = codes[p - 1];
          n.NALThType[e] = nalThType(r.DSLTransducer, n.NALTransducerTHInputType[e]);
          if ((p == 3 || p == 4) && n.NALmeasRECDType[e] == 0)
            messageBox("DSL formula doesn't generate any predicted RECD for the selected transducer type.",
                       BoxButtons::OK);
        }
        applyTransducerRules();
        break;
      case OptionList::HLToSpl:
        if (chosen) {
          if (m.hlAllowed[e][static_cast<std::size_t>(p - 1)]) {
            r.DSLHLToSPLTransform = p - 1;
          } else {
            messageBox(ear == 1 ? "This option is not available for the current selected transducer option. Please "
                                  "select another one."
                                : "This Option is not available for current selected transducer. Please choose "
                                  "another one.",
                       BoxButtons::OK);
            r.DSLHLToSPLTransform = 0;
            combo.choosePosition(1);
          }
        }
        applyTransducerRules();
        break;
      case OptionList::RETo2cc: {
        if (chosen) {
          const std::int32_t v = p == 2 ? 1 : 0;
          r.DSLRECD = v;
          n.NALRECDEntryType[e] = v;
          if (s.session.NALCurrentEar == ear) {
            FittingWindowModel& w = fittingWindowModel();
            w.NALOption[8].Value = v == 0;
            w.NALOption[9].Value = v == 1;
            NALOption_Click(v == 1 ? 9 : 8);
          }
        }
        applyTransducerRules();
        break;
      }
    }
  } catch (const std::exception& e) {
    fittingBox(optionListName(which, ear) + "_Click_ERROR: " + fittingError(e).description);
  }
}

void optionButtonClicked(const std::string& group, int index) {
  DSLOptionsModel& m = dslOptionsModel();
  DSLEnvironment& env = dslEnvironment();
  // The window has already turned the button on; its partners go off.
  auto only = [](auto& buttons, int on, int from, int to) {
    for (int i = from; i <= to; ++i) buttons[static_cast<std::size_t>(i)].Value = i == on;
  };
  if (group == "ShowPredIn") {
    only(m.ShowPredIn, index, 0, 1);
    env.ShowPredictedInDSL = index == 0;
    trapped("ShowPredIn_Click_ERROR: ", [] { showPredictedValues(); });
    return;
  }
  if (group == "measRECDOptR") {
    only(m.measRECDOpt[1], index, 0, 1);
    nal().NALmeasRECDType[1] = index + 1;
    return;
  }
  if (group == "SSOption2") {
    only(m.SSOption2, index, 0, 1);
    reportHeaderGlobals().symbolStandard = index + 1;
    changeAudiometricSymbols(index + 1);
    if (fittingWindowHooks().prepareaudiosymbols) fittingWindowHooks().prepareaudiosymbols();
    return;
  }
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
    trapped("NALOption_Click_ERROR: ", [&] {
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
        env.NALLimiting = 8 - index;
      } else {
        only(m.NALOption, index, 9, 10);
        env.ApplyHLCorrections = index == 9;
      }
    });
  } else if (group == "SSOption1") {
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
  trapped("aidNumComboR_Click_ERROR: ", [] {
    const ListControl& list = dslOptionsModel().aidNumComboR;
    if (!list.hasSelection()) return;
    nal().NALNumOfAids[1] = nal().NALNumOfAids[2] = list.selectedData();
  });
}

void CompChCombo_Click(int ear) {
  trapped(ear == 1 ? "CompChComboR_Click_ERROR: " : "CompChComboL_Click_ERROR: ", [ear] {
    const ListControl& list = dslOptionsModel().CompChCombo[static_cast<std::size_t>(ear)];
    if (list.hasSelection()) nal().NALChannels[static_cast<std::size_t>(ear)] = list.selectedData();
  });
}

void tubingCombo_Click(int ear) {
  trapped(ear == 1 ? "tubingComboR_Click_ERROR: " : "tubingComboL_Click_ERROR: ", [ear] {
    const ListControl& list = dslOptionsModel().tubingCombo[static_cast<std::size_t>(ear)];
    if (!list.hasSelection()) return;
    nal().NALTubing[static_cast<std::size_t>(ear)] = list.selectedData();
    showTubingSuggest();
  });
}

void VentCombo_Click(int ear) {
  trapped(ear == 1 ? "VentComboR_Click_ERROR: " : "VentComboL_Click_ERROR: ", [ear] {
    const ListControl& list = dslOptionsModel().VentCombo[static_cast<std::size_t>(ear)];
    if (!list.hasSelection()) return;
    nal().NALventing[static_cast<std::size_t>(ear)] = list.selectedData();
    showVentingSuggest();
  });
}

void NALoptionCT_Validate() {
  try {
    TextControl& box = dslOptionsModel().NALoptionCT;
    const auto value = parseNumber(box.Text);
    if (value && roundToEvenWhole(*value) <= 100) {
      // A valid entry is the ear's wide-band compression threshold.
      const auto ear = static_cast<std::size_t>(fittingState().session.NALCurrentEar == 1 ? 1 : 2);
      nal().NALCompThWBSignal[ear] = static_cast<std::int16_t>(roundToEvenWhole(*value));
      return;
    }
    messageBox(value ? "Please enter an integer value between 0 and 100  for CT of wide band signal."
                     : "Please enter an integer value for CT of wide band signal.",
               BoxButtons::OK);
    box.Text = "52";
  } catch (const std::exception& e) {
    fittingBox("NALoptionCT_Validate_error: " + fittingError(e).description);
  }
}

void changeTubingSuggest(int ear, std::int32_t tubing) {
  LabelControl& label = dslOptionsModel().TubingSuggest.at(static_cast<std::size_t>(ear));
  try {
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
    for (int ear : {1, 2}) changeTubingSuggest(ear, nal().NALTubing[static_cast<std::size_t>(ear)]);
  } catch (const std::exception& e) {
    fittingBox("showTubingSuggest_ERROR: " + fittingError(e).description);
  }
}

void showVentingSuggest() {
  try {
    for (int ear : {1, 2}) {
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

void closeDSLOptions() {
  if (dslOptionsHooks().closeWindow) dslOptionsHooks().closeWindow();
  if (DSL_ValidateAllData()) {
    DSL_RunCommand("refresh");
    NALParameterUpdate();
  }
}

void showDSLOptionsHelp() {
  if (dslOptionsHooks().openHelp) dslOptionsHooks().openHelp(dslOptionsModel().optionsTab == 0 ? 115 : 116);
}

}  // namespace orvalis
