#include "coupler/StandardTestRun.h"

#include "coupler/RunProgress.h"

#include <exception>

#include "link/AnalyzerInformation.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "coupler/CommunicationRetry.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "coupler/CouplerTestState.h"
#include "coupler/CurveHeaderDecoder.h"

namespace orvalis {

namespace {

constexpr const char* promptTelecoil = "Put aid in telecoil mode and position for telecoil measurement.";
constexpr const char* promptMicrophone = "Put aid in normal microphone mode and return to normal testing position.";
constexpr const char* promptReferenceGain = "Set Reference Test Gain";

void normalPointer() { setScreenPointer(kPointerDefault); }
void hourglass() { setScreenPointer(kPointerHourglass); }

// A prompt is an OK box; the normal pointer shows while it is open.
void prompt(const char* text) {
  normalPointer();
  messageBox(text, BoxButtons::OK);
  hourglass();
}

}  // namespace

std::optional<TestSequence> testSequenceFor(std::int32_t testState, std::int16_t model) {
  switch (testState) {
    case testStateAnsi87: return TestSequence{"ANSI s3.22 - 87 Test In Progress", 2, 4, 5, StepGroup::A};
    case testStateAnsi92: {
      const bool shortEnd = model == modelQ9K || model == modelQ2K || model == modelQ3K || model == modelQ5K;
      return TestSequence{"ANSI S3.42 - 92 Test In Progress", 12, static_cast<std::uint8_t>(shortEnd ? 2 : 4), 255,
                          StepGroup::B};
    }
    case testStateAnsi96: return TestSequence{"ANSI - 96 Test In Progress", 18, 4, 10, StepGroup::A};
    case testStateIec: return TestSequence{"IEC 118-7, 94 Test In Progress", 3, 2, 5, StepGroup::B};
    case testStateJis: return TestSequence{"JIS Test In Progress", 4, 2, 5, StepGroup::B};
    case testStateAcic: return TestSequence{"CIC Sequence In Progress", 15, 4, 5, StepGroup::A};
    default: return std::nullopt;
  }
}

PollTimer pollTimerFor(std::int16_t model) {
  switch (model) {
    case modelKL82:
    case modelQ3K:
    case modelQ5K:
    case modelKL86: return PollTimer::Timer1;
    case modelQ9K:
    case modelQ2K: return PollTimer::Timer2;
    default: return PollTimer::None;
  }
}

bool entersDirectly(std::int16_t model) { return model == modelKL82 || model == modelQ3K || model == modelQ5K; }

int StandardTestRun::port() const { return shellState().analyzerPortIndex; }

std::optional<std::int16_t> StandardTestRun::readSubState(bool intoPair) {
  sendSyncCommand(port());
  if (sendCommand(cmdReadState, 0, {}, port()) != linkOk) return std::nullopt;
  if (getReplyData(port()).shortOf(2)) return std::nullopt;
  if (intoPair) {
    couplerTestState().analyzerState = replyBuffer()[0];
    couplerTestState().analyzerSubState = replyBuffer()[1];
  }
  return replyBuffer()[1];
}

void StandardTestRun::readStateAtLoad() {
  CouplerTestState& shared = couplerTestState();
  sendCommand(cmdReadState, 0, {}, port());
  // No answer is state 0: the load then takes the analyzer to its main state.
  const ReplyBuffer& words = replyOrNothing(getReplyData(port()), 2);
  shared.analyzerState = words[0];
  shared.analyzerSubState = words[1];
}

bool StandardTestRun::setStateWithRetry(std::int16_t state, std::int16_t subState, bool withCode) {
  for (;;) {
    const LinkErrorCode result = sendCommand(cmdSetState, 2, {state, subState}, port());
    if (result == linkOk) return true;
    normalPointer();
    const std::string text =
        withCode ? std::string(communicationErrorText) + " sendRESULT: " + std::to_string(result) + ". " : communicationErrorText;
    if (messageBox(text, BoxButtons::RetryCancel | BoxIcon::Critical, communicationErrorTitle) != BoxAnswer::Retry) {
      testFinishedFlag() = false;
      return false;
    }
  }
}

bool StandardTestRun::load() {
  CouplerTestState& shared = couplerTestState();
  endSeen = false;
  shared.testWindowOpenFlag = true;
  hourglass();

  model = identifiedAnalyzerModel();
  const std::optional<TestSequence> found = testSequenceFor(shared.testState, model);
  if (!found) {
    messageBox("This type of test is not recognized. ", BoxButtons::OK);
    return false;
  }
  FindInstrument();
  model = identifiedAnalyzerModel();
  sequence = *testSequenceFor(shared.testState, model);
  caption = sequence.caption;
  timer = pollTimerFor(model);
  if (timer == PollTimer::None) {
    testFinishedFlag() = false;
    return false;
  }
  lastStep = -1;
  tickCount = 0;
  idleCount = 0;
  failing.reset();
  standing.restart(FailingExchanges::now());

  if (entersDirectly(model)) {
    readStateAtLoad();
    if (shared.analyzerState != sequence.testMenuState) sendCommand(cmdSetState, 2, {sequence.testMenuState, 0}, port());
    return true;
  }

  ExitToMainState();
  sendSyncCommand(port());
  sendSyncCommand(port());
  readStateAtLoad();
  if (shared.analyzerState != 0) return true;
  if (model == modelQ9K || model == modelQ2K) resetAnalyzer();
  sendSyncCommand(port());
  return setStateWithRetry(1, 0, true);
}

bool StandardTestRun::finished() {
  normalPointer();
  lastStep = -1;
  gaugeValue = progressGaugeMax;
  testFinishedFlag() = true;
  return false;
}

bool StandardTestRun::exchangeFailed(std::int64_t startedAt) {
  if (!failing.failed(startedAt)) return true;
  normalPointer();
  if (!askCommunicationRetry()) {
    testFinishedFlag() = false;
    return false;
  }
  failing.reset();
  hourglass();
  return true;
}

bool StandardTestRun::tick() {
  CouplerTestState& shared = couplerTestState();
  ++tickCount;
  if (tickCount > pollTickLimit) {
    normalPointer();
    messageBox("Running Test is reached to Time Out before finishing", BoxButtons::OK);
    tickCount = 0;
    testFinishedFlag() = false;
    return false;
  }
  hourglass();
  testFinishedFlag() = false;

  gaugeValue = nextRunProgress(gaugeValue, sequence.gaugeStep, progressGaugeMax);

  // A tick whose state read fails or comes short ends here, like one whose
  // link check fails: its zeros are no state to act on (they would send the
  // analyzer to its main state in the middle of the sequence).
  const std::int64_t tickStart = FailingExchanges::now();
  const std::optional<std::int16_t> read = readSubState(true);
  if (!read) return exchangeFailed(tickStart);
  failing.reset();
  const std::int16_t U = *read;
  const std::int16_t S = shared.analyzerState;
  standing.read(S, U, tickStart);
  const std::int16_t M = sequence.testMenuState;
  std::int16_t data[2] = {M, 0};

  if (idleCount > 4) {
    messageBox(timer == PollTimer::Timer1 ? "Analyzer does not support this test." : "Analyzer does not support test.",
               BoxButtons::OK);
    idleCount = 0;
    normalPointer();
    testFinishedFlag() = false;
    return false;
  }
  if (S == 1 && U == 0) ++idleCount;

  const bool t1 = timer == PollTimer::Timer1;
  if (t1 ? (lastStep >= U && S != 1) : (lastStep >= U)) return true;

  std::int16_t step = 0;
  if (t1) {
    if (S == 1) {
      step = -2;
    } else if (S == M) {
      step = U;
    } else {
      step = -3;
      lastStep = -1;
    }
  } else {
    step = U;
    if (S != M && lastStep == -1) step = -3;
    if ((S == 0 || S == 1) && lastStep == -3) step = -2;
  }
  if (step == sequence.endSubState && lastStep == -1) step = -2;
  shared.analyzerSubState = step;

  auto set = [&](std::int16_t sub, std::int16_t newLastStep) {
    data[0] = M;
    data[1] = sub;
    lastStep = newLastStep;
  };
  if (sequence.group == StepGroup::A) {
    if (t1 && step == sequence.endSubState) return finished();
    const bool ansi96 = shared.testState == testStateAnsi96;
    const char* p1 = ansi96 ? promptReferenceGain : promptTelecoil;
    const char* p2 = ansi96 ? promptTelecoil : promptMicrophone;
    const char* p3 = ansi96 ? promptMicrophone : promptReferenceGain;
    switch (step) {
      case -3: data[0] = 1; data[1] = 0; lastStep = t1 ? -1 : -3; break;
      case -2: set(0, t1 ? -1 : 0); break;
      case -1:
      case 0: set(1, 0); break;
      case 1: prompt(p1); set(2, 1); break;
      case 2: prompt(p2); set(3, 2); break;
      case 3: prompt(p3); set(4, 3); break;
      case 4: return finished();
      default: data[1] = 0; break;
    }
  } else {
    switch (step) {
      case -3: data[0] = 1; data[1] = 0; lastStep = t1 ? -1 : -3; break;
      case -2: set(0, t1 ? -1 : 0); break;
      case -1:
      case 0: set(1, 0); break;
      case 1: prompt(promptReferenceGain); set(2, 1); break;
      case 2: return finished();
      case 3:
        if (t1 && model == modelKL86) {
          prompt(promptReferenceGain);
          set(4, 3);
        } else {
          data[1] = 0;
        }
        break;
      case 4:
        if (t1) return finished();
        data[1] = 0;
        break;
      default: data[1] = 0; break;
    }
  }

  // The time a prompt stood open was the operator's, not the analyzer's.
  if (step >= 1 && step <= 3) standing.restart(FailingExchanges::now());

  // Link check: a tick whose identification fails starts over next time.
  if (sendCommand(cmdIdentify, 0, {}, port()) > 0) return exchangeFailed(tickStart);

  const std::optional<std::int16_t> confirmedRead = readSubState(false);
  if (!confirmedRead) return exchangeFailed(tickStart);
  const std::int16_t confirmed = *confirmedRead;
  if (endSeen && confirmed == sequence.endSubState) return finished();
  if (confirmed == sequence.endSubState) endSeen = true;

  sendSyncCommand(port());
  return setStateWithRetry(data[0], data[1], false);
}

void StandardTestRun::cancel() {
  normalPointer();
  testFinishedFlag() = false;
}

void StandardTestRun::unload() {
  setScreenPointer(kPointerArrow);
  couplerTestState().testWindowOpenFlag = false;
}

void Runansi87(const std::function<void()>& showProgressWindow) {
  try {
    if (FindInstrument()) {
      if (!saidAudiometerOnAnalyzerPort(linkState().analyzerPortModel)) {
        testFinishedFlag() = false;
        if (!couplerTestState().testWindowOpenFlag) showProgressWindow();
      }
    }
    setScreenPointer(kPointerArrow);
  } catch (const std::exception& e) {
    testFinishedFlag() = false;
    setScreenPointer(kPointerArrow);
    messageBox(std::string("Runansi87_Error: ") + e.what() + ". 0", BoxButtons::OK | BoxIcon::Exclamation);
  }
}

}  // namespace orvalis
