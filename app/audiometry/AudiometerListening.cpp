#include "audiometry/AudiometerListening.h"

#include <sstream>

#include "audiometry/AudiometerControl.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/TransducerLimits.h"
#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/InstrumentIdentity.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkSettings.h"
#include "link/LinkState.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {
namespace {

int port() { return shellState().audiometerPortIndex; }

bool carriesNoise(std::int16_t input) { return input >= 5 && input <= 7; }

// What the driver reports when the audiometer is gone rather than one
// exchange failing: the port is no longer in packet mode (it vanished) or
// the instrument stopped polling.
bool linkIsLost(LinkErrorCode error) {
  return error == linkNoPoll || error == linkNotReady || error == linkNotOpen || error == linkPortOpenFailed;
}

// One exchange of a pass whose words are not used; false when the link is lost.
bool exchange(std::int16_t code) {
  const LinkErrorCode sent = sendCommand(code, 0, {}, port());
  if (linkIsLost(sent)) return false;
  return !linkIsLost(getReplyData(port()).error);
}

// The data words a pass reads.
constexpr int kAudiometerDataWords = static_cast<int>(std::tuple_size_v<AudiometerData>);

}  // namespace

const ListeningStatusRow& listeningStatusRow(ListeningStatus row) {
  static const ListeningStatusRow rows[] = {
      {" Listening to the audiometer and retrieveing data...", 40, 84, 166},
      {" Not listening to the audiometer. (Press 'Connect' button  to start retrieving data from the audiometer.)", 0, 0,
       0},
      {"Listening to the audiometer...", 40, 84, 166},
      {"Listening to the audiometer...", 0, 0, 128},
      {"retrieving data from the audiometer...", 192, 0, 0},
      {"Checking for no response...", 40, 84, 166},
      {"retrieving left ear data from the audiometer...", 192, 64, 0},
      {"retrieving right ear data from the audiometer...", 192, 64, 0},
      {"retrieving data from the audiometer...", 0, 128, 128},
  };
  return rows[static_cast<int>(row) - 1];
}

bool ListeningSession::start() {
  noAudiometer = false;
  otherInstrument.clear();
  failing_.reset();
  if (openInstrumentPort(port(), 0) != 0) {
    messageBox("Could not initialize, serial port control closed");
    return false;
  }
  sendCommand(cmdIdentify, 0, {}, port());
  // No answer, or a short one, is no audiometer.
  const ReplyRead identified = getReplyData(port());
  const ReplyBuffer& reply = replyOrNothing(identified, identifyLeastWords);
  const std::int16_t found = reply[identifyModelWord];
  if (found != modelAU47 && found != modelAU49) {
    // Silence is told, and so is an analyzer that answers whole on the
    // port (plugged into the wrong one): a ribbon that only sprang back
    // would leave the operator trying again and again.
    noAudiometer = identified.shortOf(identifyLeastWords);
    if (!noAudiometer) otherInstrument = analyzerOnAudiometerPortText(modelFromIdentifyReply(ReplyWords(reply)));
    return false;
  }
  linkState().audiometerPortMessage = std::string(found == modelAU47 ? "Yarvix AU47 Audiometer " : "Yarvix AU49 Audiometer ") +
                                      " found on Comm. Port " + std::to_string(port() + 1);
  if (!readLimits(found)) return false;
  // These answers are awaited so each exchange is over; their words are not used.
  sendCommand(cmdIdentify, 0, {}, port());
  (void)getReplyData(port());
  for (std::int16_t code : {cmdAudOption20, cmdAudOption1F, cmdAudReadData, cmdAudReadState}) {
    sendCommand(code, 0, {}, port());
    (void)getReplyData(port());
  }
  lastFrequency_ = {};
  frequencyBefore_ = {};
  lastValue_.reset();
  outputChoice_ = {0, 1};
  return true;
}

bool ListeningSession::readLimits(std::int16_t connected) {
  model = connected;
  audiometryState().listenedModel = connected;
  rememberOfficeAudiometer(connected);
  const Transducer transducers[] = {Transducer::Air, Transducer::Bone, Transducer::Speaker};
  for (int t = 1; t <= 3; ++t) {
    const TransducerLimitRow row = transducerLimitRow(connected, transducers[t - 1]);
    std::istringstream text(
        ReadIniValue(shellState().settingsFilePath, row.section, row.key, IniValue(std::string(row.fallback))));
    for (int position = 0; position < 14; ++position) {
      std::string number;
      if (!(text >> number)) {
        messageBox("ListenToAudiometer_ERR: Subscript out of range");
        return false;
      }
      transducerLimits[static_cast<std::size_t>(t)][static_cast<std::size_t>(position)] = number;
    }
  }
  return true;
}

ListeningSession::PassResult ListeningSession::pass(AudiogramScreen& screen, AudiometryState& state,
                                                    const ListeningSwitches& switches) {
  status(ListeningStatus::PassStart);
  PassResult lost;
  lost.linkLost = true;
  const std::int64_t passStart = FailingExchanges::now();
  if (!exchange(cmdAudReadStatus)) return lost;
  AudiometerData words{};
  const LinkErrorCode sent = sendCommand(cmdAudReadData, 0, {}, port());
  if (linkIsLost(sent)) return lost;
  const ReplyRead data = getReplyData(port());
  if (linkIsLost(data.error)) return lost;
  // A failed or short reading enters nothing: the pass ends here and the
  // next one reads again. Readings failing for about five seconds are an
  // audiometer that no longer answers.
  if (data.shortOf(kAudiometerDataWords)) return failing_.failed(passStart) ? lost : PassResult{};
  failing_.reset();
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = replyBuffer()[i];
  auto otherInput = [](std::int16_t input) { return input >= 1 && input <= 4; };
  if (!(otherInput(words[5]) && otherInput(words[11]))) {
    status(ListeningStatus::AfterSkipTest);
    if (!exchange(cmdAudReadState)) return lost;
  }
  return enter(words, screen, state, switches, [](int ear) { return checkAudiometerErrorFlag(ear); });
}

bool ListeningSession::enterEar(int ear, const AudiometerData& w, AudiogramScreen& screen, AudiometryState& state,
                                const ListeningSwitches& switches, bool errorFlag) {
  const bool left = ear == kLeftEar;
  const std::size_t side = left ? 1 : 0;
  // This channel's level, input, output and half-step words; the other's input.
  const std::int16_t levelWord = left ? w[4] : w[10];
  const std::int16_t input = left ? w[5] : w[11];
  const std::int16_t outputWord = left ? w[6] : w[12];
  const std::int16_t halfStep = left ? w[8] : w[14];
  const std::int16_t otherInputWord = left ? w[11] : w[5];
  const std::int16_t otherOutputWord = left ? w[12] : w[6];
  const std::uint16_t otherFlag = left ? 0x0100 : 0x0001;
  const int otherBoneBase = otherOutputWord == 2 ? 5 : 1;
  const int choice = outputChoice_[left ? 0 : 1];

  // A frequency beyond 17999 Hz has no row in any grid.
  const int column = FreqToAudCol(static_cast<double>(w[3]));
  if (column > 13) return false;
  const int row = column + 1;
  frequencyBefore_[side] = lastFrequency_[side];
  lastFrequency_[side] = w[3];

  const bool otherNoise = carriesNoise(otherInputWord);
  int role = 0;
  if (otherNoise && (static_cast<std::uint16_t>(w[1]) & otherFlag)) role = 1;
  if (carriesNoise(input)) role = 2;

  std::int16_t& kind = left ? state.currentCurveLeft : state.currentCurveRight;
  GridModel& own = left ? screen.CrvGrid1 : screen.CrvGrid2;
  GridModel& other = left ? screen.CrvGrid2 : screen.CrvGrid1;
  GridModel* grid = nullptr;
  int col = 0;
  switch (choice) {
    case 1:  // phone
      if (role == 2) {
        grid = &other;
        col = 2 + otherBoneBase;
      } else {
        grid = &own;
        col = kind == 2 ? 4 : role + 1;
      }
      if (kind != 2) kind = otherNoise ? 1 : 0;
      break;
    case 2:  // bone
      if (role == 2) {
        grid = &other;
        col = 2 + otherBoneBase;
      } else {
        grid = &own;
        col = role + 5;
      }
      kind = otherNoise ? 4 : 3;
      break;
    case 3:  // speaker
      grid = &screen.Grid3;
      col = (kind == 5 ? 1 : 4) + (left ? 1 : 0);
      if (kind != 5) kind = 6;
      break;
    case 4:  // external
      grid = &screen.Grid3;
      col = 7 + (left ? 1 : 0);
      kind = 7;
      break;
    default:  // no output chosen yet: no cell, though the panel still shows the steps
      break;
  }
  if (grid && row >= grid->rows()) grid = nullptr;
  if (switches.eraseOnNoResponse && (!left || !(input >= 1 && input <= 4))) {
    status(ListeningStatus::CheckingNoResponse);
    if (grid) grid->setTextMatrix(row, col, "");
  }
  status(left ? ListeningStatus::LeftEntry : ListeningStatus::RightEntry);
  if (!grid) return false;

  const double level = roundToEvenWhole(levelWord / 100.0) - (halfStep != 0 ? 2.5 : 0.0);
  const std::string levelText = numberText(level);
  std::string value;
  if (!switches.patientResponse || (static_cast<std::uint16_t>(w[1]) & 0x0020)) {
    value = levelText;
    if (switches.noResponseAtMax) {
      // The limit of this column for the transducer of this channel's output.
      const int t = outputWord >= 4 ? 3 : outputWord;
      if (t >= 1) {
        const std::string& limit = transducerLimits[static_cast<std::size_t>(t)][static_cast<std::size_t>(column - 1)];
        const auto limitValue = parseNumber(limit);
        if (limitValue && *limitValue <= roundToEvenWhole(level)) value = "*" + limit;
      }
    }
    if (errorFlag) value = "*" + levelText;
  } else if (lastFrequency_[side] == frequencyBefore_[side] && lastValue_ && parseNumber(*lastValue_) &&
             *parseNumber(*lastValue_) == level) {
    value = *lastValue_;
  } else {
    value = "*" + levelText;
  }
  grid->setTextMatrix(row, col, value);
  lastValue_ = value;
  (left ? screen.CrvLblL : screen.CrvLblR)[static_cast<std::size_t>(kind)].checked = true;
  return true;
}

}  // namespace orvalis::audiometry
