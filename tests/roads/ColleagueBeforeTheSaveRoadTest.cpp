// Every kind of test save with a colleague's change before it: the window
// holds an unsaved test of the office's client and aid, another program on
// the same office deletes the client or the aid, or gives the aid to
// another client, and the person presses Save. Nothing is written, the box
// says what the other workstation did, and the window still holds the test
// as it showed it; Exit, with Yes to its save question, meets the same
// refusal and leaves the window open. The instrument kinds run against
// yarvix-instrument as its own program.
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <map>

#include "OfficeRows.h"
#include "RoadFixture.h"
#include "ansisession/AnsiSession.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/ui/ControlNames.h"
#include "support/BoxPicture.h"
#include "support/OfficeWriterProcess.h"
#include "support/ShownWindow.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// What another workstation does, as the office's own commands do it.
const std::vector<std::string> kClientDeleted = {"UPDATE Client SET CliDel = 1 WHERE CliCode = {client}",
                                                 "UPDATE CliAid SET CliCode = NULL WHERE CliCode = {client}",
                                                 "DELETE FROM Test WHERE CliCode = {client}"};
const std::vector<std::string> kAidDeleted = {"DELETE FROM Test WHERE CliAidCode = {aid}",
                                              "DELETE FROM AidRepair WHERE CliAidCode = {aid}",
                                              "DELETE FROM CliAid WHERE CliAidCode = {aid}"};
const std::vector<std::string> kAidGivenToBob = {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {aid}"};
const std::vector<std::string> kAidTakenBack = {"UPDATE CliAid SET CliCode = NULL WHERE CliAidCode = {aid}"};

class ColleagueBeforeTheSave;

struct TestSave {
  const char* name;
  const char* model;  // the analyzer the road needs, or none
  std::vector<std::string> analyzerOptions;
  // From the main menu to the window holding the unsaved test: the window.
  std::function<QWidget*(ColleagueBeforeTheSave&)> open;
  const char* save;  // the window's Save (menu item or button)
  const char* exit;  // its Exit, which asks about an unsaved test; none where nothing asks
  std::vector<std::string> colleague;
  const char* title;
  const char* saying;
};
void PrintTo(const TestSave& s, std::ostream* os) { *os << s.name; }

class ColleagueBeforeTheSave : public FreshLinkRoad, public ::testing::WithParamInterface<TestSave> {
 public:
  using FreshLinkRoad::office_;

  // A second client of the office, whom a colleague may give the aid.
  std::int64_t addBob() {
    EXPECT_TRUE(testing::commitFromAnotherProcess(
        db::currentDatabase()->path(), {"INSERT INTO Client (CliName, CliLastName, CliDel) VALUES ('Bob', 'Moss', 0)"}));
    return db::currentDatabase()->scalar("SELECT CliCode FROM Client WHERE CliName = 'Bob'").asInteger();
  }

  // The colleague's statements, committed by another program.
  void colleagueWrites(const std::vector<std::string>& statements) {
    std::vector<std::string> sql;
    for (std::string s : statements) {
      for (const auto& [name, key] : std::map<std::string, std::int64_t>{
               {"{client}", office_.client}, {"{aid}", office_.aid}, {"{bob}", bob_}, {"{test}", storedTest_}})
        for (std::size_t at; (at = s.find(name)) != std::string::npos;) s.replace(at, name.size(), std::to_string(key));
      sql.push_back(s);
    }
    ASSERT_TRUE(testing::commitFromAnotherProcess(db::currentDatabase()->path(), sql));
  }

  QWidget* windowOfNewAidTest(int launcherItem, const char* window) {
    if (!openTestMenuOnAid(office_) || !newAidTest(launcherItem)) return nullptr;
    return windows().find(window);
  }
  // Window I or the ANSI S3.42-1992 window with its test run on the analyzer.
  QWidget* runInWindowOfNewAidTest(int launcherItem, const char* window, const char* run) {
    QWidget* w = windowOfNewAidTest(launcherItem, window);
    return w && trigger(w, run) ? w : nullptr;
  }

  // Window I on a standard it has no launcher item of its own for: it comes
  // up for ACIC, the launcher's item then gives it its kind, and Get Current
  // Test reads the analyzer's result.
  QWidget* windowIGotKind(int launcherItem) {
    QWidget* w = windowOfNewAidTest(5, "ujoansi2");
    return w && newAidTest(launcherItem) && trigger(w, "mnuGet") ? w : nullptr;
  }

  std::int64_t bob_ = 0;
  std::int64_t storedTest_ = 0;
};

const TestSave kSaves[] = {
    {"AnAudiogramOfAClientAColleagueDeleted", nullptr, {},
     [](ColleagueBeforeTheSave& t) -> QWidget* {
       QWidget* w = openTestMenuOnClient(t.office_) && newClientTest("mnuAudio") ? windows().find(ui::kAudiogramWindow)
                                                                                 : nullptr;
       return w && typeThresholdsOfBothEars(w) ? w : nullptr;
     },
     "mnuaudsave", "Mnuaudexit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AStoredAudiogramAColleagueDeleted", nullptr, {},
     [](ColleagueBeforeTheSave& t) -> QWidget* {
       QWidget* w = openTestMenuOnClient(t.office_) && newClientTest("mnuAudio") ? windows().find(ui::kAudiogramWindow)
                                                                                 : nullptr;
       if (!w || !typeThresholdsOfBothEars(w) || !trigger(w, "mnuaudsave")) return nullptr;
       t.storedTest_ = db::currentDatabase()->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 1").asInteger();
       // A threshold changed after the save: the window holds an unsaved change.
       auto* right = findControl<QTableWidget>(w, "CrvGrid2");
       if (t.storedTest_ <= 0 || !right) return nullptr;
       right->setCurrentCell(2, 1);
       typeKeys(right, "25\r");
       return w;
     },
     // (Its Exit asks nothing: the change check finds no stored test to
     // compare with, and the refused Save has told the person already.)
     "mnuaudsave", nullptr, {"DELETE FROM Test WHERE TstCode = {test}"}, "Deleted by Another User",
     "deleted this test"},
    {"AFittingTestOfAClientAColleagueDeleted", nullptr, {},
     [](ColleagueBeforeTheSave& t) -> QWidget* {
       return openTestMenuOnClient(t.office_) && newClientTest("mnuDSL") ? windows().find(ui::kFittingWindow) : nullptr;
     },
     "mnuSave", "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AnAcicTestOfAnAidAColleagueGaveToBob", "KL82", {},
     [](ColleagueBeforeTheSave& t) { return t.runInWindowOfNewAidTest(5, "ujoansi2", "mnuRun"); }, "mnuSave",
     "mnuExit", kAidGivenToBob, "Changed by Another User", "This Aid is already belong to 'Bob Moss'"},
    {"AnAnsi87TestOfAClientAColleagueDeleted", "KL86", {"--state", "2"},
     [](ColleagueBeforeTheSave& t) { return t.windowIGotKind(2); }, "mnuSave", "mnuExit", kClientDeleted,
     "Deleted by Another User", "deleted this client"},
    {"AnAnsi96TestOfAnAidAColleagueGaveToBob", "KL82", {},
     [](ColleagueBeforeTheSave& t) { return t.windowIGotKind(4); }, "mnuSave", "mnuExit", kAidGivenToBob,
     "Changed by Another User", "This Aid is already belong to 'Bob Moss'"},
    {"AnIecTestOfAnAidAColleagueDeleted", "KL86", {},
     [](ColleagueBeforeTheSave& t) { return t.runInWindowOfNewAidTest(6, "ujoansi2", "mnuRun"); }, "mnuSave",
     "mnuExit", kAidDeleted, "Deleted by Another User", "deleted this hearing aid"},
    {"AnAnsi92TestOfAClientAColleagueDeleted", "KL86", {},
     [](ColleagueBeforeTheSave& t) { return t.runInWindowOfNewAidTest(3, "FrmAnsi92", "mnuRun"); }, "mnuSave",
     "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AResponseTestOfAClientAColleagueDeleted", "KL82", {},
     [](ColleagueBeforeTheSave& t) { return t.runInWindowOfNewAidTest(1, ui::kResponseCurvesWindow, "mnuGetCurves"); },
     "mnuSave", "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AnAnsiSessionOfAnAidAColleagueTookBack", "KL82", {"--state", "18"},
     [](ColleagueBeforeTheSave& t) -> QWidget* {
       QWidget* w = t.windowOfNewAidTest(4, "NewANSIForm");
       return w && click(w, "ansiGetButton") && ansi::ansiSession().osplMax > 0 ? w : nullptr;
     },
     "mnuSave", "mnuExit", kAidTakenBack, "Changed by Another User", "This Aid belongs to no client now."},
    {"ADirectionalTestOfAClientAColleagueDeleted", "Q5K", {},
     [](ColleagueBeforeTheSave& t) { return t.runInWindowOfNewAidTest(10, "CouplerDirectionalForm", "mnuGetTest"); },
     "mnuSave", "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AControlPanelTestOfAnAidAColleagueDeleted", "KL82", {},
     [](ColleagueBeforeTheSave& t) -> QWidget* {
       if (!openTestMenuOnAid(t.office_)) return nullptr;
       auto* panel = dynamic_cast<ui::CPanelMDI*>(openControlPanelOnNewAidTest());
       auto* start = panel ? findControl<QPushButton>(panel, "CmdStart") : nullptr;
       if (!start) return nullptr;
       start->click();
       // A few live readings, then STOP: the panel lists the measured curve.
       if (!waitUntil([&] { return panel->panel().tables.curveBuffer[0][40].level.has_value(); })) return nullptr;
       start->click();
       if (!waitUntil([&] { return start->text() == "START"; })) return nullptr;
       return findControl<QWidget>(panel, "CPanelfrm");
     },
     "Button(9)", nullptr, kAidDeleted, "Deleted by Another User", "deleted this hearing aid"},
};

TEST_P(ColleagueBeforeTheSave, NothingIsWrittenAndTheWindowKeepsItsTest) {
  const TestSave& save = GetParam();
  std::unique_ptr<testing::RoadInstrument> analyzer;
  if (save.model) analyzer = instrument(kFreshFolderCom, save.model, save.analyzerOptions);
  start();
  bob_ = addBob();
  QPointer<QWidget> window = save.open(*this);
  ASSERT_NE(window, nullptr) << said();
  letEventsRun();
  const testing::ShownWindow before = testing::shownIn(window);
  colleagueWrites(save.colleague);
  const OfficeRows afterColleague = officeRows();

  boxes_.clear();
  ASSERT_TRUE(trigger(window, save.save) || click(window, save.save)) << save.save;
  letEventsRun();
  ASSERT_FALSE(boxes_.asked().empty()) << "Save said nothing";
  EXPECT_EQ(boxes_.last().title, save.title) << said();
  EXPECT_NE(boxes_.last().text.find(save.saying), std::string::npos) << boxes_.last().text;
  EXPECT_NE(boxes_.last().text.find("so the test was not saved"), std::string::npos) << boxes_.last().text;
  const OfficeRows afterSave = officeRows();
  EXPECT_TRUE(afterSave == afterColleague) << "the save wrote:" << differences(afterColleague, afterSave);
  ASSERT_TRUE(window && window->isVisible()) << said();
  EXPECT_EQ(testing::shownDifferences(before, testing::shownIn(window)), "");

  if (!save.exit) return;
  // Exit asks about the unsaved test; Yes saves first and goes on only if
  // the save wrote.
  boxes_.clear();
  boxes_.thenAnswer(BoxAnswer::Yes);
  ASSERT_TRUE(trigger(window, save.exit));
  letEventsRun();
  ASSERT_GE(boxes_.asked().size(), 2u) << said();
  EXPECT_EQ(boxes_.last().title, save.title) << said();
  EXPECT_TRUE(officeRows() == afterColleague);
  ASSERT_TRUE(window && window->isVisible()) << "Exit closed the window";
  // No lets the test go.
  boxes_.thenAnswer(BoxAnswer::No);
  ASSERT_TRUE(trigger(window, save.exit));
  letEventsRun();
  EXPECT_TRUE(!window || !window->isVisible());
  EXPECT_TRUE(officeRows() == afterColleague);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfSave, ColleagueBeforeTheSave, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<TestSave>& info) { return std::string(info.param.name); });

// The road a person takes, the boxes the program's own: an audiogram typed
// on the client, the client deleted by another program, Save. The box is
// answered by its OK button; the window still shows the audiogram, and the
// office holds no test. The box and the window after it are kept as
// pictures (build/test-artefacts/colleague-before-the-save).
class ColleagueBeforeTheSaveAtTheBoxes : public RoadAtTheBoxes {};

TEST_F(ColleagueBeforeTheSaveAtTheBoxes, AnAudiogramOfADeletedClientIsRefusedAndStaysOnTheScreen) {
  QPointer<QWidget> audiogram = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(audiogram, nullptr);
  ASSERT_TRUE(typeThresholdsOfBothEars(audiogram));
  letEventsRun();
  const testing::ShownWindow typed = testing::shownIn(audiogram);
  ASSERT_TRUE(testing::commitFromAnotherProcess(
      db::currentDatabase()->path(), {"UPDATE Client SET CliDel = 1 WHERE CliCode = " + std::to_string(office_.client)}));

  const std::filesystem::path pictures = testing::artefactFolder("colleague-before-the-save");
  op_->beforeAnswer = [&](QMessageBox& box) {
    if (box.text().startsWith("Another user"))
      box.grab().save(QString::fromStdString((pictures / "refused-save-box.png").string()));
  };
  op_->answer("Another user has deleted this client", "OK");
  ASSERT_TRUE(trigger(audiogram, "mnuaudsave"));
  letEventsRun();
  const OperatorAtTheBoxes::SeenBox* told = op_->first("Another user has deleted this client");
  ASSERT_NE(told, nullptr) << op_->said();
  EXPECT_EQ(told->answer, "OK");
  EXPECT_EQ(told->text,
            "Another user has deleted this client since it was shown here, so the test was not saved. "
            "The test is still on the screen.");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ?", office_.client), 0);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveData WHERE ? > 0", 1), 0);
  ASSERT_TRUE(audiogram->isVisible());
  EXPECT_EQ(testing::shownDifferences(typed, testing::shownIn(audiogram)), "");
  audiogram->grab().save(QString::fromStdString((pictures / "audiogram-after-the-refused-save.png").string()));

  // Exit asks about the test; No lets it go.
  op_->answer("Do you want to save the new audiogram test?", "No");
  ASSERT_TRUE(trigger(audiogram, "Mnuaudexit"));
  ASSERT_TRUE(waitUntil([&] { return !audiogram || !audiogram->isVisible(); })) << op_->said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE ? > 0", 1), 0);
}

}  // namespace
}  // namespace orvalis::roads
