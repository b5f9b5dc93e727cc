/*
 * Moves a measurement from the shared record into the stored curve tables and has the graphs
 * redrawn. Each side has a routine for its own curve, and the result can be passed on to the other
 * side as well. On the way gain and output are turned into each other with the input level of the
 * slot, and insertion gain is the aided value minus the unaided one. In the states written here 5
 * marks a side's own measurement, 2 a curve shared from DSL, and 0 an insertion curve without a
 * value.
 */
#include "fitting/measure/MeasurementStoring.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/LevelWindow.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/measure/CurveMath.h"
#include "fitting/measure/CurveReaders.h"
#include "fitting/measure/MeasurementContext.h"
#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

// The level index comes from findNALSourceAmpIndex in a NAL run and from findSourceLevelBand when
// a DSL run is shared. Both agree on the 5 dB steps from 40 to 90, giving 5 for 65 dB for
// instance, so the two sides meet in one record. An index out of range throws.
NALMeasuredCurve& nalRecord(int ear, int group, int level, int type) {
  return fittingState()
      .NALMeasuredCurves.at(earSlot(ear))
      .at(static_cast<std::size_t>(group))
      .at(static_cast<std::size_t>(level))
      .at(static_cast<std::size_t>(type));
}

}  // namespace

// Either marker on the way in becomes the marker asked for, which is how a DSL curve gets NAL
// markers. Slot 0 (100 Hz) and text that does not parse count as no value too. Widening the float
// directly would make 71.3 into 71.3000031.
double valueThroughText(float value, int slot, float marker) {
  if (slot == 0) return marker;
  const std::optional<double> parsed = parseNumber(singleText(value));
  if (!parsed || *parsed == -999.0 || *parsed == 999.0) return marker;
  return *parsed;
}

void writeMidLToDSL(std::int16_t levelKind) {
  HourglassScope hourglass;
  try {
    FittingMeasurementState& s = fittingMeasurement();
    const DSLMeasurement& m = s.dsl;
    // A copy, written back after the loop, so an error before that leaves the ear's record as it
    // was; `stored` is a reference and changes at once.
    DSLEarData record = fittingState().earRecord(m.ear);
    const int kind = levelKind < 0 || levelKind > 3 ? 0 : levelKind;
    static constexpr std::array<int, 4> coupler{12, 14, 16, 20}, realEar{22, 24, 26, 30};
    // A levelKind of 1 selects code 24 in the real ear and 14 in the coupler; values outside 0 to
    // 3 count as 0.
    const int code = isRealEarKind(m.kind) ? realEar[static_cast<std::size_t>(kind)] : coupler[static_cast<std::size_t>(kind)];
    DSLMeasuredCurve& stored = fittingState()
                                   .DSLMeasuredCurves.at(earSlot(m.ear))
                                   .at(static_cast<std::size_t>(m.storeCoupler ? 1 : 0))
                                   .at(static_cast<std::size_t>(getLevelIndex(m.storeSourceLevel)))
                                   .at(static_cast<std::size_t>(m.storeSourceType));
    stored.crvState = 5;
    InterpolateDataPointCurve(s.dslMeasuredCurve);
    DSLEarCurve& entry = record.curve(code);
    for (int slot = 0; slot < kSlots; ++slot) {
      const std::size_t i = static_cast<std::size_t>(slot);
      const double input = round1(s.dslInputLevels[i]);
      stored.crvInput[i] = static_cast<float>(input);
      const double value = valueThroughText(s.dslMeasuredCurve[i], slot, kDslMarker);
      if (value == kDslMarker) {
        stored.crvValue[i] = kDslMarker;
      } else if (isGainKind(m.kind) && m.dataValid) {
        // The DSL table holds output levels: a gain of 20 dB at an input of 65 is stored as 85.
        stored.crvValue[i] = static_cast<float>(input + value);
        entry.DSLGridFlag = true;
      } else {
        stored.crvValue[i] = static_cast<float>(value);
        entry.DSLGridFlag = false;
      }
    }
    fittingState().earRecord(m.ear) = record;
    // The level window is placed anew on every curve shown, the new one
    // with them, as when the test is opened again.
    dslLevelWindow().renew();
    ReadFromMeasurements();
    DSL_Draw_VerificationCurves();
  } catch (const std::exception& e) {
    messageBox(std::string("writeMidLToDSL_ERR: ") + e.what());
  }
}

void shareDSLMeasurementWithNAL() {
  HourglassScope hourglass;
  try {
    FittingMeasurementState& s = fittingMeasurement();
    const DSLMeasurement& m = s.dsl;
    const int group = m.curveGroup;
    const int level = m.sourceLevel;
    const int gainGroup = m.kind == kRealEarSpl ? kGroupAidedGain : kGroup2ccGain;
    struct Pass {
      int group;
      bool toGain;
    };
    // An output curve goes into its SSPL group only when it was run at 90 dB, and then as gain
    // too. At 70 dB it is shared as gain alone: an output of 95 becomes a gain of 25 in band 6.
    std::vector<Pass> passes;
    if (group != kGroupRealEarSspl && group != kGroupCouplerSspl) passes.push_back({group, false});
    else if (level == 90) passes = {{group, false}, {gainGroup, true}};
    else passes.push_back({gainGroup, true});
    const std::int16_t band = findSourceLevelBand(m.sourceLevel);
    const std::int16_t type = findDSLSourceTypeIndex(m.sourceType);
    if (type < 0) return;
    for (const Pass& pass : passes) {
      NALMeasuredCurve& record = nalRecord(m.ear, pass.group, band, type);
      record.crvState = 2;
      record.crvSrcVal = m.sourceLevel;
      for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        const double input = round1(s.dslInputLevels[i]);
        record.crvInput[i] = input;
        double value = valueThroughText(s.dslMeasuredCurve[i], slot, kNalMarker);
        if (value == kNalMarker) {
          record.crvValue[i] = kNalMarker;
          continue;
        }
        if (pass.toGain && !isMarker(input)) value -= input;
        record.crvValue[i] = record.crvThird[i] = round1(value);
      }
      record.crvSpcWeightType = m.sourceType;
      // The insertion curve depends on the aided one, so it is derived in the same pass: aided 25
      // minus unaided 3 gives 22. It holds the marker wherever either of the two does.
      if (pass.group == kGroupAidedGain) {
        SlotCurve unaided{};
        getCurrentUNAIDED(unaided);
        NALMeasuredCurve& insertion = nalRecord(m.ear, kGroupInsertionGain, band, type);
        insertion.crvState = 2;
        insertion.crvSrcVal = m.sourceLevel;
        insertion.crvSpcWeightType = m.sourceType;
        for (int slot = 0; slot < kSlots; ++slot) {
          const std::size_t i = static_cast<std::size_t>(slot);
          const double input = s.dslInputLevels[i];
          insertion.crvInput[i] = input;
          double value = valueThroughText(s.dslMeasuredCurve[i], slot, kNalMarker);
          if (value != kNalMarker) {
            if (pass.toGain && !isMarker(input)) value -= input;
            value = round1(value);
          }
          insertion.crvValue[i] =
              (value == kNalMarker || unaided[i] == kNalMarker) ? kNalMarker : round1(value - unaided[i]);
        }
      }
    }
    // The reverse of the toGain pass: a gain run at 90 dB also yields the SSPL curve, a gain of 30
    // over an input of 90 giving 120.
    if (isGainKind(m.kind) && level == 90) {
      NALMeasuredCurve& output =
          nalRecord(m.ear, m.kind == kRealEarGain ? kGroupRealEarSspl : kGroupCouplerSspl, findSourceLevelBand(90), type);
      output.crvState = 2;
      output.crvSrcVal = m.sourceLevel;
      output.crvSpcWeightType = m.sourceType;
      for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        const double input = round1(s.dslInputLevels[i]);
        output.crvInput[i] = input;
        const double value = valueThroughText(s.dslMeasuredCurve[i], slot, kNalMarker);
        output.crvValue[i] = value == kNalMarker ? kNalMarker : round1(isMarker(input) ? value : value + input);
      }
    }
  } catch (const std::exception&) {
    // Sharing is a convenience: a failure leaves the NAL side as it was.
  }
}

void writeMidLToNAL() {
  HourglassScope hourglass;
  FittingMeasurementState& s = fittingMeasurement();
  const NALMeasurement& n = s.nal;
  const int group = n.curveGroup;
  // What an insertion run measures is the aided gain, so it is stored there and the insertion
  // curve is derived from it below.
  const int storedGroup = group == kGroupInsertionGain ? kGroupAidedGain : group;
  const std::int32_t ear = fittingState().session.NALCurrentEar;
  NALMeasuredCurve& record = nalRecord(ear, storedGroup, n.sourceLevelIndex, n.sourceTypeIndex);
  record.crvState = 5;
  record.crvSrcVal = n.sourceLevel;
  record.crvSignalType = n.sourceType;
  std::array<double, kSlots> values{};
  for (int slot = 0; slot < kSlots; ++slot) {
    const std::size_t i = static_cast<std::size_t>(slot);
    record.crvInput[i] = round1(s.nalInputLevels[i]);
    const double value = valueThroughText(s.nalMeasuredCurve[i], slot, kNalMarker);
    values[i] = value == kNalMarker ? kNalMarker : roundHalfEven(value, 2);
    record.crvValue[i] = values[i];
  }
  if (storedGroup == kGroupAidedGain) {
    SlotCurve unaided{};
    getCurrentUNAIDED(unaided);
    NALMeasuredCurve& insertion = nalRecord(ear, kGroupInsertionGain, n.sourceLevelIndex, n.sourceTypeIndex);
    insertion.crvSrcVal = n.sourceLevel;
    insertion.crvState = 5;
    bool any = false;
    for (std::size_t i = 0; i < kSlots; ++i) {
      insertion.crvInput[i] = s.nalInputLevels[i];
      const bool none = values[i] == kNalMarker || unaided[i] == kNalMarker;
      insertion.crvValue[i] = none ? kNalMarker : values[i] - unaided[i];
      any = any || !none;
    }
    // State 0 replaces the 5 when no slot had both an aided and an unaided value to subtract.
    if (!any) insertion.crvState = 0;
  }
  // The level window is placed anew on every curve shown, the new one with
  // them, as when the test is opened again.
  nalLevelWindow().renew();
  MeasurementHooks& hooks = s.hooks;
  // The level goes to the group the run was started for, so an insertion run updates its own row
  // although its curve is stored as aided.
  if (group == kGroup2ccGain || group == kGroupAidedGain || group == kGroupInsertionGain || group == kGroupUnaided)
    if (hooks.setNalRowLevel) hooks.setNalRowLevel(ear, group, n.sourceLevel);
  if (hooks.drawNalGroup) hooks.drawNalGroup(group == kGroupUnaided ? kGroupAidedGain : group);
  const int level = n.sourceLevel;
  // The limits differ by place: 60 dB is code 24 in the real ear but 12 in the coupler, while 65
  // dB gives 24 and 14.
  std::int16_t code = isRealEarKind(n.kind) ? (level < 60 ? 22 : level < 85 ? 24 : 26) : (level < 65 ? 12 : level < 80 ? 14 : 16);
  if (group != kGroupUnaided && dslEnvironment().ShareNALWithDSL)
    convertToDSLMeasurements(static_cast<std::int16_t>(ear), code);
}

}  // namespace orvalis::measure
