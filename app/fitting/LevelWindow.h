// Where the fitting window's DSL and NAL graphs open their 80 dB level window.
// The scroll bars' ranges belong to the window, not to the data, so a graph
// that kept its last position would open a client's 0 to 35 dB gain targets
// on a 40 to 120 dB window and show nothing. A graph is placed on what it
// shows when a test is opened, a measurement run starts or brings a curve,
// an ear is shown, its view or display changes, or a calculation changes its
// targets; between those, the operator's own scrolling stays. One rule serves
// them all, so a test opened again stands where its run left it.
#pragma once

#include <string>
#include <vector>

#include "fitting/FittingWindowModel.h"

namespace orvalis {

// What a graph shows, for placing its window: the values that must be read
// (targets, thresholds, measured curves, upper limit) and those that may fall
// outside when both cannot be shown (speech spectrum).
struct ShownLevels {
  std::vector<double> primary, secondary;
  bool empty() const { return primary.empty() && secondary.empty(); }
};

// The scroll value between the bar's Min and Max whose window (160 - s -
// reduce at the top edge, 80 - s - reduce at the bottom) holds the most
// primary values strictly inside its edges; then a multiple of 10 before a
// multiple of 5; then the most secondary values; then the one whose middle
// is nearest the primary values' middle.
// Nothing to place (no values): the bar's own value.
int levelWindowFor(const ShownLevels& values, double reduce, const ScrollControl& bar);

// What one graph's level window was last placed for.
class LevelWindowPlacement {
 public:
  // The next drawing places the window whatever it shows.
  void renew() { pending_ = true; }
  // Whether a drawing that shows `shown` (a description of its view and
  // data) places the window; remembers `shown`.
  bool due(const std::string& shown);

 private:
  bool pending_ = true;
  std::string last_;
};

LevelWindowPlacement& dslLevelWindow();
LevelWindowPlacement& nalLevelWindow();
// A test was opened or started, or an ear shown: both graphs are placed anew.
void renewLevelWindows();

// Sets the bar to the window that shows `values` when the placement is due.
void placeLevelWindow(LevelWindowPlacement& placement, const std::string& shown, const ShownLevels& values,
                      double reduce, ScrollControl& bar);

}  // namespace orvalis
