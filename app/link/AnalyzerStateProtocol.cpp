/*
 * Reads and sets the analyzer's menu state over its port, and checks what the two device ports
 * hold. Leaving a test is a dialogue: a state is read, sent back to step out of it, and read again
 * until the main state or no state is reported. The port checks send the identify command and tell
 * the operator the outcome in a message box. Ports and the analyzer's model come from shared
 * state, so they must be set before these calls.
 */
#include "link/AnalyzerStateProtocol.h"

#include <array>
#include <exception>
#include <string>

#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentIdentity.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

// An analyzer that keeps answering a state above the main one is left after
// this many passes.
constexpr int maxLeavePasses = 16;

// Returned by value, so the pair stays valid when a later reply changes the buffer.
AnalyzerState readState(int port) {
  sendSyncCommand(port);
  sendCommand(cmdReadState, 0, {}, port);
  // A failed or short answer is state 0, which ends the leaving loop.
  const ReplyBuffer& reply = replyOrNothing(getReplyData(port), 2);
  return AnalyzerState{reply[0], reply[1]};
}

}  // namespace

void ExitToMainState() {
  try {
    const int port = shellState().analyzerPortIndex;
    if (openInstrumentPort(port) != linkOk) return;
    const AnalyzerState first = readState(port);
    const bool atMain = first.state == analyzerMainState.state && first.subState == analyzerMainState.subState;

    // The model is not asked for here; an earlier identification must have stored the one now on
    // this port.
    if (linkState().identifiedModelCode == modelQ9K) {
      // The Q9K is not stepped level by level: a reset takes it home.
      if (!atMain) sendCommand(cmdReset, 0, {}, port);
    } else if (first.state != 0) {
      std::int16_t state = first.state;
      for (int pass = 0; pass < maxLeavePasses; ++pass) {
        // Only the first two words are sent, as the count in `sendCommand` says.
        std::array<std::int16_t, 3> data{state, -1, 0};
        sendSyncCommand(port);
        sendCommand(cmdSetState, 2, data, port);
        state = readState(port).state;
        // State 1 is the main one and 0 means no usable answer, so a silent analyzer does not use
        // up the remaining passes.
        if (state <= 1) break;
      }
    }
    // Judged by the first reading, not the loop's last: an analyzer that began at (1, 2) or (3, 0)
    // is still sent (1, 0) at the end, also after a reset.
    if (!atMain) {
      std::array<std::int16_t, 3> data{analyzerMainState.state, analyzerMainState.subState, 0};
      sendCommand(cmdSetState, 2, data, port);
    }
  } catch (const std::exception& e) {
    messageBox(std::string("ExitToMainState_Error: 0. ") + e.what());
  }
}

void closeCommPort(std::int16_t port) { closeInstrumentPort(port); }

void AudComCont1() {
  const int port = shellState().audiometerPortIndex;
  const std::string com = std::to_string(port + 1);
  try {
    bool found = false;
    std::string name;
    {
      // The inner block ends the busy pointer before a message box waits for the operator.
      HourglassScope busy;
      closeCommPort(static_cast<std::int16_t>(port));
      found = openInstrumentPort(port) == linkOk && sendCommand(cmdIdentify, 0, {}, port) <= 0;
      if (found) name = audiometerCheckName(ReplyWords(replyOrNothing(getReplyData(port), identifyLeastWords)));
    }
    if (found) {
      messageBox(name + " found on COM port " + com, BoxIcon::Information, "Serial Communication");
    } else {
      messageBox("No instrument found on COM Port " + com, BoxIcon::Information, "Serial Communication");
    }
  } catch (const std::exception& e) {
    messageBox(std::string("AudComCont1_Error: An error occured while checking for the audiometer. ") + e.what());
  }
}

// Fails when the port does not open, the command is not sent, or a whole reply names an
// audiometer. A short reply is not examined and passes.
bool checkAnalyzerPort() {
  const int port = shellState().analyzerPortIndex;
  auto notFound = [port] {
    messageBox("No instrument found on COM Port " + std::to_string(port + 1), BoxIcon::Exclamation,
               "Serial Communication");
    return false;
  };
  try {
    if (openInstrumentPort(port) != linkOk) return notFound();
    if (sendCommand(cmdIdentify, 0, {}, port) > 0) return notFound();
    // An audiometer answers too, but holds no test of an aid.
    if (!getReplyData(port).shortOf(identifyLeastWords) &&
        saidAudiometerOnAnalyzerPort(modelFromIdentifyReply(replyWords())))
      return false;
    return true;
  } catch (const std::exception&) {
    // Unlike the other failures, an exception gives false without a message box.
    return false;
  }
}

}  // namespace orvalis
