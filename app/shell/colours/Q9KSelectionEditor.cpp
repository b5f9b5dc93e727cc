// The Q9K multicurve selection flags and their window's logic.
#include "shell/colours/Q9KSelectionEditor.h"

#include <stdexcept>

#include "shell/IniSettings.h"
#include "shell/ShellState.h"
#include "shell/colours/SettingsBoolean.h"
#include "shell/MessageBox.h"

namespace orvalis {

namespace {

void reportFailure(const std::string& prefix, const std::exception& e) {
  messageBox(prefix + e.what(), BoxButtons::OK);
}

}  // namespace

std::string q9kCurveKey(int curveNumber) {
  if (curveNumber < 4) return "Curve" + std::to_string(curveNumber + 1);
  return "ReferenceCurve" + std::to_string(curveNumber - 3);
}

void readQ9KMultiCurveSelections(const std::string& settingsFile) {
  Q9KMultiCurveSelections& selections = curveLabelState().q9kSelections;
  auto read = [&](const std::string& key, bool fallback) {
    std::string text = ReadIniValue(settingsFile, kQ9KSelectionSection, key, fallback);
    std::optional<bool> value = settingsBoolean(text);
    if (!value) throw std::runtime_error("\"" + text + "\" of " + key + " is not True or False");
    return *value;
  };
  try {
    selections.autoSelect = read(kQ9KAutoSelectKey, true);
    for (int n = 0; n < Q9KMultiCurveSelections::kCurveCount; ++n)
      selections.curves[static_cast<std::size_t>(n)] = read(q9kCurveKey(n), false);
  } catch (const std::exception& e) {
    reportFailure("getQ9KMultiCrvSelections_ERR:", e);
  }
}

std::vector<int> selectedQ9KCurveNumbers(const Q9KMultiCurveSelections& selections) {
  std::vector<int> numbers;
  if (selections.autoSelect) return numbers;
  for (int n = 0; n < Q9KMultiCurveSelections::kCurveCount; ++n)
    if (selections.curves[static_cast<std::size_t>(n)]) numbers.push_back(n);
  return numbers;
}

void Q9KSelectionEditor::colourLabels() {
  view_.autoSelectColour = view_.autoSelect ? kActiveColour : kInactiveColour;
  view_.curveColour = view_.autoSelect ? kInactiveColour : kActiveColour;
}

void Q9KSelectionEditor::readSettings() {
  try {
    const Q9KMultiCurveSelections& selections = curveLabelState().q9kSelections;
    view_.autoSelect = selections.autoSelect;
    colourLabels();
    // Checking a box raises its click, so a marked curve beside a set
    // automatic choice clears that choice as an operator's click would.
    std::array<bool, Q9KMultiCurveSelections::kCurveCount> marked = selections.curves;
    view_.curves = {};
    for (int n = 0; n < Q9KMultiCurveSelections::kCurveCount; ++n)
      if (marked[static_cast<std::size_t>(n)]) clickCurve(n, true);
  } catch (const std::exception& e) {
    reportFailure("readSettings_ERR: ", e);
  }
}

void Q9KSelectionEditor::clickAutoselect(bool checked) {
  view_.autoSelect = checked;
  curveLabelState().q9kSelections.autoSelect = checked;
  colourLabels();
}

void Q9KSelectionEditor::clickCurve(int index, bool checked) {
  try {
    if (index < 0 || index >= Q9KMultiCurveSelections::kCurveCount)
      throw std::out_of_range("There is no curve box " + std::to_string(index));
    view_.curves[static_cast<std::size_t>(index)] = checked;
    curveLabelState().q9kSelections.curves[static_cast<std::size_t>(index)] = checked;
    bool anyChecked = false;
    for (bool c : view_.curves) anyChecked = anyChecked || c;
    // Setting the box raises its own click, which moves the flag and the colours.
    if (anyChecked && view_.autoSelect)
      clickAutoselect(false);
    else if (!anyChecked && !view_.autoSelect)
      clickAutoselect(true);
  } catch (const std::exception& e) {
    reportFailure("selCrv_Click_err: ", e);
  }
}

void Q9KSelectionEditor::writeSettings() {
  try {
    const std::string& file = shellState().settingsFilePath;
    const Q9KMultiCurveSelections& selections = curveLabelState().q9kSelections;
    auto write = [&](const std::string& key, bool value) {
      if (!WriteIniValue(file, kQ9KSelectionSection, key, value))
        throw std::runtime_error("The settings file " + file + " could not be written");
    };
    write(kQ9KAutoSelectKey, selections.autoSelect);
    for (int n = 0; n < Q9KMultiCurveSelections::kCurveCount; ++n)
      write(q9kCurveKey(n), selections.curves[static_cast<std::size_t>(n)]);
  } catch (const std::exception& e) {
    reportFailure("writeSettings_ERR: ", e);
  }
}

}  // namespace orvalis
