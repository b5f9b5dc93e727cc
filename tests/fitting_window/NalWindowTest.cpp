// The NAL tab, the outputs panel, the 2cc spin buttons and the DSL/NAL
// settings window offscreen, on the real calculator beside the program, with
// pictures for a person to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <set>

#include "FittingWindowFixture.h"
#include "fitting/DslEnvironment.h"
#include "fitting/DslOptions.h"
#include "fitting/GridTransfer.h"
#include "fitting/NalGraph.h"
#include "fitting/ui/DSLOptionsForm.h"
#include "fitting/ui/DSLTestFrm.h"
#include "fitting/ui/FittingWindows.h"
#include "reports/header/HeaderSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsReaders.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

class NalWindowTest : public FittingWindowFixture {
 protected:
  void SetUp() override {
    FittingWindowFixture::SetUp();
    // A 60 dB loss at 250 to 8000 Hz in both ears.
    for (int code : {30, 35})
      audiogram("2026-01-10", code,
                {{250, 60}, {500, 60}, {1000, 60}, {1500, 60}, {2000, 60}, {3000, 60}, {4000, 60}, {6000, 60}, {8000, 60}});
  }
  void picture(QWidget* window, const char* name, QSize size = {1100, 720}) {
    window->resize(size);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((artefactFolder("fitting_window") / name).string())));
  }
};

TEST_F(NalWindowTest, TheNalTabDrawsTargetsAndFillsThePanel) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  window->screenClicked(3);
  for (const char* name : {"NALCrvRA(6)", "NALTargetSrcRA(3)", "NALTargetTypSPLc(0)", "NALCrvMark2cc(0)", "LblY_NAL(9)",
                           "LblX_NAL(7)", "NALGraphLabel", "NALTargetOpt(4)", "NALtstFreq(3)", "NALTstdBList(2)",
                           "NALtstCrossOver(2)", "NALCFFrame", "NALOption(11)", "SpinButton5", "SpinButton6"})
    EXPECT_NE(findControl<QObject>(window, name), nullptr) << name;

  // The aided gain view with its first target and the unaided curve ticked.
  findControl<QRadioButton>(window, "NALTargetOpt", 1)->click();
  findControl<QRadioButton>(window, "NALTargetOpt", 3)->click();
  auto* first = findControl<QCheckBox>(window, "NALCrvRA", 0);
  const bool before = first->isChecked();
  first->click();
  EXPECT_EQ(fittingWindowModel().NALCrvRA[0].Value, !before);
  if (before) first->click();
  EXPECT_TRUE(fittingWindowModel().NALCrvRA[0].Value);
  EXPECT_TRUE(first->isChecked());
  EXPECT_TRUE(fittingWindowModel().NALTargetFrame[1].Visible);
  EXPECT_FALSE(findControl<QGroupBox>(window, "NALTargetFrame", 1)->isHidden());
  EXPECT_EQ(findControl<QLabel>(window, "NALGraphLabel")->text(), "GAIN");
  const NALTargetTables& t = fittingState().NALTargets;
  const auto ear = static_cast<std::size_t>(fittingState().session.NALCurrentEar);
  EXPECT_NE(t.reagTargets[ear][0][10], 999.0);
  picture(window, "page5_nal_targets.png");

  // The outputs panel shows the ear's channels.
  window->screenClicked(3);
  fittingWindowModel().SSTab1 = 2;
  window->showModel();
  EXPECT_FALSE(findControl<QLineEdit>(window, "NALtstGainAt1", 0)->text().isEmpty());
  picture(window, "page2_nal_outputs.png");

  // "View Curve Data" builds the table on page 7.
  window->screenClicked(3);
  findControl<QPushButton>(window, "SSCommand14")->click();
  EXPECT_EQ(fittingWindowModel().SSTab1, 7);
  EXPECT_EQ(fittingWindowModel().NALCurvesGrid1.textMatrix(0, 1), "NAL Targets & Measurements For REAG Curves");
  // The right button on the table pops up the Edit menu.
  window->showModel();
  auto* table = findControl<QTableWidget>(window, "NALCurvesGrid1");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), table->viewport()->mapToGlobal(QPointF(20, 20)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(table->viewport(), &press);
  auto* edit = findControl<QMenu>(window, "mnuEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  edit->hide();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.asked()[0].text : "");
}

TEST_F(NalWindowTest, TheNalScaleNamesItsQuantityAndFollowsTheScrollBarAtOnce) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  window->screenClicked(3);
  const FittingWindowModel& w = fittingWindowModel();
  const bool gain = w.NALTargetOpt[1].Value || w.NALTargetOpt[2].Value;
  const int reduce = gain ? dslEnvironment().NALGainReduce : 0;
  auto label = [&](int i) { return findControl<QLabel>(window, "LblY_NAL", i)->text(); };
  // 160 - S at the top down to 80 - S, lowered by the gain reduce value on
  // a gain view, and the caption naming the quantity; S is where the graph
  // opened its level window.
  EXPECT_EQ(findControl<QLabel>(window, "NALGraphLabel")->text(), gain ? "GAIN" : "SPL (dB)");
  EXPECT_EQ(label(1), QString::number(80 - w.vsbGraph.Value - reduce));
  EXPECT_EQ(label(9), QString::number(160 - w.vsbGraph.Value - reduce));
  // The scroll bar moves the numbers without a refresh, and the operator's
  // scrolling stays over a redraw of the same view.
  findControl<QScrollBar>(window, "vsbGraph")->setValue(30);
  EXPECT_EQ(w.vsbGraph.Value, 30);
  EXPECT_EQ(label(1), QString::number(50 - reduce));
  EXPECT_EQ(label(9), QString::number(130 - reduce));
  dslRefreshSteps().refreshNalCurves();
  EXPECT_EQ(w.vsbGraph.Value, 30);
  EXPECT_EQ(label(9), QString::number(130 - reduce));
  // The SSPL view reads in SPL, on the level window it opens on.
  findControl<QRadioButton>(window, "NALTargetOpt", 0)->click();
  EXPECT_EQ(findControl<QLabel>(window, "NALGraphLabel")->text(), "SPL (dB)");
  EXPECT_EQ(label(9), QString::number(160 - w.vsbGraph.Value));
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.asked()[0].text : "");
}

TEST_F(NalWindowTest, TheLimitingWarningIsPaintedOnTheNalGraph) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  window->screenClicked(3);
  dslEnvironment().NALLimiting = 0;
  findControl<QRadioButton>(window, "NALTargetOpt", 0)->click();
  findControl<QRadioButton>(window, "NALTargetOpt", 3)->click();
  auto* target = findControl<QCheckBox>(window, "NALCrvSPLre", 0);
  if (!target->isChecked()) target->click();
  else NAL_Draw_SPLreCurves();
  auto* graph = findControl<ui::CurveGraphWidget>(window, "Grp_NAL");
  std::vector<std::string> texts;
  for (const GraphOp& op : graph->currentOps())
    if (op.kind == GraphOp::Kind::Text) texts.push_back(op.path);
  EXPECT_EQ(texts, (std::vector<std::string>{" SSPL Target cannot be displayed.",
                                             " Because the Output Limiting is currently",
                                             "  set to OFF in the Settings menu."}));
  picture(window, "page5_nal_limiting_off.png");
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.asked()[0].text : "");
}

TEST_F(NalWindowTest, SpinButtonsStepTheDerivationBoxes) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  auto* spin = findControl<QWidget>(window, "SpinButton5");
  findControl<QToolButton>(spin, "SpinDown")->click();
  EXPECT_EQ(findControl<QLineEdit>(window, "tTxtInput_HA")->text(), "60");
  auto* reserve = findControl<QLineEdit>(window, "tTxtReserveGain");
  reserve->setText("19");
  emit reserve->textEdited("19");
  auto* gain = findControl<QWidget>(window, "SpinButton6");
  findControl<QToolButton>(gain, "SpinUp")->click();
  findControl<QToolButton>(gain, "SpinUp")->click();
  EXPECT_EQ(reserve->text(), "20");
  EXPECT_EQ(fittingState().currentEarRecord().DSLResGain, 20);
}

TEST_F(NalWindowTest, TheSettingsWindowShowsItsThreeTabs) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  window->screenClicked(3);  // the NAL screen opens the NAL-NL1 tab
  ui::DSLOptionsForm form(window);
  form.show();
  EXPECT_EQ(form.windowTitle(), "DSL/NAL Settings");
  auto* tabs = findControl<QTabWidget>(&form, "optionsTab");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(tabs->tabText(1), " NAL-NL1 Settings");
  for (const char* name : {"IC_RHLToSpl", "IC_LHLtoSPL", "SigFilterR", "IC_LLLInput", "IC_RCompTh", "NALoptionCT",
                           "NALOption(10)", "aidNumComboR", "tubingComboL", "VentComboR", "CompChComboL",
                           "TubingSuggestR", "VentingSuggestL", "measRECDOptL(1)", "SSOption1(15)", "ShowPredIn(1)",
                           "PTMode(0)", "SSOption2(1)", "NALBCOptionR(0)", "NALBCOptionL(1)", "SSCommand3", "cmdexit2",
                           "mnuSave", "mnuSaveDefault", "mnuHelp", "SSPanel1(1)"})
    EXPECT_NE(findControl<QObject>(&form, name), nullptr) << name;
  auto* thresholdType = findControl<QComboBox>(&form, "IC_RThType");
  ASSERT_EQ(thresholdType->count(), 3);
  EXPECT_EQ(thresholdType->itemText(2), "    (NAL) dB SPL Sound Field ");
  EXPECT_TRUE(findControl<QRadioButton>(&form, "ShowPredIn", 1)->isChecked());
  const char* pictures[] = {"settings_dsl.png", "settings_nal.png", "settings_general.png"};
  for (int tab = 0; tab < 3; ++tab) {
    tabs->setCurrentIndex(tab);
    picture(&form, pictures[tab], form.sizeHint());  // as the window opens, not a size of the test's
  }

  // An operator's pick goes to the ear's record; a code's choice runs nothing.
  auto* circuit = findControl<QComboBox>(&form, "IC_LCircuit");
  circuit->setCurrentIndex(2);
  EXPECT_NE(fittingState().DSLEarLeft.DSLCircuitType, 2);
  emit circuit->activated(2);
  EXPECT_EQ(fittingState().DSLEarLeft.DSLCircuitType, 2);
  // The general tab's lists too: the loudspeaker stores its code and shows
  // its item again.
  auto* transducer = findControl<QComboBox>(&form, "IC_RTransducer");
  ASSERT_EQ(transducer->count(), 4);
  emit transducer->activated(2);
  EXPECT_EQ(fittingState().DSLEarRight.DSLTransducer, 3);
  EXPECT_EQ(transducer->currentText().trimmed(), "Loud Speaker");
  form.close();
}

TEST_F(NalWindowTest, SettingsOpenModallyFromTheMenuAndLeaveThroughExit) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<ui::DSLOptionsForm*>(QApplication::activeModalWidget());
    if (!form) return;
    seen = true;
    findControl<QPushButton>(form, "cmdexit2")->click();
  });
  findControl<QAction>(window, "mnuOptions")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.asked()[0].text : "");
}

TEST_F(NalWindowTest, AnotherSymbolSetRedrawsTheAudiogramSymbols) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  auto* graph = findControl<ui::CurveGraphWidget>(window, "Grp_Assess");
  auto paths = [&] {
    std::set<std::string> out;
    for (const GraphOp& op : graph->currentOps())
      if (op.kind == GraphOp::Kind::Picture) out.insert(op.path);
    return out;
  };
  // Both sets' right-ear air symbols lie in the program's pictures folder.
  const auto pictures = programFolder() / "pictures";
  std::filesystem::create_directories(pictures);
  for (const char* file : {"OSymbol.bmp", "British_AC_R.bmp", "XSymbol.bmp", "British_AC_L.bmp"})
    std::ofstream(pictures / file) << "picture";
  changeAudiometricSymbols(1);
  dslEnvironment().GraphSymbols = true;
  fittingWindowModel().CrvLbl3[0].Value = true;
  window->prepareaudiosymbols();
  const auto usa = paths();
  ASSERT_FALSE(usa.empty());
  ui::DSLOptionsForm form(window);
  form.show();
  findControl<QRadioButton>(&form, "SSOption2", 1)->click();
  EXPECT_EQ(reportHeaderGlobals().symbolStandard, 2);
  const auto uk = paths();
  EXPECT_FALSE(uk.empty());
  EXPECT_NE(uk, usa);
  form.close();

  // The report header settings switch the set back: the open window follows.
  reports::HeaderFormState header;
  reports::symbolsChosen(header, 1);
  EXPECT_EQ(paths(), usa);
}

// The test date's picker can be empty and takes today's date when ticked;
// the last save's, which every save stamps, takes neither.
TEST_F(NalWindowTest, DatePickersCanBeEmptyAndTakeTodayWhenTicked) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  fittingWindowModel().tstDate.Text.clear();
  window->showModel();
  auto* picker = findControl<ui::DatePicker>(window, "tstDate");
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->displayText(), "");
  picker->findChild<QCheckBox*>()->click();
  EXPECT_EQ(fittingWindowModel().tstDate.Text, "2026-03-03");
  EXPECT_EQ(picker->displayText(), "2026/03/03");
  picker->findChild<QCheckBox*>()->click();
  EXPECT_EQ(fittingWindowModel().tstDate.Text, "");
  EXPECT_TRUE(fittingState().session.DSLTestChanged);
  auto* lastSave = findControl<ui::DatePicker>(window, "tstLSDate");
  ASSERT_NE(lastSave, nullptr);
  EXPECT_TRUE(lastSave->isReadOnly());
  EXPECT_FALSE(lastSave->findChild<QCheckBox*>()->isEnabled());
}

}  // namespace
}  // namespace orvalis::testing
