// The DSL and NAL measurement on a KL86: the analyzer is brought to the test
// state through its main state, then a pure-tone sweep or a running composite
// curve; the run ends by switching the signal off and releasing the port.
#include "fitting/DslEnvironment.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/MeasurementSequences.h"
#include "fitting/measure/SequenceSide.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

// Where the DSL and the NAL sequence differ.
struct KL86Side {
  const char* displayText;
  const char* errorPrefix;
};
constexpr KL86Side kDsl{"Displaying the measurement in DSL test...", "DSLTestKL86_Error: "};
constexpr KL86Side kNal{"Displaying the measurement in NAL test...", "NALTestKL86_Error: "};

// One number serves both cmdSelectCurve and the reads here: 8 for aided gain, insertion gain and
// real-ear SSPL, 0 for the rest, unaided included.
std::int16_t curveNumber(const SequenceSide& side) {
  return side.group == kGroupAidedGain || side.group == kGroupInsertionGain || side.group == kGroupRealEarSspl ? 8 : 0;
}

// A level of 65 goes out as 6500. The largest whole level that still fits the 16-bit word is 327.
std::int16_t hundredths(std::int16_t level) { return static_cast<std::int16_t>(level * 100); }

// True: go on to Finish.
bool dslPureTone(const SequenceSide& side, std::int16_t curve) {
  side.fillInputsWithLevel();
  yieldToWindow();
  side.show(" Starting Pure Tone measurement...");
  const int setting = dslEnvironment().PureToneMode;
  // Settings 0 and 2 both give mode 4 and the others give 0. The DSL sweep does not repeat on this
  // analyzer, so setting 0 does not lead to mode 2 as it can in nalPureTone.
  std::int16_t word = (setting == 0 || setting == 2) ? 4 : 0;
  // Near the maximum, or at 90, a real-ear run gets mode 4 whatever the setting. With maxLevel 120
  // that means 90 and everything from 110 up, but not 100.
  if (side.realEar() && (side.level >= side.maxLevel - 10 || side.level == 90)) word = 4;
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignalMode, {word});
  syncAnalyzer();
  side.show(" Setting the sound pressure level to " + levelText(side.level));
  sendToAnalyzer(cmdSetSourceLevel, {hundredths(side.level)});
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignalMode, {word});
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {1});
  syncAnalyzer();
  yieldToWindow();
  yieldToWindow();
  // The signal is already on here, so a stop has to return true: finish then switches it off.
  if (side.stop) {
    side.stopRoutine();
    return true;
  }
  side.fastSweep(curve);
  side.stopRoutine();
  side.store();
  side.show(kDsl.displayText);
  return true;
}

bool nalPureTone(const SequenceSide& side, std::int16_t curve) {
  side.fillInputsWithLevel();
  yieldToWindow();
  side.show(" Starting Pure Tone measurement...");
  std::int16_t word = 0;
  bool repeat = false;
  // Real-ear SSPL takes mode 4 at any level, which the DSL rule does not do. Only when this branch
  // does not apply can setting 0 choose the repeating mode 2.
  if (side.realEar() && (side.level >= side.maxLevel - 10 || side.group == kGroupRealEarSspl || side.level == 90)) {
    word = 4;
  } else if (dslEnvironment().PureToneMode == 0) {
    word = 2;
    repeat = true;
  }
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignalMode, {word});
  side.show(" Setting the sound pressure level to " + levelText(side.level));
  syncAnalyzer();
  sendToAnalyzer(cmdSetSourceLevel, {hundredths(side.level)});
  sendToAnalyzer(cmdSelectCurve, {curve});
  wait100ms();
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignalMode, {word});
  if (side.gain()) side.readMeasurementWord(false);
  // A NALrefMicrophone of 1 limits the run to one sweep; the mode word already sent stays as it
  // is.
  if (dslEnvironment().NALrefMicrophone == 1) repeat = false;
  yieldToWindow();
  if (side.stop) {
    side.stopRoutine();
    return false;
  }
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {1});
  syncAnalyzer();
  do {
    if (side.stop) break;
    side.fastSweep(curve);
    side.store();
    side.show(kNal.displayText);
  } while (repeat);
  side.stopRoutine();
  return true;
}

bool composite(const SequenceSide& side, std::int16_t curve) {
  side.fillInputsWithSpectrum();
  side.show(" Starting Composite measurement...");
  // Each signal has a mode word of its own here, 1, 6 or 7, so no cmdSetCurveSignal follows as on
  // the KL82.
  std::int16_t word = 1;
  const char* text = "Setting the curve to Composite Signal";
  if (side.type == kAnsiSpeech) {
    word = 6;
    text = "Setting the curve to ANSI Digital Speech Signal";
  } else if (side.type == kIcraSpeech) {
    word = 7;
    text = "Setting the curve to ICRA Digital Speech Signal";
  }
  side.show(text);
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignalMode, {word});
  if (side.nal) wait100ms();
  else syncAnalyzer();
  // Only real-ear runs send cmdSelectCurve; elsewhere the number is used just for the reads.
  if (side.realEar()) {
    syncAnalyzer();
    sendToAnalyzer(cmdSelectCurve, {curve});
    syncAnalyzer();
    if (side.group == kGroupRealEarSspl) {
      syncAnalyzer();
      sendToAnalyzer(cmdSetSignalMode, {word});
    }
    side.show("Setting the current curve to test...");
  }
  if (side.nal) wait100ms();
  syncAnalyzer();
  sendToAnalyzer(cmdSetSourceLevel, {hundredths(side.level)});
  side.show("Setting the source Amplitude level...");
  // The sides differ in when the word is read: DSL turns the signal on first and reads with true,
  // NAL reads with false and then turns it on.
  if (!side.nal) {
    syncAnalyzer();
    sendToAnalyzer(cmdSetSignal, {1});
    side.show("Setting the measurement signal On...");
    syncAnalyzer();
    if (side.gain()) side.readMeasurementWord(true);
  } else {
    if (side.gain()) side.readMeasurementWord(false);
    syncAnalyzer();
    sendToAnalyzer(cmdSetSignal, {1});
    side.show("Setting the measurement signal On...");
  }
  while (!side.stop) {
    side.show(" Running the measurement...");
    side.currentCurve(curve);
    // A read the operator stopped or cancelled stores nothing.
    if (side.stop) break;
    side.store();
  }
  side.show(side.nal ? kNal.displayText : kDsl.displayText);
  side.stopRoutine();
  return true;
}

// On both sides the port is released only after the signal-off command, which still has to go out
// over it. The DSL side also puts its button back to START and the idle colour.
void finish(const SequenceSide& side) {
  if (!side.nal) {
    side.panel.Visible = false;
    fittingWindowModel().measDSLButton = "START";
    fittingMeasurement().panels.measDSLButtonColour = kIdleButtonColour;
    sendToAnalyzer(cmdSetSignal, {0});
  } else {
    sendToAnalyzer(cmdSetSignal, {0});
    side.panel.Visible = false;
  }
  releaseAnalyzerPort();
  setScreenPointer(kPointerDefault);
}

}  // namespace

// A run has three stages: reach the first state, move to the target state, then hand over to one
// measuring routine. True from the lambda leads to finish; false goes past it.
void runKL86(bool nal) {
  const SequenceSide side = sequenceSide(nal);
  setScreenPointer(kPointerHourglass);
  try {
    const bool finishing = [&] {
      if (side.level < minimumSourceLevel() && side.level != 0) {
        side.show(" Source level is too low...");
        return true;
      }
      // No answer is state 0, as the link has always given it.
      const std::int16_t state = replyOrNothing(queryAnalyzer(cmdReadState), 1)[0];
      std::int16_t first = 1;
      // An analyzer already in a suitable state is left there: 6 or 23 for the real ear, 1
      // otherwise. From any other state it goes through the main state first, and so it does after
      // a missing answer, which counts as 0.
      if (side.realEar()) {
        first = 6;
        if (state != 6 && state != 23) ExitToMainState();
      } else if (state != 1) {
        ExitToMainState();
      }
      wait300ms();
      sendToAnalyzer(cmdSetState, {first, 0});
      syncAnalyzer();
      syncAnalyzer();
      if (side.stop) {
        side.stopRoutine();
        return false;
      }
      // The state is set in two steps. With realEar() true, kRealEarSpl gets 6 first and then 23
      // here, while kRealEarGain is sent 6 both times.
      const std::int16_t target = side.kind == kRealEarGain ? 6 : side.kind == kRealEarSpl ? 23 : 1;
      sendToAnalyzer(cmdSetState, {target, 0});
      syncAnalyzer();
      sendToAnalyzer(cmdSetGainMode, {static_cast<std::int16_t>(side.gain() ? 1 : 0)});
      syncAnalyzer();
      const std::int16_t curve = curveNumber(side);
      if (side.type == kComposite || side.type == kIcraSpeech || side.type == kAnsiSpeech) return composite(side, curve);
      return nal ? nalPureTone(side, curve) : dslPureTone(side, curve);
    }();
    if (finishing) finish(side);
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    // An exception in the lambda bypasses finish, so the DSL button is reset here as well.
    if (!nal) {
      fittingWindowModel().measDSLButton = "START";
      fittingMeasurement().panels.measDSLButtonColour = kIdleButtonColour;
    }
    side.panel.Visible = false;
    messageBox(errorText(nal ? "NALTestKL86_Error: " : "DSLTestKL86_Error: ", e, true));
    // Best effort: signal off and the port released after a failure.
    sendToAnalyzer(cmdSetSignal, {0});
    releaseAnalyzerPort();
  }
}

}  // namespace orvalis::measure
