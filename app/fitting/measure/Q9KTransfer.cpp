/*
 * Fetches ticked curves from the analyzer and files them in the fitting session, with one static
 * transfer record per side carrying the data between the steps. A start routine sets ear, kind and
 * curve group from the window, and the read then fills in the points and replaces source type and
 * level with those in the curve's header. The write step derives gains from that record, stores
 * them and redraws, and may also file the curve on the other side. Reading must therefore come
 * before writing, and one curve is finished before the next is read, since each overwrites the
 * record.
 */
#include "fitting/measure/Q9KTransfer.h"

#include <vector>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/NalListHelpers.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/CurveMath.h"
#include "fitting/measure/CurveReaders.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/MeasurementStoring.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {


// Reads one curve into the side's state; nothing changes unless it was read whole.
bool readCurve(Q9KRETransfer& t, std::int16_t number, bool nal) {
  // The two sides differ in their message panel and in the marker that stands for a slot without a
  // value; the exchange with the analyzer is the same.
  StatusPanel& panel = nal ? fittingWindowModel().pnlMsg2 : fittingMeasurement().panels.pnlMsg;
  const float marker = nal ? kNalMarker : kDslMarker;
  try {
    panel.Caption = " Reading measurement from the Instrument...";
    for (;;) {
      // The header is checked before the full length, because its second word says how long the
      // reply must be. A short reply at either check leads to the retry question.
      const ReplyRead read = queryAnalyzer(cmdReadCurve, {number});
      if (!read.shortOf(9)) {
        // Any bit of 0x1C00 set means 80 points, so 89 words are needed; with none set there are
        // 64 points and 73 words are enough.
        const bool eighty = (replyBuffer()[1] & 0x1C00) != 0;
        if (!read.shortOf(9 + (eighty ? 80 : 64))) break;
      }
      // Once the operator has chosen Cancel, each further ticked curve gets a single attempt and
      // then fails without asking again. The start routine clears the flag for the next Get.
      if (t.cancelled) return false;
      if (messageBox("Could not communicate with the Yarvix instrument.", BoxButtons::RetryCancel,
                     "Communication Error") == BoxAnswer::Cancel) {
        t.cancelled = true;
        return false;
      }
    }
    // The points begin after the nine header words.
    placeCurvePoints(t.curve, 9, marker, false);
    const ReplyBuffer& w = replyBuffer();
    // Joins bit 0 of one word with bits 0x40 and 0x10 of the next. For example 1 and 0x50 give 81,
    // ICRA speech, while 1 and 0x40 give 65, ANSI speech. Combinations such as 80 or 17 fall to
    // composite.
    const int code = (w[1] & 1) | (w[2] & 0x50);
    t.sourceType = sourceTypeOfSignalCode(code);
    // The header holds the level in hundredths: 6500 gives 65, and a half goes to the even number,
    // so 6450 gives 64. A missing reading becomes level 0.
    t.sourceLevel = w[5] == kNoReading ? 0 : static_cast<std::int16_t>(roundToEvenWhole(w[5] / 100.0));
    // The indexes follow from the type and level just decoded. They replace those the start
    // routine took from the lists, so the curve is filed by what was measured and not by what was
    // selected.
    if (nal) {
      t.sourceTypeIndex = findNALSourceTypeIndex(t.sourceType);
      t.dslSourceType = findDSLSrcTypeFromNAL(t.sourceType);
      t.sourceLevelIndex = findNALSourceAmpIndex(t.sourceLevel);
    }
    panel.Caption = " Measurement is retrieved...";
    return true;
  } catch (const std::exception& e) {
    messageBox(std::string(nal ? "getCurrentSelectedNALCurve_ERR: " : "getCurrentSelectedDSLCurve_ERR: ") + e.what());
    return false;
  }
}

// Gives the input level in each slot, which the gain calculations subtract. Types 6 to 8 have a
// spectrum that varies by slot, computed by the side's own routine. Other types are flat: a pure
// tone at 65 puts 65 in every slot. It depends on the type and level of the last read.
void fillInputSpectrum(Q9KRETransfer& t, bool nal) {
  for (int k = 0; k < kSlots; ++k) {
    const auto slot = static_cast<std::int16_t>(k);
    float value = t.sourceLevel;
    if (t.sourceType >= 6 && t.sourceType <= 8)
      value = static_cast<float>(round1(nal ? calcNALInputSgnSpectrumMEASURED(t.sourceLevel, slot, t.sourceType)
                                            : calcDSLInputSgnSpectrumMeasured(t.sourceLevel, slot, t.sourceType)));
    t.inputSpectrum[static_cast<std::size_t>(k)] = value;
  }
}

// Selects the list entry carrying `data` unless the selected one does.
bool selectData(ListControl& list, std::int32_t data) {
  // An entry that already matches is kept, so the index is not assigned again and, where entries
  // repeat, the operator's own choice stands.
  if (list.hasSelection() && list.selectedData() == data) return true;
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.itemData[static_cast<std::size_t>(i)] == data) {
      list.ListIndex = i;
      return true;
    }
  return false;
}

// Matches the level by its decimal text, since these lists carry levels as text. When no entry
// matches, the selection stays and false is returned, which keeps the caller from relabelling the
// row.
bool selectText(ListControl& list, std::int32_t level) {
  const std::string text = std::to_string(level);
  if (list.hasSelection() && list.items[static_cast<std::size_t>(list.ListIndex)] == text) return true;
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.items[static_cast<std::size_t>(i)] == text) {
      list.ListIndex = i;
      return true;
    }
  return false;
}

// The closing of a Get: source and signal off, the port released, the side's button and panel given back.
void closeGet(bool nal) {
  // Both commands need the port, so they go out before it is released.
  sendToAnalyzer(cmdSetSourceLevel, {0});
  sendToAnalyzer(cmdSetSignal, {0});
  releaseAnalyzerPort();
  MeasurementPanels& p = fittingMeasurement().panels;
  if (nal) {
    fittingWindowModel().pnlMsg2.Visible = false;
    fittingWindowModel().measNALButton = "START";
    p.measNALButtonColour = kIdleButtonColour;
  } else {
    p.pnlMsg.Visible = false;
    fittingWindowModel().measDSLButton = "START";
    p.measDSLButtonColour = kIdleButtonColour;
  }
  setScreenPointer(kPointerArrow);
}

// Identifies the analyzer and says whether the curves can be fetched (a Q9K).
// A Get is a run of its own: an analyzer the operator gave up on in an
// earlier run (since mended or replaced) is talked to in full again, else
// every exchange of the Get would be refused before it reached the wire.
bool identifyForGet() {
  // The run must begin before the identification, which is itself an exchange with the analyzer.
  beginAnalyzerRun();
  const InstrumentModelCode model = identifyAnalyzer(analyzerPort());
  switch (model) {
    case modelQ9K: return true;
    // These models are recognised but give no curves here, so the Get ends without a message; only
    // an unrecognised answer is reported.
    case modelKL82:
    case modelKL86:
    case modelQ3K:
    case modelQ5K: return false;
    default:
      setScreenPointer(kPointerArrow);
      sayNoAnalyzer();
      return false;
  }
}

}  // namespace

// The record outlives a Get, so a field that a start routine or a read does not set keeps its
// earlier value.
Q9KRETransfer& dslQ9KTransfer() {
  static Q9KRETransfer t;
  return t;
}

Q9KRETransfer& nalQ9KTransfer() {
  static Q9KRETransfer t;
  return t;
}

std::array<bool, 3>& measCrv() {
  static std::array<bool, 3> boxes{};
  return boxes;
}

std::int16_t sourceTypeOfSignalCode(int code) {
  switch (code) {
    case 0:
    case 64: return kPureTone;
    case 65: return kAnsiSpeech;
    case 81: return kIcraSpeech;
    default: return kComposite;
  }
}

bool getCurrentSelectedDSLCurve(std::int16_t curve) { return readCurve(dslQ9KTransfer(), curve, false); }
bool getCurrentSelectedNALCurve(std::int16_t curve) { return readCurve(nalQ9KTransfer(), curve, true); }

// Files the curve just read under ear, placement, level and source type, then shows its type and
// level in the lists of the given box. The values stay levels as measured; no input is subtracted
// here.
void writeMidLToDSLQ9KRE(int box) {
  Q9KRETransfer& t = dslQ9KTransfer();
  HourglassScope hourglass;
  try {
    fillInputSpectrum(t, false);
    InterpolateDataPointCurve(t.curve);
    // The indexes are checked by `.at`, and a negative one turns into a huge unsigned number. A
    // type or level outside the tables thus ends in the catch instead of writing elsewhere.
    DSLMeasuredCurve& r = fittingState()
                              .DSLMeasuredCurves.at(earSlot(t.ear))
                              .at(static_cast<std::size_t>(t.placement))
                              .at(static_cast<std::size_t>(getLevelIndex(t.sourceLevel)))
                              .at(static_cast<std::size_t>(t.sourceType));
    // State 5 marks a curve filed on the side that measured it. Copies handed across get 2 on the
    // NAL side and 3 on the DSL side.
    r.crvState = 5;
    for (int k = 0; k < kSlots; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      // Slot -1 matches no real slot, so the rule that blanks slot 0 does not apply and slot 0
      // keeps its measured value.
      const double value = valueThroughText(t.curve[i], -1, kDslMarker);
      // A slot without a value gets no input either, so the two rows of the record stay in step.
      r.crvInput[i] = value == kDslMarker ? kDslMarker : static_cast<float>(round1(t.inputSpectrum[i]));
      r.crvValue[i] = static_cast<float>(value);
    }
    // The flag is up only while the selections are changed from code. The catch lowers it as well,
    // or an error in between would leave it set.
    screenLoading() = true;
    FittingWindowModel& w = fittingWindowModel();
    const std::size_t b = static_cast<std::size_t>(box);
    selectData(w.DSLSrcType.at(b), t.sourceType);
    selectData(w.DSLSrcVal.at(b), t.sourceLevel);
    screenLoading() = false;
    DSL_Draw_VerificationCurves();
  } catch (const std::exception& e) {
    screenLoading() = false;
    messageBox(errorText("writeMidLToDSLQ9KRE_ERR: ", e, true));
  }
}

// Copies the curve read for the DSL side into the NAL records, turning levels into gains. It uses
// the DSL transfer record, so it must run before the next curve is read. The insertion gain is
// derived along with the aided gain.
void writeMidLToNALQ9KRE_NEW(int) {
  Q9KRETransfer& t = dslQ9KTransfer();
  HourglassScope hourglass;
  try {
    struct Store {
      int group;
      bool subtract;
    };
    std::vector<Store> stores;
    // A gain run files aided gain only at this point. An output run files aided gain too, and at
    // level 90 also the real-ear output, which is stored without subtraction.
    if (t.curveGroup == kGroupAidedGain) stores.push_back({kGroupAidedGain, true});
    else if (t.sourceLevel == 90) stores = {{kGroupRealEarSspl, false}, {kGroupAidedGain, true}};
    else stores.push_back({kGroupAidedGain, true});
    const std::int16_t band = findSourceLevelBand(t.sourceLevel);
    const std::int16_t type = findDSLSourceTypeIndex(t.sourceType);
    // A source type with no NAL counterpart leaves before any record is touched.
    if (type < 0) return;
    auto record = [&](int group, std::int16_t level) -> NALMeasuredCurve& {
      return fittingState().NALMeasuredCurves.at(earSlot(t.ear)).at(static_cast<std::size_t>(group))
          .at(static_cast<std::size_t>(level)).at(static_cast<std::size_t>(type));
    };
    for (const Store& store : stores) {
      fillInputSpectrum(t, false);
      NALMeasuredCurve& r = record(store.group, band);
      r.crvState = 2;
      r.crvSrcVal = t.sourceLevel;
      r.crvSpcWeightType = t.sourceType;
      InterpolateDataPointCurve(t.curve);
      for (std::size_t k = 0; k < kSlots; ++k) {
        const double x = round1(t.inputSpectrum[k]);
        r.crvInput[k] = x;
        double v = valueThroughText(t.curve[k], -1, kNalMarker);
        // Gain is the measured level less the input: 95 measured with 65 going in stores 30. Where
        // the input is a marker there is nothing to subtract, and the level is kept as it is.
        if (v != kNalMarker) v = round1(store.subtract && !isMarker(x) ? v - x : v);
        r.crvValue[k] = v;
        // Only slots with a value are written here; the others keep what they held.
        if (v != kNalMarker) r.crvThird[k] = v;
      }
      if (store.group == kGroupAidedGain) {
        SlotCurve unaided{};
        // The unaided response comes from the session, so the insertion gain reflects whatever is
        // current at the moment of storing.
        getCurrentUNAIDED(unaided);
        NALMeasuredCurve& r2 = record(kGroupInsertionGain, band);
        r2.crvState = 2;
        r2.crvSrcVal = t.sourceLevel;
        r2.crvSpcWeightType = t.sourceType;
        for (std::size_t k = 0; k < kSlots; ++k) {
          const double x = t.inputSpectrum[k];
          r2.crvInput[k] = x;
          double v = valueThroughText(t.curve[k], -1, kNalMarker);
          // Insertion gain needs both curves in a slot. Without this test a marker would be
          // subtracted like a real number and give a false gain.
          if (v == kNalMarker || unaided[k] == kNalMarker) {
            r2.crvValue[k] = kNalMarker;
          } else {
            v = round1(isMarker(x) ? v : v - x);
            // Aided gain less unaided gain: 30 aided and 12 unaided store 18.
            r2.crvValue[k] = round1(v - unaided[k]);
          }
        }
      }
    }
    // A gain run at 90 also counts as an output measurement. The output run needs no such step,
    // since its list of stores already holds this group.
    if (t.kind == kRealEarGain && t.sourceLevel == 90) {
      NALMeasuredCurve& r = record(kGroupRealEarSspl, findSourceLevelBand(90));
      r.crvState = 2;
      r.crvSrcVal = t.sourceLevel;
      r.crvSpcWeightType = t.sourceType;
      for (std::size_t k = 0; k < kSlots; ++k) {
        r.crvInput[k] = round1(t.inputSpectrum[k]);
        const double v = valueThroughText(t.curve[k], -1, kNalMarker);
        r.crvValue[k] = v == kNalMarker ? kNalMarker : round1(v);
        if (v != kNalMarker) r.crvThird[k] = round1(v);
      }
    }
  } catch (const std::exception& e) {
    messageBox(std::string("writeMidLToNALQ9KRE_NEW_ERROR: ") + e.what());
  }
}

// Files the curve read for the NAL side, derives the insertion gain where it applies, brings the
// lists and graph up to date and, if sharing is on, passes the curve to the DSL side. The level
// and type indexes must already match the last read.
void writeQ9KREMeasToNAL(int box) {
  Q9KRETransfer& t = nalQ9KTransfer();
  HourglassScope hourglass;
  try {
    // Insertion gain cannot be read directly, so such a curve is filed as aided gain first and the
    // insertion gain is worked out from it below.
    const int group = t.curveGroup == kGroupInsertionGain ? kGroupAidedGain : t.curveGroup;
    fillInputSpectrum(t, true);
    InterpolateDataPointCurve(t.curve);
    auto record = [&](int g) -> NALMeasuredCurve& {
      return fittingState().NALMeasuredCurves.at(earSlot(t.ear)).at(static_cast<std::size_t>(g))
          .at(static_cast<std::size_t>(t.sourceLevelIndex)).at(static_cast<std::size_t>(t.sourceTypeIndex));
    };
    NALMeasuredCurve& r = record(group);
    r.crvState = 5;
    r.crvSrcVal = t.sourceLevel;
    r.crvSignalType = t.sourceType;
    std::array<double, kSlots> values{};
    for (std::size_t k = 0; k < kSlots; ++k) {
      const double x = t.inputSpectrum[k];
      r.crvInput[k] = x;
      const double v = valueThroughText(t.curve[k], -1, kNalMarker);
      // These are still levels; both gain calculations start from them, so the input is subtracted
      // once in each and not twice.
      values[k] = v == kNalMarker || v == kNoReading ? kNalMarker : roundHalfEven(v, 2);
      const bool gain = group == kGroupAidedGain || group == kGroupUnaided;
      // Aided and unaided groups store gain, so 80 measured with 65 going in gives 15. Output
      // groups store the level itself.
      r.crvValue[k] = gain ? (values[k] == kNalMarker ? kNalMarker : values[k] - x) : values[k];
    }
    if (group == kGroupAidedGain) {
      SlotCurve unaided{};
      getCurrentUNAIDED(unaided);
      NALMeasuredCurve& r2 = record(kGroupInsertionGain);
      r2.crvSrcVal = t.sourceLevel;
      bool any = false;
      for (std::size_t k = 0; k < kSlots; ++k) {
        const double x = t.inputSpectrum[k];
        r2.crvInput[k] = x;
        if (values[k] == kNalMarker || unaided[k] == kNalMarker) {
          r2.crvValue[k] = kNalMarker;
          continue;
        }
        const double v = x != kNalMarker ? values[k] - x : values[k];
        r2.crvValue[k] = v - unaided[k];
        any = true;
      }
      // The record is marked as measured only if at least one slot had both an aided and an
      // unaided value. Otherwise its state stays as it was, though its values are now markers.
      if (any) r2.crvState = 5;
    }
    FittingWindowModel& w = fittingWindowModel();
    MeasurementHooks& hooks = fittingMeasurement().hooks;
    const std::size_t b = static_cast<std::size_t>(box);
    screenLoading() = true;
    // This goes by the group the operator chose, not the one filed under, so a curve requested as
    // insertion gain updates the insertion gain row.
    switch (t.curveGroup) {
      case kGroupAidedGain:
      case kGroupUnaided: {
        // Row 3 belongs to the unaided curve; the aided rows follow the box number.
        const std::size_t row = t.curveGroup == kGroupUnaided ? 3 : b;
        selectData(w.NALTargetTypRA.at(row), t.sourceType);
        // The row's level is set only when the list could show it, so the label and the list
        // agree. The hook may be empty and is tested before the call.
        if (selectText(w.NALTargetSrcRA.at(row), t.sourceLevel) && hooks.setNalRowLevel)
          hooks.setNalRowLevel(t.ear, t.curveGroup, t.sourceLevel);
        break;
      }
      case kGroupInsertionGain:
        selectData(w.NALTargetTypRI.at(b), t.sourceType);
        if (selectText(w.NALTargetSrcRI.at(b), t.sourceLevel) && hooks.setNalRowLevel)
          hooks.setNalRowLevel(t.ear, t.curveGroup, t.sourceLevel);
        break;
      case kGroupRealEarSspl: selectData(w.NALTargetTypSPLre[0], t.sourceType); break;
      default: break;
    }
    screenLoading() = false;
    // Real-ear output is redrawn only for a curve taken at 90. The unaided curve is drawn with the
    // aided gain group.
    if (hooks.drawNalGroup && (t.curveGroup != kGroupRealEarSspl || t.sourceLevel == 90))
      hooks.drawNalGroup(t.curveGroup == kGroupUnaided ? kGroupAidedGain : t.curveGroup);
    // An unaided curve is not passed on, as the DSL record holds aided levels.
    if (t.curveGroup != kGroupUnaided && dslEnvironment().ShareNALWithDSL) {
      t.dslSourceType = findDSLSrcTypeFromNAL(t.sourceType);
      convertQ9KToDSLMeasurements(t.ear);
    }
  } catch (const std::exception& e) {
    screenLoading() = false;
    setScreenPointer(kPointerArrow);
    messageBox(std::string("writeQ9KREMeasToNAL_ERROR: ") + e.what());
  }
}

// Files the NAL side's last curve as a DSL measurement. It copies the measured levels from the
// transfer record, not the gains just stored, because DSL curves are kept as levels.
void convertQ9KToDSLMeasurements(std::int16_t ear) {
  Q9KRETransfer& t = nalQ9KTransfer();
  try {
    InterpolateDataPointCurve(t.curve);
    const std::int16_t code = isRealEarKind(t.kind) ? 24 : 14;
    DSLMeasuredCurve& r = fittingState()
                              .DSLMeasuredCurves.at(earSlot(ear))
                              .at(static_cast<std::size_t>(measurementPlaceOfCurveCode(code)))
                              .at(static_cast<std::size_t>(getLevelIndex(t.sourceLevel)))
                              .at(static_cast<std::size_t>(t.dslSourceType));
    r.crvState = 3;
    for (int k = 0; k < kSlots; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      const float v = t.curve[i];
      // Any of the three signs for a missing value becomes the DSL marker, so DSL code needs to
      // test for one only.
      r.crvValue[i] = (v == kNalMarker || v == kDslMarker || v == kNoReading) ? kDslMarker : v;
      r.crvInput[i] = (t.dslSourceType >= 6 && t.dslSourceType <= 8)
                          ? static_cast<float>(round1(calcDSLInputSgnSpectrumMeasured(t.sourceLevel, static_cast<std::int16_t>(k), t.dslSourceType)))
                          : static_cast<float>(t.sourceLevel);
    }
    // Called after the record is complete, so that it finds the new curve.
    ReadFromMeasurements();
  } catch (const std::exception& e) {
    messageBox(std::string("convertToDSLMeasurements_ERR: ") + e.what());
  }
}

void startDSLTestQ9Kre() {
  Q9KRETransfer& t = dslQ9KTransfer();
  try {
    setScreenPointer(kPointerHourglass);
    // Kind and curve group are settled before reading, because the header tells the source but not
    // what the curve is to be stored as.
    t.ear = static_cast<std::int16_t>(fittingState().session.DSLCurrentEar == 2 ? 2 : 1);
    const bool gain = fittingState().earRecord(t.ear).DSLMidLData == 2;
    t.kind = gain ? kRealEarGain : kRealEarSpl;
    t.curveGroup = gain ? kGroupAidedGain : kGroupRealEarSspl;
    const int selected = fittingWindowModel().selectedDSLCurve.verification;
    // Selections 2 to 7 pair up into 1 to 3, so 4 and 5 both give 2; anything else gives 0.
    getDSLSourceSelection(t.ear, selected >= 2 && selected <= 7 ? selected / 2 : 0);
    t.cancelled = false;
    setScreenPointer(kPointerHourglass);
    if (identifyForGet()) {
      // An error among the curves is caught here so that the closing below still runs and switches
      // the source off. Curves stored before the error remain.
      try {
        for (int i = 0; i < 3; ++i) {
          if (!measCrv()[static_cast<std::size_t>(i)]) continue;
          t.placement = 0;
          // A curve that was not read stores nothing.
          if (!getCurrentSelectedDSLCurve(static_cast<std::int16_t>(4 + i))) continue;
          writeMidLToDSLQ9KRE(i);
          if (dslEnvironment().ShareDSLWithNAL) writeMidLToNALQ9KRE_NEW(i);
          fittingMeasurement().panels.pnlMsg.Caption = "Displaying the measurement in DSL Test...";
        }
      } catch (const std::exception& e) {
        messageBox(errorText("DSLTestQ9KREDigSpc_ERR: ", e, true));
      }
    }
    closeGet(false);
  } catch (const std::exception& e) {
    releaseAnalyzerPort();
    setScreenPointer(kPointerArrow);
    messageBox(errorText("startDSLTestQ9Kre_Error: ", e, true));
  }
}

void startNALTesTQ9Kre() {
  Q9KRETransfer& t = nalQ9KTransfer();
  try {
    setScreenPointer(kPointerHourglass);
    t.ear = static_cast<std::int16_t>(fittingState().session.NALCurrentEar == 2 ? 2 : 1);
    FittingWindowModel& w = fittingWindowModel();
    const bool realEar = w.NALTargetOpt[3].Value;
    auto typeOf = [&](const ListControl& list) {
      if (list.hasSelection()) t.sourceType = static_cast<std::int16_t>(list.selectedData());
    };
    auto levelOf = [&](const ListControl& list) {
      // Without a selection, or with text that is no whole number, the level falls back to 65.
      t.sourceLevel = list.hasSelection() ? toInt16(list.items[static_cast<std::size_t>(list.ListIndex)]).value_or(65) : 65;
    };
    // Option 3 tells real ear from coupler, and options 0 to 2 choose output, gain or insertion
    // gain. Output is set to level 90 without consulting a list.
    if (w.NALTargetOpt[0].Value) {
      t.kind = realEar ? kRealEarSpl : kCouplerSpl;
      t.curveGroup = realEar ? kGroupRealEarSspl : kGroupCouplerSspl;
      t.sourceLevel = 90;
      typeOf(realEar ? w.NALTargetTypSPLre[0] : w.NALTargetTypSPLc[0]);
    } else if (w.NALTargetOpt[1].Value) {
      if (realEar) {
        // Row 3 is the unaided curve. The limits keep the index inside the lists even if nothing
        // valid is selected.
        const std::size_t a = static_cast<std::size_t>(std::clamp<int>(w.selectedNALCurveRA, 0, 3));
        t.kind = kRealEarGain;
        t.curveGroup = a == 3 ? kGroupUnaided : kGroupAidedGain;
        levelOf(w.NALTargetSrcRA[a]);
        typeOf(w.NALTargetTypRA[a]);
      } else {
        const std::size_t c = static_cast<std::size_t>(std::clamp<int>(w.selectedNALCurve2cc, 0, 2));
        t.kind = kCouplerGain;
        t.curveGroup = kGroup2ccGain;
        levelOf(w.NALTargetSrc2cc[c]);
        typeOf(w.NALTargetTyp2cc[c]);
      }
    } else if (w.NALTargetOpt[2].Value) {
      const std::size_t i = static_cast<std::size_t>(std::clamp<int>(w.selectedNALCurveRI, 0, 2));
      t.kind = kRealEarGain;
      t.curveGroup = kGroupInsertionGain;
      levelOf(w.NALTargetSrcRI[i]);
      typeOf(w.NALTargetTypRI[i]);
    }
    t.sourceLevelIndex = findNALSourceAmpIndex(t.sourceLevel);
    t.sourceTypeIndex = findNALSourceTypeIndex(t.sourceType);
    t.dslSourceType = findDSLSrcTypeFromNAL(t.sourceType);
    t.cancelled = false;
    setScreenPointer(kPointerHourglass);
    if (identifyForGet()) {
      try {
        for (int i = 0; i < 3; ++i) {
          // Boxes 0 to 2 stand for analyzer curves 4 to 6. A box that is not ticked or cannot be
          // read is passed over, and the remaining ones are still tried.
          if (!measCrv()[static_cast<std::size_t>(i)]) continue;
          if (!getCurrentSelectedNALCurve(static_cast<std::int16_t>(4 + i))) continue;
          writeQ9KREMeasToNAL(i);
          fittingWindowModel().pnlMsg2.Caption = "Displaying the measurement in NAL Test...";
        }
      } catch (const std::exception& e) {
        messageBox(errorText("NALTestQ9KREDigSpc_ERR: ", e, true));
      }
    }
    closeGet(true);
  } catch (const std::exception& e) {
    releaseAnalyzerPort();
    setScreenPointer(kPointerArrow);
    messageBox(errorText("startNALTesTQ9Kre_Error: ", e, true));
  }
}

void getQ9KCurves() {
  const int tab = fittingWindowModel().SSTab1;
  if (tab == 4) startDSLTestQ9Kre();
  else if (tab == 5) startNALTesTQ9Kre();
}

}  // namespace orvalis::measure
