/*
 * Turns the ticked curves of the response window into 89-word records and writes them one after
 * another to the analyzer. SendAllCrv checks the window's values, opens the port, learns the model
 * and the screen showing, and switches the screen when it does not suit the choice. Then
 * curveWriteRecord builds a record per slot: a destination, eight header words and eighty level
 * words taken from the curve tables and the value grid. The model has to be known first, because
 * it decides both the destination and whether gaps between levels are filled.
 */
#include "coupler/realear/CurveSending.h"
#include "coupler/CommunicationRetry.h"

#include <cmath>
#include <exception>
#include <vector>

#include "coupler/CouplerTestState.h"
#include "coupler/response/ResponseSaver.h"
#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::realear {

namespace {

// Marks a level word nobody filled. Levels are sent in hundredths, so as a level it would read
// -327.68.
constexpr std::int16_t kNoValue = -32768;

// A code may be stored as a number or as text. Anything else gives nullopt, and the caller
// supplies its own default.
std::optional<double> codeNumber(const jet::Value& v) {
  if (v.isInteger() || v.isReal()) return v.asReal();
  if (v.isText()) return parseNumber(v.asText());
  return std::nullopt;
}

// The screen to switch to, a second state that will do just as well (-1 for none), and the
// destination number of the first curve sent.
struct Target {
  std::int16_t state = 0;
  std::int16_t accepted = -1;
  std::int16_t base = 0;
};

// multiCurve is tested before probe, so it wins when both are set.
Target targetOf(const SendChoice& c, InstrumentModelCode model) {
  if (c.multiCurve) return {14, static_cast<std::int16_t>(model == modelQ2K ? 20 : -1),
                            static_cast<std::int16_t>(model == modelQ2K ? 1 : 4)};
  if (c.probe) return {6, 23, 0};
  return {0, -1, 0};
}

// Sends until the analyzer takes it; false when the operator cancels.
bool sendOrAsk(std::int16_t code, std::int16_t count, std::span<const std::int16_t> data) {
  const int port = shellState().analyzerPortIndex;
  return retryExchange([&] { return sendCommand(code, count, data, port) == linkOk; });
}

// Gives the record word for a frequency; levels start at word 9. With eighty points 100 Hz is word
// 9 and 8000 Hz word 88. The other layout starts at 200 Hz and thins out above 5600 Hz (word 63),
// so the table closes the holes: 6300 Hz gives 63 + 7 = 70, which becomes word 67.
int wordIndex(double frequency, bool eighty) {
  const int n = static_cast<int>(roundToEvenWhole(frequency / 100.0));
  int w = eighty ? n + 8 : n + 7;
  if (!eighty && w > 63) {
    switch (w) {
      case 65: w = 64; break;
      case 66: w = 65; break;
      case 67: w = 66; break;
      case 70: w = 67; break;
      case 72: w = 68; break;
      case 74: w = 69; break;
      case 78: w = 70; break;
      case 82: w = 71; break;
      case 87: w = 72; break;
      default: w = 73; break;
    }
  }
  return w;
}

}  // namespace

void fillLevelGaps(CurveWriteRecord& r) {
  int i = 9;
  while (i < 88 && r[static_cast<std::size_t>(i)] == kNoValue) ++i;
  // Here word i holds a level, or i is 88 and nothing is left to fill. Words 9 to 12 holding 1000,
  // none, none, 1600 become 1000, 1200, 1400, 1600.
  while (i < 88) {
    ++i;
    if (r[static_cast<std::size_t>(i)] != kNoValue) continue;
    int j = i;
    while (j < 88 && r[static_cast<std::size_t>(j)] == kNoValue) ++j;
    const double before = r[static_cast<std::size_t>(i - 1)];
    if (r[static_cast<std::size_t>(j)] == kNoValue) {
      // The gap runs to the end: the last level carries on.
      for (int k = i; k <= j; ++k) r[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(before);
      return;
    }
    const double after = r[static_cast<std::size_t>(j)];
    const int start = i - 1;
    for (int k = i; k < j; ++k)
      r[static_cast<std::size_t>(k)] =
          static_cast<std::int16_t>(roundToEvenWhole(before + (after - before) * (k - start) / (j - start)));
    i = j;
  }
}

CurveWriteRecord curveWriteRecord(const response::ResponseTest& w, int slot, int position, const SendChoice& choice,
                                  InstrumentModelCode model) {
  CurveWriteRecord r;
  r.fill(kNoValue);
  const CurveInfoEntry& info = w.tables.curveInfoTable.entry(slot + 1);
  // Slots count from 0 but the tables from 1. Code 2 means eighty points; a missing code falls
  // back to the 64-point layout.
  const bool eighty = codeNumber(info.field(13).code).value_or(0) == 2;
  const Target target = targetOf(choice, model);
  // On the multi-curve screen the third curve (position 2) goes to 4 + 2 = 6, or to 3 on a
  // modelQ2K.
  std::int16_t destination = static_cast<std::int16_t>(target.base + position);
  if (!choice.multiCurve) {
    // Off the multi-curve screen the curve's type code picks the destination. A type not listed
    // keeps the one from its list position.
    switch (static_cast<int>(codeNumber(info.field(15).code).value_or(-1))) {
      case 94: destination = 0; break;
      case 95: destination = 1; break;
      case 96: destination = 2; break;
      case 51: case 52: case 97: case 104: destination = 3; break;
      case 110: destination = 8; break;
      case 111: destination = 9; break;
      case 112: destination = 10; break;
      case 101: destination = 11; break;
      case 102: destination = 12; break;
      case 103: destination = 13; break;
      default: break;
    }
  }
  r[0] = destination;
  const CurveHeaderWords& header = w.tables.curveHeaderTable.at(slot + 1);
  for (int k = 0; k < 8; ++k) r[static_cast<std::size_t>(1 + k)] = header[static_cast<std::size_t>(k)];
  const GridModel& g = w.curves.grid4;
  // Each slot owns two grid columns, frequency then level. Rows where either is not a number are
  // skipped and their word stays without value.
  const int fc = g.fixedCols() + 2 * slot;
  for (int row = g.fixedRows(); row < g.rows(); ++row) {
    const std::optional<double> f = parseNumber(g.textMatrix(row, fc));
    if (!f) continue;
    const std::optional<double> level = parseNumber(g.textMatrix(row, fc + 1));
    if (!level) continue;
    const int index = wordIndex(*f, eighty);
    // Header words are never written from a grid row.
    if (index < 9 || index > 88)
      throw NumberedError(9, "The frequency " + numberText(*f) + " Hz lies outside the curve's levels.");
    // The range is tested while the value is still a double, because converting one that does not
    // fit 16 bits is undefined. 85.25 is sent as 8525; 400 would be 40000 and throws.
    const double hundredths = roundToEvenWhole(*level * 100.0);
    if (hundredths < -32768 || hundredths > 32767) throw NumberedError(6, "Overflow");
    r[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(hundredths);
  }
  // Other models get the record with its gaps still marked.
  if (isModel(model, {modelQ9K, modelQ2K, modelQ3K, modelQ5K})) fillLevelGaps(r);
  return r;
}

void SendAllCrv(response::ResponseTest& w, const SendChoice& choice) {
  // A point outside its field is no level to send, whoever put it there.
  if (!response::responseValuesStand(w, "No curve is sent")) return;
  HourglassScope busy;
  const int port = shellState().analyzerPortIndex;
  try {
    if (openInstrumentPort(port) != linkOk) {
      messageBox("Could not initialize, serial port control closed");
      return;
    }
    FindInstrument();
    const InstrumentModelCode model = linkState().analyzerPortModel;
    if (saidAudiometerOnAnalyzerPort(model)) return;
    if (model == modelNone) {
      messageBox("No analyzer found ", BoxIcon::Exclamation);
      return;
    }
    // Only used slots count: New leaves hidden slots ticked.
    const std::vector<int> slots = response::slotsToSave(w);
    if (slots.empty()) {
      messageBox("No curves has been selected to send to analyzer");
      return;
    }
    // The screen is chosen from the state the analyzer really answered.
    if (!retryExchange([&] {
          // The state needs both words. A short reply counts as a failed exchange and is asked for
          // again.
          sendSyncCommand(port);
          return sendCommand(cmdReadState, 0, {}, port) == linkOk && !getReplyData(port).shortOf(2);
        })) {
      testFinishedFlag() = false;
      return;
    }
    // Copied out now, as later replies are read from the same buffer.
    const std::int16_t state = replyBuffer()[0];
    const std::int16_t subState = replyBuffer()[1];
    couplerTestState().analyzerState = state;
    couplerTestState().analyzerSubState = subState;
    const Target target = targetOf(choice, model);
    // Nothing is switched when the target screen, or its accepted alternative, is already showing.
    // Otherwise the analyzer is first put in state 1 and from there in the target state.
    if (state != target.state && state != target.accepted) {
      if (model == modelQ2K && state == 0 && subState == 0) {
        messageBox("Please use 'RESET' button to run the Yarvix instrument, before sending the curves.");
        testFinishedFlag() = false;
        return;
      }
      sendSyncCommand(port);
      const std::array<std::int16_t, 2> mainState{1, 0};
      if (!sendOrAsk(cmdSetState, 2, mainState)) {
        testFinishedFlag() = false;
        return;
      }
      sendSyncCommand(port);
      const std::array<std::int16_t, 2> screen{target.state, 0};
      if (!sendOrAsk(cmdSetState, 2, screen)) {
        testFinishedFlag() = false;
        return;
      }
    }
    // The probe screen gets the ear chosen, also when it was showing already.
    if (!choice.multiCurve && choice.probe) {
      if (!retryExchange(
              [&] { return sendCommand(cmdReadCurveSetup, 0, {}, port) == linkOk && !getReplyData(port).shortOf(1); }))
        return;
      if (replyBuffer()[0] != choice.ear) sendCommand(cmdSetCurveSetup, 1, {choice.ear}, port);
    }
    // k counts the ticked slots, not the slot numbers: slots 0 and 4 get positions 0 and 1. If a
    // record throws, the curves before it have already been written.
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const CurveWriteRecord record = curveWriteRecord(w, slots[k], static_cast<int>(k), choice, model);
      if (!sendOrAsk(cmdWriteCurveData, 89, record)) return;
    }
  } catch (const std::exception& e) {
    // The busy pointer was set outside the try and is still in force here, so it is cleared before
    // the box opens.
    clearMousePointers();
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("SendAllCrvERROR: " + std::to_string(info.number) + ". " + info.description);
  }
}

}  // namespace orvalis::realear
