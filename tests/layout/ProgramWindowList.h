// Every window the assembled program opens: those with a factory in the
// window registry, and those the program loads by their class or makes
// where they are used (the coupler-test windows, the print dialogs). The
// suites that look at every window as a person meets it (its layout, its
// names for a screen reader) walk this one list.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace orvalis::testing {

struct ProgramWindow {
  std::string name;
  std::function<QWidget*()> open;
};

// The windows loaded by their class or made where they are used.
std::vector<ProgramWindow> windowsLoadedByClass();

// Every window: the registry's factories (as registered when called), then
// those loaded by their class.
std::vector<ProgramWindow> everyProgramWindow();

}  // namespace orvalis::testing
