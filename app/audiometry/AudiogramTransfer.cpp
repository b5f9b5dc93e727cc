/*
 * Sends an ear's measured curve or target curve from the grids to the connected analyzer. Both
 * senders follow one order: open the port, find the instrument, read its state, step it to the
 * state needed, select the curve setup, then write one block of 16-bit words and wait for the
 * reply. Levels travel as hundredths, which is what limits their range. Replies arrive in a shared
 * buffer, so each is checked for length and used before the next command. Failures and exceptions
 * end in a message box and do not reach the caller.
 */
#include "audiometry/AudiogramTransfer.h"

#include <exception>
#include <string>
#include <utility>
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
constexpr const char* kNoAnalyzer = "Could not communicate with the analyzer.";
constexpr const char* kUpgrade = "Selected curve is not valid to be sent to the anlyzer. The Q3K software needs to be upgraded.";

// Brings the analyzer into state 25; false after Cancel.
bool enterState25(InstrumentModelCode model, std::int16_t stateNow) {
  // A Q3K is reset and set to state 25 even when it already reports that state; the other models
  // return at once if they are there.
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

// False when the mode could not be read.
bool ensureAudiogramMode8() {
  sendSyncCommand(port());
  sendCommand(cmdReadAudiogramMode, 0, {}, port());
  // The length is tested first, so the buffer is not read when the mode did not arrive.
  if (getReplyData(port()).shortOf(1)) return false;
  if (replyBuffer()[0] != 8) {
    sendSyncCommand(port());
    sendCommand(cmdSetAudiogramMode, 1, {8}, port());
    sendSyncCommand(port());
  }
  return true;
}

// The state the analyzer answers, or nullopt when the answer failed or came short.
std::optional<std::pair<std::int16_t, std::int16_t>> readAnalyzerState() {
  sendSyncCommand(port());
  sendCommand(cmdReadState, 0, {}, port());
  if (getReplyData(port()).shortOf(2)) return std::nullopt;
  // The two words are copied into the pair, so later replies in the shared buffer cannot change
  // them.
  return std::pair{replyBuffer()[0], replyBuffer()[1]};
}

}  // namespace

// Repeats the command until the link reports success or the user picks something other than Retry;
// there is no limit on the attempts. False therefore means that the user gave up, which
// SendTargets reports as Cancelled.
bool setAnalyzerStateWithRetry(std::int16_t state, std::int16_t parameter) {
  while (true) {
    const LinkErrorCode result = sendCommand(cmdSetState, 2, {state, parameter}, port(), true);
    if (result == linkOk) return true;
    if (messageBox("Could not communicate with a Yarvix instrument.", BoxButtons::RetryCancel | BoxIcon::Critical,
                   "Communication Error") != BoxAnswer::Retry)
      return false;
  }
}

// Compares the first word of the analyzer's current setup with the code and sends the new setup
// only when they differ. False means that the current setup could not be read, and then nothing is
// written.
bool checkCurveSetup(std::int16_t code, std::initializer_list<std::int16_t> setupData) {
  sendCommand(cmdReadCurveSetup, 0, {}, port());
  if (getReplyData(port()).shortOf(1)) return false;
  if (replyBuffer()[0] != code)
    sendCommand(cmdSetCurveSetup, static_cast<std::int16_t>(setupData.size()), setupData, port());
  return true;
}

// Text that is not a number means no level, not zero. Numbers are rounded half to even, so "42.5"
// gives 42.
std::optional<std::int16_t> cellLevel(const std::string& text) {
  if (!isNumeric(text)) return std::nullopt;
  const double whole = roundToEvenWhole(*parseNumber(text));
  // Callers multiply by 100 into a 16-bit word: 327 gives 32700, which fits below 32767, while 328
  // would give 32800. The exception ends the whole transfer rather than sending a wrapped level.
  if (whole < -327 || whole > 327) throw std::overflow_error("Overflow");
  return static_cast<std::int16_t>(whole);
}

// The kind selects the grid column, the memory slot and the header bits, some of which also depend
// on the model and its software version. All of this is settled before the block is filled, so a
// refused kind returns without writing any curve data.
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
    // An analyzer that does not answer is said at once: asking it again
    // would only wait out the link's time-outs a second time first.
    if (!FindInstrument()) {
      messageBox("Could not communicate with the analyzer.");
      return;
    }
    identifyAnalyzer(port());
    // Model and version are copied after the identification, and the choices by kind below are
    // made from these copies.
    const InstrumentModelCode model = linkState().analyzerPortModel;
    const std::int32_t version = linkState().identifiedVersion;
    if (saidAudiometerOnAnalyzerPort(model)) return;
    if (model != modelKL82 && model != modelKL86 && model != modelQ3K && model != modelQ5K) {
      messageBox("This feature is not available with the connected analyzer.");
      return;
    }
    // The analyzer is stepped only from the state it really answered.
    const auto stateNow = readAnalyzerState();
    if (!stateNow) {
      messageBox(kNoAnalyzer);
      return;
    }
    if (!enterState25(model, stateNow->first)) return;

    // These starting values are those of kind 0, the unmasked air curve; each other case changes
    // only what differs. The column counts from 1 within the value columns.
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
          if (!ensureAudiogramMode8()) {
            messageBox(kNoAnalyzer);
            return;
          }
        } else if (model == modelKL82) {
          // The slot depends on the software version: 369 takes slot 6, 370 takes slot 5.
          slot = version < 370 ? 6 : 5;
        } else {
          slot = 2;
        }
        // A Q3K below version 150 has taken the last branch above and is turned away here, before
        // its slot is used.
        if (model == modelQ3K && version < 150) {
          messageBox(kUpgrade);
          return;
        }
        break;
      case 4:
        if (model == modelQ3K && version >= 150 && !ensureAudiogramMode8()) {
          messageBox(kNoAnalyzer);
          return;
        }
        if (model == modelQ3K && version < 150) messageBox(kUpgrade);
        messageBox(kNotValid);
        return;
      default:
        messageBox(kNotValid);
        return;
    }
    // The right ear is CrvGrid2 with setup 2 and the left is CrvGrid1 with setup 1; grid, setup
    // and header must agree on the ear.
    const GridModel& grid = ear == 1 ? screen.CrvGrid2 : screen.CrvGrid1;
    const std::int16_t setup = ear == 1 ? 2 : 1;
    int header2 = ear == 1 ? 0x1980 : 0x1940;
    // The additions build on the ear's base: the right masked curve gives 0x1986, the left UCL
    // curve 0x3940.
    if (ucl) header2 += 0x2000;
    if (masked) header2 += 6;
    int firstLevelWord = 10;
    if (model == modelQ3K) {
      identifyAnalyzer(port());
      // Below version 133 the levels start at word 7 instead of 10 and the header drops 0x1000, so
      // 0x1980 becomes 0x0980. With 12 levels the last word is 18 or 21, inside the block of 25.
      if (linkState().identifiedVersion < 133) {
        header2 -= 0x1000;
        firstLevelWord = 7;
      }
    } else if (model == modelQ5K) {
      messageBox("This information cannot be sent to the connected instrument. Please check the type and the "
                 "software version of your analyzer.");
      return;
    }
    if (!checkCurveSetup(setup, {setup, 0})) {
      messageBox(kNoAnalyzer);
      return;
    }

    // Every word starts as kNoLevel, so a frequency without a numeric cell is sent as having no
    // level.
    std::vector<std::int16_t> block(25, kNoLevel);
    bool hasData = false;
    const int col = grid.fixedCols() + column - 1;
    for (int i = 1; i <= 12; ++i) {  // 250 to 16000 Hz; 125 Hz never goes
      // Offset 0 is the 125 Hz row, so i = 1 is 250 Hz in row 3. A cell of 35 there puts 3500 in
      // the first level word.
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
    // The reply is awaited only if the command itself went out; either failure gives the same
    // message.
    if (sendCommand(cmdWriteCurveData, 25, block, port()) > 0 || !getReplyData(port()).ok()) {
      messageBox(kNoAnalyzer);
      return;
    }
    messageBox("Audiogram curve has been sent to the analyzer.");
  } catch (const std::exception& e) {
    messageBox(std::string("sendAudiogramToAnalyzer_ERR: ") + e.what() + ". ", BoxButtons::OK | BoxIcon::Exclamation);
  }
}

}  // namespace orvalis::audiometry

namespace orvalis::audiometry {

// The bits do not rise evenly with the rule: 5 gives 0x5000 and 6 gives 0x4000, so a shift cannot
// replace the switch. An unlisted rule gets the same bits as rule 1.
std::uint16_t targetRuleBits(int rule) {
  switch (rule) {
    case 1:
      return 0x0000;
    case 2:
      return 0x1000;
    case 3:
      return 0x2000;
    case 4:
      return 0x3000;
    case 5:
      return 0x5000;
    case 6:
      return 0x4000;
    case 0:
      return 0xE000;
    default:
      return 0x0000;
  }
}

// Fills words 9 to 88 from the few known ones, so the vector needs at least 89 elements. Gaps are
// interpolated linearly and the ends are extended flat. With 20 at word 9 and 50 at word 12, g is
// 10 and h is 12, so words 10 and 11 become 30 and 40.
void fillTargetCurve(std::vector<std::optional<double>>& w) {
  int f = 9;
  while (f < 88 && !w[static_cast<std::size_t>(f)]) ++f;
  // With no value in the whole range the curve stays empty, which SendTargets then reports as no
  // data.
  if (f >= 88 && !w[88]) return;
  // Words before the first known value take that value.
  for (int i = 9; i < f; ++i) w[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(f)];
  int g = f + 1;
  while (g <= 88) {
    if (w[static_cast<std::size_t>(g)]) {
      ++g;
      continue;
    }
    int h = g + 1;
    while (h < 88 && !w[static_cast<std::size_t>(h)]) ++h;
    // When the gap is word 88 alone, h starts at 89 and has to come back inside the vector.
    if (h > 88) h = 88;
    // Nothing known follows this gap, so its end takes the last value and the interpolation
    // between equals gives a flat line.
    if (!w[static_cast<std::size_t>(h)]) w[static_cast<std::size_t>(h)] = w[static_cast<std::size_t>(g - 1)];
    const double a = *w[static_cast<std::size_t>(g - 1)];
    const double b = *w[static_cast<std::size_t>(h)];
    for (int m = 1; m <= h - g; ++m)
      w[static_cast<std::size_t>(g + m - 1)] = roundToEvenWhole(a + m * (b - a) / (h - g + 1));
    g = h + 1;
  }
}

// Takes index 0 as the right ear and any other as the left. Refused covers link failures,
// unsuitable instruments and exceptions, Cancelled a state change the user gave up, and NoData a
// target column without any numeric level.
TargetSend SendTargets(const AudiogramScreen& screen, int index, int rule) {
  HourglassScope busy;
  try {
    if (openInstrumentPort(port(), 0) != linkOk) {
      messageBox("Could not initialize, serial port control closed");
      return TargetSend::Refused;
    }
    if (!FindInstrument()) {
      messageBox(linkState().analyzerPortMessage + "target curve is not send. ", BoxButtons::OK | BoxIcon::Exclamation);
      return TargetSend::Refused;
    }
    const InstrumentModelCode model = linkState().analyzerPortModel;
    if (saidAudiometerOnAnalyzerPort(model)) return TargetSend::Refused;
    const bool right = index == 0;
    // The analyzer is stepped only from the state it really answered, and a
    // setup it did not tell is not overwritten on a guess.
    const auto answered = readAnalyzerState();
    if (!answered) {
      messageBox(kNoAnalyzer);
      return TargetSend::Refused;
    }
    const auto [stateNow, subNow] = *answered;
    const std::int16_t prepareSetup = right ? 1 : 0;
    // Adds the message to a failed setup read, so each caller below only has to return.
    auto setupRead = [&](std::int16_t code, std::initializer_list<std::int16_t> data) {
      if (checkCurveSetup(code, data)) return true;
      messageBox(kNoAnalyzer);
      return false;
    };
    if (model == modelKL82) {
      if (!(stateNow == 6 || subNow == 1)) {
        if (!setupRead(prepareSetup, {prepareSetup})) return TargetSend::Refused;
        sendSyncCommand(port());
        if (!setAnalyzerStateWithRetry(6, 1)) return TargetSend::Cancelled;
      }
    } else if (stateNow != 6) {
      // Outside state 6, a model other than the Q3K passes through state 1 before its setup is
      // checked; a Q3K goes straight to the setup. Both then enter state 6.
      if (model != modelQ3K) {
        sendSyncCommand(port());
        if (!setAnalyzerStateWithRetry(1, 0)) return TargetSend::Cancelled;
      }
      if (!setupRead(prepareSetup, {prepareSetup})) return TargetSend::Refused;
      sendSyncCommand(port());
      if (!setAnalyzerStateWithRetry(6, 0)) return TargetSend::Cancelled;
    }

    const GridModel& grid = right ? screen.CrvGrid2 : screen.CrvGrid1;
    // This is column 8, the target column, with one fixed column in the grid.
    const int col = grid.fixedCols() + 7;
    const bool q3k = model == modelQ3K;
    if (q3k || model == modelKL82) {
      const std::int16_t setup = right ? 2 : 1;
      if (!setupRead(setup, {setup, 0})) return TargetSend::Refused;
    } else if (!setupRead(prepareSetup, {prepareSetup})) {
      return TargetSend::Refused;
    }
    // Rule 2 gives 0x1800. Rule 0 gives 0xE800, which is negative as a 16-bit number but keeps the
    // same bits.
    const auto header2 = static_cast<std::int16_t>(0x0800 | targetRuleBits(rule));
    auto cell = [&](int frequencyIndex) {
      const int row = grid.fixedRows() + frequencyIndex;
      // A row the grid does not have counts as a cell without a level.
      return row < grid.rows() ? cellLevel(grid.textMatrix(row, col)) : std::nullopt;
    };
    std::vector<std::int16_t> block;
    bool hasData = false;
    // The Q3K takes a short block with one word for each frequency: 250 Hz goes to word 9 and
    // 16000 Hz to word 20. The other models take 89 words, with the gaps between the frequencies
    // filled in.
    if (q3k) {
      block.assign(25, kNoLevel);
      for (int i = 1; i <= 12; ++i)
        if (const auto level = cell(i)) {
          block[static_cast<std::size_t>(8 + i)] = static_cast<std::int16_t>(*level * 100);
          hasData = true;
        }
      block[1] = 0x4880;
    } else {
      // Indexed by the frequency's row offset: 1 is 250 Hz at word 9 and 4 is 1000 Hz at word 17.
      // Entry 0 only keeps the index aligned, as 125 Hz is not sent.
      static constexpr int kWordOfRow[] = {0, 9, 12, 14, 17, 22, 27, 37, 47, 66, 72};
      std::vector<std::optional<double>> curve(89);
      for (int i = 1; i <= 10; ++i)
        if (const auto level = cell(i)) curve[static_cast<std::size_t>(kWordOfRow[i])] = *level;
      // Afterwards words 9 to 88 either all have a value or are all empty, so a single target
      // level is enough to send a full flat curve.
      fillTargetCurve(curve);
      block.assign(89, kNoLevel);
      for (std::size_t wordIndex = 9; wordIndex < 89; ++wordIndex)
        if (curve[wordIndex]) {
          if (*curve[wordIndex] < -327 || *curve[wordIndex] > 327) throw std::overflow_error("Overflow");
          block[wordIndex] = static_cast<std::int16_t>(*curve[wordIndex] * 100);
          hasData = true;
        }
      block[1] = 0x4480;
    }
    block[0] = 3;
    block[2] = header2;
    if (!hasData) {
      messageBox("Target curve has no data to send. ");
      return TargetSend::NoData;
    }
    if (sendCommand(cmdWriteCurveData, static_cast<std::int16_t>(block.size()), block, port()) > 0 ||
        !getReplyData(port()).ok()) {
      messageBox(kNoAnalyzer);
      return TargetSend::Refused;
    }
    messageBox("Target curve has been sent to the analyzer.");
    return TargetSend::Sent;
  } catch (const std::exception& e) {
    // A level that cellLevel rejects as too large also ends here, so the caller sees it as
    // Refused.
    messageBox(std::string("SendTargetsError: ") + e.what() + ". ", BoxButtons::OK | BoxIcon::Exclamation);
    return TargetSend::Refused;
  }
}

}  // namespace orvalis::audiometry
