// The windows as a person sees them once their data has arrived: the
// assembled program started on a fresh program folder whose client and aid
// carry long texts, the analyzer and the audiometer run as yarvix-instrument
// programs of their own, each window reached as a person reaches it (menus,
// tool bars, the test menu's outlines) and looked at after its capture, its
// stored test or its record has been shown, inner windows included. At each
// look the whole desktop is checked (LayoutOffences.h) and drawn as a picture
// under build/test-artefacts/windows/<window>-data.png.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>

#include "RoadFixture.h"
#include "ansisession/AnsiMeasurement.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/CouplerTestState.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "jet/Connection.h"
#include "layout/LayoutOffences.h"
#include "layout/WindowPictures.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowFit.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/windows/FormMain1.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

const QRect kScreen(QPoint(0, 0), ui::kDesignScreen);

class WindowsWithData : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    testing::trackWindowOrder();
  }
  void TearDown() override {
    std::string list;
    for (const std::string& offence : offences_) list += "\n  " + offence;
    EXPECT_TRUE(offences_.empty()) << offences_.size() << " offences:" << list;
    RoadTest::TearDown();
  }

  // The program at its main menu, its client and aid with the longest texts
  // an office keeps, each instrument on the port a fresh folder names.
  void startWithLongTexts() {
    ASSERT_EQ(prepareProgramFolder(folder_.path(), office_), "");
    try {
      auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
      db->execute(
          "UPDATE Client SET CliName = ?, CliLastName = ?, CliNo = ?, CliAddress = ?, CliCity = ?, CliState = ?, "
          "CliZipCode = ?, CliPhone1 = ?, CliComment = ?, CliGender = ? WHERE CliCode = ?",
          {"Maximiliane Alexandra", "Vandenberghe-Oppenheimer", "CL-2025-004711",
           "12345 North Westminster Boulevard, Apartment 678", "Rancho Palos Verdes", "California",
           "90275-4711", "(310) 555-0123 x4567",
           "Prefers afternoon appointments", "0", office_.client});
      db->execute("UPDATE Manufacturer SET ManName = ?", {"VD LoMarin Hearing Instruments"});
      db->execute("UPDATE HearingAid SET AidModel = ?, AidType = ?",
                  {"Velta K70 MegaStrong", "Behind the ear, power"});
      db->execute("UPDATE CliAid SET AidSerialNo = ?, HAType = ? WHERE CliAidCode = ?",
                  {"4711-2025-00098765", "Behind the ear, power", office_.aid});
      db->insert("Personel", {{"PerName", "Konstantina"}, {"PerLastName", "Papadopoulou-Schmidt"}, {"PerDel", 0}});
      db->insert("Instrument", {{"InsModel", "KL82"}, {"InsSerialNo", "KL82-2025-0471"}, {"InsType", "Analyzer"},
                                {"InsDel", 0}});
    } catch (const std::exception& e) {
      FAIL() << "the office database: " << e.what();
    }
    ASSERT_EQ(startAtTheMainMenu(), "") << said();
  }

  // The desktop as it stands: checked, and drawn as `name`-data.png.
  void look(const std::string& name) {
    // A window whose page or data made it grow is fitted and centred again
    // by the program's queued work; the person sees it once it stands still.
    std::vector<QRect> before;
    for (int pass = 0; pass < 50; ++pass) {
      letEventsRun();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::vector<QRect> now;
      for (QWidget* shown : testing::shownWindows()) now.push_back(shown->frameGeometry());
      if (pass > 0 && now == before) break;
      before = now;
    }
    looked_.insert(name);
    // A window that stays open behind others (the test menu) is named once
    // for each thing wrong with it, at the first look that finds it.
    for (const std::string& offence : testing::desktopOffences(kScreen))
      if (found_.insert(offence).second) offences_.push_back(name + ": " + offence);
    testing::saveDesktopPicture(name + "-data", kScreen);
  }

  // Each page of a tab control, looked at in turn.
  void lookAtPages(QWidget* window, const char* tabs, const std::string& name) {
    auto* pages = findControl<QTabWidget>(window, tabs);
    ASSERT_NE(pages, nullptr) << name;
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      // The page is looked at once it is on screen, and must still be the
      // one shown when the look is over: a window that turns to another page
      // by itself would leave this page unchecked.
      ASSERT_TRUE(waitUntil([&] { return pages->currentIndex() == i && pages->widget(i)->isVisible(); }, 10))
          << name << ": page " << i << " never came up";
      look(name + "-" + std::to_string(i));
      EXPECT_EQ(pages->currentIndex(), i) << name << ": the window left page " << i << " while it was looked at";
    }
    pages->setCurrentIndex(0);
  }

  std::vector<std::string> offences_;
  std::set<std::string> looked_;
  std::set<std::string> found_;
};

// The office's own windows with a client of long texts: the test menu on
// both tabs, the launcher, the Office Manager on each record kind, the
// records list and the search with its results.
TEST_F(WindowsWithData, TheOfficeWindowsShowTheLongestTextsWhole) {
  startWithLongTexts();
  QWidget* menu = openTestMenuOnClient(office_);
  ASSERT_NE(menu, nullptr) << said();
  // Opening the client's line offers its tests; the person declines.
  if (QWidget* chooser = windows().find("NewCliTestFrm")) chooser->close();
  look("frmujotest-clients");
  auto& state = navigator::testMenuState();
  state.aidOutline.select(state.aidOutline.find(2, office_.aid));
  findControl<QTabWidget>(menu, "SSTab1")->setCurrentIndex(1);
  look("frmujotest-aids");

  navigator::runTestMenuCommand("new", 1);
  letEventsRun();
  ASSERT_NE(windows().find("HitTest2"), nullptr) << said();
  look("HitTest2");
  ASSERT_TRUE(trigger(windows().find("HitTest2"), "mnuExit"));

  ASSERT_TRUE(trigger(menu, "Toolbar1.office")) << said();
  QWidget* office = windows().find(ui::kOfficeManagerWindow);
  ASSERT_NE(office, nullptr) << said();
  lookAtPages(office, "SSTab1", "frmdataenter");

  // The repair records of the client's aid.
  ASSERT_TRUE(trigger(office, "mnuAidsRepair")) << said();
  QWidget* repairs = windows().find("AidRepairFrm");
  ASSERT_NE(repairs, nullptr) << said();
  look("AidRepairFrm");
  repairs->close();
  letEventsRun();

  findControl<QTabWidget>(office, "SSTab1")->setCurrentIndex(0);
  ASSERT_TRUE(trigger(office, "list")) << said();
  QWidget* list = windows().find("frmList");
  ASSERT_NE(list, nullptr) << said();
  look("frmList-clients");
  list->close();
  letEventsRun();

  ASSERT_TRUE(trigger(office, "search")) << said();
  QWidget* search = windows().find("ESonSrch");
  ASSERT_NE(search, nullptr) << said();
  auto* first = findControl<QLineEdit>(search, "CSearch", 1);
  ASSERT_NE(first, nullptr);
  first->setText("V");
  ASSERT_TRUE(trigger(search, "mnuSearch")) << said();
  look("ESonSrch-found");
}

// Window I after its captures: an IEC test started on the analyzer, its
// test-data window on both tabs, an ACIC test stored and opened again.
TEST_F(WindowsWithData, WindowIAndItsTestDataAfterTheirCaptures) {
  auto analyzer = instrument(kFreshFolderCom, "KL86");
  startWithLongTexts();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr) << said();
  ASSERT_TRUE(newAidTest(6));
  QWidget* window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr) << said();
  look("ujoansi2-new");
  ASSERT_TRUE(trigger(window, "mnuRun")) << said();
  ASSERT_TRUE(couplerTestState().testCapturedFlag) << said();
  look("ujoansi2-iec");
  // Its data arrived without moving it: it stands as it opened, centred.
  const QRect frame = window->frameGeometry();
  EXPECT_LE(std::abs(frame.left() - (kScreen.width() - frame.right() - 1)), 1) << frame.x() << "," << frame.width();
  EXPECT_LE(std::abs(frame.top() - (kScreen.height() - frame.bottom() - 1)), 1) << frame.y() << "," << frame.height();
  ASSERT_TRUE(trigger(window, "mnuData1"));
  QWidget* data = windows().find("ujoremhit");
  ASSERT_NE(data, nullptr);
  lookAtPages(data, "SSTab1", "ujoremhit-iec");
  {
    // The input/output grid is as wide as its two columns; the curve points
    // have the rest of the page.
    auto* points = findControl<QTableWidget>(data, "Grid4");
    auto* io = findControl<QTableWidget>(data, "Grid3");
    ASSERT_TRUE(points && io);
    int columns = 0;
    for (int c = 0; c < io->columnCount(); ++c)
      if (!io->isColumnHidden(c)) columns += io->columnWidth(c);
    const int bar = io->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, io);
    EXPECT_LE(io->width(), columns + 2 * io->frameWidth() + bar) << columns;
    EXPECT_FALSE(io->horizontalScrollBar()->isVisible());
    EXPECT_GT(points->width(), 2 * io->width());
  }
  ASSERT_TRUE(trigger(data, "mnuExit"));
  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  ASSERT_TRUE(trigger(window, "mnuExit"));

  ASSERT_TRUE(newAidTest(5));
  window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(trigger(window, "mnuRun")) << said();
  ASSERT_EQ(couplerTestState().testState, 13) << said();
  ASSERT_TRUE(couplerTestState().testCapturedFlag) << said();
  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t acic = navigator::testMenuState().currentTestCode;
  ASSERT_GT(acic, 0) << said();
  ASSERT_TRUE(trigger(window, "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(acic)) << said();
  window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr) << said();
  look("ujoansi2-acic-reopened");
  ASSERT_TRUE(trigger(window, "mnuData1"));
  lookAtPages(windows().find("ujoremhit"), "SSTab1", "ujoremhit-acic");
}

// The ANSI S3.42-1992 window after its run on the analyzer, and with the
// stored test opened again: five curves, the I/O curve and every value.
TEST_F(WindowsWithData, TheAnsi92WindowAfterItsRunAndReopened) {
  auto analyzer = instrument(kFreshFolderCom, "KL86");
  startWithLongTexts();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr) << said();
  ASSERT_TRUE(newAidTest(3));
  QWidget* window = windows().find("FrmAnsi92");
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(trigger(window, "mnuRun")) << said();
  look("FrmAnsi92-captured");
  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  ASSERT_TRUE(trigger(window, "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_NE(windows().find("FrmAnsi92"), nullptr) << said();
  look("FrmAnsi92-stored");
}

// Window II with the ANSI S3.22-1996 test the analyzer holds.
TEST_F(WindowsWithData, WindowIIWithItsInputOutputCurves) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  startWithLongTexts();
  std::string failure;
  ASSERT_GT(runAnsi96Road(office_, failure), 0) << failure << " " << said();
  QWidget* window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr);
  // The person worked in window I (its Get and Save): it is the one in
  // front, over the session window the launcher's ANSI item opened.
  window->raise();
  window->activateWindow();
  look("ujoansi2-ansi96");
  ASSERT_TRUE(trigger(window, "mnuData2"));
  ASSERT_NE(windows().find("Ansi96_2"), nullptr) << said();
  look("Ansi96_2");
}

// The response curves read from the analyzer, and the stored-curve chooser.
TEST_F(WindowsWithData, TheResponseCurvesWithTheAnalyzersCurves) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  startWithLongTexts();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr) << said();
  ASSERT_TRUE(newAidTest(1));
  QWidget* window = windows().find("ujohit2");
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(trigger(window, "mnuGetCurves")) << said();
  lookAtPages(window, "SSTab1", "ujohit2");
  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  ASSERT_TRUE(click(window, "SSCommand14")) << said();
  ASSERT_NE(windows().find("Ujoaddcurves"), nullptr) << said();
  look("Ujoaddcurves-from-response");
}

// The control panel's frame with its three inner windows after a
// measurement, and with its data window in front.
TEST_F(WindowsWithData, TheControlPanelAndItsInnerWindowsAfterAMeasurement) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  startWithLongTexts();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr) << said();
  navigator::runTestMenuCommand("new", 1);
  letEventsRun();
  ASSERT_TRUE(trigger(windows().find("HitTest2"), "mnuControlPanel")) << said();
  auto* frame = dynamic_cast<ui::CPanelMDI*>(windows().find("CPanelMDI"));
  ASSERT_NE(frame, nullptr) << said();
  look("CPanelMDI-open");
  auto* startStop = findControl<QPushButton>(frame, "CmdStart");
  ASSERT_NE(startStop, nullptr);
  startStop->click();
  controlpanel::ControlPanel& panel = frame->panel();
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const auto& box : panel.crLbl1)
          if (box.ticked) return true;
        return false;
      },
      60))
      << said();
  startStop->click();
  ASSERT_TRUE(waitUntil([&] { return startStop->text() == "START"; }, 60)) << said();
  look("CPanelMDI");
  ASSERT_TRUE(trigger(frame, "mnu_OpenData"));
  look("CPanelMDI-data");
}

// A guided ANSI session: each prompt looked at as it stands before the
// operator, then the session's two tabs with the results.
TEST_F(WindowsWithData, TheAnsiSessionAndItsPromptsOneAtATime) {
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--unlevelled"});
  startWithLongTexts();
  boxes_.alwaysAnswer("not leveled", BoxAnswer::Yes);
  boxes_.alwaysAnswer("has been leveled", BoxAnswer::OK);
  ASSERT_NE(openTestMenuOnAid(office_), nullptr) << said();
  ASSERT_TRUE(newAidTest(4));
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr) << said();
  look("NewANSIForm-new");

  int prompts = 0;
  QTimer atTheAid;
  atTheAid.setInterval(10);
  QObject::connect(&atTheAid, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != "ANSIMessagesFrm" || !modal->isVisible()) return;
    ++prompts;
    look("ANSIMessagesFrm-" + std::to_string(prompts));
    for (const char* name : {"cmdLiveContinue", "cmdLiveContinueNoAct"}) {
      auto* button = findControl<QPushButton>(modal, name);
      if (button && button->isVisible()) {
        button->click();
        return;
      }
    }
  });
  atTheAid.start();
  ASSERT_TRUE(click(session, "ansiRunButton"));
  ASSERT_TRUE(waitUntil([&] { return prompts > 0 && !ansi::measuringWindowOpen(); }, 120)) << said();
  atTheAid.stop();
  lookAtPages(session, "SSTab1", "NewANSIForm");
}

// The instrument windows: the communication set-up with its advanced panel
// after a check, the label window, the database manager with an option chosen.
TEST_F(WindowsWithData, TheInstrumentAndDatabaseWindowsAfterTheirChecks) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  startWithLongTexts();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr) << said();
  ASSERT_TRUE(newAidTest(5));
  QWidget* window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(trigger(window, "mnuComSetup"));
  QWidget* setup = windows().find("Ecomset");
  ASSERT_NE(setup, nullptr) << said();
  ASSERT_TRUE(click(setup, "SSCommand2")) << said();
  ASSERT_TRUE(click(setup, "cmdAdvancedSettings"));
  look("Ecomset-after-check");
  setup->close();
  ASSERT_TRUE(trigger(window, "mnuSetLabel"));
  ASSERT_NE(windows().find("insSetupFrm"), nullptr) << said();
  look("insSetupFrm-from-window-I");
  windows().find("insSetupFrm")->close();
  ASSERT_TRUE(trigger(window, "mnuExit"));
  windows().unload("frmujotest");
  letEventsRun();

  ASSERT_TRUE(trigger(windows().find(ui::kMainMenuWindow), "mainDatabase")) << said();
  QWidget* manager = windows().find("ujofrmdb");
  ASSERT_NE(manager, nullptr) << said();
  ASSERT_TRUE(trigger(manager, "mnuImportOrvalis"));
  // The folder list shows the current database's folder chosen and in view,
  // once the folders on the way to it have been read.
  auto* folders = manager->findChild<QTreeView*>("Dir1");
  ASSERT_NE(folders, nullptr);
  const QString officeFolder = QFileInfo(QString::fromStdString(shellState().currentDatabasePath)).absolutePath();
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto* model = static_cast<const QFileSystemModel*>(folders->model());
        const QModelIndex current = folders->currentIndex();
        const QRect row = folders->visualRect(current);
        return current.isValid() && model->filePath(current) == officeFolder && row.top() >= 0 &&
               row.bottom() <= folders->viewport()->height();
      },
      10))
      << "the folder list does not show " << officeFolder.toStdString() << " but "
      << static_cast<const QFileSystemModel*>(folders->model())->filePath(folders->currentIndex()).toStdString()
      << " at y " << folders->visualRect(folders->currentIndex()).top() << " of " << folders->viewport()->height();
  look("ujofrmdb-option-chosen");
}

// The audiogram window with thresholds from the audiometer, on each tab.
TEST_F(WindowsWithData, TheAudiogramWithItsThresholdsOnEveryTab) {
  auto audiometer = instrument(kFreshFolderCom, "AU47", {"--panel", "left; f 1000; l 40; output phone"});
  startWithLongTexts();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr) << said();
  ASSERT_TRUE(newClientTest("mnuAudio")) << said();
  QWidget* window = windows().find(ui::kAudiogramWindow);
  ASSERT_NE(window, nullptr) << said();
  auto* connect = findControl<QPushButton>(window, "IControl");
  ASSERT_NE(connect, nullptr);
  connect->setChecked(true);
  ASSERT_TRUE(connect->isChecked()) << said();
  ASSERT_TRUE(audiometer->type("tone on"));
  ASSERT_TRUE(audiometer->type("response on"));
  auto* audiogram = dynamic_cast<ui::FrmUjoAud*>(window);
  ASSERT_NE(audiogram, nullptr);
  // The left ear's air threshold at 1000 Hz, as the curve grid lists it.
  ASSERT_TRUE(waitUntil([&] { return audiogram->screen().CrvGrid1.textMatrix(2 + 4, 1) == "40"; }, 30)) << said();
  connect->setChecked(false);
  letEventsRun();
  // Shortly after it opens, the window turns from its curve data to its
  // audiograms by itself; a person picks the pages once it has.
  auto* pages = findControl<QTabWidget>(window, "SSTab1");
  ASSERT_NE(pages, nullptr);
  ASSERT_TRUE(waitUntil([&] { return pages->currentIndex() == 0; }, 10)) << said();
  // The window has room for its widest page from the start: it stands
  // still, where it was placed, as the pages are turned.
  const QRect placed = window->frameGeometry();
  lookAtPages(window, "SSTab1", "frmujoaud");
  EXPECT_EQ(window->frameGeometry(), placed) << "the audiogram window moved or grew with a page";
}

// Whether the rows a grid shows end at its bottom edge: no row cut in half.
bool showsWholeRows(QTableWidget* grid) {
  const int height = grid->viewport()->height();
  int last = grid->rowAt(height - 1);
  if (last < 0) return true;  // the rows end above the edge
  return grid->rowViewportPosition(last) + grid->rowHeight(last) == height;
}

// The fitting window on each of its screens for the client, with the
// audiogram the audiometer gave, and the NAL curve data.
TEST_F(WindowsWithData, TheFittingWindowOnEachScreen) {
  auto audiometer = instrument(kFreshFolderCom, "AU47", {"--panel", "left; f 1000; l 40; output phone"});
  startWithLongTexts();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr) << said();
  ASSERT_TRUE(newClientTest("mnuAudio")) << said();
  auto* audiogram = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(audiogram, nullptr) << said();
  auto* connect = findControl<QPushButton>(audiogram, "IControl");
  connect->setChecked(true);
  ASSERT_TRUE(audiometer->type("tone on"));
  ASSERT_TRUE(audiometer->type("response on"));
  ASSERT_TRUE(waitUntil([&] { return audiogram->screen().CrvGrid1.textMatrix(2 + 4, 1) == "40"; }, 30)) << said();
  connect->setChecked(false);
  letEventsRun();
  audiogram->runAudioCommand("save");
  audiogram->runAudioCommand("exit");
  letEventsRun();
  if (QWidget* chooser = windows().find("NewCliTestFrm")) chooser->close();
  ASSERT_TRUE(newClientTest("mnuDSL")) << said();
  QWidget* window = windows().find("DSLTestFrm");
  ASSERT_NE(window, nullptr) << said();
  auto* screens = findControl<QListWidget>(window, "ListView1");
  ASSERT_NE(screens, nullptr);
  for (int i = 0; i < screens->count(); ++i) {
    screens->setCurrentRow(i);
    emit screens->itemClicked(screens->item(i));
    look("DSLTestFrm-" + screens->item(i)->text().toStdString());
    if (screens->item(i)->text() == "Audiometry") {
      // The assessment grid takes the page under the graph: every column in
      // view and no row shown half.
      auto* grid = findControl<QTableWidget>(window, "Gr_DSLAssessment");
      ASSERT_NE(grid, nullptr);
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
      EXPECT_TRUE(showsWholeRows(grid));
    }
    if (screens->item(i)->text() == "Info") {
      auto* grid = findControl<QTableWidget>(window, "Gr_DSLHASpecifications");
      ASSERT_NE(grid, nullptr);
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << "all nine frequencies in view";
      EXPECT_TRUE(showsWholeRows(grid));
      // The input level's caption and spin come and go with its box.
      const bool input = findControl<QLineEdit>(window, "tTxtInput_HA")->isVisible();
      EXPECT_EQ(findControl<QWidget>(window, "Label19", 1)->isVisible(), input);
      EXPECT_EQ(findControl<QWidget>(window, "SpinButton5")->isVisible(), input);
      EXPECT_FALSE(findControl<QStatusBar>(window, "StatusBar2")->isSizeGripEnabled());
    }
    if (screens->item(i)->text() == "NAL") {
      ASSERT_TRUE(click(window, "SSCommand14"));
      look("DSLTestFrm-NAL-curve-data");
      ASSERT_TRUE(click(window, "SSCommand6"));
      ASSERT_TRUE(click(window, "SSCommand1"));
      look("DSLTestFrm-NAL-parameters");
    }
  }
}

// Every other window the program registers, opened with the office's client
// and aid current, so that each shows what it reads of them.
TEST_F(WindowsWithData, EveryRegisteredWindowWithTheOfficeCurrent) {
  startWithLongTexts();
  // A window opened only to be looked at is left without saving.
  boxes_.alwaysAnswer("Do you want to save", BoxAnswer::No);
  ASSERT_NE(openTestMenuOnAid(office_), nullptr) << said();
  for (const QString& name : windows().factoryNames()) {
    if (name == ui::kMainMenuWindow || name == "frmujotest" || windows().isLoaded(name)) continue;
    QWidget* window = windows().load(name);
    if (!window) continue;
    window->show();
    look(name.toStdString());
    windows().unload(name);
    letEventsRun();
    for (QWidget* left : testing::shownWindows())
      if (left->objectName() != "frmujotest" && left->objectName() != ui::kMainMenuWindow) left->hide();
    // The person goes back to the test menu before opening the next window
    // (a window that hands back to the main menu brought that to the front).
    if (QWidget* menu = windows().find("frmujotest")) {
      menu->raise();
      menu->activateWindow();
      letEventsRun();
    }
  }
}

}  // namespace
}  // namespace orvalis::roads
