// The settings window's model, its load and leaving it.
#include "fitting/DslOptions.h"

#include <memory>

#include "fitting/DslEnvironment.h"
#include "fitting/DslTransducers.h"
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

// Table rows without `storedByList` are skipped, so a list position counts only the kept rows and
// is not the row's index in `dslTransducers()`. The pointers end up in a static table, so the item
// texts must live as long as the program.
std::vector<const char*> transducerItems() {
  std::vector<const char*> items;
  for (const DslTransducer& t : dslTransducers())
    if (t.storedByList) items.push_back(t.listItem);
  return items;
}

const std::vector<const char*>& itemsOf(OptionList list) {
  // Rows stand in the order of the `OptionList` enumerators, because the enumerator's value is the
  // index. Moving or adding one there needs the same change here, or a list shows another list's
  // items. The table is built once, on first use.
  static const std::vector<const char*> table[kOptionListCount] = {
      {"Predicted", "RECD", "REUR", "REDD"},
      {"Predicted", "Measured"},
      {"FLAT", "YARVIX", "DSL"},
      {"Predicted", "Measured"},
      {"Predicted", "Measured"},
      {"Linear", "WDRC - Fixed", "WDRC - Variable"},
      {"Constant Level", "Speech Weighted"},
      {"UWO Child", "Cox & Moore", "International"},
      transducerItems(),
      {"dB HL", "dB SPL Ear Canal", "(NAL) dB SPL Sound Field "},
      {"REAR", "Coupler Output"},
      {"0 Degree", "45 Degree", "90 Degree"},
      {"BTE", "CIC", "ITC", "ITE", "Body Aid"},
      {"Imin", "40 dB", "45 dB", "50 dB", "55 dB", "60 dB", "65 dB"},
  };
  return table[static_cast<int>(list)];
}

// Clearing first lets a reload refill a list without doubling its items. The indentation test
// compares the whole text, trailing blank included, so it must change together with the table's
// item.
void fill(ImageComboControl& combo, OptionList which) {
  combo.clearAll();
  for (const char* item : itemsOf(which))
    combo.addIndented(item, std::string(item) == "(NAL) dB SPL Sound Field " ? 2 : 1);
}

// A stored code whose item does not exist: the list stays without a choice.
class MissingItem : public NumberedError {
 public:
  // Nothing throws this: `DSLOptionsLoad` builds one after its loop, just for the text and number
  // of its message.
  MissingItem() : NumberedError(380, "Invalid property value") {}
};

// Positions count from 1, and the list must be filled beforehand because its item count is the
// upper limit. `failed` is raised but never lowered, so one flag can gather the result of many
// lists.
void chooseOrNote(ImageComboControl& combo, int position, bool& failed) {
  if (position < 1 || position > combo.ListCount()) {
    combo.choosePosition(0);
    failed = true;
    return;
  }
  combo.choosePosition(position);
}

// Values between two steps fall to the lower one: 52 gives 2 + 12 / 5 = 4, the "50 dB" item, and
// 64 gives 6, "60 dB". Anything under 40 is "Imin", and the result stays within 1 to 7, so this
// list cannot fail to find its item.
int compThPosition(std::int32_t value) {
  if (value < 40) return 1;
  if (value >= 65) return 7;
  return 2 + (value - 40) / 5;
}

// An `on` other than 0 or 1 turns both buttons off, so callers bring the value into range or test
// it first.
void pair(std::array<OptionControl, 2>& group, int on) {
  group[0].Value = on == 0;
  group[1].Value = on == 1;
}

// `first` is the index of the "yes" button of a pair, with its opposite directly after it; exactly
// one of the two ends up on.
void setOption(std::array<OptionControl, 16>& options, int first, bool firstOn) {
  options[static_cast<std::size_t>(first)].Value = firstOn;
  options[static_cast<std::size_t>(first + 1)].Value = !firstOn;
}

// Returned by reference, so the corrections made in `NALOptionsLoad` reach the session's own
// settings.
NALSettings& nal() { return fittingState().nal; }

}  // namespace

// The names are written out because they follow no single pattern: the right and left forms can
// differ in letter case, and the `SigFilter` names carry the ear at the end. Any ear other than 1
// is taken as left.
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
  // Reached only by a value that is no enumerator. Having no `default` lets the compiler warn when
  // a new list is not named above.
  return {};
}

DSLOptionsModel::DSLOptionsModel() {
  // Captions are placed by index, and `NALOptionsLoad` sets the buttons by the same indexes: 6 to
  // 8 form one group of three, the others are pairs. The loop runs to the size of `NALOption`, so
  // the caption count must match it.
  const char* nalCaptions[] = {"Undisturbed Field", "Head Surface", "Yes", "No", "Coupler response matches REIG target",
                               "Coupler response matches REAG target", "Multi Channel", "Wide-band", "Off", "Yes", "No"};
  for (std::size_t i = 0; i < NALOption.size(); ++i) NALOption[i].Caption = nalCaptions[i];
  // Design choices: the first button of each group.
  for (int first : {0, 2, 4, 6, 9}) NALOption[static_cast<std::size_t>(first)].Value = true;
  // Buttons 6 and 7 have blank captions and are left out of both the defaults below and the
  // settings read in `DSLOptionsLoad`.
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
  // Ears are 1 and 2, so slot 0 of the per-ear arrays stays unused.
  for (int ear : {1, 2}) {
    const auto e = static_cast<std::size_t>(ear);
    measRECDOpt[e][0].Caption = "HA1";
    measRECDOpt[e][1].Caption = "HA2/own mold";
    NALBCOption[e][0] = {"Yes", true};
    NALBCOption[e][1] = {"No", false};
    // Channel counts start at 1 but list indexes at 0, hence the `- 1` when `NALOptionsLoad`
    // selects a stored count. The tubing and vent codes below are used as indexes unchanged, so
    // the order of those items must hold.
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
  // Assigning into the one existing object resets every choice while references to the model stay
  // valid.
  m = DSLOptionsModel();
  std::int32_t& symbols = reportHeaderGlobals().symbolStandard;
  // An unknown symbol standard is corrected in the global itself, not just on screen.
  if (symbols != 1 && symbols != 2) symbols = 1;
  pair(m.SSOption2, symbols == 2 ? 1 : 0);
  const int page = fittingWindowModel().SSTab1;
  m.optionsTab = page == 4 ? 0 : page == 5 ? 1 : 2;
  // This must run before `NALOptionsLoad`, which chooses a position in the `ThType` list that is
  // filled only here; in an empty list the choice would be lost.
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
    // Shown as it is held, as every other option: a window that always
    // opened on "Yes" would show a choice that is not the one saved.
    setOption(m.SSOption1, 10, env.RLSameParameters);
  }
  // A stored code that has no item leaves its list without a choice; the
  // other lists are still filled, so every parameter can be set.
  bool failed = false;
  for (int ear : {1, 2}) {
    DSLEarData& r = fittingState().earRecord(ear);
    // Each call refills the list before handing it back, so the choice must be made on the
    // returned list. A call whose result is ignored, as for `ThType`, only fills it.
    auto at = [&](OptionList which) -> ImageComboControl& {
      ImageComboControl& combo = m.list(ear, which);
      fill(combo, which);
      return combo;
    };
    // Zero or less counts as no choice made, not as a missing item, so the list is filled without
    // raising `failed`.
    if (r.DSLAudioData > 0) chooseOrNote(at(OptionList::ShowHLToSpl), r.DSLAudioData, failed);
    else at(OptionList::ShowHLToSpl);
    // Codes stored from 0 get `+ 1` to become positions, so 0 picks "FLAT". `DSLAudioData` and
    // `DSLMidLInputType` already count from 1, and the transducer code goes through a lookup.
    chooseOrNote(at(OptionList::SigFilter), r.dslsignalFilter + 1, failed);
    chooseOrNote(at(OptionList::Transducer), dslTransducerListPosition(r.DSLTransducer), failed);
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
  // Reported once after both ears, however many lists lacked an item.
  if (failed) {
    const MissingItem error;
    fittingBox("DSLOptions_Load_Error: " + std::string(error.what()) + ". " + std::to_string(error.number()));
  }
}

void NALOptionsLoad() {
  DSLOptionsModel& m = dslOptionsModel();
  try {
    // Set by hand here, so both the normal end and the handler must clear it; the handler does so
    // before its message appears.
    screenLoading() = true;
    NALSettings& n = nal();
    DSLEnvironment& env = dslEnvironment();
    // An index outside the list leaves the control as it was and reports nothing.
    auto selectIndex = [](ListControl& list, int index) {
      if (index < 0 || index >= list.ListCount()) return;
      list.ListIndex = index;
      list.Text = list.items[static_cast<std::size_t>(index)];
    };
    auto ear = [&](int code) {
      const auto e = static_cast<std::size_t>(code);
      pair(m.NALBCOption[e], env.UseBCForNAL[e] ? 0 : 1);
      // Out-of-range codes are replaced in the session settings, not only in the display; the
      // threshold input type below is likewise reset to 1 unless it is 1 to 3.
      if (n.NALmeasRECDType[e] != 1 && n.NALmeasRECDType[e] != 2) n.NALmeasRECDType[e] = 1;
      pair(m.measRECDOpt[e], n.NALmeasRECDType[e] - 1);
      if (n.NALTransducerTHInputType[e] < 1 || n.NALTransducerTHInputType[e] > 3) n.NALTransducerTHInputType[e] = 1;
      m.list(code, OptionList::ThType).choosePosition(n.NALTransducerTHInputType[e]);
      if (n.NALChannels[e] > 0) selectIndex(m.CompChCombo[e], n.NALChannels[e] - 1);
      // Both ears share this single control, and it follows the right ear's record.
      if (code == 1 && n.NALNumOfAids[e] >= 0) selectIndex(m.aidNumComboR, n.NALNumOfAids[e]);
      if (n.NALTubing[e] >= 0) selectIndex(m.tubingCombo[e], n.NALTubing[e]);
      if (n.NALventing[e] >= 0) selectIndex(m.VentCombo[e], n.NALventing[e]);
      ImageComboControl& orientation = m.list(code, OptionList::LLInput);
      // `DSLOptionsLoad` does not fill this list, so it is filled here before choosing.
      // Orientation 0 becomes position 1, "0 Degree"; a code without an item clears the choice
      // silently.
      fill(orientation, OptionList::LLInput);
      orientation.choosePosition(n.NALOrientation[e] + 1);
    };
    ear(2);
    showTubingSuggest();
    showVentingSuggest();
    ear(1);
    // The buttons run opposite to the codes: 2 is "Multi Channel", 1 "Wide-band" and 0 "Off". Any
    // other code is stored as 2, so one of the three is on.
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
    // Only a true setting changes the pair; otherwise it keeps what the model holds, which is
    // "NAL-NL1" after a fresh load.
    if (env.ShowPredictedInDSL) pair(m.ShowPredIn, 0);
    m.NALOption[9].Value = env.ApplyHLCorrections;
    m.NALOption[10].Value = !env.ApplyHLCorrections;
    // Other mode values leave the constructor's "Normal" standing, since `pair` would switch both
    // buttons off.
    if (env.PureToneMode == 0 || env.PureToneMode == 1) pair(m.PTMode, env.PureToneMode);
    // The wide-band compression threshold of the ear on view.
    const auto nalEar = static_cast<std::size_t>(fittingState().session.NALCurrentEar == 1 ? 1 : 2);
    m.NALoptionCT.Text = std::to_string(n.NALCompThWBSignal[nalEar]);
    // The text came from the settings, so it must not count as something the person typed.
    m.NALoptionCT.Typed = false;
    screenLoading() = false;
  } catch (const std::exception& e) {
    screenLoading() = false;
    fittingBox("NALOptionsLoad_ERR: " + fittingError(e).description);
  }
}

void closeDSLOptions() {
  // A threshold typed and not yet left is read as leaving the box reads it;
  // one past its field keeps the window open on it.
  if (!wideBandThresholdStands("The settings are not applied")) return;
  // The hook runs before validation, so data that fails the check below skips the refresh and the
  // NAL update but does not keep the window open.
  if (dslOptionsHooks().closeWindow) dslOptionsHooks().closeWindow();
  if (DSL_ValidateAllData()) {
    DSL_RunCommand("refresh");
    NALParameterUpdate();
  }
}

void showDSLOptionsHelp() {
  // The "NAL-NL1 Settings" and "GENERAL" tabs share context 116.
  if (dslOptionsHooks().openHelp) dslOptionsHooks().openHelp(dslOptionsModel().optionsTab == 0 ? 115 : 116);
}

}  // namespace orvalis
