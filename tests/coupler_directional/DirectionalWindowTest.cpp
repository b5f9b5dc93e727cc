// The coupler directional window under the offscreen platform, on a real
// office database and a simulated Q5K over the real driver: opening for an
// aid, Get Polar Test, copying, the current curve, colours, the questions on
// New and close, Save, and a screenshot of five curves.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <numbers>

#include "DirectionalAnalyzer.h"
#include "LinkHarness.h"
#include "coupler/directional/PolarMeasurement.h"
#include "coupler/directional/PolarWindowModel.h"
#include "coupler/directional/windows/CouplerDirectionalForm.h"
#include "db/OfficeDatabaseFile.h"
#include "help/HelpViewer.h"
#include "jet/Connection.h"
#include "shell/IniSettings.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/ui/WindowRegistry.h"
#include "support/OfficeFolderSetUp.h"
#include "support/QtTestApp.h"
#include "support/RecordedHelp.h"

namespace orvalis::directional {
namespace {

class DirectionalWindow : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    testing::qtApp();
    std::string error;
    ASSERT_TRUE(testing::layOutOfficeFolder(home, error)) << error;
    db = db::currentDatabase();
    const auto client = db->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}});
    const auto maker = db->insert("Manufacturer", {{"ManName", "Acme"}});
    const auto aid = db->insert("HearingAid", {{"ManCode", jet::Value(maker)}, {"AidModel", "D-1"}});
    aidCode = db->insert("CliAid", {{"CliCode", jet::Value(client)}, {"AidCode", jet::Value(aid)},
                                    {"AidSerialNo", "S-9"}, {"AidEar", "R"}});
    directionalWindowState() = DirectionalWindowState{};
    polarMeasurementContext() = PolarMeasurementContext{};
  }
  void TearDown() override {
    ui::windows().unloadAll();
    LinkFixture::TearDown();
  }

  sim::InstrumentSimulator& q5k() {
    sim::InstrumentSimulator& s = addInstrument(1, "Q5K");
    sim::installCurveStore(s);
    sim::installDirectionalTest(s);
    sim::setMenuState(s, {38, 0});
    // The operator measured the right-ear aid with the analyzer set for the
    // right ear: five curves of 24 angles from 0° in 15° steps, each a
    // directional aid's pattern (a hypercardioid, down to 25 dB below its
    // front), the front level rising 1 dB from curve to curve.
    sim::setCurveSetupEar(s, 1);
    for (int n = 1; n <= 5; ++n) {
      std::vector<int> angles;
      std::vector<std::int16_t> outputs;
      for (int i = 0; i < 24; ++i) {
        const double response = std::fabs(0.25 + 0.75 * std::cos(15 * i * std::numbers::pi / 180));
        angles.push_back(15 * i);
        outputs.push_back(static_cast<std::int16_t>(std::lround(10 * (80 + n + std::max(-25.0, 20 * std::log10(response)))) * 10));
      }
      testing::storePolarCurve(s, home.path(), n, 25, angles, outputs);
    }
    return s;
  }

  ui::CouplerDirectionalForm* open() {
    auto* w = dynamic_cast<ui::CouplerDirectionalForm*>(ui::openNewPolarTest(0, aidCode));
    EXPECT_NE(w, nullptr);
    return w;
  }

  template <class T>
  static T* control(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  static void trigger(QWidget* w, const char* name) { control<QAction>(w, name)->trigger(); }
  static void press(QWidget* target, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }

  std::int64_t tests() { return db->scalar("SELECT COUNT(*) FROM Test").asInteger(); }

  std::shared_ptr<jet::Connection> db;
  std::int64_t aidCode = 0;
};

TEST_F(DirectionalWindow, GetShowsTheCurvesAndCopyTakesTheGridLastClicked) {
  q5k();
  WriteIniValue(shellState().settingsFilePath, kColourSection, "Curve2", "255");
  auto* w = open();
  EXPECT_EQ(control<QLabel>(w, "StatusBar1(1)")->text(), "Client: Jane Doe");
  EXPECT_EQ(control<QLabel>(w, "StatusBar1(2)")->text(), "Hearing Aid (RIGHT EAR):Acme D-1 S-9");
  EXPECT_EQ(control<QLabel>(w, "polarCrvLabel(2)")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // The two buttons beside the title each say what they start.
  EXPECT_EQ(control<QPushButton>(w, "ansiLevelButton")->text(), "Level");
  EXPECT_EQ(control<QPushButton>(w, "ansiGetButton")->text(), "Get");

  trigger(w, "mnuGetTest");
  EXPECT_TRUE(directionalWindowState().window.sessionChanged);
  auto* grid0 = control<QTableWidget>(w, "polarCurveGrid(0)");
  ASSERT_NE(grid0->item(0, 0), nullptr);
  EXPECT_EQ(grid0->item(0, 0)->text(), QString("0") + QChar(0xB0));
  EXPECT_EQ(grid0->item(0, 1)->text(), "81");
  ASSERT_NE(grid0->item(1, 1), nullptr);
  EXPECT_EQ(grid0->item(1, 0)->text(), QString("15") + QChar(0xB0));
  EXPECT_EQ(grid0->item(1, 1)->text(), "80.8");
  // The title names the ear the analyzer measured, the aid's own here.
  EXPECT_EQ(control<QLabel>(w, "PolarTestLabel")->text(), "Coupler Directional Test: Right Ear");
  EXPECT_EQ(control<QLineEdit>(w, "crvAmplitude(4)")->text(), "66");
  EXPECT_EQ(control<QLineEdit>(w, "revAngle(0)")->text(), "");  // no difference curve
  EXPECT_EQ(control<QLineEdit>(w, "crvPolarTestType")->text(), QString("Standard, 24 Points (15") + QChar(0xB0) + ")");

  std::vector<std::string> copied;
  ClipboardWriterOverride clipboard([&](const std::string& text, std::string&) {
    copied.push_back(text);
    return true;
  });
  trigger(w, "mnuCopyAll");
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_NE(copied[0].find("0\xC2\xB0\t81\t"), std::string::npos);
  press(control<QTableWidget>(w, "polarDifferenceGrid")->viewport(), Qt::LeftButton);
  trigger(w, "mnuCopyAll");
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[1].find("81"), std::string::npos);

  // A right click on a curve label makes that curve current.
  press(control<QLabel>(w, "polarCrvLabel(3)"), Qt::RightButton);
  EXPECT_EQ(directionalWindowState().session.currentPolarCurve, 3);
  EXPECT_EQ(control<QLabel>(w, "multicurveCurrentLabel")->text(), " Current Curve: CRV 4");

  w->grab().save(QString::fromStdString((testing::artefactFolder("coupler_directional") / "five-curves.png").string()));

  // Closing a fetched, unsaved test asks; Yes stores it.
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(ui::windows().unload("CouplerDirectionalForm"));
  EXPECT_EQ(boxes.last().text, "Do you want to save the new test?");
  EXPECT_EQ(tests(), 1);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM PolarTestCurveData").asInteger(), 5 * 24);
}

TEST_F(DirectionalWindow, ADeclinedGetAndNewAfterSaveAskNothing) {
  auto* w = open();  // no analyzer on the port
  trigger(w, "mnuGetTest");
  EXPECT_EQ(boxes.count(), 1u);  // the port's message only
  EXPECT_FALSE(directionalWindowState().window.sessionChanged);
  EXPECT_TRUE(ui::windows().unload("CouplerDirectionalForm"));
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(tests(), 0);

  q5k();
  linkState() = LinkState{};
  w = open();
  trigger(w, "mnuGetTest");
  trigger(w, "mnuSave");
  EXPECT_EQ(tests(), 1);
  const std::size_t asked = boxes.count();
  trigger(w, "mnuFileNew");
  EXPECT_EQ(boxes.count(), asked);
  EXPECT_EQ(tests(), 1);
  EXPECT_TRUE(directionalWindowState().session.isEmpty);
}

TEST_F(DirectionalWindow, FeaturesThatAreNotThereSaySo) {
  auto* w = open();
  trigger(w, "mnuOpen");
  trigger(w, "mnuSaveAsNew");
  control<QAction>(w, "settings")->trigger();
  ASSERT_EQ(boxes.count(), 3u);
  for (const std::string& text : boxes.texts()) EXPECT_EQ(text, "This feature is not available");
  trigger(w, "mnuSettings");
  control<QAction>(w, "Refresh")->trigger();
  EXPECT_EQ(boxes.count(), 3u);
  {
    const orvalis::testing::RecordedHelp help;
    trigger(w, "mnuHelp");
    EXPECT_EQ(help.topics(), std::vector<long>{61});
  }
}

TEST_F(DirectionalWindow, AStoredTestOpensAndAMissingOneSaysSo) {
  q5k();
  auto* w = open();
  trigger(w, "mnuGetTest");
  trigger(w, "mnuSave");
  const std::int64_t tst = db->scalar("SELECT MAX(TstCode) FROM Test").asInteger();
  trigger(w, "mnuFileNew");
  ui::openStoredPolarTest(tst);
  // What the window said on the way tells a failed Get or Save from a failed opening.
  std::string said;
  for (const std::string& text : boxes.texts()) said += "\n  box: " + text;
  EXPECT_EQ(directionalWindowState().session.STATE, kStateStored) << "test " << tst << said;
  EXPECT_EQ(directionalWindowState().session.polarCurves[0].presentPoints(), 24);
  ui::openStoredPolarTest(tst + 50);
  EXPECT_EQ(boxes.last().text, "Couldn't open the selected Polar Test");
  EXPECT_TRUE(ui::windows().unload("CouplerDirectionalForm"));  // stored: no question
}

// Print, as a person chooses it from the menu, writes the report and says
// where it went; a file of an earlier print under the same name (" (2)")
// is named as not this print's.
TEST_F(DirectionalWindow, PrintSaysWhereTheReportWent) {
  q5k();
  auto* w = open();
  trigger(w, "mnuGetTest");
  const std::filesystem::path pdf = home / "polar.pdf";
  const std::filesystem::path earlier = home / "polar (2).pdf";
  std::ofstream(earlier) << "an earlier print";
  ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
  const std::size_t before = boxes.count();
  trigger(w, "mnuPrint");
  ::unsetenv("ORVALIS_PRINT_PDF");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  ASSERT_EQ(boxes.count(), before + 1) << boxes.last().text;
  const std::string told = boxes.last().text;
  EXPECT_EQ(told.rfind("The report was saved as " + pdf.string(), 0), 0u) << told;
  EXPECT_NE(told.find("from an earlier print:\n" + earlier.string()), std::string::npos) << told;
}

}  // namespace
}  // namespace orvalis::directional
