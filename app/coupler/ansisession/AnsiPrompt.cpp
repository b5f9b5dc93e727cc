/*
 * Fills the prompt's model from the analyzer. The layout step comes first, since it sets the
 * target that each live reading is compared with and starts the timer flag. Both steps clear that
 * flag and set `linkGivenUp` when the operator gives up on the link, and the prompt's owner has to
 * act on it.
 */
#include "ansisession/AnsiPrompt.h"
#include "coupler/CommunicationRetry.h"

#include <exception>

#include "ansisession/AnsiResultDecoding.h"
#include "ansisession/AnsiSession.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::ansi {

namespace {
// The lowest 16-bit value stands for "no value", both in the target and in the live reading.
constexpr std::int16_t noWord = -32768;
}

std::string promptTextFor(const std::string& instruction) { return instruction + " Then click 'Continue' "; }

void prepareMessage(AnsiPromptModel& p) {
  try {
    p.frameVisible = p.liveMode;
    p.lowerContinueVisible = !p.liveMode;
    p.timerRunning = p.liveMode;
    // Without a live prompt that shows a target, nothing is sent to the analyzer.
    if (!(p.showTarget && p.liveMode)) {
      p.targetVisible = false;
      return;
    }
    p.targetVisible = true;
    const int port = shellState().analyzerPortIndex;
    const bool read = retryExchange([port] {
      if (sendCommand(cmdReadTestData, 0, {}, port) != linkOk) return false;
      // The target is word 12, so at least 13 words must have arrived. The sync command follows a
      // short reply too, before the exchange is reported as failed.
      const bool whole = !getReplyData(port).shortOf(13);
      sendSyncCommand(port);
      return whole;
    });
    if (!read) {
      p.target = noTarget;
      p.targetText = " ";
      p.linkGivenUp = true;
      p.timerRunning = false;
      return;
    }
    const std::int16_t word = replyBuffer()[12];
    if (word == 0) {
      p.target = 0.0f;
      p.targetText = "0 dB";
    } else if (word == noWord) {
      p.target = noTarget;
      p.targetText = " ";
    } else {
      p.target = hundredths(word);
      p.targetText = singleText(p.target) + " dB";
    }
  } catch (const std::exception& e) {
    showErrorMessage("prepareMessage_ERR: ", ErrorInfo::from(e), false);
  }
}

void readLiveValue(AnsiPromptModel& p) {
  if (!p.liveMode) return;
  try {
    // The '03 edition allows 1.5 dB either side of the target, the others 1 dB.
    const float tolerance = ansiSession().ansiType == ansi2003 ? 1.5f : 1.0f;
    const int port = shellState().analyzerPortIndex;
    replyBuffer()[0] = 0;
    // Taken before sending, so the failure count is given the start of the attempt, not its end.
    const std::int64_t readStart = FailingExchanges::now();
    const bool sent = sendCommand(cmdReadPointMeasurement, 0, {}, port) == linkOk;
    const ReplyRead reply = sent ? getReplyData(port) : ReplyRead{linkNotReady};
    if (reply.shortOf(1)) {
      if (p.liveFailing.failed(readStart)) {
        // Retry starts the count of failures afresh. Either answer goes on to the blank value
        // below.
        if (askCommunicationRetry()) {
          p.liveFailing.reset();
        } else {
          p.linkGivenUp = true;
          p.timerRunning = false;
        }
      }
    } else {
      p.liveFailing.reset();
    }
    const std::int16_t word = reply.shortOf(1) ? noWord : replyBuffer()[0];
    if (word == noWord) {
      p.measuredText = " ";
      p.measuredColour = promptDarkRed;
      return;
    }
    const float measured = hundredths(word);
    p.measuredText = singleText(measured) + " dB";
    // The extra 1e-4 keeps a reading exactly on the limit inside despite float rounding: for '03
    // and a target of 20, readings from 18.5 to 21.5 are blue. Without a target the colour stays
    // dark red.
    const bool inBand = p.showTarget && p.target != noTarget && measured >= p.target - tolerance - 1e-4f &&
                        measured <= p.target + tolerance + 1e-4f;
    p.measuredColour = inBand ? promptBlue : promptDarkRed;
  } catch (const std::exception&) {
    // The next tick tries again.
  }
}

}  // namespace orvalis::ansi
