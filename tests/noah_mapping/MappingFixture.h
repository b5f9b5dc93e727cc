// What the mapping suites share: a fresh program folder with its office
// database, a clock standing on a known day, scripted message boxes, and
// small builders of records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/AudioSession200.h"
#include "mapping/OfficeVariant.h"
#include "mapping/ResetTemplates.h"
#include "shell/Clock.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// Gives each test that derives from the fixture an office of its own: SetUp lays out the folder,
// then sets the date format and swaps in a clock for the whole program, and TearDown puts the
// former clock back. The database helpers take the path from shellState() at each call, so they
// follow whichever office is current then.
inline std::unique_ptr<noahmodule::TAudioSession200> clearedRecord() {
  auto record = std::make_unique<noahmodule::TAudioSession200>();
  noahmodule::clearAudioSession(*record);
  return record;
}

class MappingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    shellState().generalDateFormat = "dd/mm/yyyy";
    previousClock = setClock(&clock);
  }
  void TearDown() override { setClock(previousClock); }

  std::shared_ptr<jet::Connection> db() { return jet::ConnectionRegistry::shared(shellState().currentDatabasePath); }
  noahmodule::OfficeVariant moduleVariant() const {
    return noahmodule::OfficeVariant::module(shellState().currentDatabasePath);
  }
  noahmodule::OfficeVariant mainVariant() const { return noahmodule::OfficeVariant::mainProgram(); }
  noahmodule::OfficeVariant variant(bool module) const { return module ? moduleVariant() : mainVariant(); }

  // The table name is joined into the SQL text, since a parameter can stand for a value but not
  // for a table. Clients marked with CliDel are counted too.
  std::int64_t count(const std::string& table) { return db()->scalar("SELECT COUNT(*) FROM " + table).asInteger(); }

  TempProgramFolder folder;
  ManualClock clock{LocalDateTime{2024, 5, 6, 15, 45, 12, 0}};
  // The clock in use before the test; it must be back in place before the clock member is
  // destroyed.
  Clock* previousClock = nullptr;
  ScriptedMessageBoxes boxes;
};

}  // namespace orvalis::testing
