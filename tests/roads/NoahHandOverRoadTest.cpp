// The NOAH road from a brand-new program folder, with noah-host run as its
// own program: the module installed from the main program's NOAH tools (which
// tells it where the main program is), opened by the host on a client the
// office holds; a start while the host runs is a NOAH start on that client,
// and after the host is killed with the module open, the next start is an
// ordinary one: the main menu, and every client in the test menu. And the
// module, on a client the office held before NOAH, links it by its birth
// date; the program started from the module then opens on that client and
// the audiogram chosen in the module.
#include <QAction>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>

#include "NoahWithAnAudiogram.h"
#include "RoadFixture.h"
#include "../noah_roundtrip/OfficeAudiograms.h"
#include "support/BoxPicture.h"
#include "audiometry/AudiometryState.h"
#include "jet/Connection.h"
#include "logic/ModuleDocument.h"
#include "logic/ModuleModel.h"
#include "mapping/ActionData.h"
#include "mapping/ResetTemplates.h"
#include "noah/MemoryNoah.h"
#include "noah/ui/NoahWindows.h"
#include "shell/IniSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "testmenu/TestMenuState.h"
#include "window/NoahModuleWindow.h"

namespace orvalis::roads {
namespace {

namespace fs = std::filesystem;
using ui::findControl;
using ui::windows;

class NoahHandOverRoad : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    home_ = folder_ / "noah-home";
    ::setenv("NOAH_HOST_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    if (host_.state() != QProcess::NotRunning) {
      host_.kill();
      host_.waitForFinished(20000);
    }
    ::unsetenv("NOAH_HOST_HOME");
    RoadTest::TearDown();
  }

  QProcessEnvironment hostEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NOAH_HOST_HOME", QString::fromStdString(home_.string()));
    env.insert("ORVALIS_HOME", QString::fromStdString(folder_.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
  static QString hostProgram() { return QString::fromStdString((testing::buildDir() / "bin" / "noah-host").string()); }

  // The README's first step: the host set up with a client and a session.
  std::string setUpHost() {
    QProcess setUp;
    setUp.setProcessEnvironment(hostEnvironment());
    setUp.start(hostProgram(), {"--setup", "--add-client", "Ann", "Lee", "A-1", "--add-session", "1"});
    if (!setUp.waitForFinished(120000) || setUp.exitCode() != 0)
      return "noah-host --setup: " + setUp.readAllStandardError().toStdString();
    return {};
  }

  std::string handOver(const char* key) const {
    return ReadIniValue(settingsFilePathFor(folder_.path()), "NOAH Condition", key);
  }

  // The program ends; the next start begins from nothing loaded.
  void endProgram() {
    for (int round = 0; round < 5 && !windows().loadedNames().isEmpty(); ++round) {
      windows().unloadAll();
      letEventsRun();
    }
    ASSERT_TRUE(windows().loadedNames().isEmpty());
    shellState() = ShellState{};
    shellTables() = ShellTables{};
    navigator::testMenuState() = navigator::TestMenuState{};
  }

  // The program started anew, as a start from the module or the host is:
  // its test menu, when it opened one (a NOAH start), else null.
  QWidget* startAgain() {
    endProgram();
    if (::testing::Test::HasFatalFailure() || !ui::startProgram()) return nullptr;
    letEventsRun();
    QWidget* testMenu = windows().find("frmujotest");
    return testMenu && testMenu->isVisible() ? testMenu : nullptr;
  }

  // NOAH, with the client `data` current, and its session 1 holding one
  // audiogram made at `made`: `level` dB at 1000 Hz, left ear, air.
  static std::shared_ptr<noah::MemoryPlatform> noahWithAnAudiogram(const noah::ClientData& data,
                                                                   const noah::NoahDate& made, std::int16_t level) {
    auto record = std::make_unique<noahmodule::TAudioSession200>();
    noahmodule::clearAudioSession(*record);
    record->ToneTHRAudiogram[0].measCond.SignalOuput1 = noahmodule::so_ACL;
    record->ToneTHRAudiogram[0].Curve[0] =
        noahmodule::TTonePoint{1000, level, 0, noahmodule::kNoValue, noahmodule::ps_AlwaysResponse};
    return roads::noahWithAnAudiogram(data, made, *record);
  }

  // How many times the program was started, as the recorder noted.
  int programStarts() const {
    const fs::path log = folder_ / "program-start" / "starts.log";
    const std::string started = fs::exists(log) ? testing::readFile(log) : std::string();
    return static_cast<int>(std::count(started.begin(), started.end(), '\n'));
  }

  // A recorder where the module looks for the program: the file each start
  // the module makes is noted in.
  fs::path recordProgramStarts() {
    const fs::path recorder = folder_ / "program-start";
    fs::create_directories(recorder);
    testing::writeFile(recorder / kMainProgramFile,
                       "#!/bin/sh\necho started >> '" + (recorder / "starts.log").string() + "'\n");
    fs::permissions(recorder / kMainProgramFile, fs::perms::owner_all);
    WriteIniValue(shellState().settingsFilePath, "Orvalis System", "Program Path", recorder.string());
    return recorder / "starts.log";
  }

  // A row of a list chosen as a person chooses it: the list's current row,
  // selected alone.
  static bool chooseRow(QWidget& window, const char* name, int row) {
    auto* list = window.findChild<QListWidget*>(name);
    if (!list || list->count() <= row) return false;
    list->clearSelection();
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
    return true;
  }

  fs::path home_;
  QProcess host_;
};

TEST_F(NoahHandOverRoad, AKilledHostLeavesNoNoahStartBehind) {
  ASSERT_EQ(prepareProgramFolder(folder_.path(), office_), "");
  std::int64_t other = 0;
  {
    auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
    other = db->insert("Client", {{"CliName", "Bo"}, {"CliLastName", "Day"}, {"CliNo", "B-2"}, {"CliDel", 0}});
  }
  ASSERT_EQ(startAtTheMainMenu(), "") << said();

  // Tools > "NOAH 3 Tools" > "Install NOAH 3 Module", once the host is set up.
  ASSERT_EQ(setUpHost(), "");
  ASSERT_TRUE(trigger(windows().find(ui::kMainMenuWindow), "mnuNoahModule"));
  QWidget* tools = windows().find(ui::NOAHModInstall::kWindowName);
  ASSERT_NE(tools, nullptr);
  ASSERT_TRUE(click(tools, "BtTest(2)"));
  ASSERT_FALSE(boxes_.texts().empty());
  EXPECT_EQ(boxes_.texts().back(), "Orvalis NOAH Module installed into the NOAH system successfully.");
  const fs::path programPath = ReadIniValue(shellState().settingsFilePath, "Orvalis System", "Program Path");
  EXPECT_TRUE(fs::is_regular_file(programPath / kMainProgramFile)) << programPath;

  // The host opens the module on its client; the module hands the client over.
  host_.setProcessEnvironment(hostEnvironment());
  host_.start(hostProgram(), {"--client", "1", "--session", "1", "--open", "95", "34"});
  ASSERT_TRUE(host_.waitForStarted(20000));
  // The client's number is the last key the module writes.
  const auto handedOver = [&] {
    return handOver("NOAHActive") == "True" &&
           ReadIniValue(settingsFilePathFor(folder_.path()), "Current NOAH Client", "CliNo") == "A-1";
  };
  ASSERT_TRUE(waitUntil([&] { return handedOver() || host_.state() == QProcess::NotRunning; }, 120))
      << host_.readAllStandardError().toStdString();
  ASSERT_EQ(host_.state(), QProcess::Running) << host_.readAllStandardError().toStdString();

  // A start while the host runs is a NOAH start: the test menu on its client.
  ASSERT_NE(startAgain(), nullptr) << said();
  QWidget* menu = windows().find(ui::kMainMenuWindow);
  EXPECT_TRUE(menu == nullptr || !menu->isVisible());
  endProgram();

  // The host is killed (SIGKILL) with the module open: it never withdraws the
  // hand-over.
  host_.kill();
  ASSERT_TRUE(host_.waitForFinished(20000));
  EXPECT_EQ(host_.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(handOver("NOAHActive"), "True");

  // The next start is an ordinary one, and the test menu holds every client.
  ASSERT_EQ(startAtTheMainMenu(), "") << said();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr) << said();
  const auto& outline = navigator::testMenuState().clientOutline;
  EXPECT_GE(outline.find(2, office_.client), 0);
  EXPECT_GE(outline.find(2, other), 0);
}


// Two Ann Lees in the office from before NOAH, neither with a number, born
// on other days; NOAH's Ann Lee is the younger. The module, on her,
// exports her session's audiogram: the client copy takes the office client
// born on her birth day, without a question, and keeps her NOAH number on
// it. The module then lists that client's audiograms, and "View Audiogram
// in Orvalis" on the one chosen hands the client and the test over: the
// program's start opens the test menu on that client and the audiogram
// window on that test. The module's window is shown here as the host's
// copy of the module shows it, and the person chooses and clicks in it;
// the module starts the program as a process of its own, which this test
// cannot look into, so a recorder at the program's path notes the start
// and the test starts the assembled program in its own process on the
// hand-over the module left.
TEST_F(NoahHandOverRoad, AClientLinkedByItsBirthDateOpensOnTheAudiogramChosen) {
  ASSERT_EQ(prepareEmptyProgramFolder(folder_.path()), "");
  std::int64_t elder = 0, ann = 0;
  {
    auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
    elder = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1931-02-02"}, {"CliDel", 0}});
    ann = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1961-05-06"}, {"CliDel", 0}});
  }
  ASSERT_EQ(startAtTheMainMenu(), "") << said();

  // NOAH, with Ann Lee and her session's audiogram.
  noah::ClientData data;
  data.firstName = "Ann";
  data.lastName = "Lee";
  data.number = "A-1";
  data.birthDate = noah::NoahDate{1961, 5, 6, 0, 0, 0};
  auto platform = noahWithAnAudiogram(data, noah::NoahDate{2004, 3, 15, 14, 30, 0}, 400);
  const fs::path starts = recordProgramStarts();

  noahmodule::ModuleModel module;
  module.platform = std::make_shared<noah::MemoryFactory>(platform);
  noahmodule::NoahModuleWindow window(module);
  noahmodule::documentStartUp(module, (folder_ / "NOAHModule").string());
  window.show();
  letEventsRun();
  const auto choose = [&](const char* name, int row) { return chooseRow(window, name, row); };
  ASSERT_TRUE(choose("List2", 0)) << said();
  ASSERT_TRUE(choose("List1", 0)) << said();
  boxes_.alwaysAnswer("Continue?", BoxAnswer::Yes);
  ASSERT_TRUE(click(&window, "BtTest")) << said();
  auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
  EXPECT_EQ(db->scalar("SELECT IFNULL(CliNo, '') FROM Client WHERE CliCode = ?", {ann}).asText(), "A-1");
  EXPECT_EQ(db->scalar("SELECT IFNULL(CliNo, '') FROM Client WHERE CliCode = ?", {elder}).asText(), "");
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client WHERE CliName = 'Ann'").asInteger(), 2);
  const jet::Value test = db->scalar("SELECT TstCode FROM Test WHERE CliCode = ? AND TstTypeNo = 1", {ann});
  ASSERT_FALSE(test.isNull()) << said();
  for (const std::string& text : boxes_.texts())
    EXPECT_EQ(text.find("Do you want to enter a new client"), std::string::npos) << text;

  // The module lists her audiograms; View on the one chosen.
  ASSERT_EQ(module.List3.entries.size(), 1u) << said();
  EXPECT_EQ(module.List3.entries[0].itemData, test.asInteger());
  ASSERT_TRUE(choose("List3", 0)) << said();
  window.grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "noah-module-on-linked-client.png").string()));
  ASSERT_TRUE(click(&window, "SSCommand2")) << said();
  ASSERT_TRUE(waitUntil([&] { return fs::exists(starts); })) << said();
  EXPECT_EQ(handOver("NOAHActive"), "True");

  // The program's start on the hand-over, while the module is open.
  ASSERT_NE(startAgain(), nullptr) << said();
  QWidget* audiogramWindow = windows().find(ui::kAudiogramWindow);
  ASSERT_NE(audiogramWindow, nullptr) << said();
  EXPECT_TRUE(audiogramWindow->isVisible());
  EXPECT_EQ(audiometry::audiometryState().currentClientCode, ann);
  EXPECT_EQ(audiometry::audiometryState().currentTestCode, test.asInteger());
  audiogramWindow->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "noah-start-on-linked-client.png").string()));
  endProgram();
  noahmodule::documentShutDown(module);
}

// An office audiogram sent to NOAH with the module's "Import Audiogram To
// NOAH" and brought back with "Export Audiogram To Orvalis": the way back
// knows it, says so, and stores no second test, however often it is
// brought back; "View Audiogram in Orvalis" on the office's one test starts
// the program on it, and the audiogram window shows every value.
TEST_F(NoahHandOverRoad, AnAudiogramSentToNoahAndBackOpensAsItWasSent) {
  ASSERT_EQ(prepareEmptyProgramFolder(folder_.path()), "");
  std::int64_t ann = 0;
  {
    auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
    ann = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "A-1"}, {"CliDel", 0}});
  }
  ASSERT_EQ(startAtTheMainMenu(), "") << said();
  const testing::OfficeAudiogram& audiogram = testing::officeAudiograms().front();
  const std::int32_t original = testing::saveOfficeAudiogram(audiogram, static_cast<std::int32_t>(ann));
  ASSERT_GT(original, 0) << said();

  // NOAH, with Ann Lee in a session of her own.
  auto platform = std::make_shared<noah::MemoryPlatform>();
  noah::ClientData data;
  data.firstName = "Ann";
  data.lastName = "Lee";
  data.number = "A-1";
  auto noahAnn = platform->addClient(data);
  auto session = noahAnn->memorySessions()->addSession(1, noah::NoahDate{2024, 5, 6, 9, 0, 0});
  platform->currentClient = noahAnn;
  platform->currentSession = session;
  const fs::path starts = recordProgramStarts();

  noahmodule::ModuleModel module;
  module.platform = std::make_shared<noah::MemoryFactory>(platform);
  noahmodule::NoahModuleWindow window(module);
  noahmodule::documentStartUp(module, (folder_ / "NOAHModule").string());
  window.show();
  letEventsRun();
  const auto choose = [&](const char* name, int row) { return chooseRow(window, name, row); };
  auto* tabs = window.findChild<QTabWidget*>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  boxes_.alwaysAnswer("Continue?", BoxAnswer::Yes);
  tabs->setCurrentIndex(1);
  ASSERT_TRUE(choose("List3", 0)) << said();
  ASSERT_TRUE(click(&window, "impAudCmd")) << said();
  tabs->setCurrentIndex(0);
  ASSERT_TRUE(choose("List2", 0)) << said();
  ASSERT_TRUE(choose("List1", 0)) << said();
  window.grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "noah-module-audiogram-sent.png").string()));
  ASSERT_TRUE(click(&window, "BtTest")) << said();
  const std::string known = "The NOAH audiogram of 2024/04/01 09:00 was sent to NOAH from the Orvalis database, "
                            "where it is the audiometric test of 2024/04/01 09:00 of the client Ann Lee (Client Code: " +
                            std::to_string(ann) + "): it was not stored again.";
  ASSERT_EQ(boxes_.last().text, known) << said();
  testing::saveBoxPicture(boxes_.last(), testing::artefactFolder("roads") / "noah-sent-from-the-office-box.png");
  // Once more: the same.
  ASSERT_TRUE(click(&window, "BtTest")) << said();
  ASSERT_EQ(boxes_.last().text, known) << said();
  tabs->setCurrentIndex(1);
  ASSERT_EQ(module.List3.entries.size(), 1u) << said();
  const std::int32_t cameBack = module.List3.entries[0].itemData;
  EXPECT_EQ(cameBack, original);
  ASSERT_TRUE(choose("List3", 0)) << said();
  window.grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "noah-module-audiogram-back.png").string()));
  ASSERT_TRUE(click(&window, "SSCommand2")) << said();
  ASSERT_TRUE(waitUntil([&] { return fs::exists(starts); })) << said();

  ASSERT_NE(startAgain(), nullptr) << said();
  auto* audiogramWindow = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(audiogramWindow, nullptr) << said();
  EXPECT_EQ(audiometry::audiometryState().currentTestCode, cameBack);
  EXPECT_EQ(testing::shownValues(audiogramWindow->screen()), testing::expectedValues(audiogram, false));
  // An audiogram with values a NOAH audiogram has no place for: the module names them.
  const testing::OfficeAudiogram& targets = testing::officeAudiograms().back();
  ASSERT_GT(testing::saveOfficeAudiogram(targets, static_cast<std::int32_t>(ann)), 0) << said();
  ASSERT_TRUE(click(&window, "impRefresh")) << said();
  ASSERT_TRUE(choose("List3", 1)) << said();
  ASSERT_TRUE(click(&window, "impAudCmd")) << said();
  ASSERT_NE(boxes_.last().text.find("was sent to NOAH without these values"), std::string::npos) << said();
  testing::saveBoxPicture(boxes_.last(), testing::artefactFolder("roads") / "noah-values-not-sent-box.png");
  // Its pages as a person turns to them, from the View menu.
  for (const char* page : {"mnuAudCurves", "mnuData1", "mnuSpeech", "mnuSoundField"}) {
    ASSERT_TRUE(trigger(audiogramWindow, page)) << page;
    letEventsRun();
    audiogramWindow->grab().save(QString::fromStdString(
        (testing::artefactFolder("roads") / (std::string("noah-audiogram-back-") + page + ".png")).string()));
  }
  endProgram();
  noahmodule::documentShutDown(module);
}

// The office's own John Smith no. 7, born 1940, with an audiogram; NOAH's
// John Smith 7 is born 1950-01-02. The module's office list of NOAH's man
// stays empty, and "Start Orvalis" opens no client: the program takes the
// 1940 man for another person too. The person copies NOAH's audiogram,
// answering that NOAH's man is another (Enter would have taken the client
// here); the list then shows his audiogram, and "View Audiogram in Orvalis"
// opens him on it, not his namesake.
TEST_F(NoahHandOverRoad, TheClientNoahChoseOpensNotANamesakeHoldingTheNumber) {
  ASSERT_EQ(prepareEmptyProgramFolder(folder_.path()), "");
  std::int64_t elder = 0;
  {
    auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
    elder = db->insert("Client", {{"CliName", "John"},
                                  {"CliLastName", "Smith"},
                                  {"CliNo", "7"},
                                  {"CliBirthDate", "1940-03-03"},
                                  {"CliDel", 0}});
    db->insert("Test", {{"CliCode", elder}, {"TstTypeNo", 1}, {"TstDate", "2019-05-05"}, {"TstDel", 0}});
  }
  ASSERT_EQ(startAtTheMainMenu(), "") << said();

  noah::ClientData data;
  data.firstName = "John";
  data.lastName = "Smith";
  data.number = "7";
  data.birthDate = noah::NoahDate{1950, 1, 2, 0, 0, 0};
  auto platform = noahWithAnAudiogram(data, noah::NoahDate{2023, 6, 6, 10, 0, 0}, 300);
  recordProgramStarts();

  noahmodule::ModuleModel module;
  module.platform = std::make_shared<noah::MemoryFactory>(platform);
  noahmodule::NoahModuleWindow window(module);
  noahmodule::documentStartUp(module, (folder_ / "NOAHModule").string());
  window.show();
  letEventsRun();
  EXPECT_TRUE(module.List3.entries.empty()) << said();

  // "Start Orvalis": the program opens no client.
  ASSERT_TRUE(click(&window, "SSCommand1")) << said();
  ASSERT_TRUE(waitUntil([&] { return programStarts() == 1; })) << said();
  EXPECT_EQ(startAgain(), nullptr) << said();
  // The splash's time over, the main menu shows.
  auto* menu = dynamic_cast<ui::FormMain1*>(windows().find(ui::kMainMenuWindow));
  ASSERT_NE(menu, nullptr) << said();
  menu->Timer1_Timer();
  letEventsRun();
  EXPECT_TRUE(menu->isVisible());
  endProgram();

  ASSERT_TRUE(chooseRow(window, "List2", 0)) << said();
  ASSERT_TRUE(chooseRow(window, "List1", 0)) << said();
  boxes_.alwaysAnswer("Continue?", BoxAnswer::Yes);
  boxes_.alwaysAnswer("Do you want to enter a new client with the same name?", BoxAnswer::Yes);
  const std::size_t before = boxes_.count();
  ASSERT_TRUE(click(&window, "BtTest")) << said();
  bool asked = false;
  for (std::size_t i = before; i < boxes_.count(); ++i)
    if (boxes_.texts()[i].find("Do you want to enter a new client with the same name?") != std::string::npos) {
      asked = true;
      EXPECT_EQ(boxes_.asked()[i].style.defaultButton, 2) << "Enter would add the person twice";
    }
  EXPECT_TRUE(asked) << said();
  auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
  const jet::Value younger =
      db->scalar("SELECT CliCode FROM Client WHERE CliName = 'John' AND CliBirthDate = '1950-01-02' AND CliNo = '7'");
  ASSERT_FALSE(younger.isNull()) << said();
  const jet::Value test = db->scalar("SELECT TstCode FROM Test WHERE CliCode = ? AND TstTypeNo = 1", {younger});
  ASSERT_FALSE(test.isNull()) << said();
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {elder}).asInteger(), 1);

  // The list shows NOAH's man's audiogram; View opens him on it.
  ASSERT_EQ(module.List3.entries.size(), 1u) << said();
  EXPECT_EQ(module.List3.entries[0].itemData, test.asInteger());
  ASSERT_TRUE(chooseRow(window, "List3", 0)) << said();
  ASSERT_TRUE(click(&window, "SSCommand2")) << said();
  ASSERT_TRUE(waitUntil([&] { return programStarts() == 2; })) << said();
  ASSERT_NE(startAgain(), nullptr) << said();
  QWidget* audiogramWindow = windows().find(ui::kAudiogramWindow);
  ASSERT_NE(audiogramWindow, nullptr) << said();
  EXPECT_TRUE(audiogramWindow->isVisible());
  EXPECT_EQ(audiometry::audiometryState().currentClientCode, younger.asInteger());
  EXPECT_EQ(audiometry::audiometryState().currentTestCode, test.asInteger());
  audiogramWindow->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "noah-start-not-on-namesake.png").string()));
  endProgram();
  noahmodule::documentShutDown(module);
}

}  // namespace
}  // namespace orvalis::roads
