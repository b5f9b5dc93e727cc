/*
 * Brings the analyzer into the right state for the session's ANSI type, starts leveling and reads
 * back whether it worked. Both the start and the status check identify the analyzer afresh and
 * then branch on its model, so each can be called alone. The two public wrappers run the start and
 * then the check: one only returns the result, the other shows it in a box. Commands share one
 * reply buffer, so each answer must be taken out before the next command is sent.
 */
#include "ansisession/AnsiLeveling.h"

#include <cstdint>
#include <exception>

#include "ansisession/AnsiSession.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "link/NeighbourState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::ansi {

namespace {

int analyzerPort() { return shellState().analyzerPortIndex; }

// The current analyzer state; a failed read is state 0, which is never a
// sequence state, so the analyzer is then moved into the sequence.
std::int16_t readCurrentState(int port) {
  // Zeroed first, so that a word left from an earlier reply cannot pass for the new answer.
  replyBuffer()[0] = 0;
  sendCommand(cmdReadState, 0, {}, port);
  const ReplyRead read = getReplyData(port);
  return read.shortOf(1) ? 0 : replyBuffer()[0];
}

// True in either direction between states 18 and 33, and false for any other pair, including a
// state to itself.
bool isSequenceSwitch96To03(std::int16_t current, std::int16_t id) {
  return (current == 18 && id == 33) || (current == 33 && id == 18);
}

// Version 370 still counts as old, 371 does not. Both callers identify the analyzer before they
// ask.
bool oldKL82Firmware() { return linkState().identifiedVersion <= 370; }

void setStateAndSync(std::int16_t id, std::int16_t parameter, int port) {
  sendCommand(cmdSetState, 2, {id, parameter}, port);
  sendSyncCommand(port);
}

}  // namespace

int identifySessionAnalyzer() {
  AnsiSession& s = ansiSession();
  // The wish for analyzer information is handed over before the identification starts, since it is
  // meant to act on it.
  ansiSessionAnalyzer().getAnalyzerInfoOnConnection = s.analyzerInfoGetOnConnection;
  const InstrumentModelCode model = identifyAnalyzer(analyzerPort());
  s.analyzerModelCode = model;
  if (model != modelNone) {
    const AnsiSessionAnalyzer& found = ansiSessionAnalyzer();
    s.analyzerManufacturer = found.analyzerManufacturer;
    s.analyzerModel = found.analyzerModel;
    // The serial number is replaced only when it was asked for and one came, so an empty answer
    // does not wipe the session's own.
    if (s.analyzerInfoGetOnConnection && !found.analyzerSerialNo.empty()) s.analyzerSerialNo = found.analyzerSerialNo;
  }
  return model;
}

bool isAnalyzerLeveledANSI() {
  try {
    const int model = identifySessionAnalyzer();
    if (model == modelNone) return false;
    const int port = analyzerPort();
    const std::int16_t current = readCurrentState(port);
    const std::int16_t id = testSequenceState(ansiSession().ansiType);
    if (model == modelQ9K) {
      ExitToMainState();
    } else if (model == modelKL86) {
      if (current != id) {
        ExitToMainState();
        setStateAndSync(id, 0, port);
      }
    } else if (model == modelKL82 || model == modelQ3K || model == modelQ5K) {
      if (current != id) {
        // An old KL82 switching between 18 and 33 gets the state command twice, first with -1 and
        // then with 0. startLevelingANSI resets the analyzer at this point instead.
        if (model == modelKL82 && oldKL82Firmware() && isSequenceSwitch96To03(current, id)) setStateAndSync(id, -1, port);
        setStateAndSync(id, 0, port);
      }
    }
    sendSyncCommand(port);
    replyBuffer()[0] = 0;
    sendCommand(cmdReadLevelStatus, 0, {}, port);
    const ReplyRead status = getReplyData(port);
    // A status that did not come is no proof of a leveled chamber.
    if (status.shortOf(1)) return false;
    // A status word of 0 or 1 counts as leveled, 2 and above does not.
    return replyBuffer()[0] < 2;
  } catch (const std::exception& e) {
    messageBox(std::string("isAnalyzerLeveledANSI_ERR: ") + e.what() + ". 0");
    return false;
  }
}

// False means only that an audiometer answered. No analyzer at all, or an exchange that threw,
// still gives true, so success has to be asked from isAnalyzerLeveledANSI.
bool startLevelingANSI() {
  try {
    const int model = identifySessionAnalyzer();
    if (model == modelNone) return true;
    if (saidAudiometerOnAnalyzerPort(static_cast<InstrumentModelCode>(model))) return false;
    const int port = analyzerPort();
    const std::int16_t current = readCurrentState(port);
    const std::int16_t id = testSequenceState(ansiSession().ansiType);
    if (model == modelKL86) {
      if (current != id) {
        ExitToMainState();
        setStateAndSync(id, 0, port);
      }
    } else if (model == modelQ9K) {
      ExitToMainState();
      sendCommand(cmdStartLeveling, 0, {}, port);
      sendSyncCommand(port);
      return true;
    } else if (model == modelKL82 || model == modelQ3K || model == modelQ5K) {
      if (current != id) {
        if (model == modelKL82 && oldKL82Firmware() && isSequenceSwitch96To03(current, id)) resetAnalyzer();
        setStateAndSync(id, 0, port);
      }
    }
    sendSyncCommand(port);
    sendCommand(cmdStartLeveling, 0, {}, port);
    sendSyncCommand(port);
    // The 21 waits of 300 ms make 6.3 seconds, and the closing sync goes out only after them.
    if (model == modelKL86) {
      // The KL86 levels for about six seconds before it answers again.
      for (int i = 0; i < 21; ++i) wait300ms();
      sendSyncCommand(port);
    }
  } catch (const std::exception&) {
    // A broken exchange never stops the leveling and is not reported.
  }
  return true;
}

bool LevelAnalyzerQuietANSI() {
  try {
    // The result is ignored on purpose of the return value: the status check that follows decides
    // alone.
    startLevelingANSI();
    return isAnalyzerLeveledANSI();
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(std::string("LevelAnalyzerQuietANSI_ERR: ") + e.what());
    return false;
  }
}

void LevelAnalyzerANSI() {
  try {
    // The operator has already been told about the audiometer, so no second box follows. With no
    // analyzer the code goes on and ends in the UNLEVELED box.
    if (!startLevelingANSI()) return;
    if (isAnalyzerLeveledANSI()) {
      messageBox(std::string("Analyzer has been successfully  ") + "LEVELED.", BoxStyle(), "LEVELING");
    } else {
      messageBox(std::string("Analyzer is currently ") + "UNLEVELED! " + "The analyzer was not able to level!", BoxStyle(),
                 "WARNING!");
    }
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(std::string("LevelAnalyzerANSI_ERR: ") + e.what());
  }
}

}  // namespace orvalis::ansi
