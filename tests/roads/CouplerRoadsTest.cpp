// The coupler-test roads against yarvix-instrument run as its own program:
// each from the main menu to a stored test that opens again.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "RoadFixture.h"
#include "RoadGraphReading.h"
#include "shell/graph/IOGraphWidget.h"
#include "ansisession/AnsiSession.h"
#include "reports/windows/PrnOptFrm.h"
#include "support/PdfPage.h"
#include "coupler/CouplerTestState.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// An I/O graph of window I, II or the ANSI S3.42-1992 window: output
// numbers beside it, inputs 50 to 90 dB under it.
void expectIOGraphNumbers(ui::IOGraphWidget* io, const std::string& shot) {
  ASSERT_NE(io, nullptr) << shot;
  expectIOAxisNumbersRead(io, io->plot(), "IOGraph.Y", 0, ui::IOGraphWidget::kOutputCaptions,
                          [](double output) { return output; }, "IOGraph.X", 0, ui::IOGraphWidget::kInputCaptions,
                          [](double input) { return 1 + (input - 50) / 5; }, shot);
}

// A coupler-test window's graph and its I/O graph, read off the window.
void expectWindowGraphsRead(QWidget* window, const std::string& shot) {
  ASSERT_NE(window, nullptr) << shot;
  const auto& symbols = shellTables().curveSlotSymbols;
  const std::set<int> shown = tickedCurves(window, "chkCurve", 5);
  expectCurveNumbersReadWell(ui::findControl<ui::CurveGraphWidget>(window, "picGraph"),
                             std::vector<std::string>(symbols.begin(), symbols.end()), shown, shot,
                             curveColoursOfBoxes(window, "chkCurve", shown));
  // (Window I of an ANSI S3.22-1996 test keeps its I/O curves in window II.)
  auto* io = window->findChild<ui::IOGraphWidget*>("IOGraph");
  auto* top = io ? ui::findControl<QLabel>(io, "IOGraph.Y", 0) : nullptr;
  if (io && io->isVisibleTo(window) && top && !top->text().isEmpty()) expectIOGraphNumbers(io, shot);
}

// The window's Print, its print options answered by their PRINT button: the
// files the notice names.
std::vector<std::filesystem::path> printFromTheWindow(QWidget* window, ScriptedMessageBoxes& boxes) {
  boxes.clear();
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* options = qobject_cast<ui::PrnOptFrm*>(w); options && options->isVisible())
        findControl<QPushButton>(options, "SSCommand3")->click();
  });
  EXPECT_TRUE(trigger(window, "mnuPrint"));
  std::vector<std::filesystem::path> files;
  const std::string saved = "The report was saved as ";
  for (const std::string& text : boxes.texts())
    for (std::size_t at = text.find(saved); at != std::string::npos; at = text.find(saved, at + 1)) {
      const std::size_t from = at + saved.size(), end = text.find('\n', from);
      files.emplace_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    }
  return files;
}

// The test data page of a window I test printed from its window, read as a
// person reads it: the graph's level scale from its printed numbers, every
// level of the curves shown inside it (its top over the highest, and the
// lowest above its floor where the curves span less than its 80 dB), and
// the curve numbers each on its own beside the curve it names, clear of the
// frame, naming a curve shown, and no word printed over another. The page is left in build/test-artefacts/roads/<name>-test-data.pdf.
void expectPrintedTestDataRead(QWidget* window, ScriptedMessageBoxes& boxes, const std::string& name) {
  std::filesystem::path testData;
  for (const auto& file : printFromTheWindow(window, boxes))
    if (file.filename().string().rfind("Test Data", 0) == 0) testData = file;
  ASSERT_FALSE(testData.empty()) << name << ": no test data report said to be saved";
  const std::filesystem::path kept = testing::artefactFolder("roads") / (name + "-test-data.pdf");
  std::filesystem::copy_file(testData, kept, std::filesystem::copy_options::overwrite_existing);
  const testing::PdfPage page = testing::readPdfPage(kept, 1, 300);
  ASSERT_FALSE(page.image.isNull()) << name;
  for (const std::string& off : testing::wordsOffThePrintableArea(page)) ADD_FAILURE() << name << " printed: " << off << " off the paper";
  const double w = page.image.width(), h = page.image.height();
  // The graph's frame from its axis lines (on Letter or A4 alike), its level
  // numbers left of it.
  const QRectF frame = testing::printedFrame(page.image, QRect(QPoint(static_cast<int>(0.02 * w), static_cast<int>(0.2 * h)),
                                                               QPoint(static_cast<int>(0.62 * w), static_cast<int>(0.74 * h))));
  ASSERT_FALSE(frame.isEmpty()) << name << ": no graph frame found";
  const testing::PrintedScales r = testing::readPrintedScales(
      page, QRectF(0, frame.top() - 0.02 * h, frame.left(), frame.height() + 0.04 * h),
      QRectF(frame.left(), frame.bottom() + 1, frame.width(), 0.03 * h), 3);
  ASSERT_EQ(r.levelTicks, 9) << name;
  std::optional<double> highest, lowest;
  const std::set<int> shown = tickedCurves(window, "chkCurve", 5);
  const CurveBuffer& buffer = couplerTestState().tables.curveBuffer;
  for (int c : shown)
    for (const CurvePoint& p : buffer.at(static_cast<std::size_t>(c - 1)))
      if (p.levelPresent() && p.frequency.value_or(0) > 199) {
        highest = std::max(highest.value_or(*p.level), *p.level);
        lowest = std::min(lowest.value_or(*p.level), *p.level);
      }
  ASSERT_TRUE(highest) << name;
  EXPECT_LE(*highest, r.highest) << name << ": the page's window under the curves' highest level";
  if (*highest - *lowest <= r.highest - r.lowest) {
    EXPECT_GE(*lowest, r.lowest) << name << ": a level under the page's floor that its window could hold";
  }
  // Every word, the I/O graph's input numbers under it included, stands
  // inside the printable area (the sheet less its quarter-inch margins): a
  // tall header does not push a scale off the paper.
  const double margin = 0.25 * page.dpi;
  for (const testing::PdfWord& word : page.words)
    EXPECT_TRUE(word.box.top() >= margin - 1 && word.box.bottom() <= h - margin + 1)
        << name << " printed '" << word.text << "' past the printable area, at y " << word.box.top() << " to "
        << word.box.bottom() << " of " << h;
  // No printed word runs into another (the I/O graph's captions under the
  // frequency numbers of the graph over it, a table's heading into the
  // next). A word's box is its font's full line, with room above and under
  // the letters that lines set close share: words cross where their boxes
  // meet across more than a pixel and over a quarter of the lower one's
  // height.
  for (std::size_t i = 0; i < page.words.size(); ++i)
    for (std::size_t j = i + 1; j < page.words.size(); ++j) {
      const testing::PdfWord &a = page.words[i], &b = page.words[j];
      const QRectF common = a.box & b.box;
      if (common.width() > 1 && common.height() > 0.25 * std::min(a.box.height(), b.box.height()))
        ADD_FAILURE() << name << " printed: '" << a.text << "' at (" << int(a.box.x()) << ", " << int(a.box.y())
                      << ") runs into '" << b.text << "' at (" << int(b.box.x()) << ", " << int(b.box.y()) << ")";
    }
  const std::vector<testing::PrintedNumber> numbers = testing::printedCurveNumbers(page, frame);
  EXPECT_FALSE(numbers.empty()) << name << ": no curve number printed";
  for (const std::string& fault : testing::printedNumberFaults(numbers, frame, page.dpi / 60, shown, shown))
    ADD_FAILURE() << name << " printed: " << fault;
  // Each beside the curve it names, as on the screen, not on a line of its own.
  for (const std::string& fault : testing::numbersApartFromTheirCurves(
           page.image, numbers, curveColoursOfBoxes(window, "chkCurve", shown), static_cast<int>(page.dpi / 40)))
    ADD_FAILURE() << name << " printed: " << fault;
}

class CouplerRoads : public RoadTest {};

TEST_F(CouplerRoads, Ansi96InWindowIFromTheShippedBlockToAStoredTest) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  start();
  std::string failure;
  const std::int64_t test = runAnsi96Road(office_, failure);
  ASSERT_GT(test, 0) << failure << " " << said();
  for (const std::string& text : boxes_.texts()) EXPECT_EQ(text.find("can not be captured"), std::string::npos) << text;
  // OSPL90, response and SPLITS, as the block's headers name them.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurType IN (76, 77, 78)", test), 3);
  // Window I's curves numbered, each number on its own; window II's I/O
  // graphs with their input and output numbers.
  expectWindowGraphsRead(windows().find("ujoansi2"), "ANSI96");
  if (QWidget* second = windows().find("Ansi96_2"))
    for (const char* name : {"IOGraph1", "IOGraph2"}) expectIOGraphNumbers(second->findChild<ui::IOGraphWidget*>(name),
                                                                          std::string("ANSI96-") + name);

  // Stored ANSI S3.22-1996 tests open in the ANSI session window.
  ASSERT_TRUE(trigger(windows().find("ujoansi2"), "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_TRUE(windows().isLoaded("NewANSIForm")) << said();
  EXPECT_FLOAT_EQ(ansi::ansiSession().osplMax, 112.0f) << said();
}

TEST_F(CouplerRoads, Ansi87InWindowIFromTheShippedBlockToAStoredTest) {
  // A KL86 standing in its ANSI S3.22-1987 sequence (a newer KL82 has none).
  auto analyzer = instrument(kFreshFolderCom, "KL86", {"--state", "2"});
  start();
  std::string failure;
  const std::int64_t test = runWindowIKindRoad(office_, 2, 4, failure);
  ASSERT_GT(test, 0) << failure << " " << said();
  EXPECT_GE(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", test), 2);
  ASSERT_TRUE(trigger(windows().find("ujoansi2"), "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_TRUE(windows().isLoaded("NewANSIForm")) << said();
}

// The tests window I runs itself: Start New Test moves the analyzer into the
// test's sequence, waits for it and reads its block.
struct WindowITest {
  const char* name;
  const char* model;
  int launcherItem;
  const char* window;
  int storedKind;
  const char* testType;  // window I's test-type box when the test opens again; nullptr: another window
};
void PrintTo(const WindowITest& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

class WindowIRoads : public RoadTest, public ::testing::WithParamInterface<WindowITest> {};

TEST_P(WindowIRoads, StartNewTestToAStoredAndReopenedTest) {
  const WindowITest& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, c.model);
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(c.launcherItem));
  QWidget* window = windows().find(c.window);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(trigger(window, "mnuRun"));
  for (const std::string& text : boxes_.texts()) {
    EXPECT_EQ(text.find("can not be captured"), std::string::npos) << text;
    EXPECT_EQ(text.find("Could not communicate"), std::string::npos) << said();
  }
  expectWindowGraphsRead(window, c.name);
  ASSERT_TRUE(trigger(window, "mnuSave"));
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT TstTypeNo FROM Test WHERE TstCode = ?", test), c.storedKind);
  EXPECT_GE(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", test), 2);

  ASSERT_TRUE(trigger(window, "mnuExit"));
  ASSERT_FALSE(windows().isLoaded(c.window));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  window = windows().find(c.window);
  ASSERT_NE(window, nullptr) << said();
  if (c.testType) { EXPECT_EQ(findControl<QLineEdit>(window, "HTType")->text().toStdString(), c.testType); }
  // Window I's tests print their test data page from the reopened window.
  if (std::string(c.window) == "ujoansi2") expectPrintedTestDataRead(window, boxes_, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    EachTest, WindowIRoads,
    ::testing::Values(WindowITest{"ACIC", "KL82", 5, "ujoansi2", 13, "ACIC Sequence Test"},
                      WindowITest{"IEC", "KL86", 6, "ujoansi2", 7, " IEC 118-7, 94 Test"},
                      WindowITest{"JIS", "KL86", 7, "ujoansi2", 8, "JIS - 2000 Test"},
                      WindowITest{"ANSI92", "KL86", 3, "FrmAnsi92", 5, nullptr}),
    [](const ::testing::TestParamInfo<WindowITest>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
