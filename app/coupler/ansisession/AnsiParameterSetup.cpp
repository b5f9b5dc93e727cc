/*
 * Turns the session's settings into the command words that prepare the analyzer for a run. The
 * set-up enters the sequence, then sends noise reduction and battery, and last reads the
 * analyzer's parameter block, overlays the session's choices and sends it back. Small mapping
 * functions translate setting codes into words. Replies arrive in one shared buffer, so words
 * needed later are copied out before the next command goes. A Q9K skips the sequence step here and
 * has its own function for returning to the main state.
 */
#include "ansisession/AnsiParameterSetup.h"

#include <algorithm>
#include <exception>

#include "link/AnalyzerMenuCommands.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::ansi {
namespace {

// The word depends on the edition for two types: type 4 gives 1 for '87 but 2 for '96 and '03, and
// type 2 gives 3 or 2. Unlisted types give 1.
std::int16_t aidTypeWord(std::int32_t aidType, bool edition1987) {
  switch (aidType) {
    case 0: case 6: case 7: return 0;
    case 2: return edition1987 ? 3 : 2;
    case 4: return edition1987 ? 1 : 2;
    default: return 1;
  }
}

// Selection 2 has no word of its own and falls to 0 with the unlisted ones, so from 3 upwards the
// word is one less than the selection.
std::int16_t hfaWord(std::int32_t hfaSelection) {
  switch (hfaSelection) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return 0;
  }
}

std::vector<std::int16_t> readBlock(std::int16_t sequenceId, int port) {
  sendCommand(cmdReadParameter, 1, {sequenceId}, port);
  const ReplyRead read = getReplyData(port);
  // Starts as 16 zeros, so a failed or short read still returns a full-length block.
  std::vector<std::int16_t> block(16, 0);
  if (read.ok())
    for (int i = 0; i < 16 && i < read.wordCount; ++i) block[static_cast<std::size_t>(i)] = replyBuffer()[static_cast<std::size_t>(i)];
  sendSyncCommand(port);
  return block;
}

}  // namespace

// Setting 3, for example, gives 8; settings outside 1 to 4 give 0, which is off.
std::int16_t noiseReductionWord(std::int32_t noiseReduction) {
  switch (noiseReduction) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    default: return 0;
  }
}

std::vector<std::int16_t> ansiParameterBlock(std::int16_t sequenceId, const AnsiTestSettings& s,
                                             const std::vector<std::int16_t>& current) {
  // Guards the index, since `current` may hold fewer than 16 words.
  auto kept = [&current](std::size_t i) -> std::int16_t { return i < current.size() ? current[i] : 0; };
  if (s.ansiType == ansi1987) {
    return {sequenceId, aidTypeWord(s.aidType, true), static_cast<std::int16_t>(s.aidType == aidLinear60 ? 6000 : 5000),
            static_cast<std::int16_t>(s.telecoil ? 1 : 0), hfaWord(s.hfaSelection)};
  }
  if (s.ansiType != ansi1996 && s.ansiType != ansi2003) return {};
  std::vector<std::int16_t> block(16, 0);
  // Starting from the analyzer's own words lets those not set below, 13 to 15, go back unchanged.
  // Word 0 is replaced for '96 only; '03 returns the one that was read.
  for (std::size_t i = 0; i < 16; ++i) block[i] = kept(i);
  if (s.ansiType == ansi1996) block[0] = sequenceId;
  block[1] = aidTypeWord(s.aidType, false);
  block[2] = s.ansiType == ansi2003 ? 0 : static_cast<std::int16_t>(s.aidType == aidLinear60 ? 6000 : 5000);
  block[3] = s.telecoil ? 1 : 0;
  block[4] = hfaWord(s.hfaSelection);
  block[5] = s.check12dB ? 1 : 0;
  block[6] = s.ear == 1 ? 2 : 1;
  block[7] = s.ansiType == ansi2003 && s.agcSwitching ? 1 : 0;
  const bool io[5] = {s.io250, s.io500, s.io1k, s.io2k, s.io4k};
  // Words 8 to 12 follow the order of `io`: with only `io1k` ticked, word 10 is 1 and its four
  // neighbours are 0.
  for (std::size_t i = 0; i < 5; ++i) block[8 + i] = io[i] ? 1 : 0;
  return block;
}

bool returnQ9KToMainState() {
  const int port = shellState().analyzerPortIndex;
  ExitToMainState();
  sendCommand(cmdSync, 0, {}, port);
  sendSyncCommand(port);
  sendCommand(cmdReadState, 0, {}, port);
  const ReplyRead read = getReplyData(port);
  // Only a reply whose first word is 0 leads on to the reset; a short reply or another state ends
  // here with true.
  if (read.shortOf(1) || replyBuffer()[0] != 0) return true;
  resetAnalyzer();
  sendSyncCommand(port);
  int result = sendCommand(cmdSetState, 2, {1, 0}, port);
  if (result == 0) return true;
  result = sendCommand(cmdSetState, 2, {1, 0}, port);
  for (;;) {
    const BoxAnswer answer =
        messageBox("Could not communicate with a Yarvix instrument. sendRESULT: " + std::to_string(result) + ". ",
                   BoxButtons::RetryCancel | BoxIcon::Critical, "Communication Error");
    if (answer != BoxAnswer::Retry) return false;
    if (result == 0) return true;
    result = sendCommand(cmdSetState, 2, {1, 0}, port);
  }
}

void setANSITestParamaters(std::int16_t sequenceId, int analyzerModel) {
  AnsiSession& s = ansiSession();
  const int port = shellState().analyzerPortIndex;
  try {
    if (analyzerModel != modelQ9K) {
      sendCommand(cmdReadState, 0, {}, port);
      const ReplyRead read = getReplyData(port);
      // A short reply counts as state 0, so sequence 18 or 33 is then entered through the else
      // branch.
      const std::int16_t state = read.shortOf(2) ? 0 : replyBuffer()[0];
      const std::int16_t subState = read.shortOf(2) ? 0 : replyBuffer()[1];
      if (state == sequenceId) {
        if (subState != 4 && subState != 0) {
          sendCommand(cmdSetState, 2, {sequenceId, -1}, port);
          sendSyncCommand(port);
        }
      } else {
        // On a KL82 identified as 370 or lower, going between sequences 18 and 33 takes an extra
        // state command with -1 before the one with 0.
        const bool switch96And03 = (sequenceId == 33 && state == 18) || (sequenceId == 18 && state == 33);
        if (analyzerModel == modelKL82 && linkState().identifiedVersion <= 370 && switch96And03) {
          sendCommand(cmdSetState, 2, {sequenceId, -1}, port);
          sendSyncCommand(port);
        }
        sendCommand(cmdSetState, 2, {sequenceId, 0}, port);
        sendSyncCommand(port);
      }
    }

    sendCommand(cmdReadTestSettings, 0, {}, port);
    const ReplyRead settings = getReplyData(port);
    const std::int16_t currentNoise = settings.ok() ? replyBuffer()[0] : 0;
    sendSyncCommand(port);
    const std::int16_t wantedNoise = noiseReductionWord(s.noiseReduction);
    // Sent only on a difference. A failed read counts as 0, so a wanted 8 still goes out.
    if (currentNoise != wantedNoise) {
      sendCommand(cmdOption4, 1, {wantedNoise}, port);
      sendSyncCommand(port);
    }

    const bool batteryModel = analyzerModel == modelQ3K || analyzerModel == modelQ5K || analyzerModel == modelQ9K ||
                              analyzerModel == modelKL86 || analyzerModel == modelKL82;
    // Changes the session itself: on a model outside the list the battery choice is switched off,
    // and later readers of the session see it off.
    if (s.battery) {
      if (batteryModel) {
        sendCommand(cmdOption14, 0, {}, port);
        sendCommand(cmdOption14, 1, {1}, port);
      } else {
        s.battery = false;  // the analyzer cannot measure it
      }
    } else {
      sendCommand(cmdOption14, 1, {0}, port);
    }

    // Relies on the edition constants ascending from '87 to '03. Leaving here keeps the empty
    // block of an unknown edition from being sent; noise reduction and battery have been set by
    // then.
    if (s.ansiType < ansi1987 || s.ansiType > ansi2003) return;
    const std::vector<std::int16_t> block = ansiParameterBlock(sequenceId, s, readBlock(sequenceId, port));
    sendCommand(cmdSetSignalParameters, static_cast<std::int16_t>(block.size()), std::span<const std::int16_t>(block), port);
    sendSyncCommand(port);
  } catch (const std::exception& e) {
    showErrorMessage("setANSITestParamaters_ERR: ", ErrorInfo::from(e), false);
  }
}

}  // namespace orvalis::ansi
