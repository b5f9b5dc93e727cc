// The windows of the assembled program as a person has them with their data
// in them: a test captured from an analyzer run as yarvix-instrument, a test
// made or opened, the control panel with a KL82 under it, each reached by
// the road a person takes from the main menu, and each in every view a
// person switches it to (each ear, the real ear and the coupler, SPL and
// gain, a window's inner windows). The suites that walk every window of
// ProgramWindowList.h walk these too: the keyboard's grid walk and the
// screen reader's reading.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RoadProgram.h"
#include "support/RoadInstrument.h"

namespace orvalis::testing {

// One view of a window with its data: its name, and how a person switches
// the window to it. `show` returns the window to walk (the window itself,
// or an inner window it opened), or nullptr with `failure` set.
struct DataView {
  std::string name;
  std::function<QWidget*(QWidget* window, std::string& failure)> show;
};

struct ProgramWindowWithData {
  std::string window;  // as everyProgramWindow() names it
  std::string data;    // "with an IEC test captured"
  // The model of the yarvix-instrument the road needs on the analyzer's (or
  // audiometer's) port, with its options; "" for none.
  std::string instrument;
  std::vector<std::string> instrumentOptions;
  // The road from the main menu: the window, or nullptr with `failure` set.
  std::function<QWidget*(const roads::RoadOffice& office, std::string& failure)> open;
  // Its views; the window as the road leaves it where there are none.
  std::vector<DataView> views;
};

// Every window that takes a test or an instrument, with it.
std::vector<ProgramWindowWithData> everyProgramWindowWithData();

// The instrument the road of `w` needs, `program` (a yarvix-instrument) run
// as its own program on the port the analyzer is on now; null where the
// road needs none. Whether it came up is its `started()`.
std::unique_ptr<RoadInstrument> instrumentOf(const ProgramWindowWithData& w, const char* program);

// The COM number the program has its analyzer on now, where a road's
// instrument is plugged in (a walk before may have chosen another port).
int analyzerComNumber();

}  // namespace orvalis::testing
