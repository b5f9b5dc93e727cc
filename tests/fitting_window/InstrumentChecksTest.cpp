// The fitting window's instrument checks through the real link against a
// simulated analyzer on a pseudo-terminal.
#include <gtest/gtest.h>

#include "fitting/FittingCommands.h"
#include "fitting/FittingWindowModel.h"
#include "link/LinkHarness.h"

namespace orvalis::testing {
namespace {

// Runs each check by its command name, then reads the outcome from the window model's status
// panels and the recorded message box. Panel 1 carries the audiometer's text and panel 2 the
// analyzer's.
class FittingInstrumentChecksTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    shellTables().autoBaudSearch = false;
    // Starts the panels blank, so text found in them later was put there during the test.
    fittingWindowModel().StatusBar2 = {};
  }
};

TEST_F(FittingInstrumentChecksTest, NoPortGivesTheOpenFailureOnBothPanels) {
  DSL_RunCommand("checkcommunication");
  const FittingWindowModel& w = fittingWindowModel();
  EXPECT_EQ(w.StatusBar2[1], "Communication port cannot be opened.");
  EXPECT_EQ(w.StatusBar2[2], "Communication port cannot be opened.");
  EXPECT_EQ(instrumentCheckResult().analyzerPortModel, -1);
  EXPECT_EQ(instrumentCheckResult().audiometerPortModel, -1);
  ASSERT_FALSE(boxes.asked().empty());
  // The analyzer's message keeps its own full stop before the ". " separator, hence the two dots.
  EXPECT_EQ(boxes.last().text,
            "Analyzer: Communication port cannot be opened.. Audiometer: Communication port cannot be opened.");
}

TEST_F(FittingInstrumentChecksTest, AnAnalyzerOnComOneIsNamed) {
  addInstrument(1, "Q5K");
  // Seeds the audiometer's panel to show that the analyzer-only check leaves it alone.
  fittingWindowModel().StatusBar2[1] = "audiometer as before";
  DSL_RunCommand("CheckAnalyzerCommunication");
  const FittingWindowModel& w = fittingWindowModel();
  EXPECT_EQ(w.StatusBar2[2], "Yarvix Q5K Analyzer  found on COM Port 1");
  EXPECT_EQ(w.StatusBar2[1], "audiometer as before");
  ASSERT_FALSE(boxes.asked().empty());
  // With no audiometer part to follow, the text still ends in the separator's space.
  EXPECT_EQ(boxes.last().text, "Analyzer: Yarvix Q5K Analyzer  found on COM Port 1. ");
  EXPECT_EQ(boxes.last().title, "Orvalis");
}

}  // namespace
}  // namespace orvalis::testing
