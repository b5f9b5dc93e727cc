// Every kind of stored record a window opens, stored as a person stores it
// or brought in by the older program's import, opened again in its window
// and saved without a change: the office file holds the same rows
// afterwards as before. The instrument kinds run
// against yarvix-instrument as its own program.
//
// A save that rewrites a test's curves gives them new keys; the comparison
// numbers every table's own keys, and the columns that name them, by their
// order, so a rewrite that stores what it read compares equal and any
// changed value does not.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "OfficeRows.h"
#include "OldTableLayouts.h"
#include "RoadFixture.h"
#include "link/CommandLayer.h"
#include "link/LinkState.h"
#include "ansisession/AnsiSession.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingState.h"
#include "office/OfficeKinds.h"
#include "office/OfficeManager.h"
#include "office/aids/ui/AidDetailsForm.h"
#include "office/aids/ui/AidRepairFrm.h"
#include "office/services/ui/CliServicesForm.h"
#include "office/ui/FrmDataEnter.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowNames.h"
#include "shell/windows/FormMain1.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// ---- the roads of each kind -----------------------------------------------------

void flush() { letEventsRun(); }

ui::FrmDataEnter* openOfficeManager() { return dynamic_cast<ui::FrmDataEnter*>(roads::openOfficeManager()); }

void typeInto(QWidget* window, const char* name, const QString& text) {
  auto* box = findControl<QLineEdit>(window, name);
  ASSERT_NE(box, nullptr) << name;
  box->selectAll();
  box->insert(text);
}

void typeMemo(QWidget* window, const char* name, const QString& text) {
  auto* box = findControl<QPlainTextEdit>(window, name);
  ASSERT_NE(box, nullptr) << name;
  box->setPlainText(text);
}

class OpenAndSave : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    // Each record starts in a program as fresh as a new process: no test
    // menu position left from an earlier road.
    freshTestMenuAndLink();
  }

  // The office file before the record is opened, then after its Save.
  void expectUnchangedBy(const std::function<void()>& openAndSave) {
    const auto before = officeRows();
    boxes_.clear();
    openAndSave();
    flush();
    const auto after = officeRows();
    EXPECT_TRUE(before == after) << "the office file changed:" << differences(before, after) << "\n" << said();
  }

  // ---- clients, aids, repairs, services ----
  std::int64_t storeClient() {
    ui::FrmDataEnter* office = openOfficeManager();
    EXPECT_NE(office, nullptr);
    if (!office) return 0;
    trigger(office, "mnuNew");
    typeInto(office, "CName", "Mária");
    typeInto(office, "LastName", "O'Neil");
    typeInto(office, "CliNo", "C-1042");
    typeInto(office, "Text10", "12 Elm Street");
    typeInto(office, "Text8", "Springfield");
    typeInto(office, "Text9", "IL");
    typeInto(office, "Zip", "62704");
    typeInto(office, "Text12", "USA");
    typeInto(office, "PText1(0)", "217 555 0101");
    typeInto(office, "Text16", "maria@example.org");
    typeInto(office, "CliPhysician", "Dr. Ng");
    trigger(office, "mnuSave");
    const std::int64_t code =
        db::currentDatabase()->scalar("SELECT CliCode FROM Client WHERE CliLastName = ?", {"O'Neil"}).asInteger();
    trigger(office, "mnuexit");
    return code;
  }

  // The test menu on the client: where closing a client's test window
  // leaves a person, or the main menu's Test.
  bool testMenuOnTheClient() {
    if (QWidget* menu = windows().find(ui::kTestMenuWindow); menu && menu->isVisible()) return true;
    return openTestMenuOnClient(office_) != nullptr;
  }

  // The test menu on an aid: where closing one of its test windows leaves a
  // person, or the main menu's Test.
  bool testMenuOnTheAid(const RoadOffice& office) {
    QWidget* menu = windows().find(ui::kTestMenuWindow);
    if (!menu || !menu->isVisible()) return openTestMenuOnAid(office) != nullptr;
    auto& outline = navigator::testMenuState().aidOutline;
    const int row = outline.find(2, office.aid);
    if (row >= 0) outline.select(row);
    return row >= 0;
  }

  // ---- coupler tests ----
  std::int64_t storeWindowITest(int launcherItem, const char* window) {
    if (!openTestMenuOnAid(office_) || !newAidTest(launcherItem)) return 0;
    QWidget* w = windows().find(window);
    if (!w || !trigger(w, "mnuRun") || !trigger(w, "mnuSave")) return 0;
    const std::int64_t test = navigator::testMenuState().currentTestCode;
    trigger(w, "mnuExit");
    return test;
  }
  void openAndSaveAidTest(std::int64_t test, const char* window) {
    ASSERT_TRUE(openStoredAidTest(test)) << said();
    QWidget* w = windows().find(window);
    ASSERT_NE(w, nullptr) << said();
    ASSERT_TRUE(trigger(w, "mnuSave")) << said();
  }
};

TEST_F(OpenAndSave, AClientOpenedAndSavedInTheOfficeManager) {
  start();
  const std::int64_t client = storeClient();
  ASSERT_GT(client, 0) << said();
  expectUnchangedBy([&] {
    ui::FrmDataEnter* office = openOfficeManager();
    ASSERT_NE(office, nullptr);
    ASSERT_TRUE(office->model().showRecord(office::kClient, client));
    flush();
    ASSERT_TRUE(trigger(office, "mnuSave"));
  });
}

TEST_F(OpenAndSave, AnAidAndARepairOpenedAndSavedInTheirWindows) {
  start();
  ui::FrmDataEnter* office = openOfficeManager();
  ASSERT_NE(office, nullptr);
  office::OfficeManager& manager = office->model();
  const std::int64_t model = db::currentDatabase()->scalar("SELECT AidCode FROM HearingAid").asInteger();
  auto* tabs = findControl<QTabWidget>(office, "SSTab1");
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(office::kAidModel);
  flush();
  ASSERT_TRUE(manager.showRecord(office::kAidModel, model));
  manager.addHearingAid();
  flush();
  auto* aidWindow = windows().find(ui::AidDetailsForm::kWindowName);
  ASSERT_NE(aidWindow, nullptr) << said();
  typeInto(aidWindow, "ASerialNo", "S-4711");
  typeMemo(aidWindow, "AComment", "Open fit, thin tube.");
  findControl<QComboBox>(aidWindow, "AEar")->setEditText("L");
  ASSERT_TRUE(trigger(aidWindow, "mnuSave")) << said();
  const std::int64_t aid =
      db::currentDatabase()->scalar("SELECT CliAidCode FROM CliAid WHERE AidSerialNo = 'S-4711'").asInteger();
  ASSERT_GT(aid, 0) << said();
  manager.OpenRepair();
  flush();
  auto* repairs = dynamic_cast<ui::AidRepairFrm*>(windows().find(ui::AidRepairFrm::kWindowName));
  ASSERT_NE(repairs, nullptr) << said();
  typeMemo(repairs, "AComment", "Receiver replaced under warranty.");
  repairs->runRepairCommand("save");
  ASSERT_EQ(countRows("SELECT COUNT(*) FROM AidRepair WHERE CliAidCode = ?", aid), 1) << said();
  repairs->close();
  aidWindow->close();
  flush();

  expectUnchangedBy([&] {
    manager.editHearingAid();
    flush();
    QWidget* reopened = windows().find(ui::AidDetailsForm::kWindowName);
    ASSERT_NE(reopened, nullptr) << said();
    ASSERT_TRUE(trigger(reopened, "mnuSave")) << said();
  });
  expectUnchangedBy([&] {
    manager.OpenRepair();
    flush();
    auto* reopened = dynamic_cast<ui::AidRepairFrm*>(windows().find(ui::AidRepairFrm::kWindowName));
    ASSERT_NE(reopened, nullptr) << said();
    ASSERT_NE(reopened->book().current(), nullptr);
    reopened->runRepairCommand("save");
  });
}

TEST_F(OpenAndSave, AServiceChargeOpenedAndSavedInItsEntryWindow) {
  start();
  ui::FrmDataEnter* office = openOfficeManager();
  ASSERT_NE(office, nullptr);
  ASSERT_TRUE(office->model().showRecord(office::kClient, office_.client));
  ASSERT_TRUE(trigger(office, "mnuCliServices"));
  ui::CliServicesForm* services = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<ui::CliServicesForm*>(w)) services = f;
  ASSERT_NE(services, nullptr) << said();
  bool entered = false;
  QTimer::singleShot(0, [&] {
    QWidget* entry = QApplication::activeModalWidget();
    ASSERT_NE(entry, nullptr);
    entered = true;
    findControl<QRadioButton>(entry, "SSOption5(0)")->click();
    auto* type = findControl<QComboBox>(entry, "STypeList");
    if (type && type->count() > 1) type->setCurrentIndex(1);
    findControl<QLineEdit>(entry, "sCharge")->setText("125.50");
    findControl<QPlainTextEdit>(entry, "SComment")->setPlainText("Annual check and cleaning.");
    findControl<QPushButton>(entry, "SSCommand12")->click();
    findControl<QPushButton>(entry, "SSCommand8")->click();
  });
  ASSERT_TRUE(click(services, "SSCommand11"));
  ASSERT_TRUE(entered);
  ASSERT_EQ(countRows("SELECT COUNT(*) FROM Services WHERE CliCode = ?", office_.client), 1) << said();

  expectUnchangedBy([&] {
    auto* list = findControl<QTreeWidget>(services, "ListView1");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    bool edited = false;
    QTimer::singleShot(0, [&] {
      QWidget* entry = QApplication::activeModalWidget();
      ASSERT_NE(entry, nullptr);
      edited = true;
      findControl<QPushButton>(entry, "SSCommand12")->click();
      findControl<QPushButton>(entry, "SSCommand8")->click();
    });
    ASSERT_TRUE(click(services, "SSCommand12"));
    ASSERT_TRUE(edited);
  });
  click(services, "SSCommand8");
}

TEST_F(OpenAndSave, AFittingTestOfBothEarsOpenedAndSaved) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  start();
  ASSERT_TRUE(openTestMenuOnClient(office_) && newClientTest("mnuDSL")) << said();
  QWidget* fitting = windows().find(ui::kFittingWindow);
  ASSERT_NE(fitting, nullptr);
  // The RECD of the right ear measured on the analyzer and written to the
  // session: RE to 2cc becomes "Measured".
  fittingState().session.DSLCurrentEar = 1;
  ASSERT_TRUE(trigger(fitting, "mnuGetRECD"));
  QWidget* recd = windows().find("FrmRECD");
  ASSERT_NE(recd, nullptr) << said();
  ASSERT_TRUE(click(recd, "BtTest(2)"));
  ASSERT_TRUE(click(recd, "BtWrite")) << said();
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test =
      db::currentDatabase()->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 15").asInteger();
  ASSERT_GT(test, 0) << said();
  ASSERT_EQ(countRows("SELECT COUNT(*) FROM DSLTest WHERE TstCode = ? AND DSLRECD = 1", test), 1) << said();
  ASSERT_TRUE(trigger(fitting, "mnuExit"));

  expectUnchangedBy([&] {
    ASSERT_TRUE(testMenuOnTheClient());
    ASSERT_TRUE(openStoredClientTest(test)) << said();
    QWidget* reopened = windows().find(ui::kFittingWindow);
    ASSERT_NE(reopened, nullptr) << said();
    ASSERT_TRUE(trigger(reopened, "mnuSave")) << said();
  });
}

TEST_F(OpenAndSave, AnAudiogramOfBothEarsOpenedAndSaved) {
  QWidget* audiogram = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(audiogram, nullptr);
  ASSERT_TRUE(typeThresholdsOfBothEars(audiogram));
  ASSERT_TRUE(trigger(audiogram, "mnuaudsave")) << said();
  const std::int64_t test =
      db::currentDatabase()->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 1").asInteger();
  ASSERT_GT(test, 0) << said();
  ASSERT_GE(countRows("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ?", test), 14)
      << said();
  ASSERT_TRUE(trigger(audiogram, "Mnuaudexit"));
  expectUnchangedBy([&] {
    ASSERT_TRUE(testMenuOnTheClient());
    ASSERT_TRUE(openStoredClientTest(test)) << said();
    QWidget* reopened = windows().find(ui::kAudiogramWindow);
    ASSERT_NE(reopened, nullptr) << said();
    ASSERT_TRUE(trigger(reopened, "mnuaudsave")) << said();
  });
}

TEST_F(OpenAndSave, AControlPanelTestOpenedAndSaved) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  navigator::runTestMenuCommand("new", 1);
  flush();
  ASSERT_TRUE(trigger(windows().find("HitTest2"), "mnuControlPanel")) << said();
  auto* panel = dynamic_cast<ui::CPanelMDI*>(windows().find("CPanelMDI"));
  ASSERT_NE(panel, nullptr) << said();
  auto* start = findControl<QPushButton>(panel, "CmdStart");
  ASSERT_NE(start, nullptr);
  start->click();
  ASSERT_TRUE(waitUntil([&] { return start->text() == "STOP"; })) << said();
  // A few live readings, then STOP: the panel lists the measured curve.
  ASSERT_TRUE(waitUntil([&] { return panel->panel().tables.curveBuffer[0][40].level.has_value(); })) << said();
  start->click();
  ASSERT_TRUE(waitUntil([&] { return start->text() == "START"; })) << said();
  ASSERT_TRUE(trigger(findControl<QWidget>(panel, "CPanelfrm"), "Button(9)")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  ASSERT_GT(countRows("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ?", test), 0)
      << said();
  panel->close();
  flush();
  expectUnchangedBy([&] { openAndSaveAidTest(test, ui::kResponseCurvesWindow); });
}

struct WindowIKind {
  const char* name;
  const char* model;
  int launcherItem;
  const char* window;
};
void PrintTo(const WindowIKind& c, std::ostream* os) { *os << c.name; }

class WindowIKinds : public OpenAndSave, public ::testing::WithParamInterface<WindowIKind> {};

TEST_P(WindowIKinds, ACapturedTestOpenedAndSaved) {
  const WindowIKind& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, c.model);
  start();
  const std::int64_t test = storeWindowITest(c.launcherItem, c.window);
  ASSERT_GT(test, 0) << said();
  expectUnchangedBy([&] { openAndSaveAidTest(test, c.window); });
}

INSTANTIATE_TEST_SUITE_P(EachKind, WindowIKinds,
                         ::testing::Values(WindowIKind{"ACIC", "KL82", 5, "ujoansi2"},
                                           WindowIKind{"IEC", "KL86", 6, "ujoansi2"},
                                           WindowIKind{"JIS", "KL86", 7, "ujoansi2"},
                                           WindowIKind{"ANSI92", "KL86", 3, "FrmAnsi92"}),
                         [](const ::testing::TestParamInfo<WindowIKind>& info) { return std::string(info.param.name); });

TEST_F(OpenAndSave, AnAnsiSessionOpenedAndSaved) {
  // A KL82 that has run its ANSI S3.22-1996 sequence: Get reads its result.
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--state", "18"});
  start();
  ASSERT_TRUE(openTestMenuOnAid(office_) && newAidTest(4)) << said();
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(click(session, "ansiGetButton"));
  ASSERT_GT(ansi::ansiSession().osplMax, 0.0f) << said();
  ASSERT_TRUE(trigger(session, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  ASSERT_TRUE(trigger(session, "mnuExit"));
  expectUnchangedBy([&] { openAndSaveAidTest(test, "NewANSIForm"); });
}

TEST_F(OpenAndSave, ADirectionalTestOpenedAndSaved) {
  auto analyzer = instrument(kFreshFolderCom, "Q5K");
  start();
  ASSERT_TRUE(openTestMenuOnAid(office_) && newAidTest(10)) << said();
  QWidget* polar = windows().find("CouplerDirectionalForm");
  ASSERT_NE(polar, nullptr);
  ASSERT_TRUE(trigger(polar, "mnuGetTest"));
  ASSERT_TRUE(trigger(polar, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  ASSERT_GT(countRows("SELECT COUNT(*) FROM PolarTestCurveData JOIN PolarTestCurves USING (PolarTstCurvesCode) "
                      "JOIN PolarTest USING (PolarTstCode) WHERE PolarTest.TstCode = ?",
                      test),
            0)
      << said();
  ASSERT_TRUE(trigger(polar, "mnuExit"));
  expectUnchangedBy([&] { openAndSaveAidTest(test, "CouplerDirectionalForm"); });
}

// The older program's folder with one client and one aid, and a test of each
// kind the older import brings: curve tests (a coupler test, a real-ear test,
// a target) whose curves hold the raw flag words and levels the older
// program kept and no header words, an ANSI S3.22-1987 and an IEC test with
// their parameters and curves.
void writeOlderFolder(const std::filesystem::path& old) {
  using testing::curve;
  using testing::DbfWriter;
  std::filesystem::create_directories(old);
  testing::clientTable().row({"C1", "Vance, Ida", "8 ELM ST", "DAYTON, OH 45402"}).write(old / "Client.dbf");
  testing::instrsTable().row({"Q5", "S-OLD", "BTE", "R", "13", "", "", "C1", "A1"}).write(old / "Instrs.dbf");
  testing::testTable()
      .row({"A1", "T10", "10", "20030405"})
      .row({"A1", "T03", "03", "20030406"})
      .row({"A1", "T05", "05", "20030407"})
      .row({"A1", "T06", "06", "20030408"})
      .row({"A1", "T07", "07", "20030409"})
      .write(old / "Test.dbf");
  // Levels and gains of a curve test, raised by `lift` dB so that each
  // opened test's curves are told from the others'.
  auto curveLevels = [](int lift, std::vector<std::string>& levels, std::vector<std::string>& gains) {
    levels.clear();
    gains.clear();
    for (int p = 0; p < 64; ++p) {
      levels.push_back(std::to_string(80 + lift + p % 30) + ".5");
      gains.push_back(std::to_string(20 + lift + p % 15));
    }
  };
  std::vector<std::string> levels, gains;
  DbfWriter curves(testing::curveFields());
  int lift = 0;
  for (const char* test : {"T10", "T03", "T05"}) {
    curveLevels(lift, levels, gains);
    lift += 10;
    // kind, subtype, flags, two header words, source, peak, noise, RMS, number
    curves.row(curve({test, "SS", "2", "400", "12", "7", "90", "110", "0", "3", "1"}, levels));
    curves.row(curve({test, "RS", "", "400", "", "", "60", "", "", "", "2"}, gains));
  }
  curveLevels(0, levels, gains);
  curves.write(old / "Curvs.dbf");
  DbfWriter(testing::ansiTestFields())
      .row({"T06", "2", "0", "12.5", "0", "", "", "6000", "", "1000", "1600", "2500", "500", "800", "1600", "1.5",
            "2", "3", "20", "110", "40", "", "", "", "", "", "", "", "", "", "", "35", "", "200", "5000"})
      .write(old / "Ansi.dbf");
  DbfWriter(testing::curveFields())
      .row(curve({"T06", "SS", "2", "400", "", "", "90", "112", "", "4", "1"}, levels))
      .row(curve({"T06", "RS", "", "400", "", "", "60", "", "", "", "2"}, gains))
      .write(old / "AnsiCrv.dbf");
  DbfWriter(testing::iecTestFields())
      .row({"T07", "-1", "12.5", "-5", "0", "13", "20", "6050", "2000", "1600", "800", "30", "80", "-32768", "95",
            "-327.68", "", "", "", "", "", "31", "2"})
      .write(old / "IEC.dbf");
  DbfWriter(testing::curveFields())
      .row(curve({"T07", "SS", "0", "800", "-32768", "0", "0", "108"}, levels))
      .row(curve({"T07", "RS", "0", "400", "", "", "60"}, gains))
      .write(old / "IECCrv.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}}).write(old / "Aud.dbf");
}

// The older folder written to `old` and imported through the database
// manager, back at the main menu: the imported client and aid. Empty on
// success, else what went wrong.
std::string importTheOlderFolder(const std::filesystem::path& old, RoadOffice& imported) {
  writeOlderFolder(old);
  const std::string failed =
      importThroughTheDatabaseManager(old.string() + "/", "", "mnuImportOrvados", "ImportDBFrm");
  if (!failed.empty()) return failed;
  // Back to the main menu: the import window's exit, then the manager's.
  if (!click(windows().find("ImportDBFrm"), "exitCmd")) return "the import window has no exit";
  if (!trigger(windows().find("ujofrmdb"), "mnuExit")) return "the database manager has no exit";
  flush();
  const auto owner =
      db::currentDatabase()->query("SELECT CliAidCode, CliCode FROM CliAid WHERE AidSerialNo = 'S-OLD'");
  if (owner.size() != 1) return "the older aid was not imported once";
  imported = RoadOffice{owner[0]["CliCode"].asInteger(), owner[0]["CliAidCode"].asInteger()};
  return "";
}

TEST_F(OpenAndSave, EachKindOfAnOlderImportOpenedAndSaved) {
  start();
  RoadOffice imported;
  ASSERT_EQ(importTheOlderFolder(folder_.path() / "ORVADOS", imported), "") << said();
  auto db = db::currentDatabase();

  struct Kind {
    int tstTypeNo;
    const char* window;
  };
  for (const Kind& k : {Kind{3, ui::kResponseCurvesWindow}, Kind{10, ui::kResponseCurvesWindow},
                        Kind{2, ui::kResponseCurvesWindow}, Kind{4, "NewANSIForm"}, Kind{7, "ujoansi2"}}) {
    SCOPED_TRACE(k.tstTypeNo);
    const std::int64_t test =
        db->scalar("SELECT TstCode FROM Test WHERE CliAidCode = ? AND TstTypeNo = ?", {imported.aid, k.tstTypeNo})
            .asInteger();
    ASSERT_GT(test, 0) << said();
    ASSERT_GT(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", test), 0) << said();
    expectUnchangedBy([&] {
      ASSERT_TRUE(testMenuOnTheAid(imported)) << said();
      openAndSaveAidTest(test, k.window);
    });
    if (std::string(k.window) == "NewANSIForm") {
      // The older program's tests name only their aid: the session names the
      // aid's owner all the same.
      const auto client = db->query("SELECT CliName, CliLastName FROM Client WHERE CliCode = ?", {imported.client});
      ASSERT_EQ(client.size(), 1u);
      auto* status = ui::findControl<QLabel>(windows().find(k.window), "Panels", 1);
      ASSERT_NE(status, nullptr);
      EXPECT_EQ(status->text().toStdString(),
                "Client: " + client[0]["CliName"].asText() + " " + client[0]["CliLastName"].asText());
      // The older program's telecoil sensitivity (20 dB) stands under
      // "Telecoil", the telecoil ticked: a value stored is a value shown.
      QWidget* session = windows().find(k.window);
      EXPECT_TRUE(findControl<QCheckBox>(session, "ANSITelecoilOpt")->isChecked());
      EXPECT_EQ(findControl<QLabel>(session, "AnsiHFASPLITSLabel")->text().toStdString() + " " +
                    findControl<QLabel>(session, "AnsiHFASPLITS")->text().toStdString(),
                "Telecoil 20 dB");
    }
    if (k.tstTypeNo == 7) {
      // Every parameter the older program kept reads as it is stored: the
      // OSPL90 curve's level at the reference frequency (94.5 dB at 1600 Hz),
      // the measured gain, the distortion at its frequency and the
      // frequency of the input/output curve; with no full-on gain curve
      // the gain is not measured, never 0 dB.
      QWidget* w = windows().find(k.window);
      ASSERT_NE(w, nullptr);
      const std::pair<const char*, const char*> shown[] = {
          {"HHfa77", "94.5 dB @ 1600 Hz"}, {"HFogsrc", " 60 @ 1600 Hz N/A"}, {"HRtg", "30 dB."},
          {"HRtgCrv", "31 dB."},           {"HCoil", "2 %"},                 {"HSpaFog", "2% : 800 Hz. at 70 dB."}};
      for (const auto& [name, text] : shown) {
        auto* box = findControl<QLineEdit>(w, name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->text().toStdString(), text) << name;
      }
      auto* ioFrequency = findControl<QLabel>(w, "Label2", 8);
      ASSERT_NE(ioFrequency, nullptr);
      EXPECT_EQ(ioFrequency->text().toStdString(), "at 2000 Hz.");
    }
    const std::filesystem::path pictures = testing::artefactFolder("open-and-save");
    const std::string picture = "older-import-" + std::to_string(k.tstTypeNo);
    if (QWidget* w = windows().find(k.window)) {
      w->grab().save(QString::fromStdString((pictures / (picture + ".png")).string()));
      // The response window's test data: its kind, date and values, the
      // grids as a person first sees them (their headings and first rows),
      // then scrolled to their last rows.
      if (auto* tabs = findControl<QTabWidget>(w, "SSTab1"); tabs && std::string(k.window) == ui::kResponseCurvesWindow) {
        tabs->setCurrentIndex(2);
        flush();
        for (const char* name : {"Grid4", "Grid6"}) {
          auto* grid = findControl<QTableWidget>(w, name);
          ASSERT_NE(grid, nullptr) << name;
          EXPECT_EQ(grid->rowAt(0), 0) << name << " opens scrolled away from its headings";
          EXPECT_EQ(grid->columnAt(0), 0) << name << " opens scrolled away from its first curve";
        }
        w->grab().save(QString::fromStdString((pictures / (picture + "-data.png")).string()));
        for (const char* name : {"Grid4", "Grid6"}) findControl<QTableWidget>(w, name)->scrollToBottom();
        flush();
        w->grab().save(QString::fromStdString((pictures / (picture + "-data-last-rows.png")).string()));
        tabs->setCurrentIndex(0);
      }
    }
    trigger(windows().find(k.window), "mnuExit");
    flush();
  }
}

// Two clients in one run: Ann's ANSI session stored and closed, then the
// older program's ANSI test of Ida's aid opened from the test menu. That
// test names only its aid, so the window names the aid's owner, Ida, never
// the client of the session before it; and a note added there is saved
// under Ida.
TEST_F(OpenAndSave, AnOlderAnsiTestOpenedAfterAnotherClientsSessionIsItsAidOwners) {
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--state", "18"});
  start();
  RoadOffice ida;
  ASSERT_EQ(importTheOlderFolder(folder_.path() / "ORVADOS", ida), "") << said();
  auto db = db::currentDatabase();
  ASSERT_NE(ida.client, office_.client);
  const std::int64_t older =
      db->scalar("SELECT TstCode FROM Test WHERE CliAidCode = ? AND TstTypeNo = 4", {ida.aid}).asInteger();
  ASSERT_GT(older, 0) << said();

  // Ann's session: Get, Save, Exit.
  ASSERT_TRUE(openTestMenuOnAid(office_) && newAidTest(4)) << said();
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(click(session, "ansiGetButton"));
  ASSERT_TRUE(trigger(session, "mnuSave")) << said();
  ASSERT_EQ(countRows("SELECT CliCode FROM Test WHERE TstCode = ?", navigator::testMenuState().currentTestCode),
            office_.client);
  ASSERT_TRUE(trigger(session, "mnuExit"));

  // Ida's older test, from the test menu.
  ASSERT_TRUE(testMenuOnTheAid(ida)) << said();
  ASSERT_TRUE(openStoredAidTest(older)) << said();
  session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->isVisible());
  auto* status = findControl<QLabel>(session, "Panels", 1);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text().toStdString(), "Client: Ida Vance");

  ASSERT_TRUE(trigger(session, "mnuSettings"));
  QWidget* settings = windows().find("AnsiSettingsForm");
  ASSERT_NE(settings, nullptr);
  typeMemo(settings, "testNotes", "Checked again");
  settings->close();
  flush();
  ASSERT_TRUE(trigger(session, "mnuSave")) << said();
  const std::int64_t saved = navigator::testMenuState().currentTestCode;
  EXPECT_EQ(countRows("SELECT CliAidCode FROM Test WHERE TstCode = ?", saved), ida.aid);
  EXPECT_EQ(countRows("SELECT CliCode FROM Test WHERE TstCode = ?", saved), ida.client);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ?", office_.client), 1) << said();
}

TEST_F(OpenAndSave, AResponseTestOpenedAndSaved) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  start();
  ASSERT_TRUE(openTestMenuOnAid(office_) && newAidTest(1)) << said();
  QWidget* response = windows().find(ui::kResponseCurvesWindow);
  ASSERT_NE(response, nullptr);
  ASSERT_TRUE(trigger(response, "mnuGetCurves"));
  ASSERT_TRUE(trigger(response, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  ASSERT_TRUE(trigger(response, "mnuExit"));
  expectUnchangedBy([&] { openAndSaveAidTest(test, ui::kResponseCurvesWindow); });
}

}  // namespace
}  // namespace orvalis::roads
