// The response-curve names window's logic.
#include "shell/colours/ResponseCurveNamesEditor.h"

#include <stdexcept>

#include "shell/IniSettings.h"
#include "shell/ShellState.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/colours/CurveLabelState.h"
#include "shell/colours/SettingsBoolean.h"
#include "shell/MessageBox.h"

namespace orvalis {

namespace {

constexpr const char* kResponseWindow = "ujohit2";
constexpr const char* kSlotBoxes = "CrLbl1";

void reportFailure(const std::string& operation, const std::exception& e) {
  messageBox(operation + "_ERR: " + e.what(), BoxButtons::OK);
}

void write(const std::string& file, const std::string& key, const IniValue& value) {
  if (!WriteIniValue(file, kResponseCurveNamesSection, key, value))
    throw std::runtime_error("The settings file " + file + " could not be written");
}

// The first `count` characters of a UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t end = 0, seen = 0;
  while (end < text.size() && seen < count) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    ++seen;
  }
  return text.substr(0, end);
}

}  // namespace

std::string responseSlotCaption(int slot, const std::string& automaticLabel) {
  const ResponseCurveNames& names = curveLabelState().responseCurveNames;
  if (!names.manual) return automaticLabel;
  return std::to_string(slot + 1) + ". " + names.names.at(static_cast<std::size_t>(slot));
}

bool changeOneCurveLabel(CurveBoxes& slots, int slot, const std::string& answer) {
  try {
    if (answer.empty()) return false;
    std::string name = firstCharacters(answer, ResponseCurveNamesEditor::kMaxNameLength);
    requireCurveBox(slots, kSlotBoxes, slot);
    slots.setCaption(slot, std::to_string(slot + 1) + ". " + name);
    curveLabelState().responseCurveNames.names.at(static_cast<std::size_t>(slot)) = name;
    return true;
  } catch (const std::exception& e) {
    reportFailure("changeOneCrvLabel", e);
    return false;
  }
}

std::string responseCurveNameKey(int slot) { return "Response Curve Name " + std::to_string(slot); }

void readResponseCurveNames(const std::string& settingsFile) {
  ResponseCurveNames& names = curveLabelState().responseCurveNames;
  std::optional<bool> manual =
      settingsBoolean(ReadIniValue(settingsFile, kResponseCurveNamesSection, kManualCurveNamesKey, false));
  if (!manual) {
    messageBox("The curve-name setting \"" + std::string(kManualCurveNamesKey) + "\" is not True or False",
               BoxButtons::OK);
    return;
  }
  names.manual = *manual;
  for (int i = 0; i < 12; ++i)
    names.names[static_cast<std::size_t>(i)] = ReadIniValue(
        settingsFile, kResponseCurveNamesSection, responseCurveNameKey(i + 1), ResponseCurveNames::defaultName(i));
}

void ResponseCurveNamesEditor::load() {
  try {
    const ResponseCurveNames& names = curveLabelState().responseCurveNames;
    boxes = names.names;
    customLabels = names.manual;
    autoLabels = !names.manual;
  } catch (const std::exception& e) {
    reportFailure("Form_Load", e);
  }
}

void ResponseCurveNamesEditor::applyChanges() {
  try {
    ResponseCurveNames& names = curveLabelState().responseCurveNames;
    names.manual = customLabels;
    for (int i = 0; i < 12; ++i) {
      const std::string& text = boxes[static_cast<std::size_t>(i)];
      names.names[static_cast<std::size_t>(i)] = text.empty() ? ResponseCurveNames::defaultName(i) : text;
    }

    CurveBoxOwner* window = findCurveBoxOwner(kResponseWindow);
    CurveBoxes* slots = window ? window->curveBoxes(kSlotBoxes) : nullptr;
    if (!slots) return;
    bool anyShown = false;
    for (int i = 0; i < 12; ++i)
      if (slots->has(i) && slots->visible(i)) anyShown = true;
    if (!anyShown) return;

    if (messageBox("Do you also want to change the names for the measured curves?", BoxButtons::YesNo) !=
        BoxAnswer::Yes)
      return;
    for (int i = 0; i < 12; ++i) {
      if (!slots->has(i) || !slots->visible(i)) continue;
      if (names.manual)
        slots->setCaption(i, std::to_string(i + 1) + ". " + names.names[static_cast<std::size_t>(i)]);
      else
        slots->setCaption(i, window->automaticCurveLabel(i + 1));
    }
  } catch (const std::exception& e) {
    reportFailure("applyChanges", e);
  }
}

void ResponseCurveNamesEditor::writetoinifiles() {
  applyChanges();
  try {
    const std::string& file = shellState().settingsFilePath;
    const ResponseCurveNames& names = curveLabelState().responseCurveNames;
    write(file, kManualCurveNamesKey, names.manual);
    for (int n = 1; n <= 12; ++n) write(file, responseCurveNameKey(n), names.names[static_cast<std::size_t>(n - 1)]);
  } catch (const std::exception& e) {
    reportFailure("writetoinifiles", e);
  }
}

void ResponseCurveNamesEditor::resetToDefaultNames() {
  try {
    ResponseCurveNames& names = curveLabelState().responseCurveNames;
    names.names = ResponseCurveNames::defaults();
    boxes = names.names;
    names.manual = false;
    customLabels = false;
  } catch (const std::exception& e) {
    reportFailure("resetToDefaultNames", e);
  }
}

}  // namespace orvalis
