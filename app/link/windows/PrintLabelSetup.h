// The analyzer's print label as the operator edits it: eight lines kept in
// the settings file, compared with what is saved, sent to the analyzer, and
// the analyzer's factory label restored. The label window only shows the
// eight lines and calls these.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "link/AnalyzerLabel.h"

namespace orvalis {

// What a line holds when the settings file has none: 27 hyphens.
inline const std::string kDefaultLabelLine(labelLineLength, '-');

class PrintLabelSetup {
 public:
  // Lets pending window messages run before an instrument exchange.
  std::function<void()> processEvents;

  // Loading: the saved lines, or the default for lines never saved.
  void load();
  static LabelLines savedLines();

  const LabelLines& lines() const { return lines_; }
  // The operator's edit of line `index` (0 to 7).
  void setLine(int index, const std::string& text);

  // `saveLabelToRegistery`: writes the eight lines. A line longer than a
  // label line may be is refused, with nothing written; true when all eight
  // were written.
  bool saveLabelToRegistery();
  // `dataHasChanged`: any line differs from its saved text.
  bool dataHasChanged() const;
  // Leaving: asks to save when something changed; false when the operator
  // cancels and the window stays.
  bool confirmLeave();

  // `setLabel`: sends the label to the analyzer on the analyzer port.
  void setLabel();
  // Asks the analyzer to take back its factory label.
  void restoreFactoryLabel();
  // `Ansi_Check`: checks the analyzer connection and says what answered.
  void Ansi_Check();
  // The analyzer prints with its own printer.
  void printWithAnalyzer();

 private:
  void letMessagesRun() const {
    if (processEvents) processEvents();
  }

  LabelLines lines_{};
};

}  // namespace orvalis
