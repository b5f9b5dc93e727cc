#include "coupler/realear/LiveCurveReading.h"
#include "coupler/CommunicationRetry.h"

#include <exception>

#include "coupler/CouplerTestState.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/realear/CurveCapture.h"
#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::realear {

namespace {

int port() { return shellState().analyzerPortIndex; }

// Sends a command and reads its reply; nullopt when the command was refused
// or its reply failed or brought fewer than `wordsNeeded` words.
std::optional<ReplyBuffer> exchange(std::int16_t code, int wordsNeeded) {
  if (sendCommand(code, 0, {}, port()) != linkOk) return std::nullopt;
  if (getReplyData(port()).shortOf(wordsNeeded)) return std::nullopt;
  return replyBuffer();
}

}  // namespace

LiveChoice liveChoiceOf(InstrumentModelCode model, std::int16_t state, std::int16_t subState,
                        std::int16_t measurementWord, const std::optional<std::int16_t>& curveStatus,
                        std::int16_t onlineRealEarCurve) {
  // A curve number the settings give outside a byte follows the default curve.
  const std::int16_t online = (onlineRealEarCurve < 0 || onlineRealEarCurve > 255) ? 2 : onlineRealEarCurve;
  LiveChoice c;
  if (state == 1) c.mode = isModel(model, {modelKL82, modelQ3K, modelQ5K}) || subState == -1 ? 2 : 1;
  else if (state == 14) c.mode = subState != -1 ? 2 : 1;
  else if (state == 6 || state == 23 || state == 24 || state == 25) c.mode = 3;
  else c.mode = 1;

  if (c.mode == 2) {
    c.curve = isModel(model, {modelQ9K, modelQ2K, modelKL82, modelQ3K, modelQ5K}) ? 0 : 4;
  } else if (c.mode == 3) {
    if (isModel(model, {modelQ9K, modelQ2K})) {
      c.curve = state == 23 ? 1 : 0;
    } else if (model == modelKL82) {
      if (state == 6) c.curve = subState == 0 ? 1 : subState == 1 ? online : 0;
      else if (state == 23) c.curve = 1;
      else c.curve = online;
    } else if (model == modelKL86) {
      c.curve = measurementWord != 0 ? online : 1;
    } else if (isModel(model, {modelQ3K, modelQ5K})) {
      if (!curveStatus || *curveStatus < 0 || *curveStatus > 255) return {0, 0};
      static constexpr std::int16_t byStatus[5] = {0, 4, 5, 6, 7};
      c.curve = *curveStatus <= 4 ? byStatus[*curveStatus] : 1;
    } else {
      c.curve = 0;
    }
  }
  return c;
}

std::optional<LiveChoice> LiveCurveReading::chooseCurve() {
  if (!FindInstrument()) return LiveChoice{1, 0};
  if (const std::string otherKind = audiometerOnAnalyzerPortText(); !otherKind.empty()) {
    messageBox(otherKind);
    return std::nullopt;
  }
  const InstrumentModelCode model = linkState().analyzerPortModel;
  const auto measurement = exchange(cmdReadMeasurement, 1);
  if (!measurement) return LiveChoice{0, 0};
  const auto state = exchange(cmdReadState, 2);
  if (!state) return LiveChoice{0, 0};
  std::optional<std::int16_t> status;
  const bool realEar = (*state)[0] == 6 || (*state)[0] == 23 || (*state)[0] == 24 || (*state)[0] == 25;
  if (realEar && isModel(model, {modelQ3K, modelQ5K})) {
    const auto words = exchange(cmdReadCurveStatus, 1);
    if (!words) return LiveChoice{0, 0};
    status = (*words)[0];
  }
  return liveChoiceOf(model, (*state)[0], (*state)[1], (*measurement)[0], status,
                      shellTables().onlineRealEarCurveNumber);
}

bool LiveCurveReading::start() {
  try {
    w_.graph.connectedLive = true;
    sendCommand(cmdReadState, 0, {}, port());
    // No answer is state 0, and the reading goes on.
    const ReplyBuffer words = replyOrNothing(getReplyData(port()), 2);
    couplerTestState().analyzerState = words[0];
    couplerTestState().analyzerSubState = words[1];
    if (words[0] == 36) {
      w_.graph.connectedLive = false;
      GetRtCrv(w_);
      return false;
    }
    // The curve is chosen before a slot is taken, so a refused instrument
    // leaves the slots and the list as they were.
    const std::optional<LiveChoice> choice = chooseCurve();
    if (!choice) {
      w_.graph.connectedLive = false;
      return false;
    }
    choice_ = *choice;
    if (w_.graph.usedSlotCount >= response::kSlots) {
      if (!w_.curves.list2.empty()) w_.curves.list2.erase(w_.curves.list2.begin());
      w_.graph.usedSlotCount = 1;
    } else {
      ++w_.graph.usedSlotCount;
    }
    storedReading_ = false;
    running_ = true;
    return true;
  } catch (const std::exception& e) {
    messageBox("doConnectToAnalyzer_ERR: " + ErrorInfo::from(e).description);
    w_.graph.connectedLive = false;
    return false;
  }
}

bool LiveCurveReading::pass() {
  if (!running_) return false;
  if (!w_.graph.connectedLive) return false;
  // Delete Curves may have left no slot while the reading ran.
  if (w_.graph.usedSlotCount == 0) w_.graph.usedSlotCount = 1;
  try {
    readCurve();
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox(followedByNumber("Sorry! An error occured.", info.number) + " " + info.description);
  }
  if (!w_.graph.connectedLive) return false;
  SetRange3_OnLine(w_.canvas(), w_.tables, w_.graph);
  return true;
}

void LiveCurveReading::readCurve() {
  const int n = w_.graph.usedSlotCount;
  if (choice_.curve < 0 || choice_.curve > 255) throw NumberedError(6, "Overflow");
  // A reply that fails or comes short is a failed exchange like a refused
  // command: the operator is told, and Cancel ends the reading with the last
  // whole curve in the slot and its point layout kept for the grids.
  if (!retryExchange([&] {
        return sendCommand(cmdReadCurve, 1, {choice_.curve}, port()) == linkOk &&
               wholeCurveReply(getReplyData(port()));
      })) {
    w_.graph.connectedLive = false;
    return;
  }
  const ReplyBuffer reply = replyBuffer();
  const int kind = pointKindOf(reply[1]);
  const int count = kind == 1 ? 80 : kind == 0 ? 64 : 0;
  bool data = false;
  for (int i = 0; i < count; ++i) {
    const std::int16_t word = reply[static_cast<std::size_t>(9 + i)];
    data = data || (word != 0 && word != noValueWord16);
  }
  // A reading without data leaves the slot as it was, and with it the point
  // layout the grids are written with.
  if (!data) return;
  pointKind_ = kind;
  storedReading_ = true;
  CurvePoints& points = w_.tables.curveBuffer.at(static_cast<std::size_t>(n - 1));
  for (int i = 0; i < count; ++i) {
    const std::int16_t word = reply[static_cast<std::size_t>(9 + i)];
    const double frequency = kind == 1 ? 100.0 * (i + 1) : static_cast<double>(pointFrequency(reply[1], i));
    const double level = word == 0 ? 0.0 : word == noValueWord16 ? kMissingLevel : word / 100.0;
    points[static_cast<std::size_t>(i)] = {frequency, level};
  }
  CurveDecodeContext context{w_.tables, w_.testState, linkState().analyzerPortModel,
                             &couplerTestState().realEarTargetLevels, [] { return getAnalyzerParam(12); }};
  decodeCurveHeader(context, TestDataWords(reply.data(), reply.size()), 1, static_cast<std::int16_t>(n),
                    static_cast<std::uint8_t>(choice_.mode), static_cast<std::uint8_t>(choice_.curve), 0);
  CurveCheckBox& box = w_.graph.crLbl1[static_cast<std::size_t>(n - 1)];
  const ResponseCurveNames& names = shellTables().responseCurveNames;
  if (names.manual) {
    box.caption = std::to_string(n) + ". " + names.names.at(static_cast<std::size_t>(n - 1));
  } else {
    const std::string label = w_.tables.curveInfoTable.label(n);
    box.caption = label.empty() ? "Single Curve" : label;
  }
  box.visible = true;
  box.ticked = true;
}

void LiveCurveReading::finish() {
  if (!running_) return;
  running_ = false;
  w_.graph.connectedLive = false;
  response::SetRange3(w_);
  // Without a reading that held data the slot and its grid columns stay as
  // they were: rewriting them with a layout the slot does not hold would cut
  // an 80-point curve to 64 points.
  if (storedReading_) DoRTCrGrid(w_, pointKind_, true);
  const int n = w_.graph.usedSlotCount;
  if (w_.curves.list2.size() >= static_cast<std::size_t>(response::kSlots)) w_.curves.list2.erase(w_.curves.list2.begin());
  if (n >= 1 && static_cast<int>(w_.curves.list2.size()) < n) {
    CurveInfoField& label = w_.tables.curveInfoTable.entry(n).field(15);
    if (label.text.value_or("").empty()) label.text = std::to_string(n) + ". No Curve Data";
    const ResponseCurveNames& names = shellTables().responseCurveNames;
    const std::string text = names.manual ? std::to_string(n) + ". " + names.names.at(static_cast<std::size_t>(n - 1))
                                          : *label.text;
    w_.curves.list2.push_back({text, n});
    CurveCheckBox& box = w_.graph.crLbl1[static_cast<std::size_t>(n - 1)];
    box.caption = text;
    box.visible = true;
  }
  w_.curvesChangedFlag = true;
  w_.testSavedFlag = false;
}

}  // namespace orvalis::realear
