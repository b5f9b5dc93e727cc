// The audiogram window on a fresh office with one client chosen in the test
// menu, the link's simulated instruments at hand: where the tone and
// listening tests start.
#pragma once

#include <QApplication>

#include <cstdint>
#include <string>

#include "LinkHarness.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {

// Joins the simulated link to a real office database and the offscreen window. A test opens the
// window itself; SetUp only registers it and places the test menu on the client.
class AudiogramWindowLinkFixture : public LinkFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before a widget can be made.
    qtApp();
    LinkFixture::SetUp();
    SetGlobalVariables();
    const std::string path = (home / "Office.mdb").string();
    db::createTemplateDatabase(path);
    shellState().currentDatabasePath = path;
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    shellTables().sortOrderTexts.testClient = " cliLastName, cliName ";
    shellTables().sortOrderTexts.testClientTests = " tstDate, tstTime ";
    shellTables().sortOrderTexts.testAid = " aidModel, aidSerialNo ";
    shellTables().autoBaudSearch = false;
    // These states outlive a single test, so both are put back to their defaults here.
    navigator::testMenuState() = navigator::TestMenuState{};
    audiometry::audiometryState() = audiometry::AudiometryState{};
    client = db::currentDatabase()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
    ui::registerAudiogramWindow();
    // The client must already be stored, as the outline is built for its code.
    navigator::ShowInCliOutline(client);
    navigator::testMenuState().data1.moveFirst();
  }
  void TearDown() override {
    // Set before the windows unload, because closing an unsaved test asks a question.
    boxes.alwaysAnswer("", BoxAnswer::No);
    // Windows go first, while the link and the database they work on are still in place.
    ui::windows().unloadAll();
    LinkFixture::TearDown();
  }

  // Null while no audiogram window is open, so tests check it before use.
  ui::FrmUjoAud* window() { return dynamic_cast<ui::FrmUjoAud*>(ui::windows().find(ui::kAudiogramWindow)); }

  // Code of the inserted client, 0 until SetUp has stored it.
  std::int64_t client = 0;
};

}  // namespace orvalis::testing
