// A recording printer on a 1000 x 1000 letter page, report header settings
// back at their start-up values, and the report messages collected.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "print/RecordingPrinter.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ShellState.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportMessages.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class HeaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reportHeaderGlobals() = ReportHeaderGlobals{};
    shellState().generalDateFormat = "mm/dd/yyyy";
    previousHandler_ = setReportMessageHandler([this](const ReportMessage& message) { messages.push_back(message); });
    printer.setScale(0, 0, 1000, 1000);
  }
  void TearDown() override { setReportMessageHandler(previousHandler_); }

  // The recording page: 2400 x 3150 pixels; a character is 0.6 of the font
  // size wide and a line 1.2 times the font size high (300 pixels to the inch).
  double charUnits(double points) const { return 0.6 * points * 300 / 72 * printer.scaleWidth() / 2400; }
  double lineUnits(double points) const { return 1.2 * points * 300 / 72 * printer.scaleHeight() / 3150; }

  std::vector<print::RecordedOperation> texts() const { return printer.operationsOf(print::RecordedOperation::Kind::Text); }
  std::vector<print::RecordedOperation> boxes() const { return printer.operationsOf(print::RecordedOperation::Kind::Box); }

  TempProgramFolder folder;
  print::RecordingPrinter printer;
  std::vector<ReportMessage> messages;

 private:
  ReportMessageHandler previousHandler_;
};

}  // namespace orvalis::testing
