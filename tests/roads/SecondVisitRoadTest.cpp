// The second visit: every kind of stored test, made through the assembled
// program against yarvix-instrument run as its own program, is read off its
// windows right after it was captured and saved, then closed and opened
// again a day later from the test menu and read off the same windows. Every
// value box, label, grid cell, curve box and status panel says the same,
// and every graph draws the same picture (curves, curve numbers, colours,
// level window). Opening it and saving it without a change leaves the office
// file as it was.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "OfficeRows.h"
#include "FittingGraphReading.h"
#include "RoadFixture.h"
#include "ansisession/AnsiSession.h"
#include "coupler/directional/PolarTestSession.h"
#include "coupler/directional/PolarWindowModel.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/measure/MeasurementContext.h"
#include "office/OfficeKinds.h"
#include "office/OfficeManager.h"
#include "office/ui/FrmDataEnter.h"
#include "print/PdfTools.h"
#include "shell/graph/CurveGraphWidget.h"
#include "link/CommandLayer.h"
#include "link/LinkState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "support/DrawnGraph.h"
#include "support/PictureReading.h"
#include "support/ShownWindow.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using testing::ShownWindow;
using ui::findControl;
using ui::windows;

class SecondVisit : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    freshTestMenuAndLink();
  }

  // The windows of one test as they stand, each control under its window's
  // name; a picture of each window is left for a person to look at
  // (<kind>-<window>-<visit>.png).
  static ShownWindow shownIn(const std::vector<const char*>& names, const std::string& kind = std::string(),
                             const char* visit = "", bool pageInFrontOnly = false) {
    letEventsRun();
    ShownWindow all;
    for (const char* name : names) {
      QWidget* window = windows().find(name);
      if (window && !kind.empty())
        window->grab().save(QString::fromStdString(
            (testing::artefactFolder("second-visit") / (kind + "-" + name + "-" + visit + ".png")).string()));
      const ShownWindow one = testing::shownIn(window, pageInFrontOnly);
      for (const auto& [control, text] : one.texts) all.texts[std::string(name) + "." + control] = text;
      for (const auto& [control, picture] : one.pictures) all.pictures[std::string(name) + "." + control] = picture;
    }
    return all;
  }

  // The next visit is another day and hour: a window that shows the time of
  // the opening, not the test's, shows another text.
  void aDayLater() { clock_.set(LocalDateTime{2010, 2, 26, 14, 47, 11, 0}); }

  void expectTheSame(const std::string& kind, const ShownWindow& captured, const ShownWindow& opened,
                     const std::function<bool(const std::string&)>& ignored = {}) {
    testing::keepPictures(testing::artefactFolder("second-visit"), kind, captured, opened);
    EXPECT_EQ(testing::shownDifferences(captured, opened, ignored), "") << kind << " reads otherwise when opened again\n"
                                                                        << said();
  }

  // Opening the stored test again and saving it without a change writes nothing.
  void expectOpenAndSaveWritesNothing(const std::function<void()>& openAndSave) {
    const OfficeRows before = officeRows();
    openAndSave();
    letEventsRun();
    const OfficeRows after = officeRows();
    EXPECT_TRUE(before == after) << "the office file changed:" << differences(before, after) << "\n" << said();
  }

  std::int64_t storedTest() const { return navigator::testMenuState().currentTestCode; }
};

// ---- the coupler tests of the test windows --------------------------------------

struct CouplerKind {
  const char* name;
  const char* model;
  std::vector<std::string> options;
  int launcherItem;
  const char* window;    // the test window
  const char* capture;   // its command that measures
  std::vector<const char*> windows;  // every window of the test
};
void PrintTo(const CouplerKind& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

class CouplerKinds : public SecondVisit, public ::testing::WithParamInterface<CouplerKind> {};

TEST_P(CouplerKinds, ReadsAsItDidWhenCaptured) {
  const CouplerKind& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, c.model, c.options);
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(c.launcherItem)) << said();
  QWidget* window = windows().find(c.window);
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(trigger(window, c.capture) || click(window, c.capture)) << said();
  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t test = storedTest();
  ASSERT_GT(test, 0) << said();
  const ShownWindow captured = shownIn(c.windows, c.name, "window-captured");
  ASSERT_TRUE(trigger(window, "mnuExit")) << said();
  letEventsRun();
  ASSERT_FALSE(windows().isLoaded(c.window)) << said();

  aDayLater();
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  window = windows().find(c.window);
  ASSERT_NE(window, nullptr) << said();
  const ShownWindow opened = shownIn(c.windows, c.name, "window-opened");
  expectTheSame(c.name, captured, opened);
  expectOpenAndSaveWritesNothing([&] { ASSERT_TRUE(trigger(window, "mnuSave")) << said(); });
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, CouplerKinds,
    ::testing::Values(
        CouplerKind{"ACIC", "KL82", {}, 5, ui::kCouplerTestWindow, "mnuRun", {ui::kCouplerTestWindow, "ujoremhit"}},
        CouplerKind{"IEC", "KL86", {}, 6, ui::kCouplerTestWindow, "mnuRun", {ui::kCouplerTestWindow, "ujoremhit"}},
        CouplerKind{"JIS", "KL86", {}, 7, ui::kCouplerTestWindow, "mnuRun", {ui::kCouplerTestWindow, "ujoremhit"}},
        CouplerKind{"ANSI92", "KL86", {}, 3, ui::kAnsi92Window, "mnuRun", {ui::kAnsi92Window, "ujoremhit"}},
        CouplerKind{"Response", "KL82", {}, 1, ui::kResponseCurvesWindow, "mnuGetCurves", {ui::kResponseCurvesWindow}},
        CouplerKind{"AnsiSession", "KL82", {"--state", "18"}, 4, "NewANSIForm", "ansiGetButton", {"NewANSIForm"}},
        CouplerKind{"Directional", "Q5K", {}, 10, "CouplerDirectionalForm", "mnuGetTest", {"CouplerDirectionalForm"}}),
    [](const ::testing::TestParamInfo<CouplerKind>& info) { return std::string(info.param.name); });

// An ANSI S3.22 test captured in window I opens again in the ANSI session
// window: each result there carries the numbers window I showed for it (the
// two windows word and lay them out each their own way).
// One result as window I shows it in a box (or a cell "Grid1(row,column)")
// and the session window's box that shows the same result; `lastNumber`
// where window I's text holds more (the full-on gain "At 50 dB. : 46 dB."
// and its source level).
struct SameResult {
  const char* windowI;
  const char* session;
  bool lastNumber = false;
};

struct WindowIAnsiKind {
  const char* name;
  const char* model;
  std::vector<std::string> options;
  int launcherItem;
  int kind;
  std::vector<SameResult> results;  // besides those every kind shows
  // Words of the analyzer's shipped ANSI S3.22-1996 block put in place of its
  // own (word, value), for an aid the shipped block does not hold.
  std::vector<std::pair<int, int>> words = {};
  // The session window's aid-type option that shows the stored aid ("Linear
  // 50", "Linear 60", "AGC", "Adaptive AGC"); -1 where not looked at.
  int aidOption = -1;
};
void PrintTo(const WindowIAnsiKind& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

class WindowIAnsiKinds : public SecondVisit, public ::testing::WithParamInterface<WindowIAnsiKind> {};

// The numbers a text holds, in their order ("Max: 112 dB. at 1600 Hz." and
// "112 dB @ 1600 Hz." both hold 112 and 1600).
std::vector<double> numbersIn(const QString& text) {
  std::vector<double> numbers;
  static const QRegularExpression number("-?[0-9]+(\\.[0-9]+)?");
  for (auto it = number.globalMatch(text); it.hasNext();) numbers.push_back(it.next().captured(0).toDouble());
  return numbers;
}

// The shipped ANSI S3.22-1996 block with some words replaced, written where
// the analyzer reads it with --test-data.
std::filesystem::path ansi96BlockWith(const std::vector<std::pair<int, int>>& words,
                                      const std::filesystem::path& folder) {
  std::ifstream shipped(std::filesystem::path(ORVALIS_YARVIX_INSTRUMENT).parent_path() / "yarvix-instrument-data" /
                        "ansi96.words");
  std::vector<long> block;
  for (std::string line; std::getline(shipped, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream numbers(line);
    for (long w = 0; numbers >> w;) block.push_back(w);
  }
  for (auto [word, value] : words) block.at(static_cast<std::size_t>(word)) = value;
  const std::filesystem::path file = folder / "changed-ansi96.words";
  std::ofstream out(file);
  for (long w : block) out << w << "\n";
  return file;
}

// Pixels of a curve's ink on a widget's picture: coloured, not the grey or
// black of frames, grids and captions.
int colouredPixels(QWidget* widget) {
  const QImage picture = widget->grab().toImage();
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      n += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
    }
  return n;
}

// The input/output curves the test-data window lists: curve n (1 to 5, 250
// to 4000 Hz) in columns 2n and 2n + 1, as input and output levels.
std::vector<std::map<int, double>> ioCurvesListed(QTableWidget* grid3) {
  std::vector<std::map<int, double>> curves(5);
  for (int n = 1; n <= 5 && 2 * n + 1 < grid3->columnCount(); ++n)
    for (int r = 0; r < grid3->rowCount(); ++r) {
      const QTableWidgetItem* in = grid3->item(r, 2 * n);
      const QTableWidgetItem* out = grid3->item(r, 2 * n + 1);
      bool input = false, output = false;
      const double level = in ? in->text().toDouble(&input) : 0;
      const double shown = out ? out->text().toDouble(&output) : 0;
      if (input && output) curves[static_cast<std::size_t>(n - 1)][static_cast<int>(level)] = shown;
    }
  return curves;
}

TEST_P(WindowIAnsiKinds, OpensInTheSessionWindowWithTheNumbersWindowIShowed) {
  const WindowIAnsiKind& c = GetParam();
  std::vector<std::string> options = c.options;
  if (!c.words.empty()) {
    options.push_back("--test-data");
    options.push_back(ansi96BlockWith(c.words, folder_.path()).string());
  }
  auto analyzer = instrument(kFreshFolderCom, c.model, options);
  start();
  std::string failure;
  const std::int64_t test = runWindowIKindRoad(office_, c.launcherItem, c.kind, failure);
  ASSERT_GT(test, 0) << failure << " " << said();
  QWidget* windowI = windows().find(ui::kCouplerTestWindow);
  ASSERT_NE(windowI, nullptr);
  (void)shownIn({ui::kCouplerTestWindow}, c.name, "window-captured");
  const bool agcAid = c.aidOption == 2;
  // What a '96 capture shows beside window I: the attack and release times
  // of window II (250 to 4000 Hz) and the five input/output curves.
  std::vector<std::pair<QString, QString>> attackRelease;
  std::vector<std::map<int, double>> ioCurves;
  const QString testDate = findControl<QLineEdit>(windowI, "HDate")->text();
  const QString testTime = findControl<QLineEdit>(windowI, "HTime")->text();
  // The telecoil sensitivity and the full-on gain's input level window I
  // showed are kept with the test, though the session window of the '96
  // edition has no box for either ("Telecoil 98.5 dB", "At 50 dB. : ...").
  {
    auto db = db::currentDatabase();
    const jet::Value coil = db->scalar(
        "SELECT HCoilSn FROM HitPm1 JOIN HitTest USING (HitCode) WHERE HitTest.TstCode = ?", {test});
    const jet::Value fogSource = db->scalar("SELECT HitfogSrc FROM HitTest WHERE TstCode = ?", {test});
    const std::vector<double> coilShown = numbersIn(findControl<QLineEdit>(windowI, "HCoil")->text());
    const std::vector<double> fogShown = numbersIn(findControl<QLineEdit>(windowI, "HSpaFog")->text());
    ASSERT_FALSE(fogShown.empty());
    EXPECT_DOUBLE_EQ(fogSource.asReal(-1), fogShown.front());
    if (!coilShown.empty()) { EXPECT_DOUBLE_EQ(coil.asReal(-1), coilShown.front()); }
  }
  if (c.kind == testStateAnsi96) {
    // Window I's I/O graph draws the general input/output curve of an AGC
    // aid at once, the curve its save keeps; a linear aid's stays empty.
    auto* ioGraph = findControl<QWidget>(windowI, "IOGraph");
    ASSERT_NE(ioGraph, nullptr);
    if (agcAid) EXPECT_GT(colouredPixels(ioGraph), 40) << "window I's I/O graph is drawn empty";
    else EXPECT_EQ(colouredPixels(ioGraph), 0) << "a linear aid's I/O graph shows a curve no save keeps";
    ASSERT_TRUE(trigger(windowI, "cmdView2")) << said();
    (void)shownIn({"Ansi96_2", "ujoremhit"}, c.name, "window-captured");
    auto* times = findControl<QTableWidget>(windows().find("Ansi96_2"), "Grid1");
    ASSERT_NE(times, nullptr);
    for (int r = 2; r < times->rowCount(); ++r) {
      auto cell = [&](int column) { return times->item(r, column) ? times->item(r, column)->text().trimmed() : QString(); };
      attackRelease.emplace_back(cell(1), cell(2));
      EXPECT_FALSE(cell(1).isEmpty() || cell(2).isEmpty()) << "window II shows no attack or release time in row " << r;
    }
    ioCurves = ioCurvesListed(findControl<QTableWidget>(windows().find("ujoremhit"), "Grid3"));
    for (std::size_t n = 0; n < ioCurves.size(); ++n) EXPECT_EQ(ioCurves[n].size(), 9u) << "I/O curve " << n + 1;
    windows().find("Ansi96_2")->hide();
    windowI->show();
  }
  // Every result window I showed, under its own caption, and the session
  // window's box that shows the same result: the full-on gain, the reference
  // test gain measured and its target (OSPL90 - 77) each in its own place,
  // the frequency range bounds with their signs.
  std::vector<SameResult> sameResult = {{"HMSspl", "AnsiOSPLMax"},     {"HHfa", "AnsiHFA"},
                                        {"HEin", "AnsiEIN"},           {"HRLim", "AnsiRespLimit"},
                                        {"HBdrain", "AnsiBattCurrent"}, {"HBType", "AnsiBattType"},
                                        {"HSpaFog", "AnsiFOG", true},  {"HRtgCrv", "AnsiRTGMeasured"},
                                        {"HHfa77", "AnsiRTGTarget"},   {"Grid1(1,0)", "AnsiF1Val"},
                                        {"Grid1(1,1)", "AnsiF2Val"}};
  sameResult.insert(sameResult.end(), c.results.begin(), c.results.end());
  auto windowIText = [&](const std::string& box) {
    static const QRegularExpression cell("^(\\w+)\\((\\d+),(\\d+)\\)$");
    const auto m = cell.match(QString::fromStdString(box));
    if (!m.hasMatch()) {
      auto* shown = findControl<QLineEdit>(windowI, box.c_str());
      return shown ? shown->text() : QString();
    }
    auto* grid = findControl<QTableWidget>(windowI, m.captured(1).toStdString().c_str());
    const QTableWidgetItem* item = grid ? grid->item(m.captured(2).toInt(), m.captured(3).toInt()) : nullptr;
    return item ? item->text() : QString();
  };
  std::map<std::string, QString> captured;
  for (const SameResult& r : sameResult) {
    captured[r.windowI] = windowIText(r.windowI);
    ASSERT_FALSE(numbersIn(captured[r.windowI]).empty()) << r.windowI << " shows no value: " << said();
  }
  // The curves window I drew, as its test-data window lists them: curve n's
  // frequencies and levels in columns 2n-2 and 2n-1.
  auto* curveData = findControl<QTableWidget>(windows().find("ujoremhit"), "Grid4");
  ASSERT_NE(curveData, nullptr);
  std::vector<std::vector<std::pair<int, double>>> drawnCurves;
  for (int column = 0; column + 1 < curveData->columnCount(); column += 2) {
    std::vector<std::pair<int, double>> points;
    for (int r = 0; r < curveData->rowCount(); ++r) {
      const QTableWidgetItem* f = curveData->item(r, column);
      const QTableWidgetItem* l = curveData->item(r, column + 1);
      bool frequency = false, level = false;
      const int hz = f ? f->text().trimmed().toInt(&frequency) : 0;
      const double db = l ? l->text().trimmed().toDouble(&level) : 0;
      if (frequency && level) points.emplace_back(hz, db);
    }
    if (!points.empty()) drawnCurves.push_back(points);
  }
  ASSERT_GE(drawnCurves.size(), 2u) << said();
  ASSERT_TRUE(trigger(windowI, "mnuExit")) << said();
  letEventsRun();

  aDayLater();
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr) << said();
  (void)shownIn({"NewANSIForm"}, c.name, "window-opened");
  // The status line names the aid and the ear it is worn on, Ann's right.
  auto* aid = findControl<QLabel>(session, "Panels", 2);
  ASSERT_NE(aid, nullptr);
  EXPECT_TRUE(aid->text().endsWith("Ear: Right")) << aid->text().toStdString();
  auto sessionText = [&](const std::string& name) {
    auto* shown = findControl<QWidget>(session, name.c_str());
    if (!shown || !shown->isVisible()) return QString();
    return qobject_cast<QLineEdit*>(shown) ? qobject_cast<QLineEdit*>(shown)->text()
           : qobject_cast<QLabel*>(shown)  ? qobject_cast<QLabel*>(shown)->text()
                                           : QString();
  };
  for (const SameResult& r : sameResult) {
    SCOPED_TRACE(std::string(r.windowI) + " / " + r.session);
    const QString text = sessionText(r.session);
    std::vector<double> before = numbersIn(captured[r.windowI]);
    if (r.lastNumber) before.erase(before.begin(), before.end() - 1);
    EXPECT_EQ(numbersIn(text), before) << "window I showed \"" << captured[r.windowI].toStdString()
                                       << "\", the session window \"" << text.toStdString() << "\"";
  }
  // A bound window I wrote ("< 201", "> 5599") keeps its sign.
  for (auto [cell, label] : {std::pair{"Grid1(1,0)", "AnsiF1ValLabel"}, std::pair{"Grid1(1,1)", "AnsiF2ValLabel"}}) {
    const QString sign = captured[cell].trimmed().left(1);
    EXPECT_TRUE(sessionText(label).contains(sign))
        << "window I showed \"" << captured[cell].toStdString() << "\", the session window \""
        << sessionText(label).toStdString() << "\"";
  }
  // The session graph's curves, SSPL90 or OSPL90, response and SPLITS, are
  // window I's curves 1, 2 and 3, point for point (a point's place is its
  // frequency in hundreds of Hz).
  const ansi::AnsiSession& opened = ansi::ansiSession();
  for (std::size_t n = 0; n < drawnCurves.size() && n < 3; ++n) {
    SCOPED_TRACE("curve " + std::to_string(n + 1));
    const ansi::AnsiCurve& curve = opened.curves[n];
    EXPECT_NE(curve.dataState, 0) << "the session window holds no curve for window I's curve " << n + 1;
    for (auto [hz, db] : drawnCurves[n]) {
      const auto k = static_cast<std::size_t>(std::clamp(static_cast<int>(std::lround(hz / 100.0)) - 1, 0, 79));
      EXPECT_EQ(curve.frequency[k], hz);
      EXPECT_NEAR(curve.level[k], db, 0.005) << hz << " Hz";
    }
  }
  // The aid as it was measured: a linear aid by the input level of its
  // full-on gain ("Linear 50", "Linear 60"), an AGC aid as one.
  if (c.aidOption >= 0) {
    auto* aid = findControl<QAbstractButton>(session, "ANSIAidTypeOpt", c.aidOption);
    ASSERT_NE(aid, nullptr);
    EXPECT_TRUE(aid->isChecked()) << "the session shows another aid type than option " << c.aidOption;
  }
  if (c.kind == testStateAnsi96 && agcAid) {
    // Window II's attack and release times, row by row, and its five
    // input/output curves, each at its own frequency.
    for (std::size_t i = 0; i < attackRelease.size(); ++i) {
      SCOPED_TRACE("attack and release row " + std::to_string(i));
      EXPECT_EQ(numbersIn(sessionText("AnsiAttackVal(" + std::to_string(i) + ")")),
                numbersIn(attackRelease[i].first));
      EXPECT_EQ(numbersIn(sessionText("AnsiReleaseVal(" + std::to_string(i) + ")")),
                numbersIn(attackRelease[i].second));
    }
    for (std::size_t n = 0; n < ioCurves.size(); ++n) {
      const ansi::AnsiIOCurve& io = opened.ioCurves[n];
      std::map<int, double> held;
      for (int j = 0; j < 10; ++j)
        if (io.outputLevel[j] != ansi::noValue) held[static_cast<int>(io.inputLevel[j])] = io.outputLevel[j];
      EXPECT_EQ(held.size(), ioCurves[n].size()) << "I/O curve " << n + 1;
      for (auto [input, output] : ioCurves[n])
        EXPECT_NEAR(held[input], output, 0.005) << "I/O curve " << n + 1 << " at " << input << " dB";
    }
  }
  // The session report prints the test's own date and time, not the day it
  // was opened again.
  const std::filesystem::path printed = folder_.path() / "printed" / "report.pdf";
  std::filesystem::create_directories(printed.parent_path());
  ::setenv("ORVALIS_PRINT_PDF", printed.c_str(), 1);
  const bool printedReport = trigger(session, "mnuPrint");
  ::unsetenv("ORVALIS_PRINT_PDF");
  ASSERT_TRUE(printedReport) << said();
  const std::string report = testing::pdfText(printed);
  std::filesystem::copy_file(printed, testing::artefactFolder("second-visit") / (std::string(c.name) + "-session-report.pdf"),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_NE(report.find(testDate.toStdString()), std::string::npos) << "no " << testDate.toStdString() << " in\n" << report;
  EXPECT_NE(report.find(testTime.toStdString()), std::string::npos) << "no " << testTime.toStdString() << " in\n" << report;
  expectOpenAndSaveWritesNothing([&] { ASSERT_TRUE(trigger(session, "mnuSave")) << said(); });
}

INSTANTIATE_TEST_SUITE_P(
    EachStandard, WindowIAnsiKinds,
    ::testing::Values(WindowIAnsiKind{"ANSI96",
                                      "KL82",
                                      {},
                                      4,
                                      6,
                                      // HFA-SPLITS and STS-SPLITS.
                                      {{"hRelease", "AnsiHFASPLITS"}, {"hAttack", "AnsiHFARSETS"}},
                                      {},
                                      2},
                      // A linear aid whose full-on gain was measured at 60 dB SPL.
                      WindowIAnsiKind{"ANSI96Linear60",
                                      "KL82",
                                      {},
                                      4,
                                      6,
                                      {{"hRelease", "AnsiHFASPLITS"}, {"hAttack", "AnsiHFARSETS"}},
                                      {{9, 0}, {10, 6000}},
                                      1},
                      // A KL86 standing in its ANSI S3.22-1987 sequence.
                      WindowIAnsiKind{"ANSI87", "KL86", {"--state", "2"}, 2, 4, {}, {}, 2}),
    [](const ::testing::TestParamInfo<WindowIAnsiKind>& info) { return std::string(info.param.name); });

// A curve the control panel measured and saved with F9 opens again in the
// response curves window: under the caption the panel's graph gave it, with
// the frequencies and levels the panel's curve data showed.
TEST_F(SecondVisit, AControlPanelCurveReadsAsThePanelShowedIt) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  QWidget* frame = startAtTheControlPanelOfANewAidTest();
  ASSERT_NE(frame, nullptr);
  auto* start = findControl<QPushButton>(frame, "CmdStart");
  ASSERT_NE(start, nullptr);
  start->click();
  ASSERT_TRUE(waitUntil([&] { return start->text() == "STOP"; })) << said();
  // A few readings, then STOP: the panel marks the measured curve.
  auto* caption = findControl<QAbstractButton>(frame, "CrLbl1", 0);
  ASSERT_NE(caption, nullptr);
  ASSERT_TRUE(waitUntil([&] { return caption->text() != "<Empty>"; })) << said();
  start->click();
  ASSERT_TRUE(waitUntil([&] { return start->text() == "START"; })) << said();
  ASSERT_TRUE(trigger(frame, "mnu_OpenData")) << said();
  letEventsRun();
  // The panel's curve data: curve 1's frequencies and levels, row by row,
  // as numbers (each window writes a whole level its own way: "60." or "60").
  auto pointsOf = [](QTableWidget* grid) {
    std::vector<std::pair<double, double>> points;
    for (int r = 0; r < grid->rowCount(); ++r) {
      const QTableWidgetItem* f = grid->item(r, 0);
      const QTableWidgetItem* l = grid->item(r, 1);
      bool frequency = false, level = false;
      const double hz = f ? f->text().trimmed().toDouble(&frequency) : 0;
      const double db = l ? l->text().trimmed().toDouble(&level) : 0;
      if (frequency && level) points.emplace_back(hz, db);
    }
    return points;
  };
  auto* panelData = findControl<QTableWidget>(frame, "Grid4");
  ASSERT_NE(panelData, nullptr) << said();
  const auto shownByThePanel = pointsOf(panelData);
  ASSERT_GT(shownByThePanel.size(), 5u) << said();
  (void)shownIn({"CPanelMDI"}, "ControlPanel", "window-captured");
  // The panel names the ear of the aid it measures: Ann's aid is a right one.
  auto* statusBar = findControl<QWidget>(frame, "SBar1");
  ASSERT_NE(statusBar, nullptr);
  QStringList statusTexts;
  for (const QLabel* panelText : statusBar->findChildren<QLabel*>()) statusTexts << panelText->text();
  EXPECT_TRUE(statusTexts.contains("EAR: Right")) << statusTexts.join(" | ").toStdString();
  const std::string panelCaption = caption->text().toStdString();
  ASSERT_TRUE(trigger(findControl<QWidget>(frame, "CPanelfrm"), "Button(9)")) << said();
  const std::int64_t test = storedTest();
  ASSERT_GT(test, 0) << said();
  frame->close();
  letEventsRun();

  aDayLater();
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  QWidget* response = windows().find(ui::kResponseCurvesWindow);
  ASSERT_NE(response, nullptr) << said();
  (void)shownIn({ui::kResponseCurvesWindow}, "ControlPanel", "window-opened");
  auto* opened = findControl<QAbstractButton>(response, "CrLbl1", 0);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isChecked());
  // Each window captions a curve its own way ("1. Tone. SPL 60 dB." in the
  // panel, "1.Sngl. Tone. SPL. 60 dB." in the response window); both name
  // the same signal, measurement and source level.
  const QString openedCaption = opened->text();
  for (const QString& word : QString::fromStdString(panelCaption).split(QRegularExpression("[ .]+"), Qt::SkipEmptyParts))
    EXPECT_TRUE(openedCaption.contains(word)) << "the panel showed \"" << panelCaption << "\", the reopened test \""
                                              << openedCaption.toStdString() << "\"";
  auto* openedData = findControl<QTableWidget>(response, "Grid4");
  ASSERT_NE(openedData, nullptr);
  EXPECT_EQ(pointsOf(openedData), shownByThePanel);
}

// ---- fitting tests with a measurement -----------------------------------------------

// A curve beyond a graph's level window is drawn along its edge; one inside
// touches an edge at most where a point stands close to it. The longest run
// of a curve's ink along the upper or lower edge of the frame, in pixels.
// Inks of a grey (the frame's and the grid's hue) are not told from the
// frame and are left out.
int longestRunAlongAnEdge(ui::CurveGraphWidget& graph, const std::vector<QColor>& colours) {
  const QImage picture = graph.grab().toImage();
  const testing::DrawnGraph drawn = testing::drawnOn(graph);
  if (!drawn.scaled) return -1;
  const auto topLeft = graph.pixelOf(drawn.left, drawn.top), bottomRight = graph.pixelOf(drawn.right, drawn.bottom);
  if (!topLeft || !bottomRight) return -1;
  std::vector<QColor> hues;
  for (const QColor& c : colours)
    if (std::abs(c.red() - c.green()) > 24 || std::abs(c.green() - c.blue()) > 24) hues.push_back(c);
  int longest = 0;
  // (a line held along the floor runs just above its frame line)
  for (double edge : {topLeft->y(), bottomRight->y()})
    for (int y = static_cast<int>(std::lround(edge)) - 3; y <= static_cast<int>(std::lround(edge)) + 1; ++y) {
      if (y < 0 || y >= picture.height()) continue;
      int run = 0;
      for (int x = static_cast<int>(topLeft->x()); x <= static_cast<int>(bottomRight->x()) && x < picture.width(); ++x) {
        // The frame and the grid are grey: a grey pixel is no curve's ink.
        const QRgb pixel = picture.pixel(x, y);
        const bool grey = std::abs(qRed(pixel) - qGreen(pixel)) < 16 && std::abs(qGreen(pixel) - qBlue(pixel)) < 16;
        bool ink = false;
        for (const QColor& c : hues) ink = ink || (!grey && testing::isInk(pixel, c));
        run = ink ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
  return longest;
}

QColor inkOf(std::int32_t colour) {
  const auto c = static_cast<std::uint32_t>(colour);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

struct FittingKind {
  const char* name;
  const char* model;
  std::vector<std::string> options;
  const char* button;
  int (*measured)();
  int screen;         // the window's screen list item the operator picks
  const char* graph;  // the graph of that screen
  const char* levelCaptions, *frequencyCaptions;
  // The gain (dB, at 100 to 8000 Hz) of the aid on the analyzer's curve 0,
  // as it measures it at 55 dB in; none: the analyzer's stock curve.
  std::function<double(double)> aidGain;
};

// The analyzer's curve 0 holding an aid of `gain` measured at 55 dB SPL in,
// written as the simulator's curve file: the id, the header (80 points, the
// input level in word 5) and the output levels in hundredths of a dB.
std::filesystem::path writeAidCurve(const std::string& name, const std::function<double(double)>& gain) {
  std::ostringstream words;
  words << "# " << name << ": curve 0, an aid measured at 55 dB SPL in\n0 1024 1 0 0 5500 0 0 0\n";
  for (int i = 0; i < 80; ++i)
    words << std::lround(100 * (55 + gain((i + 1) * 100.0))) << ((i + 1) % 10 == 0 ? "\n" : " ");
  const std::filesystem::path file = testing::artefactFolder("second-visit") / (name + "-analyzer-curve0.words");
  testing::writeFile(file, words.str());
  return file;
}

// The measured curve a reopened fitting graph draws, as (frequency, value)
// at the frequencies it marks, and its ink: the first stored measurement.
struct MeasuredShown {
  QColor ink;
  std::vector<std::pair<double, double>> points;
};
std::optional<MeasuredShown> measuredCurveShown(bool nal) {
  const FittingState& st = fittingState();
  const FittingWindowModel& w = fittingWindowModel();
  static constexpr int kSlots[] = {4, 9, 14, 19, 29, 39, 59};  // 500 Hz to 6 kHz
  MeasuredShown shown;
  if (nal) {
    const std::size_t ear = st.session.NALCurrentEar == 2 ? 2 : 1;
    for (const auto& kind : st.NALMeasuredCurves[ear])
      for (const auto& level : kind)
        for (const NALMeasuredCurve& curve : level) {
          if (curve.crvState == 0 || !shown.points.empty()) continue;
          for (int j : kSlots) shown.points.push_back({(j + 1) * 100.0, curve.crvValue[static_cast<std::size_t>(j)]});
        }
    shown.ink = inkOf(w.NALCrv2cc[3].ForeColor);
  } else {
    const std::size_t ear = st.session.DSLCurrentEar == 2 ? 2 : 1;
    const bool gain = fittingState().currentEarRecord().DSLMidLData != 1;
    for (const auto& place : st.DSLMeasuredCurves[ear])
      for (const auto& level : place)
        for (const DSLMeasuredCurve& curve : level) {
          if (curve.crvState == 0 || !shown.points.empty()) continue;
          for (int j : kSlots) {
            const auto k = static_cast<std::size_t>(j);
            shown.points.push_back({(j + 1) * 100.0, gain ? curve.crvValue[k] - curve.crvInput[k] : curve.crvValue[k]});
          }
        }
    shown.ink = inkOf(w.CrvLbl4[1].ForeColor);
  }
  if (shown.points.empty()) return std::nullopt;
  return shown;
}

// Reads a reopened graph's measured curve off the window's picture against
// the level and frequency captions beside and under it: each marked point's
// ink at its value's place, inside the frame and clear of its edges.
void expectMeasuredCurveReadsInside(const GraphOnWindow& g, const FittingKind& c, const MeasuredShown& measured) {
  const QImage& image = g.image;
  const QRect& frame = g.frame;
  const testing::CaptionScale& level = g.level;
  const testing::CaptionScale& octave = g.octave;
  for (auto [f, v] : measured.points) {
    const double x = octave.at(std::log2(f / 125)), y = level.at(v);
    EXPECT_TRUE(y > frame.top() + 3 && y < frame.bottom() - 3)
        << c.name << ": the measured " << v << " dB at " << f << " Hz lies outside the reopened graph's window ("
        << level.valueAt(frame.bottom()) << " to " << level.valueAt(frame.top()) << " dB)";
    bool seen = false;
    for (int column = static_cast<int>(x) - 3; column <= static_cast<int>(x) + 3 && !seen; ++column)
      seen = testing::nearestRowDistance(testing::inkRowsAt(image, column, measured.ink, 0, frame), y) <= 2.5;
    EXPECT_TRUE(seen) << c.name << ": the measured curve should read " << v << " dB at " << f << " Hz (y " << y << ")";
  }
}
void PrintTo(const FittingKind& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

class FittingKinds : public SecondVisit, public ::testing::WithParamInterface<FittingKind> {
 protected:
  // The ink of every curve the fitting window's boxes tick, of every graph.
  static std::vector<QColor> tickedCurveInks() {
    std::vector<QColor> inks;
    const FittingWindowModel& w = fittingWindowModel();
    auto add = [&](const auto& boxes) {
      for (const CheckControl& box : boxes)
        if (box.Value) inks.push_back(inkOf(box.ForeColor));
    };
    add(w.CrvLbl4);
    add(w.NALCrv2cc);
    add(w.NALCrvRA);
    add(w.NALCrvRI);
    add(w.NALCrvSPLre);
    add(w.NALCrvSPLc);
    return inks;
  }
};

TEST_P(FittingKinds, ReadsAsItDidWhenMeasuredWithEveryCurveInsideItsWindow) {
  const FittingKind& c = GetParam();
  std::vector<std::string> options = c.options;
  if (c.aidGain) options.insert(options.end(), {"--curve", "0", writeAidCurve(c.name, c.aidGain).string()});
  auto analyzer = instrument(kFreshFolderCom, c.model, options);
  start();
  // The client's audiogram from an earlier visit, so the fitting has targets
  // (a mild loss: gain targets far below the aid's measured gain) and, in
  // SPL, a threshold and an upper limit to show with the measurement.
  {
    auto db = db::currentDatabase();
    const std::int64_t audiogram =
        db->insert("Test", {{"CliCode", office_.client}, {"TstTypeNo", 1}, {"TstDate", "2010-01-05"}});
    for (int curType : {30, 35}) {
      const std::int64_t curve = db->insert("CurveParam", {{"TstCode", audiogram}, {"CurType", curType}});
      const std::pair<int, int> thresholds[] = {{250, 20}, {500, 25}, {750, 30}, {1000, 35}, {1500, 40},
                                                {2000, 45}, {3000, 50}, {4000, 55}, {6000, 60}, {8000, 60}};
      for (auto [f, l] : thresholds)
        db->execute("INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal, CurDatZVal) VALUES (?, ?, ?, 0)",
                    {curve, f, l});
    }
  }
  QWidget* fitting = newFittingTestOnScreen(office_, c.screen);
  ASSERT_NE(fitting, nullptr) << said();
  const int before = c.measured();
  ASSERT_TRUE(measureUntil(findControl<QPushButton>(fitting, c.button), [&] { return c.measured() != before; }))
      << said();
  ASSERT_GT(c.measured(), before) << said();
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0) << said();
  const ShownWindow captured = shownIn({ui::kFittingWindow}, c.name, "window-captured", true);
  ASSERT_TRUE(trigger(fitting, "mnuExit")) << said();
  letEventsRun();

  aDayLater();
  fittingState() = FittingState{};
  ASSERT_TRUE(openStoredClientTest(test)) << said();
  fitting = windows().find(ui::kFittingWindow);
  ASSERT_NE(fitting, nullptr) << said();
  auto* screens = findControl<QListWidget>(fitting, "ListView1");
  emit screens->itemClicked(screens->item(c.screen - 1));
  letEventsRun();
  const ShownWindow opened = shownIn({ui::kFittingWindow}, c.name, "window-opened", true);
  // The screen the measurement was made on reads alike; which curve the
  // window marks as the current one (the arrow beside its box) is where
  // the operator's work stands, not part of the test.
  expectTheSame(c.name, captured, opened,
                [](const std::string& control) { return control.find(".CrShp") != std::string::npos; });
  auto* graph = findControl<ui::CurveGraphWidget>(fitting, c.graph);
  ASSERT_NE(graph, nullptr);
  EXPECT_LT(longestRunAlongAnEdge(*graph, tickedCurveInks()), 12)
      << "a curve of the reopened " << c.name << " graph runs along the edge of its level window";
  const std::optional<MeasuredShown> measured = measuredCurveShown(std::string(c.graph) == "Grp_NAL");
  ASSERT_TRUE(measured.has_value()) << "the reopened " << c.name << " test holds no measurement";
  if (c.aidGain) {
    for (auto [f, v] : measured->points)
      EXPECT_NEAR(v, c.aidGain(f), 0.05) << c.name << ": the stored measurement is not the analyzer's aid at " << f << " Hz";
  }
  const GraphOnWindow reopened = readGraph(fitting, *graph, c.levelCaptions, c.frequencyCaptions);
  expectMeasuredCurveReadsInside(reopened, c, *measured);
  if (std::string(c.graph) == "Grp_MLevel") expectThresholdAndLimitMarked(reopened, c.name);
  expectOpenAndSaveWritesNothing([&] { ASSERT_TRUE(trigger(fitting, "mnuSave")) << said(); });
}

INSTANTIATE_TEST_SUITE_P(
    EachMethod, FittingKinds,
    ::testing::Values(
        FittingKind{"DSL", "Q3K", {"--state", "23"}, "measDSLButton", &dslCurvesMeasured, 2, "Grp_MLevel",
                    "LblY_MLevel", "LblX_MLevel", {}},
        FittingKind{"NAL", "Q3K", {"--state", "23"}, "measNALButton", &nalCurvesMeasured, 3, "Grp_NAL", "LblY_NAL",
                    "LblX_NAL", {}},
        // An older analyzer holding a powerful aid: a coupler gain of 60.2
        // to 61 dB, far above the mild loss's 0 to 35 dB targets, which
        // once opened on a -20 to 60 dB window along its top edge.
        FittingKind{"NAL_KL86", "KL86", {}, "measNALButton", &nalCurvesMeasured, 3, "Grp_NAL", "LblY_NAL", "LblX_NAL",
                    [](double f) { return std::round(10 * (61.0 - 0.8 * std::min(1.0, std::fabs(std::log2(f / 1600)) / 4))) / 10; }}),
    [](const ::testing::TestParamInfo<FittingKind>& info) { return std::string(info.param.name); });

// ---- an audiogram and an office record ------------------------------------------------

TEST_F(SecondVisit, AnAudiogramReadsAsItDidWhenSaved) {
  QWidget* audiogram = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(audiogram, nullptr);
  ASSERT_TRUE(typeThresholdsOfBothEars(audiogram));
  // Looked at on the curves page before it is saved, each ear's air
  // threshold ticked by its typing to be shown.
  ASSERT_TRUE(showEachEarsAirThreshold(audiogram));
  ASSERT_TRUE(trigger(audiogram, "mnuaudsave")) << said();
  const std::int64_t test =
      db::currentDatabase()->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 1").asInteger();
  ASSERT_GT(test, 0) << said();
  const ShownWindow saved = shownIn({ui::kAudiogramWindow}, "Audiogram", "window-captured");
  ASSERT_TRUE(trigger(audiogram, "Mnuaudexit"));
  letEventsRun();

  aDayLater();
  if (QWidget* menu = windows().find(ui::kTestMenuWindow); !menu || !menu->isVisible()) {
    ASSERT_NE(openTestMenuOnClient(office_), nullptr);
  }
  ASSERT_TRUE(openStoredClientTest(test)) << said();
  audiogram = windows().find(ui::kAudiogramWindow);
  ASSERT_NE(audiogram, nullptr) << said();
  const ShownWindow opened = shownIn({ui::kAudiogramWindow}, "Audiogram", "window-opened");
  // An opened audiogram ticks every curve kind to show whatever it holds; a
  // kind without values draws nothing, so only its tick mark differs.
  expectTheSame("Audiogram", saved, opened, [](const std::string& control) {
    return control.rfind("frmujoaud.CrvLbl", 0) == 0 && control.find("(0)") == std::string::npos;
  });
  expectOpenAndSaveWritesNothing([&] { ASSERT_TRUE(trigger(audiogram, "mnuaudsave")) << said(); });
}

// A client typed into the Office Manager reads the same when shown again.
// (That saving it unchanged writes nothing is the office records' own road.)
TEST_F(SecondVisit, AClientReadsAsItDidWhenSaved) {
  start();
  auto* office = dynamic_cast<ui::FrmDataEnter*>(openOfficeManager());
  ASSERT_NE(office, nullptr);
  trigger(office, "mnuNew");
  const std::pair<const char*, const char*> typed[] = {
      {"CName", "Mária"},       {"LastName", "O'Neil"},   {"CliNo", "C-1042"},   {"Text10", "12 Elm Street"},
      {"Text8", "Springfield"}, {"Text9", "IL"},          {"Zip", "62704"},      {"Text12", "USA"},
      {"PText1(0)", "217 555 0101"}, {"Text16", "maria@example.org"}, {"CliPhysician", "Dr. Ng"}};
  for (auto [name, text] : typed) {
    auto* box = findControl<QLineEdit>(office, name);
    ASSERT_NE(box, nullptr) << name;
    box->selectAll();
    box->insert(QString::fromUtf8(text));
  }
  ASSERT_TRUE(trigger(office, "mnuSave")) << said();
  const std::int64_t client =
      db::currentDatabase()->scalar("SELECT CliCode FROM Client WHERE CliLastName = ?", {"O'Neil"}).asInteger();
  ASSERT_GT(client, 0) << said();
  const ShownWindow saved = shownIn({ui::kOfficeManagerWindow}, "Client", "window-captured", true);
  ASSERT_TRUE(office->model().showRecord(office::kClient, office_.client));
  letEventsRun();
  aDayLater();
  ASSERT_TRUE(office->model().showRecord(office::kClient, client));
  letEventsRun();
  const ShownWindow opened = shownIn({ui::kOfficeManagerWindow}, "Client", "window-opened", true);
  // The title names the kind last chosen in the window's list, not the record.
  expectTheSame("Client", saved, opened, [](const std::string& control) { return control == "frmdataenter.(title)"; });
}

// ---- one client per test -------------------------------------------------------

// Two clients with an aid each: the road's Ann Lee (right aid) and Bo Ek
// (left aid). The Office Manager stands on Ann while Bo's aid is tested from
// the test menu; every window and every report of Bo's tests names Bo and
// Bo's ear.
class TwoClients : public SecondVisit {
 protected:
  void SetUp() override {
    SecondVisit::SetUp();
    printed_ = folder_.path() / "printed";
    ::setenv("ORVALIS_PRINT_PDF", (printed_ / "report.pdf").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ORVALIS_PRINT_PDF");
    SecondVisit::TearDown();
  }

  void startWithBo() {
    start();
    auto db = db::currentDatabase();
    bo_ = db->insert("Client", {{"CliName", "Bo"}, {"CliLastName", "Ek"}, {"CliNo", "B-2"},
                                {"CliBirthDate", "1961-07-08"}, {"CliDel", 0}});
    const std::int64_t model = db->scalar("SELECT AidCode FROM HearingAid").asInteger();
    boAid_ = db->insert("CliAid", {{"CliCode", bo_}, {"AidCode", model}, {"AidSerialNo", "987"}, {"AidEar", "L"}});
  }

  // The Office Manager on Ann, then its Test button: the test menu as a
  // person reaches it from Ann's card.
  QWidget* testMenuFromAnnsCard() {
    auto* office = dynamic_cast<ui::FrmDataEnter*>(openOfficeManager());
    if (!office || !office->model().showRecord(office::kClient, office_.client)) return nullptr;
    letEventsRun();
    if (!click(office, "SSCommand9")) return nullptr;
    return windows().find(ui::kTestMenuWindow);
  }

  // Bo's aid picked in the test menu's aid outline.
  bool pickBosAid() {
    auto& state = navigator::testMenuState();
    const int row = state.aidOutline.find(2, boAid_);
    if (row < 0) return false;
    state.aidOutline.select(row);
    navigator::runTestMenuCommand("open", 1);
    letEventsRun();
    return true;
  }

  // The texts of every report the window's Print wrote, with the PDFs kept
  // for a person to look at.
  std::string printedBy(QWidget* window, const char* print, const std::string& kind) {
    std::filesystem::remove_all(printed_);
    std::filesystem::create_directories(printed_);
    printThroughTheOptions(window, print);
    std::string all;
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(printed_)) {
      all += testing::pdfText(entry.path());
      std::filesystem::copy_file(entry.path(),
                                 testing::artefactFolder("second-visit") /
                                     ("bo-" + kind + "-report-" + std::to_string(++n) + ".pdf"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return all;
  }

  // What the test menu shows: the client its outline highlights and the
  // name its client fields show.
  void expectTheTestMenuAgrees() {
    QWidget* menu = windows().find(ui::kTestMenuWindow);
    ASSERT_NE(menu, nullptr);
    auto* tree = findControl<QTreeWidget>(menu, "OutOrvalis");
    ASSERT_NE(tree, nullptr);
    const QString name = findControl<QLineEdit>(menu, "Text1")->text();
    QTreeWidgetItem* line = tree->currentItem();
    while (line && line->parent() && line->parent()->parent()) line = line->parent();
    ASSERT_TRUE(line && line->parent()) << "the outline highlights no client";
    EXPECT_TRUE(line->text(0).contains(name)) << "the outline highlights \"" << line->text(0).toStdString()
                                              << "\" while the client fields show \"" << name.toStdString() << "\"";
  }

  std::filesystem::path printed_;
  std::int64_t bo_ = 0, boAid_ = 0;
};

TEST_F(TwoClients, EveryWindowAndReportOfATestNamesItsOwnClientAndEar) {
  auto analyzer = instrument(kFreshFolderCom, "KL86");
  startWithBo();
  ASSERT_NE(testMenuFromAnnsCard(), nullptr) << said();
  ASSERT_TRUE(pickBosAid()) << said();
  ASSERT_TRUE(newAidTest(6)) << said();  // IEC
  QWidget* window = windows().find(ui::kCouplerTestWindow);
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(trigger(window, "mnuRun")) << said();
  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t test = storedTest();
  ASSERT_EQ(countRows("SELECT CliCode FROM Test WHERE TstCode = ?", test), bo_);

  auto expectBo = [&](const char* when) {
    SCOPED_TRACE(when);
    QWidget* w = windows().find(ui::kCouplerTestWindow);
    QWidget* data = windows().find("ujoremhit");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(findControl<QLineEdit>(w, "HName")->text().toStdString(), "Bo");
    EXPECT_EQ(findControl<QLineEdit>(w, "HLName")->text().toStdString(), "Ek");
    EXPECT_EQ(findControl<QLineEdit>(data, "CliNo")->text().toStdString(), std::to_string(bo_));
    EXPECT_EQ(findControl<QLineEdit>(data, "AidNo")->text().toStdString(), std::to_string(boAid_));
    for (QWidget* shown : {w, data}) {
      const ShownWindow s = testing::shownIn(shown);
      for (const auto& [control, text] : s.texts) {
        EXPECT_EQ(text.find("Ann"), std::string::npos) << control << ": " << text;
        EXPECT_EQ(text.find("Lee"), std::string::npos) << control << ": " << text;
      }
    }
    const std::string report = printedBy(w, "mnuPrint", "iec");
    EXPECT_NE(report.find("Ek"), std::string::npos) << report;
    EXPECT_EQ(report.find("Lee"), std::string::npos) << report;
    // The page names the ear of the aid the test was made for, Bo's left.
    EXPECT_NE(report.find("Hearing Aid Ear: Left"), std::string::npos) << report;
  };
  expectBo("captured");
  expectTheTestMenuAgrees();
  ASSERT_TRUE(trigger(window, "mnuExit"));
  letEventsRun();
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  expectBo("opened again");
  expectTheTestMenuAgrees();
  ASSERT_TRUE(trigger(windows().find(ui::kCouplerTestWindow), "mnuExit"));
  letEventsRun();

  // An ANSI S3.42-1992 test of Bo's aid.
  ASSERT_TRUE(pickBosAid()) << said();
  ASSERT_TRUE(newAidTest(3)) << said();
  QWidget* ansi92 = windows().find(ui::kAnsi92Window);
  ASSERT_NE(ansi92, nullptr) << said();
  ASSERT_TRUE(trigger(ansi92, "mnuRun")) << said();
  EXPECT_EQ(findControl<QLineEdit>(windows().find("ujoremhit"), "CliNo")->text().toStdString(), std::to_string(bo_));
  EXPECT_EQ(findControl<QLineEdit>(ansi92, "HName")->text().toStdString(), "Bo");
  ASSERT_TRUE(trigger(ansi92, "mnuSave")) << said();
  const std::int64_t ansi92Test = storedTest();
  ASSERT_TRUE(trigger(ansi92, "mnuExit"));
  letEventsRun();
  ASSERT_TRUE(openStoredAidTest(ansi92Test)) << said();
  EXPECT_EQ(findControl<QLineEdit>(windows().find("ujoremhit"), "CliNo")->text().toStdString(), std::to_string(bo_));
  const std::string report = printedBy(windows().find(ui::kAnsi92Window), "mnuPrint", "ansi92");
  EXPECT_NE(report.find("Ek"), std::string::npos) << report;
  EXPECT_EQ(report.find("Lee"), std::string::npos) << report;
  EXPECT_NE(report.find("Hearing Aid Ear: Left"), std::string::npos) << report;
  ASSERT_TRUE(trigger(windows().find(ui::kAnsi92Window), "mnuExit"));
  letEventsRun();
}

// A directional test names one ear, its aid's, in its title, its status bar
// and its report, when captured and when opened again; the report describes
// only the curves the test holds, and the difference table's captions stand
// beside their own rows.
TEST_F(TwoClients, ADirectionalTestNamesItsAidsEarEverywhere) {
  auto analyzer = instrument(kFreshFolderCom, "Q5K");
  startWithBo();
  ASSERT_NE(testMenuFromAnnsCard(), nullptr) << said();
  ASSERT_TRUE(pickBosAid()) << said();
  ASSERT_TRUE(newAidTest(10)) << said();
  QWidget* polar = windows().find("CouplerDirectionalForm");
  ASSERT_NE(polar, nullptr) << said();
  ASSERT_TRUE(trigger(polar, "mnuGetTest")) << said();
  ASSERT_TRUE(trigger(polar, "mnuSave")) << said();
  const std::int64_t test = storedTest();
  ASSERT_GT(test, 0) << said();

  auto expectLeftEarOfBo = [&](const std::string& when) {
    SCOPED_TRACE(when);
    QWidget* w = windows().find("CouplerDirectionalForm");
    ASSERT_NE(w, nullptr);
    const ShownWindow s = testing::shownIn(w);
    std::string all;
    for (const auto& [control, text] : s.texts) all += control + "=" + text + "\n";
    EXPECT_NE(all.find("Coupler Directional Test: Left Ear"), std::string::npos) << all;
    EXPECT_NE(all.find("Hearing Aid (LEFT EAR)"), std::string::npos) << all;
    EXPECT_EQ(all.find("RIGHT"), std::string::npos) << all;
    EXPECT_NE(all.find("Client: Bo Ek"), std::string::npos) << all;
    // Each curve's name in the difference table stands beside its own two
    // rows, its frequencies above its gains.
    auto* grid = findControl<QTableWidget>(w, "polarDifferenceGrid");
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < directional::kPolarCurves; ++i) {
      auto* label = findControl<QLabel>(w, "polarDiffLabel", i);
      ASSERT_NE(label, nullptr);
      const QPoint centre = grid->viewport()->mapFromGlobal(label->mapToGlobal(label->rect().center()));
      const int row = grid->rowAt(centre.y());
      EXPECT_TRUE(row == 2 * i || row == 2 * i + 1) << "CRV -" << i + 1 << "- stands beside row " << row;
    }
    // A curve's polar table and its difference curve come from one
    // measurement: at the curve's frequency the difference between its
    // forward (0 degrees) and reverse (180 degrees) levels is the gain its
    // difference curve shows there.
    int compared = 0;
    for (int i = 0; i < directional::kPolarCurves; ++i) {
      auto* frequency = findControl<QLineEdit>(w, "crvFrequency", i);
      auto* levels = findControl<QTableWidget>(w, "polarCurveGrid", i);
      ASSERT_TRUE(frequency && levels);
      if (frequency->text().isEmpty() || findControl<QLineEdit>(w, "revAngle", i)->text().isEmpty()) continue;
      auto levelAt = [&](int degrees) {
        for (int r = 0; r < levels->rowCount(); ++r) {
          const QTableWidgetItem* angle = levels->item(r, 0);
          if (angle && angle->text() == QString::number(degrees) + QChar(0xB0)) return levels->item(r, 1)->text().toDouble();
        }
        ADD_FAILURE() << "CRV " << i + 1 << " has no level at " << degrees << " degrees";
        return 0.0;
      };
      std::optional<double> gain;
      for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* f = grid->item(2 * i, c);
        const QTableWidgetItem* g = grid->item(2 * i + 1, c);
        if (f && g && f->text() == frequency->text()) gain = g->text().toDouble();
      }
      ASSERT_TRUE(gain) << "CRV " << i + 1 << " shows no difference at " << frequency->text().toStdString() << " Hz";
      EXPECT_NEAR(levelAt(0) - levelAt(180), *gain, 0.05) << "CRV " << i + 1 << " at " << frequency->text().toStdString() << " Hz";
      ++compared;
    }
    EXPECT_GT(compared, 0);
    const std::string report = printedBy(w, "mnuPrint", "directional-" + when);
    EXPECT_NE(report.find("EAR:"), std::string::npos) << report;
    EXPECT_NE(report.find("left"), std::string::npos) << report;
    EXPECT_EQ(report.find("Right"), std::string::npos) << report;
    EXPECT_NE(report.find("Ek"), std::string::npos) << report;
    EXPECT_EQ(report.find("Lee"), std::string::npos) << report;
    // Only the curves the test holds are described.
    const auto& session = directional::directionalWindowState().session;
    for (int i = 0; i < directional::kPolarCurves; ++i) {
      if (!session.polarCurves[static_cast<std::size_t>(i)].isEmpty) continue;
      const std::string settings = directional::printPolarCurveSettings(session, i);
      EXPECT_EQ(report.find(settings), std::string::npos) << "curve " << i + 1 << " holds no curve: " << settings;
    }
  };
  expectLeftEarOfBo("captured");
  ASSERT_TRUE(trigger(polar, "mnuExit"));
  letEventsRun();
  aDayLater();
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  expectLeftEarOfBo("opened");
}

}  // namespace
}  // namespace orvalis::roads
