// The coupler tests' pages, of each standard and of the response and
// real-ear tests (the control panel stores its curves as the latter):
// the test data page with its graph and the curve data pages, through the
// print options' Print as the test windows run it, for the office's client
// and aid whose texts are as long as their columns hold, with curves that
// run above and below the graph's window.
#include "pages/LongestOffice.h"
#include "pages/PageWalk.h"
#include "reports/ReportFixture.h"
#include "reports/coupler/PrintOptions.h"
#include "reports/coupler/ReportJob.h"

#include <algorithm>
#include <cmath>

namespace orvalis::pages {

namespace {

// The coupler test fixture, lent to the walk.
struct CouplerPrinting : testing::ReportFixture {
  void TestBody() override {}

  Printed print(const WalkRun& run, int kind, bool response) {
    // The office's paper and letterhead as the walk set them, which the
    // fixture's set-up clears.
    const ReportHeaderGlobals walkSettings = reportHeaderGlobals();
    SetUp();
    reportHeaderGlobals() = walkSettings;
    const LongestOffice stored = storeLongestOffice(*office.db);
    Printed printed;
    reports::CouplerReportView v = response ? responseView(kind) : couplerView(kind);
    v.clientCode = stored.client;
    v.aidCode = stored.aids[0];
    // The window's boxes as it shows the stored test.
    const std::string firstName = longest("Client", "CliName"), lastName = longest("Client", "CliLastName");
    const std::string model = longest("HearingAid", "AidModel"), serial = longest("CliAid", "AidSerialNo");
    const std::string operatorName = longest("Test", "TstUser"), comment = longest("Test", "TstComment");
    const std::string analyzer = longest("Instrument", "InsModel") + ". SNo:  " + longest("Instrument", "InsSerialNo");
    v.boxes = {{response ? "DTstType" : "HTType", v.testCaption},
               {"HDate", "Wednesday, December 16, 2026"},
               {"HTime", "10:59:04"},
               {"HComment", comment},
               {"HName", firstName},
               {"HLName", lastName},
               {"HModel", model},
               {"Hserial", serial},
               {"hOpr", operatorName},
               {response ? "HIns" : "DBcombo1", analyzer}};
    printed.texts = {firstName, lastName, model, serial, operatorName, comment, analyzer, longest("Client", "CliNo")};
    // Three curves, one running above the window, one below it.
    const print::Colour colours[3] = {print::rgb(220, 0, 0), print::rgb(0, 0, 200), print::rgb(0, 140, 0)};
    curves.assign(3, CurvePoints{});
    for (std::size_t c = 0; c < 3; ++c) {
      CurveCheckBox box{std::to_string(c + 1) + ". " +
                            std::vector<std::string>{"OSPL90", "Full-on Gain", "Response"}[c] + ".Tone. SPL " +
                            std::to_string(90 - 30 * int(c)) + " dB.",
                        true, true, colours[c]};
      if (response)
        responseBoxes[c] = box;
      else
        test.chkCurve[c] = box;
      for (std::size_t j = 0; j < 79; ++j) {
        const double f = (static_cast<double>(j) + 2) * 100.0;
        // (an OSPL90 of 118 to 142 dB, a gain under 20 dB at the ends)
        const double level = c == 0   ? 130 + 12 * std::sin(f / 1300)
                             : c == 1 ? 35 - 30 * std::fabs(std::log2(f / 1600)) / 2.3
                                      : 75 + 10 * std::sin(f / 900);
        curves[c][j] = {f, level};
      }
    }
    // Input/output curves at each of the grid's frequencies, so that the
    // curve data report prints its table of them on a page of its own.
    if (!response) {
      data.grid3 = GridModel(25, 12, 1, 0);
      for (int c = 0; c < 12; c += 2) {
        data.grid3.setTextMatrix(0, c, "I/O curve " + std::to_string(c / 2 + 1));
        for (int r = 1; r < 25; ++r) {
          data.grid3.setTextMatrix(r, c, std::to_string(45 + 2 * r));
          data.grid3.setTextMatrix(r, c + 1, std::to_string(std::min(80 + 2 * r, 118)));
        }
      }
    }
    for (int c = 0; c < 6; c += 2)
      for (int r = 2; r < 12; ++r) {
        data.grid4.setTextMatrix(r, c, std::to_string(250 * (r - 1)));
        data.grid4.setTextMatrix(r, c + 1, std::to_string(60 + c));
      }
    const reports::ReportPrinterFactory kept = reports::reportPrinterFactory();
    reports::reportPrinterFactory() = [&](const std::string& name) { return run.pdfPrinter(printed, name); };
    // Print with the options the window offers for its kind.
    reports::runPrintOptions(reports::loadPrintOptions(kind), &v);
    reports::reportPrinterFactory() = kept;
    for (const std::string& box : boxes.texts())
      if (box.rfind("The report was saved as", 0) != 0) printed.faults.push_back("box: " + box);
    TearDown();
    return printed;
  }
};

}  // namespace

std::vector<PageKind> couplerPageKinds() {
  std::vector<PageKind> kinds;
  const std::pair<const char*, int> standards[] = {{"Ansi87", 4}, {"Ansi92", 5}, {"Ansi96", 6},
                                                   {"Iec", 7},    {"Jis", 8},    {"Acic", 13}};
  for (const auto& [name, kind] : standards)
    kinds.push_back({std::string(name) + "Test",
                     [kind](const WalkRun& run) { return CouplerPrinting().print(run, kind, false); },
                     {kind},
                     {},
                     {}});
  // The response tests; the real-ear ones print as they do.
  kinds.push_back(
      {"ResponseTest", [](const WalkRun& run) { return CouplerPrinting().print(run, 3, true); }, {2, 3}, {}, {}});
  kinds.push_back(
      {"RealEarTest", [](const WalkRun& run) { return CouplerPrinting().print(run, 10, true); }, {10, 14}, {}, {}});
  return kinds;
}

}  // namespace orvalis::pages
