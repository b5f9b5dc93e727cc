// The fitting window's own measurements against yarvix-instrument run as its
// own program: the DSL and the NAL measurement started from their START
// buttons, stopped by the operator once the analyzer has given a curve, and
// the Q9K's hand-measured digital-speech curves fetched through their own
// window; each fitting test stored with its curves and opened again. And the
// RECD stored with the level it was measured at.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "FittingGraphReading.h"
#include "RoadFixture.h"
#include "shell/ShellTables.h"
#include "support/CurveNumbersRead.h"
#include "shell/graph/CurveGraphWidget.h"
#include "support/TempProgramFolder.h"
#include <QLabel>
#include <cmath>
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingState.h"
#include "fitting/measure/MeasurementContext.h"
#include "fitting/measure/RecdMeasurement.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

struct MeasurementRoad {
  const char* name;
  const char* model;
  const char* state;
  const char* button;
  int (*measured)();
  int screen;             // the window's screen list item the operator picks
  const char* graph;      // the graph of that screen
  const char* levelCaptions;
};

// The level captions beside a graph read what its picture's edges stand for,
// as the curves are drawn there: caption k (1 at the bottom edge, 9 at the
// top, 10 dB apart on the 80 dB window) names the level its line stands at.
void expectCaptionsReadTheDrawnScale(QWidget* window, const MeasurementRoad& c) {
  auto* graph = findControl<ui::CurveGraphWidget>(window, c.graph);
  ASSERT_NE(graph, nullptr);
  const auto axis = graph->drawnLevelAxis();
  ASSERT_TRUE(axis.has_value()) << c.graph << " has no level scale drawn";
  for (int k = 1; k <= 9; ++k) {
    const QLabel* label = findControl<QLabel>(window, c.levelCaptions, k);
    ASSERT_NE(label, nullptr);
    const double drawn = axis->second + (axis->first - axis->second) * (k - 1) / 8.0;
    EXPECT_EQ(label->text().toStdString(), std::to_string(static_cast<long>(std::lround(drawn))))
        << c.levelCaptions << k << " names another level than its line's on the picture";
  }
}
void PrintTo(const MeasurementRoad& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

// While a run goes on and once it has stopped, the graph shows every curve
// ticked, read off its picture: on the NAL graph each ticked target and
// measured curve at its values, marked where it runs beyond the window, and
// with its number; on the DSL graph each ticked target's number and, in
// SPL, every threshold and upper-limit mark.
void expectEveryTickedCurveShown(QWidget* window, const MeasurementRoad& c, const std::string& shot) {
  auto* graph = findControl<ui::CurveGraphWidget>(window, c.graph);
  ASSERT_NE(graph, nullptr);
  window->grab().save(QString::fromStdString((testing::artefactFolder("graphs") / (shot + ".png")).string()));
  if (std::string(c.graph) == "Grp_NAL") {
    ASSERT_LE(nalTableView(), NalViewREIG) << shot << ": the run shows a gain view";
    const std::vector<FittingCurve> curves = nalGainViewCurves();
    ASSERT_FALSE(curves.empty()) << shot << ": no NAL curve ticked";
    expectFittingCurvesRead(readGraph(window, *graph, c.levelCaptions, "LblX_NAL"), *graph, curves, shot);
    return;
  }
  const FittingWindowModel& w = fittingWindowModel();
  std::vector<std::string> pictures;
  std::set<int> ticked;
  for (std::size_t k = 0; k < 4; ++k) {
    pictures.push_back(shellTables().fittingCurveMarkers[k].plain);
    if (w.CrvLbl4[2 * k].Value) ticked.insert(static_cast<int>(k) + 1);
  }
  ASSERT_FALSE(ticked.empty());
  const QImage image = graph->grab().toImage();
  std::vector<testing::NumberPicture> known;
  for (std::size_t i = 0; i < pictures.size(); ++i) known.push_back(testing::numberPicture(static_cast<int>(i) + 1, pictures[i]));
  std::set<int> read;
  for (const auto& number : testing::readCurveNumbers(image, image.rect(), known).numbers) read.insert(number.number);
  for (int n : ticked) EXPECT_TRUE(read.count(n)) << shot << ": target " << n << " is ticked and shows no number";
  ASSERT_TRUE(w.CrvLbl4[8].Value && w.CrvLbl4[9].Value) << "the threshold and upper limit are ticked on a new test";
  expectThresholdAndLimitMarked(readGraph(window, *graph, c.levelCaptions, "LblX_MLevel"), shot);
}

class MeasurementRoads : public RoadTest, public ::testing::WithParamInterface<MeasurementRoad> {};

TEST_P(MeasurementRoads, MeasuredStoppedStoredAndOpenedAgain) {
  const MeasurementRoad& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, c.model, {"--state", c.state});
  start();
  // The client's audiogram from an earlier visit: the fitting has targets
  // and, in SPL, a threshold and an upper limit to show while measuring.
  {
    auto db = db::currentDatabase();
    const std::int64_t audiogram =
        db->insert("Test", {{"CliCode", office_.client}, {"TstTypeNo", 1}, {"TstDate", "2010-01-05"}});
    for (int curType : {30, 35}) {
      const std::int64_t curve = db->insert("CurveParam", {{"TstCode", audiogram}, {"CurType", curType}});
      const std::pair<int, int> thresholds[] = {{250, 20}, {500, 25}, {1000, 35}, {2000, 45}, {4000, 55}, {8000, 60}};
      for (auto [f, l] : thresholds)
        db->execute("INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal, CurDatZVal) VALUES (?, ?, ?, 0)",
                    {curve, f, l});
    }
  }
  ASSERT_NE(openTestMenuOnClient(office_), nullptr);
  ASSERT_TRUE(newClientTest("mnuDSL")) << said();
  QWidget* fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr) << said();
  auto* button = findControl<QPushButton>(fitting, c.button);
  ASSERT_NE(button, nullptr);
  // The operator picks the method's screen from the window's list.
  auto* screens = findControl<QListWidget>(fitting, "ListView1");
  ASSERT_NE(screens, nullptr);
  emit screens->itemClicked(screens->item(c.screen - 1));
  letEventsRun();
  const int before = c.measured();

  // The operator presses STOP once the analyzer has given a curve; the run
  // holds the button's click until then.
  bool stopped = false;
  QTimer operatorAtTheWindow;
  operatorAtTheWindow.setInterval(20);
  QObject::connect(&operatorAtTheWindow, &QTimer::timeout, [&] {
    if (stopped || c.measured() == before || button->text() != "STOP") return;
    stopped = true;
    button->click();
  });
  // While the run goes on and once it has stopped, the captions beside the
  // graph name the levels the curves are drawn at.
  bool checkedWhileRunning = false;
  QTimer operatorReading;
  operatorReading.setInterval(20);
  QObject::connect(&operatorReading, &QTimer::timeout, [&] {
    if (checkedWhileRunning || c.measured() == before || !measure::fittingMeasurement().running) return;
    checkedWhileRunning = true;
    expectCaptionsReadTheDrawnScale(fitting, c);
    expectEveryTickedCurveShown(fitting, c, "road-" + std::string(c.name) + "-running");
  });
  operatorAtTheWindow.start();
  operatorReading.start();
  button->click();
  ASSERT_TRUE(waitUntil([&] { return !measure::fittingMeasurement().running; }, 120)) << said();
  operatorAtTheWindow.stop();
  operatorReading.stop();
  for (const std::string& text : boxes_.texts()) EXPECT_EQ(text.find("Could not"), std::string::npos) << said();
  const int measured = c.measured();
  ASSERT_GT(measured, before) << said();
  EXPECT_EQ(button->text(), "START");
  letEventsRun();
  expectCaptionsReadTheDrawnScale(fitting, c);
  expectEveryTickedCurveShown(fitting, c, std::string("road-") + c.name + "-measured");

  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const auto stored = countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 15", office_.client);
  ASSERT_EQ(stored, 1) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_TRUE(trigger(fitting, "mnuExit")) << said();
  letEventsRun();
  ASSERT_EQ(windows().find("DSLTestFrm"), nullptr) << said();

  fittingState() = FittingState{};
  ASSERT_TRUE(openStoredClientTest(test)) << said();
  ASSERT_NE(windows().find("DSLTestFrm"), nullptr) << said();
  EXPECT_EQ(c.measured(), measured) << said();
}

INSTANTIATE_TEST_SUITE_P(
    EachMethod, MeasurementRoads,
    ::testing::Values(MeasurementRoad{"DSL", "Q3K", "23", "measDSLButton", &dslCurvesMeasured, 2, "Grp_MLevel",
                                      "LblY_MLevel"},
                      MeasurementRoad{"NAL", "Q3K", "23", "measNALButton", &nalCurvesMeasured, 3, "Grp_NAL",
                                      "LblY_NAL"}),
    [](const ::testing::TestParamInfo<MeasurementRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads

namespace orvalis::roads {
namespace {

// The Q9K's digital-speech curves are measured on the analyzer by hand; the
// program's window for them reads the ones the operator ticks.
class Q9KTransferRoad : public RoadTest {};

TEST_F(Q9KTransferRoad, DigitalSpeechCurvesTransferredStoredAndOpenedAgain) {
  auto analyzer = instrument(kFreshFolderCom, "Q9K");
  start();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr);
  ASSERT_TRUE(newClientTest("mnuDSL")) << said();
  QWidget* fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr) << said();
  // The right ear's signal filter set to the analyzer's own in the settings,
  // which offers its source types; then digital speech (ANSI) in every row.
  QTimer operatorAtTheSettings;
  operatorAtTheSettings.setInterval(20);
  QObject::connect(&operatorAtTheSettings, &QTimer::timeout, [&] {
    auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!settings) return;
    if (auto* filter = findControl<QComboBox>(settings, "SigFilterR")) {
      filter->setCurrentIndex(1);
      emit filter->activated(1);  // "Yarvix"
    }
    settings->close();
  });
  operatorAtTheSettings.start();
  ASSERT_TRUE(trigger(fitting, "mnuOptions"));
  operatorAtTheSettings.stop();
  ASSERT_EQ(fittingState().earRecord(1).dslsignalFilter, 1) << said();
  for (int row = 0; row < 4; ++row) {
    auto* type = findControl<QComboBox>(fitting, "DSLSrcType", row);
    ASSERT_NE(type, nullptr) << row;
    const int speech = type->findText("DS ANSI");
    ASSERT_GE(speech, 0) << "no digital speech in row " << row;
    type->setCurrentIndex(speech);
    emit type->activated(speech);
  }
  // The DSL screen, from the window's list of screens.
  auto* screens = findControl<QListWidget>(fitting, "ListView1");
  ASSERT_NE(screens, nullptr);
  emit screens->itemClicked(screens->item(1));
  letEventsRun();
  ASSERT_EQ(fittingWindowModel().SSTab1, 4) << said();
  const int before = dslCurvesMeasured();

  bool windowSeen = false;
  QTimer operatorAtTheWindow;
  operatorAtTheWindow.setInterval(20);
  QObject::connect(&operatorAtTheWindow, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != "measREQ9KFrm" || windowSeen) return;
    windowSeen = true;
    findControl<QCheckBox>(dialog, "measCrv", 0)->setChecked(true);
    findControl<QPushButton>(dialog, "SSCommand1")->click();  // Get
    findControl<QPushButton>(dialog, "SSCommand2")->click();  // Close
  });
  operatorAtTheWindow.start();
  findControl<QPushButton>(fitting, "measDSLButton")->click();
  ASSERT_TRUE(waitUntil([&] { return !measure::fittingMeasurement().running; }, 120)) << said();
  operatorAtTheWindow.stop();
  ASSERT_TRUE(windowSeen) << said();
  for (const std::string& text : boxes_.texts()) EXPECT_EQ(text.find("Could not"), std::string::npos) << said();
  const int measured = dslCurvesMeasured();
  ASSERT_GT(measured, before) << said();

  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0) << said();
  ASSERT_TRUE(trigger(fitting, "mnuExit")) << said();
  letEventsRun();
  fittingState() = FittingState{};
  ASSERT_TRUE(openStoredClientTest(test)) << said();
  ASSERT_NE(windows().find("DSLTestFrm"), nullptr) << said();
  EXPECT_EQ(dslCurvesMeasured(), measured) << said();
}

}  // namespace
}  // namespace orvalis::roads

namespace orvalis::roads {
namespace {

// The RECD on a KL86 as a person measures it: both source levels turned down
// to 60 dB HL by their arrows, the real-ear row and the coupler row measured,
// then the real-ear box turned up to 70 before Write. The fitting test saved
// stores the RECD with the level it was measured at, 60, at each of its ten
// points, never "no value".
class RecdLevelRoad : public RoadTest {};

TEST_F(RecdLevelRoad, TheRecdIsStoredWithTheLevelItWasMeasuredAt) {
  auto analyzer = instrument(kFreshFolderCom, "KL86", {"--unlevelled"});
  start();
  QWidget* recd = openRecdOfANewFittingTest(office_);
  ASSERT_NE(recd, nullptr) << said();
  const auto arrow = [&](int row, const char* which, int presses) {
    auto* spin = findControl<QWidget>(recd, "SpinButton1", row);
    ASSERT_NE(spin, nullptr);
    auto* button = spin->findChild<QAbstractButton*>(which);
    ASSERT_NE(button, nullptr);
    for (int i = 0; i < presses; ++i) button->click();
  };
  const auto run = [&](int row) {
    findControl<QAbstractButton>(recd, "SSOption1", row)->click();
    findControl<QAbstractButton>(recd, "BtTest", 2)->click();
    ASSERT_TRUE(waitUntil([] { return !measure::recdWindow().running; }, 120)) << said();
  };
  arrow(0, "down", 2);
  arrow(1, "down", 2);
  ASSERT_EQ(findControl<QLineEdit>(recd, "Text1", 0)->text(), "60");
  run(0);
  run(1);
  ASSERT_FALSE(measure::recdWindow().lblval3[3].Caption.empty()) << said();
  arrow(0, "up", 2);
  ASSERT_EQ(findControl<QLineEdit>(recd, "Text1", 0)->text(), "70");
  ASSERT_TRUE(click(recd, "BtWrite")) << said();
  QWidget* fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr);
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(storedRightEarInputLevels(test, DSLAudRECD), std::vector<double>(10, 60.0)) << said();
}

}  // namespace
}  // namespace orvalis::roads
