// The fitting window's own measurements against yarvix-instrument run as its
// own program: the DSL and the NAL measurement started from their START
// buttons, stopped by the operator once the analyzer has given a curve, and
// the fitting test stored with it and opened again.
#include <QPushButton>
#include <QTimer>

#include "RoadFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingState.h"
#include "fitting/measure/MeasurementContext.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// How many measured curves the session holds, of either method.
int dslCurvesMeasured() {
  int n = 0;
  for (const auto& ear : fittingState().DSLMeasuredCurves)
    for (const auto& place : ear)
      for (const auto& level : place)
        for (const DSLMeasuredCurve& curve : level) n += curve.crvState != 0;
  return n;
}
int nalCurvesMeasured() {
  int n = 0;
  for (const auto& ear : fittingState().NALMeasuredCurves)
    for (const auto& kind : ear)
      for (const auto& level : kind)
        for (const NALMeasuredCurve& curve : level) n += curve.crvState != 0;
  return n;
}

struct MeasurementRoad {
  const char* name;
  const char* model;
  const char* state;
  const char* button;
  int (*measured)();
};
void PrintTo(const MeasurementRoad& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

class MeasurementRoads : public RoadTest, public ::testing::WithParamInterface<MeasurementRoad> {};

TEST_P(MeasurementRoads, MeasuredStoppedStoredAndOpenedAgain) {
  const MeasurementRoad& c = GetParam();
  auto analyzer = instrument(1, c.model, {"--state", c.state});
  start();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr);
  ASSERT_TRUE(newClientTest("mnuDSL")) << said();
  QWidget* fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr) << said();
  auto* button = findControl<QPushButton>(fitting, c.button);
  ASSERT_NE(button, nullptr);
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
  operatorAtTheWindow.start();
  button->click();
  ASSERT_TRUE(waitUntil([&] { return !measure::fittingMeasurement().running; }, 120)) << said();
  operatorAtTheWindow.stop();
  for (const std::string& text : boxes_.texts()) EXPECT_EQ(text.find("Could not"), std::string::npos) << said();
  const int measured = c.measured();
  ASSERT_GT(measured, before) << said();
  EXPECT_EQ(button->text(), "START");

  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const auto stored = countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 15", office_.client);
  ASSERT_EQ(stored, 1) << said();
  const std::int64_t test =
      db::currentDatabase()
          ->scalar("SELECT MAX(TstCode) FROM Test WHERE CliCode = ? AND TstTypeNo = 15", {office_.client})
          .asInteger();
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
    ::testing::Values(MeasurementRoad{"DSL", "Q3K", "23", "measDSLButton", &dslCurvesMeasured},
                      MeasurementRoad{"NAL", "Q3K", "23", "measNALButton", &nalCurvesMeasured}),
    [](const ::testing::TestParamInfo<MeasurementRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
