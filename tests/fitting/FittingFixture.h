// A fresh fitting session per test: the fitting state and window model back to
// their start values, a program folder with its own settings file, the shell's
// tables filled, and every message box answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/ProgramFolder.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class FittingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      auto fresh = std::make_unique<FittingState>();
      fittingState() = *fresh;
      auto freshWindow = std::make_unique<FittingWindowModel>();
      fittingWindowModel() = *freshWindow;
    }
    dslEnvironment() = DSLEnvironment{};
    screenLoading() = false;
    shellState().settingsFilePath = settingsFilePathFor(home.path());
    std::filesystem::create_directories(std::filesystem::path(shellState().settingsFilePath).parent_path());
    SetGlobalVariables();
    assignCompositeSpectrums();
  }

  // A record with every curve kind's values set to `value` at 250..6000 Hz.
  static void fillCurve(DSLEarData& record, int code, float value) {
    for (std::size_t i = 0; i < 9; ++i) record.curve(code).DSLYDataVal[i] = value;
  }

  TempProgramFolder home;
  ScriptedMessageBoxes boxes;
};

}  // namespace orvalis::testing
