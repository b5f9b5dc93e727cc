// The session report through the recording printer: the page scale, the
// information block and notes, the graphs as the session window shows them,
// the parameter tables, a failing printer, and a PDF for a person to see.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <map>
#include <QImage>

#include <algorithm>
#include <cmath>

#include "ansisession/AnsiReport.h"
#include "support/BeyondMarksRead.h"
#include "support/CurveNumbersRead.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionScreen.h"
#include "coupler/CouplerTestState.h"
#include "print/PaperSizes.h"
#include "print/PdfFilePrinter.h"
#include "print/RecordingPrinter.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/graph/LevelWindowClip.h"
#include "shell/ProgramFolder.h"
#include "support/PdfPage.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::ansi {
namespace {

using print::RecordedOperation;
using Kind = RecordedOperation::Kind;

class AnsiReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ansiSession() = AnsiSession{};
    clearMeasurements(ansiSession().measured());
    couplerTestState() = CouplerTestState{};
    AnsiSession& s = ansiSession();
    s.ansiType = ansi1996;
    s.aidType = aidLinear50;
    s.testDate = "2024-03-05";
    s.testTime = "14:30:00";
    s.operatorName = "Kim";
    s.aidManufacturer = "Acme";
    s.aidModel = "M1";
    s.aidSerialNo = "123";
    s.ear = 1;
    s.notes = "fits well";
    for (int i = 0; i < 3; ++i) s.curveSymbolPicture[static_cast<std::size_t>(i)] = symbol;
    QImage(10, 10, QImage::Format_RGB32).save(QString::fromStdString(symbol));
  }

  void show() {
    modifyANSIScreen(screen);
    displayANSIParameters(screen);
  }

  void print(int paper = print::kPaperLetter) {
    recorder = std::make_unique<print::RecordingPrinter>();
    recorder->setPaperSize(paper);
    PrintZRBTests(*recorder, screen, false, true);
  }

  std::vector<RecordedOperation> texts() const { return recorder->operationsOf(Kind::Text); }
  const RecordedOperation* text(const std::string& t, double fromX = 0) const {
    for (const RecordedOperation& op : recorder->operations())
      if (op.kind == Kind::Text && op.text == t && op.x1 >= fromX) return &op;
    return nullptr;
  }
  bool printed(const std::string& t) const { return text(t) != nullptr; }
  // Texts printed inside a region, top to bottom.
  std::vector<std::string> textsIn(double x1, double y1, double x2, double y2) const {
    std::vector<RecordedOperation> inside;
    for (const RecordedOperation& op : texts())
      if (op.x1 >= x1 && op.x1 < x2 && op.y1 >= y1 && op.y1 < y2) inside.push_back(op);
    std::stable_sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) { return a.y1 < b.y1; });
    std::vector<std::string> result;
    for (const auto& op : inside) result.push_back(op.text);
    return result;
  }

  // The response graph's scales, read off the numbers left of it and under it.
  static testing::PrintedScales responseScales(const testing::PdfPage& page) {
    const double w = page.image.width(), h = page.image.height();
    return testing::readPrintedScales(page, QRectF(0, 0.15 * h, 0.075 * w, 0.4 * h),
                                      QRectF(0.05 * w, 0.5 * h, 0.6 * w, 0.04 * h));
  }

  testing::TempProgramFolder home;
  std::string symbol = (home / "symbol.bmp").string();
  AnsiSessionScreen screen;
  std::unique_ptr<print::RecordingPrinter> recorder;
  ScriptedMessageBoxes boxes;
};

TEST_F(AnsiReport, TheScaleWidthFollowsThePaperAndNeverCutsTheTables) {
  EXPECT_FLOAT_EQ(reportScaleWidth(8.5, 11), 769.2f);
  EXPECT_FLOAT_EQ(reportScaleWidth(210, 297), 765.0f);  // 714.3 would put the tables off the page
  testing::qtApp();
  show();
  print(print::kPaperA4);
  EXPECT_DOUBLE_EQ(recorder->scaleWidth(), 765.0);
  print(print::kPaperLetter);
  EXPECT_NEAR(recorder->scaleWidth(), 769.2, 1e-4);
  EXPECT_EQ(recorder->jobState(), print::JobState::Ended);
  EXPECT_EQ(recorder->pageCount(), 1);
}

TEST_F(AnsiReport, TheInformationBlockAndTheNotes) {
  show();
  print();
  ASSERT_TRUE(printed(kAnsiReportTitle));
  const RecordedOperation* date = text("DATE:     ");
  ASSERT_NE(date, nullptr);
  EXPECT_DOUBLE_EQ(date->x1, 15);
  EXPECT_DOUBLE_EQ(date->y1, 100);
  EXPECT_TRUE(date->font.bold);
  EXPECT_EQ(date->font.size, 10);
  EXPECT_TRUE(printed("Right"));
  EXPECT_TRUE(printed("Kim"));
  EXPECT_TRUE(printed("Acme, M1, S/N: 123"));
  EXPECT_TRUE(printed("ANSI '96 Measurements "));
  const RecordedOperation* notesTitle = text("ANSI Test Notes");
  ASSERT_NE(notesTitle, nullptr);
  EXPECT_DOUBLE_EQ(notesTitle->x1, 43);
  bool notesBox = false;
  for (const RecordedOperation& op : recorder->operationsOf(Kind::Box))
    notesBox = notesBox || (op.x1 == 40 && op.y1 == 610 && op.x2 == 490 && op.y2 == 760);
  EXPECT_TRUE(notesBox);
  EXPECT_TRUE(printed("  f"));  // the notes start with two blanks
  EXPECT_TRUE(boxes.asked().empty());

  // No date, the left ear, an aid without maker or model, an unknown edition.
  AnsiSession& s = ansiSession();
  s.testDate.clear();
  s.ear = 2;
  s.aidManufacturer.clear();
  s.aidModel.clear();
  s.ansiType = 9;
  print();
  const std::vector<std::string> dateLine = textsIn(15, 95, 400, 110);
  EXPECT_EQ(dateLine, (std::vector<std::string>{"DATE:     ", " ", " "}));
  EXPECT_TRUE(printed("left"));
  EXPECT_TRUE(printed(" S/N: 123"));
  EXPECT_TRUE(printed("ANSI Measurements "));
}

TEST_F(AnsiReport, AnAidWithoutAClientPrintsAnEmptyClientBox) {
  AnsiSession& s = ansiSession();
  s.clientFirstName = "Ann";
  s.clientLastName = "Lee";
  s.clientNumber = "C-7";
  s.aidClientCode = 12;
  couplerTestState().testState = 6;
  EXPECT_EQ(getClientInfoANSI().number, "C-7");
  s.aidClientCode = -1;
  EXPECT_EQ(getClientInfoANSI().number, "");
  EXPECT_EQ(getClientInfoANSI().firstName, "");
  couplerTestState().testState = 2;  // another test kind keeps the client
  EXPECT_EQ(getClientInfoANSI().lastName, "Lee");
}

TEST_F(AnsiReport, TheResponseGraphFollowsTheWindowsScrollTicksAndColours) {
  AnsiSession& s = ansiSession();
  s.telecoil = true;
  for (std::size_t i = 0; i < 3; ++i) {
    s.curves[i].dataState = 1;
    s.curves[i].level.fill(noValue);
  }
  // OSPL90: 170 dB at 500 Hz (above the window with scroll 10), 150 dB at
  // 1000 Hz (its top edge), 120 dB at 2000 Hz and 125 dB at 3000 Hz; SPLITS
  // at 2000 and 3000 Hz.
  s.curves[0].level[4] = 170;
  s.curves[0].level[9] = 150;
  s.curves[0].level[19] = 120;
  s.curves[0].level[29] = 125;
  s.curves[2].level[19] = 100;
  s.curves[2].level[29] = 101;
  show();
  screen.graphScroll = 10;
  screen["AnsiCurveSelection(1)"].checked = false;
  print();

  // The level numbers stand left of the axis (x 40), clear of its ticks.
  std::vector<std::string> labels;
  for (const RecordedOperation& op : texts())
    if (op.x1 <= 20 && op.x1 > 5 && op.y1 >= 200 && op.y1 <= 510) labels.push_back(op.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"150", "140", "130", "120", "110", "100", "90", "80", "70"}));

  const RecordedOperation* ospl = text("OSPL -O-");
  const RecordedOperation* splits = text("SPLITS -S-");
  ASSERT_NE(ospl, nullptr);
  ASSERT_NE(splits, nullptr);
  EXPECT_DOUBLE_EQ(ospl->x1, 55);
  EXPECT_DOUBLE_EQ(ospl->y1, 540);
  EXPECT_EQ(ospl->colour, 10900520);
  EXPECT_DOUBLE_EQ(splits->x1, 205);  // the second curve drawn sits at 190
  EXPECT_EQ(splits->colour, 4210688);
  EXPECT_FALSE(printed("RESP -R-"));

  std::vector<RecordedOperation> curveLines, stems;
  for (const RecordedOperation& op : recorder->operationsOf(Kind::Line)) {
    if (op.pen.width != 7) continue;
    // An arrow's strokes meet at its tip on the top edge, pointing up.
    if (op.y2 == 210 && op.y1 > 210) {
      if (op.x1 == op.x2) stems.push_back(op);
    } else {
      curveLines.push_back(op);
    }
    // Nothing above the top edge, nothing along it.
    EXPECT_GE(std::min(op.y1, op.y2), 210);
    EXPECT_FALSE(op.y1 == 210 && op.y2 == 210 && op.x1 != op.x2) << "a line along the top edge";
  }
  // 170 dB at 500 Hz lies above the window: an arrow at 500 Hz says so,
  // and none stands where the line comes down through the top edge...
  ASSERT_EQ(stems.size(), 1u);
  EXPECT_EQ(stems[0].colour, 10900520);
  EXPECT_DOUBLE_EQ(stems[0].x1, 190);
  // ...the OSPL90 comes in at 1000 Hz, where 150 dB lies on the top edge,
  // and comes down from there to 120 dB; then 2000 to 3000 Hz, and SPLITS.
  ASSERT_GE(curveLines.size(), 3u);
  EXPECT_DOUBLE_EQ(curveLines[0].x1, 265);
  EXPECT_DOUBLE_EQ(curveLines[0].y1, 210);
  EXPECT_DOUBLE_EQ(curveLines[0].y2, 322.5);
  EXPECT_EQ(curveLines[0].pen.mode, print::DrawMode::CopyPen);
  EXPECT_EQ(curveLines[0].colour, 10900520);
  EXPECT_EQ(curveLines.back().colour, 4210688);
  // Symbols: at 1000 Hz of the OSPL90 (its level on the top edge, the
  // symbol centred on the edge, as the audiograms mark it: kept whole
  // inside it read a few dB low), at 2000 and 3000 Hz of each curve, one
  // per legend square; none for 500 Hz, above the window.
  std::vector<RecordedOperation> symbols = recorder->operationsOf(Kind::Picture);
  EXPECT_EQ(symbols.size(), 7u);
  int onTheEdge = 0;
  for (const RecordedOperation& op : symbols) {
    const double middle = (op.y1 + op.y2) / 2;
    EXPECT_GE(middle, 210 - 1e-6) << "a symbol above the top edge";
    if (op.x1 <= 265 && op.x2 >= 265 && op.y1 < 230) {
      ++onTheEdge;
      EXPECT_NEAR(middle, 210, 1e-6) << "the 150 dB symbol off its level";
    }
    EXPECT_FALSE(op.x1 <= 190 && op.x2 >= 190 && op.y1 < 230) << "a symbol for the level above the window";
  }
  EXPECT_EQ(onTheEdge, 1);
  // Without input/output data no input/output curve is drawn.
  for (const RecordedOperation& op : recorder->operationsOf(Kind::Line))
    for (GraphColour c : screen.ioColours) EXPECT_FALSE(op.colour == static_cast<print::Colour>(c) && op.pen.width == 2);
}

TEST_F(AnsiReport, InputOutputCurvesFollowTheirOwnTop) {
  AnsiSession& s = ansiSession();
  s.aidType = aidAgc;
  AnsiIOCurve& c = s.ioCurves[3];
  c.dataState = 1;
  c.inputLevel.fill(noValue);
  c.outputLevel.fill(noValue);
  c.inputLevel[0] = 50;
  c.outputLevel[0] = 80;
  c.inputLevel[1] = 90;
  c.outputLevel[1] = 94;
  EXPECT_EQ(reportIOTop(s), 100);
  c.outputLevel[1] = 95;
  EXPECT_EQ(reportIOTop(s), 110);
  c.outputLevel[1] = 105;
  EXPECT_EQ(reportIOTop(s), 110);
  // A top ten over the highest that would leave the lowest point under the
  // floor comes down as far as the highest allows: 62 and 107 dB out give
  // 110 (not 120, floor 70); 62 and 115 keep 120, the top over the highest.
  struct Case {
    float low, high;
    int top;
  } cases[] = {{62, 107, 110}, {62, 115, 120}, {58, 94, 100}, {40, 94, 100}};
  for (const Case& k : cases) {
    c.outputLevel[0] = k.low;
    c.outputLevel[1] = k.high;
    EXPECT_EQ(reportIOTop(s), k.top) << k.low << " to " << k.high;
    EXPECT_EQ(ioTopLevel(s.measured()), k.top) << "the window's top, " << k.low << " to " << k.high;
  }
  c.outputLevel[0] = 80;
  c.outputLevel[1] = 105;
  show();
  print();
  std::vector<RecordedOperation> segments;
  for (const RecordedOperation& op : recorder->operationsOf(Kind::Line))
    if (op.pen.width == 2 && op.colour == static_cast<print::Colour>(screen.ioColours[3])) segments.push_back(op);
  ASSERT_EQ(segments.size(), 1u);  // only the last point of a curve gets a dot of its own
  EXPECT_DOUBLE_EQ(segments[0].x1, 515);
  EXPECT_DOUBLE_EQ(segments[0].x2, 615);
  EXPECT_DOUBLE_EQ(segments[0].y1, 285);    // 80 dB on a 60..110 axis
  EXPECT_DOUBLE_EQ(segments[0].y2, 222.5);  // 105 dB, as stored

  // The levels print as stored, not taken to whole decibels: 79.0, 80.7 and
  // 82.4 dB out at 70, 75 and 80 dB in stand where they read.
  c.outputLevel.fill(noValue);
  c.inputLevel.fill(noValue);
  const float in[] = {70, 75, 80}, out[] = {79.0f, 80.7f, 82.4f};
  for (std::size_t k = 0; k < 3; ++k) {
    c.inputLevel[k] = in[k];
    c.outputLevel[k] = out[k];
  }
  print();
  const int top = reportIOTop(s);
  std::vector<RecordedOperation> drawn;
  for (const RecordedOperation& op : recorder->operationsOf(Kind::Line))
    if (op.pen.width == 2 && op.colour == static_cast<print::Colour>(screen.ioColours[3])) drawn.push_back(op);
  ASSERT_GE(drawn.size(), 2u);
  const auto outputAt = [&](double y) { return top - (y - 210) / (125.0 / 50); };
  const auto inputAt = [&](double x) { return 50 + (x - 515) / (100.0 / 40); };
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(inputAt(drawn[k].x1), in[k], 0.3);
    EXPECT_NEAR(outputAt(drawn[k].y1), out[k], 0.3) << "at " << in[k] << " dB in";
    EXPECT_NEAR(outputAt(drawn[k].y2), out[k + 1], 0.3) << "at " << in[k + 1] << " dB in";
  }
}

TEST_F(AnsiReport, TheParameterTables) {
  AnsiSession& s = ansiSession();
  // A linear aid has no attack and release table.
  show();
  print();
  EXPECT_FALSE(printed("Att.(ms)"));
  // Seven lines in the left column without telecoil.
  EXPECT_EQ(textsIn(519, 365, 635, 510).size(), 7u * 2 - 1);  // six rows of label and value, one blank line

  struct Case {
    std::int32_t ansiType;
    bool telecoil;
    std::size_t rows;  // rows of label and value
  } cases[] = {{ansi1996, false, 6}, {ansi1996, true, 8}, {ansi1987, true, 7}, {ansi2003, true, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ansiType) + (c.telecoil ? " telecoil" : ""));
    s.ansiType = c.ansiType;
    s.telecoil = c.telecoil;
    screen = AnsiSessionScreen{};
    show();
    print();
    int labels = 0;
    for (const RecordedOperation& op : texts())
      if (op.x1 == 519 && op.y1 >= 365 && op.y1 < 510 && op.font.bold) ++labels;
    EXPECT_EQ(static_cast<std::size_t>(labels), c.rows);
  }

  // An unmeasured AGC aid: the fixed frequencies in the curve colours, no times.
  s.ansiType = ansi1996;
  s.telecoil = false;
  s.aidType = aidAgc;
  for (AnsiAttackRelease& ar : s.attackRelease) ar = AnsiAttackRelease{-999, noValue, noValue, 0};
  s.attackRelease[3] = AnsiAttackRelease{2000, 5, 50, 1};
  screen = AnsiSessionScreen{};
  show();
  print();
  ASSERT_TRUE(printed("Att.(ms)"));
  const char* frequencies[] = {" 250 ", " 500 ", " 1000 ", " 2000 ", " 4000 "};
  for (std::size_t e = 0; e < 5; ++e) {
    const RecordedOperation* f = text(frequencies[e], 640);
    ASSERT_NE(f, nullptr) << frequencies[e];
    EXPECT_DOUBLE_EQ(f->x1, 659);
    EXPECT_EQ(f->colour, static_cast<print::Colour>(screen.ioColours[e]));
  }
  EXPECT_TRUE(printed(" 5 "));
  EXPECT_TRUE(printed(" 50 "));

  // The first distortion frequency blanks the column; battery lines only with the option.
  s.distortionFrequency = {-999, 1000, 1600};
  s.thd = {1.5f, 2.5f, 3.5f};
  screen = AnsiSessionScreen{};
  show();
  print();
  int blanks = 0;
  for (const RecordedOperation& op : texts()) blanks += op.text == "   " && op.x1 == 639 ? 1 : 0;
  EXPECT_EQ(blanks, 3);
  EXPECT_TRUE(printed("2.5 %"));
  EXPECT_FALSE(printed("Batt. Chmst.:  "));
  s.battery = true;
  s.batteryType = 13;
  screen = AnsiSessionScreen{};
  show();
  print();
  EXPECT_TRUE(printed("Batt. Chmst.:  "));
  // (the value after its label, on more lines where the family's letters
  // are too wide for one, each starting where its first does)
  const std::vector<RecordedOperation> all = texts();
  const auto label = std::find_if(all.begin(), all.end(), [](const auto& op) { return op.text == "Batt. Chmst.:  "; });
  std::string chemistry;
  for (auto op = label + 1; op < all.end() && op->x1 == (label + 1)->x1; ++op)
    chemistry += (chemistry.empty() ? "" : " ") + op->text;
  EXPECT_EQ(chemistry, "13 Silver");
}

TEST_F(AnsiReport, AFailingPrinterSaysSoAndEndsTheJob) {
  show();
  recorder = std::make_unique<print::RecordingPrinter>();
  recorder->failWhen([](const RecordedOperation& op) { return op.kind == Kind::Text && op.text == "SPL(dB)"; },
                     "Out of paper", true);
  PrintZRBTests(*recorder, screen, false, true);
  EXPECT_NE(recorder->jobState(), print::JobState::Open);
  // The graph's own box, then the report's, and no more once the job is lost.
  ASSERT_EQ(boxes.asked().size(), 2u);
  EXPECT_TRUE(boxes.asked()[0].text.starts_with("PrintZRBAnsiPrfGraphlines_ERR: ")) << boxes.asked()[0].text;
  EXPECT_TRUE(boxes.asked()[1].text.starts_with("PrintZRBTests_Error: 482. ")) << boxes.asked()[1].text;

  // Without doPrint nothing is printed and the job is closed.
  recorder = std::make_unique<print::RecordingPrinter>();
  PrintZRBTests(*recorder, screen, false, false);
  EXPECT_TRUE(recorder->operationsOf(Kind::Text).empty());
  EXPECT_NE(recorder->jobState(), print::JobState::Open);
}

// A curve's first point, 100 Hz, lies left of the 125 Hz axis: the page cuts
// the curve at the axis with the level it has there, as the session window
// does, where on the axis the 100 Hz level read as the level at 125 Hz. The
// OSPL90 climbs steeply from 100 to 200 Hz inside the window; the SPLITS
// lies under the floor at 100 Hz and at the axis and comes in right of it,
// under an arrow there. Read off the PDF, left in
// build/test-artefacts/reports/ansi-session-100hz.pdf.
TEST_F(AnsiReport, TheHundredHertzPointLiesLeftOfTheAxisWhereTheCurveIsCut) {
  testing::qtApp();
  AnsiSession& s = ansiSession();
  s.telecoil = true;  // (the SPLITS is a telecoil curve)
  const std::vector<std::pair<int, double>> ospl{{100, 60}, {200, 110}, {300, 100}, {500, 95}, {1000, 90}};
  const std::vector<std::pair<int, double>> splits{{100, 20}, {200, 70}, {300, 75}, {500, 75}, {1000, 75}};
  for (std::size_t i = 0; i < 3; ++i) {
    s.curves[i].dataState = i == 1 ? 0 : 1;
    s.curves[i].level.fill(noValue);
  }
  for (auto [f, v] : ospl) s.curves[0].level[static_cast<std::size_t>(f / 100 - 1)] = static_cast<float>(v);
  for (auto [f, v] : splits) s.curves[2].level[static_cast<std::size_t>(f / 100 - 1)] = static_cast<float>(v);
  show();
  screen.graphScroll = 40;  // 120 dB at the top, 40 at the bottom
  const auto file = testing::artefactFolder("reports") / "ansi-session-100hz.pdf";
  {
    print::PdfFilePrinter pdf(file.string(), "ANSI Test Session");
    PrintZRBTests(pdf, screen, false, true);
  }
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const testing::PdfPage page = testing::readPdfPage(file, 1, 300);
  ASSERT_FALSE(page.image.isNull());
  const testing::PrintedScales r = responseScales(page);
  ASSERT_EQ(r.levelTicks, 9);
  ASSERT_EQ(r.highest, 120);
  const QRectF frame = r.frame();
  const double perDb = std::fabs(r.levels.slope);
  // (100 Hz a third of an octave left of the 125 Hz axis)
  const auto xOf = [&](double f) { return r.octaves.at(std::log2(f / 125)); };
  for (const auto& [slot, points, name] : {std::tuple{0, ospl, "the OSPL90"}, std::tuple{2, splits, "the SPLITS"}}) {
    const GraphColour c = screen.curveColours[static_cast<std::size_t>(slot)];
    const QColor ink(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    testing::CurveAcrossWindow across{ink, {}, name};
    for (auto [f, v] : points) across.points.push_back(QPointF(xOf(f), r.levels.at(v)));
    // From the axis to 200 Hz its ink runs where the line from its 100 Hz
    // level to its 200 Hz level does, within a decibel.
    const QRect area = frame.toAlignedRect().adjusted(-20, -20, 20, 20);
    for (double x = frame.left() + 3; x < xOf(160); x += 4) {
      const QPointF a = across.points[0], b = across.points[1];
      const double y = a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
      if (!insideLevelWindow(y, frame.top(), frame.bottom())) continue;
      const int column = static_cast<int>(std::lround(x));
      const double off = testing::nearestRowDistance(testing::inkRowsAt(page.image, column, ink, 0, area), y);
      EXPECT_LE(off, perDb) << name << " at " << std::lround(125 * std::exp2(r.octaves.valueAt(x))) << " Hz lies "
                            << off / perDb << " dB off its line";
    }
    // Nothing of it left of the axis but its line's round end (the level
    // numbers' grey fringes there are no colour of a curve).
    const int roundEnd = static_cast<int>(page.dpi / 40);
    const QRect leftOfAxis(QPoint(static_cast<int>(frame.left()) - 4 * roundEnd, static_cast<int>(frame.top())),
                           QPoint(static_cast<int>(frame.left()) - roundEnd, static_cast<int>(frame.bottom())));
    for (const QPoint& px : testing::inkPixels(page.image, ink, leftOfAxis)) {
      const QColor seen(page.image.pixel(px));
      if (std::max({seen.red(), seen.green(), seen.blue()}) - std::min({seen.red(), seen.green(), seen.blue()}) > 30)
        ADD_FAILURE() << name << " left of the axis at row " << px.y();
    }
    for (const std::string& fault : testing::beyondFaults(page.image, across, frame.top(), frame.bottom(), frame.left(),
                                                          frame.right(), testing::printedBeyondArrow(page.dpi)))
      ADD_FAILURE() << fault;
  }
}

// The whole report as a PDF, read back as a person reads it: the response
// graph's scale from its printed numbers and ticks, each curve's ink at its
// levels, the symbols ("-O-", "-R-", "-S-", the pictures the program ships)
// centred on their points and inside the graph, the graph's captions clear
// of every line, and the tables beside the graph untouched by the curves.
// The page is left in build/test-artefacts/reports/ansi-session-report-1.png.
TEST_F(AnsiReport, AFullReportAsPdf) {
  testing::qtApp();
  AnsiSession& s = ansiSession();
  s.aidType = aidAgc;
  s.telecoil = true;
  s.battery = true;
  // A real aid's session: its client, and the parameters the analyzer
  // reports for the curves below (their high-frequency averages at 1000,
  // 1600 and 2500 Hz, the OSPL90 peak, gain, noise and distortion).
  s.aidClientCode = 7;
  s.clientNumber = "1042";
  s.clientFirstName = "Ann";
  s.clientLastName = "Lee";
  s.clientBirthDate = "1950-03-04";
  s.hfaOspl90 = 110.2f;
  s.osplMax = 112;
  s.osplMaxFrequency = 1600;
  s.fog = 45.5f;
  s.rtgTarget = 33.2f;
  s.rtgMeasured = 35.2f;
  s.ein = 24.5f;
  s.hfaSplits = 80.2f;
  s.rsets = -15.0f;
  s.distortionFrequency = {500, 800, 1600};
  s.thd = {2.4f, 1.3f, 0.9f};
  s.distortionSourceLevel = {70, 70, 65};
  s.f1 = 200;
  s.f2 = 8000;
  s.responseLimit = 75.2f;
  s.batteryCurrent = 1.2f;
  s.batteryType = 12;
  static const char* shipped[3] = {"ANSI_OSPL90Crv.bmp", "ANSI_RESPCrv.bmp", "ANSI_SPLITSCrv.bmp"};
  auto level = [](std::size_t curve, std::size_t j) {
    return 102 + 10 * std::sin(j / 10.0) - 15 * static_cast<double>(curve);
  };
  for (std::size_t i = 0; i < 3; ++i) {
    s.curves[i].dataState = 1;
    s.curveSymbolPicture[i] = (resourceFolder() / "pictures" / shipped[i]).string();
    for (std::size_t j = 0; j < 80; ++j) s.curves[i].level[j] = static_cast<float>(level(i, j));
  }
  for (std::size_t k = 0; k < 5; ++k) {
    s.ioCurves[k].dataState = 1;
    s.ioNumberPicture[k] = (resourceFolder() / "pictures" / ("Num" + std::to_string(k + 1) + ".bmp")).string();
    for (std::size_t i = 0; i < 10; ++i) {
      s.ioCurves[k].inputLevel[i] = 50 + 5 * static_cast<float>(i);
      s.ioCurves[k].outputLevel[i] = 70 + 3 * static_cast<float>(i) + 6 * static_cast<float>(k);
    }
    s.attackRelease[k] = AnsiAttackRelease{static_cast<std::int16_t>(250 << k), 5.5f, 60, 1};
  }
  s.notes = "Aid sent back after repair.\r\nFeedback at 3 kHz gone.";
  show();
  screen.showGraphSymbols = true;
  screen.graphScroll = 40;  // 120 dB at the top, 40 at the bottom
  const auto file = testing::artefactFolder("reports") / "ansi-session-report.pdf";
  {
    print::PdfFilePrinter pdf(file.string(), "ANSI Test Session");
    PrintZRBTests(pdf, screen, false, true);
    EXPECT_EQ(pdf.jobState(), print::JobState::Ended);
  }
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;

  const testing::PdfPage page = testing::readPdfPage(file, 1, 300);
  ASSERT_FALSE(page.image.isNull());
  for (const std::string& off : testing::wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
  const double w = page.image.width(), h = page.image.height();
  const testing::PrintedScales r = responseScales(page);
  EXPECT_EQ(r.levelTicks, 9);
  EXPECT_EQ(r.frequencyTicks, 6);
  EXPECT_EQ(r.highest, 120);
  EXPECT_LE(r.levels.worst, 2.0);
  const QRectF frame = r.frame();
  const double perDb = std::fabs(r.levels.slope);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(shipped[i]);
    const QColor ink((screen.curveColours[i]) & 0xFF, (screen.curveColours[i] >> 8) & 0xFF,
                     (screen.curveColours[i] >> 16) & 0xFF);
    std::vector<QPointF> polyline;
    for (std::size_t j = 0; j < 80; ++j)
      polyline.push_back(QPointF(r.x((j + 1) * 100.0), r.levels.at(std::round(level(i, j) * 10) / 10)));
    for (std::size_t j = 2; j < 80; j += 7)
      EXPECT_TRUE(testing::curveShowsNear(page.image, ink, polyline, r.x((j + 1) * 100.0), 60, 6,
                                          frame.toAlignedRect().adjusted(-4, -4, 4, 4)))
          << "curve at " << (j + 1) * 100 << " Hz";
    // Its markers: the dark ink around each symbol point centred on it, the
    // last (7800 Hz, by the graph's right edge) too, across the frame line
    // by no more than its own half.
    for (std::size_t j : {9u, 19u, 77u}) {
      const double x = r.x((j + 1) * 100.0), y = r.levels.at(level(i, j));
      double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
      for (int py = static_cast<int>(y - 4 * perDb); py <= static_cast<int>(y + 4 * perDb); ++py)
        // (past the edge only as far as shows a symbol crossing it: the input/output
        // graph's three-digit output numbers stand a few units further right)
        for (int px = static_cast<int>(x - 60); px <= std::min(x + 60, frame.right() + 10); ++px) {
          // (the dark teal of the SPLITS curve is its line, not its symbol)
          const QRgb pixel = page.image.pixel(px, py);
          if (!testing::isDark(pixel) || testing::isInk(pixel, ink) || px < frame.left() + 4) continue;
          top = std::min<double>(top, py);
          bottom = std::max<double>(bottom, py);
          left = std::min<double>(left, px);
          right = std::max<double>(right, px);
        }
      ASSERT_LT(top, bottom) << "no symbol at " << (j + 1) * 100 << " Hz";
      EXPECT_NEAR((top + bottom) / 2, y, 1.2 * perDb) << "symbol at " << (j + 1) * 100 << " Hz off its level";
      EXPECT_LE(right, std::max(x, frame.right()) + (bottom - top) / 2 + 3)
          << "symbol at " << (j + 1) * 100 << " Hz past the graph";
      // On its frequency too, the last one by the graph's edge included.
      EXPECT_NEAR((left + right) / 2, x, 1.5 * perDb) << "symbol at " << (j + 1) * 100 << " Hz off its frequency";
    }
  }
  // The input/output graph read the same way: its output numbers with the
  // ticks beside them, its input numbers with the ticks above them. Each
  // curve's ink lies at its stored output for every stored input the axis
  // holds (50 to 90 dB), and none lies past the axis' end, where the stored
  // 95 dB inputs have no place.
  {
    std::vector<std::pair<double, double>> outputs, inputs;
    for (const auto& [word, value] : page.numbersIn(QRectF(0.6 * w, 0.19 * h, 0.07 * w, 0.16 * h)))
      if (const auto row = testing::tickRow(page.image, word.centreY(), word.box.right() + 1, word.box.right() + 40, 8, 15))
        outputs.push_back({*row + 0.5, value});
    for (const auto& [word, value] : page.numbersIn(QRectF(0.64 * w, 0.335 * h, 0.18 * w, 0.03 * h)))
      if (const auto column = testing::tickColumn(page.image, word.centreX(), word.box.top() - 36, word.box.top() - 1, 8, 30))
        inputs.push_back({*column + 0.5, value});
    ASSERT_EQ(outputs.size(), 6u) << "every output line numbered, the top one too";
    ASSERT_EQ(inputs.size(), 5u);
    const testing::CaptionScale out = testing::scaleFromCaptions(outputs), in = testing::scaleFromCaptions(inputs);
    EXPECT_LE(out.worst, 2.0);
    EXPECT_LE(in.worst, 2.0);
    // (from the axis' top, 120 dB here, down to its bottom at 70: the lowest
    // output, which a fixed top of 130 would leave under the floor)
    const QRect ioArea(static_cast<int>(in.at(45)), static_cast<int>(out.at(121)), static_cast<int>(in.at(100) - in.at(45)),
                       static_cast<int>(out.at(69) - out.at(121)));
    // (the page places a point on a whole report unit: within half of one)
    const double halfUnit = std::fabs(out.at(70) - out.at(120)) / 125 / 2;
    std::map<int, QRgb> colours;
    for (std::size_t k = 0; k < 5; ++k) {
      const GraphColour c = screen.ioColours[k];
      const QColor ink(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      colours[static_cast<int>(k) + 1] = ink.rgb();
      for (int i = 0; i <= 8; ++i) {
        const double input = 50 + 5 * i, output = 70 + 3 * i + 6 * static_cast<double>(k);
        const int x = static_cast<int>(std::lround(in.at(input))) + (i == 0 ? 2 : i == 8 ? -2 : 0);
        EXPECT_LE(testing::nearestRowDistance(testing::inkRowsAt(page.image, x, ink, 0, ioArea), out.at(output)),
                  1.5 + halfUnit)
            << "input/output curve " << k << " at input " << input << " dB";
      }
      for (const QPoint& px : testing::inkPixels(page.image, ink, ioArea))
        ASSERT_LE(px.x(), in.at(90) + 3) << "input/output curve " << k << " past the input axis at row " << px.y();
    }
    // Its curves' numbers, as on the screen: each apart from the others,
    // inside the frame, off the other curves' lines, every curve keeping one.
    const QRectF ioFrame(QPointF(in.at(50), out.at(120)), QPointF(in.at(90), out.at(70)));
    const std::vector<testing::PrintedNumber> numbers = testing::printedCurveNumbers(page, ioFrame);
    for (const std::string& fault :
         testing::printedNumberFaults(numbers, ioFrame, page.dpi / 100, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, &page.image, colours))
      ADD_FAILURE() << "input/output graph: " << fault;
  }

  // The tables' words stand clear of the tables' rules at this platform's
  // fonts: no vertical rule (ink running from above a word to below it)
  // within a word or touching it.
  // (the battery's chemistry may break after its hyphen in a wide family)
  for (const char* word : {"Hz", "Att.(ms)", "Rel.(ms)", "THD", "Source", "dB", "Current:", "%", "mA", "Zinc-"}) {
    std::vector<testing::PdfWord> found = page.find(word);
    if (std::string(word) == "Zinc-" && found.empty()) found = page.find("Zinc-Air");
    ASSERT_FALSE(found.empty()) << word;
    for (const testing::PdfWord& w : found)
      EXPECT_FALSE(testing::ruleThrough(page.image, w))
          << "'" << word << "' at (" << w.box.left() << ", " << w.box.top() << ") touches a rule";
  }

  // The client box and the parameter block read as the session holds them,
  // each value next on its label's line.
  const std::pair<const char*, std::vector<std::string>> lines[] = {
      {"No:", {"1042"}},           {"Name:", {"Ann", "Lee"}},          {"DOB:", {"1950/03/04"}},
      {"HFA:", {"110.2", "dB"}},   {"FOG:", {"45.5", "dB"}},           {"Target:", {"33.2", "dB"}},
      {"Measured:", {"35.2", "dB"}}, {"EIN:", {"24.5", "dB"}},         {"HFA-SPLITS:", {"80.2", "dB"}},
      {"STS:", {"-15", "dB"}},     {"800", {"1.3", "%", "70", "dB"}}, {"Limit:", {"75.2", "dB"}},
      {"Current:", {"1.2", "mA"}}, {"Chmst.:", {"312"}}};
  for (const auto& [label, values] : lines) {
    const std::vector<testing::PdfWord> found = page.find(label);
    ASSERT_EQ(found.size(), 1u) << label;
    std::vector<std::string> read;
    for (const testing::PdfWord& w : testing::wordsOnLineOf(page, found[0], found[0].box.right() + page.dpi))
      if (read.size() < values.size()) read.push_back(w.text);
    EXPECT_EQ(read, values) << label;
  }
  for (const std::string& word : testing::wordsNotPrintedWhole(testing::wordsInReadingOrder(page), {"Chmst.: 312 Zinc-Air"}))
    ADD_FAILURE() << "'" << word << "' of the battery's chemistry is not printed whole";

  // Captions over the graphs and the table's words stand clear of every line
  // and of the curves: no row of a word's box is crossed end to end.
  for (const char* caption : {"SPL(dB)", "Output", "Measurements", "EIN:", "OSPL"}) {
    const std::vector<testing::PdfWord> words = page.find(caption);
    ASSERT_FALSE(words.empty()) << caption;
    const QRect box = words.front().box.toAlignedRect();
    for (int py = box.top() + 1; py < box.bottom(); ++py) {
      int inked = 0;
      for (int px = box.left(); px <= box.right(); ++px)
        inked += qGray(page.image.pixel(px, py)) < 200 || qRed(page.image.pixel(px, py)) != qBlue(page.image.pixel(px, py));
      EXPECT_LT(inked, box.width()) << caption << " is crossed by a line at its row " << py - box.top();
    }
  }
}

}  // namespace
}  // namespace orvalis::ansi
