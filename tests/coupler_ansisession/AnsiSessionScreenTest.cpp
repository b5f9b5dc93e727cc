// The session window's model: screen modes, the shown values, centring the
// response graph, the input/output scale, the DATA grid and the option
// handlers' confirmation.
#include <gtest/gtest.h>

#include <functional>

#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiSessionScreen.h"
#include "ansisession/AnsiSessionStore.h"
#include "shell/ProgramFolder.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/graph/GraphModels.h"
#include "support/CanvasMarks.h"

namespace orvalis::ansi {
namespace {

class AnsiScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ansiSession() = AnsiSession{};
    ansiDefaultRecords() = AnsiDefaultRecords{};
    initializeANSIMeasurementDATA();
    for (std::size_t i = 0; i < 3; ++i) ansiSession().curves[i].name = ansiDefaultRecords().ansi.curveLabel[i];
    ansiSessionHooks() = AnsiSessionHooks{};
    graphEventFlags().suppressControlEvents = false;
  }
  void TearDown() override { ansiSessionHooks() = AnsiSessionHooks{}; }

  AnsiSessionScreen screen;
  ScriptedMessageBoxes boxes;
};

TEST_F(AnsiScreen, TheDisplayFollowsTheSession) {
  struct Case {
    const char* what;
    std::function<void(AnsiSession&)> set;
    std::function<void(const AnsiSessionScreen&)> check;
  };
  const std::vector<Case> cases = {
      {"THD 150", [](AnsiSession& s) { s.thd[0] = 150.0f; s.thd[1] = 100.0f; },
       [](auto& sc) { EXPECT_EQ(sc.at("AnsiDistVal(0)").caption, "> 100 %"); EXPECT_EQ(sc.at("AnsiDistVal(1)").caption, "100 %"); }},
      {"F1 200, F2 8000", [](AnsiSession& s) { s.f1 = 200; s.f2 = 8000; },
       [](auto& sc) {
         EXPECT_EQ(sc.at("AnsiF1ValLabel").caption, "F1 <");
         EXPECT_EQ(sc.at("AnsiF1Val").caption, "200");
         EXPECT_EQ(sc.at("AnsiF2ValLabel").caption, "F2 >");
       }},
      {"'87 with telecoil", [](AnsiSession& s) { s.ansiType = 1; s.telecoil = true; },
       [](auto& sc) {
         EXPECT_EQ(sc.at("AnsiHFASPLITSLabel").caption, "Telecoil");
         EXPECT_TRUE(sc.at("AnsiHFASPLITS").visible);
         EXPECT_FALSE(sc.at("AnsiCurveSelection(2)").visible);
         EXPECT_FALSE(sc.at("AnsiHFARSETS").visible);
         EXPECT_EQ(sc.at("AnsiOSPLMaxLabel").caption, "SSPL Max");
         EXPECT_EQ(sc.gridColumns, 3);
       }},
      {"'96 with telecoil", [](AnsiSession& s) { s.ansiType = 2; s.telecoil = true; },
       [](auto& sc) {
         EXPECT_EQ(sc.at("AnsiHFARSETSLabel").caption, "STS");
         EXPECT_EQ(sc.gridColumns, 4);
         ASSERT_EQ(sc.gridHeader.size(), 3u);
         EXPECT_EQ(sc.gridHeader[2], "3: SPLITS -S-");
       }},
      {"'03 linear", [](AnsiSession& s) { s.ansiType = 3; s.aidType = 6; },
       [](auto& sc) {
         EXPECT_FALSE(sc.at("ANSIAidTypeOpt(0)").visible);
         EXPECT_TRUE(sc.at("ANSIAidTypeOpt(1)").checked);
         EXPECT_EQ(sc.at("ANSIAidTypeOpt(1)").caption, "Linear");
         EXPECT_FALSE(sc.at("IOCurveFrame").visible);
         EXPECT_EQ(sc.at("TabCaption(0)").caption, "ANSI '03");
       }},
      {"type 0 and aid 3", [](AnsiSession& s) { s.ansiType = 0; s.aidType = 3; },
       [](auto& sc) {
         EXPECT_EQ(ansiSession().ansiType, 3);
         EXPECT_EQ(ansiSession().aidType, 1);
         EXPECT_TRUE(sc.at("ANSIAidTypeOpt(2)").checked);
       }},
      {"SPA 6", [](AnsiSession& s) { s.hfaSelection = 6; },
       [](auto& sc) { EXPECT_EQ(sc.hfaSelectionCode, 6); EXPECT_EQ(sc.at("AnsiFOGLabel").caption, "SPA FOG"); }},
      {"no data", [](AnsiSession&) {}, [](auto& sc) { EXPECT_EQ(sc.graphScroll, 120); EXPECT_EQ(sc.scrollArrows, 1); }},
      {"128 dB", [](AnsiSession& s) { s.curves[0].level[10] = 128.0f; },
       [](auto& sc) { EXPECT_EQ(sc.graphScroll, 10); EXPECT_EQ(responseLevelLabels(10)[0], 70); }},
      {"I/O top 95", [](AnsiSession& s) { s.ioCurves[1].outputLevel[3] = 95.0f; },
       [](auto& sc) { EXPECT_EQ(sc.ioTop, 110); EXPECT_EQ(ioLevelLabels(sc.ioTop), (std::array<int, 5>{60, 70, 80, 90, 100})); }},
      {"I/O empty", [](AnsiSession&) {}, [](auto& sc) { EXPECT_EQ(ioLevelLabels(sc.ioTop)[0], 50); }},
      {"battery", [](AnsiSession& s) { s.battery = true; s.batteryType = 67; s.batteryCurrent = 1.25f; },
       [](auto& sc) {
         EXPECT_EQ(sc.at("AnsiBattType").caption, "5A zinc");
         EXPECT_EQ(sc.at("AnsiBattCurrent").caption, "1.25 mA");
         EXPECT_TRUE(sc.at("AnsiBattTypeLabel").visible);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    screen = AnsiSessionScreen{};
    c.set(ansiSession());
    displayANSITest(screen, nullptr, nullptr);
    c.check(screen);
  }
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_FALSE(graphEventFlags().suppressControlEvents);
}

TEST_F(AnsiScreen, BothLinearButtonsOf2003GiveLinear60) {
  ansiSession().ansiType = ansi2003;
  for (int option : {0, 1}) {
    ansiSession().aidType = aidAgc;
    EXPECT_TRUE(changeSessionOption(screen, SessionOption::AidType, option));
    EXPECT_EQ(ansiSession().aidType, 7);
  }
  ansiSession().ansiType = ansi1996;
  changeSessionOption(screen, SessionOption::AidType, 0);
  EXPECT_EQ(ansiSession().aidType, 6);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AnsiScreen, AHeldMeasurementIsClearedOnlyOnNo) {
  AnsiSession& s = ansiSession();
  s.measurementsCleared = false;
  s.hfaOspl90 = 110.0f;
  s.telecoil = false;
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(changeSessionOption(screen, SessionOption::Telecoil, 1));
  EXPECT_FALSE(s.telecoil);
  EXPECT_FALSE(screen.at("ANSITelecoilOpt").checked);
  EXPECT_EQ(s.hfaOspl90, 110.0f);

  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(changeSessionOption(screen, SessionOption::Telecoil, 1));
  EXPECT_TRUE(s.telecoil);
  EXPECT_TRUE(screen.at("ANSITelecoilOpt").checked);
  EXPECT_EQ(s.hfaOspl90, noValue);
  EXPECT_TRUE(s.measurementsCleared);
  EXPECT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.texts()[0],
            "Changing this setting will clear the ANSI test screen. Do you want to save the current measurements?");

  // While controls are being filled the handlers do nothing.
  graphEventFlags().suppressControlEvents = true;
  EXPECT_FALSE(changeSessionOption(screen, SessionOption::Battery, 1));
  EXPECT_FALSE(s.battery);
  graphEventFlags().suppressControlEvents = false;
}

TEST_F(AnsiScreen, CopyAllGivesTabsAndCarriageReturns) {
  ansiSession().curves[0].level[0] = 101.25f;
  ansiSession().curves[0].dataState = 5;
  displayANSITest(screen, nullptr, nullptr);
  const std::string text = curveGridText(screen);
  EXPECT_TRUE(text.starts_with("100\t101.2\t\r200\t\t\r")) << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with("8000\t\t"));

  // An unticked curve's column keeps what it showed.
  screen["AnsiCurveSelection(0)"].checked = false;
  ansiSession().curves[0].level[0] = 90.0f;
  prepareANSICurveTable(screen);
  EXPECT_EQ(screen.grid[0][1], "101.2");
}

TEST_F(AnsiScreen, NewAsksOnlyForAChangedSession) {
  ansiSession().hfaOspl90 = 100.0f;
  EXPECT_TRUE(createNEWANSITest(screen));
  EXPECT_EQ(ansiSession().hfaOspl90, noValue);
  EXPECT_EQ(boxes.count(), 0u);

  screen.sessionChanged = true;
  ansiSession().sessionStatus = 1;
  ansiSession().hfaOspl90 = 100.0f;
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(createNEWANSITest(screen));
  EXPECT_EQ(boxes.last().text, "This will erase your current work, do you want to save the current session? ");
  EXPECT_EQ(ansiSession().hfaOspl90, 100.0f);

  // Nothing can be stored yet, so Yes keeps the work.
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_FALSE(createNEWANSITest(screen));
  EXPECT_EQ(ansiSession().hfaOspl90, 100.0f);

}

TEST_F(AnsiScreen, ClosingAsksForAChangedUnstoredSession) {
  EXPECT_TRUE(queryCloseSession(screen));
  EXPECT_EQ(boxes.count(), 0u);
  screen.sessionChanged = true;
  // A changed session the analyzer gave nothing has nothing to save: no question.
  EXPECT_TRUE(queryCloseSession(screen));
  EXPECT_EQ(boxes.count(), 0u);
  ansiSession().osplMax = 112.0f;
  // Saved: what it shows is what the test holds.
  ansiSession().sessionStatus = 3;
  rememberStoredSession(ansiSession());
  EXPECT_TRUE(queryCloseSession(screen));
  ansiSession().sessionStatus = 0;
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(queryCloseSession(screen));
  EXPECT_EQ(boxes.last().title, "Save Session");
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(queryCloseSession(screen));
}

// A stored session (opened, or saved in the window) changed by one edit:
// what the session window's ways out find unsaved. Everything its save
// writes counts; what only the session and its report keep does not.
struct SessionEdit {
  const char* name;
  std::function<void(AnsiSession&)> edit;
  Unsaved expected;
  std::int32_t status = 2;
};
void PrintTo(const SessionEdit& e, std::ostream* os) { *os << e.name; }

class AnsiSessionChangeCheck : public AnsiScreen, public ::testing::WithParamInterface<SessionEdit> {};

TEST_P(AnsiSessionChangeCheck, OneEditPerCase) {
  const SessionEdit& c = GetParam();
  AnsiSession& s = ansiSession();
  s.osplMax = 112.0f;
  s.curves[1].dataState = 5;
  s.curves[1].level[9] = 104.5f;
  s.measurementsCleared = false;
  s.operatorName = "Pat Ray";
  s.notes = "Seen twice.\r\nBoth ears.";
  s.battery = true;
  s.batteryType = 13;
  s.clientCode = 4;
  s.clientAidCode = 7;
  s.sessionStatus = c.status;
  if (c.status == 2 || c.status == 3) rememberStoredSession(s);
  c.edit(s);
  EXPECT_EQ(unsavedSession(screen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachEdit, AnsiSessionChangeCheck,
    ::testing::Values(
        SessionEdit{"Untouched", [](AnsiSession&) {}, Unsaved::Nothing},
        SessionEdit{"NotesTyped", [](AnsiSession& s) { s.notes += " Again in May."; }, Unsaved::Changes},
        SessionEdit{"NotesEmptied", [](AnsiSession& s) { s.notes.clear(); }, Unsaved::Changes},
        // (the settings window's box gives back a line feed alone)
        SessionEdit{"NotesShownAndLeftAlone", [](AnsiSession& s) { s.notes = "Seen twice.\nBoth ears."; },
                    Unsaved::Nothing},
        SessionEdit{"OperatorChosen", [](AnsiSession& s) { s.operatorName = "Dana Cole"; }, Unsaved::Changes},
        SessionEdit{"BatteryTypeWhileTheBatteryIsShown", [](AnsiSession& s) { s.batteryType = 15; }, Unsaved::Changes},
        SessionEdit{"BatteryTypeWithTheBatteryOff",
                    [](AnsiSession& s) {
                      s.battery = false;
                      rememberStoredSession(s);
                      s.batteryType = 15;
                    },
                    Unsaved::Nothing},
        SessionEdit{"AResultReadAgain", [](AnsiSession& s) { s.curves[1].level[9] = 101.0f; }, Unsaved::Changes},
        SessionEdit{"EarOfTheReport", [](AnsiSession& s) { s.ear = s.ear == 1 ? 2 : 1; }, Unsaved::Nothing},
        SessionEdit{"TestLabels",
                    [](AnsiSession& s) {
                      s.testName = "Renamed";
                      s.ansiTestName = "Renamed too";
                    },
                    Unsaved::Nothing},
        SessionEdit{"CurveLabel", [](AnsiSession& s) { s.curves[0].name = "SSPL"; }, Unsaved::Nothing},
        SessionEdit{"AidAndAnalyzerTexts",
                    [](AnsiSession& s) {
                      s.aidManufacturer = "Brill";
                      s.aidSerialNo = "999";
                      s.analyzerSerialNo = "42";
                    },
                    Unsaved::Nothing},
        // Cleared by a setting that shapes the measurement: nothing is left
        // to store (the clear question came first).
        SessionEdit{"MeasurementsCleared", [](AnsiSession& s) { clearMeasurements(s.measured()); }, Unsaved::Nothing},
        SessionEdit{"SavedInTheWindowThenNotesTyped", [](AnsiSession& s) { s.notes = "After the save."; },
                    Unsaved::Changes, 3},
        SessionEdit{"NeverStored", [](AnsiSession& s) { s.notes = "Typed."; }, Unsaved::Nothing, 0}),
    [](const ::testing::TestParamInfo<SessionEdit>& info) { return std::string(info.param.name); });

// The questions of the ways out of a changed stored session: closing asks
// as New does, Cancel keeps the session, No lets it go and stores nothing.
TEST_F(AnsiScreen, ClosingOrNewAskAboutAChangedStoredSession) {
  AnsiSession& s = ansiSession();
  s.osplMax = 112.0f;
  s.measurementsCleared = false;
  s.sessionStatus = 2;
  rememberStoredSession(s);
  s.notes = "Patient had a cold";
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(queryCloseSession(screen));
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes to the current session? ");
  EXPECT_EQ(boxes.last().title, "Save Session");
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::YesNoCancel);
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(createNEWANSITest(screen));
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes to the current session? ");
  EXPECT_EQ(s.notes, "Patient had a cold");
  EXPECT_EQ(s.osplMax, 112.0f);
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(createNEWANSITest(screen));
  EXPECT_EQ(s.sessionStatus, 0);
  EXPECT_EQ(s.osplMax, noValue);
  EXPECT_EQ(boxes.count(), 3u);
}

TEST_F(AnsiScreen, UnknownCommandKeysDoNothing) {
  EXPECT_FALSE(runSessionCommand(screen, "delCurve"));
  EXPECT_FALSE(runSessionCommand(screen, "open"));
  // Print runs the window's report, whatever the key's case; a session
  // the analyzer gave nothing is no test to print, and Print says so.
  int printed = 0;
  screen.print = [&printed] { ++printed; };
  EXPECT_TRUE(runSessionCommand(screen, "PRINT"));
  EXPECT_EQ(printed, 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kNothingMeasuredToPrintText});
  boxes.clear();
  ansiSession().hfaOspl90 = 109.4f;
  EXPECT_TRUE(runSessionCommand(screen, "PRINT"));
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(boxes.count(), 0u);
}

// A response curve's levels are drawn at their tenths of a dB (a peak of
// 109.5 dB is not drawn at 110 beside "SSPL Max 109.5").
TEST_F(AnsiScreen, ResponseCurvesBridgeGapsAndSkipUntickedCurves) {
  AnsiSession& s = ansiSession();
  s.curves[1].level[9] = 100.3f;
  s.curves[1].level[19] = 109.5f;
  s.curves[1].dataState = 5;
  s.curves[0].level[5] = 100.0f;
  s.curves[0].dataState = 5;
  displayANSITest(screen, nullptr, nullptr);
  screen["AnsiCurveSelection(0)"].checked = false;
  screen.showGraphSymbols = false;
  RecordingCanvas canvas;
  drawANSIMeasurementCurves(screen, canvas);
  EXPECT_EQ(canvas.lines(screen.curveColours[0]).size(), 0u);
  const auto resp = canvas.lines(screen.curveColours[1]);
  ASSERT_EQ(resp.size(), 1u);
  EXPECT_NEAR(resp[0].y1, 160 - 100.3 - screen.graphScroll, 1e-9);
  EXPECT_NEAR(resp[0].y2, 160 - 109.5 - screen.graphScroll, 1e-9);
  EXPECT_TRUE(canvas.pictures().empty());

  // The 100 Hz point lies left of the 125 Hz axis, under the window, and
  // the curve comes into the window left of the axis too: it starts on the
  // left edge, and nothing of it (line or mark) stands off the picture.
  s.curves[1].level[0] = 160.0f - 85.0f - static_cast<float>(screen.graphScroll);
  s.curves[1].level[1] = 160.0f - 40.0f - static_cast<float>(screen.graphScroll);
  RecordingCanvas edge;
  drawANSIMeasurementCurves(screen, edge);
  const auto from100 = edge.lines(screen.curveColours[1]);
  ASSERT_FALSE(from100.empty());
  EXPECT_DOUBLE_EQ(from100.front().x1, 0.0);
  for (const GraphOp& l : from100) EXPECT_GE(std::min(l.x1, l.x2), 0.0) << "left of the axis";
  for (const GraphOp& m : testing::beyondOpsOf(edge)) EXPECT_GE(m.x1, 0.0) << "a mark left of the axis";
}

// An input/output curve whose 50 and 55 dB points lie under the floor the
// other curves leave (110 down to 60): each has its arrow on the floor at
// its own input, and its line starts where it comes in through the floor,
// with no mark there, never below the frame nor along it; those points have
// no number, the points on the graph theirs. The curves are drawn at their levels as measured, not in
// whole-decibel steps.
TEST_F(AnsiScreen, InputOutputCurvesStayInsideTheirGraph) {
  AnsiSession& s = ansiSession();
  for (std::size_t k = 0; k < 5; ++k) {
    s.ioNumberPicture[k] = (resourceFolder() / "pictures" / ("Num" + std::to_string(k + 1) + ".bmp")).string();
    s.ioCurves[k].dataState = 1;
    for (std::size_t b = 0; b < 10; ++b) {
      s.ioCurves[k].inputLevel[b] = 50 + 5 * static_cast<float>(b);
      s.ioCurves[k].outputLevel[b] = 80 + 2 * static_cast<float>(b) + 3 * static_cast<float>(k);
    }
  }
  s.ioCurves[0].outputLevel = {52, 56, 62, 66, 70, 74, 77, 80, 83, 86};
  s.ioCurves[4].outputLevel[8] = 108;  // the highest drawn: 108 at 90 dB in (95 dB in is not drawn)
  for (std::size_t b : {4u, 5u, 6u}) s.ioCurves[2].outputLevel[b] = std::array<float, 3>{79.0f, 80.7f, 82.4f}[b - 4];
  RecordingCanvas canvas;
  drawANSIMeasurementIOCurves(screen, canvas);
  EXPECT_EQ(screen.ioTop, 110) << "(a fixed top of 120 would leave 52 and 56 under its floor of 70)";
  const auto low = canvas.lines(screen.ioColours[0]);
  ASSERT_FALSE(low.empty());
  for (const GraphOp& l : low) {
    EXPECT_LE(std::max(l.y1, l.y2), 50.0) << "below the floor";
    EXPECT_GE(std::min(l.y1, l.y2), 0.0) << "over the top";
  }
  EXPECT_DOUBLE_EQ(low.front().y1, 50.0) << "comes in through the floor";
  for (const GraphOp& l : low) EXPECT_FALSE(l.y1 == 50 && l.y2 == 50 && l.x1 != l.x2) << "along the floor";
  std::vector<GraphOp> marks;
  for (const GraphOp& m : testing::beyondOpsOf(canvas))
    if (m.colour == screen.ioColours[0]) marks.push_back(m);
  ASSERT_EQ(marks.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(marks[i].x1, 5.0 * static_cast<double>(i)) << "the arrow of " << 50 + 5 * i << " dB in";
    EXPECT_DOUBLE_EQ(marks[i].y1, 50.0);
  }
  // 56 to 62 dB out at 55 and 60 dB in: the curve crosses 60 dB two thirds
  // of the way.
  EXPECT_NEAR(low.front().x1, 5 + 5 * 4.0 / 6, 1e-9);
  // Curve 3's 79.0, 80.7 and 82.4 dB out at 70, 75 and 80 dB in.
  int read = 0;
  for (const GraphOp& l : canvas.lines(screen.ioColours[2])) {
    const double in = l.x1 + 50;
    const double expected = in == 70 ? 79.0 : in == 75 ? 80.7 : -1;
    if (expected < 0) continue;
    ++read;
    EXPECT_NEAR(screen.ioTop - l.y1, expected, 0.3) << "at " << in << " dB in";
    EXPECT_NEAR(screen.ioTop - l.y2, in == 70 ? 80.7 : 82.4, 0.3) << "after " << in << " dB in";
  }
  EXPECT_EQ(read, 2);
  // (a number hangs from its point)
  int numbers = 0;
  for (const GraphOp& p : canvas.pictures()) {
    EXPECT_LE(p.y1, 50.0) << p.path << " numbered under the floor";
    numbers += p.path == s.ioNumberPicture[0];
  }
  EXPECT_EQ(numbers, 3) << "curve 1 numbered at its fifth, eighth and tenth points, all over the floor";
}

}  // namespace
}  // namespace orvalis::ansi
