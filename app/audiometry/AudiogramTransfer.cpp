#include "audiometry/AudiogramTransfer.h"

#include <exception>
#include <string>
#include <vector>

#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::audiometry {
namespace {

int port() { return shellState().analyzerPortIndex; }

constexpr const char* kNotValid = "Selected curve is not valid to be sent to the anlyzer.";
constexpr const char* kUpgrade = "Selected curve is not valid to be sent to the anlyzer. The Q3K software needs to be upgraded.";

// Brings the analyzer into state 25; false after Cancel.
bool enterState25(InstrumentModelCode model, std::int16_t stateNow) {
  if (model == modelQ3K) {
    sendCommand(cmdReset, 0, {}, port());
    sendSyncCommand(port());
    wait100ms();
    sendSyncCommand(port());
    sendSyncCommand(port());
  } else {
    if (stateNow == 25) return true;
    sendSyncCommand(port());
  }
  if (!setAnalyzerStateWithRetry(25, 0)) return false;
  sendSyncCommand(port());
  return true;
}

void ensureAudiogramMode8() {
  sendSyncCommand(port());
  sendCommand(cmdReadAudiogramMode, 0, {}, port());
  getReplyData(port());
  if (replyBuffer()[0] != 8) {
    sendSyncCommand(port());
    sendCommand(cmdSetAudiogramMode, 1, {8}, port());
    sendSyncCommand(port());
  }
}

}  // namespace

bool setAnalyzerStateWithRetry(std::int16_t state, std::int16_t parameter) {
  while (true) {
    const LinkErrorCode result = sendCommand(cmdSetState, 2, {state, parameter}, port(), true);
    if (result == linkOk) return true;
    if (messageBox("Could not communicate with a Yarvix instrument.", BoxButtons::RetryCancel | BoxIcon::Critical,
                   "Communication Error") != BoxAnswer::Retry)
      return false;
  }
}

void checkCurveSetup(std::int16_t code, std::initializer_list<std::int16_t> setupData) {
  sendCommand(cmdReadCurveSetup, 0, {}, port());
  getReplyData(port());
  if (replyBuffer()[0] != code)
    sendCommand(cmdSetCurveSetup, static_cast<std::int16_t>(setupData.size()), setupData, port());
}

std::optional<std::int16_t> cellLevel(const std::string& text) {
  if (!isNumeric(text)) return std::nullopt;
  const double whole = roundToEvenWhole(*parseNumber(text));
  if (whole < -327 || whole > 327) throw std::overflow_error("Overflow");
  return static_cast<std::int16_t>(whole);
}

void sendAudiogramToAnalyzer(const AudiogramScreen& screen, int ear, int kind) {
  HourglassScope busy;
  // A choice never made names no curve: nothing is sent.
  if ((ear != 1 && ear != 2) || kind < 0) {
    messageBox(kNotValid);
    return;
  }
  try {
    if (openInstrumentPort(port(), 0) != linkOk) {
      messageBox("Could not initialize the communication port. Selected serial port is closed or not available.");
      return;
    }
    const bool found = FindInstrument();
    identifyAnalyzer(port());
    if (!found) {
      messageBox("Could not communicate with the analyzer.");
      return;
    }
    const InstrumentModelCode model = linkState().analyzerPortModel;
    const std::int32_t version = linkState().identifiedVersion;
    if (model != modelKL82 && model != modelKL86 && model != modelQ3K && model != modelQ5K) {
      messageBox("This feature is not available with the connected analyzer.");
      return;
    }
    sendSyncCommand(port());
    sendCommand(cmdReadState, 0, {}, port());
    getReplyData(port());
    if (!enterState25(model, replyBuffer()[0])) return;

    std::int16_t slot = 1, header1 = 0x08C0;
    int column = 1;
    bool ucl = false, masked = false;
    switch (kind) {
      case 0:
        break;
      case 1:
        column = 2;
        masked = true;
        break;
      case 2:
        slot = 2;
        column = 4;
        ucl = true;
        break;
      case 3:
        column = 5;
        header1 = 0x0840;
        if (model == modelQ3K && version >= 150) {
          slot = 5;
          ensureAudiogramMode8();
        } else if (model == modelKL82) {
          slot = version < 370 ? 6 : 5;
        } else {
          slot = 2;
        }
        if (model == modelQ3K && version < 150) {
          messageBox(kUpgrade);
          return;
        }
        break;
      case 4:
        if (model == modelQ3K && version >= 150) ensureAudiogramMode8();
        if (model == modelQ3K && version < 150) messageBox(kUpgrade);
        messageBox(kNotValid);
        return;
      default:
        messageBox(kNotValid);
        return;
    }
    const GridModel& grid = ear == 1 ? screen.CrvGrid2 : screen.CrvGrid1;
    const std::int16_t setup = ear == 1 ? 2 : 1;
    int header2 = ear == 1 ? 0x1980 : 0x1940;
    if (ucl) header2 += 0x2000;
    if (masked) header2 += 6;
    int firstLevelWord = 10;
    if (model == modelQ3K) {
      identifyAnalyzer(port());
      if (linkState().identifiedVersion < 133) {
        header2 -= 0x1000;
        firstLevelWord = 7;
      }
    } else if (model == modelQ5K) {
      messageBox("This information cannot be sent to the connected instrument. Please check the type and the "
                 "software version of your analyzer.");
      return;
    }
    checkCurveSetup(setup, {setup, 0});

    std::vector<std::int16_t> block(25, kNoLevel);
    bool hasData = false;
    const int col = grid.fixedCols() + column - 1;
    for (int i = 1; i <= 12; ++i) {  // 250 to 16000 Hz; 125 Hz never goes
      const int row = grid.fixedRows() + i;
      if (row >= grid.rows()) break;
      if (const auto level = cellLevel(grid.textMatrix(row, col))) {
        block[static_cast<std::size_t>(firstLevelWord + i - 1)] = static_cast<std::int16_t>(*level * 100);
        hasData = true;
      }
    }
    block[0] = slot;
    block[1] = header1;
    block[2] = static_cast<std::int16_t>(header2);
    if (!hasData) {
      messageBox("Audiogram curve has no data to send. ");
      return;
    }
    if (sendCommand(cmdWriteCurveData, 25, block, port()) > 0 || !getReplyData(port()).ok()) {
      messageBox("Could not communicate with the analyzer.");
      return;
    }
    messageBox("Audiogram curve has been sent to the analyzer.");
  } catch (const std::exception& e) {
    messageBox(std::string("sendAudiogramToAnalyzer_ERR: ") + e.what() + ". ", BoxButtons::OK | BoxIcon::Exclamation);
  }
}

}  // namespace orvalis::audiometry
