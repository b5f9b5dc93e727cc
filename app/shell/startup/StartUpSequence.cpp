// The start-up work of the splash window, in plain C++.
#include "shell/startup/StartUpSequence.h"

#include <exception>
#include <system_error>

#include "db/NoahHandOver.h"
#include "db/OfficeDamage.h"
#include "db/OfficeDatabaseFile.h"
#include "db/UpgradeSteps.h"
#include "jet/ConnectionRegistry.h"
#include "jet/DbError.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsDefaults.h"
#include "shell/SettingsReaders.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/mainmenu/AnalyzerLinkOperations.h"
#include "shell/startup/WindowHandOver.h"

namespace fs = std::filesystem;

namespace orvalis {

namespace {

constexpr std::int16_t kAudiometricTest = 1;

// Runs one step of the later start-up; a step that fails is skipped so the
// rest of the start still happens.
template <class F>
void skipOnFailure(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void setProgramIdentity(const fs::path& folder) {
  ShellState& state = shellState();
  state.settingsFilePath = settingsFilePathFor(folder);
  state.productName = kProductName;
  state.versionText = kVersionText;
}

bool prepareProgramFolder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  const bool firstStart = !fs::exists(settingsFilePathFor(folder), ec);
  if (!layOutProgramFolder(folder, error)) return false;
  if (!firstStart) return true;
  return db::layOutOfficeDatabase(folder, error);
}

std::int16_t readInstrumentPortIndex(std::string_view key) {
  const std::string& ini = shellState().settingsFilePath;
  std::string value = ReadIniValue(ini, sections::kComPorts, key);
  if (value.empty()) {
    WriteIniValue(ini, sections::kComPorts, key, 1);
    return 0;
  }
  value = ReadIniValue(ini, sections::kComPorts, key);
  const std::optional<std::int16_t> number = toInt16(value);
  if (!number) return 0;
  const int index = *number - 1;
  return static_cast<std::int16_t>(index < 0 || index > 8 ? 0 : index);
}

std::int16_t storedTestKind(std::int32_t testCode) {
  try {
    auto db = db::currentDatabase();
    jet::Value kind = db->scalar("SELECT TstTypeNo FROM Test WHERE TstCode = ?", {testCode});
    return static_cast<std::int16_t>(kind.asInteger(0));
  } catch (const jet::DbError& e) {
    messageBox("FindTestType_Error: " + e.description());
  } catch (const std::exception& e) {
    messageBox(std::string("FindTestType_Error: ") + e.what());
  }
  return 0;
}

StartUpResult runStartUpWork(bool checkBesideTheStart) {
  StartUpResult result;
  try {
    ProjectLOAD();
    InitIniDefaults();
  } catch (const std::exception& e) {
    const ErrorInfo error = ErrorInfo::from(e);
    messageBox("StartUpForm_Load_Error: " + error.description + ". " + std::to_string(error.number));
    return result;
  }
  result.loaded = true;

  ShellState& state = shellState();
  // What a run killed in the middle of a settings write or a backup left
  // behind goes before anything else is written.
  skipOnFailure([&] {
    removeLeftoverSettingsTemporaries(state.settingsFilePath);
    db::removeLeftoverCopyTemporaries(db::backupDatabasePath());
  });
  pushHourglassPointer();
  skipOnFailure([&] { state.analyzerPortIndex = readInstrumentPortIndex("Analyzer Port"); });
  skipOnFailure([&] { state.audiometerPortIndex = readInstrumentPortIndex("Audiometer Port"); });
  skipOnFailure([&] { result.databaseUsable = db::loadCurrentDatabasePath(); });
  // A file that is not an office database (or cannot be read as one) is
  // refused by the upgrade with its reason; no window opens on it. Beside
  // the start, the file's check for damage reads it while the splash shows,
  // and the opening is finished (the check's answer said, the upgrade run)
  // before anything may write to it.
  if (result.databaseUsable)
    skipOnFailure([&] {
      const db::UpgradeResult upgrade = checkBesideTheStart ? db::beginOpeningOffice(state.currentDatabasePath)
                                                            : db::upgradeDatabaseAt(state.currentDatabasePath);
      result.databaseUsable = upgrade.opened && upgrade.officeDatabase;
    });

  skipOnFailure([&] {
    std::int32_t clientCode = -1;
    std::int32_t testCode = -1;
    const std::int16_t found = db::GetNOAHCondtition(clientCode, testCode);
    result.clientCode = clientCode;
    result.testCode = testCode;
    result.noahStart = found == 1 && clientCode > 0;
  });

  if (result.noahStart && result.testCode != -1) {
    skipOnFailure([&] {
      WindowHandOver& handOver = windowHandOver();
      result.testKind = storedTestKind(result.testCode);
      handOver.testState = result.testKind;
      handOver.newAudiogramFlag = false;
      handOver.currentTestCode = result.testCode;
      handOver.audiogramClientCode = result.clientCode;
    });
  }
  clearMousePointers();
  return result;
}

void awaitTheOfficeCheck() { db::awaitDamageCheck(shellState().currentDatabasePath); }

void finishOpeningTheOffice() {
  try {
    db::finishOpeningOffice(shellState().currentDatabasePath);
  } catch (const std::exception& e) {
    messageBox("UpdateDatabase_Error: " + ErrorInfo::from(e).description);
  }
}

StartUpResult StartUp(const fs::path& folder) {
  setProgramIdentity(folder);
  StartUpResult result = runStartUpWork();
  if (result.loaded) ReadReportParameters();
  return result;
}

bool isAudiometricTest(std::int16_t kind) { return kind == kAudiometricTest; }

}  // namespace orvalis
