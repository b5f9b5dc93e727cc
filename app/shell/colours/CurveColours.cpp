// Curve colours per screen type and the general colour window's logic.
#include "shell/colours/CurveColours.h"

#include "profile/ProfileFile.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/colours/ColourChooser.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/colours/CurveLabelState.h"
#include "shell/colours/SettingsWrite.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/ui/WindowNames.h"
#include "textcase/NameCase.h"

namespace orvalis {

namespace {

using ui::kFittingWindow;
constexpr const char* kAssessmentBoxes = "CrvLbl3";
constexpr const char* kDslBoxes = "CrvLbl4";

// The shared state keeps the screen type as it was passed in, alias included, so each reader of it
// goes through here before comparing or switching.
int canonicalScreenType(int screenType) {
  return screenType == kScreenCouplerTestAlias ? kScreenCouplerTest : screenType;
}

// The box a list entry stands for, or nothing (the fitting window's box list
// holds no box at that index).
struct BoxRef {
  // Borrowed from the window that owns the boxes. It is looked up afresh for each use and not
  // kept, since the window may unload in between.
  CurveBoxes* boxes = nullptr;
  int index = 0;
};

// Works from the screen type that setCurveColorForm left in the shared state. An empty result
// means there is nothing to paint, while a window, array or box that has gone throws, so callers
// need a try block.
std::optional<BoxRef> boxOfEntry(const CurveListEntry& entry) {
  const CurveLabelState& state = curveLabelState();
  int type = canonicalScreenType(state.curveColourScreenType);
  if (type == kScreenFitting) {
    // For the fitting window the array name and count come from the shared state, because the
    // screen type alone doesn't tell which of its box groups was listed.
    if (entry.boxIndex < 0 || entry.boxIndex >= state.dslBoxCount || state.dslBoxArray.empty()) return std::nullopt;
    CurveBoxes& boxes = requireCurveBoxes(requireCurveBoxOwner(kFittingWindow), state.dslBoxArray);
    requireCurveBox(boxes, state.dslBoxArray, entry.boxIndex);
    return BoxRef{&boxes, entry.boxIndex};
  }
  CurveColourTarget target = curveColourTarget(type);
  if (target.window.empty()) return std::nullopt;
  CurveBoxes& boxes = requireCurveBoxes(requireCurveBoxOwner(target.window), target.boxArray);
  requireCurveBox(boxes, target.boxArray, entry.boxIndex);
  return BoxRef{&boxes, entry.boxIndex};
}

void writeColour(const std::string& file, const std::string& section, int keyNumber, ColourValue colour) {
  writeSettingOrThrow(file, section, "curve" + std::to_string(keyNumber), colourDecimalText(colour));
}

}  // namespace

// The coupler test and ANSI 92 screens share one section and both number their keys from 0, so
// colours saved for one are also those read for the other. Screens without a case, the response
// curves among them, use the general section.
std::string curveColourSection(int screenType) {
  switch (screenType) {
    case kScreenCouplerTest:
    case kScreenAnsi92:
    case kScreenCouplerTestAlias:
      return std::string(sections::kTestColor);
    case kScreenAudiogramRight:
      return std::string(sections::kAudioColorRight);
    case kScreenAudiogramLeft:
      return std::string(sections::kAudioColorLeft);
    case kScreenFitting:
      return std::string(sections::kDslTestColor);
    default:
      return std::string(sections::kGeneralColor);
  }
}

// The count is how many boxes saveCurveColors writes for windows other than the fitting window,
// and the upper limit of what the list offers. An unknown screen gives an empty window name, which
// callers take as nothing to do.
CurveColourTarget curveColourTarget(int screenType, int group) {
  switch (canonicalScreenType(screenType)) {
    case kScreenCouplerTest:
      return {ui::kCouplerTestWindow, "chkCurve", 5};
    case kScreenAnsi92:
      return {ui::kAnsi92Window, "chkCurve", 5};
    case kScreenResponseCurves:
      return {ui::kResponseCurvesWindow, "CrLbl1", 12};
    case kScreenAudiogramRight:
      return {ui::kAudiogramWindow, "CrvLblR", 9};
    case kScreenAudiogramLeft:
      return {ui::kAudiogramWindow, "CrvLblL", 9};
    case kScreenFitting:
      if (group == 3) return {kFittingWindow, kAssessmentBoxes, 3};
      if (group == 4) return {kFittingWindow, kDslBoxes, 13};
      // The window is still named when the group is neither 3 nor 4: changeToDefaultColors needs
      // only the window and finds the array from the current tab. setCurveColorForm stops at the
      // empty array name.
      return {kFittingWindow, "", 0};
    default:
      return {};
  }
}

std::optional<ColourValue> parseStoredCurveColour(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // One closing "&" is taken off here because parseColourNumber refuses it: "&HFF&" becomes "&HFF"
  // and gives 255. A second "&" would still make the text no colour.
  if (!text.empty() && text.back() == '&') text.remove_suffix(1);
  return parseColourNumber(text);
}

// The result has exactly `count` elements, or none for a count of zero or less. A missing key
// falls back to "&H0" and unreadable text to 0, so both come out black and the positions still
// match the key numbers.
std::vector<ColourValue> readCurveColours(const std::string& settingsFile, int count, int screenType) {
  std::vector<ColourValue> colours(static_cast<std::size_t>(count > 0 ? count : 0), 0);
  std::string section = curveColourSection(screenType);
  for (int i = 0; i < count; ++i) {
    std::string text = ReadIniValue(settingsFile, section, "Curve" + std::to_string(i), "&H0");
    colours[static_cast<std::size_t>(i)] = parseStoredCurveColour(text).value_or(0);
  }
  return colours;
}

// After a failure the list is empty rather than filled with black, so callers must check its size
// before indexing by curve.
std::vector<ColourValue> GetCurveColors(int count, int screenType) {
  try {
    return readCurveColours(shellState().settingsFilePath, count, screenType);
  } catch (const std::exception& e) {
    messageBox(e.what(), BoxButtons::OK);
    return {};
  }
}

// An empty result, for an unknown screen or a fitting tab other than 3, 4 and 5, makes
// changeToDefaultColors leave the boxes as they are. Position i in the colours belongs to box i.
std::optional<DefaultCurveColours> defaultCurveColours(int screenType, int fittingTab) {
  switch (canonicalScreenType(screenType)) {
    case kScreenAudiogramRight:
      return DefaultCurveColours{"CrvLblR",
                                 {rgbColour(255, 0, 0), rgbColour(255, 0, 0), rgbColour(128, 0, 0),
                                  rgbColour(192, 0, 0), rgbColour(192, 0, 0), rgbColour(203, 54, 33),
                                  rgbColour(203, 54, 33), rgbColour(203, 54, 33), rgbColour(0, 0, 0)}};
    case kScreenAudiogramLeft:
      return DefaultCurveColours{"CrvLblL",
                                 {rgbColour(0, 0, 192), rgbColour(0, 0, 192), rgbColour(128, 0, 128),
                                  rgbColour(0, 0, 255), rgbColour(0, 0, 255), rgbColour(0, 0, 128),
                                  rgbColour(0, 0, 128), rgbColour(0, 0, 128), rgbColour(0, 0, 0)}};
    case kScreenAnsi92:
      return DefaultCurveColours{"chkCurve",
                                 {rgbColour(255, 0, 0), rgbColour(192, 0, 192), rgbColour(0, 0, 192),
                                  rgbColour(0, 0, 128), rgbColour(0, 0, 0)}};
    case kScreenCouplerTest:
      // Only the three curves the window offers; boxes 3 and 4 keep theirs.
      return DefaultCurveColours{"chkCurve", {rgbColour(255, 0, 0), rgbColour(192, 0, 192), rgbColour(0, 0, 192)}};
    case kScreenResponseCurves:
      return DefaultCurveColours{"CrLbl1",
                                 {rgbColour(64, 64, 64), rgbColour(128, 0, 128), rgbColour(0, 0, 192),
                                  rgbColour(255, 0, 0), rgbColour(0, 0, 128), rgbColour(255, 0, 255),
                                  rgbColour(128, 64, 0), rgbColour(0, 255, 128), rgbColour(0, 128, 128),
                                  rgbColour(0, 0, 255), rgbColour(0, 128, 128), rgbColour(0, 0, 192)}};
    case kScreenFitting:
      if (fittingTab == 3)
        return DefaultCurveColours{kAssessmentBoxes,
                                   {rgbColour(0, 0, 128), rgbColour(255, 0, 0), rgbColour(31, 114, 154)}};
      if (fittingTab == 4 || fittingTab == 5)
        return DefaultCurveColours{
            // The first eight boxes go in pairs, the even index the target and the odd one the
            // measured curve, and both of a pair get the same colour.
            kDslBoxes,
            {rgbColour(40, 84, 166), rgbColour(40, 84, 166), rgbColour(0, 0, 128), rgbColour(0, 0, 128),
             rgbColour(0, 64, 64), rgbColour(0, 64, 64), rgbColour(255, 0, 0), rgbColour(255, 0, 0),
             rgbColour(0, 0, 255), rgbColour(0, 0, 128), rgbColour(128, 128, 255), rgbColour(31, 114, 154),
             rgbColour(64, 64, 64), rgbColour(64, 64, 64)}};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The fitting window's box groups share one settings section, so the first box's tag decides where
// a group's keys start. An "mlbox" group starts at curve5, for example; an unknown or empty tag
// starts at 0.
int fittingColourKeyBase(std::string_view firstBoxTag) {
  if (names::sameName(firstBoxTag, "habox")) return 0;
  if (names::sameName(firstBoxTag, "assessbox")) return 3;
  if (names::sameName(firstBoxTag, "mlbox")) return 5;
  if (names::sameName(firstBoxTag, "hllbox")) return 16;
  return 0;
}

// Must run before the other methods: it fills the list and records in the shared state which
// screen, and for the fitting window which array, they act on. The old list is cleared first, so a
// failure leaves only the entries added before it.
void CurveColourSession::setCurveColorForm(int screenType, int group) {
  CurveLabelState& state = curveLabelState();
  state.curveColourScreenType = static_cast<std::int16_t>(screenType);
  entries_.clear();
  selected_ = -1;
  try {
    int type = canonicalScreenType(screenType);
    CurveColourTarget target = curveColourTarget(type, group);
    if (target.window.empty() || target.boxArray.empty()) return;
    CurveBoxes& boxes = requireCurveBoxes(requireCurveBoxOwner(target.window), target.boxArray);

    int offered = type == kScreenCouplerTest ? 3 : target.boxCount;
    bool visibleOnly = type == kScreenCouplerTest || type == kScreenAnsi92 || type == kScreenAudiogramRight ||
                       type == kScreenAudiogramLeft;
    std::string prefix;
    if (type == kScreenAnsi92) prefix = "ANSI 92: ";
    if (type == kScreenAudiogramRight) prefix = "Right Ear: ";
    if (type == kScreenAudiogramLeft) prefix = "Left Ear: ";

    if (type == kScreenFitting) {
      state.dslBoxArray = target.boxArray;
      state.dslBoxCount = 0;
    }
    for (int i = 0; i < offered; ++i) {
      requireCurveBox(boxes, target.boxArray, i);
      // A hidden box is left out of the list, so a row number can differ from its box index. With
      // boxes 0 and 2 visible, row 1 stands for box 2, which is why each entry keeps i.
      if (visibleOnly && !boxes.visible(i)) continue;
      std::string text = prefix + boxes.caption(i);
      if (type == kScreenFitting && group == 4 && i < 8) text += (i % 2 == 1) ? " (Measured)" : " (Target)";
      entries_.push_back({text, i});
      // Counted up only after the box was found, so if a later box is missing the count still
      // covers just those listed.
      if (type == kScreenFitting) state.dslBoxCount = i + 1;
    }
  } catch (const std::exception& e) {
    showErrorMessage("SetCurveColorForm_Error: ", ErrorInfo::from(e), true);
  }
}

void CurveColourSession::select(int listIndex) {
  // An index outside the list clears the selection but leaves the swatch showing its last colour.
  selected_ = (listIndex >= 0 && listIndex < static_cast<int>(entries_.size())) ? listIndex : -1;
  if (selected_ < 0) return;
  try {
    if (auto box = boxOfEntry(entries_[static_cast<std::size_t>(selected_)]))
      swatch_ = box->boxes->foreColour(box->index);
  } catch (const std::exception&) {
    // Showing a colour is a plain click: a box that is gone paints nothing.
  }
}

void CurveColourSession::pickColour() {
  try {
    std::optional<ColourValue> chosen = chooseColour({"Select Hearing Aid Color", lastChosen_, false, false});
    if (!chosen) return;
    // Kept even when the choice is black, so the next dialog opens on it although nothing was
    // painted.
    lastChosen_ = *chosen;
    if (*chosen == 0) return;  // black leaves the swatch and the box as they were
    swatch_ = *chosen;
    // Without a selected row the pick changes only the swatch.
    if (selected_ < 0) return;
    if (auto box = boxOfEntry(entries_[static_cast<std::size_t>(selected_)]))
      box->boxes->setForeColour(box->index, swatch_);
  } catch (const std::exception&) {
    // A pick that fails ends without a word, as a cancelled one does.
  }
}

void CurveColourSession::changeToDefaultColors() {
  try {
    int type = canonicalScreenType(curveLabelState().curveColourScreenType);
    CurveColourTarget target = curveColourTarget(type);
    if (target.window.empty()) return;
    CurveBoxOwner& owner = requireCurveBoxOwner(target.window);
    // The tab is asked for at this moment, so the fitting window gets the defaults of the tab it
    // shows now, which need not be the group that was listed. Only the boxes change here; the
    // settings file follows when saveCurveColors runs.
    std::optional<DefaultCurveColours> defaults = defaultCurveColours(type, owner.currentTab());
    if (!defaults) return;
    CurveBoxes& boxes = requireCurveBoxes(owner, defaults->boxArray);
    for (std::size_t i = 0; i < defaults->colours.size(); ++i) {
      int index = static_cast<int>(i);
      requireCurveBox(boxes, defaults->boxArray, index);
      boxes.setForeColour(index, defaults->colours[i]);
    }
  } catch (const std::exception& e) {
    ErrorInfo error = ErrorInfo::from(e);
    messageBox(errorMessageText("ChangeToDefaultColors_Error: ", error, true), BoxButtons::OK);
  }
}

// Takes the colours from the window's boxes, not from the list, which only has to be non-empty to
// show that a screen was set up. The pointer is restored on both paths, and before the message box
// appears.
void CurveColourSession::saveCurveColors() {
  if (entries_.empty()) return;
  pushHourglassPointer();
  try {
    const CurveLabelState& state = curveLabelState();
    const std::string& file = shellState().settingsFilePath;
    int type = canonicalScreenType(state.curveColourScreenType);
    std::string section = curveColourSection(type);
    if (type == kScreenFitting) {
      CurveBoxes& boxes = requireCurveBoxes(requireCurveBoxOwner(kFittingWindow), state.dslBoxArray);
      requireCurveBox(boxes, state.dslBoxArray, 0);
      // With base 3 the keys are curve3, curve4 and curve19: plain counting would give the third
      // box curve5, which is the first key of the "mlbox" group.
      int base = fittingColourKeyBase(boxes.tag(0));
      for (int i = 0; i < state.dslBoxCount; ++i) {
        requireCurveBox(boxes, state.dslBoxArray, i);
        // The audiometric group's third box keeps its own key.
        int key = (base == 3 && i == 2) ? 19 : base + i;
        writeColour(file, section, key, boxes.foreColour(i));
      }
    } else {
      CurveColourTarget target = curveColourTarget(type);
      if (!target.window.empty()) {
        CurveBoxes& boxes = requireCurveBoxes(requireCurveBoxOwner(target.window), target.boxArray);
        // Runs over the whole array, so boxes the list left out are written too; for the coupler
        // test that is five boxes although three were offered.
        for (int i = 0; i < target.boxCount; ++i) {
          requireCurveBox(boxes, target.boxArray, i);
          writeColour(file, section, i, boxes.foreColour(i));
        }
      }
    }
    popMousePointer();
  } catch (const std::exception& e) {
    popMousePointer();
    messageBox(e.what(), BoxButtons::OK);
  }
}

// An empty list also turns saveCurveColors into a no-op. The swatch, the last chosen colour and
// the shared state stay as they were.
void CurveColourSession::clear() {
  entries_.clear();
  selected_ = -1;
}

}  // namespace orvalis
