// An office database in a fresh program folder with one client, set as the
// current database, and an audiogram screen of a new test for that client.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::audiometry {

class AudiometryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGlobalVariables();
    path = (home / "Office.mdb").string();
    db::createTemplateDatabase(path);
    shellState().currentDatabasePath = path;
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    shellTables().sortOrderTexts.testClient = " cliLastName, cliName ";
    shellTables().sortOrderTexts.testAid = " aidModel, aidSerialNo ";
    shellTables().sortOrderTexts.testClientTests = " tstDate, tstTime ";
    shellTables().sortOrderTexts.testAidTests = " tstDate, tstTime ";
    navigator::testMenuState() = navigator::TestMenuState{};
    db = db::currentDatabase();
    clientCode = static_cast<std::int32_t>(db->insert("Client", {{"CliName", "Ada"}, {"CliLastName", "Brennick"}}));
    state = newTestState();
    screen.CliNo = std::to_string(clientCode);
  }

  AudiometryState newTestState() const {
    AudiometryState s;
    s.currentClientCode = clientCode;
    s.isNewAudiogram = true;
    s.newAudiogramPending = true;
    return s;
  }

  // A fresh screen and state opened on a stored test.
  void open(std::int32_t testCode, AudiogramScreen& fresh, AudiometryState& freshState) {
    freshState = AudiometryState{};
    freshState.currentClientCode = clientCode;
    freshState.currentTestCode = testCode;
    AudioOpen(fresh, freshState);
  }

  long long count(const std::string& sql, const jet::Params& params = {}) {
    return db->scalar(sql, params).asInteger();
  }
  jet::Value value(const std::string& sql, const jet::Params& params = {}) { return db->scalar(sql, params); }

  testing::TempProgramFolder home;
  std::string path;
  std::shared_ptr<jet::Connection> db;
  std::int32_t clientCode = 0;
  AudiogramScreen screen;
  AudiometryState state;
  ScriptedMessageBoxes boxes;
};

// Rows of the ear grids by frequency index; columns by offset.
inline int freqRow(int index) { return 2 + index; }
inline int offsetCol(int offset) { return 1 + offset; }

}  // namespace orvalis::audiometry
