// A NOAH module on the in-memory platform: a fresh program folder with its
// office database and settings file, the module's folder inside it, a clock
// on a known day, scripted message boxes, and NOAH clients to start on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "logic/ModuleDocument.h"
#include "logic/ModuleModel.h"
#include "mapping/ActionData.h"
#include "mapping/ResetTemplates.h"
#include "noah/MemoryNoah.h"
#include "shell/Clock.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// A format-200 audiogram action of one unaided air threshold at 1000 and
// 2000 Hz (levels in tenths of a dB), made with the record writer.
inline std::shared_ptr<noah::MemoryAction> airAudiogram(const noah::NoahDate& created, noahmodule::EnTSignalOutput output,
                                                        std::int16_t at1000, std::int16_t at2000) {
  auto record = std::make_unique<noahmodule::TAudioSession200>();
  noahmodule::clearAudioSession(*record);
  auto& a = record->ToneTHRAudiogram[0];
  a.measCond.SignalOuput1 = output;
  a.measCond.Condition1 = noahmodule::hc_UnAided;
  a.Curve[0] = noahmodule::TTonePoint{1000, at1000, 0, noahmodule::kNoValue, noahmodule::ps_AlwaysResponse};
  a.Curve[1] = noahmodule::TTonePoint{2000, at2000, 0, noahmodule::kNoValue, noahmodule::ps_AlwaysResponse};
  auto action = std::make_shared<noah::MemoryAction>();
  action->dataType()->setCode(1);
  action->dataType()->setFormat(200);
  action->setData(noahmodule::recordToActionData(*record));
  action->setDescription("Audiogram");
  action->setCreateDate(created);
  return action;
}
// The left air threshold of 1000 Hz at 40 dB and 2000 Hz at 55 dB.
inline std::shared_ptr<noah::MemoryAction> leftAirAudiogram(const noah::NoahDate& created) {
  return airAudiogram(created, noahmodule::so_ACL, 400, 550);
}

inline std::string programScript(const std::filesystem::path& log) {
  return "#!/bin/sh\necho \"start $#\" >> '" + log.string() + "'\n";
}

class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    previousClock = setClock(&clock);
    model.platform = factory;
    settings = shellState().settingsFilePath;
  }
  void TearDown() override { setClock(previousClock); }

  // Ann Lee with session 1 (2004-03-15 14:30:00) holding one audiogram.
  std::shared_ptr<noah::MemoryClient> addAnnLee() {
    noah::ClientData data;
    data.firstName = "Ann";
    data.lastName = "Lee";
    data.number = "A-1";
    data.gender = 2;
    auto ann = platform->addClient(data);
    auto session = ann->memorySessions()->addSession(1, noah::NoahDate{2004, 3, 15, 14, 30, 0});
    session->actionList.push_back(leftAirAudiogram(noah::NoahDate{2004, 3, 15, 14, 30, 0}));
    platform->currentClient = ann;
    platform->currentSession = session;
    return ann;
  }

  void pointSettingsAtOffice() {
    WriteIniValue(settings, "Orvalis System", "Program Path", folder.path().string());
    WriteIniValue(settings, "DB Files", "Default", shellState().currentDatabasePath);
  }

  void start() { noahmodule::documentStartUp(model, (folder / "NOAHModule").string()); }

  std::string ini(const char* section, const char* key) { return ReadIniValue(settings, section, key); }
  std::shared_ptr<jet::Connection> db() { return jet::ConnectionRegistry::shared(shellState().currentDatabasePath); }
  std::int64_t count(const std::string& table) { return db()->scalar("SELECT COUNT(*) FROM " + table).asInteger(); }

  static void selectAll(noahmodule::ListModel& list) {
    for (auto& e : list.entries) e.selected = true;
    list.currentIndex = list.entries.empty() ? -1 : 0;
  }

  TempProgramFolder folder;
  ManualClock clock{LocalDateTime{2024, 5, 6, 15, 45, 12, 0}};
  Clock* previousClock = nullptr;
  ScriptedMessageBoxes boxes;
  std::shared_ptr<noah::MemoryPlatform> platform = std::make_shared<noah::MemoryPlatform>();
  std::shared_ptr<noah::MemoryFactory> factory = std::make_shared<noah::MemoryFactory>(platform);
  noahmodule::ModuleModel model;
  std::string settings;
};

}  // namespace orvalis::testing
