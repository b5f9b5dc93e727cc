/*
 * Walks the analyzer through a test sequence by comparing each polled state pair with the last
 * step dealt with. A tick reads the pair, `stepValue` turns it into a step or into nothing to do,
 * one of two prompt tables picks what the operator is told, and `handOver` sends the pair that
 * moves the analyzer on. `lastStep_` ties the ticks together: it keeps a step that is polled many
 * times from being prompted again. Once `cancelled_` is set, ticks send nothing and return
 * Continue until the poll limit, so the caller has to stop polling itself.
 */
#include "ansisession/AnsiTestRun.h"

#include "coupler/RunProgress.h"
#include "coupler/CommunicationRetry.h"

#include <exception>

#include "ansisession/AnsiSession.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"

namespace orvalis::ansi {

// `state` and `subState` are written only when the reply holds both words, so after a false the
// caller's values are unchanged.
bool LinkRunAnalyzer::readState(std::int16_t& state, std::int16_t& subState) {
  if (sendCommand(cmdReadState, 0, {}, port_) != linkOk) return false;
  const ReplyRead read = getReplyData(port_);
  if (read.shortOf(2)) return false;
  state = replyBuffer()[0];
  subState = replyBuffer()[1];
  return true;
}

int LinkRunAnalyzer::identify() { return sendCommand(cmdIdentify, 0, {}, port_, true); }

int LinkRunAnalyzer::setState(std::int16_t state, std::int16_t subState) {
  sendSyncCommand(port_);
  return sendCommand(cmdSetState, 2, {state, subState}, port_);
}

std::optional<AnsiPrompt> runPromptForStep(int step, std::int32_t ansiType, std::int32_t aidType, bool agcSwitching,
                                           int analyzerModel) {
  // Both later types start with the reference gain and leave the microphone for step 3; the others
  // start with the telecoil and end with the reference gain.
  const bool later = ansiType == ansi1996 || ansiType == ansi2003;
  const AnsiPrompt referenceGain{"Set hearing aid gain to match target reference test gain.", true, true};
  const AnsiPrompt telecoilMax{"Set hearing aid to telecoil and position for max output.", true, false};
  const AnsiPrompt micInChamber{"Set aid to mic and place in chamber.", false, false};
  switch (step) {
    case 1: return later ? referenceGain : telecoilMax;
    case 2: return later ? AnsiPrompt{"Set aid to telecoil and position for max output.", true, false} : micInChamber;
    case 3:
      if (!later) return referenceGain;
      // The order of these tests matters: AGC switching under `ansi2003` wins over the aid type,
      // and the aid type over the model. Without AGC switching, aid type 3 on a KL82 gets "Set
      // telecoil Off.", while aid type 1 gets the microphone prompt on the same model.
      if (ansiType == ansi2003 && agcSwitching)
        return AnsiPrompt{"Set AGC controls to manufacturing specifications.", false, false};
      if (aidType == 1 || aidType == 2 || aidType == 4) return micInChamber;
      if (analyzerModel == modelQ3K || analyzerModel == modelQ5K) return telecoilMax;
      if (analyzerModel == modelKL82) return AnsiPrompt{"Set telecoil Off.", false, false};
      return std::nullopt;  // the KL86 goes on by itself
    default: return std::nullopt;
  }
}

std::optional<AnsiPrompt> q9kPromptForStep(int step, std::int32_t testKind) {
  const bool later = testKind == 6 || testKind == 20;
  const AnsiPrompt referenceGain{"Set Reference Test Gain", true, true};
  const AnsiPrompt telecoil{"Put aid in telecoil mode and position for telecoil measurement.", true, false};
  const AnsiPrompt microphone{"Put aid in normal microphone mode and return to normal testing position.", false, false};
  switch (step) {
    case 1: return later ? referenceGain : telecoil;
    case 2: return later ? telecoil : microphone;
    case 3: return later ? microphone : referenceGain;
    default: return std::nullopt;
  }
}

AnsiTestRun::AnsiTestRun(AnsiRunAnalyzer& analyzer, std::int16_t sequenceId, std::int32_t ansiType,
                         std::int32_t aidType, bool agcSwitching, int analyzerModel)
    : analyzer_(analyzer),
      sequenceId_(sequenceId),
      ansiType_(ansiType),
      aidType_(aidType),
      agcSwitching_(agcSwitching),
      analyzerModel_(analyzerModel) {
  standing_.restart(FailingExchanges::now());
}

bool AnsiTestRun::retryCommunication() { return askCommunicationRetry(); }

// Passes the step's words to the analyzer. False when the operator gave up
// on a failing link; `finished` when the analyzer had already completed.
bool AnsiTestRun::handOver(std::int16_t word0, std::int16_t word1, bool& finished) {
  // A failing identification stalls the sequence as surely as a failing
  // state change, so it gets the same choice.
  while (analyzer_.identify() > 0)
    if (!retryCommunication()) return false;
  std::int16_t state = 0, subState = 0;
  // The first end seen here is only remembered and the words are still sent, since it may be an
  // end the analyzer was already standing at when the run began. A second one finishes the run
  // without sending anything. A failed read is passed over.
  if (analyzer_.readState(state, subState) && subState == kEndSubState) {
    if (endSeen_) {
      finished = true;
      return true;
    }
    endSeen_ = true;
  }
  while (analyzer_.setState(word0, word1) != 0)
    if (!retryCommunication()) return false;
  return true;
}

RunTick AnsiTestRun::tick() {
  // At 20 ms a poll, 2500 polls are at least 50 seconds; the 2501st times out. The count goes back
  // to 0 so that a further tick would not time out at once.
  if (++tickCount_ > kTickLimit) {
    tickCount_ = 0;
    messageBox("Running Test is reached to Time Out before finishing");
    return RunTick::TimedOut;
  }
  progress_ = nextRunProgress(progress_, 30, kProgressFull);
  if (cancelled_) return RunTick::Continue;
  try {
    std::int16_t state = 0, subState = 0;
    // A read that fails once is read again at the next poll; reads failing
    // for about five seconds are an analyzer that no longer answers.
    const std::int64_t pollStart = FailingExchanges::now();
    if (!analyzer_.readState(state, subState)) {
      if (!failing_.failed(pollStart)) return RunTick::Continue;
      if (!retryCommunication()) return RunTick::CommunicationCancelled;
      failing_.reset();
      return RunTick::Continue;
    }
    failing_.reset();
    standing_.read(state, subState, pollStart);
    // Polls reading state 1 with substate 0 add up over the whole run, not only when consecutive.
    // After five of them the next successful read ends the run, which bounds how often a start is
    // sent in vain.
    if (idlePolls_ > 4) {
      idlePolls_ = 0;
      messageBox(isQ9K() ? "Analyzer does not support test." : "Analyzer does not support this test.");
      return RunTick::Unsupported;
    }
    if (state == 1 && subState == 0) ++idlePolls_;
    const std::optional<int> value = stepValue(state, subState);
    if (!value) return RunTick::Continue;
    const int step = *value;
    if (step == kEndSubState) {
      lastStep_ = -1;
      progress_ = kProgressFull;
      return RunTick::Finished;
    }

    std::int16_t word0 = sequenceId_, word1 = 0;
    switch (step) {
      // Sends (1, 0) to bring the analyzer to state 1, from where step -2 can start the sequence.
      // The Q9K remembers -3 because `stepValue` needs it to recognise that follow-up.
      case -3: word0 = 1; lastStep_ = isQ9K() ? -3 : -1; break;
      case -2: lastStep_ = isQ9K() ? 0 : -1; break;
      case -1:
      case 0: word1 = 1; lastStep_ = 0; break;
      case 1:
      case 2:
      case 3:
        if (auto prompt = isQ9K() ? q9kPromptForStep(step, testKind)
                                  : runPromptForStep(step, ansiType_, aidType_, agcSwitching_, analyzerModel_);
            prompt && showPrompt) {
          showPrompt(*prompt);
          // A run cancelled while its prompt was up sends nothing more.
          if (cancelled_) return RunTick::Continue;
          // The time the prompt stood open was the operator's.
          standing_.restart(FailingExchanges::now());
        }
        // Step 1 sends substate 2, and step 3 sends 4, the end. This happens also when the step
        // has no prompt, so the analyzer goes on without the operator.
        word1 = static_cast<std::int16_t>(step + 1);
        lastStep_ = step;
        break;
      default: break;
    }
    bool finished = false;
    if (!handOver(word0, word1, finished)) return RunTick::CommunicationCancelled;
    if (finished) {
      lastStep_ = -1;
      progress_ = kProgressFull;
      return RunTick::Finished;
    }
  } catch (const std::exception&) {
    // A failing tick ends quietly; the next one reads the state afresh.
  }
  return RunTick::Continue;
}

bool AnsiTestRun::isQ9K() const { return analyzerModel_ == modelQ9K; }

// Values 1 to 3 are operator steps and 4 is the end; -3 and -2 are made up here for getting the
// sequence started.
std::optional<int> AnsiTestRun::stepValue(std::int16_t state, std::int16_t subState) {
  int step = subState;
  if (isQ9K()) {
    // With `lastStep_` at 1, another poll of substate 1 is dropped and substate 2 passes.
    if (subState <= lastStep_) return std::nullopt;
    // A Q9K start from a foreign state runs: -3 sends (1, 0), the next poll reading state 0 or 1
    // gives -2, which sends the sequence id with 0 and sets `lastStep_` to 0, and then substate 1
    // is the first prompt.
    if (state != sequenceId_ && lastStep_ == -1) step = -3;
    if ((state == 0 || state == 1) && lastStep_ == -3) step = -2;
    if (step == kEndSubState && lastStep_ == -1) step = -2;
    return step;
  }
  // State 1 passes whatever `lastStep_` is, so the start is sent again on each poll that still
  // finds the analyzer there.
  if (!(subState > lastStep_ || state == 1)) return std::nullopt;
  if (state == 1) {
    step = -2;
  } else if (state != sequenceId_) {
    step = -3;
    lastStep_ = -1;
  }
  // An end read before any step of this run was handled is not this run's result, so the sequence
  // is started instead of being reported as finished.
  if (step == kEndSubState && lastStep_ == -1) step = -2;
  if (ansiType_ < ansi1987 || ansiType_ > ansi2003) return std::nullopt;
  return step;
}

void AnsiTestRun::cancel() {
  try {
    std::int16_t state = 0, subState = 0;
    // The stop is sent only in mid-sequence; at substate 0 or at the end it is left out.
    if (analyzer_.readState(state, subState) && subState != kEndSubState && subState != 0)
      analyzer_.setState(sequenceId_, -1);
  } catch (const std::exception&) {
  }
  // Set after the try block so that the run counts as cancelled even when the link throws, and
  // before the box so that a tick arriving while it is open sends nothing.
  cancelled_ = true;
  messageBox("ANSI test measurement has been canceled.");
}

}  // namespace orvalis::ansi
