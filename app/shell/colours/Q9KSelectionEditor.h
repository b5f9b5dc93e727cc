// The Q9K multicurve choice: which of the analyzer's four curves and nine
// reference curves a capture reads, or whether the program chooses. The
// selection window edits the program-wide flags at once; Save makes them last.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "shell/ShellTables.h"
#include "shell/colours/ColourValue.h"

namespace orvalis {

// The window's check boxes and the colours of their labels.
struct Q9KSelectionView {
  bool autoSelect = true;
  std::array<bool, Q9KMultiCurveSelections::kCurveCount> curves{};
  ColourValue autoSelectColour = 0;
  ColourValue curveColour = 0;
};

class Q9KSelectionEditor {
 public:
  static constexpr ColourValue kActiveColour = rgbColour(0, 0, 0);
  static constexpr ColourValue kInactiveColour = rgbColour(128, 128, 128);

  const Q9KSelectionView& view() const { return view_; }

  // readSettings: the boxes from the program-wide flags.
  void readSettings();
  // A click on "Autoselect" that left it `checked`.
  void clickAutoselect(bool checked);
  // A click on curve box `index` that left it `checked`; "Autoselect" follows.
  void clickCurve(int index, bool checked);
  // writeSettings: the fourteen flags to the settings file.
  void writeSettings();

 private:
  void colourLabels();
  Q9KSelectionView view_;
};

}  // namespace orvalis
