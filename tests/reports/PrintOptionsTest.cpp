// The print options follow the test kind, name the open test's client and aid,
// and hand each kind to its reports.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/coupler/PrintOptions.h"
#include "reports/coupler/ReportJob.h"

namespace orvalis::testing {
namespace {

using reports::loadPrintOptions;

// Adds nothing to the report fixture, which supplies the client, aid, database, message boxes and
// views used below. The name gives these tests their own suite.
class PrintOptions : public ReportFixture {};

TEST_F(PrintOptions, OptionFourFollowsTheKindAndStaysHidden) {
  // Pairs each test kind with whether option 4 starts ticked. Kind 9 is ticked too, although
  // running its options prints nothing, as a later test checks.
  const struct {
    int kind;
    bool ioData;
  } cases[] = {{1, false}, {2, false}, {3, false}, {10, false}, {14, false}, {4, true},
               {5, true},  {6, true},  {7, true},  {8, true},   {13, true},  {9, true}};
  for (const auto& c : cases) {
    const auto s = loadPrintOptions(c.kind);
    EXPECT_EQ(s.options[4].checked, c.ioData) << c.kind;
    // The curve data report can be given this function's answer without any form being loaded, so
    // it has to agree with the form's option 4 for every kind listed.
    EXPECT_EQ(reports::ioCurveDataOption(c.kind), c.ioData) << c.kind;
    EXPECT_FALSE(s.options[4].visible);
    EXPECT_TRUE(s.options[0].checked);
    EXPECT_TRUE(s.options[2].checked);
    EXPECT_EQ(s.options[3].checked, c.kind == 6) << c.kind;
    EXPECT_EQ(s.options[3].visible, c.kind == 6) << c.kind;
  }
  EXPECT_EQ(loadPrintOptions(1).options[0].caption, "Print Audiogram Test");
  EXPECT_EQ(loadPrintOptions(1).options[4].caption, "Print SF and Speech Data");
  EXPECT_EQ(loadPrintOptions(4).options[0].caption, "Print Test Data");
  EXPECT_EQ(loadPrintOptions(6).options[3].caption, "Print I/O curve numbers on graph");
}

TEST_F(PrintOptions, StatusLineNamesTheOpenTestsClientAndAid) {
  auto s = loadPrintOptions(13);
  reports::fillPrintOptionsStatus(s, ann, aid);
  EXPECT_EQ(s.status1, "Client:  Ann Lee Birthdate: 1950/03/04");
  EXPECT_EQ(s.status2, "Hearing Aid:  Model: M1 Type: BTE Serial#: 123");

  // Reuses the state filled above, so this also shows that a missing client or aid clears the old
  // text instead of leaving the previous names.
  reports::fillPrintOptionsStatus(s, std::nullopt, std::nullopt);
  EXPECT_EQ(s.status1, "Client: ");
  EXPECT_EQ(s.status2, "Hearing Aid: ");

  // A record with only a first name: the line ends after "Bo", with no trailing space and no empty
  // "Birthdate:" label.
  const auto noLast = office.db->insert("Client", {{"CliName", "Bo"}});
  reports::fillPrintOptionsStatus(s, noLast, std::nullopt);
  EXPECT_EQ(s.status1, "Client:  Bo");
}

TEST_F(PrintOptions, KindsWithoutReportsPrintNothing) {
  int opened = 0;
  reports::ReportPrinterFactory previous = reports::reportPrinterFactory();
  // Counts the printers asked for, so a job that is opened but left blank would still be noticed.
  // The lambda holds a reference to the local counter, which is why the previous factory must be
  // put back before the test ends.
  reports::reportPrinterFactory() = [&](const std::string&) {
    ++opened;
    return std::unique_ptr<print::Printer>(new print::RecordingPrinter);
  };
  auto view = couplerView(9);
  for (int kind : {9, 11, 12, 15}) {
    // Keeps the view's kind in step with the options loaded for it.
    view.testState = kind;
    reports::runPrintOptions(loadPrintOptions(kind), &view);
  }
  EXPECT_EQ(opened, 0);
  // Both options cleared: nothing either.
  view.testState = 13;
  auto none = loadPrintOptions(13);
  // Kind 13 does have reports, and its option 4 stays ticked here. With options 0 and 2 cleared,
  // that tick alone opens no printer.
  none.options[0].checked = none.options[2].checked = false;
  reports::runPrintOptions(none, &view);
  EXPECT_EQ(opened, 0);
  // The audiogram reports are not part of this build.
  reports::runPrintOptions(loadPrintOptions(1), nullptr);
  EXPECT_EQ(boxes.last().text, "Printing of audiograms is not part of this installation.");
  reports::reportPrinterFactory() = previous;
}

}  // namespace
}  // namespace orvalis::testing
