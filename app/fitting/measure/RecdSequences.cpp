// The RECD runs per analyzer model: the Q3K and Q5K read their own RECD
// curve, the KL82 through its remote front panel, and the Q9K and KL86 are
// driven with a pure tone through the ten fitting frequencies.
#include <optional>

#include "fitting/FittingState.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/SourceLevel.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

// Both words of the state reply must match, so a run goes on without a state change only when the
// analyzer answers 25 followed by 0.
constexpr std::int16_t kRecdState = 25;

// Hands control to the window through its callback, or does nothing when none is set. The
// cancelRequested flag can change during this call, so the pure-tone run has to test it again
// after yielding.
void yieldRun() {
  if (auto& yield = recdWindow().yield) yield();
}

// Session ear 1 gives word 1, and every other value gives word 0.
std::int16_t earWord() { return fittingState().session.DSLCurrentEar == 1 ? 1 : 0; }

// Puts the analyzer into its RECD state; false when the operator cancelled.
bool enterRecdState() {
  const ReplyBuffer& state = replyOrNothing(queryAnalyzer(cmdReadState), 2);
  if (state[0] == kRecdState && state[1] == 0) return true;
  ExitToMainState();
  // Only the state command is repeated on Retry; the return to the main state is done once, before
  // the loop. Cancel is the only way to a false result.
  while (sendToAnalyzer(cmdSetState, {kRecdState, 0}) != linkOk) {
    setScreenPointer(kPointerArrow);
    if (messageBox("Could not communicate with a Yarvix instrument.",
                   BoxStyle(BoxButtons::RetryCancel, BoxIcon::Critical), "Communication Error") == BoxAnswer::Cancel)
      return false;
  }
  return true;
}

// Both analyzer-driven runs call this after entering the RECD state and before choosing a curve.
// The two fixed waits add about two seconds to a run.
void sendEarWord() {
  syncAnalyzer();
  waitSeconds(1);
  sendToAnalyzer(cmdSetCurveSetup, {earWord()});
  syncAnalyzer();
  waitSeconds(1);
}

// The RECD row after a run: the values with their title, or nothing.
void showRecdRow(const std::optional<std::array<float, 10>>& values, bool isAverage) {
  RecdWindowModel& w = recdWindow();
  // No values also resets the title, so that "RECD Avg" or "RECD Meas" from an earlier run does
  // not stand over an empty row.
  if (!values) {
    w.Label4[2] = "RECD";
    clearRECDValues(2);
    return;
  }
  w.Label4[2] = isAverage ? "RECD Avg" : "RECD Meas";
  for (std::size_t i = 0; i < 10; ++i) {
    const float v = (*values)[i];
    // Two markers mean an empty cell because the runs use different ones: getCurrentRECDCurve
    // stores kDslMarker, while the KL82 run keeps kNoReading.
    w.lblval3[i].Caption = (v == kNoReading || v == kDslMarker) ? std::string() : singleText(v);
    w.lblval3[i].ForeColor = kBlue;
  }
}

// The comparison is exact, without tolerance: one differing frequency is enough to have the row
// titled as measured instead of average.
bool equalsAverage(const std::array<float, 10>& values) {
  for (std::size_t i = 0; i < 10; ++i)
    if (values[i] != averageRECD()[i]) return false;
  return true;
}

// Turns a word in hundredths of a dB into whole dB, so 1260 becomes 12.6 and then 13. The
// missing-value marker is passed on before the division, which would otherwise turn it into a
// plausible-looking level of about -328.
float wholeDb(std::int16_t w) {
  if (w == kNoReading) return kNoReading;
  if (w == 0) return 0;
  return static_cast<float>(roundToEvenWhole(w / 100.0));
}

// The source level the analyzer measured its RECD curve at, from the header
// of the curve just read (header word 4, after the reply's unused word 0),
// in whole dB; none when the curve holds none.
std::optional<int> recdCurveSourceLevel() {
  constexpr std::size_t kSourceLevelWord = 5;
  // Reads whatever reply the shared buffer holds, so this must run straight after the curve read,
  // before another query replaces the words.
  const std::int16_t w = replyBuffer()[kSourceLevelWord];
  if (w == kNoReading) return std::nullopt;
  return static_cast<int>(roundToEvenWhole(w / 100.0));
}

}  // namespace

bool getCurrentRECDCurve(std::int16_t curve) {
  try {
    ReplyRead read;
    // Twenty words are required because the ten values sit in words 10 to 19; a shorter reply
    // would leave old words to be taken as readings.
    while ((read = queryAnalyzer(cmdReadCurve, {curve})).shortOf(20)) {
      if (messageBox("Could not communicate with the Yarvix instrument.", BoxButtons::RetryCancel,
                     "Communication Error") == BoxAnswer::Cancel) {
        recdWindow().cancelRequested = true;
        return false;
      }
    }
    const ReplyBuffer& words = replyBuffer();
    // Of bits 10 to 12, only bit 11 may be set: 0x0900 passes, 0x0C00 does not. A refused curve
    // leaves recdValues and realEarLevel as they were.
    if ((words[1] & 0x1C00) != 0x800) return false;
    for (std::size_t i = 0; i < 10; ++i) {
      const std::int16_t w = words[10 + i];
      // Values keep one decimal here, so 1234 becomes 12.3, unlike the KL82 run, which rounds to
      // whole dB through wholeDb.
      recdValues()[i] = w == 0 ? 0.0f : w == kNoReading ? kDslMarker : static_cast<float>(roundHalfEven(w / 100.0, 1));
    }
    recdWindow().realEarLevel = recdCurveSourceLevel();
    return true;
  } catch (const std::exception& e) {
    messageBox(std::string("getCurrentRECDCurve_ERROR: ") + e.what());
    return false;
  }
}

void RECDtestQ3K() {
  try {
    setScreenPointer(kPointerHourglass);
    std::optional<std::array<float, 10>> shown;
    if (enterRecdState()) {
      sendEarWord();
      // Asks for curve 4 up to 21 times and stops at the first status that reports it. If none
      // does, shown stays empty and the RECD row is cleared.
      for (int round = 0; round < 21; ++round) {
        syncAnalyzer();
        sendToAnalyzer(cmdSelectCurve, {4});
        syncAnalyzer();
        const ReplyRead status = queryAnalyzer(cmdReadCurveStatus);
        // Copied before the next sync, so that the test below rests on this reply whatever later
        // exchanges leave in the buffer.
        const std::int16_t word = replyBuffer()[0];
        syncAnalyzer();
        if (!status.shortOf(1) && word == 4) {
          sendToAnalyzer(cmdSelectCurve, {4, 1});
          sendToAnalyzer(cmdSetSignal, {1});
          syncAnalyzer();
          sendToAnalyzer(cmdSetSignal, {0});
          syncAnalyzer();
          // recdValues outlives a run, so it is copied only after a successful read; otherwise a
          // failed read would show the values of an earlier one.
          if (getCurrentRECDCurve(4)) shown = recdValues();
          break;
        }
      }
    }
    showRecdRow(shown, shown && equalsAverage(*shown));
    setScreenPointer(kPointerArrow);
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    messageBox(errorText("RECDtestQ3K_Error: ", e, true));
  }
}

void RECDtestKL82() {
  try {
    setScreenPointer(kPointerHourglass);
    const int version = linkState().identifiedVersion;
    if (version < 220) {
      messageBox("This version of KL82 doesn't support RECD RS232 interface ", BoxStyle(), "Orvalis");
      showRecdRow(std::nullopt, false);
      return;
    }
    // Version 220 numbers its curves one lower in the status reply: a reported 3 counts as curve 4
    // there, while later versions report 4 directly. The offset is added to what is read, not to
    // the curve number sent with cmdSelectCurve.
    const std::int16_t offset = version == 220 ? 1 : 0;
    std::optional<std::array<float, 10>> shown;
    bool isAverage = true;
    if (enterRecdState()) {
      sendEarWord();
      sendToAnalyzer(cmdOption106, {1, 2});
      sendToAnalyzer(cmdSetRemoteControl, {1});
      bool found = false;
      // Each round that does not find curve 4 presses key 2 and asks again, for at most 21
      // presses.
      for (int round = 0; round < 21 && !found; ++round) {
        // A status that did not come is no status: its zero must not pass
        // for the RECD curve.
        if (!queryAnalyzer(cmdReadCurveStatus).shortOf(1) && replyBuffer()[0] + offset == 4) found = true;
        else sendToAnalyzer(cmdPressKey, {2});
      }
      if (found) {
        sendToAnalyzer(cmdSelectCurve, {4, 1});
        // Asked again after the selection because the curve number used below is taken from this
        // reply; a short one ends the search as not found.
        found = !queryAnalyzer(cmdReadCurveStatus).shortOf(1);
      }
      if (found) {
        const auto curve = static_cast<std::int16_t>(replyBuffer()[0] + offset);
        std::array<float, 10> values{};
        bool got = false;
        // From version 222 the curve is read in one piece. Older versions, and a curve whose ten
        // words are all zero or missing, leave got false and fall through to the reading by
        // frequency below.
        if (version >= 222) {
          sendToAnalyzer(cmdAction16);
          syncAnalyzer();
          waitSeconds(1);
          // A curve read that fails is no curve without values: the
          // frequency-by-frequency reading would show other levels as the RECD.
          if (!queryWithRetry(cmdReadCurve, {curve}, 20)) {
            showRecdRow(std::nullopt, false);
            setScreenPointer(kPointerArrow);
            return;
          }
          for (std::size_t i = 0; i < 10; ++i) {
            values[i] = wholeDb(replyBuffer()[10 + i]);
            if (values[i] != kNoReading && values[i] != 0) got = true;
          }
          if (got) {
            isAverage = false;
            recdWindow().realEarLevel = recdCurveSourceLevel();
          }
        }
        if (!got) {
          for (std::size_t i = 0; i < 10; ++i) {
            sendToAnalyzer(cmdSetFrequency, {shellTables().graphFrequencies[i]});
            syncAnalyzer();
            // The frequency is set and synced first, so the source level read back belongs to that
            // frequency. A short reply becomes a missing value and not a leftover word.
            const ReplyRead read = queryAnalyzer(cmdReadSourceLevel);
            values[i] = read.shortOf(1) ? kNoReading : wholeDb(replyBuffer()[0]);
            if (values[i] != averageRECD()[i]) isAverage = false;
          }
          if (isAverage) {
            sendToAnalyzer(cmdSetRemoteControl, {1});
            sendToAnalyzer(cmdPressKey, {3});
            syncAnalyzer();
            sendToAnalyzer(cmdSetRemoteControl, {0});
          }
          sendToAnalyzer(cmdAction16);
          syncAnalyzer();
          waitSeconds(2);
        }
        shown = values;
      }
      sendToAnalyzer(cmdSetRemoteControl, {0});
    }
    showRecdRow(shown, isAverage);
    setScreenPointer(kPointerArrow);
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    messageBox(errorText("RECDtestKL82_Error: ", e, true), BoxStyle(), "Orvalis");
  }
}

std::optional<float> measureRECDPoint(std::int16_t frequency) {
  StatusPanel& panel = recdWindow().pnlMsg;
  panel.Caption = " Setting the frequency to " + std::to_string(frequency) + " ";
  sendToAnalyzer(cmdSetFrequency, {frequency});
  syncAnalyzer();
  panel.Caption = " Reading the measurement data...";
  // This first request only starts the measurement and its reply is not used; the value comes from
  // readPointMeasurement after the sync.
  sendToAnalyzer(cmdReadPointMeasurement);
  syncAnalyzer();
  const std::optional<std::int16_t> read = readPointMeasurement();
  if (!read) return std::nullopt;
  return static_cast<float>(*read);
}

bool StillLevelled(bool syncFirst) {
  try {
    return chamberNotReady(ChamberWanted::Unlevelled, syncFirst);
  } catch (const std::exception& e) {
    messageBox(errorText("StillLevelled_Error: ", e, true));
    return true;
  }
}

// Callers return straight after this. The cancel flag is cleared last, as a flag left set would
// stop the next pure-tone run at its first check.
void stopRECDRun(bool analyzerAnswers) {
  RecdWindowModel& w = recdWindow();
  if (analyzerAnswers) {
    sendToAnalyzer(cmdSetSignal, {0});
    releaseAnalyzerPort();
  } else {
    abandonAnalyzerPort();
  }
  w.PnlCancelVisible = false;
  w.pnlMsg.Visible = false;
  setScreenPointer(kPointerDefault);
  w.cancelRequested = false;
}

void RECDtestPureTone(int runType) {
  RecdWindowModel& w = recdWindow();
  setScreenPointer(kPointerHourglass);
  ExitToMainState();
  sendToAnalyzer(cmdSetState, {6, 0});
  syncAnalyzer();
  yieldRun();
  if (w.cancelRequested) {
    stopRECDRun();
    return;
  }
  if (StillLevelled()) return;
  sendToAnalyzer(cmdOption52, {0});
  yieldRun();
  const std::int16_t query = replyOrNothing(queryAnalyzer(cmdQuery35), 1)[0];
  yieldRun();
  if (runType == 0 && query == 0) {
    sendToAnalyzer(cmdSetState, {6, 0});
    syncAnalyzer();
    yieldRun();
  }
  const InstrumentModelCode model = linkState().identifiedModelCode;
  if (model == modelKL86) {
    sendToAnalyzer(cmdSetSignalMode, {3});
  } else {
    sendToAnalyzer(cmdSetFrequency, {500});
    sendToAnalyzer(cmdSetGainMode, {0});
  }
  // The run's level, matched on request to the level the other row was measured at.
  auto& own = runType == 0 ? w.Text1[0] : w.Text1[1];
  const auto& otherText = runType == 0 ? w.Text1[1] : w.Text1[0];
  const auto& otherRow = runType == 0 ? w.lblval2 : w.lblval1;
  int level = sourceLevelOf(own);
  int otherLevel = 0;
  // The other row counts as measured once one cell rounds to a nonzero whole number; "0.4" alone
  // does not. Otherwise otherLevel stays 0 and no question is asked.
  for (const ValueLabel& label : otherRow) {
    const auto value = parseNumber(label.Caption);
    if (!label.Caption.empty() && value && roundToEvenWhole(*value) != 0) {
      otherLevel = sourceLevelOf(otherText);
      break;
    }
  }
  if (otherLevel != 0 && otherLevel != level) {
    const std::string portion = runType == 0 ? "The coupler portion" : "The real ear portion";
    const BoxAnswer answer = messageBox(
        portion + " of the RECD was made at a different source level, and continuing with this setup will give bad "
                  "test results. Would you like to change the source level to match that of the coupler measurement? ",
        BoxButtons::YesNoCancel, "Warning!");
    if (answer == BoxAnswer::Cancel) {
      setScreenPointer(kPointerArrow);
      return;
    }
    if (answer == BoxAnswer::Yes) {
      // With boxes at 70 and 65, Yes runs at 65 and rewrites this run's box to "65", so both boxes
      // agree at the next comparison; No keeps 70.
      level = otherLevel;
      own = std::to_string(level);
    }
  }
  w.pnlMsg.Caption = " Setting the sound pressure level to: " + std::to_string(level);
  // The level goes out in hundredths, 70 as 7000, and must fit a 16-bit word, which ends at 327
  // dB.
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(level * 100)});
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {1});
  yieldRun();
  yieldRun();
  auto& row = runType == 0 ? w.lblval1 : w.lblval2;
  // From here on the real-ear row holds values measured at this level.
  if (runType == 0) w.realEarLevel = level;
  const bool averaged = model == modelQ9K || (model == modelKL86 && linkState().identifiedVersion < 330);
  for (std::size_t i = 0; i < 10; ++i) {
    // Cancel is looked at once per frequency, so one that arrives during the yield below takes
    // effect only after the current frequency is finished.
    if (w.cancelRequested) {
      stopRECDRun();
      return;
    }
    yieldRun();
    const std::int16_t f = shellTables().graphFrequencies[i];
    float reading;
    // These models get 250 from 200 and 300, and 750 from 700 and 800. Readings of 6000 and 6100
    // give 6050, shown as 60.5.
    if ((f == 250 || f == 750) && averaged) {
      const std::optional<float> low = measureRECDPoint(static_cast<std::int16_t>(f - 50));
      // The upper neighbour is measured only if the lower one was not cancelled, so an empty high
      // covers both cases and low can be dereferenced after the check.
      const std::optional<float> high = low ? measureRECDPoint(static_cast<std::int16_t>(f + 50)) : std::nullopt;
      if (!high) {
        stopRECDRun(false);
        return;
      }
      // A missing neighbour leaves the mean empty.
      reading = (*low == kNoReading || *high == kNoReading) ? static_cast<float>(kNoReading) : (*low + *high) / 2.0f;
      w.lblval1[i].ForeColor = kRed;
    } else {
      const std::optional<float> point = measureRECDPoint(f);
      if (!point) {
        stopRECDRun(false);
        return;
      }
      reading = *point;
    }
    // The marker is tested before the division, or a missing reading would appear as -327.7.
    row[i].Caption = reading == kNoReading ? std::string()
                     : reading == 0        ? std::string("0")
                                           : singleText(static_cast<float>(roundHalfEven(reading / 100.0, 1)));
  }
  sendToAnalyzer(cmdSetSourceLevel, {0});
  sendToAnalyzer(cmdSetSignal, {0});
  // Reached only after all ten points; the cancelled and failed paths return earlier and compute
  // no RECD from a partly filled row.
  computeRECD();
  setScreenPointer(kPointerArrow);
}

}  // namespace orvalis::measure
