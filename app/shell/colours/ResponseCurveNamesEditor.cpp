// The response-curve names window's logic.
#include "shell/colours/ResponseCurveNamesEditor.h"
#include "shell/ui/WindowNames.h"

#include <stdexcept>

#include "profile/ProfileFile.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsReaders.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/IniSettings.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

// Edits the twelve response-curve names and the choice between custom and automatic labels.
// Loading copies the program-wide table into the editor's boxes, applying copies them back and may
// relabel the curves on show, and saving applies first and then writes the table to the settings
// file. A single slot can also be renamed directly, which changes its caption and the table
// together.
constexpr const char* kSlotBoxes = "CrLbl1";

}  // namespace

// Slots count from 0 but captions from 1, so "Left" for slot 0 shows as "1. Left" while the table
// keeps the bare name. An empty answer changes nothing, and false is returned for that as well as
// for a trapped failure.
bool changeOneCurveLabel(CurveBoxes& slots, int slot, const std::string& answer) {
  try {
    if (answer.empty()) return false;
    std::string name = profile::cutToChars(answer, ResponseCurveNamesEditor::kMaxNameLength);
    requireCurveBox(slots, kSlotBoxes, slot);
    slots.setCaption(slot, std::to_string(slot + 1) + ". " + name);
    shellTables().responseCurveNames.names.at(static_cast<std::size_t>(slot)) = name;
    return true;
  } catch (const std::exception& e) {
    reportTrappedFailure("changeOneCrvLabel", e);
    return false;
  }
}

void ResponseCurveNamesEditor::load() {
  try {
    const ResponseCurveNames& names = shellTables().responseCurveNames;
    boxes = names.names;
    customLabels = names.manual;
    autoLabels = !names.manual;
  } catch (const std::exception& e) {
    reportTrappedFailure("Form_Load", e);
  }
}

// The table is updated before the window is looked at, so the new names hold even when the window
// is absent, shows no curve or the question is declined.
void ResponseCurveNamesEditor::applyChanges() {
  try {
    ResponseCurveNames& names = shellTables().responseCurveNames;
    names.manual = customLabels;
    for (int i = 0; i < 12; ++i) {
      const std::string& text = boxes[static_cast<std::size_t>(i)];
      // An emptied box falls back to the default name for its position, so this step puts no blank
      // name in the table.
      names.names[static_cast<std::size_t>(i)] = text.empty() ? ResponseCurveNames::defaultName(i) : text;
    }

    CurveBoxOwner* window = findCurveBoxOwner(ui::kResponseCurvesWindow);
    CurveBoxes* slots = window ? window->curveBoxes(kSlotBoxes) : nullptr;
    if (!slots) return;
    bool anyShown = false;
    for (int i = 0; i < 12; ++i)
      if (slots->has(i) && slots->visible(i)) anyShown = true;
    // With no visible slot there is nothing to relabel, so the question is not asked.
    if (!anyShown) return;

    if (messageBox("Do you also want to change the names for the measured curves?", BoxButtons::YesNo) !=
        BoxAnswer::Yes)
      return;
    for (int i = 0; i < 12; ++i) {
      if (!slots->has(i) || !slots->visible(i)) continue;
      // Custom names get their number added here, while automatic labels come from the window,
      // which is asked with the number counted from 1.
      if (names.manual)
        slots->setCaption(i, std::to_string(i + 1) + ". " + names.names[static_cast<std::size_t>(i)]);
      else
        slots->setCaption(i, window->automaticCurveLabel(i + 1));
    }
  } catch (const std::exception& e) {
    reportTrappedFailure("applyChanges", e);
  }
}

void ResponseCurveNamesEditor::writetoinifiles() {
  // Applying must come first because the values written below are taken from the table, not from
  // the boxes.
  applyChanges();
  SettingsKept kept("The response curve names");
  try {
    const ResponseCurveNames& names = shellTables().responseCurveNames;
    // Every name in one replace of the file.
    const std::string section(sections::kResponseCurves);
    std::vector<IniWrite> writes{{section, std::string(kManualCurveNamesKey), IniValue(names.manual)}};
    // Keys are numbered from 1 and the table from 0, so key number 12 takes element 11.
    for (int n = 1; n <= 12; ++n)
      writes.push_back({section, responseCurveNameKey(n), names.names[static_cast<std::size_t>(n - 1)]});
    WriteIniValues(shellState().settingsFilePath, writes);
  } catch (const std::exception& e) {
    reportTrappedFailure("writetoinifiles", e);
  }
}

// Table and boxes change together, and the custom choice is cleared in both, so a later apply does
// not switch custom names back on. Captions on show and the settings file stay as they are.
void ResponseCurveNamesEditor::resetToDefaultNames() {
  try {
    ResponseCurveNames& names = shellTables().responseCurveNames;
    names.names = ResponseCurveNames::defaults();
    boxes = names.names;
    names.manual = false;
    customLabels = false;
  } catch (const std::exception& e) {
    reportTrappedFailure("resetToDefaultNames", e);
  }
}

}  // namespace orvalis
