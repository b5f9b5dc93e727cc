// The DSL and NAL measurement on a Q3K or Q5K: one sequence, pure tone as a
// fast sweep and composite or digital speech as a running curve.
#include "fitting/DslEnvironment.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/MeasurementSequences.h"
#include "fitting/measure/SequenceSide.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

const char* const kTooLow = " Source level is too low...";

// The analyzer curve of the group; the unaided curve is set to custom first.
std::int16_t chooseCurve(const SequenceSide& side) {
  // The returned number is used both to select the curve and to read it, unlike the separate pair
  // on the KL82.
  if (side.group == kGroupAidedGain || side.group == kGroupInsertionGain || side.group == kGroupRealEarSspl) return 1;
  if (side.group == kGroupUnaided) {
    sendToAnalyzer(cmdSetUnaidedCurve, {0});
    side.show(" Setting Unaided to CUSTOM...");
  }
  return 0;
}

void pureTone(const SequenceSide& side) {
  side.fillInputsWithLevel();
  yieldToWindow();
  side.show(" Preparing Q3K Yarvix for the PureTone(fast sweep) measurement...");
  const std::int16_t curve = chooseCurve(side);
  side.show(" Selecting current curve...");
  sendToAnalyzer(cmdSelectCurve, {curve});
  if (side.gain()) {
    sendToAnalyzer(cmdSetGainMode, {1});
    side.show(" Setting to GAIN...");
  } else {
    sendToAnalyzer(cmdSetGainMode, {0});
    side.show(" Setting to SPL...");
  }
  const int setting = dslEnvironment().PureToneMode;
  // Setting 0 gives mode 2 with repeated sweeps; 2 gives mode 4 and any other gives 0, both with
  // one sweep. The level plays no part here, unlike on the KL82 and KL86.
  const std::int16_t mode = setting == 0 ? 2 : setting == 2 ? 4 : 0;
  const bool repeat = setting == 0;
  side.show(" Changing Instrument signal mode...");
  sendToAnalyzer(cmdSetSignalMode, {mode});
  // runQ3K lets level 0 through; with a minimum above 0 it is refused here. Curve, gain and signal
  // mode have been sent by then, but neither the level nor signal on, and runQ3K still sends
  // signal off.
  if (side.level < minimumSourceLevel()) {
    side.show(kTooLow);
    return;
  }
  side.show(" Setting the sound pressure level to " + levelText(side.level));
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(side.level * 100)});
  if (side.realEar()) {
    sendToAnalyzer(cmdSetDistortion, {0});
    side.show(" Setting Distortion OFF...");
  }
  syncAnalyzer();
  yieldToWindow();
  if (side.stop) {
    side.stopRoutine();
    return;
  }
  sendToAnalyzer(cmdSetSignal, {1});
  side.show(" Running the measurement...");
  // One sweep unless repeat is set, then sweeps until side.stop; a stop set beforehand skips even
  // the first.
  do {
    if (side.stop) break;
    syncAnalyzer();
    side.fastSweep(curve);
    side.show(" Displaying measurement ...");
    side.store();
  } while (repeat);
  side.stopRoutine();
}

void composite(const SequenceSide& side) {
  side.fillInputsWithSpectrum();
  side.show(" Starting Composite Signal measurement...");
  const std::int16_t curve = chooseCurve(side);
  sendToAnalyzer(cmdSelectCurve, {curve});
  side.show(" Selecting current curve to run the measurement...");
  // Both speech signals use mode 6 and are told apart by cmdSetCurveSignal, 2 or 3. Plain
  // composite is mode 5 here, not the 1 of the KL82 and KL86.
  switch (side.type) {
    case kAnsiSpeech:
      side.show(" Setting curve to ANSI Digital Speech Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {6});
      sendToAnalyzer(cmdSetCurveSignal, {2});
      break;
    case kIcraSpeech:
      side.show(" Setting curve to ICRA Digital Speech Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {6});
      sendToAnalyzer(cmdSetCurveSignal, {3});
      break;
    case kComposite:
      side.show(" Setting curve to Composite Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {5});
      break;
    default:
      side.show(" Setting curve to PureTone Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {0});
      break;
  }
  // Gain or SPL is set through cmdSetOutputMode as 2 or 1; pureTone uses cmdSetGainMode with 1 or
  // 0, so the words cannot be exchanged.
  if (side.gain()) {
    sendToAnalyzer(cmdSetOutputMode, {2});
    side.show(" Setting to GAIN...");
  } else {
    sendToAnalyzer(cmdSetOutputMode, {1});
    side.show(" Setting to SPL...");
  }
  side.show(" Setting Source Amplitude level ...");
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(side.level * 100)});
  side.show(" Running the measurement...");
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {1});
  yieldToWindow();
  for (;;) {
    if (side.stop) break;
    side.show(" Running the measurement...");
    syncAnalyzer();
    side.currentCurve(curve);
    // A stop set while the read was going on ends the loop before store, so that pass is not kept.
    if (side.stop) break;
    side.show(" Displaying measurement ...");
    side.store();
  }
  side.stopRoutine();
}

}  // namespace

void runQ3K(bool nal) {
  const SequenceSide side = sequenceSide(nal);
  pushHourglassPointer();
  try {
    // The lambda gives the early exits a common end: a refused level, a stop and a finished run
    // all come back to the signal-off command below.
    [&] {
      // Level 0 is not refused here: with a minimum of 40, a level of 30 ends the run and 0 goes
      // on.
      if (side.level < minimumSourceLevel() && side.level != 0) {
        side.show(kTooLow);
        return;
      }
      // No answer is state 0, as the link has always given it.
      const std::int16_t state = replyOrNothing(queryAnalyzer(cmdReadState), 1)[0];
      side.show("Setting the Yarvix Q3K to the requested test mode...");
      setTestState(side.kind, state);
      if (side.stop) {
        side.stopRoutine();
        return;
      }
      sendToAnalyzer(cmdSetAutoMode, {0});
      if (side.type == kComposite || side.type == kIcraSpeech || side.type == kAnsiSpeech) composite(side);
      else pureTone(side);
    }();
    sendToAnalyzer(cmdSetSignal, {0});
  } catch (const std::exception& e) {
    side.panel.Visible = false;
    messageBox(errorText(nal ? "NALTestQ3K_ERROR: " : "DSLTestQ3K_ERROR: ", e, false));
    // Best effort: the analyzer is not left sounding after a failure.
    sendToAnalyzer(cmdSetSignal, {0});
  }
  // Reached after both the normal end and a caught exception, so the pointer pushed at the start
  // is popped once.
  popMousePointer();
}

}  // namespace orvalis::measure
