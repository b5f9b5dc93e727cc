// Shared set-up of the start-up and main-menu tests: one QApplication per
// test binary, a fresh program folder per test with its settings path set, a
// scripted message box, a clock that never waits, and an office database
// made from the staged template.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/Clock.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/SettingsDefaults.h"
#include "shell/ShellState.h"
#include "shell/startup/StartUpSequence.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class ShellWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qtApp();
    QApplication::setQuitOnLastWindowClosed(false);
    previousClock_ = setClock(&clock_);
    setProgramIdentity(folder_.path());
  }
  void TearDown() override {
    ui::windows().unloadAll();
    // A window that refused to close (a question about unsaved work the
    // test's boxes answered No) ends with the test, as it would with the
    // program: the next test starts without it.
    for (const QString& name : ui::windows().loadedNames()) delete ui::windows().find(name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setClock(previousClock_);
  }

  std::string ini() const { return shellState().settingsFilePath; }
  std::string setting(const char* section, const char* key) const { return ReadIniValue(ini(), section, key); }
  void putSetting(const char* section, const char* key, const IniValue& value) {
    ASSERT_TRUE(WriteIniValue(ini(), section, key, value));
  }

  // Lays out the folder as a first start does: resources, template, Orvalis0.mdb.
  void layOutFolder() {
    std::string error;
    ASSERT_TRUE(prepareProgramFolder(folder_.path(), error)) << error;
  }
  std::string defaultDatabase() const { return (folder_.path() / "Orvalis0.mdb").string(); }

  std::shared_ptr<jet::Connection> openDefaultDatabase() { return jet::Connection::openFile(defaultDatabase()); }

  std::int64_t addClient(jet::Connection& db, const std::string& name, const std::string& lastName,
                         const std::string& number, bool deleted = false) {
    return db.insert("Client", {{"CliName", name}, {"CliLastName", lastName}, {"CliNo", number},
                                {"CliDel", deleted ? 1 : 0}});
  }
  std::int64_t addTest(jet::Connection& db, std::int64_t client, int kind) {
    return db.insert("Test", {{"CliCode", client}, {"TstTypeNo", kind}, {"TstDel", 0}});
  }

  void handOver(const std::string& name, const std::string& lastName, const std::string& number,
                std::int64_t testCode = -1) {
    putSetting("NOAH Condition", "NOAHActive", "True");
    putSetting("Current NOAH Client", "Name", name);
    putSetting("Current NOAH Client", "MiddleName", "");
    putSetting("Current NOAH Client", "LastName", lastName);
    putSetting("Current NOAH Client", "CliNo", number);
    putSetting("Selected Orvalis Audiogram", "TestSelected", testCode == -1 ? "False" : "True");
    putSetting("Selected Orvalis Audiogram", "TestCode", static_cast<long long>(testCode));
  }

  // What the boxes said, for a failed expectation.
  std::string said() const {
    std::string all;
    for (const std::string& t : boxes_.texts()) all += "[" + t + "] ";
    return all;
  }

  TempProgramFolder folder_;
  ManualClock clock_;
  ScriptedMessageBoxes boxes_;

 private:
  Clock* previousClock_ = nullptr;
};

}  // namespace orvalis::testing
