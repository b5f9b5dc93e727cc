// A value past its field is refused by every command that would use or store
// it, every time the command is given, whoever put it there: typed by real
// keys, copied from the other ear, opened with a stored test, read from the
// client's audiogram into a new fitting test. Each command names the field
// and writes nothing; the value stays shown, marked where it stands.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "FittingViews.h"
#include "GridCellsByHand.h"
#include "KeyboardFixture.h"
#include "RoadProgram.h"
#include "audiometry/AudiogramTyping.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "fitting/FittingState.h"
#include "shell/ShellTables.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/RefusedKeys.h"
#include "support/OutsideMark.h"

namespace orvalis::testing {
namespace {

using ui::findControl;
using ui::windows;

// The ear grids' rows by frequency: 125, 250, 500, 750, 1000, 1500, 2000,
// 3000, 4000 Hz ... under the two heading rows.
constexpr int kAudiogramRow500 = 2 + 2, kAudiogramRow1000 = 2 + 4, kAudiogramRow2000 = 2 + 6,
              kAudiogramRow4000 = 2 + 8;
// Air HTL, under the frequency column.
constexpr int kAirHtl = 1;

class ValuesPastTheirField : public KeyboardTest {
 protected:
  void TearDown() override {
    windows().unloadAll();
    flushDeletes();
    KeyboardTest::TearDown();
  }

  std::int64_t changes() const { return db->scalar("SELECT total_changes()").asInteger(); }

  // The window's command given `times` times: each time one box names the
  // value, and nothing is written.
  void refusedEachTime(QWidget* window, const char* command, const std::string& value, int times = 2) {
    SCOPED_TRACE(command);
    for (int time = 1; time <= times; ++time) {
      SCOPED_TRACE("given time " + std::to_string(time));
      const std::size_t before = boxes_.texts().size();
      const std::int64_t written = changes();
      auto* entry = findControl<QAction>(window, command);
      ASSERT_NE(entry, nullptr);
      entry->trigger();
      flushDeletes();
      const std::vector<std::string> after = boxes_.texts();
      const bool named = std::any_of(after.begin() + static_cast<std::ptrdiff_t>(before), after.end(),
                                     [&](const std::string& t) { return t.find("holds " + value) != std::string::npos; });
      EXPECT_TRUE(named) << "the command did not name " << value << "; the boxes said " << said();
      EXPECT_EQ(changes(), written) << "the command wrote while " << value << " stood past its field";
    }
  }

  static void typeInCell(QTableWidget* grid, int row, int col, const std::string& keys) {
    typeInGridCell(grid, row, col, keys);
  }
  static std::string cellText(QTableWidget* grid, int row, int col) { return gridCellText(grid, row, col); }
  static std::string cellMark(QTableWidget* grid, int row, int col) { return gridCellMark(grid, row, col); }

  // The audiogram window on its curve data.
  static QTableWidget* audiogramGrid(QWidget* audiogram, const char* name) {
    findControl<QAction>(audiogram, "mnuData1")->trigger();
    flushDeletes();
    auto* grid = findControl<QTableWidget>(audiogram, name);
    EXPECT_TRUE(grid && grid->isVisible()) << name;
    return grid;
  }

  // A stored audiogram of the client: the right ear's air thresholds.
  std::int64_t storedAudiogram(const std::vector<std::pair<int, int>>& rightAir) {
    const std::int64_t test =
        db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2026-03-01"}, {"TstDel", 0}});
    for (int code : {30, 35}) {
      const std::int64_t curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", code}});
      for (auto [frequency, level] : rightAir)
        db->insert("CurveData", {{"CurCode", curve},
                                 {"CurDatXVal", frequency},
                                 {"CurDatYVal", code == 30 ? level : 40},
                                 {"CurDatZVal", 0}});
    }
    return test;
  }
};

// The fitting window, every command that uses or stores the assessment's
// values, each given twice after a threshold typed past its field: nothing
// is stored, no target is worked out from it, the ear stays.
TEST_F(ValuesPastTheirField, EachFittingCommandGivenTwiceRefusesAThresholdPastItsField) {
  QWidget* fitting = newFittingTest();
  ASSERT_NE(fitting, nullptr) << said();
  auto* grid = findControl<QTableWidget>(fitting, "Gr_DSLAssessment");
  ASSERT_NE(grid, nullptr);
  showFittingControl(grid);
  const int ear = fittingState().session.DSLCurrentEar;
  // Row 3 stands at 500 Hz; column 1 is the AC threshold.
  const int row = 3, col = 1;
  ASSERT_EQ(cellText(grid, row, 0), "500");
  typeInCell(grid, row, col, "250");
  QTest::keyClick(grid, Qt::Key_Return);
  flushDeletes();
  const DSLEarData before = fittingState().earRecord(ear);
  const DSLEarData otherBefore = fittingState().earRecord(ear == 1 ? 2 : 1);
  ASSERT_EQ(before.curve(DSLAudThHL).DSLYDataVal[1], 40.0f) << "the audiogram's threshold";

  // New and Exit save first where asked to.
  boxes_.alwaysAnswer("Do you want to save", BoxAnswer::Yes);
  const struct {
    const char* command;
  } commands[] = {{"mnuSave"},  {"mnuRefreshData"}, {"mnuCopy"}, {ear == 1 ? "mnuLeftEar" : "mnuRightEar"},
                  {"mnuPrint"}, {"mnuNew"},         {"mnuExit"}};
  for (const auto& c : commands) {
    refusedEachTime(fitting, c.command, "250");
    EXPECT_EQ(fittingState().session.DSLCurrentEar, ear) << c.command << " changed the ear";
    EXPECT_EQ(cellText(grid, row, col), "250") << c.command << " changed the value";
    EXPECT_NE(cellMark(grid, row, col), "") << c.command << " took the mark away";
    for (int code = 1; code <= kDslCurveKinds; ++code) {
      EXPECT_EQ(fittingState().earRecord(ear).curve(code).DSLYDataVal, before.curve(code).DSLYDataVal)
          << c.command << " changed curve " << code << " of the ear";
      EXPECT_EQ(fittingState().earRecord(ear == 1 ? 2 : 1).curve(code).DSLYDataVal, otherBefore.curve(code).DSLYDataVal)
          << c.command << " changed curve " << code << " of the other ear";
    }
  }
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM DSLTest").asInteger(), 0) << said();
  EXPECT_TRUE(fitting->isVisible()) << "the window closed with its test unsaved";
  // Each refusal names the field with the ear whose value it is.
  const std::string field = std::string("at 500 Hz, ") + (ear == 1 ? "Right Ear" : "Left Ear") + "' holds 250";
  EXPECT_NE(boxes_.texts().back().find(field), std::string::npos) << boxes_.texts().back();
}

// Copy R --> L and L --> R carry values past the field into the other ear
// marked; corrected where they were typed, the copies are still refused by
// the save and the print, and none of them is drawn.
TEST_F(ValuesPastTheirField, ACopyToTheOtherEarIsRefusedAsTypingIs) {
  const struct {
    const char* command;
    const char* from;
    const char* to;
    audiometry::AudGrid toGrid;
  } copies[] = {{"mnuCopyRtoL", "CrvGrid2", "CrvGrid1", audiometry::AudGrid::CrvGrid1},
                {"mnuCopyLtoR", "CrvGrid1", "CrvGrid2", audiometry::AudGrid::CrvGrid2}};
  boxes_.alwaysAnswer("This will replace", BoxAnswer::Yes);
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.command);
    auto* audiogram = static_cast<ui::FrmUjoAud*>(newAudiogram());
    ASSERT_NE(audiogram, nullptr) << said();
    QTableWidget* from = audiogramGrid(audiogram, copy.from);
    ASSERT_NE(from, nullptr);
    const struct {
      int row;
      const char* typed;
      bool outside;
    } cells[] = {{kAudiogramRow500, "250", true},
                 {kAudiogramRow1000, "40", false},
                 {kAudiogramRow2000, "*120", true},
                 {kAudiogramRow4000, "1500", true}};
    for (const auto& cell : cells) typeInCell(from, cell.row, kAirHtl, cell.typed);
    findControl<QAction>(audiogram, copy.command)->trigger();
    flushDeletes();
    QTableWidget* to = audiogramGrid(audiogram, copy.to);
    for (const auto& cell : cells) {
      EXPECT_EQ(cellText(to, cell.row, kAirHtl), cell.typed);
      EXPECT_EQ(cellMark(to, cell.row, kAirHtl).empty(), !cell.outside) << cell.typed << " in its new place";
      EXPECT_EQ(audiometry::cellHoldsOutsideValue(copy.toGrid, audiogram->screen().grid(copy.toGrid), cell.row,
                                                  kAirHtl + 0),
                cell.outside)
          << cell.typed << ": a value past its field is drawn";
    }
    picture(audiogram, std::string("copied-past-the-field-") + copy.command);
    // The ear they were typed in corrected.
    from = audiogramGrid(audiogram, copy.from);
    for (const auto& cell : cells)
      if (cell.outside) typeInCell(from, cell.row, kAirHtl, "45");
    refusedEachTime(audiogram, "mnuaudsave", "250");
    refusedEachTime(audiogram, "mnuPrint", "250");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 1").asInteger(), 0) << said();
    boxes_.alwaysAnswer("save", BoxAnswer::No);
    windows().unloadAll();
    flushDeletes();
  }
}

// A stored audiogram holding a level past its field: opened, the level is
// shown marked and refused by the save and the print; read into a new
// fitting test, no target is worked out from it and the save refuses it.
TEST_F(ValuesPastTheirField, AStoredValuePastItsFieldIsMarkedAndRefusedWhereverItIsRead) {
  const std::int64_t test = storedAudiogram({{250, 30}, {500, 250}, {1000, 40}, {4000, 1500}});
  ASSERT_NE(openTestMenuOn(client), nullptr);
  ASSERT_TRUE(roads::openStoredClientTest(test)) << said();
  QWidget* audiogram = windows().find(ui::kAudiogramWindow);
  ASSERT_TRUE(activated(audiogram));
  QTableWidget* right = audiogramGrid(audiogram, "CrvGrid2");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(cellText(right, kAudiogramRow500, kAirHtl), "250");
  EXPECT_NE(cellMark(right, kAudiogramRow500, kAirHtl), "") << "the stored value past its field is not marked";
  EXPECT_EQ(cellMark(right, kAudiogramRow1000, kAirHtl), "");
  // The window's change check stays quiet: only the commands refuse.
  const std::int64_t rows = db->scalar("SELECT COUNT(*) FROM CurveData").asInteger();
  refusedEachTime(audiogram, "mnuaudsave", "250");
  refusedEachTime(audiogram, "mnuPrint", "250");
  refusedEachTime(audiogram, "mnuCTrgC", "250");
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CurveData").asInteger(), rows);
  boxes_.alwaysAnswer("save", BoxAnswer::No);
  windows().unloadAll();
  flushDeletes();

  QWidget* fitting = openNewFittingTestOf(client);
  ASSERT_TRUE(fitting && activated(fitting)) << said();
  const DSLEarData& ear = fittingState().earRecord(1);
  EXPECT_EQ(ear.curve(DSLAudThHL).DSLYDataVal[1], 250.0f)
      << "the audiogram's value as it stands; left " << fittingState().earRecord(2).curve(DSLAudThHL).DSLYDataVal[1]
      << " " << said();
  for (float target : ear.curve(DSLAudThSPL_RE).DSLYDataVal)
    EXPECT_EQ(target, kDslNoValue) << "a target was worked out from a threshold past its field";
  // Nor a NAL-NL1 target, of either ear: the left ear's take the right
  // ear's thresholds too.
  const auto noNalTargetOf = [](int ear) {
    const NALTargetTables& t = fittingState().NALTargets;
    const auto e = static_cast<std::size_t>(ear);
    for (const auto* family : {&t.reigTargets, &t.reagTargets, &t.couplerGainTargets})
      for (const auto& curve : (*family)[e])
        for (double band : curve) EXPECT_EQ(band, 999.0) << "a NAL-NL1 target of ear " << ear;
    for (const auto* family : {&t.mpoRealEarTargets, &t.mpoCouplerTargets})
      for (double band : (*family)[e]) EXPECT_EQ(band, 999.0) << "a NAL-NL1 maximum output of ear " << ear;
  };
  noNalTargetOf(1);
  noNalTargetOf(2);
  for (const std::string& t : boxes_.texts()) EXPECT_EQ(t.find("Overflow"), std::string::npos) << t;
  if (fittingState().session.DSLCurrentEar != 1) findControl<QAction>(fitting, "mnuRightEar")->trigger();
  auto* grid = findControl<QTableWidget>(fitting, "Gr_DSLAssessment");
  showFittingControl(grid);
  EXPECT_EQ(cellText(grid, 3, 1), "250");
  EXPECT_NE(cellMark(grid, 3, 1), "") << "the threshold read from the audiogram is not marked";
  EXPECT_EQ(grid->item(3, 1)->background().color(), ui::outsideValueTint()) << "the threshold is not tinted";
  picture(fitting, "fitting-threshold-read-past-the-field");
  // The graph draws the thresholds that stand (30 dB at 250 Hz, 40 dB at
  // 1 kHz, joined) and nothing for a value past its field: no arrow on the
  // edge that would read as a level beyond the scale.
  auto* graph = findControl<ui::CurveGraphWidget>(fitting, "Grp_Assess");
  ASSERT_NE(graph, nullptr);
  int beyond = 0, symbols = 0;
  for (const GraphOp& op : graph->currentOps()) {
    beyond += op.kind == GraphOp::Kind::Beyond;
    symbols += op.kind == GraphOp::Kind::Picture && op.marker && op.curve == shellTables().picRightAir;
  }
  EXPECT_EQ(beyond, 0) << "a value past its field is drawn as a level beyond the graph";
  EXPECT_EQ(symbols, 2);
  refusedEachTime(fitting, "mnuSave", "250");
  refusedEachTime(fitting, "mnuRefreshData", "250");
  // The NAL screen's View Curve Data names it as well, and works out no
  // target of either ear.
  chooseFittingScreen(fitting, 3);
  clickFittingButton(fitting, "SSCommand14");
  EXPECT_EQ(boxes_.texts().back().rfind("'Audiometric Information AC Threshold (HL) at 500 Hz, Right Ear' holds 250 "
                                        "from the client's audiogram: 250 is out of range: whole numbers from -20 to "
                                        "120 dB HL. The NAL-NL1 targets are not calculated",
                                        0),
            0u)
      << said();
  noNalTargetOf(1);
  noNalTargetOf(2);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM DSLTest").asInteger(), 0) << said();
}

// Command keys are no typing: Ctrl+A chooses the whole value and the next
// keys replace it, in a speech box, a word score and a curve cell; Ctrl+V
// pastes into a speech box as typing. What the box shows is what the save
// stores.
TEST_F(ValuesPastTheirField, CtrlAThenDigitsReplaceAndCtrlVPastesInTheAudiogramsBoxesAndCells) {
  auto* audiogram = static_cast<ui::FrmUjoAud*>(newAudiogram());
  ASSERT_NE(audiogram, nullptr) << said();
  findControl<QAction>(audiogram, "mnuSpeech")->trigger();
  flushDeletes();
  const struct {
    const char* box;
    const char* first;
    const char* second;
  } boxes[] = {{"spcTxt1(0)", "35", "40"}, {"spcDiscTxt1(0)", "96", "88"}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box);
    auto* box = findControl<QLineEdit>(audiogram, b.box);
    ASSERT_TRUE(box && box->isVisible());
    box->setFocus(Qt::TabFocusReason);
    for (const char* c = b.first; *c; ++c) QTest::keyClick(box, *c);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    for (const char* c = b.second; *c; ++c) QTest::keyClick(box, *c);
    EXPECT_EQ(box->text().toStdString(), b.second);
    EXPECT_EQ(*audiogram->screen().box(b.box), b.second);
    EXPECT_TRUE(ui::refusedKeyWords(box).isEmpty()) << ui::refusedKeyWords(box).toStdString();
    // A paste over the whole value is typing: the digits replace it, a
    // letter among them is refused alone.
    QApplication::clipboard()->setText("72");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text().toStdString(), "72");
    EXPECT_EQ(*audiogram->screen().box(b.box), "72");
  }
  // A word score ends at 100 %.
  auto* score = findControl<QLineEdit>(audiogram, "spcDiscTxt1(1)");
  score->setFocus(Qt::TabFocusReason);
  for (char c : std::string("104")) QTest::keyClick(score, c);
  QTest::keyClick(score, Qt::Key_Tab);
  flushDeletes();
  EXPECT_EQ(score->text().toStdString(), "104");
  EXPECT_FALSE(testing::outsideMarkWords(score).isEmpty()) << "a score of 104 % is not marked";
  refusedEachTime(audiogram, "mnuaudsave", "104", 1);
  score->setFocus(Qt::TabFocusReason);
  QTest::keyClick(score, Qt::Key_A, Qt::ControlModifier);
  for (char c : std::string("100")) QTest::keyClick(score, c);

  QTableWidget* right = audiogramGrid(audiogram, "CrvGrid2");
  typeInCell(right, kAudiogramRow1000, kAirHtl, "45");
  QTest::keyClick(right, Qt::Key_A, Qt::ControlModifier);
  for (char c : std::string("40")) QTest::keyClick(right, c);
  flushDeletes();
  EXPECT_EQ(cellText(right, kAudiogramRow1000, kAirHtl), "40");
  EXPECT_TRUE(ui::refusedKeyWords(right).isEmpty()) << ui::refusedKeyWords(right).toStdString();

  findControl<QAction>(audiogram, "mnuaudsave")->trigger();
  flushDeletes();
  const jet::Value test = db->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 1 AND CliCode = ?", {client});
  ASSERT_FALSE(test.isNull()) << "not saved: " << said();
  EXPECT_EQ(db->scalar("SELECT CurDatYVal FROM CurveData JOIN CurveParam ON CurveData.CurCode = CurveParam.CurCode "
                       "WHERE TstCode = ? AND CurType = 30 AND CurDatXVal = 1000",
                       {test})
                .asReal(),
            40.0);
  EXPECT_EQ(*audiogram->screen().box("spcTxt1(0)"), "72");
  EXPECT_EQ(*audiogram->screen().box("spcDiscTxt1(1)"), "100");
}

}  // namespace
}  // namespace orvalis::testing
