/*
 * Fetches measured curves from the analyzer and spreads them over the 80 measurement slots. A
 * reader picks its DSL or NAL pieces with readerSide, repeats exchange until a complete reply is
 * in the shared ReplyBuffer, and only then lets placeCurvePoints overwrite the curve. The stop
 * flag is shared with the running measurement: the readers obey it, and set it themselves when
 * they give up. The remaining functions work on stored data: getCurrentUNAIDED builds the unaided
 * response, and convertToDSLMeasurements files the NAL curve as a DSL record.
 */
#include "fitting/MeasuredTables.h"
#include "fitting/measure/CurveReaders.h"

#include <array>
#include <stdexcept>
#include <string>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/CurveMath.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis::measure {

namespace {

// What the DSL and NAL forms of the readers differ in.
struct ReaderTable {
  // Stored in a slot that has no reading. The DSL and NAL sides each have their own marker, so a
  // curve moved between them needs its markers translated.
  float marker;
  const char* fastSweepLastText;
  const char* currentFirstText;
  bool statusAfterReply;   // " Reading the measurement..." once the reply is in
  bool interpolateAfter;   // gaps of the current curve filled before the last text
  const char* fastSweepErrorPrefix;
  const char* currentErrorPrefix;
};

constexpr ReaderTable kDslReader{kDslMarker,
                                 " Measurement has been retrieved...",
                                 " Reading measurement from the Instrument...",
                                 false,
                                 false,
                                 "getCurrentDSLFastSweepCurveMEASURED_ERROR: ",
                                 "getCurrentCurveMEASURED_ERROR: "};
constexpr ReaderTable kNalReader{kNalMarker,
                                 " Measurement is retrieved...",
                                 "Updating curve data...",
                                 true,
                                 true,
                                 "getCurrentFastSweepCurveMEASURED_ERR: ",
                                 "getCurrentCurveMEASURED_ERR: "};

// The running measurement's pieces a reader works on.
struct ReaderSide {
  const ReaderTable& table;
  // A reference to the measurement's own flag, so a STOP handled during yieldToWindow is seen
  // here, and a reader that gives up ends the whole run.
  bool& stop;
  std::int16_t kind;
  SlotCurve& curve;
  StatusPanel& panel;
};

ReaderSide readerSide(bool nal) {
  FittingMeasurementState& s = fittingMeasurement();
  if (nal) return {kNalReader, s.nal.stopRequested, s.nal.kind, s.nalMeasuredCurve, fittingWindowModel().pnlMsg2};
  return {kDslReader, s.dsl.stopRequested, s.dsl.kind, s.dslMeasuredCurve, s.panels.pnlMsg};
}

// One read command: its code, whether it carries the curve number, the first point word.
struct ReadCommand {
  std::int16_t code;
  bool withCurve;
  // The word eight places before the first point tells the curve's format: word 1 for kReadCurve,
  // word 0 for kReadCurrent.
  int firstPoint;
};
constexpr ReadCommand kReadCurve{cmdReadCurve, true, 9};
constexpr ReadCommand kReadCurrent{cmdReadCurrentCurve, false, 8};

bool isQ9K() { return linkState().identifiedModelCode == modelQ9K; }

// Sends the command (the curve number already in word 0) and reads its reply;
// true only for a reply that holds every word the points need.
bool exchange(const ReadCommand& command, std::int16_t curveNumber) {
  replyBuffer()[0] = curveNumber;
  const LinkErrorCode sent = command.withCurve ? sendToAnalyzer(command.code, {curveNumber})
                                               : sendToAnalyzer(command.code, {});
  if (sent != linkOk) return false;
  const ReplyRead read = getReplyData(analyzerPort());
  if (!read.ok()) return false;
  const int header = command.firstPoint - 8;
  // The format word must have arrived before it is tested, since the buffer could otherwise still
  // hold words from an earlier exchange.
  if (read.wordCount <= header) return false;
  const bool eighty = (replyBuffer()[static_cast<std::size_t>(header)] & 0x1C00) != 0;
  // With kReadCurve a 64-point reply needs 9 + 64 = 73 words and an 80-point reply 89;
  // kReadCurrent needs one word less. A shorter reply counts as a failed exchange.
  return read.wordCount >= command.firstPoint + (eighty ? 80 : 64);
}

// Words are hundredths of a dB: 6543 becomes 65.43, or 65.4 with roundTo1. The no-reading word
// becomes the caller's marker and is never scaled.
float wordValue(std::int16_t w, float marker, bool roundTo1) {
  if (w == 0) return 0.0f;
  if (w == kNoReading) return marker;
  return static_cast<float>(roundHalfEven(w / 100.0, roundTo1 ? 1 : 2));
}

}  // namespace

// Points 0 to 54 go to slots 1 to 55, and the last nine spread out over the upper slots: point 55
// goes to slot 57 and point 63 to slot 79. Slot 0 gets no point.
std::int16_t slotOf64Point(int point) {
  static constexpr std::array<std::int16_t, 9> upper{57, 58, 59, 62, 64, 66, 70, 74, 79};
  if (point < 0 || point > 63) throw std::out_of_range("Subscript out of range");
  return point <= 54 ? static_cast<std::int16_t>(point + 1) : upper[static_cast<std::size_t>(point - 55)];
}

// Relies on exchange having checked the reply's length, and on a curve of at least 80 values. It
// reads the shared buffer, so no other reply may replace the words before it runs.
void placeCurvePoints(std::span<float> curve, int firstPoint, float marker, bool roundTo1) {
  const ReplyBuffer& words = replyBuffer();
  const bool eighty = (words[static_cast<std::size_t>(firstPoint - 8)] & 0x1C00) != 0;
  if (eighty) {
    // An 80-point reply fills every slot in order, so nothing needs clearing first; its values
    // keep two decimals even when roundTo1 is set.
    for (int i = 0; i < 80; ++i)
      curve[static_cast<std::size_t>(i)] = wordValue(words[static_cast<std::size_t>(firstPoint + i)], marker, false);
    return;
  }
  // The 64 points leave 16 slots untouched; without this fill those would keep values from the
  // previous curve.
  std::fill(curve.begin(), curve.end(), marker);
  for (int i = 0; i < 64; ++i)
    curve[static_cast<std::size_t>(slotOf64Point(i))] =
        wordValue(words[static_cast<std::size_t>(firstPoint + i)], marker, roundTo1);
}

void readFastSweepCurve(bool nal, std::int16_t curveNumber) {
  ReaderSide side = readerSide(nal);
  try {
    // Only modelQ9K measuring in the real ear is read with the current-curve command, which
    // carries no curve number.
    const ReadCommand command = isQ9K() && isRealEarKind(side.kind) ? kReadCurrent : kReadCurve;
    yieldToWindow();
    side.panel.Caption = " Running the pure tone measurement...";
    if (side.stop) return;
    syncAnalyzer();
    yieldToWindow();
    // The yield may have handled a STOP, so the flag is tested again before anything is asked of
    // the analyzer.
    if (side.stop) return;
    // A STOP that arrives during the pause is noticed after the next failed exchange; if that
    // exchange succeeds, the curve is still placed.
    for (int attempt = 1; !exchange(command, curveNumber); ++attempt) {
      if (side.stop) return;
      if (attempt >= kFastSweepAttempts) {
        // The flag ends the run, and giving up makes later exchanges return at once, except one
        // request to turn the signal off.
        side.stop = true;
        giveUpOnAnalyzer();
        messageBox("Could not communicate with the Yarvix instrument.", BoxStyle(), "Communication Error");
        return;
      }
      wait100ms();
      syncAnalyzer();
      // Lets the operator's STOP reach a reader that keeps failing.
      yieldToWindow();
    }
    syncAnalyzer();
    side.panel.Caption = " Raeding the measurement...";
    placeCurvePoints(side.curve, command.firstPoint, side.table.marker, true);
    side.panel.Caption = side.table.fastSweepLastText;
  } catch (const std::exception& e) {
    messageBox(std::string(side.table.fastSweepErrorPrefix) + e.what());
  }
}

void readCurrentCurve(bool nal, std::int16_t curveNumber) {
  ReaderSide side = readerSide(nal);
  try {
    // The choice is by model alone here, whatever the measurement kind: modelQ9K is asked for the
    // numbered curve, the others for the current one.
    const ReadCommand command = isQ9K() ? kReadCurve : kReadCurrent;
    yieldToWindow();
    if (side.stop) return;
    side.panel.Caption = side.table.currentFirstText;
    // Unlike the fast sweep there is no limit on attempts: the operator decides after each
    // failure, and Cancel sets the stop flag and gives up on the analyzer.
    while (!exchange(command, curveNumber)) {
      if (side.stop) return;
      const BoxAnswer answer =
          messageBox("Could not communicate with the Yarvix instrument.", BoxButtons::RetryCancel, "Communication Error");
      if (answer == BoxAnswer::Cancel) {
        side.stop = true;
        giveUpOnAnalyzer();
        return;
      }
    }
    syncAnalyzer();
    if (side.table.statusAfterReply) side.panel.Caption = " Reading the measurement...";
    placeCurvePoints(side.curve, command.firstPoint, side.table.marker, false);
    // Only the NAL side fills its gaps here; a DSL curve keeps its markers.
    if (side.table.interpolateAfter) InterpolateDataPointCurve(side.curve);
    side.panel.Caption = " Measurement is retrieved...";
  } catch (const std::exception& e) {
    messageBox(std::string(side.table.currentErrorPrefix) + e.what());
  }
}

namespace {

// The slot each NAL band fills, one above its correctionSlotOfBand slot except for the last band,
// where both are 79. The first four bands share slot 1, so the value of the fourth remains there.
constexpr std::array<std::int16_t, 19> kUnaidedBandSlots{1, 1, 1, 1, 2, 3, 4, 5, 7, 9, 11, 15, 19, 24, 30, 39, 49, 62, 79};

}  // namespace

std::int16_t getCurrentUNAIDED(SlotCurve& curve) {
  try {
    FittingState& state = fittingState();
    const ListControl& list = fittingWindowModel().NALTargetSrcRA[3];
    std::int16_t level = 65;
    if (list.hasSelection())
      level = toInt16(list.items[static_cast<std::size_t>(list.ListIndex)]).value_or(65);
    const std::int16_t amp = findNALSourceAmpIndex(level);
    const std::size_t ear = earSlot(state.session.NALCurrentEar);
    // The checked lookups throw on an index out of range; the error is then shown and the caller's
    // curve stays as it was.
    const NALMeasuredCurve& stored =
        state.NALMeasuredCurves.at(ear).at(kGroupUnaided).at(static_cast<std::size_t>(amp))
            .at(static_cast<std::size_t>(fittingMeasurement().nal.sourceTypeIndex));
    bool measured = false;
    // A single real point is enough to use the stored curve; its gaps are filled by the
    // interpolation below instead of from the prediction.
    for (double v : stored.crvValue)
      if (!isNoValuePoint(v)) {
        measured = true;
        break;
      }
    if (measured) {
      for (int i = 0; i < kSlots; ++i) curve[static_cast<std::size_t>(i)] = static_cast<float>(stored.crvValue[static_cast<std::size_t>(i)]);
    } else {
      curve.fill(kNalMarker);
      // The refresh has to come before the predicted bands are read. If no hook is set, the bands
      // are used as they stand.
      if (auto& refresh = fittingMeasurement().hooks.callNALgetREUR) refresh();
      const auto& bands = state.transforms.reurPredictedBands.at(ear);
      for (std::size_t j = 0; j < kUnaidedBandSlots.size(); ++j)
        curve[static_cast<std::size_t>(kUnaidedBandSlots[j])] = static_cast<float>(bands[j]);
    }
    InterpolateDataPointCurve(curve);
  } catch (const std::exception& e) {
    messageBox(std::string("getCurrentUNAIDED_Error: ") + e.what());
  }
  return 0;
}

void convertToDSLMeasurements(std::int16_t ear, std::int16_t& curveCode) {
  try {
    const FittingMeasurementState& s = fittingMeasurement();
    const NALMeasurement& n = s.nal;
    const std::int16_t level = n.sourceLevel;
    const std::int16_t type = n.dslSourceType;
    std::array<float, kSlots> measured{}, input{};
    for (int i = 0; i < kSlots; ++i) {
      const float v = s.nalMeasuredCurve[static_cast<std::size_t>(i)];
      // The NAL marker is translated to the DSL one, and slot 0 is always marked empty, whatever
      // the NAL curve holds there.
      measured[static_cast<std::size_t>(i)] = (i == 0 || v == kNalMarker) ? kDslMarker : v;
      input[static_cast<std::size_t>(i)] =
          (type >= 6 && type <= 8)
              ? static_cast<float>(roundHalfEven(calcDSLInputSgnSpectrumMeasured(level, static_cast<std::int16_t>(i), type), 1))
              : static_cast<float>(level);
    }
    curveCode = isRealEarKind(n.kind) ? 24 : 14;
    const std::int16_t place = measurementPlaceOfCurveCode(curveCode);
    // The record is looked up after both arrays are complete, so an index out of range leaves the
    // stored curves unchanged, though curveCode is already set.
    DSLMeasuredCurve& record = fittingState()
                                   .DSLMeasuredCurves.at(earSlot(ear))
                                   .at(static_cast<std::size_t>(place))
                                   .at(static_cast<std::size_t>(getLevelIndex(level)))
                                   .at(static_cast<std::size_t>(type));
    record.crvState = 3;
    const bool gain = isGainKind(n.kind);
    for (std::size_t i = 0; i < kSlots; ++i) {
      record.crvInput[i] = input[i];
      float offset = 0;
      // A gain becomes SPL by adding the slot's input in whole dB: input 62.4 and gain 20.5 give
      // 62 + 20.5 = 82.5. An input outside 0 to 200, or on either bound, is replaced by the
      // overall level.
      if (gain) offset = (input[i] <= 0 || input[i] >= 200) ? level : static_cast<float>(roundToEvenWhole(input[i]));
      // A marker is passed on without the offset, which would otherwise turn an empty slot into a
      // false reading.
      record.crvValue[i] = measured[i] == kDslMarker ? kDslMarker : offset + measured[i];
    }
    // Must follow the loop, so that the reload finds the complete record.
    ReadFromMeasurements();
  } catch (const std::exception& e) {
    messageBox(std::string("convertToDSLMeasurements_ERR: ") + e.what());
  }
}

}  // namespace orvalis::measure
