// The fitting reports' pages: the DSL report (its graph page and its data
// page) and the NAL report (its graph job and its numeric job), for the
// office's client and aid with their longest texts, a test comment as long
// as a clinician writes, and hearing levels and targets beyond the graphs'
// frames (air thresholds next to bone ones, thresholds of 6 and 8 kHz
// under the floor). The graph page's drawing is kept as it prints, and
// every measured level's symbol is looked for at its point in it.
#include "pages/LongestOffice.h"
#include "pages/PageWalk.h"
#include "reports_fitting/FittingReportFixture.h"
#include "support/DrawingKeptPdfPrinter.h"
#include "support/FittingPageSymbols.h"

#include <list>

namespace orvalis::pages {

namespace {

struct FittingPrinting : testing::FittingReportFixture {
  void TestBody() override {}

  Printed print(const WalkRun& run, bool dsl) {
    // The office's paper and letterhead as the walk set them, which the
    // fixture's set-up clears.
    const ReportHeaderGlobals walkSettings = reportHeaderGlobals();
    SetUp();
    reportHeaderGlobals() = walkSettings;
    const LongestOffice stored = storeLongestOffice(*office.db);
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    s.DSLClient.CliNo = longest("Client", "CliNo");
    s.DSLClient.CliName = longest("Client", "CliName");
    s.DSLClient.CliLastName = longest("Client", "CliLastName");
    s.session.DSLTestDate = "2026-12-16";
    s.session.DSLTestTime = "10:59:04";
    s.session.DSLOperatorName = longest("Personel", "PerName") + " " + longest("Personel", "PerLastName");
    s.session.DSLAnalyzerName = longest("Instrument", "InsModel") + ". Sn:  " + longest("Instrument", "InsSerialNo");
    // The aid by its code alone: the pages read its names from the office.
    s.session.DSLEarAids[0] = DSLEarAid{};
    s.session.DSLEarAids[0].DSLAidCode = static_cast<std::int32_t>(stored.aids[0]);
    // The session the fitting reports' tests print, then the walk's own
    // texts and levels over it.
    fillSession();
    w.TestComment.Text = longest("DSLTest", "DSLComment");
    const std::vector<std::pair<int, int>> air{{250, -10},  {500, 10},   {1000, 40}, {2000, 60},
                                               {4000, 100}, {6000, 150}, {8000, 145}};
    const std::vector<std::pair<int, int>> bone{{500, 15}, {1000, 45}};
    const std::vector<std::pair<int, int>> limits{{1000, 100}, {2000, 140}, {3000, 140}, {6000, 150}};
    for (int f : {250, 500, 1000, 2000, 4000}) setCell(w.Gr_DSLAssessment, f, 2, "");
    for (auto [f, v] : air) setCell(w.Gr_DSLAssessment, f, 1, std::to_string(v));
    for (auto [f, v] : bone) setCell(w.Gr_DSLAssessment, f, 2, std::to_string(v));
    for (auto [f, v] : limits) setCell(w.Gr_DSLAssessment, f, 5, std::to_string(v));
    w.CrvLbl3[1] = {w.CrvLbl3[1].Caption, true, true, true, print::rgb(0, 0, 200)};

    Printed printed;
    printed.texts = {s.DSLClient.CliNo,
                     s.DSLClient.CliName,
                     s.DSLClient.CliLastName,
                     s.session.DSLOperatorName,
                     s.session.DSLAnalyzerName,
                     w.TestComment.Text,
                     longest("Manufacturer", "ManName"),
                     longest("HearingAid", "AidModel")};
    printed.texts.push_back(LongestOffice::aidSerial(0));
    // Each job into its PDF file, its drawing kept beside it.
    std::list<std::vector<print::RecordedOperation>> drawings;
    reports::reportPrinterFactory() = [&](const std::string& name) -> std::unique_ptr<print::Printer> {
      auto printer = std::make_unique<testing::DrawingKeptPdfPrinter>(run.nextDocument(printed).string(), name,
                                                                      drawings.emplace_back());
      printer->setPaperSize(run.paper);
      return printer;
    };
    if (dsl) {
      reports::PrintDSLTests(1, true, true);
    } else {
      reports::nalReportLinks() = reports::programNalReportLinks();
      reports::nalReportLinks().targetOptionChosen = [](int) {};
      reports::PrintNALTests(1, true, true);
    }
    // The graph page's symbols, each at its stored level.
    if (drawings.empty())
      printed.faults.push_back("no page printed");
    else
      for (const std::string& fault : testing::fittingPageSymbolFaults(
               drawings.front(), dsl ? testing::FittingPage::Dsl : testing::FittingPage::Nal, 1))
        printed.faults.push_back(fault);
    for (const std::string& box : boxes.texts())
      if (box.rfind("The report was saved as", 0) != 0) printed.faults.push_back("box: " + box);
    TearDown();
    return printed;
  }
};

}  // namespace

std::vector<PageKind> fittingPageKinds() {
  return {{"DslTest", [](const WalkRun& run) { return FittingPrinting().print(run, true); }, {15, 16}, {}, {}},
          {"NalTest", [](const WalkRun& run) { return FittingPrinting().print(run, false); }, {15, 17}, {}, {}}};
}

}  // namespace orvalis::pages
