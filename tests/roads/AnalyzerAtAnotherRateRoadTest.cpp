// An analyzer set to another line rate than its port's 9600 bit/s, as a
// person meets it in the assembled program against yarvix-instrument run as
// its own program. With the automatic search on, as a fresh folder has it,
// window I finds the analyzer at its rate and the test runs and is saved,
// even at 28800 bit/s, the last rate the search tries. With the search
// cleared in the communication set-up, window I's Run and the RECD window's
// Test name the rate the analyzer answers at instead of saying it is not
// there, and the port keeps its own rate.
#include <QTimer>

#include <string>

#include "RoadFixture.h"
#include "fitting/measure/RecdMeasurement.h"

namespace orvalis::roads {
namespace {

using ui::windows;

// What the analyzer's port is told when the analyzer answers at `rate`.
std::string otherRateText(int rate) {
  return "The analyzer on COM Port " + std::to_string(kFreshFolderCom) + " answers at " + std::to_string(rate) +
         " bit/s, not at the 9600 bit/s set for the port. Please set its Baud Rate in the YARVIX Communication Setup.";
}

class AnalyzerAtAnotherRate : public RoadAtTheBoxes {
 protected:
  void SetUp() override {
    RoadAtTheBoxes::SetUp();
    op_->answer("Could not communicate", "Cancel");
  }

  // The program on a fresh folder, the search set as given, and window I
  // of a new ACIC test of the office's aid, with a KL82 at `rate` showing
  // the ACIC test.
  QWidget* openWindowI(int rate, bool search) {
    analyzer_ = instrument(kFreshFolderCom, "KL82", {"--rate", std::to_string(rate), "--state", "15"});
    start();
    if (HasFatalFailure()) return nullptr;
    EXPECT_EQ(setAutoSearchInCommunicationSetup(search), "");
    if (!openTestMenuOnAid(office_) || !newAidTest(5)) return nullptr;
    return windows().find("ujoansi2");
  }

  // Tools > Start New Test, as a click starts it from the event loop; the
  // boxes it raised.
  std::vector<std::string> run(QWidget* window) {
    const std::size_t before = op_->seen().size();
    bool returned = false;
    QTimer::singleShot(0, [&] {
      trigger(window, "mnuRun");
      returned = true;
    });
    EXPECT_TRUE(waitUntil([&] { return returned; }, 120)) << op_->said();
    std::vector<std::string> texts;
    for (std::size_t i = before; i < op_->seen().size(); ++i) texts.push_back(op_->seen()[i].text);
    return texts;
  }

  long long testsOfAid() { return countRows("SELECT COUNT(*) FROM Test WHERE CliAidCode = ?", office_.aid); }

  std::unique_ptr<testing::RoadInstrument> analyzer_;
};

bool sayNotFound(const std::vector<std::string>& texts) {
  for (const std::string& t : texts)
    if (t.find("not found") != std::string::npos || t.find("does not answer") != std::string::npos) return true;
  return false;
}

TEST_F(AnalyzerAtAnotherRate, WindowIFindsItWithTheSearchOn) {
  QWidget* window = openWindowI(28800, true);
  ASSERT_NE(window, nullptr) << said();
  const auto told = run(window);
  EXPECT_FALSE(sayNotFound(told)) << op_->said();
  // The sequence's prompts came: the analyzer was found and the test ran.
  EXPECT_NE(op_->first("Set Reference Test Gain"), nullptr) << op_->said();
  trigger(window, "mnuSave");
  EXPECT_EQ(testsOfAid(), 1) << op_->said();
}

TEST_F(AnalyzerAtAnotherRate, WindowINamesTheRateWithTheSearchOff) {
  QWidget* window = openWindowI(38400, false);
  ASSERT_NE(window, nullptr) << said();
  EXPECT_EQ(run(window), std::vector<std::string>{otherRateText(38400)}) << op_->said();
  // The port keeps the rate the person set for it.
  EXPECT_EQ(shellTables().baudCodePerPort[kFreshFolderCom - 1], kDefaultBaudCode);
  EXPECT_FALSE(shellTables().autoBaudSearch);
  trigger(window, "mnuSave");
  EXPECT_EQ(testsOfAid(), 0) << op_->said();
}

TEST_F(AnalyzerAtAnotherRate, RecdNamesTheRateWithTheSearchOff) {
  analyzer_ = instrument(kFreshFolderCom, "KL82", {"--rate", "38400"});
  start();
  ASSERT_EQ(setAutoSearchInCommunicationSetup(false), "");
  QWidget* recd = openRecdOfANewFittingTest(office_);
  ASSERT_NE(recd, nullptr) << said();
  bool returned = false;
  QTimer::singleShot(0, [&] {
    click(recd, "BtTest(2)");
    returned = true;
  });
  ASSERT_TRUE(waitUntil([&] { return returned && !measure::recdWindow().running; }, 120)) << op_->said();
  ASSERT_EQ(op_->seen().size(), 1u) << op_->said();
  EXPECT_EQ(op_->seen()[0].text, otherRateText(38400));
  for (const auto& label : measure::recdWindow().lblval3) EXPECT_EQ(label.Caption, "");
}

}  // namespace
}  // namespace orvalis::roads
