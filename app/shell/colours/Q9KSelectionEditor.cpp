// The Q9K multicurve selection flags and their window's logic.
#include "shell/colours/Q9KSelectionEditor.h"

#include <stdexcept>

#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsReaders.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/IniSettings.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/SettingsKept.h"

namespace orvalis {

void Q9KSelectionEditor::colourLabels() {
  view_.autoSelectColour = view_.autoSelect ? kActiveColour : kInactiveColour;
  view_.curveColour = view_.autoSelect ? kInactiveColour : kActiveColour;
}

void Q9KSelectionEditor::readSettings() {
  try {
    const Q9KMultiCurveSelections& selections = shellTables().q9kMultiCurveSelections;
    view_.autoSelect = selections.autoSelect;
    colourLabels();
    // Checking a box raises its click, so a marked curve beside a set
    // automatic choice clears that choice as an operator's click would.
    std::array<bool, Q9KMultiCurveSelections::kCurveCount> marked = selections.curves;
    view_.curves = {};
    for (int n = 0; n < Q9KMultiCurveSelections::kCurveCount; ++n)
      if (marked[static_cast<std::size_t>(n)]) clickCurve(n, true);
  } catch (const std::exception& e) {
    reportTrappedError(std::string("readSettings_ERR: ") + e.what());
  }
}

void Q9KSelectionEditor::clickAutoselect(bool checked) {
  view_.autoSelect = checked;
  shellTables().q9kMultiCurveSelections.autoSelect = checked;
  colourLabels();
}

void Q9KSelectionEditor::clickCurve(int index, bool checked) {
  try {
    if (index < 0 || index >= Q9KMultiCurveSelections::kCurveCount)
      throw std::out_of_range("There is no curve box " + std::to_string(index));
    view_.curves[static_cast<std::size_t>(index)] = checked;
    shellTables().q9kMultiCurveSelections.curves[static_cast<std::size_t>(index)] = checked;
    bool anyChecked = false;
    for (bool c : view_.curves) anyChecked = anyChecked || c;
    // Setting the box raises its own click, which moves the flag and the colours.
    if (anyChecked && view_.autoSelect)
      clickAutoselect(false);
    else if (!anyChecked && !view_.autoSelect)
      clickAutoselect(true);
  } catch (const std::exception& e) {
    reportTrappedError(std::string("selCrv_Click_err: ") + e.what());
  }
}

void Q9KSelectionEditor::writeSettings() {
  SettingsKept kept("The Q9K multicurve selections");
  try {
    const Q9KMultiCurveSelections& selections = shellTables().q9kMultiCurveSelections;
    // Every selection in one replace of the file.
    std::vector<IniWrite> writes;
    auto write = [&](std::string_view key, bool value) {
      writes.push_back({std::string(sections::kQ9kMultiCurveSelection), std::string(key), value});
    };
    write(kQ9KAutoSelectKey, selections.autoSelect);
    for (int n = 0; n < Q9KMultiCurveSelections::kCurveCount; ++n)
      write(q9kCurveKey(n), selections.curves[static_cast<std::size_t>(n)]);
    WriteIniValues(shellState().settingsFilePath, writes);
  } catch (const std::exception& e) {
    reportTrappedError(std::string("writeSettings_ERR: ") + e.what());
  }
}

}  // namespace orvalis
