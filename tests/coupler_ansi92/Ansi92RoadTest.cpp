// The road of one ANSI S3.42-1992 test through the windows, offscreen, over
// the simulated analyzer and a temporary office database: the launcher's
// "ANSI 92 Test", Start New Test run in the progress window and captured,
// Save, a second Save that stores only the comment, the outline on the new
// test, and the stored test opened again from the test menu. And the one
// coupler test window at a time: window I with an unsaved capture asks first.
#include <QCheckBox>
#include <QTableWidget>

#include "Ansi87Fixture.h"
#include "Ansi92WindowFixture.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "coupler/windows/TestDataWindow.h"
#include "testmenu/OutlineBuilder.h"

namespace orvalis {
namespace {

using ui::findControl;
using ui::windows;

class Ansi92Road : public testing::Ansi92WindowFixture {};

TEST_F(Ansi92Road, NewTestCapturedSavedAndOpenedAgain) {
  analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(windows().isLoaded("HitTest2"));
  EXPECT_EQ(window->windowTitle(), "Orvalis - Ansi 92");
  EXPECT_EQ(windows().find("ujoremhit")->windowTitle(), "Orvalis - Ansi 1992");
  EXPECT_EQ(box(window, "HTType"), "Ansi 92 Test");
  EXPECT_EQ(box(window, "HModel"), "M1");
  EXPECT_EQ(box(window, "HAMethod"), "");
  EXPECT_EQ(ansi92::ansi92Window().status1, "Client:  Ann Lee Birthdate: 1950/03/04");
  EXPECT_EQ(ansi92::ansi92Window().status2, "Hearing Aid:  Model: M1 Type: BTE Serial#: 123 Ear: R");
  EXPECT_EQ(couplerTestState().testState, testStateAnsi92);

  // Start Test: checked, run in the progress window, captured.
  findControl<QAbstractButton>(window, "SSCommand3")->click();
  ASSERT_TRUE(testFinishedFlag());
  for (const std::string& t : boxes.texts()) EXPECT_EQ(t.find("not installed"), std::string::npos) << t;
  boxes.clear();
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  EXPECT_EQ(window->windowTitle(), "Orvalis -  ANSI s3.42 - 1992 Test");
  EXPECT_EQ(box(window, "HTType"), "  ANSI s3.42 - 1992");
  EXPECT_EQ(box(window, "HNspl90"), "109 dBSPL.");  // the block's 109.04 dB
  EXPECT_EQ(box(window, "HSettime"), "150 ms.");
  EXPECT_EQ(box(window, "HBdrain"), "1.25 mA");
  EXPECT_EQ(box(window, "HBType"), "312 Zinc-Air");
  EXPECT_EQ(box(window, "HCFactor"), "6 dB.");
  // Each curve is named by the input level the block's own curve header
  // gives it, the level of the analyzer's level setting and 10 dB steps.
  const std::vector<std::int16_t> block = sim::ansi92TestBlock();
  for (int i = 0; i < 5; ++i) {
    const int measuredAt = block[9 + 88 * static_cast<std::size_t>(i) + 4] / 100;
    const std::string caption = std::to_string(i + 1) + ". " + std::to_string(measuredAt) + " dB. ";
    auto* chk = findControl<QCheckBox>(window, "chkCurve", i);
    EXPECT_TRUE(chk->isChecked());
    EXPECT_EQ(chk->text().toStdString().rfind(caption, 0), 0u) << chk->text().toStdString();
  }
  auto* data = dynamic_cast<ui::TestDataWindow*>(windows().find("ujoremhit"));
  ASSERT_NE(data, nullptr);
  auto* grid3 = findControl<QTableWidget>(data, "Grid3");
  auto cell = [](QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
  // The block's outputs at 50, 60, ... 90 dB SPL, and the means between them.
  EXPECT_EQ(cell(grid3, 1, 1), "84.04");
  EXPECT_EQ(cell(grid3, 2, 1), "89.04");
  EXPECT_EQ(cell(grid3, 3, 1), "94.04");
  EXPECT_EQ(cell(grid3, 4, 1), "96.54");
  const CurveBuffer captured = couplerTestState().tables.curveBuffer;
  findControl<QLineEdit>(window, "HComment")->setText("first fit");
  saveArtefact(window, "FrmAnsi92-captured.png");
  window->runAnsi92Command("dataview");
  EXPECT_TRUE(data->isVisible());
  EXPECT_FALSE(window->isVisible());
  saveArtefact(data, "ujoremhit-ansi92.png");
  // Back returns to the open test window.
  findControl<QAbstractButton>(data, "cmdexit2")->click();
  EXPECT_TRUE(window->isVisible());

  // Save: every row of the test, for the window's aid.
  findControl<QAction>(window, "mnuSave")->trigger();
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  ASSERT_EQ(rows("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = 5 AND CliAidCode = ? AND CliCode = ? "
                 "AND TstComment = 'first fit'",
                 {tst, aid, ann}),
            1);
  const jet::Row hit = office->db->query("SELECT * FROM HitTest WHERE TstCode = ?", {tst}).at(0);
  EXPECT_EQ(hit["HitbattType"].asInteger(), 12);
  EXPECT_DOUBLE_EQ(hit["HitBattDrain"].asReal(), 1.25);
  const jet::Row pm = office->db->query("SELECT * FROM HitPm3 WHERE HitCode = ?", {hit["HitCode"].asInteger()}).at(0);
  EXPECT_EQ(pm["H3testType"].asInteger(), 5);
  EXPECT_DOUBLE_EQ(pm["H3Nspl90"].asReal(), 109.0);
  EXPECT_EQ(pm["H3Settime"].asInteger(), 150);
  EXPECT_EQ(pm["H3CrestFactor"].asInteger(), 6);
  EXPECT_EQ(pm["H3MeasAvrg"].asInteger(), 4);
  EXPECT_EQ(pm["H3AnlyMethod"].asText(), "Sngl CH FFT");
  EXPECT_EQ(pm["H3AnlyWindow"].asText(), "Rectangular");
  EXPECT_EQ(pm["H3NoiseType"].asText(), "Pseudo-Random");
  EXPECT_EQ(pm["H3FilterSmooth"].asText(), "None");
  EXPECT_EQ(pm["H3MeasBWidthL"].asInteger(), 200);
  EXPECT_EQ(pm["H3MeasBWidthH"].asInteger(), 8000);
  EXPECT_EQ(pm["H3FilterBWidth"].asInteger(), 100);
  EXPECT_TRUE(pm["H3BaseAmp"].isNull());
  const auto io = office->db->query(
      "SELECT CurDatXVal, CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 60 "
      "ORDER BY CurDatXVal",
      {tst});
  // Every input level has its output: five measured, four means.
  ASSERT_EQ(io.size(), 9u);
  EXPECT_DOUBLE_EQ(io[1].at(0).asReal(), 55);
  EXPECT_DOUBLE_EQ(io[1].at(1).asReal(), 89.04);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurType BETWEEN 62 AND 66", {tst}), 5);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM HitCurve JOIN CurveParam USING (CurCode) WHERE TstCode = ?", {tst}), 5);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 62",
                 {tst}),
            64);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 66",
                 {tst}),
            79);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CrvDistData"), 0);
  EXPECT_EQ(office->db->scalar("SELECT CType FROM CurveType WHERE CCode = 60").asText(), "Ansi92 I/O");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveType WHERE CCode BETWEEN 61 AND 67 AND CType = 'Ansi92'"), 7);
  EXPECT_FALSE(ansi92::ansi92Flags().ansi92NewTestFlag);
  EXPECT_TRUE(ansi92::ansi92Flags().ansi92SavedFlag);
  auto& menu = navigator::testMenuState();
  EXPECT_GT(menu.aidOutline.find(3, tst), 0);

  // A second Save stores only the comment.
  findControl<QLineEdit>(window, "HComment")->setText("second look");
  window->runAnsi92Command("save");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveParam"), 6);
  EXPECT_EQ(office->db->scalar("SELECT TstComment FROM Test").asText(), "second look");

  // Exit asks nothing after a save.
  boxes.clear();
  EXPECT_TRUE(window->exitAnsi92Window());
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_FALSE(windows().isLoaded("FrmAnsi92"));
  EXPECT_FALSE(windows().isLoaded("ujoremhit"));

  // Opened again from the hearing-aid outline.
  menu.aidOutline.select(menu.aidOutline.find(3, tst));
  navigator::runTestMenuCommand("open", 1);
  navigator::runTestMenuCommand("open", 1);
  window = dynamic_cast<ui::FrmAnsi92*>(windows().find("FrmAnsi92"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  EXPECT_EQ(window->windowTitle(), "Orvalis -  ANSI s3.42 - 1992 Test");
  EXPECT_EQ(box(window, "HTType"), "  ANSI s3.42 - 1992");
  EXPECT_EQ(box(window, "HNspl90"), "109 dBSPL.");
  EXPECT_EQ(box(window, "HCFactor"), "6 dB.");
  EXPECT_EQ(box(window, "HBdrain"), "1.25 mA");
  EXPECT_EQ(box(window, "HBType"), "312 Zinc-Air");
  EXPECT_EQ(box(window, "HMAvrg"), "4X");
  EXPECT_EQ(box(window, "HComment"), "second look");
  EXPECT_EQ(box(window, "HName"), "Ann");
  EXPECT_FALSE(ansi92::ansi92Flags().ansi92NewTestFlag);
  const CurveTables& tables = couplerTestState().tables;
  for (int i = 0; i < 5; ++i) {
    auto* chk = findControl<QCheckBox>(window, "chkCurve", i);
    EXPECT_TRUE(chk->isChecked());
    EXPECT_EQ(chk->text().toStdString().rfind(std::to_string(i + 1) + ".", 0), 0u) << chk->text().toStdString();
    // The same points as captured, point by point.
    const CurvePoints& pts = tables.curveBuffer.at(static_cast<std::size_t>(i));
    const CurvePoints& before = captured.at(static_cast<std::size_t>(i));
    for (std::size_t j = 0; j < pts.size(); ++j) {
      EXPECT_EQ(pts[j].frequency, before[j].frequency) << i << " " << j;
      EXPECT_EQ(pts[j].level, before[j].level) << i << " " << j;
    }
    EXPECT_DOUBLE_EQ(*pts[0].level, sim::ansi92BlockLevel(i + 1, 0) / 100.0);
  }
  auto* storedGrid3 = findControl<QTableWidget>(windows().find("ujoremhit"), "Grid3");
  EXPECT_EQ(cell(storedGrid3, 1, 1), "84.04");  // stored outputs show as the capture showed them
  EXPECT_EQ(cell(storedGrid3, 2, 1), "89.04");
  EXPECT_EQ(cell(storedGrid3, 4, 1), "96.54");
  saveArtefact(window, "FrmAnsi92-stored.png");

  // And from the client outline, in a fresh window.
  EXPECT_TRUE(window->exitAnsi92Window());
  menu.tab = 0;
  navigator::ShowInCliOutline(ann);
  const int clientLine = menu.clientOutline.find(4, tst);
  ASSERT_GT(clientLine, 0);
  menu.clientOutline.select(clientLine);
  navigator::runTestMenuCommand("open", 0);
  navigator::runTestMenuCommand("open", 0);
  window = dynamic_cast<ui::FrmAnsi92*>(windows().find("FrmAnsi92"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(box(window, "HTType"), "  ANSI s3.42 - 1992");
  EXPECT_EQ(box(window, "HComment"), "second look");
}

// The battery the analyzer reports, as the capture shows it, as the test
// stores it and as the stored test shows it when opened again: a current the
// analyzer did not give stays without a value all the way and never reads as
// a measured 0 mA.
TEST_F(Ansi92Road, TheBatteryReadsAsCapturedWhenOpenedAgain) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> reply;  // the words of the analyzer's battery answer
    const char* current;               // HBdrain, captured and opened
    const char* type;                  // HBType, captured and opened
    std::optional<double> storedCurrent;
    std::optional<long long> storedType;
  };
  const Case cases[] = {
      {"measured", {125, 12}, "1.25 mA", "312 Zinc-Air", 1.25, 12},
      {"a measured zero", {0, 0}, "0 mA", "None", 0.0, 0},
      {"no answer", {}, "", "", std::nullopt, std::nullopt},
      {"current not measured", {0x8000, 10}, "", "312 Silver", std::nullopt, 10},
  };
  auto& a = analyzer("KL82 v232");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::setReplyData(a, static_cast<std::uint16_t>(cmdQuery19), c.reply);
    ui::FrmAnsi92* window = newAnsi92Window();
    ASSERT_NE(window, nullptr);
    findControl<QAbstractButton>(window, "SSCommand3")->click();
    ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
    EXPECT_EQ(box(window, "HBdrain"), c.current);
    EXPECT_EQ(box(window, "HBType"), c.type);
    findControl<QAction>(window, "mnuSave")->trigger();
    const std::int64_t tst = navigator::testMenuState().currentTestCode;
    const jet::Row hit = office->db->query("SELECT * FROM HitTest WHERE TstCode = ?", {tst}).at(0);
    if (c.storedCurrent) EXPECT_DOUBLE_EQ(hit["HitBattDrain"].asReal(), *c.storedCurrent);
    else EXPECT_TRUE(hit["HitBattDrain"].isNull());
    if (c.storedType) EXPECT_EQ(hit["HitbattType"].asInteger(), *c.storedType);
    else EXPECT_TRUE(hit["HitbattType"].isNull());
    ASSERT_TRUE(window->exitAnsi92Window());

    auto& menu = navigator::testMenuState();
    menu.aidOutline.select(menu.aidOutline.find(3, tst));
    navigator::runTestMenuCommand("open", 1);
    navigator::runTestMenuCommand("open", 1);
    window = dynamic_cast<ui::FrmAnsi92*>(windows().find("FrmAnsi92"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(box(window, "HBdrain"), c.current);
    EXPECT_EQ(box(window, "HBType"), c.type);
    ASSERT_TRUE(window->exitAnsi92Window());
  }
}

TEST_F(Ansi92Road, WindowIWithAnUnsavedCaptureAsksFirstAndCancelOpensNothing) {
  auto& a = analyzer("KL82 v232");
  sim::setTestData(a, [] {
    const AnalyzerTestData b = testing::ansi87FixtureBlock(362);
    return std::vector<std::int16_t>(b.begin(), b.end());
  }());
  ui::LauncherWindow* l = launcher();
  ASSERT_NE(l, nullptr);
  l->TestOptions(5);  // ACIC Test in window I
  auto* windowI = dynamic_cast<ui::CouplerTestWindow*>(windows().find("ujoansi2"));
  ASSERT_NE(windowI, nullptr);
  windowI->runAnsiCommand("get");
  ASSERT_TRUE(couplerTestState().testCapturedFlag);
  const std::string caption = windowI->windowTitle().toStdString();

  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Cancel);
  l = launcher();
  ASSERT_NE(l, nullptr);
  l->TestOptions(3);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the test? ");
  EXPECT_FALSE(windows().isLoaded("FrmAnsi92"));
  ASSERT_TRUE(windows().isLoaded("ujoansi2"));
  EXPECT_EQ(windowI->windowTitle().toStdString(), caption);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_EQ(ansi87::couplerWindows().dataWindow.list2.size(), 2u);

  // No: window I closes unsaved and the ANSI 92 window opens.
  boxes.thenAnswer(BoxAnswer::No);
  l = launcher();
  ASSERT_NE(l, nullptr);
  l->TestOptions(3);
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
  EXPECT_TRUE(windows().isLoaded("FrmAnsi92"));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test"), 0);

  // And the other way: an unsaved ANSI 92 capture asks before window I opens.
  sim::setTestData(a, sim::ansi92TestBlock());
  auto* window = dynamic_cast<ui::FrmAnsi92*>(windows().find("FrmAnsi92"));
  window->runAnsi92Command("get");
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Cancel);
  l = launcher();
  ASSERT_NE(l, nullptr);
  l->TestOptions(5);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Save Test");
  EXPECT_TRUE(windows().isLoaded("FrmAnsi92"));
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
  EXPECT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
}

}  // namespace
}  // namespace orvalis
