// The DSL and NAL measurement on a KL82. The two sides keep their own status
// texts and a few steps of their own (table below); the commands and their
// order are shared where the two agree.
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

// Where the DSL and the NAL sequence differ.
struct KL82Texts {
  const char* singleToneOff;
  const char* gainMode;  // nullptr: no text
  // Null for NAL, like gainMode; the mode command is still sent, just without a status line.
  const char* splMode;
  const char* unaidedCustom;
  const char* errorPrefix;
  // Handed to errorText as its last argument: false for DSL, true for NAL.
  bool errorWithNumber;
};
constexpr KL82Texts kDslTexts{" Setting the single Tone off...", "Setting the KL82 to Gain mode...",
                              "Setting the KL82 to SPL mode...", " Setting Unaided to CUSTOM...", "DSLTestKL82_ERROR: ",
                              false};
constexpr KL82Texts kNalTexts{"Setting the single-tone signal off...", nullptr, nullptr,
                              "Setting Unaided curve to CUSTOM...", "NALTestKL82_Error: ", true};

// The word that selects a curve and the number that reads it are not the same on this analyzer:
// unaided is selected with 3 but read as 0, aided gain is selected with 0 but read as 1. Swapping
// the two fields would address another curve.
struct Curve {
  std::int16_t read;    // C, the curve the readers read
  std::int16_t select;  // W, the word of cmdSelectCurve
};

// Not a pure lookup: for the unaided group it also sends cmdSetUnaidedCurve, so it is called once
// per run and before cmdSelectCurve. Groups not named here get 0 for both numbers.
Curve chooseCurve(const SequenceSide& side, const KL82Texts& texts) {
  if (side.group == kGroupAidedGain || side.group == kGroupInsertionGain || side.group == kGroupRealEarSspl) return {1, 0};
  if (side.group == kGroupUnaided) {
    sendToAnalyzer(cmdSetUnaidedCurve, {0});
    side.show(texts.unaidedCustom);
    return {0, 3};
  }
  return {0, 0};
}

struct PureToneMode {
  std::int16_t mode;
  bool repeat;
};

// The high-level case is decided first and overrides the PureToneMode setting. With maxLevel 120,
// a real-ear run at 110 gets mode 4 and one sweep, and so does one at 90, while a DSL run at 100
// falls through to the setting. NAL real-ear SSPL counts as high at any level.
PureToneMode pureToneMode(const SequenceSide& side) {
  const bool high = side.level >= side.maxLevel - 10 || side.level == 90 || (side.nal && side.group == kGroupRealEarSspl);
  if (side.realEar() && high) return {4, false};
  if (dslEnvironment().PureToneMode == 0) return {2, true};
  return {0, false};
}

void sendCompositeSignal(const SequenceSide& side, bool withText) {
  switch (side.type) {
    // Both speech signals share mode 6; the cmdSetCurveSignal that follows tells them apart, 2 for
    // ANSI and 3 for ICRA, so the two commands belong together.
    case kAnsiSpeech:
      if (withText) side.show(" Setting curve to ANSI Digital Speech Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {6});
      sendToAnalyzer(cmdSetCurveSignal, {2});
      break;
    case kIcraSpeech:
      if (withText) side.show(" Setting curve to ICRA Digital Speech Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {6});
      sendToAnalyzer(cmdSetCurveSignal, {3});
      break;
    case kComposite:
      if (withText) side.show(" Setting curve to Composite Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {1});
      break;
    default:
      if (withText) side.show(" Setting curve to PureTone Signal ...");
      sendToAnalyzer(cmdSetSignalMode, {0});
      break;
  }
}

// Gain is 2 and SPL is 1 here, unlike cmdSetGainMode in runKL82, where they are 1 and 0. Only the
// composite routines send it.
void sendOutputScale(const SequenceSide& side) { sendToAnalyzer(cmdSetOutputMode, {static_cast<std::int16_t>(side.gain() ? 2 : 1)}); }

// Each return is true, so runKL82 goes on to switch the signal off after a stop or a refused level
// too.
bool dslPureTone(const SequenceSide& side) {
  side.fillInputsWithLevel();
  yieldToWindow();
  side.show(" Preparing KL82 for PureTone(fast sweep) measurement...");
  const PureToneMode mode = pureToneMode(side);
  // runKL82 lets level 0 through, so this second test is what stops a sweep at 0 when the minimum
  // is above it. It comes before the level, curve and signal commands, so none of them goes out.
  if (side.level < minimumSourceLevel()) {
    side.show(kTooLow);
    return true;
  }
  side.show(" Setting the sound pressure level to " + levelText(side.level));
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(side.level * 100)});
  syncAnalyzer();
  const Curve curve = chooseCurve(side, kDslTexts);
  sendToAnalyzer(cmdSelectCurve, {curve.select});
  side.show(" Selecting current curve...");
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignalMode, {mode.mode});
  syncAnalyzer();
  yieldToWindow();
  if (side.stop) {
    side.stopRoutine();
    return true;
  }
  side.show(" Running the measurement...");
  sendToAnalyzer(cmdSetSignal, {1});
  syncAnalyzer();
  side.show(" Starting measurement...");
  if (side.gain()) side.readMeasurementWord(true);
  // Without repeat this is one sweep, and a stop already set skips even that one. With repeat,
  // side.stop is the only normal way out.
  do {
    if (side.stop) break;
    side.fastSweep(curve.read);
    side.show(" Displaying measurement in DSL Test...");
    side.store();
  } while (mode.repeat);
  side.stopRoutine();
  return true;
}

bool dslComposite(const SequenceSide& side) {
  side.fillInputsWithSpectrum();
  side.show(" Starting Composite Signal measurement...");
  if (side.level >= minimumSourceLevel()) side.show(" Setting the sound pressure level to " + levelText(side.level));
  Curve curve = chooseCurve(side, kDslTexts);
  // The number for reading comes from findCurveSelectionForGroup and replaces the one from
  // chooseCurve; only the select word, and the unaided command sent on the way, are kept.
  curve.read = findCurveSelectionForGroup(side.group);
  sendToAnalyzer(cmdSelectCurve, {curve.select});
  side.show(" Selecting current curve to run the measurement...");
  sendCompositeSignal(side, true);
  sendOutputScale(side);
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(side.level * 100)});
  side.show(" Setting Source Amplitude level ...");
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {1});
  side.show(" Setting curve signal on...");
  syncAnalyzer();
  if (side.gain()) side.readMeasurementWord(true);
  yieldToWindow();
  for (;;) {
    if (side.stop) break;
    side.show(" Running the measurement...");
    side.currentCurve(curve.read);
    // Stop is tested again after the read, because it may have been set meanwhile; that pass is
    // then not stored.
    if (side.stop) break;
    side.show(" Displaying measurement in DSL Test...");
    side.store();
  }
  side.stopRoutine();
  return true;
}

// Works like dslPureTone in another order: signal mode and level go out first, then the curve,
// then the signal mode once more.
bool nalPureTone(const SequenceSide& side) {
  side.fillInputsWithLevel();
  yieldToWindow();
  side.show(" Starting Pure Tone measurement...");
  const PureToneMode mode = pureToneMode(side);
  sendToAnalyzer(cmdSetSignalMode, {mode.mode});
  side.show(" Setting the sound pressure level to " + levelText(side.level));
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(side.level * 100)});
  const Curve curve = chooseCurve(side, kNalTexts);
  sendToAnalyzer(cmdSelectCurve, {curve.select});
  side.show("Selecting the current curve to test...");
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignalMode, {mode.mode});
  side.show("Setting the KL82 Operating mode...");
  syncAnalyzer();
  // NAL reads the word with false and before the signal is on; dslPureTone reads it with true and
  // after.
  if (side.gain()) side.readMeasurementWord(false);
  yieldToWindow();
  if (side.stop) {
    side.stopRoutine();
    return false;  // leaves without the closing commands
  }
  sendToAnalyzer(cmdSetSignal, {1});
  side.show("Setting the measurement signal On...");
  syncAnalyzer();
  side.show("Running the PureTone measurement...");
  do {
    if (side.stop) break;
    side.fastSweep(curve.read);
    side.store();
    side.show("Displaying the measurement in NAL test...");
  } while (mode.repeat);
  side.stopRoutine();
  return true;
}

bool nalComposite(const SequenceSide& side) {
  side.fillInputsWithSpectrum();
  side.show(" Prepairing Composite Signal measurement...");
  Curve curve = chooseCurve(side, kNalTexts);
  curve.read = findCurveSelectionForGroup(side.group);
  sendToAnalyzer(cmdSelectCurve, {curve.select});
  side.show("Selecting the current curve to test...");
  sendCompositeSignal(side, false);
  sendOutputScale(side);
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(side.level * 100)});
  side.show("Setting the source amplitude level...");
  if (side.gain()) side.readMeasurementWord(false);
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {1});
  side.show("Setting the measurement signal On...");
  syncAnalyzer();
  yieldToWindow();
  for (;;) {
    if (side.stop) break;
    side.show(" Running the measurement...");
    side.currentCurve(curve.read);
    if (side.stop) break;
    side.store();
  }
  side.show("Displaying the measurement in NAL test...");
  side.stopRoutine();
  return true;
}

}  // namespace

// Both sides share the level check, the test state and the gain mode, then part into four routines
// by side and signal type. The lambda lets a step return early while the closing stays in one
// place: true runs it, false skips it.
void runKL82(bool nal) {
  const SequenceSide side = sequenceSide(nal);
  const KL82Texts& texts = nal ? kNalTexts : kDslTexts;
  pushHourglassPointer();
  try {
    const bool closing = [&] {
      // Level 0 is exempt: with a minimum of 40, a level of 30 is refused before the state is
      // queried, while 0 goes on.
      if (side.level < minimumSourceLevel() && side.level != 0) {
        side.show(kTooLow);
        return true;
      }
      // No answer is state 0, as the link has always given it.
      const std::int16_t state = replyOrNothing(queryAnalyzer(cmdReadState), 1)[0];
      if (!nal) side.show("Setting the KL82 to the requested test mode...");
      setTestState(side.kind, state);
      if (nal) side.show("Setting the KL82 to the requested test mode...");
      sendToAnalyzer(cmdSetSingleTone, {0});
      side.show(texts.singleToneOff);
      if (side.stop) {
        side.stopRoutine();
        return true;
      }
      if (side.gain()) {
        if (texts.gainMode) side.show(texts.gainMode);
        sendToAnalyzer(cmdSetGainMode, {1});
      } else {
        if (texts.splMode) side.show(texts.splMode);
        sendToAnalyzer(cmdSetGainMode, {0});
      }
      const bool speechLike = side.type == kComposite || side.type == kIcraSpeech || side.type == kAnsiSpeech;
      if (nal) return speechLike ? nalComposite(side) : nalPureTone(side);
      return speechLike ? dslComposite(side) : dslPureTone(side);
    }();
    if (closing) {
      sendToAnalyzer(cmdSetSignal, {0});
      if (nal) syncAnalyzer();
      setScreenPointer(kPointerDefault);
    }
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    side.panel.Visible = false;
    messageBox(errorText(texts.errorPrefix, e, texts.errorWithNumber));
    // Best effort: the analyzer is not left sounding after a failure.
    sendToAnalyzer(cmdSetSignal, {0});
  }
  // Balances pushHourglassPointer for the normal and the caught-error path alike; a return from
  // runKL82 itself further up would leave the push unmatched.
  popMousePointer();
}

}  // namespace orvalis::measure
