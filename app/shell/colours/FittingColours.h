// The fitting window's own three colour windows: audiometric curves per ear,
// DSL curves and NAL curves. Each edits a copy of its rows' colours, keeps
// them in sections of its own under keys numbered from 1, and applies them
// to the fitting window's curve boxes only when asked.
#pragma once

#include <string>
#include <vector>

#include "shell/colours/ColourValue.h"

namespace orvalis {

enum class FittingColourKind { Audiometric, Dsl, Nal };

// A curve box of the fitting window a row's colour goes to.
struct FittingBoxRef {
  std::string boxArray;
  int index = 0;
};

struct FittingColourRow {
  std::string caption;
  std::string section;
  std::string key;
  ColourValue readDefault = 0;
  ColourValue resetValue = 0;
  std::vector<FittingBoxRef> appliesTo;
};

struct FittingColourHeading {
  std::string text;
  int firstRow = 0;
};

struct FittingColourWindowInfo {
  std::string windowName;  // "DSLAudioColorsFrm"
  std::string caption;     // caption and heading
  std::vector<FittingColourHeading> headings;
  std::vector<FittingColourRow> rows;
  std::string saveName;   // "setDSLAudioCurvecolor"
  std::string applyName;  // "applyDSLAudioCurveColors"
};

const FittingColourWindowInfo& fittingColourWindowInfo(FittingColourKind kind);

// The colours of one open colour window. Every operation traps its own
// failure and shows it with the operation's name; rows done before a failure
// keep their new state.
class FittingColourEditor {
 public:
  explicit FittingColourEditor(FittingColourKind kind);

  const FittingColourWindowInfo& info() const { return *info_; }
  const std::vector<ColourValue>& colours() const { return colours_; }
  ColourValue colour(int row) const { return colours_.at(static_cast<std::size_t>(row)); }

  // getCurvecolor: reads every row with its default; a value that does not
  // convert stops the load, and that row and the rest keep their design
  // colours (the read defaults).
  void getCurvecolor();
  // Asks for a row's colour ("Select Curve Color"); black may be chosen.
  void pickCurveColor(int row);
  // The window's save: the decimal colour of every row to its key.
  void save();
  // The window's apply: the rows' colours to the fitting window's boxes (for
  // the audiometric window only the current ear's three rows).
  void apply();
  // Save, then apply (the Save button).
  void saveAndApply();
  // resetToDefaultCurveColors: every row to its reset value; nothing is
  // written or applied.
  void resetToDefaultCurveColors();

 private:
  FittingColourKind kind_;
  const FittingColourWindowInfo* info_;
  std::vector<ColourValue> colours_;
};

}  // namespace orvalis
