// An audiometer where the analyzer should be: yarvix-instrument run as an
// AU47 on the analyzer's port, as a person who plugged the wrong cable meets
// it. Each road that needs an analyzer (captures, tests, sessions, leveling,
// measurements) says what it found there, by port and model, in one
// sentence in a box the person answers with its button; it reads nothing
// from the audiometer, and nothing is stored as a measurement. And the other way
// round: a KL82 on the audiometer's port, which the audiogram window's
// Connect names as an analyzer.
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "OperatorAtTheBoxes.h"
#include "RoadFixture.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

class AudiometerOnAnalyzerPort;

// A road that needs an analyzer, from the main menu to the command that
// talks to it: false with the step that failed told.
struct CaptureCase {
  const char* name;
  std::function<bool(AudiometerOnAnalyzerPort&)> road;
};
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class AudiometerOnAnalyzerPort : public RoadAtTheBoxes, public ::testing::WithParamInterface<CaptureCase> {
 public:
  using RoadAtTheBoxes::office_;

  // The boxes since `from` that named the audiometer found on the port, in
  // the one sentence every road says.
  int namedTheAudiometer(std::size_t from = 0) const {
    const std::string sentence = "The instrument connected to the analyzer port (COM Port " +
                                 std::to_string(kFreshFolderCom) +
                                 ") is an audiometer, a Yarvix AU47. Please check your Yarvix Communications Setup.";
    int n = 0;
    for (std::size_t i = from; i < op_->seen().size(); ++i)
      n += op_->seen()[i].text.rfind(sentence, 0) == 0 && op_->seen()[i].answer == "OK";
    return n;
  }
  // The window a new test of the office's aid opens from the launcher's item.
  static QWidget* aidTestWindow(AudiometerOnAnalyzerPort& t, int launcherItem, const char* window) {
    if (!openTestMenuOnAid(t.office_) || !newAidTest(launcherItem)) return nullptr;
    return windows().find(window);
  }
  // A menu command of that window, or a button of it.
  static bool commandOfAidTest(AudiometerOnAnalyzerPort& t, int launcherItem, const char* window, const char* command) {
    QWidget* w = aidTestWindow(t, launcherItem, window);
    return w && (findControl<QAbstractButton>(w, command) ? click(w, command) : trigger(w, command));
  }
  static long long storedTests() {
    return db::currentDatabase()->scalar("SELECT COUNT(*) FROM Test WHERE TstCode > ?", {0}).asInteger();
  }
  static long long storedCurves() {
    return db::currentDatabase()->scalar("SELECT COUNT(*) FROM CurveParam WHERE TstCode > ?", {0}).asInteger();
  }
};

// Get Curves and the live reading of the response window: nothing read, no
// slot taken, nothing to save.
bool responseRoad(AudiometerOnAnalyzerPort& t, bool live) {
  QWidget* window = AudiometerOnAnalyzerPort::aidTestWindow(t, 1, "ujohit2");
  if (!window) return false;
  response::ResponseTest& w = response::responseWindow();
  if (!live) {
    if (!trigger(window, "mnuGetCurves")) return false;
  } else {
    auto* connect = findControl<QToolButton>(window, "IControl");
    if (!connect) return false;
    connect->click();
    EXPECT_FALSE(connect->isChecked()) << "the live reading runs on an audiometer";
  }
  EXPECT_TRUE(w.curves.list2.empty());
  EXPECT_EQ(w.graph.usedSlotCount, 0) << "a slot was taken for nothing";
  EXPECT_FALSE(w.hasUnsavedCurves());
  trigger(window, "mnuSave");
  return true;
}

// The control panel says it as it sets up, then at START; F9 saves nothing.
bool controlPanelRoad(AudiometerOnAnalyzerPort& t) {
  ui::CPanelMDI* frame = dynamic_cast<ui::CPanelMDI*>(
      openTestMenuOnAid(t.office_) ? openControlPanelOnNewAidTest() : nullptr);
  if (!frame) return false;
  EXPECT_EQ(t.namedTheAudiometer(), 1) << "the set-up did not say what it found";
  controlpanel::ControlPanel& panel = frame->panel();
  EXPECT_FALSE(panel.setUpComplete);
  auto* startStop = findControl<QPushButton>(frame, "CmdStart");
  if (!startStop) return false;
  startStop->click();
  EXPECT_TRUE(waitUntil([&] { return t.namedTheAudiometer() == 2; }, 30));
  EXPECT_FALSE(panel.loopActive);
  EXPECT_EQ(startStop->text(), "START");
  for (const auto& box : panel.crLbl1) EXPECT_FALSE(box.ticked);
  trigger(frame, "Button(9)");  // F9: save the marked curves
  return true;
}

// A new fitting test of the client, its measurement started on the
// method's screen.
bool fittingMeasurementRoad(AudiometerOnAnalyzerPort& t, int screen, const char* button) {
  if (!openTestMenuOnClient(t.office_) || !newClientTest("mnuDSL")) return false;
  QWidget* fitting = windows().find("DSLTestFrm");
  auto* screens = fitting ? findControl<QListWidget>(fitting, "ListView1") : nullptr;
  if (!screens) return false;
  emit screens->itemClicked(screens->item(screen - 1));
  letEventsRun();
  return click(fitting, button);
}

const CaptureCase kCaptures[] = {
    {"GetCurves", [](AudiometerOnAnalyzerPort& t) { return responseRoad(t, false); }},
    {"LiveReading", [](AudiometerOnAnalyzerPort& t) { return responseRoad(t, true); }},
    {"ControlPanel", controlPanelRoad},
    {"WindowIStartNewAcicTest",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 5, "ujoansi2", "mnuRun"); }},
    {"WindowIStartNewIecTest",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 6, "ujoansi2", "mnuRun"); }},
    {"WindowIGetCurrentJisTest",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 7, "ujoansi2", "mnuGet"); }},
    {"Ansi92StartNewTest",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 3, "FrmAnsi92", "mnuRun"); }},
    {"Ansi92GetCurrentTest",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 3, "FrmAnsi92", "mnuGet"); }},
    {"AnsiSessionRun",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 4, "NewANSIForm", "ansiRunButton"); }},
    {"AnsiSessionGet",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 4, "NewANSIForm", "ansiGetButton"); }},
    {"AnsiSessionLevel",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 4, "NewANSIForm", "ansiLevelButton"); }},
    {"DirectionalGetPolarTest",
     [](AudiometerOnAnalyzerPort& t) { return t.commandOfAidTest(t, 10, "CouplerDirectionalForm", "mnuGetTest"); }},
    {"DirectionalLevel",
     [](AudiometerOnAnalyzerPort& t) {
       return t.commandOfAidTest(t, 10, "CouplerDirectionalForm", "mnuLevelAnalyzer");
     }},
    {"FittingDslMeasurement",
     [](AudiometerOnAnalyzerPort& t) { return fittingMeasurementRoad(t, 2, "measDSLButton"); }},
    {"FittingNalMeasurement",
     [](AudiometerOnAnalyzerPort& t) { return fittingMeasurementRoad(t, 3, "measNALButton"); }},
};

// Each road that needs an analyzer says, in one OK box, the one sentence
// that names the audiometer on the analyzer's port, and nothing else of it
// (no test "not installed", no "not leveled"); it reads nothing from the
// audiometer, and nothing is stored as a measurement.
TEST_P(AudiometerOnAnalyzerPort, IsNamedAndNothingIsReadOrStored) {
  auto audiometer = instrument(kFreshFolderCom, "AU47");
  start();
  ASSERT_TRUE(GetParam().road(*this)) << op_->said();
  if (std::string(GetParam().name) != "ControlPanel") {
    EXPECT_EQ(namedTheAudiometer(), 1) << op_->said();
  }
  for (const char* elsewhere : {"not installed", "doesn't support", "not leveled", "LEVELED", "Could not communicate"})
    EXPECT_EQ(op_->count(elsewhere), 0) << elsewhere << ": " << op_->said();
  EXPECT_EQ(op_->count("saved successfully"), 0) << op_->said();
  EXPECT_EQ(storedTests(), 0) << op_->said();
  EXPECT_EQ(storedCurves(), 0) << op_->said();
}

INSTANTIATE_TEST_SUITE_P(EachRoad, AudiometerOnAnalyzerPort, ::testing::ValuesIn(kCaptures),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

// A KL82 where the audiometer should be: Connect springs back and says what
// answered on the audiometer's port, by model, each time it is pressed;
// nothing is entered into the audiogram.
class AnalyzerOnAudiometerPort : public RoadAtTheBoxes {};

TEST_F(AnalyzerOnAudiometerPort, ConnectNamesItAndSpringsBack) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  auto* connect = findControl<QPushButton>(window, "IControl");
  ASSERT_NE(connect, nullptr);
  const std::string named = "The instrument connected to the audiometer port (COM Port " +
                            std::to_string(kFreshFolderCom) + ") is an analyzer, a Yarvix KL82. ";
  op_->beforeAnswer = [&](QMessageBox& box) {
    if (box.text().toStdString().find(named) == std::string::npos) return;
    box.grab().save(QString::fromStdString((testing::artefactFolder("roads") / "analyzer-on-audiometer-port-box.png").string()));
  };
  for (int press = 1; press <= 2; ++press) {
    connect->click();
    EXPECT_FALSE(connect->isChecked()) << "listening to an analyzer";
    EXPECT_EQ(op_->count(named), press) << op_->said();
    EXPECT_EQ(op_->count("Could not communicate"), 0) << op_->said();
  }
  EXPECT_EQ(op_->seen().back().answer, "OK");
  for (int row = 2; row < 15; ++row) EXPECT_EQ(window->screen().CrvGrid1.textMatrix(row, 1), "") << row;
}

}  // namespace
}  // namespace orvalis::roads
