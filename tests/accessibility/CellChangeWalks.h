// The changes a person or a run makes to the cells of a window's grids, for
// a screen reader that keeps what it heard of each cell (as readers do) and
// must be told of every change: a value typed, a refused value corrected,
// a cell cleared, one ear's values copied to the other, a run or a Refresh
// filling a grid, the ear a window shows switched. Each walk is a window
// with its data, reached by the road a person takes, and its changes in
// order; the grids the reader keeps are those a person works in there.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "RoadProgram.h"

namespace orvalis {
class ScriptedMessageBoxes;
}

namespace orvalis::testing {

struct CellChange {
  std::string what;  // said in the view's name: "*130 typed at 2000 Hz, Return"
  // Makes the change as a person (or the window's command) does, and waits
  // until the window shows it: "" once made, else why it could not be made.
  std::function<std::string(QWidget* window, ScriptedMessageBoxes& boxes)> make;
  // A command given from the window's menus by keys: the reader must have
  // heard its change before, or with, the focus that landed on it.
  bool command = false;
};

struct CellChangeWalk {
  std::string name;        // "audiogram": the walk's name on the command line
  std::string window;      // the window of ProgramWindowsWithData.h it walks
  std::string page;        // the page of the window that shows the grids
  std::vector<std::string> grids;  // the grids whose cells the reader keeps
  std::vector<CellChange> changes;
  // What a person does first to see the grids where a page does not show
  // them (an inner window opened): "" once done, else why not.
  std::function<std::string(QWidget* window)> prepare;
  // The road to the window where it takes no test of its own (the test
  // menu): the window, or nullptr with `failure` set; else the road of
  // ProgramWindowsWithData.h.
  std::function<QWidget*(const roads::RoadOffice& office, std::string& failure)> open;
};

std::vector<CellChangeWalk> cellChangeWalks();

// The ear each grid of `window` shown now exists for, as the window shows
// it to a person (the fitting window's ear button), for grids whose name
// does not say it themselves: (grid, "Right Ear").
std::vector<std::pair<std::string, std::string>> gridEars(QWidget* window);

}  // namespace orvalis::testing
