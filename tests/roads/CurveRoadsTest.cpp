// The curve roads against yarvix-instrument run as its own program: the
// response curves read from a KL82 (its curve set) and from a KL86 (the one
// curve of its screen), and the directional test read from a Q5K, each
// stored with its curves and opened again. The same roads on an analyzer
// that has measured nothing are in EmptyAnalyzerRoadsTest.cpp.
#include <QMessageBox>

#include "OperatorAtTheBoxes.h"
#include "RoadFixture.h"
#include "RoadGraphReading.h"
#include "coupler/response/ResponseTest.h"
#include "link/InstrumentCommands.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::windows;

struct CurveRoad {
  const char* name;
  const char* model;
  int launcherItem;
  const char* window;
  const char* get;
  int storedKind;
  const char* curveRows;  // the stored test's curve rows, counted by its TstCode
};
void PrintTo(const CurveRoad& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

// The response graph opens on its curves: every level of every curve shown
// lies in the 60 dB the graph shows.
void expectLevelWindowOnItsCurves(QWidget* window, const std::string& shot) {
  auto* graph = ui::findControl<ui::CurveGraphWidget>(window, "picGraph");
  ASSERT_NE(graph, nullptr);
  const testing::DrawnGraph drawn = testing::drawnOn(*graph);
  ASSERT_TRUE(drawn.scaled);
  const response::ResponseTest& w = response::responseWindow();
  int read = 0;
  for (std::size_t s = 0; s < w.tables.curveBuffer.size() && s < 12; ++s) {
    if (!tickedCurves(window, "CrLbl1", 12).count(static_cast<int>(s) + 1)) continue;
    for (const CurvePoint& p : w.tables.curveBuffer[s]) {
      if (!p.levelPresent() || *p.level == -999) continue;
      ++read;
      EXPECT_LE(*p.level, drawn.top) << shot << ": curve " << s + 1 << " above the graph";
      EXPECT_GE(*p.level, drawn.bottom) << shot << ": curve " << s + 1 << " below the graph";
    }
  }
  EXPECT_GT(read, 0) << shot;
}

class CurveRoads : public RoadTest, public ::testing::WithParamInterface<CurveRoad> {};

TEST_P(CurveRoads, ReadFromTheAnalyzerStoredAndOpenedAgain) {
  const CurveRoad& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, c.model);
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(c.launcherItem));
  QWidget* window = windows().find(c.window);
  ASSERT_NE(window, nullptr) << said();
  const std::size_t before = boxes_.count();
  ASSERT_TRUE(trigger(window, c.get));
  for (std::size_t i = before; i < boxes_.count(); ++i)
    EXPECT_EQ(boxes_.asked()[i].text.find("Could not"), std::string::npos) << said();
  window->resize(1280, 800);
  letEventsRun();
  window->grab().save(QString::fromStdString((testing::artefactFolder("roads") / (std::string(c.name) + ".png")).string()));
  if (std::string(c.window) == "ujohit2") {
    // The curves read, numbered, every number on its own; the graph's window
    // on the curves.
    const auto& symbols = shellTables().curveSlotSymbols;
    const std::set<int> shown = tickedCurves(window, "CrLbl1", 12);
    expectCurveNumbersReadWell(ui::findControl<ui::CurveGraphWidget>(window, "picGraph"),
                               std::vector<std::string>(symbols.begin(), symbols.end()), shown, c.name,
                               curveColoursOfBoxes(window, "CrLbl1", shown));
    expectLevelWindowOnItsCurves(window, c.name);
  }
  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT TstTypeNo FROM Test WHERE TstCode = ?", test), c.storedKind);
  EXPECT_GT(countRows(c.curveRows, test), 0) << said();
  ASSERT_TRUE(trigger(window, "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_NE(windows().find(c.window), nullptr) << said();
  // Opened again, the graph opens on the stored curves.
  if (std::string(c.window) == "ujohit2") {
    letEventsRun();
    expectLevelWindowOnItsCurves(windows().find(c.window), std::string(c.name) + "-reopened");
  }
}

constexpr const char* kResponseCurveRows = "SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ?";
constexpr const char* kPolarCurveRows =
    "SELECT COUNT(*) FROM PolarTestCurveData JOIN PolarTestCurves USING (PolarTstCurvesCode) "
    "JOIN PolarTest USING (PolarTstCode) WHERE PolarTest.TstCode = ?";

INSTANTIATE_TEST_SUITE_P(
    EachRoad, CurveRoads,
    ::testing::Values(CurveRoad{"Response", "KL82", 1, "ujohit2", "mnuGetCurves", 3, kResponseCurveRows},
                      CurveRoad{"ResponseKL86", "KL86", 1, "ujohit2", "mnuGetCurves", 3, kResponseCurveRows},
                      CurveRoad{"Directional", "Q5K", 10, "CouplerDirectionalForm", "mnuGetTest", 21, kPolarCurveRows}),
    [](const ::testing::TestParamInfo<CurveRoad>& info) { return std::string(info.param.name); });

// A Get whose analyzer stops answering after two curves of its set came:
// the box says how many came before the link failed; Cancel keeps those two,
// whole, and nothing more.
class StalledGet : public RoadAtTheBoxes {};

TEST_F(StalledGet, SaysHowManyCurvesCameAndKeepsThem) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  QWidget* window = startAtTheResponseWindowOfANewAidTest();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(analyzer->command("fault silence always on " + std::to_string(cmdReadCurve) + " after 2"));
  const std::string told = "Can not connect to the analyzer. 2 curves were read before the link failed; they are kept.";
  op_->answer(told, "Cancel");
  op_->beforeAnswer = [&](QMessageBox& box) {
    if (box.text().toStdString() == told)
      box.grab().save(QString::fromStdString((testing::artefactFolder("roads") / "stalled-get-box.png").string()));
  };
  ASSERT_TRUE(trigger(window, "mnuGetCurves"));
  EXPECT_EQ(op_->count(told), 1) << op_->said();
  EXPECT_EQ(op_->count("Can not connect"), 1) << op_->said();
  const response::ResponseTest& w = response::responseWindow();
  ASSERT_EQ(w.curves.list2.size(), 2u) << op_->said();
  for (std::size_t slot = 0; slot < 2; ++slot) {
    int levels = 0;
    for (const CurvePoint& p : w.tables.curveBuffer[slot]) levels += p.levelPresent();
    EXPECT_GE(levels, 64) << "curve " << slot + 1;
  }
}

}  // namespace
}  // namespace orvalis::roads
