// The ANSI test session's report and the directional test's report, for
// the office's client and aid with their longest texts: the session with
// its notes and an OSPL90 above the graph's window (its symbols looked for
// at their levels in the page's kept drawing), the directional test with
// every curve's label as long as its column holds.
#include <cmath>

#include <QImage>

#include "ansisession/AnsiReport.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionScreen.h"
#include "coupler/CouplerTestState.h"
#include "coupler/directional/PolarReport.h"
#include "coupler/directional/PolarTestOwner.h"
#include "OfficeFixture.h"
#include "pages/LongestOffice.h"
#include "pages/PageWalk.h"
#include "pages/RecordedGraph.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/DrawingKeptPdfPrinter.h"

namespace orvalis::pages {

namespace {

Printed printAnsiSession(const WalkRun& run) {
  testing::OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  const LongestOffice stored = storeLongestOffice(*office.db);
  run.useOfficeDateFormat();
  ansi::ansiSession() = ansi::AnsiSession{};
  ansi::clearMeasurements(ansi::ansiSession().measured());
  couplerTestState() = CouplerTestState{};
  couplerTestState().testState = 20;
  ansi::AnsiSession& s = ansi::ansiSession();
  s.ansiType = ansi::ansi2003;
  s.aidType = ansi::aidLinear50;
  s.testDate = "2026-12-16";
  s.testTime = "10:59:04";
  s.operatorName = longest("Test", "TstUser");
  s.clientFirstName = longest("Client", "CliName");
  s.clientLastName = longest("Client", "CliLastName");
  s.clientNumber = longest("Client", "CliNo");
  s.clientBirthDate = "1950-03-07";
  s.aidClientCode = static_cast<std::int32_t>(stored.client);
  s.aidManufacturer = longest("Manufacturer", "ManName");
  s.aidModel = longest("HearingAid", "AidModel");
  s.aidSerialNo = longest("CliAid", "AidSerialNo");
  s.aidEarText = "R";
  s.notes = longest("Test", "TstComment");
  // Each curve's symbol a picture of its own, so that each is found as its own.
  for (std::size_t i = 0; i < 3; ++i) {
    s.curveSymbolPicture[i] = (office.home / ("symbol" + std::to_string(i) + ".png")).string();
    QImage symbol(10, 10, QImage::Format_RGB32);
    symbol.fill(QColor::fromHsv(static_cast<int>(100 * i), 200, 160));
    symbol.save(QString::fromStdString(s.curveSymbolPicture[i]));
  }
  // An OSPL90 above the window at 500 Hz, on its top edge at 1 kHz.
  for (std::size_t i = 0; i < 3; ++i) {
    s.curves[i].dataState = 1;
    s.curves[i].level.fill(ansi::noValue);
  }
  for (std::size_t j = 0; j < 40; ++j) {
    s.curves[0].level[j] = 125 + 45 * std::sin(static_cast<double>(j) / 8);
    s.curves[1].level[j] = 95 + 10 * std::sin(static_cast<double>(j) / 6);
  }
  ansi::AnsiSessionScreen screen;
  ansi::modifyANSIScreen(screen);
  ansi::displayANSIParameters(screen);
  Printed printed;
  std::vector<print::RecordedOperation> drawing;
  {
    testing::DrawingKeptPdfPrinter printer(run.nextDocument(printed).string(), "ANSI Test Session", drawing);
    printer.setPaperSize(run.paper);
    ansi::PrintZRBTests(printer, screen, false, true);
  }
  printed.texts = {s.operatorName,    s.clientFirstName, s.clientLastName, s.clientNumber,
                   s.aidManufacturer, s.aidModel,        s.aidSerialNo,    s.notes};
  printed.dates = {s.clientBirthDate, s.testDate};
  // The response graph's symbols at their levels: the graph read from its
  // printed ticks (6 units long, nine levels 10 dB apart down from 160 dB
  // less the window's scroll, 125 Hz to 8 kHz across); a curve shows its
  // symbol at its points of 200 Hz, 500 Hz, 1, 1.5, 2, 3, 4, 6 and 7.8 kHz.
  const std::vector<testing::GraphAxes> graphs =
      recordedGraphs(drawing, TickedScales{6, 9, 160.0 - screen.graphScroll, 80.0 - screen.graphScroll, 125, 8000});
  if (graphs.empty()) printed.faults.push_back("the page's drawing does not read as a response graph");
  std::vector<testing::StoredSymbol> symbols;
  for (std::size_t c = 0; c < 3; ++c) {
    if (!screen["AnsiCurveSelection(" + std::to_string(c) + ")"].checked) continue;
    for (std::size_t i : {1u, 4u, 9u, 14u, 19u, 29u, 39u, 59u, 77u})
      if (s.curves[c].level[i] != ansi::noValue)
        symbols.push_back({"curve " + std::to_string(c + 1), s.curveSymbolPicture[c], (i + 1) * 100.0,
                           std::round(s.curves[c].level[i] * 10) / 10});
  }
  for (const testing::GraphAxes& graph : graphs)
    for (const std::string& fault : testing::symbolsOffTheirPoints(recordedPictures(drawing), graph, symbols, 1.0))
      printed.faults.push_back("response graph: " + fault);
  for (const std::string& box : boxes.texts()) printed.faults.push_back("box: " + box);
  return printed;
}

Printed printDirectional(const WalkRun& run) {
  testing::OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  const LongestOffice stored = storeLongestOffice(*office.db);
  run.useOfficeDateFormat();
  directional::PolarTestSession session;
  directional::InitializePolarTestSession(session);
  session.STATE = directional::kStateStored;
  session.polarTestDate = "2026-12-16";
  session.polarTestTime = "10:59";
  session.SelectedEar = 1;
  session.Comments = longest("PolarTest", "Comments");
  Printed printed;
  for (std::size_t k = 0; k < directional::kPolarCurves; ++k) {
    session.CurveLabel[k] = longest("PolarTest", "CurveLabel" + std::to_string(k + 1));
    printed.texts.push_back(session.CurveLabel[k]);
  }
  // Two curves measured every 15 degrees.
  for (std::size_t k : {0u, 2u}) {
    directional::PolarCurve& curve = session.polarCurves[k];
    curve.isEmpty = false;
    curve.testFrequency = k == 0 ? 1000 : 2000;
    for (std::size_t a = 0; a < 24; ++a)
      curve.anglePoints[a] = {static_cast<std::int16_t>(15 * a),
                              static_cast<float>(90 + 8 * std::cos(static_cast<double>(a) * 3.14159 / 12))};
  }
  session.isEmpty = false;
  const directional::PolarTestOwner owner = directional::readPolarTestOwner(stored.client, stored.aids[0]);
  auto printer = run.pdfPrinter(printed, "Coupler Directional Test");
  directional::PrintPolarTest(
      *printer, directional::PolarReportInput{session, owner, directional::kDefaultCurveColours}, false, true);
  printed.texts.insert(printed.texts.end(), {owner.clientFirstName, owner.clientLastName, owner.clientNumber,
                                             owner.manufacturer, owner.model, owner.serialNo});
  printed.dates = {owner.clientBirthDate, session.polarTestDate};
  for (const std::string& box : boxes.texts()) printed.faults.push_back("box: " + box);
  return printed;
}

}  // namespace

std::vector<PageKind> sessionPageKinds() {
  return {{"AnsiSession", printAnsiSession, {20}, {}, {}}, {"DirectionalTest", printDirectional, {21}, {}, {}}};
}

}  // namespace orvalis::pages
