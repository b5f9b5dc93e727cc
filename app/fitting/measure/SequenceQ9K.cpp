// The DSL and NAL measurement on a Q9K: composite and digital-speech running
// curves, a coupler pure-tone sweep, and the real-ear pure tone measured
// frequency by frequency; the run ends by releasing the analyzer port.
#include <array>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/MeasurementSequences.h"
#include "fitting/measure/SequenceSide.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

// Where the DSL and the NAL sequence differ.
struct Q9KSide {
  int stateWaits;            // 300 ms waits before and after the state command
  int syncsAfterState;
  int couplerGainWaits;      // 100 ms waits after the gain/SPL display, coupler pure tone
  int couplerReadingWaits;   // 300 ms waits before the coupler pure-tone reading
  const char* displayText;
  const char* errorPrefix;
};
constexpr Q9KSide kDsl{2, 1, 1, 3, "Displaying the measurement in DSL Test...", "DSLTestQ9K_Error: "};
constexpr Q9KSide kNal{3, 2, 2, 2, "Displaying the measurement in NAL Test...", "NALTestQ9K_Error: "};

// Third-octave steps in Hz. The NAL real-ear run starts at index 3, which is 250, and ends at
// index 18, which is 8000.
constexpr std::array<std::int16_t, 19> kNalBands{125,  160,  200,  250,  315,  400,  500,  630,  800, 1000,
                                                 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};

// Levels go to the analyzer in hundredths: 65 becomes 6500. The result has to fit 16 bits, so the
// highest level this can carry is 327, as 32700.
std::int16_t hundredths(std::int16_t level) { return static_cast<std::int16_t>(level * 100); }

void waits300(int n) {
  for (int i = 0; i < n; ++i) wait300ms();
}
void waits100(int n) {
  for (int i = 0; i < n; ++i) wait100ms();
}

// One pass of a running curve: read and store (DSL: with its text each pass).
void runningLoop(const SequenceSide& side, const Q9KSide& texts, const char* runningText) {
  // side.stop is a reference into the shared measurement state, so a stop requested while
  // currentCurve runs is seen by the test after the read and ends the loop.
  while (!side.stop) {
    side.show(runningText);
    side.currentCurve(0);
    // A read the operator stopped or cancelled stores nothing.
    if (side.stop) break;
    side.store();
    if (!side.nal) side.show(texts.displayText);
  }
  if (side.nal) side.show(texts.displayText);
  side.stopRoutine();
}

// Sets frequency, output mode, gain mode, source level and signal in that order, then stays in
// runningLoop until a stop. It returns true even then, so runQ9K still calls finish after the stop
// routine has run.
bool composite(const SequenceSide& side, const Q9KSide& texts) {
  side.fillInputsWithSpectrum();
  side.show(" Prepairing Composite Signal measurement...");
  if (side.realEar()) {
    sendToAnalyzer(cmdSetAutoMode, {1});
    side.show("Setting Q9K to automatic mode...");
    wait100ms();
  }
  sendToAnalyzer(cmdSetFrequency, {0});
  side.show("Setting instrument to Composite mode...");
  if (side.nal) {
    syncAnalyzer();
    sendToAnalyzer(cmdSetSourceLevel, {hundredths(side.level)});
    side.show("Setting Source amplitude level...");
    syncAnalyzer();
  }
  if (side.gain()) {
    side.show("Setting to GAIN...");
    sendToAnalyzer(cmdSetOutputMode, {2});
  } else {
    side.show("Setting to SPL...");
    // Output mode is 2 for gain, 0 for real-ear SPL and 1 for coupler SPL. The gain mode sent next
    // is a separate setting: 1 for gain, 0 for SPL.
    sendToAnalyzer(cmdSetOutputMode, {static_cast<std::int16_t>(side.realEar() ? 0 : 1)});
  }
  wait100ms();
  side.show(side.gain() ? "Setting to GAIN..." : "Setting to SPL...");
  sendToAnalyzer(cmdSetGainMode, {static_cast<std::int16_t>(side.gain() ? 1 : 0)});
  wait100ms();
  syncAnalyzer();
  sendToAnalyzer(cmdSetSourceLevel, {hundredths(side.level)});
  side.show("Setting Source amplitude level...");
  syncAnalyzer();
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {1});
  side.show("Setting the signal on...");
  if (!side.nal) {
    syncAnalyzer();
    wait100ms();
  }
  yieldToWindow();
  runningLoop(side, texts, " Running the Composite Signal measurement on Q9K...");
  return true;
}

// Sends the signal type and level in one parameter command, where composite uses separate ones,
// and then repeats reads in runningLoop.
bool digitalSpeech(const SequenceSide& side, const Q9KSide& texts) {
  side.fillInputsWithSpectrum();
  side.show(" Starting DSIN Test measurement...");
  std::int16_t speech = 1;
  if (side.type == kIcraSpeech) {
    speech = 0;
    side.show("Setting curve to ICRA Digital Speech Signal...");
  } else {
    side.show("Setting curve to ANSI Digital Speech Signal...");
  }
  // ANSI speech at level 65 goes out as 17, 1, 6500, 0, 0; for ICRA speech the second word is 0.
  sendToAnalyzer(cmdSetSignalParameters, {17, speech, hundredths(side.level), 0, 0});
  syncAnalyzer();
  side.show(side.gain() ? "Setting to GAIN..." : "Setting to SPL...");
  sendToAnalyzer(cmdSetOutputMode, {static_cast<std::int16_t>(side.gain() ? 2 : 1)});
  syncAnalyzer();
  yieldToWindow();
  runningLoop(side, texts, " Running the DSIN measurement on Q9K...");
  return true;
}

// Takes one sweep instead of a running loop. A stop seen before the sweep runs the stop routine
// and returns false, which makes runQ9K skip finish.
bool couplerPureTone(const SequenceSide& side, const Q9KSide& texts) {
  sendToAnalyzer(cmdSetFrequency, {100});
  syncAnalyzer();
  wait100ms();
  syncAnalyzer();
  side.show(" Setting the sound pressure level to " + levelText(side.level));
  sendToAnalyzer(cmdSetSourceLevel, {hundredths(side.level)});
  wait100ms();
  side.show(side.gain() ? "Setting to GAIN mode..." : "Setting to SPL mode...");
  sendToAnalyzer(cmdSetGainMode, {static_cast<std::int16_t>(side.gain() ? 1 : 0)});
  waits100(texts.couplerGainWaits);
  yieldToWindow();
  sendToAnalyzer(cmdAction16);
  if (side.stop) {
    side.stopRoutine();
    return false;
  }
  waits300(texts.couplerReadingWaits);
  syncAnalyzer();
  side.fastSweep(0);
  side.show(texts.displayText);
  if (side.nal) side.stopRoutine();
  side.store();
  sendToAnalyzer(cmdSetSourceLevel, {0});
  return true;
}

// Reads one frequency at a time into a local curve and copies it to side.measured after the last
// one, so a stop, a lost analyzer or a run without readings leaves the earlier curve untouched.
// The operator's stop returns false; the other exits return true so that finish releases the port.
bool realEarPureTone(const SequenceSide& side, const Q9KSide& texts) {
  if (StillUnLevelled()) {
    const BoxAnswer answer =
        messageBox("Do you still want to continue the measurement without Levelling the analyzer? "
                   "(This might cause you to get an invalid curve, in RE PureTone mode)",
                   BoxButtons::YesNo);
    // Declining ends the run before any pure-tone setting is sent, and true still takes it through
    // finish.
    if (answer == BoxAnswer::No) return true;
  }
  sendToAnalyzer(cmdOption52, {1});
  sendToAnalyzer(cmdSetFrequency, {100});
  side.show("Setting the analyzer to PureTone mode...");
  if (side.nal) wait100ms();
  else wait300ms();
  // The run's own curve: each measured frequency fills its slot, nothing else.
  SlotCurve curve = FittingMeasurementState::filled(side.marker);
  side.show(side.gain() ? "Setting to GAIN mode..." : "Setting to SPL mode...");
  sendToAnalyzer(cmdSetGainMode, {static_cast<std::int16_t>(side.gain() ? 1 : 0)});
  wait100ms();
  sendToAnalyzer(cmdSetSignal, {1});
  side.show("Starting the signal...");
  if (!side.nal) syncAnalyzer();
  // NAL covers indexes 3 to 18 of kNalBands, 16 frequencies; DSL covers indexes 0 to 9 of the
  // shell's graph frequencies, 10 of them.
  const int first = side.nal ? 3 : 0;
  const int last = side.nal ? 18 : 9;
  int readings = 0;
  bool lost = false;
  for (int index = first; index <= last && !lost; ++index) {
    if (side.stop) {
      side.stopRoutine();
      return false;
    }
    side.show("Making a single freq measurement...");
    const std::int16_t frequency = side.nal ? kNalBands[static_cast<std::size_t>(index)]
                                            : shellTables().graphFrequencies[static_cast<std::size_t>(index)];
    // Cleared before each read so that the flag tested below belongs to this frequency and not to
    // an earlier read.
    fittingMeasurement().lastReadLost = false;
    // The two readers are addressed differently: NAL takes the frequency itself, DSL its index in
    // the table.
    const float value = side.nal ? applySignalNAL(frequency) : applySignalDSL(static_cast<std::int16_t>(index));
    lost = fittingMeasurement().lastReadLost;
    if (lost) break;
    // A frequency without a reading does not end the run: its slot gets the marker. One real value
    // in the whole range is enough for the curve to be kept.
    if (value != kNoReading) ++readings;
    const std::int16_t slot = findNALMeasuredFREQUENCYIndex(frequency);
    curve[static_cast<std::size_t>(slot)] = value == kNoReading ? side.marker : value;
  }
  if (lost || readings == 0) {
    // A run that lost the analyzer or read nothing is no measurement: the
    // curve stored before stays, and the operator is told why.
    side.stopRoutine();
    side.show("Measurement failed.");
    messageBox(lost ? "The measurement failed: the analyzer stopped answering. The stored curve was kept."
                    : kNoReadingText);
    sendToAnalyzer(cmdSetSourceLevel, {0});
    return true;
  }
  // measured is a reference, so this writes the shared curve although side is const. It must come
  // before store, which inspects side.measured to decide whether there is a measurement.
  side.measured = curve;
  if (side.nal) {
    side.show(texts.displayText);
    side.stopRoutine();
  } else {
    side.stopRoutine();
    side.show(texts.displayText);
  }
  side.store();
  sendToAnalyzer(cmdSetSourceLevel, {0});
  return true;
}

// Ends a run that was not broken off by a false result or an exception. The START button is reset
// for DSL alone; hiding the panel, releasing the port and restoring the pointer apply to both.
void finish(const SequenceSide& side) {
  side.panel.Visible = false;
  if (!side.nal) {
    fittingWindowModel().measDSLButton = "START";
    fittingMeasurement().panels.measDSLButtonColour = kIdleButtonColour;
  }
  releaseAnalyzerPort();
  setScreenPointer(kPointerDefault);
}

}  // namespace

// Reads the analyzer's state, brings it to the state the measurement type needs and hands over to
// one of the four measurements above. The lambda's result says whether finish still has to run:
// its own stop exit returns false after calling the stop routine. Exceptions from any of these
// steps end in the one handler below.
void runQ9K(bool nal) {
  const SequenceSide side = sequenceSide(nal);
  const Q9KSide& texts = nal ? kNal : kDsl;
  setScreenPointer(kPointerHourglass);
  try {
    const bool finishing = [&] {
      // Level 0 is exempt from the minimum. Other levels below it end the run here, before the
      // analyzer is contacted.
      if (side.level < minimumSourceLevel() && side.level != 0) {
        side.show(" Source level is too low...");
        return true;
      }
      // No answer is state 0, as the link has always given it.
      const std::int16_t state = replyOrNothing(queryAnalyzer(cmdReadState), 1)[0];
      syncAnalyzer();
      if (side.stop) {
        side.stopRoutine();
        return false;
      }
      const bool speech = side.type == kIcraSpeech || side.type == kAnsiSpeech;
      std::int16_t target = 1;
      if (speech) {
        target = 17;
        if (state != 17) ExitToMainState();
      } else if (side.realEar()) {
        target = 6;
        // Real ear accepts 6 or 23 as a suitable starting state and skips ExitToMainState, but the
        // state command below sends 6 in both cases.
        if (state != 6 && state != 23) ExitToMainState();
      } else if (state != 1) {
        ExitToMainState();
      }
      waits300(texts.stateWaits);
      side.show("Setting the Q9K-state to test environment...");
      syncAnalyzer();
      syncAnalyzer();
      sendToAnalyzer(cmdSetState, {target, 0});
      for (int i = 0; i < texts.syncsAfterState; ++i) syncAnalyzer();
      waits300(texts.stateWaits);
      if (side.type == kComposite) return composite(side, texts);
      if (speech) return digitalSpeech(side, texts);
      side.fillInputsWithLevel();
      yieldToWindow();
      side.show(" Prepairing Q9K for Pure Tone  measurement...");
      if (!side.nal) yieldToWindow();
      return side.realEar() ? realEarPureTone(side, texts) : couplerPureTone(side, texts);
    }();
    if (finishing) finish(side);
  } catch (const std::exception& e) {
    // The pointer, the DSL button and the panel are put back before the message box opens, so the
    // window does not look busy while the box waits for an answer.
    setScreenPointer(kPointerDefault);
    if (!nal) {
      fittingWindowModel().measDSLButton = "START";
      fittingMeasurement().panels.measDSLButtonColour = kIdleButtonColour;
    }
    side.panel.Visible = false;
    messageBox(errorText(texts.errorPrefix, e, true));
    // Best effort: signal off and the port released after a failure.
    sendToAnalyzer(cmdSetSignal, {0});
    releaseAnalyzerPort();
  }
}

}  // namespace orvalis::measure
