/*
 * Reads a directional test from the connected analyzer into a PolarTestSession, and levels the
 * analyzer on request. A measurement first identifies the instrument and clears its opening
 * screens, then reads the ear, the kind of values and the curve settings, and last the curve
 * blocks, whose decoding depends on those settings. Replies pass through one shared buffer, so
 * each is decoded before the next exchange. Measuring and leveling share a running flag, so
 * neither starts while the other is at work. A fetch is built up in a separate session and
 * replaces the operator's session only if it holds data.
 */
#include "coupler/directional/PolarMeasurement.h"
#include "coupler/CommunicationRetry.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "coupler/CouplerTestState.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis::directional {

namespace {

// Marks a word for which the analyzer has no value. It must be tested before any scaling, or it
// would turn into a plausible number such as -327.68.
constexpr std::int16_t kReplyNoValue = -32768;

// Turns a read past the end of a reply into an error that GetPolarTest reports, instead of
// undefined behavior on the span.
std::int16_t wordAt(std::span<const std::int16_t> words, std::size_t i) {
  if (i >= words.size()) throw NumberedError(9, "Subscript out of range");
  return words[i];
}

// Fixed-point word to a value with two decimals: 1234 becomes 12.34.
float hundredths(std::int16_t v) { return static_cast<float>(roundHalfEven(v / 100.0, 2)); }

// Angles come in 64ths and are kept as whole numbers: 5760 becomes 90, and 100 (1.5625) becomes 2.
std::int16_t sixtyFourths(std::int16_t v) { return static_cast<std::int16_t>(roundHalfEven(v / 64.0)); }

int port() { return shellState().analyzerPortIndex; }

// The reply words of the last exchange.
// The data words of the last reply read with `readWithRetry`: only as many as
// came, so a decoder that wants more meets the end of the reply, not the
// checksum word and the zeros after it.
int lastReplyWords = 0;
// A view into the shared buffer, not a copy: the next exchange changes what it shows. The clamp
// keeps the length within the buffer whatever count was recorded.
std::span<const std::int16_t> reply() {
  return {replyBuffer().data(), static_cast<std::size_t>(std::clamp(lastReplyWords, 0, replyBufferWords))};
}

// The analyzer's own opening screens: an error message (21) or a menu (22).
// True when the operator chose to leave the analyzer as it is.
bool handleAnalyzerScreen(std::int16_t state) {
  std::string prompt;
  if (state == kErrorMessageState) {
    prompt = std::string("The connected analyzer is ") + "displaying an error message. Click 'OK' to clear the message " +
             "and continue. To cancel the operation and leave the message " +
             "on the analyzer, click 'Cancel'. You may not be able to " +
             "perform measurements until the message is cleared. ";
  } else if (state == kMenuScreenState) {
    prompt = std::string("The connected analyzer is ") + "in menu screen Click 'OK' to exit " +
             "from it and continue. To cancel the operation and leave the analyzer " +
             "in the menu screen, click 'Cancel'. You may not be able to " +
             "perform measurements until you exit from the menu screen. ";
  } else {
    // Any other state needs no question, and the caller carries on.
    return false;
  }
  if (messageBox(prompt, BoxButtons::OKCancel) != BoxAnswer::OK) return true;
  // Leaving the screen: [state, -1] and a sync; failures are ignored.
  sendCommand(cmdSetState, 2, {state, -1}, port());
  sendSyncCommand(port());
  return false;
}

// If the exchange fails or brings fewer than two words, both arguments keep the values they had on
// entry.
void readPolarAnalyzerState(std::int16_t& state, std::int16_t& subState) {
  if (sendCommand(cmdReadState, 0, {}, port()) != linkOk) return;
  if (getReplyData(port()).shortOf(2)) return;
  state = replyBuffer()[0];
  subState = replyBuffer()[1];
}

// Reads one command's reply, offering Retry/Cancel while the link fails.
// False on Cancel.
bool readWithRetry(std::int16_t code, std::initializer_list<std::int16_t> data, int wordsNeeded = 1) {
  return retryExchange(
      [&] {
        if (sendCommand(code, static_cast<std::int16_t>(data.size()), data, port()) != linkOk) return false;
        const ReplyRead read = getReplyData(port());
        // A failed read counts as no words, so reply() comes out empty instead of spanning what an
        // earlier exchange left in the buffer.
        lastReplyWords = read.ok() ? read.wordCount : 0;
        // A reply that arrives but is too short counts as a failed attempt too, so the operator is
        // offered Retry for it as for a dead link.
        return !read.shortOf(wordsNeeded);
      },
      BoxIcon::None, "Can not connect to the analyzer.");
}

bool isQ3KOrQ5K(std::int16_t model) { return model == modelQ3K || model == modelQ5K; }

// Puts the analyzer into the directional test's state unless it is there.
void enterDirectionalState(std::int16_t model, std::int16_t state) {
  // Already there, so nothing is sent. Otherwise only the models named below are switched; for
  // others the call has no effect. A KL86 is first taken back to its main state.
  if (state == kDirectionalState) return;
  if (model == modelKL86) ExitToMainState();
  if (model == modelKL86 || model == modelKL82 || isQ3KOrQ5K(model)) {
    sendCommand(cmdSetState, 2, {kDirectionalState, 0}, port());
    sendSyncCommand(port());
  }
}

}  // namespace

// Created on the first call and kept until the program ends, so the running flag, the model and
// the event hook are common to all callers.
PolarMeasurementContext& polarMeasurementContext() {
  static PolarMeasurementContext context;
  return context;
}

CurveLayout curveLayout(std::int16_t w0) {
  // Three bits of the first header word choose the layout. Only one bit set alone is recognized;
  // none, or a mixture such as 0x0C00, falls to Points64.
  switch (w0 & 0x1C00) {
    case 0x0400: return CurveLayout::Points80;
    case 0x0800: return CurveLayout::Other;
    case 0x1000: return CurveLayout::Custom;
    default: return CurveLayout::Points64;
  }
}

PolarCurveParameters extractRawCurveParameters(std::span<const std::int16_t> words, std::size_t start) {
  // Nine words are taken from start on, so a block read with start 1 must hold at least ten words.
  if (start + 8 >= words.size()) throw NumberedError(9, "Subscript out of range");
  PolarCurveParameters p;
  for (std::size_t i = 0; i < 9; ++i) p.headerWords[i] = words[start + i];
  parseCurveParameters(p);
  return p;
}

void parseCurveParameters(PolarCurveParameters& p) {
  const std::int16_t w0 = p.headerWords[0];
  const std::int16_t w1 = p.headerWords[1];
  // Joins bits 3, 4 and 6 of the second word with bit 0 of the first into one case number. With w1
  // = 0x50 and bit 0 of w0 set, s is 80 + 1 = 81, giving signal type 9 and filter 1.
  const int s = (w1 & 0x58) | (w0 & 1);
  const int layoutMask = w0 & 0x1C00;
  // The layout matters only when s is 0: the 0x0400 and 0x0800 layouts then give signal type 6,
  // the rest type 21.
  const int k = layoutMask == 0x0400 ? 1 : layoutMask == 0x0800 ? 2 : 0;
  switch (s) {
    case 0:
      if (k == 0) p.signalType = 21, p.filterType = 2;
      else p.signalType = 6, p.filterType = 0;
      break;
    case 1: case 17: p.signalType = 6, p.filterType = 0; break;
    case 8: p.signalType = 24, p.filterType = 2; break;
    case 64: p.signalType = 23, p.filterType = 2; break;
    case 65: p.signalType = 9, p.filterType = 0; break;
    case 81: p.signalType = 9, p.filterType = 1; break;
    default: p.signalType = 6, p.filterType = 5; break;
  }
  const std::int16_t w7 = p.headerWords[7];
  // Only the low byte counts, and it must equal one of the listed powers of two: 8 gives code 3,
  // while a mixture such as 6 gives 0, the same as no value.
  switch (w7 == kReplyNoValue ? 0 : (w7 & 0xFF)) {
    case 2: p.noiseReductionCode = 1; break;
    case 4: p.noiseReductionCode = 2; break;
    case 8: p.noiseReductionCode = 3; break;
    case 16: p.noiseReductionCode = 4; break;
    default: p.noiseReductionCode = 0; break;
  }
  const std::int16_t w4 = p.headerWords[4];
  // 999 stands for an absent level. Otherwise hundredths are reduced to one decimal: 6500 becomes
  // 65.0.
  p.sourceLevel = w4 == kReplyNoValue ? 999.0f : static_cast<float>(roundHalfEven(w4 / 100.0, 1));
}

bool applyCurveSettingsReply(PolarTestSession& session, int n, std::span<const std::int16_t> r) {
  // n counts from 1 while the arrays count from 0. Twelve words are required because the last
  // setting is read from r[11].
  if (n < 1 || n > kPolarCurves || r.size() < 12) return false;
  // The reply repeats the state and curve number it answers for. One that belongs to another curve
  // is refused before anything is changed.
  if (r[0] != kDirectionalState || r[1] != n) return false;
  PolarCurve& c = session.polarCurves[static_cast<std::size_t>(n - 1)];
  PolarDifference& d = session.polarDifferences[static_cast<std::size_t>(n - 1)];
  const auto set = [&](std::size_t i, auto&& apply) {
    // A setting without a value leaves the field as it was, so the session's initial values show
    // through.
    if (r[i] != kReplyNoValue) apply(r[i]);
  };
  set(8, [&](std::int16_t w) { d.ForwardAngle = sixtyFourths(w); });
  set(9, [&](std::int16_t w) { d.ReverseAngle = sixtyFourths(w); });
  set(5, [&](std::int16_t w) { d.startDelay = w; });
  set(6, [&](std::int16_t w) { d.measurementDelay = w; });
  set(4, [&](std::int16_t w) { c.polarPlotSignal = w == 0 ? 1 : 0; });
  set(3, [&](std::int16_t w) {
    // The raw word is kept beside the plot type derived from it, because polarPointCount later
    // uses it as the number of points.
    c.resolution = w;
    if (w == 0) c.polarPlotType = 3;
    else if (w == 8 || w == 9) c.polarPlotType = 1;
    else if (w == 24 || w == 25) c.polarPlotType = 0;
    else if (w == 72) c.polarPlotType = 2;
    else c.polarPlotType = 10;
  });
  set(10, [&](std::int16_t w) { c.testFrequency = w; });
  set(11, [&](std::int16_t w) { c.isInStimulousMode = w != 0; });
  return true;
}

int polarPointCount(const PolarCurveParameters& p, std::int16_t resolution) {
  // Nine points unless something says otherwise. A Custom layout states its own count in the
  // header; for other layouts a resolution from 1 to kAnglePoints is the count, so 24 gives 24
  // points and 0 stays at nine.
  int count = 9;
  if (curveLayout(p.headerWords[0]) == CurveLayout::Custom) count = p.headerWords[5];
  else if (resolution >= 1 && resolution <= kAnglePoints) count = resolution;
  // The count becomes an index limit into anglePoints, so too large a value must stop here. A
  // negative one, including the no-value word in a Custom header, means no points.
  if (count > kAnglePoints) throw NumberedError(9, "Subscript out of range");
  return count < 0 ? 0 : count;
}

// Fills only the output of each point. It does not clear the empty flags, so outputs alone do not
// make a session count as measured. The header starts at block[1] and the values at block[9].
void decodeOutputBlock(PolarTestSession& session, int curve, std::span<const std::int16_t> block) {
  PolarCurve& c = session.polarCurves[static_cast<std::size_t>(curve)];
  const PolarCurveParameters p = extractRawCurveParameters(block, 1);
  const int count = polarPointCount(p, c.resolution);
  for (int j = 0; j < count; ++j) {
    const std::int16_t v = wordAt(block, static_cast<std::size_t>(9 + j));
    c.anglePoints[static_cast<std::size_t>(j)].output = v == kReplyNoValue ? kNoValueSingle : hundredths(v);
  }
}

void decodeAngleBlock(PolarTestSession& session, int curve, std::span<const std::int16_t> block, bool gain) {
  PolarCurve& c = session.polarCurves[static_cast<std::size_t>(curve)];
  const PolarCurveParameters p = extractRawCurveParameters(block, 1);
  const int count = polarPointCount(p, c.resolution);
  bool data = false;
  for (int j = 0; j < count; ++j) {
    const std::int16_t v = wordAt(block, static_cast<std::size_t>(9 + j));
    PolarPoint& point = c.anglePoints[static_cast<std::size_t>(j)];
    if (v == kReplyNoValue) {
      point.Angle = kNoValue;
    } else if (v == 0) {
      // A zero is stored as a real angle but is no proof of a measurement; a block of nothing but
      // zeros and missing values leaves the curve empty.
      point.Angle = 0;
    } else {
      point.Angle = sixtyFourths(v);
      // Judged by the raw word, not the rounded angle: a word of 20 is stored as 0 and still
      // counts as data.
      data = true;
    }
  }
  c.isGain = gain;
  // Without data the source settings from the header are not taken over, though the points and the
  // gain flag have already been written.
  if (!data) return;
  session.isEmpty = false;
  c.isEmpty = false;
  c.srcLevel = static_cast<std::int16_t>(roundHalfEven(p.sourceLevel));
  c.srcType = p.signalType;
  c.srcFilter = p.filterType;
  c.noiseReduction = p.noiseReductionCode;
}

void decodeDifferenceBlock(PolarTestSession& session, int curve, std::span<const std::int16_t> block) {
  static constexpr int kHighFrequencies[9] = {58, 59, 60, 63, 65, 67, 71, 75, 80};
  PolarDifference& d = session.polarDifferences[static_cast<std::size_t>(curve)];
  const PolarCurveParameters p = extractRawCurveParameters(block, 1);
  bool data = false;
  int count = 0;
  switch (curveLayout(p.headerWords[0])) {
    case CurveLayout::Points80:
      // Seventy-nine values from block[10] on, for 200 to 8000 in steps of 100: j = 1 is 200 and
      // goes to index 0, j = 79 is 8000 and goes to index 78.
      for (int j = 1; j <= 79; ++j) {
        const std::int16_t v = wordAt(block, static_cast<std::size_t>(9 + j));
        DifferencePoint& point = d.frequencyPoints[static_cast<std::size_t>(j - 1)];
        if (v == kReplyNoValue) {
          point = DifferencePoint{};
          continue;
        }
        point.Frequency = static_cast<std::int16_t>((j + 1) * 100);
        point.differenceGain = v == 0 ? 0.0f : hundredths(v);
        if (v != 0) data = true;
      }
      break;
    case CurveLayout::Points64:
      for (int j = 0; j <= 63; ++j) {
        const std::int16_t v = wordAt(block, static_cast<std::size_t>(9 + j));
        DifferencePoint& point = d.frequencyPoints[static_cast<std::size_t>(j)];
        if (v == kReplyNoValue) {
          point = DifferencePoint{};
          continue;
        }
        // Steps of 100 up to j = 54 (5600), then the wider steps of the table: j = 55 is 5800 and
        // j = 63 is 8000.
        const int f = j <= 54 ? j + 2 : kHighFrequencies[j - 55];
        point.Frequency = static_cast<std::int16_t>(f * 100);
        point.differenceGain = hundredths(v);
        if (point.differenceGain != 0.0f) {
          data = true;
          ++count;
        }
      }
      if (data) {
        PolarCurve& c = session.polarCurves[static_cast<std::size_t>(curve)];
        // The source type is inferred from how many points have a nonzero gain: 20 of them give
        // type 23, 40 give type 21. It replaces the type decodeAngleBlock stored for the same
        // curve, so the difference blocks must be decoded after the angle blocks.
        c.srcType = count <= 15 ? 22 : count <= 24 ? 23 : count <= 60 ? 21 : 24;
      }
      break;
    default:
      break;
  }
  if (!data) return;
  session.isEmpty = false;
  d.isEmptyDifference = false;
}

// Returns true only when every block was read. After a Cancel or an error it returns false, and
// whatever was decoded by then stays in the session passed in.
bool GetPolarTest(PolarTestSession& fetched) {
  pushHourglassPointer();
  if (const auto& yield = polarMeasurementContext().letWindowEventsRun) yield();
  try {
    const int p = port();
    // The opening exchanges have no Retry: a failure here throws and ends in the error box below.
    if (sendCommand(cmdReadState, 0, {}, p) != linkOk) throw NumberedError(9002, "Could not read the analyzer's state.");
    const ReplyRead stateRead = getReplyData(p);
    if (stateRead.shortOf(2)) throw NumberedError(stateRead.error, "Could not read the analyzer's state.");
    CouplerTestState& shared = couplerTestState();
    shared.analyzerState = replyBuffer()[0];
    shared.analyzerSubState = replyBuffer()[1];
    if (shared.analyzerState != kDirectionalState) {
      if (sendCommand(cmdSetState, 2, {kDirectionalState, 0}, p) != linkOk)
        throw NumberedError(9002, "Could not set the analyzer's state.");
      // Awaited so the change is through; the reply carries nothing to use.
      (void)getReplyData(p);
      sendSyncCommand(p);
    }
    if (sendCommand(cmdSelectCurve, 1, {0}, p) != linkOk) throw NumberedError(9002, "Could not select the curve.");
    sendSyncCommand(p);

    // The ear, the kind of values and the curve settings are read like the
    // curves: a reply that fails or comes short would file the test under the
    // wrong ear or read gains as levels, so it is asked for again.
    auto cancelled = [] {
      pushArrowPointer();
      return false;
    };
    if (!readWithRetry(cmdReadCurveSetup, {})) return cancelled();
    // Only 1 selects ear 1; any other word is taken as ear 2.
    fetched.SelectedEar = replyBuffer()[0] == 1 ? 1 : 2;
    if (!readWithRetry(cmdReadMeasurement, {})) return cancelled();
    const bool gain = replyBuffer()[0] != 0;
    for (int n = 1; n <= kPolarCurves; ++n) {
      // The settings have to come before the curves, since the resolution stored here decides how
      // many points the output and angle blocks yield.
      if (!readWithRetry(cmdReadParameter, {kDirectionalState, static_cast<std::int16_t>(n)}, 12)) return cancelled();
      applyCurveSettingsReply(fetched, n, reply());
    }

    // Three groups of numbers, for outputs, angles and differences. Subtracting the first number
    // of a group gives the curve's index: 6, 26 and 46 all belong to index 2.
    static constexpr std::int16_t kCurveNumbers[] = {4, 5, 6, 7, 8, 24, 25, 26, 27, 28, 44, 45, 46, 47, 48};
    for (std::int16_t number : kCurveNumbers) {
      if (!readWithRetry(cmdReadCurve, {number}, 9)) return cancelled();
      if (number <= 8) decodeOutputBlock(fetched, number - 4, reply());
      else if (number <= 28) decodeAngleBlock(fetched, number - 24, reply(), gain);
      else decodeDifferenceBlock(fetched, number - 44, reply());
    }
    pushArrowPointer();
    return true;
  } catch (const std::exception& e) {
    pushArrowPointer();
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("GetPolarTest_Error: " + std::to_string(info.number) + " " + info.description);
    return false;
  }
}

bool runPolarTestMeasurement(PolarTestSession& session) {
  PolarMeasurementContext& context = polarMeasurementContext();
  if (context.running) return false;
  // Clears the flag on every way out, including the early returns below and an exception; a flag
  // left set would block measuring and leveling from then on.
  struct RunningFlag {
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
  } running(context.running);

  // The question is asked only when there is something to lose, and before any exchange with the
  // analyzer.
  if (!session.isEmpty &&
      messageBox(std::string("This will overwrite the current test measurements for this particular session. ") +
                     " Do you want to continue?",
                 BoxButtons::YesNo) != BoxAnswer::Yes)
    return false;
  if (context.letWindowEventsRun) context.letWindowEventsRun();

  const int p = port();
  context.polarAnalyzerModel = linkState().identifiedModelCode;
  // A model already known to fit skips the identification; the port is then opened again only if
  // the link is closed or on another port.
  if (!isQ3KOrQ5K(context.polarAnalyzerModel)) {
    context.polarAnalyzerModel = identifyAnalyzer(p);
    if (context.polarAnalyzerModel == modelNone) {
      messageBox("Analyzer can not be found on communication port " + std::to_string(p + 1) + ". " +
                     "Please go to  the 'Yarvix Communication Setup' screen. ",
                 BoxStyle(), "Measurements");
      return false;
    }
    if (isAudiometerModel(context.polarAnalyzerModel)) {
      messageBox(audiometerOnAnalyzerPortText(context.polarAnalyzerModel, p), BoxStyle(), "Measurements");
      return false;
    }
    if (!isQ3KOrQ5K(context.polarAnalyzerModel)) {
      messageBox("The Yarvix Instrument found on communication port " + std::to_string(p + 1) +
                     " doesn't support this test",
                 BoxStyle(), "Measurements");
      return false;
    }
  } else if (!linkState().linkOpen || linkState().currentPortIndex != p) {
    openInstrumentPort(p);
  }

  CouplerTestState& shared = couplerTestState();
  readPolarAnalyzerState(shared.analyzerState, shared.analyzerSubState);
  if (handleAnalyzerScreen(shared.analyzerState)) return false;

  // The fetch fills a fresh session; it replaces the open one only when it
  // brought data, so a failure or a Cancel before any curve loses nothing.
  PolarTestSession fetched;
  InitializePolarTestSession(fetched);
  const bool readThrough = GetPolarTest(fetched);
  // Decided by the data, not by readThrough: a fetch cancelled after an angle or difference block
  // brought data still replaces the session with what it has.
  if (fetched.isEmpty) {
    // An analyzer that has measured no polar curve answers without error;
    // the operator is told so rather than left with an unchanged window.
    if (readThrough) messageBox("The analyzer holds no measured polar curve.", BoxStyle(), "Measurements");
    return false;
  }
  // The operator's current curve survives the replacement, which would otherwise reset it with the
  // rest of the session.
  fetched.currentPolarCurve = session.currentPolarCurve;
  fetched.STATE = kStateNew;
  session = fetched;
  return true;
}

// False only for an audiometer, which has already had its own message, so the caller stops
// quietly. With no analyzer it returns true; the level check that follows then finds none either,
// and the caller shows the unleveled warning.
bool levelAnalyzerPolar() {
  const int p = port();
  const std::int16_t model = identifyAnalyzer(p);
  if (model == modelNone) return true;
  if (isAudiometerModel(static_cast<InstrumentModelCode>(model))) {
    messageBox(audiometerOnAnalyzerPortText(static_cast<InstrumentModelCode>(model), p), BoxStyle(), "LEVELING");
    return false;
  }
  sendCommand(cmdReadState, 0, {}, p);
  // No answer is state 0, as the link has always given it.
  const std::int16_t s = replyOrNothing(getReplyData(p), 1)[0];
  // A Q9K is leveled from its main state and never put into the directional state.
  if (model == modelQ9K) {
    ExitToMainState();
    sendCommand(cmdStartLeveling, 0, {}, p);
    sendSyncCommand(p);
    return true;
  }
  enterDirectionalState(model, s);
  sendSyncCommand(p);
  sendCommand(cmdStartLeveling, 0, {}, p);
  sendSyncCommand(p);
  if (model == modelKL86) {
    // Twenty-one waits, about 6.3 seconds at 300 ms each, come before the last sync for this
    // model.
    for (int i = 0; i < 21; ++i) wait300ms();
    sendSyncCommand(p);
  }
  return true;
}

// Reports false when there is no analyzer, the status reply is missing or an exception occurs, so
// a true result rests on a status that was really read.
bool isAnalyzerLeveledANSI() {
  try {
    const int p = port();
    const std::int16_t model = identifyAnalyzer(p);
    if (model == modelNone) return false;
    sendCommand(cmdReadState, 0, {}, p);
    const std::int16_t s = replyOrNothing(getReplyData(p), 1)[0];
    if (model == modelQ9K) ExitToMainState();
    else enterDirectionalState(model, s);
    sendSyncCommand(p);
    sendCommand(cmdReadLevelStatus, 0, {}, p);
    if (getReplyData(p).shortOf(1)) return false;
    // A status word below 2 counts as leveled; 2 and above do not.
    return replyBuffer()[0] < 2;
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("isAnalyzerLeveledANSI_ERR: " + info.description + ". " + std::to_string(info.number));
    return false;
  }
}

void LevelAnalyzerANSI() {
  PolarMeasurementContext& context = polarMeasurementContext();
  // A second request during a measurement or leveling is dropped without a message.
  if (context.running) return;
  context.running = true;
  try {
    pushHourglassPointer();
    if (!levelAnalyzerPolar()) {
      pushArrowPointer();
      context.running = false;
      return;
    }
    if (isAnalyzerLeveledANSI())
      messageBox(std::string("Analyzer has been successfully  ") + "LEVELED.", BoxStyle(), "LEVELING");
    else
      messageBox(std::string("Analyzer is currently ") + "UNLEVELED! " + "The analyzer was not able to level!",
                 BoxStyle(), "WARNING!");
    pushArrowPointer();
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("LevelAnalyzerANSI_ERR: " + ErrorInfo::from(e).description);
  }
  // Reached after success and after the catch alike; the early return above clears the flag
  // itself.
  context.running = false;
}

}  // namespace orvalis::directional
