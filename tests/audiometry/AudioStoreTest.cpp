// Saving and loading audiometric tests on a real office database: the rows a
// save writes, a round trip through a fresh screen, re-saving, saving as new,
// and the failures that must leave the database and the screen as they were.
#include <string>
#include <tuple>
#include <vector>

#include "AudiometryFixture.h"
#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramCommands.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::audiometry {
namespace {

class AudioStore : public AudiometryFixture {
 protected:
  // The test the round trip stores.
  void fillSampleTest() {
    screen.CrvGrid2.setTextMatrix(freqRow(2), offsetCol(0), "45");    // right air, 500 Hz
    screen.CrvGrid2.setTextMatrix(freqRow(4), offsetCol(0), "52.5");  // 1000 Hz
    screen.CrvGrid2.setTextMatrix(freqRow(8), offsetCol(0), "*90");   // 4000 Hz
    screen.CrvGrid2.setTextMatrix(freqRow(6), offsetCol(4), "*60");   // right bone, 2000 Hz
    screen.CrvGrid1.setTextMatrix(freqRow(4), offsetCol(7), "20");    // left target, 1000 Hz
    state.targetConvRuleL = 2;
    screen.spcTxt1[0] = "35";            // right SRT
    screen.spcDiscTxt1[14] = "PB-50";    // discrimination I list, earphone
    screen.ImpGrid[1].setTextMatrix(0, 4, "NR");
    screen.impDecay1[5] = {"-", "2"};
    screen.TympoType[0] = "A";
    screen.TympoPeak[0] = "-20";
    screen.TympoPTFreq = "226";
    screen.AudNoteTxt = "General note";
    screen.CRText = "Right note";
    screen.Text8 = "Left note";
    screen.Dtext1 = "2026/03/04";
    screen.TText1 = "09:05";
  }

  std::vector<std::tuple<double, jet::Value, jet::Value>> points(long long curCode) {
    std::vector<std::tuple<double, jet::Value, jet::Value>> out;
    for (const jet::Row& row : db->query(
             "SELECT CurDatXVal, CurDatYVal, CurDatZVal FROM CurveData WHERE CurCode = ? ORDER BY rowid", {curCode}))
      out.emplace_back(row.at(0).asReal(-1), row.at(1), row.at(2));
    return out;
  }

  long long curveCode(std::int32_t testCode, int type, int ref) {
    return count("SELECT CurCode FROM CurveParam WHERE TstCode = ? AND CurType = ? AND CurRef = ?",
                 {testCode, type, ref});
  }
};

TEST_F(AudioStore, ANewTestIsStoredRowByRowAndReadsBackUnchanged) {
  fillSampleTest();
  ASSERT_TRUE(AudioSave(screen, state)) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(boxes.count(), 0u);
  const std::int32_t testCode = state.currentTestCode;
  EXPECT_FALSE(state.isNewAudiogram);
  EXPECT_FALSE(state.newAudiogramPending);
  EXPECT_TRUE(state.audiogramStored);

  // Test and AudioTest rows.
  const auto test = db->query("SELECT * FROM Test WHERE TstCode = ?", {testCode});
  ASSERT_EQ(test.size(), 1u);
  EXPECT_EQ(test[0]["TstTypeNo"].asInteger(), 1);
  EXPECT_EQ(test[0]["CliCode"].asInteger(), clientCode);
  EXPECT_EQ(test[0]["TstDate"].asText(), "2026-03-04");
  EXPECT_EQ(test[0]["TstTime"].asText(), "09:05:00");
  EXPECT_EQ(test[0]["TstComment"].asText(), "General note");
  const auto audio = db->query("SELECT * FROM AudioTest WHERE TstCode = ?", {testCode});
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0]["TargetConvR"].asInteger(-1), 0);
  EXPECT_EQ(audio[0]["TargetConvL"].asInteger(-1), 2);
  EXPECT_EQ(audio[0]["AudCommentR"].asText(), "Right note");
  EXPECT_EQ(audio[0]["AudDiscr1EList"].asText(), "PB-50");
  const auto audCode = audio[0]["AudCode"].asInteger();

  // Speech lines: ears and aid codes per line, and the one value.
  const auto lines = db->query("SELECT * FROM AudioParam WHERE AudCode = ? ORDER BY AudLineNo", {audCode});
  ASSERT_EQ(lines.size(), 5u);
  const int ears[] = {1, 2, 3, 0, 0};
  const jet::Value aids[] = {nullptr, nullptr, nullptr, 1, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i]["AudLineNo"].asInteger(), i + 1);
    EXPECT_EQ(lines[i]["AudEar"].asInteger(), ears[i]) << "line " << i + 1;
    EXPECT_EQ(lines[i]["aidCode"], aids[i]) << "line " << i + 1;
  }
  EXPECT_EQ(lines[1]["AudSRTHtl"].asInteger(), 35);

  // Impedance rows 0 to 3.
  const auto impedance = db->query("SELECT * FROM AudioImpedance WHERE AudCode = ? ORDER BY ImpDataNo", {audCode});
  ASSERT_EQ(impedance.size(), 4u);
  EXPECT_EQ(impedance[1]["impData4K"].asText(), "NR");
  EXPECT_EQ(impedance[1]["ImpDecay2"].asText(), "2");
  EXPECT_EQ(impedance[0]["tymType"].asText(), "A");
  EXPECT_EQ(impedance[0]["tymPureToneFrq"].asText(), "226");
  EXPECT_TRUE(impedance[2]["tymType"].isNull());

  // Curves: the right air curve covers all 13 frequency rows.
  const auto air = points(curveCode(testCode, 30, 0));
  ASSERT_EQ(air.size(), 13u);
  auto pointAt = [](const auto& pts, double f) {
    for (const auto& p : pts)
      if (std::get<0>(p) == f) return std::make_tuple(std::get<1>(p), std::get<2>(p));
    return std::make_tuple(jet::Value("missing"), jet::Value("missing"));
  };
  EXPECT_EQ(std::get<0>(pointAt(air, 500)).asInteger(), 45);
  EXPECT_EQ(std::get<1>(pointAt(air, 500)).asInteger(), 0);
  EXPECT_EQ(std::get<0>(pointAt(air, 1000)).asReal(), 52.5) << "a half decibel is a level as measured";
  EXPECT_EQ(std::get<0>(pointAt(air, 4000)).asInteger(), 90);
  EXPECT_EQ(std::get<1>(pointAt(air, 4000)).asInteger(), 1);
  EXPECT_TRUE(std::get<0>(pointAt(air, 250)).isNull());
  EXPECT_TRUE(std::get<1>(pointAt(air, 250)).isNull());
  // A column of only no-response values is still a curve.
  const auto bone = points(curveCode(testCode, 33, 0));
  EXPECT_EQ(std::get<0>(pointAt(bone, 2000)).asInteger(), 60);
  EXPECT_EQ(std::get<1>(pointAt(bone, 2000)).asInteger(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurRef = 0", {testCode}), 3)
      << "right air, right bone, left target";

  // Converted targets of both ears: reference 1, rule in the header, 14 rows.
  for (auto [type, flag] : {std::pair{51, -6144}, std::pair{52, 6144}}) {
    const auto rows = db->query("SELECT * FROM CurveParam WHERE TstCode = ? AND CurType = ? AND CurRef = 1",
                                {testCode, type});
    ASSERT_EQ(rows.size(), 1u) << type;
    EXPECT_EQ(rows[0]["CurFxFlag1"].asInteger(), flag) << type;
    EXPECT_EQ(rows[0]["curfxflag0"].asInteger(), 17536);
    EXPECT_EQ(rows[0]["CurComment"].asText(), "Target converted from audiometric test.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ?", {rows[0]["CurCode"]}), 14) << type;
  }

  // A fresh screen shows what was stored, and finds nothing changed.
  AudiogramScreen fresh;
  AudiometryState freshState;
  open(testCode, fresh, freshState);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_TRUE(freshState.audiogramStored);
  EXPECT_EQ(fresh.CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), "45");
  EXPECT_EQ(fresh.CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "52.5");
  EXPECT_EQ(fresh.CrvGrid2.textMatrix(freqRow(8), offsetCol(0)), "*90");
  EXPECT_EQ(fresh.CrvGrid2.textMatrix(freqRow(6), offsetCol(4)), "*60");
  EXPECT_EQ(fresh.CrvGrid1.textMatrix(freqRow(4), offsetCol(7)), "20");
  EXPECT_EQ(fresh.CrvGrid1.textMatrix(freqRow(0), offsetCol(7)), "") << "the targets' row without frequency";
  EXPECT_EQ(fresh.CrvGrid2.textMatrix(0, offsetCol(7)), "Target");
  EXPECT_EQ(fresh.CrvGrid1.textMatrix(0, offsetCol(7)), "POGO");
  EXPECT_EQ(freshState.targetConvRuleL, 2);
  EXPECT_EQ(fresh.spcTxt1[0], "35");
  EXPECT_EQ(fresh.spcDiscTxt1[14], "PB-50");
  EXPECT_EQ(fresh.ImpGrid[1].textMatrix(0, 4), "NR");
  EXPECT_EQ(fresh.impDecay1[5].caption, "-");
  EXPECT_EQ(fresh.impDecay1[5].tag, "2");
  EXPECT_EQ(fresh.impDecay1[4].tag, "0");
  EXPECT_EQ(fresh.TympoPeak[0], "-20");
  EXPECT_EQ(fresh.Text1, "Ada");
  EXPECT_EQ(fresh.Text2, "Brennick");
  EXPECT_EQ(fresh.Dtext1, "2026/03/04");
  EXPECT_EQ(fresh.TText1, "09:05");
  EXPECT_EQ(fresh.AudNoteTxt, "General note");
  EXPECT_EQ(fresh.Text8, "Left note");
  EXPECT_FALSE(dataHasChanged(fresh, freshState));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AudioStore, SavingTwiceKeepsOneSetOfCurvesAndSaveAsNewLeavesTheFirstTest) {
  fillSampleTest();
  ASSERT_TRUE(AudioSave(screen, state));
  const std::int32_t first = state.currentTestCode;
  const long long curvesOnce = count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {first});
  const long long pointsOnce = count("SELECT COUNT(*) FROM CurveData");
  ASSERT_TRUE(AudioSave(screen, state));
  EXPECT_EQ(state.currentTestCode, first);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioTest"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioParam"), 5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioImpedance"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {first}), curvesOnce);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), pointsOnce);

  // Open it in a fresh screen and store it as a further test.
  AudiogramScreen fresh;
  AudiometryState freshState;
  open(first, fresh, freshState);
  fresh.CliNo = std::to_string(clientCode);
  fresh.CrvGrid2.setTextMatrix(freqRow(2), offsetCol(0), "50");
  freshState.isNewAudiogram = true;
  ASSERT_TRUE(AudioSave(fresh, freshState));
  EXPECT_NE(freshState.currentTestCode, first);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioParam"), 10);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {first}), curvesOnce);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 2 * pointsOnce);
  AudiogramScreen again;
  AudiometryState againState;
  open(first, again, againState);
  EXPECT_EQ(again.CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), "45");
  EXPECT_FALSE(dataHasChanged(again, againState));
}

TEST_F(AudioStore, ASavedNewTestIsListedInTheTestMenusClientOutline) {
  fillSampleTest();
  ASSERT_TRUE(AudioSave(screen, state));
  const auto& outline = navigator::testMenuState().clientOutline;
  EXPECT_GE(outline.find(3, state.currentTestCode), 0);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AudioStore, ConvertedTargetHeaderWordFollowsTheRule) {
  const std::pair<int, int> cases[] = {{0, -6144}, {1, 2048}, {2, 6144}, {3, 10240},
                                       {4, 14336}, {5, 22528}, {6, 18432}, {7, 2048}};
  for (auto [rule, flag] : cases) EXPECT_EQ(targetCurveFlag1(rule), flag) << "rule " << rule;
}

TEST_F(AudioStore, AFailingSaveWritesNothingAndKeepsTheScreenAndFlags) {
  fillSampleTest();
  screen.Text8 = std::string(300, 'n');  // the left note holds at most 255
  screen.Dtext1 = "2026/3/4";
  const AudiometryState before = state;
  EXPECT_FALSE(AudioSave(screen, state));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("AudSaveErr1: ", 0), 0u) << boxes.last().text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioTest"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioParam"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 0);
  EXPECT_TRUE(state.isNewAudiogram);
  EXPECT_TRUE(state.newAudiogramPending);
  EXPECT_FALSE(state.audiogramStored);
  EXPECT_EQ(state.currentTestCode, before.currentTestCode);
  EXPECT_EQ(screen.Dtext1, "2026/3/4") << "the date box is rewritten only by a save that wrote";

  // A stored test whose re-save fails keeps its stored rows and curves.
  screen.Text8 = "short";
  ASSERT_TRUE(AudioSave(screen, state));
  const long long points = count("SELECT COUNT(*) FROM CurveData");
  screen.CrvGrid2.setTextMatrix(freqRow(2), offsetCol(0), "70");
  screen.Text8 = std::string(300, 'n');
  EXPECT_FALSE(AudioSave(screen, state));
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), points);
  AudiogramScreen fresh;
  AudiometryState freshState;
  open(state.currentTestCode, fresh, freshState);
  EXPECT_EQ(fresh.CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), "45");
  EXPECT_EQ(fresh.Text8, "short");
}

TEST_F(AudioStore, AClearedBoxOfAStoredTestIsStoredEmpty) {
  fillSampleTest();
  ASSERT_TRUE(AudioSave(screen, state));
  screen.Text8.clear();
  screen.AudNoteTxt.clear();
  screen.spcTxt1[0].clear();
  screen.ImpGrid[1].setTextMatrix(0, 4, "");
  ASSERT_TRUE(AudioSave(screen, state));
  EXPECT_TRUE(value("SELECT AudCommentL FROM AudioTest").isNull());
  EXPECT_TRUE(value("SELECT TstComment FROM Test").isNull());
  EXPECT_TRUE(value("SELECT AudSRTHtl FROM AudioParam WHERE AudLineNo = 2").isNull());
  EXPECT_TRUE(value("SELECT impData4K FROM AudioImpedance WHERE ImpDataNo = 1").isNull());
  AudiogramScreen fresh;
  AudiometryState freshState;
  open(state.currentTestCode, fresh, freshState);
  EXPECT_EQ(fresh.Text8, "");
  EXPECT_FALSE(dataHasChanged(fresh, freshState));
}

// A test opened in a day-first office and saved after the office chose
// month first keeps its date: the box left as it was shown is never read
// again in the other order (3 April as 4 March), and shows in the new one.
TEST_F(AudioStore, AnUntouchedTestDateKeepsItsDateAcrossAChangeOfTheOfficesFormat) {
  shellState().generalDateFormat = "dd/mm/yyyy";
  fillSampleTest();
  screen.Dtext1 = "03/04/2026";
  ASSERT_TRUE(AudioSave(screen, state));
  AudiogramScreen opened;
  AudiometryState openedState;
  open(state.currentTestCode, opened, openedState);
  ASSERT_EQ(opened.Dtext1, "03/04/2026");

  shellState().generalDateFormat = "mm/dd/yyyy";
  opened.AudNoteTxt = "seen again";
  ASSERT_TRUE(AudioSave(opened, openedState));
  EXPECT_EQ(db->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {openedState.currentTestCode}).asText(),
            "2026-04-03");
  EXPECT_EQ(opened.Dtext1, "04/03/2026");

  // A date typed after the choice is read in the new order.
  opened.Dtext1 = "05/06/2026";
  ASSERT_TRUE(AudioSave(opened, openedState));
  EXPECT_EQ(db->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {openedState.currentTestCode}).asText(),
            "2026-05-06");
}

// The test date is read in the office's own date format alone: a text in
// another order, with a two-digit year or a day the calendar lacks is
// refused, the box keeping it, never stored as a date guessed from another
// order nor dropped; an empty box stores a test with no date.
TEST_F(AudioStore, ATestDateIsReadInTheOfficesFormatOnlyAndRefusedOtherwise) {
  struct Case {
    const char* format;
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"yyyy/mm/dd", "2007/05/06", "2007-05-06"}, {"yyyy/mm/dd", "05/06/07", nullptr},
      {"yyyy/mm/dd", "29/05/05", nullptr},        {"yyyy/mm/dd", "03/04/1950", nullptr},
      {"yyyy/mm/dd", "1950/04/31", nullptr},      {"yyyy/mm/dd", "soon", nullptr},
      {"dd/mm/yyyy", "05/06/2007", "2007-06-05"}, {"dd/mm/yyyy", "05/06/07", nullptr},
      {"mm/dd/yyyy", "14.02.2003", nullptr},      {"mm/dd/yyyy", "02/14/2003", "2003-02-14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " typed " + c.typed);
    shellState().generalDateFormat = c.format;
    AudiogramScreen typed;
    AudiometryState typedState = newTestState();
    typed.CliNo = screen.CliNo;
    typed.AudNoteTxt = "dated as typed";
    typed.Dtext1 = c.typed;
    const std::size_t boxesBefore = boxes.count();
    const long long testsBefore = count("SELECT count(*) FROM Test");
    if (!c.stored) {
      EXPECT_FALSE(AudioSave(typed, typedState));
      ASSERT_EQ(boxes.count(), boxesBefore + 1);
      EXPECT_EQ(boxes.last().text,
                std::string("You should enter 'Test Date' in this format: ") + c.format + " . The test is not saved!");
      EXPECT_EQ(typed.Dtext1, c.typed);
      EXPECT_EQ(count("SELECT count(*) FROM Test"), testsBefore);
      continue;
    }
    ASSERT_TRUE(AudioSave(typed, typedState)) << (boxes.count() ? boxes.last().text : "");
    EXPECT_EQ(value("SELECT TstDate FROM Test WHERE TstCode = ?", {typedState.currentTestCode}).asText(), c.stored);
  }
}

// An empty date or time is stored empty; a time box holding a text that is
// no time is refused like a date, the text kept and nothing stored.
TEST_F(AudioStore, AnEmptyDateOrTimeIsStoredEmptyAndATimeThatIsNoneIsRefused) {
  screen.AudNoteTxt = "seen without a date";
  screen.Dtext1 = "";
  screen.TText1 = "noonish";
  ASSERT_FALSE(AudioSave(screen, state));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "You should enter 'Time' in this format: " + generalTimeFormatText() +
                                   " . The test is not saved!");
  EXPECT_EQ(screen.TText1, "noonish");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Test").asInteger(), 0);

  screen.TText1 = " ";
  ASSERT_TRUE(AudioSave(screen, state));
  EXPECT_TRUE(value("SELECT TstDate FROM Test").isNull());
  EXPECT_TRUE(value("SELECT TstTime FROM Test").isNull());
  EXPECT_EQ(screen.Dtext1, "");
}

// A test's time is written in the office's time format, whatever that
// format is, and the save reads it back: a new test, its copy saved as new
// and the test reopened are stored at their time, never refused for the
// program's own text. The times a person types ("9:05", "09:05:30",
// "9:05 PM", "21:05") and the office's own form are read in every format.
TEST_F(AudioStore, EveryOfficeTimeFormatReadsBackTheTimeItWroteAndTheTimesTyped) {
  struct Case {
    const char* format;
    const char* shown;   // 21:05:30 as the office writes it
    const char* stored;  // what the save stores of it
    const char* typed;   // a time typed in the office's own form
    const char* typedStored;
  };
  const Case cases[] = {
      {"hh:mm", "21:05", "21:05:00", "7:45", "07:45:00"},
      {"hh:mm:ss", "21:05:30", "21:05:30", "07:45:10", "07:45:10"},
      {"h:nn", "21:05", "21:05:00", "7:45", "07:45:00"},
      {"h.nn", "21.05", "21:05:00", "7.45", "07:45:00"},
      {"hh.mm.ss", "21.05.30", "21:05:30", "07.45.10", "07:45:10"},
      {"hh\"h\"mm", "21h05", "21:05:00", "7h45", "07:45:00"},
      {"h:mm AM/PM", "9:05 PM", "21:05:00", "7:45 am", "07:45:00"},
      {"hh:mm am/pm", "09:05 pm", "21:05:00", "12:10 AM", "00:10:00"},
      {"hh:mm:ss AMPM", "09:05:30 PM", "21:05:30", "12:10:05 PM", "12:10:05"},
  };
  struct Typed {
    const char* typed;
    const char* stored;
  };
  const Typed everyFormat[] = {
      {"9:05", "09:05:00"}, {"09:05:30", "09:05:30"}, {"9:05 PM", "21:05:00"}, {"21:05", "21:05:00"}};
  ManualClock clock(LocalDateTime{2026, 12, 16, 21, 5, 30, 0});
  Clock* const before = setClock(&clock);
  auto storedTime = [&](const AudiometryState& s) {
    return value("SELECT TstTime FROM Test WHERE TstCode = ?", {s.currentTestCode}).asText();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    shellTables().generalTimeFormat = c.format;
    AudiogramScreen made;
    AudiometryState madeState = newTestState();
    ASSERT_TRUE(Audio_New(made, madeState));
    made.CliNo = screen.CliNo;
    EXPECT_EQ(made.TText1, c.shown);
    made.AudNoteTxt = "timed";
    ASSERT_TRUE(AudioSave(made, madeState)) << boxes.last().text;
    EXPECT_EQ(storedTime(madeState), c.stored);
    EXPECT_EQ(made.TText1, c.shown);
    ASSERT_TRUE(Audio_SaveAsNew(made, madeState)) << boxes.last().text;
    EXPECT_EQ(storedTime(madeState), c.stored);

    AudiogramScreen opened;
    AudiometryState openedState;
    open(madeState.currentTestCode, opened, openedState);
    EXPECT_EQ(opened.TText1, c.shown);
    opened.AudNoteTxt = "timed again";
    ASSERT_TRUE(AudioSave(opened, openedState)) << boxes.last().text;
    EXPECT_EQ(storedTime(openedState), c.stored);

    std::vector<Typed> typed(std::begin(everyFormat), std::end(everyFormat));
    typed.push_back({c.typed, c.typedStored});
    for (const Typed& t : typed) {
      SCOPED_TRACE(t.typed);
      opened.TText1 = t.typed;
      ASSERT_TRUE(AudioSave(opened, openedState)) << boxes.last().text;
      EXPECT_EQ(storedTime(openedState), t.stored);
    }
  }
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
  setClock(before);
}

// Save As New dates the copy now, but a date or time the person typed in
// the window stands, as a save stores it: typed on the stored test, on a new
// one, kept across a save before the copy, and forgotten by a new test.
TEST_F(AudioStore, SaveAsNewKeepsADateOrTimeTypedInTheWindowAndDatesTheRestNow) {
  ManualClock clock(LocalDateTime{2026, 12, 17, 7, 33, 20, 0});
  Clock* const before = setClock(&clock);
  fillSampleTest();
  screen.Dtext1 = "2024/05/01";
  screen.TText1 = "10:00";
  ASSERT_TRUE(AudioSave(screen, state));
  const std::int32_t stored = state.currentTestCode;
  struct Case {
    const char* road;
    bool newTest;           // a new test (New) rather than the stored one opened
    const char* date;       // typed in the date box; nullptr: left as shown
    const char* time;       // typed in the time box
    bool saveFirst;         // Ctrl+S before F7
    bool newAfterTyping;    // New after typing, on the new test
    const char* storedDate, *storedTime;
  };
  const Case cases[] = {
      {"nothing typed", false, nullptr, nullptr, false, false, "2026-12-17", "07:33:00"},
      {"date typed", false, "2025/02/01", nullptr, false, false, "2025-02-01", "07:33:00"},
      {"time typed", false, nullptr, "9:05 PM", false, false, "2026-12-17", "21:05:00"},
      {"both typed", false, "2025/02/01", "21:05", false, false, "2025-02-01", "21:05:00"},
      {"typed and saved first", true, "2025/02/01", "21:05", true, false, "2025-02-01", "21:05:00"},
      {"typed on a new test", true, "2025/02/01", "21:05", false, false, "2025-02-01", "21:05:00"},
      {"typed, then a new test", false, "2025/02/01", "21:05", false, true, "2026-12-17", "07:33:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    AudiogramScreen s;
    AudiometryState st;
    if (c.newTest) {
      st = newTestState();
      ASSERT_TRUE(Audio_New(s, st));
      s.CliNo = screen.CliNo;
    } else {
      open(stored, s, st);
    }
    s.AudNoteTxt = "copied";
    if (c.date) s.Dtext1 = c.date;
    if (c.time) s.TText1 = c.time;
    if (c.saveFirst) ASSERT_TRUE(AudioSave(s, st)) << boxes.last().text;
    if (c.newAfterTyping) {
      // New over the stored test with a date and time typed asks first; No
      // leaves the stored test as it was.
      const std::size_t asked = boxes.count();
      boxes.thenAnswer(BoxAnswer::No);
      ASSERT_TRUE(Audio_New(s, st));
      ASSERT_EQ(boxes.count(), asked + 1);
      EXPECT_EQ(boxes.last().text, "Do you want to save the changes?");
      boxes.clear();
      s.CliNo = screen.CliNo;
      s.AudNoteTxt = "copied";
    }
    const std::int32_t from = st.currentTestCode;
    ASSERT_TRUE(Audio_SaveAsNew(s, st)) << boxes.last().text;
    EXPECT_NE(st.currentTestCode, from);
    EXPECT_EQ(value("SELECT TstDate FROM Test WHERE TstCode = ?", {st.currentTestCode}).asText(), c.storedDate);
    EXPECT_EQ(value("SELECT TstTime FROM Test WHERE TstCode = ?", {st.currentTestCode}).asText(), c.storedTime);
    // The box shows the date stored.
    EXPECT_EQ(s.Dtext1, storedDateShown(c.storedDate));
  }
  EXPECT_EQ(value("SELECT TstDate FROM Test WHERE TstCode = ?", {stored}).asText(), "2024-05-01");
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
  setClock(before);
}

// A new audiogram nothing was entered in is no test; any one value of a test
// is enough to store it. A stored test the operator emptied is saved.
struct OneEntry {
  const char* name;
  void (*enter)(AudiogramScreen&);
};
void PrintTo(const OneEntry& c, std::ostream* os) { *os << c.name; }

class NewAudiogramWithOneEntry : public AudioStore, public ::testing::WithParamInterface<OneEntry> {};

TEST_F(AudioStore, ANewAudiogramWithoutAValueIsNotStoredAndAnEmptiedStoredOneIs) {
  screen.Dtext1 = "2026/03/04";
  EXPECT_FALSE(AudioSave(screen, state));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kNoAudiogramValueText});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_TRUE(state.isNewAudiogram);
  EXPECT_FALSE(state.audiogramStored);

  fillSampleTest();
  ASSERT_TRUE(AudioSave(screen, state));
  clearTestValues(screen);
  ASSERT_TRUE(AudioSave(screen, state));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE CurDatYVal IS NOT NULL"), 0);
}

TEST_P(NewAudiogramWithOneEntry, IsStored) {
  GetParam().enter(screen);
  ASSERT_TRUE(AudioSave(screen, state)) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, NewAudiogramWithOneEntry,
    ::testing::Values(
        OneEntry{"Threshold", [](AudiogramScreen& s) { s.CrvGrid1.setTextMatrix(2 + 4, 1, "40"); }},
        OneEntry{"SoundField", [](AudiogramScreen& s) { s.Grid3.setTextMatrix(3, 2, "35"); }},
        OneEntry{"Speech", [](AudiogramScreen& s) { s.spcTxt2[3] = "30"; }},
        OneEntry{"Reflex", [](AudiogramScreen& s) { s.ImpGrid[2].setTextMatrix(0, 1, "NR"); }},
        OneEntry{"Decay", [](AudiogramScreen& s) { s.impDecay1[1] = {"+", "1"}; }},
        OneEntry{"Tympanogram", [](AudiogramScreen& s) { s.TympoType[1] = "B"; }},
        OneEntry{"Notes", [](AudiogramScreen& s) { s.AudNoteTxt = "could not be tested"; }}),
    [](const ::testing::TestParamInfo<OneEntry>& info) { return std::string(info.param.name); });

TEST_F(AudioStore, AStoredTestWithoutItsAudioTestRowGetsOneOnSave) {
  const auto testCode = static_cast<std::int32_t>(
      db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 1}, {"TstDate", "2026-01-02"}}));
  AudiogramScreen fresh;
  AudiometryState freshState;
  open(testCode, fresh, freshState);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_TRUE(freshState.audiogramStored);
  EXPECT_EQ(fresh.Dtext1, "2026/01/02");
  fresh.CRText = "added";
  EXPECT_TRUE(dataHasChanged(fresh, freshState)) << "without an AudioTest row the boxes must be empty";
  ASSERT_TRUE(AudioSave(fresh, freshState));
  EXPECT_EQ(freshState.currentTestCode, testCode);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioTest WHERE TstCode = ?", {testCode}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AudioParam"), 5);
  EXPECT_EQ(value("SELECT AudCommentR FROM AudioTest").asText(), "added");
}

TEST_F(AudioStore, OpeningACodeWithoutATestMakesTheNextSaveANewTest) {
  AudiogramScreen fresh;
  AudiometryState freshState;
  open(4711, fresh, freshState);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_FALSE(freshState.audiogramStored);
  EXPECT_TRUE(freshState.isNewAudiogram);
  EXPECT_EQ(fresh.Text1, "Ada") << "the client is still shown";
  EXPECT_FALSE(dataHasChanged(fresh, freshState));
  fresh.CliNo = std::to_string(clientCode);
  fresh.AudNoteTxt = "typed";
  ASSERT_TRUE(AudioSave(fresh, freshState));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_NE(freshState.currentTestCode, 4711);
}

TEST_F(AudioStore, OpeningStartsFromNoRuleSoANewTestDoesNotInheritOne) {
  fillSampleTest();
  ASSERT_TRUE(AudioSave(screen, state));
  db->execute("UPDATE AudioTest SET TargetConvL = NULL");
  AudiogramScreen fresh;
  AudiometryState freshState;
  freshState.targetConvRuleL = 5;
  freshState.currentClientCode = clientCode;
  freshState.currentTestCode = state.currentTestCode;
  AudioOpen(fresh, freshState);
  EXPECT_EQ(freshState.targetConvRuleL, 0);
  EXPECT_EQ(fresh.CrvGrid1.textMatrix(0, offsetCol(7)), "Target");
}

TEST_F(AudioStore, ABadRuleOrImpedanceRowStopsTheLoadKeepingWhatWasFilled) {
  fillSampleTest();
  ASSERT_TRUE(AudioSave(screen, state));
  const std::int32_t testCode = state.currentTestCode;

  db->execute("UPDATE AudioTest SET TargetConvR = 300");
  AudiogramScreen fresh;
  AudiometryState freshState;
  open(testCode, fresh, freshState);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("AudioOpenErr1: ", 0), 0u) << boxes.last().text;
  EXPECT_FALSE(freshState.audiogramStored);
  EXPECT_EQ(fresh.Text8, "Left note") << "boxes filled before the failure stay";
  EXPECT_EQ(fresh.CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), "") << "curves come after";

  db->execute("UPDATE AudioTest SET TargetConvR = 0");
  db->execute("UPDATE AudioImpedance SET ImpDataNo = 4 WHERE ImpDataNo = 3");
  boxes.clear();
  AudiogramScreen other;
  open(testCode, other, freshState);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("AudioOpenErr1: ", 0), 0u);
  EXPECT_EQ(other.ImpGrid[1].textMatrix(0, 4), "NR") << "earlier rows are shown";
  EXPECT_FALSE(freshState.audiogramStored);
}

}  // namespace
}  // namespace orvalis::audiometry
