// The fitting measurements against yarvix-instrument run as its own program:
// the RECD measured in the analyzer's own RECD state (the KL82 stepped by its
// panel key, the Q5K by itself), written to the fitting session and stored
// with the fitting test; the REDD with an audiometer of its own on COM1,
// chosen in the communication set-up as a person does, the analyzer
// unlevelled from its keyboard when the program asks.
#include <QAbstractButton>
#include <chrono>
#include <thread>

#include "RoadFixture.h"
#include "fitting/FittingState.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/ReddMeasurement.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

class FittingRoads : public RoadTest {
 protected:
  QWidget* openFittingWindow() {
    if (!openTestMenuOnClient(office_) || !newClientTest("mnuDSL")) return nullptr;
    return windows().find("DSLTestFrm");
  }
};

struct RecdCase {
  const char* model;
  std::vector<std::string> shown;  // the RECD row as the window shows it
};
void PrintTo(const RecdCase& c, std::ostream* os) { *os << c.model; }

class RecdRoad : public FittingRoads, public ::testing::WithParamInterface<RecdCase> {};

TEST_P(RecdRoad, MeasuredWrittenAndStoredWithTheFittingTest) {
  auto analyzer = instrument(kFreshFolderCom, GetParam().model);
  start();
  QWidget* fitting = openFittingWindow();
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(trigger(fitting, "mnuGetRECD"));
  QWidget* recd = windows().find("FrmRECD");
  ASSERT_NE(recd, nullptr) << said();
  ASSERT_TRUE(click(recd, "BtTest(2)"));
  const measure::RecdWindowModel& w = measure::recdWindow();
  std::vector<std::string> shown;
  for (const auto& label : w.lblval3) shown.push_back(label.Caption);
  EXPECT_EQ(shown, GetParam().shown) << said();
  EXPECT_EQ(w.Label4[2], "RECD Meas");

  ASSERT_TRUE(click(recd, "BtWrite")) << said();
  EXPECT_TRUE(w.writtenToSession) << said();
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const auto stored = countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 15", office_.client);
  ASSERT_EQ(stored, 1) << said();
  // Stored with the level the analyzer's RECD curve says it measured at.
  EXPECT_EQ(storedRightEarInputLevels(lastFittingTestOf(office_), DSLAudRECD), std::vector<double>(10, 65.0))
      << said();
}

INSTANTIATE_TEST_SUITE_P(
    EachAnalyzer, RecdRoad,
    ::testing::Values(
        // The KL82 reads whole dB, halves to the even neighbour.
        RecdCase{"KL82", {"4", "5", "6", "7", "9", "10", "11", "12", "13", "15"}},
        RecdCase{"Q5K", {"4.5", "5.2", "6.1", "7.3", "8.8", "10.4", "11", "12.5", "13.2", "14.8"}}),
    [](const ::testing::TestParamInfo<RecdCase>& info) { return std::string(info.param.model); });

TEST_F(FittingRoads, ReddAsksForAnUnlevelledAnalyzerOnceAndMeasures) {
  // Both instruments together, as the README has them: the analyzer on the
  // fresh folder's COM2, the audiometer on COM1, chosen as its port in the
  // communication set-up.
  auto analyzer = instrument(kFreshFolderCom, "KL86");
  auto audiometer = instrument(1, "AU47");
  start();
  ASSERT_EQ(choosePortInCommunicationSetup(1, 1), "") << said();
  QWidget* fitting = openFittingWindow();
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(trigger(fitting, "mnuGetREDD"));
  QWidget* redd = windows().find("DSLREDDForm");
  ASSERT_NE(redd, nullptr) << said();
  // The operator unlevels the analyzer when the program asks, then says OK.
  class OperatorAtTheAnalyzer : public ScriptedMessageBoxes {
   public:
    explicit OperatorAtTheAnalyzer(testing::RoadInstrument& analyzer) : analyzer_(analyzer) {}
    BoxAnswer respond(const MessageBoxRequest& request) override {
      if (request.text.find("UNLEVELED") != std::string::npos) {
        ++unlevelAsked;
        analyzer_.type("unlevel");
        // The instrument takes the key on its own time, as a person's OK comes later.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      return ScriptedMessageBoxes::respond(request);
    }
    int unlevelAsked = 0;

   private:
    testing::RoadInstrument& analyzer_;
  } operatorAtTheAnalyzer(*analyzer);
  ASSERT_TRUE(click(redd, "BtTest(2)"));
  ASSERT_TRUE(waitUntil([] { return !measure::reddWindow().running; }, 120)) << said();
  std::string texts;
  for (const std::string& t : operatorAtTheAnalyzer.texts()) texts += "[" + t + "] ";
  EXPECT_EQ(operatorAtTheAnalyzer.unlevelAsked, 1) << texts;
  const measure::ReddWindowModel& w = measure::reddWindow();
  EXPECT_TRUE(w.measurementMade) << texts;
  EXPECT_FALSE(w.lblval1[0].Caption.empty()) << texts;

  // Written to the session and stored with the fitting test.
  ASSERT_TRUE(click(redd, "BtWrite")) << said();
  EXPECT_TRUE(w.writtenToSession) << said();
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 15", office_.client), 1)
      << said();
}

}  // namespace
}  // namespace orvalis::roads
