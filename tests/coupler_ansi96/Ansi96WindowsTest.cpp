// An ANSI S3.22-1996 test in window I against the simulated analyzer and a
// temporary office database, offscreen: Get Test captures it (cmdOption41
// first), a refused block leaves it as it was, Save stores it whole and then
// only its comment, and the stored test opens again in windows I and II.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>

#include "Ansi96Fixture.h"
#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/ansi96/Ansi96Capture.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/windows/Ansi96Window.h"
#include "support/HeardCells.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "reports/coupler/CouplerReportView.h"
#include "link/InstrumentCommands.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis {
namespace {

using ui::findControl;
using ui::windows;

// The simulator takes its test data as a vector, so the fixed-size block is copied word for word.
std::vector<std::int16_t> words(const AnalyzerTestData& b) { return {b.begin(), b.end()}; }

// Each test starts from a new office database holding one client with one aid, a simulated
// analyzer already loaded with the fixture block, and the shared coupler state set for a new test
// of kind 6. That state outlives a single test, so SetUp rebuilds it before any window is loaded.
class Ansi96Windows : public testing::LinkFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    // Assigning a fresh state drops whatever an earlier test left behind, so the kind and the
    // new-test flag have to be set after it.
    couplerTestState() = CouplerTestState{};
    couplerTestState().testState = testStateAnsi96;
    couplerTestState().newTestFlag = true;
    ansi87::resetCouplerWindows();
    // The client and aid are set after the reset, so that it cannot clear them; the save files the
    // test under this aid.
    ansi87::couplerWindows().clientCode = ann;
    ansi87::couplerWindows().aidCode = aid;
    analyzer = &addInstrument(1, "Q9K");
    sim::installCouplerTestSequences(*analyzer);
    sim::setTestData(*analyzer, words(testing::ansi96FixtureBlock()));
  }
  void TearDown() override {
    // A test left captured would ask to be saved when its window closes.
    couplerTestState().testCapturedFlag = false;
    windows().unloadAll();
    LinkFixture::TearDown();
  }

  ui::CouplerTestWindow* windowI() { return windows().load<ui::CouplerTestWindow>("ujoansi2"); }
  static QString box(QWidget* w, const char* name) { return findControl<QLineEdit>(w, name)->text(); }
  long long rows(const std::string& sql) { return office->rows(sql); }

  std::unique_ptr<testing::OfficeDatabase> office;
  sim::InstrumentSimulator* analyzer = nullptr;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(Ansi96Windows, CaptureSaveAndReopen) {
  ui::CouplerTestWindow* window = windowI();
  ASSERT_NE(window, nullptr);
  window->runAnsiCommand("get");
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(window->windowTitle(), "Orvalis - ANSI S3.22 - 96 Test: Window I");
  // Word 102 of the block holds 11550 hundredths, which the box shows as 115.5.
  EXPECT_EQ(box(window, "HHfa"), "115.5 dBSPL.");
  EXPECT_EQ(box(window, "hAttack"), "5 dB");
  EXPECT_TRUE(couplerTestState().testCapturedFlag);

  // cmdOption41 [17] goes out before the block is read.
  const std::vector<testing::Packet> log = packets(*analyzer);
  // -1 stands for "not seen". The loop keeps the last match of each packet, and since option is
  // checked to be at least 0, a read left at -1 also fails the comparison below.
  std::ptrdiff_t option = -1, read = -1;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].code == cmdOption41 && log[i].data == std::vector<std::uint16_t>{17}) option = static_cast<std::ptrdiff_t>(i);
    if (log[i].code == cmdReadTestData) read = static_cast<std::ptrdiff_t>(i);
  }
  ASSERT_GE(option, 0);
  EXPECT_LT(option, read);

  // A block of another test is refused; the captured test stays shown and saveable.
  sim::setTestData(*analyzer, words(testing::ansi96FixtureBlock(277)));
  window->runAnsiCommand("get");
  // This refusal is the only box the whole test expects. The later checks that the count is still
  // 1 show that the save, the exit and the reopening raised none.
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, " The data is not in ANSI96 Test format. Test can not be captured. ");
  EXPECT_EQ(boxes.last().title, "ANSI Test");
  EXPECT_EQ(box(window, "HHfa"), "115.5 dBSPL.");
  EXPECT_TRUE(couplerTestState().testCapturedFlag);

  // Window II from "I/O Curves".
  window->runAnsiCommand("dataview2");
  auto* second = dynamic_cast<ui::Ansi96Window*>(windows().find("Ansi96_2"));
  ASSERT_NE(second, nullptr);
  auto* times = findControl<QTableWidget>(second, "Grid1");
  // A time of 0 is a measured value and is shown, while the block's -32768 for 1000 Hz means not
  // measured and leaves the cell empty. An empty cell may have no item at all, hence the null
  // check before its text is read.
  EXPECT_EQ(times->item(2, 1)->text(), "0");
  EXPECT_TRUE(!times->item(4, 1) || times->item(4, 1)->text().isEmpty());
  // The row of maxima under the table is read with the table's column
  // titles and its own caption.
  {
    auto* maxima = findControl<QTableWidget>(second, "Grid2");
    ASSERT_NE(maxima, nullptr);
    for (const auto& [column, title] : {std::pair{1, "ATTACK (MSec)"}, std::pair{2, "RELEASE (MSec)"}}) {
      const testing::HeardCell heard = testing::heardCell(maxima, 0, column);
      EXPECT_EQ(heard.rowHeading.toStdString(), "MAX:");
      EXPECT_EQ(heard.columnHeading.toStdString(), title);
    }
  }
  // The pictures are only written to the artefact folder for viewing; no check depends on them.
  second->resize(900, 700);
  second->grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansi96") / "Ansi96_2.png").string()));
  second->back();
  window->resize(1100, 700);
  window->grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansi96") / "ujoansi2_kind6.png").string()));

  window->runAnsiCommand("save");
  EXPECT_EQ(boxes.count(), 1u);
  ASSERT_EQ(rows("SELECT COUNT(*) FROM Test"), 1);
  const std::int64_t tst = office->db->scalar("SELECT TstCode FROM Test").asInteger();
  EXPECT_EQ(rows("SELECT TstTypeNo FROM Test"), 6);
  EXPECT_EQ(rows("SELECT CliAidCode FROM Test"), aid);
  const jet::Row hit = office->db->query("SELECT * FROM HitTest").front();
  // Both columns hold the not-measured value although the hAttack box shows 5 dB, so the reopened
  // window cannot take that text from HitAttack.
  EXPECT_EQ(hit["HitAttack"].asReal(), -32768);
  EXPECT_EQ(hit["HitRelease"].asReal(), -32768);
  // The fixture's OSPL90 peak: 11250 hundredths, stored as 112.5 dB, at 1600 Hz.
  EXPECT_EQ(hit["HitMaxFrVal"].asReal(), 1600);
  EXPECT_EQ(hit["HitMaxDbVal"].asReal(), 112.5);
  const jet::Row pm = office->db->query("SELECT * FROM HitPm1").front();
  EXPECT_EQ(pm["HSplitsAvg"].asReal(), 90);
  EXPECT_EQ(pm["HSrc1"].asReal(), 70);
  EXPECT_EQ(pm["HSrc2"].asReal(), 70);
  EXPECT_EQ(pm["HSrc3"].asReal(), 65);
  // Zero and not measured must stay distinct in the database too: the 250 Hz attack is stored as
  // 0, the 1000 Hz one, third in the list, as null.
  EXPECT_EQ(pm["HAttack1"].asReal(), 0);
  EXPECT_TRUE(pm["HAttack3"].isNull());
  EXPECT_TRUE(pm["HAvFog"].isNull());
  EXPECT_EQ(pm["HTestType"].asInteger(), 6);
  std::vector<long long> types;
  for (const jet::Row& r : office->db->query("SELECT CurType FROM CurveParam ORDER BY CurType"))
    types.push_back(r.at(0).asInteger());
  // Nine curves are stored: 70 to 75 are the general and the five input/output curves with nine
  // points each, and 76 to 78 are the three graph curves, which also get the HitCurve rows counted
  // below.
  EXPECT_EQ(types, (std::vector<long long>{70, 71, 72, 73, 74, 75, 76, 77, 78}));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE CurType = 75"), 9);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE CurType = 74"), 9);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM HitCurve"), 3);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CrvDistData"), 0);
  EXPECT_FALSE(couplerTestState().testCapturedFlag);

  // A second Save changes only the comment.
  findControl<QLineEdit>(window, "HComment")->setText("checked twice");
  window->runAnsiCommand("save");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveParam"), 9);
  EXPECT_EQ(office->db->scalar("SELECT TstComment FROM Test").asText(), "checked twice");

  // Reopened.
  EXPECT_TRUE(window->exitTestScreen());
  // From here the window has to open the stored test. Resetting the window models first means that
  // the values checked below come from the database and not from the capture.
  couplerTestState().newTestFlag = false;
  navigator::testMenuState().currentTestCode = tst;
  ansi87::resetCouplerWindows();
  window = windowI();
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(window->windowTitle(), "Orvalis - ANSI S3.22 - 1996 Test");
  EXPECT_EQ(box(window, "hAttack"), "5 dB");
  EXPECT_EQ(box(window, "HComment"), "checked twice");
  const Ansi96WindowModel& w2 = ansi87::couplerWindows().window2;
  EXPECT_EQ(w2.grid1.textMatrix(2, 1), "0");
  EXPECT_EQ(w2.grid1.textMatrix(4, 1), "");
  EXPECT_EQ(w2.grid1.textMatrix(6, 2), "90");
  // Curve 5 ends at 95 dB, which puts the top of the axis at the next ten, 100. Without that curve
  // it would be 90.
  EXPECT_EQ(w2.ioGraph2.yAxisMax, 100);
  EXPECT_EQ(ansi87::couplerWindows().dataWindow.list2.size(), 3u);
}

TEST_F(Ansi96Windows, AStoredTestWithGapsOpensFully) {
  ui::CouplerTestWindow* window = windowI();
  window->runAnsiCommand("get");
  window->runAnsiCommand("save");
  ASSERT_EQ(rows("SELECT COUNT(*) FROM Test"), 1);
  office->db->execute("UPDATE HitTest SET HitbattType = NULL");
  // The window shows F1 plus one, so 199 reads " < 200". 32767 is the largest 16-bit value, and
  // the sum must still come out as 32768.
  office->db->execute("UPDATE HitPm1 SET HCrvGain = NULL, HSplitsAvg = NULL, HF1 = 32767");
  EXPECT_TRUE(window->exitTestScreen());
  couplerTestState().newTestFlag = false;
  navigator::testMenuState().currentTestCode = office->db->scalar("SELECT TstCode FROM Test").asInteger();
  ansi87::resetCouplerWindows();
  window = windowI();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(box(window, "HBType"), "");
  // With the gain and the SPLITS average both null there is nothing to work this value out from,
  // so the box stays blank.
  EXPECT_EQ(box(window, "hAttack"), "");
  EXPECT_EQ(ansi87::couplerWindows().testWindow.grid1.textMatrix(1, 0), " < 32768");
  EXPECT_EQ(ansi87::couplerWindows().dataWindow.list2.size(), 3u);
}

// A damaged stored test with more graph curves than window I has boxes (7
// against 5) opens with the opener's failure box; the window stays usable.
TEST_F(Ansi96Windows, AStoredTestWithMoreGraphCurvesThanBoxesIsRefused) {
  ui::CouplerTestWindow* window = windowI();
  window->runAnsiCommand("get");
  window->runAnsiCommand("save");
  ASSERT_EQ(rows("SELECT COUNT(*) FROM Test"), 1);
  const std::int64_t tst = office->db->scalar("SELECT TstCode FROM Test").asInteger();
  // The save stored three graph curves, so four more rows make seven. Only CurveParam rows are
  // added, without points.
  for (int i = 0; i < 4; ++i)
    office->db->execute("INSERT INTO CurveParam (TstCode, CurType, CurDel) VALUES (?, 77, 0)", {tst});
  ASSERT_EQ(rows("SELECT COUNT(*) FROM CurveParam WHERE CurType BETWEEN 76 AND 78"), 7);
  EXPECT_TRUE(window->exitTestScreen());
  couplerTestState().newTestFlag = false;
  navigator::testMenuState().currentTestCode = tst;
  ansi87::resetCouplerWindows();
  window = windowI();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(boxes.count(), 1u);
  // Finding the prefix at position 0 is a starts-with test; the detail after it is left open.
  EXPECT_EQ(boxes.last().text.rfind("Ansi96OpenError: ", 0), 0u) << boxes.last().text;
  window->runAnsiCommand("dataview");
  EXPECT_TRUE(window->exitTestScreen());
}

TEST_F(Ansi96Windows, AFailedSaveStoresNothingAndExitAsks) {
  ui::CouplerTestWindow* window = windowI();
  window->runAnsiCommand("get");
  // The table goes only after the capture, so the failure falls in the save. The zero counts below
  // show that no part of the test stays behind.
  office->db->execute("DROP TABLE HitCurve");
  window->runAnsiCommand("save");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("SaveAnsi96_1_Error: ", 0), 0u) << boxes.last().text;
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveParam"), 0);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  // The answer is queued before the exit, because the question is asked inside that call. It
  // appears since the failed save left the captured flag set.
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(window->exitTestScreen());
  EXPECT_EQ(boxes.last().text, "Do you want to save the test? ");
}

TEST_F(Ansi96Windows, CancelWhenCmdOption41FailsLeavesTheTestShown) {
  ui::CouplerTestWindow* window = windowI();
  window->runAnsiCommand("get");
  ASSERT_TRUE(couplerTestState().testCapturedFlag);
  // The analyzer is gone: cmdOption41 cannot be sent, and the operator cancels.
  for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
  simulators.clear();
  boxes.thenAnswer(BoxAnswer::Cancel);
  // Called directly to see its result: false means that the capture was given up.
  EXPECT_FALSE(ansi96::Ansi96CommunicationOV(ansi87::couplerWindows()));
  // Refreshes the controls from the models, so the checks below would notice if the cancelled
  // capture had changed them.
  window->showState();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_EQ(box(window, "HHfa"), "115.5 dBSPL.");
  EXPECT_EQ(ansi87::couplerWindows().dataWindow.list2.size(), 3u);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  // Saving works from the captured models and the database, so it succeeds with the analyzer gone.
  window->runAnsiCommand("save");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test"), 1);
}

TEST_F(Ansi96Windows, AMissingStoredTestIsReported) {
  couplerTestState().newTestFlag = false;
  navigator::testMenuState().currentTestCode = 4711;
  windowI();
  ASSERT_EQ(boxes.count(), 1u);
  // The whole text is compared here: for a code without a stored test, nothing follows the prefix.
  EXPECT_EQ(boxes.last().text, "Ansi96OpenError: ");
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// The reports of a captured ANSI S3.22-1996 test read window II's attack and
// release table and its curve boxes as they stand, unticked ones included.
TEST_F(Ansi96Windows, ThePrintViewCarriesWindowIIsTableAndBoxes) {
  ui::CouplerTestWindow* window = windowI();
  ASSERT_NE(window, nullptr);
  window->runAnsiCommand("get");
  ASSERT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  // Unticks the fourth curve in the model before the view is built; the view must still carry its
  // box, marked as unticked.
  ansi87::couplerWindows().window2.chkCurve[3] = false;

  const reports::CouplerReportView view = ui::ansi96PrintView();
  EXPECT_EQ(view.testState, testStateAnsi96);
  ASSERT_TRUE(view.ansi96.has_value());
  // The addresses are compared: the view points at window II's own table and does not copy it, so
  // it depends on that model staying in place.
  EXPECT_EQ(view.ansi96->grid1, &ansi87::couplerWindows().window2.grid1);
  for (std::size_t i = 0; i < 5; ++i) ASSERT_NE(view.ansi96->chkCurve[i], nullptr);
  EXPECT_TRUE(view.ansi96->chkCurve[0]->ticked);
  EXPECT_FALSE(view.ansi96->chkCurve[3]->ticked);
  EXPECT_EQ(view.ansi96->chkCurve[1]->foreColour, 255);  // red
}

}  // namespace
}  // namespace orvalis
