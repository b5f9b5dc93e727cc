// The capture roads on an instrument that has given nothing, against
// yarvix-instrument run as its own program: an analyzer started with --empty
// (it has measured nothing: no curve, and each test's block names its test
// and holds no value) or standing in another test mode, and an audiometer
// whose operator presents nothing. Each capture says so, Save stores no test,
// and leaving the window offers nothing to save.
#include <algorithm>
#include <cctype>

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <memory>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "RoadFixture.h"
#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiometerListening.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "fitting/measure/MeasurementContext.h"
#include "link/CommandLayer.h"
#include "link/LinkState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/QtMessageBox.h"
#include "shell/windows/NavigatorEntries.h"
#include "testmenu/TestMenuCommands.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

struct EmptyAnalyzerRoad {
  const char* name;
  const char* model;
  std::vector<std::string> options;  // yarvix-instrument's, after the model
  int firstItem;                     // a launcher item opened first (5: window I), or 0
  int launcherItem;
  const char* window;
  const char* get;       // the menu item or button of the capture
  const char* said;      // what the capture says
  const char* saveSays;  // what Save says; nullptr: Save says nothing
  int storedKind;
};
void PrintTo(const EmptyAnalyzerRoad& c, std::ostream* os) { *os << c.name << " on a " << c.model; }


class EmptyAnalyzerRoads : public FreshLinkRoad, public ::testing::WithParamInterface<EmptyAnalyzerRoad> {};

// The box as the program draws it, for a person to look at.
void keepBoxPicture(const MessageBoxRequest& request, const std::string& name) {
  std::unique_ptr<QMessageBox> box(ui::buildQtMessageBox(request));
  box->setWindowModality(Qt::NonModal);
  box->show();  // a box lays its text out as it is shown
  letEventsRun();
  box->grab().save(QString::fromStdString((testing::artefactFolder("roads") / ("empty-" + name + ".png")).string()));
}

bool offersASave(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return lower.find("do you want to save") != std::string::npos;
}

TEST_P(EmptyAnalyzerRoads, SayItGotNothingAndStoreNothing) {
  const EmptyAnalyzerRoad& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, c.model, c.options);
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  if (c.firstItem) {
    ASSERT_TRUE(newAidTest(c.firstItem));
  }
  ASSERT_TRUE(newAidTest(c.launcherItem));
  QWidget* window = windows().find(c.window);
  ASSERT_NE(window, nullptr) << said();
  boxes_.clear();
  ASSERT_TRUE(trigger(window, c.get) || click(window, c.get));
  // A run puts its prompts to the operator first; what the capture says comes last.
  ASSERT_GE(boxes_.count(), 1u) << said();
  EXPECT_EQ(boxes_.texts().back(), c.said) << said();
  keepBoxPicture(boxes_.asked().back(), std::string(c.name) + "-capture");

  boxes_.clear();
  ASSERT_TRUE(trigger(window, "mnuSave"));
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstTypeNo = ?", c.storedKind), 0) << said();
  if (c.saveSays) {
    ASSERT_EQ(boxes_.count(), 1u) << said();
    EXPECT_EQ(boxes_.texts().front(), c.saveSays);
    keepBoxPicture(boxes_.asked().front(), std::string(c.name) + "-save");
  } else {
    EXPECT_EQ(boxes_.count(), 0u) << said();
  }
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstTypeNo = ?", c.storedKind), 0) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode > ?", 0), 0) << said();

  // Nothing was measured, so leaving the window loses nothing and asks nothing.
  boxes_.clear();
  ASSERT_TRUE(trigger(window, "mnuExit"));
  for (const std::string& text : boxes_.texts()) EXPECT_FALSE(offersASave(text)) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode > ?", 0), 0) << said();
}

// The control panel on an analyzer with no curve: the curve it opens on
// gives it nothing, so F9 with a slot marked by hand stores nothing, and
// with nothing marked says so as before.
TEST_F(FreshLinkRoad, AControlPanelWithNoCurveMeasuredStoresNothing) {
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--empty"});
  ui::CPanelMDI* frame = startAtTheControlPanelOfANewAidTest();
  ASSERT_NE(frame, nullptr);
  for (const auto& box : frame->panel().crLbl1) EXPECT_FALSE(box.ticked);

  boxes_.clear();
  ASSERT_TRUE(trigger(frame, "Button(9)"));  // F9
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"there are no curves selected to save. "});
  auto* firstSlot = findControl<QCheckBox>(frame, "CrLbl1", 0);
  ASSERT_NE(firstSlot, nullptr);
  firstSlot->click();
  ASSERT_TRUE(frame->panel().crLbl1[0].ticked);
  boxes_.clear();
  ASSERT_TRUE(trigger(frame, "Button(9)"));
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"there are no measurements to save. "});
  if (boxes_.count()) keepBoxPicture(boxes_.asked().front(), "ControlPanel-save");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode > ?", 0), 0) << said();
  ASSERT_TRUE(trigger(frame, "mnu_Exit"));
}

// The fitting window's DSL and NAL measurements on an analyzer with no
// curve: each pass reads a curve without a value, which stores nothing; when
// the operator stops, the run says it got no reading. The fitting test
// itself (the targets and settings) is saved as before, without a measured
// curve.
struct EmptyFittingRoad {
  const char* name;
  const char* button;
  int screen;  // the window's screen list item of the method
};
void PrintTo(const EmptyFittingRoad& c, std::ostream* os) { *os << c.name; }

class EmptyFittingMeasurement : public FreshLinkRoad, public ::testing::WithParamInterface<EmptyFittingRoad> {};

TEST_P(EmptyFittingMeasurement, StoresNoCurveAndSaysSo) {
  const EmptyFittingRoad& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, "Q3K", {"--empty", "--state", "23"});
  start();
  QWidget* fitting = newFittingTestOnScreen(office_, c.screen);
  ASSERT_NE(fitting, nullptr) << said();
  // The operator presses STOP once the analyzer has answered a few passes.
  boxes_.clear();
  ASSERT_TRUE(measureUntil(findControl<QPushButton>(fitting, c.button),
                           [] { return measure::fittingMeasurement().emptyPasses >= 2; }))
      << said();
  EXPECT_EQ(measure::fittingMeasurement().storedPasses, 0);
  ASSERT_FALSE(boxes_.texts().empty());
  EXPECT_EQ(boxes_.texts().back(), measure::kNoReadingText) << said();
  keepBoxPicture(boxes_.asked().back(), std::string(c.name) + "-measurement");

  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 15", office_.client), 1)
      << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM DSLTestData WHERE DSLDataType IN (200, 300) AND DSLTstCode > ?", 0), 0)
      << said();
}

INSTANTIATE_TEST_SUITE_P(EachMethod, EmptyFittingMeasurement,
                         ::testing::Values(EmptyFittingRoad{"DSL", "measDSLButton", 2},
                                           EmptyFittingRoad{"NAL", "measNALButton", 3}),
                         [](const ::testing::TestParamInfo<EmptyFittingRoad>& info) {
                           return std::string(info.param.name);
                         });

// Listening to an audiometer whose operator presented nothing: the passes
// enter no value, so the new audiogram is not stored and closing it asks
// nothing.
TEST_F(FreshLinkRoad, AnAudiogramTakenFromASilentAudiometerStoresNothing) {
  auto audiometer = instrument(kFreshFolderCom, "AU47");
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  auto* ribbon = findControl<QPushButton>(window, "IControl");
  auto* status = findControl<QLabel>(window, "audioStatusLbl");
  ASSERT_TRUE(ribbon && status);
  ribbon->setChecked(true);  // Connect
  ASSERT_TRUE(ribbon->isChecked()) << "the audiometer was not found: " << said();
  const QString passDone = audiometry::listeningStatusRow(audiometry::ListeningStatus::PassEnd).caption;
  ASSERT_TRUE(waitUntil([&] { return status->text() == passDone; }, 30)) << said();
  ribbon->setChecked(false);
  letEventsRun();

  boxes_.clear();
  window->runAudioCommand("save");
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{audiometry::kNoAudiogramValueText});
  if (boxes_.count()) keepBoxPicture(boxes_.asked().front(), "Audiogram-save");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode > ?", 0), 0) << said();
  boxes_.clear();
  window->runAudioCommand("exit");
  letEventsRun();
  EXPECT_EQ(boxes_.count(), 0u) << said();
  EXPECT_EQ(windows().find(ui::kAudiogramWindow), nullptr);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode > ?", 0), 0) << said();
}

const std::vector<std::string> kEmpty{"--empty"};
constexpr const char* kNoMeasuredTest = "The analyzer holds no measured test.";
constexpr const char* kNoTest = "There is no test to save.";

INSTANTIATE_TEST_SUITE_P(
    EachRoad, EmptyAnalyzerRoads,
    ::testing::Values(
        EmptyAnalyzerRoad{"Response", "KL86", kEmpty, 0, 1, "ujohit2", "mnuGetCurves",
                          "No curves came from the analyzer.", "there are no measurements to save. ", 3},
        EmptyAnalyzerRoad{"Directional", "Q5K", kEmpty, 0, 10, "CouplerDirectionalForm", "mnuGetTest",
                          "The analyzer holds no measured polar curve.",
                          "There is no polar curve to save: get the polar test from the analyzer first.", 21},
        // The ANSI session's Get on an analyzer at its main menu, and on one
        // in the '96 sequence that has run no test.
        EmptyAnalyzerRoad{"AnsiSessionWrongMode", "KL82", {}, 0, 4, "NewANSIForm", "ansiGetButton",
                          "Analyzer is not in the correct Test Sequence Mode. ",
                          "There are no ANSI measurements to save: run the test or get its result from the "
                          "analyzer first.",
                          6},
        EmptyAnalyzerRoad{"AnsiSessionUnmeasured", "KL82", {"--empty", "--state", "18"}, 0, 4, "NewANSIForm",
                          "ansiGetButton", "The analyzer holds no measured ANSI test.",
                          "There are no ANSI measurements to save: run the test or get its result from the "
                          "analyzer first.",
                          6},
        // Window I's kinds: Start New Test runs the analyzer's sequence and
        // reads its block; the ANSI kinds are read with Get Current Test.
        EmptyAnalyzerRoad{"ACIC", "KL82", kEmpty, 0, 5, "ujoansi2", "mnuRun", kNoMeasuredTest, kNoTest, 13},
        EmptyAnalyzerRoad{"Ansi87", "KL86", {"--empty", "--state", "2"}, 5, 2, "ujoansi2", "mnuGet", kNoMeasuredTest,
                          kNoTest, 4},
        EmptyAnalyzerRoad{"Ansi96", "KL82", kEmpty, 5, 4, "ujoansi2", "mnuGet", kNoMeasuredTest, kNoTest, 6},
        EmptyAnalyzerRoad{"IEC", "KL86", kEmpty, 0, 6, "ujoansi2", "mnuRun", kNoMeasuredTest, kNoTest, 7},
        EmptyAnalyzerRoad{"JIS", "KL86", kEmpty, 0, 7, "ujoansi2", "mnuRun", kNoMeasuredTest, kNoTest, 8},
        EmptyAnalyzerRoad{"Ansi92", "KL86", kEmpty, 0, 3, "FrmAnsi92", "mnuRun", kNoMeasuredTest,
                          "You need to finish the measurement to save the test.", 5}),
    [](const ::testing::TestParamInfo<EmptyAnalyzerRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
