// The "DSL/NAL Settings" window `DSLOptionsForm` as plain data and handlers:
// the per-ear image lists of the DSL and GENERAL tabs, the NAL-NL1 tab's
// options and lists, the option groups, the transducer rules with their one
// combined box, the predicted-values display and leaving the window. Every
// choice is written at once into the session's per-ear records, NAL settings
// or environment options; there is no Cancel. Ears are indexed 1 right, 2
// left. The Qt window only shows this model and hands picks to the handlers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fitting/FittingWindowModel.h"
#include "shell/TypedNumber.h"
#include "shell/helpers/HookList.h"

namespace orvalis {

// An image list: items numbered from 1 (position = ListIndex + 1), each at
// an indentation level.
struct ImageComboControl : ListControl {
  std::vector<int> Indentation;
  void addIndented(const std::string& text, int level) {
    addItem(text, static_cast<std::int32_t>(items.size() + 1));
    Indentation.push_back(level);
  }
  void clearAll() {
    clear();
    Indentation.clear();
  }
  int position() const { return hasSelection() ? ListIndex + 1 : 0; }
  void choosePosition(int position) {
    ListIndex = position >= 1 && position <= ListCount() ? position - 1 : -1;
    Text = ListIndex >= 0 ? items[static_cast<std::size_t>(ListIndex)] : std::string();
  }
};

// The image lists of one ear.
enum class OptionList {
  HLToSpl, LoudnessFn, SigFilter, RETo2cc, Max, Circuit, MLInput1, Spectrum,  // "DSL Settings"
  Transducer, ThType, ShowHLToSpl, LLInput, AidStyle, CompTh,                  // "GENERAL"
};
inline constexpr int kOptionListCount = 14;
// The control name of an ear's list ("IC_RHLToSpl", "IC_LHLtoSPL", ...).
std::string optionListName(OptionList list, int ear);

struct DSLOptionsModel {
  int optionsTab = 2;  // 0 "DSL Settings", 1 "NAL-NL1 Settings", 2 "GENERAL"
  std::array<std::array<ImageComboControl, kOptionListCount>, 3> lists;  // [ear][list]
  // Which "HL To SPL Transform" items an ear may choose: Predicted, RECD, REUR, REDD.
  std::array<std::array<bool, 4>, 3> hlAllowed{};

  TextControl NALoptionCT;
  std::array<OptionControl, 11> NALOption;
  ListControl aidNumComboR;
  std::array<ListControl, 3> CompChCombo, tubingCombo, VentCombo;
  std::array<LabelControl, 3> TubingSuggest, VentingSuggest;
  std::array<std::array<OptionControl, 2>, 3> measRECDOpt, NALBCOption;
  std::array<OptionControl, 16> SSOption1;
  std::array<OptionControl, 2> SSOption2, ShowPredIn, PTMode;

  DSLOptionsModel();
  ImageComboControl& list(int ear, OptionList which) {
    return lists[static_cast<std::size_t>(ear)][static_cast<std::size_t>(which)];
  }
};

DSLOptionsModel& dslOptionsModel();

// Loading: a fresh model, the opening tab for the fitting window's page, the
// two fills and the transducer rules.
void DSLOptionsForm_Load();
void DSLOptionsLoad();
void NALOptionsLoad();

// The operator picked position `position` (1..) of an ear's image list.
void optionListPicked(int ear, OptionList which);
void applyTransducerRules();

// An option button turned on by the operator: its group's control name
// ("SSOption1", "NALOption", "ShowPredIn", "PTMode", "SSOption2",
// "measRECDOptR", "measRECDOptL", "NALBCOptionR", "NALBCOptionL") and index.
void optionButtonClicked(const std::string& group, int index);
// The standard lists of the NAL-NL1 tab.
void aidNumComboR_Click();
void CompChCombo_Click(int ear);
void tubingCombo_Click(int ear);
void VentCombo_Click(int ear);
// The wide-band compression threshold box ("CTWB") read, when the person
// typed into it, as it is left (Tab, Return) and before the window closes
// or saves: a whole number of 0 to 100 dB is the threshold of the ear on
// view and stays shown; a number past 100 stays as typed and marked, used
// by nothing; any other text (an empty box) is refused with its box, and the
// box shows the threshold in use again. The box otherwise shows the
// threshold of the ear on view, whichever control set it (the compression
// threshold list sets it too).
void NALoptionCT_Validate();
// True when the box holds no number typed outside its field. Otherwise its
// tab is shown, the box named with `consequence` and given the keyboard
// back (TypedValueRefusal.h), and false: the window does not close, nor save
// its defaults, with a threshold it would not use.
bool wideBandThresholdStands(std::string_view consequence);
// What the box takes, through the program's one reader of typed numbers.
NumberField wideBandThresholdField();

void showTubingSuggest();
void showVentingSuggest();
void changeTubingSuggest(int ear, std::int32_t tubing);

// Leaves the window: the window hides itself through the hook, then the
// fitting window is refreshed when the ear on view passes validation.
void closeDSLOptions();
void showDSLOptionsHelp();

struct DSLOptionsHooks {
  std::function<void()> closeWindow;
  std::function<void(int context)> openHelp;
};
DSLOptionsHooks& dslOptionsHooks();

// Both are the settings window's own, set while it is open.
inline HookList hookList(const DSLOptionsHooks& h) {
  static_assert(holdsHooks<DSLOptionsHooks>(2), "a new hook joins this list");
  return HookList("dslOptionsHooks()")
      .add("closeWindow", h.closeWindow, HookSetBy::ItsWindow)
      .add("openHelp", h.openHelp, HookSetBy::ItsWindow);
}

}  // namespace orvalis
