// The names of the response curves window's twelve curve slots and the
// choice between custom and automatic slot labels, as the names window edits
// them: its twelve text boxes and its two options.
#pragma once

#include <array>
#include <string>

namespace orvalis {

class CurveBoxes;

// The response window's "Change label" with the operator's answer: an empty
// answer changes nothing; otherwise the slot's caption becomes slot number +
// ". " + the answer's first 20 characters, which also become the slot's name.
// True when something changed; a failure is shown as "changeOneCrvLabel_ERR: ".
bool changeOneCurveLabel(CurveBoxes& slots, int slot, const std::string& answer);

class ResponseCurveNamesEditor {
 public:
  static constexpr int kMaxNameLength = 20;

  std::array<std::string, 12> boxes;  // the text boxes "Crv 1" .. "Crv 12"
  bool customLabels = false;          // option "Custom Labels"
  bool autoLabels = true;             // option "Auto Labels"

  // Load: the program-wide names into the boxes, the option from the flag.
  void load();
  // applyChanges: the flag and the names from the window; then, when a slot
  // of the response curves window shows a curve and the operator agrees, the
  // shown slots' captions.
  void applyChanges();
  // writetoinifiles: applyChanges, then the flag and the twelve names to the
  // settings file.
  void writetoinifiles();
  // resetToDefaultNames: default names in the boxes and the program-wide
  // names, flag off and "Custom Labels" cleared; no caption changes.
  void resetToDefaultNames();
};

}  // namespace orvalis
