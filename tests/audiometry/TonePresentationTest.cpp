// Tones presented from the audiogram window on a simulated AU49 over a
// pseudo-terminal: the commands of a press and its release, the error flag
// entering a no-response level, and the connection check.
#include <gtest/gtest.h>

#include <QApplication>
#include <thread>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTabWidget>
#include <cmath>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include "audiometry/AudiometerControl.h"
#include "audiometry/ui/AudSetupFrm.h"

#include "AudiogramWindowLinkFixture.h"
#include "LinkHarness.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramDrawing.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "db/OfficeDatabaseFile.h"
#include "instruments/AudiometerPanel.h"
#include "jet/Connection.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "audiometry/ui/AudiogramPicture.h"

namespace orvalis::audiometry {
namespace {

using ui::windows;

// Plays mouse events into the audiogram window while simulated instruments answer on the line,
// then compares the commands logged, the panel words written and the levels entered in the grids.
// Every test gets its window by starting a new audiometric test; those that measure a press first
// spend one left press, which the window ignores. Ear 1 is the right one, with its levels in
// CrvGrid2, and ear 2 the left, with its levels in CrvGrid1. The shell tables and the program
// clock outlive a test, so the test that changes them puts them back.
class TonePresentation : public testing::AudiogramWindowLinkFixture {
 protected:
  // The frequency goes through audiogramX into scale units and from there into the graph's width;
  // the level runs linearly from kAudiogramTop to kAudiogramBottom over the height, so one halfway
  // between them lands at half the height. sendEvent delivers at once: the graph has handled the
  // event when this returns.
  void mouse(QEvent::Type type, int ear, int frequency, double level, Qt::MouseButton button) {
    auto* graph = window()->audiogram(ear);
    const double x = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(frequency));
    const QPointF at(x / kAudiogramScaleWidth * graph->width(),
                     (level - kAudiogramTop) / (kAudiogramBottom - kAudiogramTop) * graph->height());
    // Qt lists in a release event the buttons that are still down afterwards, so the released one
    // must not be in that set.
    QMouseEvent event(type, at, graph->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(graph, &event);
  }
  void present(int ear, int frequency, double level) {
    mouse(QEvent::MouseButtonPress, ear, frequency, level, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, ear, frequency, level, Qt::RightButton);
  }
  // The caller takes the packet count just before the action and passes it as `from`. Every
  // leading sync is dropped, so one that opened the action's own sequence would vanish too; a sync
  // further in, like the fourth code of a press, stays.
  std::vector<std::uint16_t> codesSince(sim::InstrumentSimulator& au, std::size_t from) {
    std::vector<std::uint16_t> codes;
    const auto all = packets(au);
    for (std::size_t i = from; i < all.size(); ++i) codes.push_back(all[i].code);
    // A sync the port's opening sent may reach the log after the count was taken.
    while (!codes.empty() && codes.front() == static_cast<std::uint16_t>(cmdSync)) codes.erase(codes.begin());
    return codes;
  }
};

TEST_F(TonePresentation, ARightPressPresentsTheToneAndItsReleaseEntersTheLevel) {
  auto& au = addInstrument(2, "AU49");
  // Two words for both ears, the first holding flags, then six for the left ear and six for the
  // right. Words 2 and 8 are the frequencies, 3 and 9 the levels in hundredths of a decibel, 5 and
  // 11 the outputs.
  sim::setAudiometerPanelState(au, {0x0101, 0, 1000, 0, 0, 1, 0, 0, 1000, 0, 0, 1, 0, 0});
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  ASSERT_EQ(openInstrumentPort(1), linkOk);
  mouse(QEvent::MouseButtonPress, 1, 1000, 40, Qt::LeftButton);  // the ignored first press
  mouse(QEvent::MouseButtonRelease, 1, 1000, 40, Qt::LeftButton);

  const std::size_t before = packets(au).size();
  mouse(QEvent::MouseButtonPress, 1, 1000, 40, Qt::RightButton);
  const auto u = [](std::int16_t c) { return static_cast<std::uint16_t>(c); };
  // The vectors are compared place by place, so the order counts: the panel is read before it is
  // written, and the error flag comes last.
  EXPECT_EQ(codesSince(au, before), (std::vector<std::uint16_t>{u(cmdIdentify), u(cmdAudReadState), u(cmdAudWriteState),
                                                                u(cmdSync), u(cmdAudReadErrorFlag)}));
  auto writes = sim::audiometerPanelWrites(au);
  ASSERT_EQ(writes.size(), 1u);
  // Ear 1 uses words 8 and 9. The frequency goes out as it is and the level times 100, so 40 dB
  // becomes 4000.
  EXPECT_EQ(writes[0][8], 1000);
  EXPECT_EQ(writes[0][9], 4000);
  EXPECT_EQ(writes[0][0] & 0x8180, 0x8180);

  const std::size_t pressed = packets(au).size();
  mouse(QEvent::MouseButtonRelease, 1, 1000, 40, Qt::RightButton);
  // The release should send five commands, and the last of them may reach the log late, so five
  // more than the count at the press are asked for.
  packets(au, pressed + 5);
  EXPECT_EQ(codesSince(au, pressed),
            (std::vector<std::uint16_t>{u(cmdAudReadState), u(cmdAudWriteState), u(cmdAudQuery21), u(cmdAudReadState),
                                        u(cmdAudWriteState)}));
  // The last write is logged before the audiometer has taken it: an answered
  // read behind it makes sure it has.
  ASSERT_TRUE(readAudiometerState().has_value());
  writes = sim::audiometerPanelWrites(au);
  // The list of writes keeps growing: index 0 is still the press, 1 and 2 belong to the release.
  // The first of these clears 0x0101 but keeps 0x8080 set, the second clears all of 0x8181.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[1][0] & 0x8080, 0x8080);
  EXPECT_EQ(writes[1][0] & 0x0101, 0);
  EXPECT_EQ(writes[2][0] & 0x8181, 0);
  // The row is two plus the place of the frequency, which is 4 for 1000 Hz and 6 for 2000 Hz.
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(2 + 4, 1), "40");

  // The audiometer's error flag of the ear enters the level as no response.
  sim::setAudiometerErrorWord(au, 0x8000);
  present(1, 2000, 55);
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(2 + 6, 1), "*55");
  sim::setAudiometerErrorWord(au, 0x8000);  // the right ear's bit says nothing of the left
  present(2, 2000, 30);
  EXPECT_EQ(window()->screen().CrvGrid1.textMatrix(2 + 6, 1), "30");
}

TEST_F(TonePresentation, ThePointerDrawsACrosshairAndAHeldToneBurstsCirclesUntilItsRelease) {
  auto& au = addInstrument(2, "AU49");
  sim::setAudiometerPanelState(au, {0x0101, 0, 1000, 0, 0, 1, 0, 0, 1000, 0, 0, 1, 0, 0});
  navigator::newAudiometricTest();
  ASSERT_EQ(openInstrumentPort(1), linkOk);
  ui::findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(0);  // as the load's timer does
  QApplication::processEvents();
  auto* graph = window()->audiogram(1);
  EXPECT_EQ(graph->width(), graph->height()) << "the audiogram is square";
  // The same mapping as in mouse(), but rounded to whole pixels because QTest takes a QPoint.
  auto at = [graph](int frequency, double level) {
    const double x = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(frequency));
    return QPoint(static_cast<int>(std::lround(x / kAudiogramScaleWidth * graph->width())),
                  static_cast<int>(std::lround((level - kAudiogramTop) / (kAudiogramBottom - kAudiogramTop) *
                                               graph->height())));
  };
  const auto red = graphRgb(255, 0, 0);
  auto dottedRed = [&] {
    std::size_t n = 0;
    for (const GraphOp& op : graph->currentOps()) n += op.colour == red && op.dotted;
    return n;
  };
  // Circles: short solid lines whose ends lie 10 to 80 x units from the stimulus point.
  const double stimulusX = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), 2000);
  // Levels are turned into x units by kAudiogramScaleWidth / 140, so that a distance counts the
  // same in both directions. A line belongs to a circle when both its ends have the same radius
  // and that radius is a multiple of 10: 30 passes, while 34 is 4 away from the nearest multiple
  // and fails.
  auto circleLines = [&] {
    std::size_t n = 0;
    for (const GraphOp& op : graph->currentOps()) {
      if (op.kind != GraphOp::Kind::Line || op.dotted) continue;
      const double r = std::hypot(op.x1 - stimulusX, (op.y1 - 55) * kAudiogramScaleWidth / 140.0);
      const double r2 = std::hypot(op.x2 - stimulusX, (op.y2 - 55) * kAudiogramScaleWidth / 140.0);
      n += r >= 9.99 && r <= 80.01 && std::abs(r - r2) < 1e-6 && std::abs(r - 10 * std::round(r / 10)) < 1e-6;
    }
    return n;
  };
  auto* status = ui::findControl<QLabel>(window(), "showXY_R");

  QTest::mouseMove(graph, at(1000, 41));
  EXPECT_EQ(status->text(), " Frq(Hz): 1000  Amp(dB): 40");
  EXPECT_EQ(dottedRed(), 2u);
  QTest::mouseMove(graph, at(125, 0));
  EXPECT_EQ(status->text(), " Frq(Hz): 125  Amp(dB): 0");
  EXPECT_EQ(dottedRed(), 2u) << "no crosshair lines on the frame or the 0 dB line";

  mouse(QEvent::MouseButtonPress, 1, 1000, 40, Qt::LeftButton);  // the ignored first press
  mouse(QEvent::MouseButtonRelease, 1, 1000, 40, Qt::LeftButton);
  QTest::mousePress(graph, Qt::RightButton, {}, at(2000, 55));
  EXPECT_EQ(status->text(), "Stimulus ON: Freq: 2000 Hz. Amp: 55 dB.");
  // The circles are drawn from the event loop, so it is turned until the first one appears. The
  // limit makes a tone without circles fail instead of hanging the test.
  for (int turn = 0; turn < 2000 && circleLines() == 0; ++turn) QApplication::processEvents();
  EXPECT_GT(circleLines(), 0u) << "a held tone shows bursts of circles";
  const std::size_t crosshairs = dottedRed();
  QTest::mouseMove(graph, at(4000, 70));
  EXPECT_EQ(dottedRed(), crosshairs) << "the crosshair keeps off the burst";
  EXPECT_EQ(status->text(), "Stimulus ON: Freq: 2000 Hz. Amp: 55 dB.");

  QTest::mouseRelease(graph, Qt::RightButton, {}, at(2000, 55));
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(2 + 6, 1), "55");
  // These turns give a burst that is still pending the chance to draw, which the count below would
  // show.
  for (int turn = 0; turn < 50; ++turn) QApplication::processEvents();
  EXPECT_EQ(circleLines(), 0u) << "the release's redraw clears the circles and no burst follows";
}

TEST_F(TonePresentation, WithoutAnAudiometerAPressEntersNothing) {
  navigator::newAudiometricTest();
  mouse(QEvent::MouseButtonPress, 1, 1000, 40, Qt::LeftButton);
  present(1, 1000, 40);
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(2 + 4, 1), "");
  EXPECT_EQ(ui::findControl<QLabel>(window(), "showXY_R")->text(), "Audiometer is not found.");
}

TEST_F(TonePresentation, CheckShowsTalkForwardForAnAudiometerOnly) {
  addInstrument(2, "AU47");
  navigator::newAudiometricTest();
  auto* talk = ui::findControl<QPushButton>(window(), "buttonTF");
  ASSERT_NE(talk, nullptr);
  window()->runAudioCommand("check");
  EXPECT_FALSE(talk->isHidden());
  EXPECT_TRUE(talk->isEnabled());
  // The port is closed and the first simulator dropped, so that the next check has to open the
  // line again and meets the analyzer.
  closeInstrumentPort(1);
  simulators.clear();
  addInstrument(2, "KL86");
  window()->runAudioCommand("check");
  EXPECT_TRUE(talk->isHidden());
}

// Time that moves only when told, while the waits for the line still give
// the processor away for real.
class SteppedClock : public Clock {
 public:
  LocalDateTime now() override { return LocalDateTime{2010, 2, 25, 9, 30, 0, 0}; }
  std::int64_t ticksMs() override { return ticks; }
  // A sleep costs no real time; a duration of 50 ms just adds 50 to ticks.
  void sleep(std::chrono::milliseconds duration) override { ticks += duration.count(); }
  // Leaves ticks alone, so a loop that pauses cannot use up a time limit measured on this clock,
  // while other threads still get to run.
  void pause() override { std::this_thread::sleep_for(std::chrono::microseconds(200)); }
  std::int64_t ticks = 0;
};

TEST_F(TonePresentation, WithTheResponseButtonThePatientsSwitchDecides) {
  auto& au = addInstrument(2, "AU49");
  // The tables are shared by the whole program. Left on, the switch would decide the tones of
  // later tests as well.
  shellTables().patientRspSwitch = true;
  navigator::newAudiometricTest();
  ASSERT_EQ(openInstrumentPort(1), linkOk);
  mouse(QEvent::MouseButtonPress, 1, 1000, 40, Qt::LeftButton);  // the ignored first press
  // Gives up after 2000 turns without reporting it, so the caller has to check the button or the
  // grid cell afterwards.
  auto waitFor = [](QPushButton* button) {
    for (int turn = 0; turn < 2000 && button->isChecked(); ++turn) {
      QApplication::processEvents();
      programClock().pause();
    }
  };

  // The response bit from the third data read: the plain level, the mouse still held.
  sim::setPatientResponseFromRead(au, 3);
  auto* right = ui::findControl<QPushButton>(window(), "btnPressR");
  mouse(QEvent::MouseButtonPress, 1, 1000, 40, Qt::RightButton);
  EXPECT_TRUE(right->isChecked());
  waitFor(right);
  EXPECT_FALSE(right->isChecked());
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(2 + 4, 1), "40");
  mouse(QEvent::MouseButtonRelease, 1, 1000, 40, Qt::RightButton);

  // No response on the left: "*" and the level once 15 s have passed.
  sim::setPatientResponseFromRead(au, 0);
  SteppedClock clock;
  // Set before the press, so that the wait is measured on this clock from its start. The clock is
  // a local variable and must be taken out again before the test returns; from here on the checks
  // are EXPECT, because a failing ASSERT would leave early and skip that.
  setClock(&clock);
  auto* left = ui::findControl<QPushButton>(window(), "btnPressL");
  mouse(QEvent::MouseButtonPress, 2, 1000, 40, Qt::RightButton);
  for (int turn = 0; turn < 20; ++turn) QApplication::processEvents();
  EXPECT_TRUE(left->isChecked()) << "still waiting";
  EXPECT_EQ(window()->screen().CrvGrid1.textMatrix(2 + 4, 1), "");
  // One millisecond more than the 15 s limit.
  clock.ticks += 15001;
  waitFor(left);
  EXPECT_EQ(window()->screen().CrvGrid1.textMatrix(2 + 4, 1), "*40");
  mouse(QEvent::MouseButtonRelease, 2, 1000, 40, Qt::RightButton);
  setClock(nullptr);
  shellTables().patientRspSwitch = false;
}

TEST_F(TonePresentation, TheConnectRibbonListensPassByPassUntilANegativeFrequency) {
  auto& au = addInstrument(2, "AU47");
  // Builds one data record. The cast to unsigned keeps the bits, so the closing -1 travels as
  // 0xFFFF and is negative again once read as signed.
  auto words = [](std::uint16_t flags, std::int16_t frequency, std::int16_t level) {
    std::vector<std::uint16_t> w(15, 0);
    w[1] = flags;
    w[3] = static_cast<std::uint16_t>(frequency);
    w[4] = static_cast<std::uint16_t>(level);
    w[6] = 1;  // phone
    return w;
  };
  // The start reads once; then a pass with a tone, one without data, and the end.
  sim::setAudiometerDataScript(au, {words(0, 0, 0), words(0x0001, 1000, 4000), words(0, 1000, 0), words(0x0001, -1, 0)});
  navigator::newAudiometricTest();
  auto* ribbon = ui::findControl<QPushButton>(window(), "IControl");
  ASSERT_NE(ribbon, nullptr);
  ribbon->setChecked(true);
  for (int turn = 0; turn < 2000 && ribbon->isChecked(); ++turn) {
    QApplication::processEvents();
    programClock().pause();
  }
  EXPECT_FALSE(ribbon->isChecked()) << "a negative frequency raises the ribbon";
  // The third record also names 1000 Hz, but at 0 dB and with its flag clear. Had it been entered,
  // this cell would no longer read 40.
  EXPECT_EQ(window()->screen().CrvGrid1.textMatrix(2 + 4, 1), "40");
  EXPECT_TRUE(window()->screen().CrvLblL[0].checked);
  EXPECT_EQ(boxes.count(), 0u);

  // An analyzer on the audiometer port: the ribbon springs back, and the box
  // names what answered there.
  closeInstrumentPort(1);
  simulators.clear();
  addInstrument(2, "KL86");
  // No events are turned after this call: the ribbon must already be up again, and its box shown,
  // when setChecked returns.
  ribbon->setChecked(true);
  EXPECT_FALSE(ribbon->isChecked());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.last().text.find("is an analyzer, a Yarvix KL86."), std::string::npos) << boxes.last().text;
}

TEST_F(TonePresentation, TheSettingsWindowSetsTheAudiometerAndStoresItsChoices) {
  auto& au = addInstrument(2, "AU47");
  // The flags 0x0505 are 0x0101 and 0x0404 together, and both must be gone after the settings are
  // applied. The left ear starts at 1000 Hz and 20 dB, the right at 500 Hz and 30 dB, each with
  // output 1.
  sim::setAudiometerPanelState(au, {0x0505, 0, 1000, 2000, 0, 1, 0, 0, 500, 3000, 0, 1, 0, 0});
  navigator::newAudiometricTest();
  ASSERT_EQ(openInstrumentPort(1), linkOk);
  // Defaults are put in before the window opens, so that choices left by an earlier test cannot
  // show up in it.
  audiometerPanelSettings() = AudiometerPanelSettings{};
  window()->runAudioCommand("audiometercontrolpanel");
  auto* setup = dynamic_cast<ui::AudSetupFrm*>(windows().find("audSetupFrm"));
  ASSERT_NE(setup, nullptr);
  auto* outputL = ui::findControl<QComboBox>(setup, "OutputListL");
  EXPECT_EQ(outputL->currentText(), "Phone");
  EXPECT_EQ(ui::findControl<QComboBox>(setup, "InputListR")->currentText(), "Tone");
  EXPECT_EQ(ui::findControl<QComboBox>(setup, "SimulatorListR")->currentText(), "OFF");
  for (int off : {1, 3, 5}) EXPECT_TRUE(ui::findControl<QRadioButton>(setup, "SSOption1", off)->isChecked());

  outputL->setCurrentIndex(2);  // Bone
  ui::findControl<QRadioButton>(setup, "SSOption1", 0)->setChecked(true);  // pulsed
  ui::findControl<QRadioButton>(setup, "SSOption1", 4)->setChecked(true);  // output reverse
  ui::findControl<QPushButton>(setup, "SSCommand4")->click();
  // A read that is answered behind the write makes sure the audiometer has taken it before its
  // state is examined.
  EXPECT_TRUE(readAudiometerState().has_value());
  const auto state = sim::audiometerPanelState(au);
  EXPECT_EQ(state[5], 2);
  EXPECT_EQ(state[0] & 0x0202, 0x0202);
  EXPECT_EQ(state[0] & 0x1010, 0x1010);
  EXPECT_EQ(state[0] & 0x8080, 0x8080);
  EXPECT_EQ(state[0] & 0x0404, 0);
  EXPECT_EQ(state[0] & 0x0101, 0);
  EXPECT_EQ(state[3], 2000) << "levels stay as read";
  EXPECT_EQ(audiometryState().currentCurveLeft, 3);
  // The marker labels start at index 9 and are picked by the curve number: curve 3 shows label 12,
  // and label 9 of curve 0 must be hidden.
  EXPECT_FALSE(ui::findControl<QLabel>(window(), "CrShp", 9 + 3)->isHidden());
  EXPECT_TRUE(ui::findControl<QLabel>(window(), "CrShp", 9)->isHidden());
  EXPECT_EQ(setting("Audiometer Control Panel", "Left Output Destination"), "2");
  setup->resize(600, 400);
  setup->grab().save(QString::fromStdString((testing::artefactFolder("audiometry") / "audSetupFrm.png").string()));

  // With no audiometer the settings are still stored.
  closeInstrumentPort(1);
  simulators.clear();
  ui::findControl<QComboBox>(setup, "OutputListR")->setCurrentIndex(3);
  ui::findControl<QPushButton>(setup, "SSCommand4")->click();
  EXPECT_EQ(setting("Audiometer Control Panel", "Right Output Destination"), "3");
}

}  // namespace
}  // namespace orvalis::audiometry
