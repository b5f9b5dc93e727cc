/*
 * Lets one sequence body serve both the DSL and the NAL measurement by binding either context to
 * the same set of fields. sequenceSide makes the choice once; the methods then use the nal flag to
 * reach the matching reader, storing or stop function. Curves, input levels, the panel and the
 * stop flag are references into shared state, so writes through a const SequenceSide change the
 * measurement itself.
 */
#include "fitting/FittingWindowModel.h"
#include "fitting/measure/SequenceSide.h"

#include <algorithm>

#include "fitting/DslEnvironment.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/CurveMath.h"
#include "fitting/measure/CurveReaders.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/MeasurementStoring.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/TextConversion.h"

namespace orvalis::measure {

// The braces fill SequenceSide in member order, so both lists must follow any change of that
// order. Kind, level and type are copied here and stay fixed for the run, while stop stays live.
SequenceSide sequenceSide(bool nal) {
  FittingMeasurementState& s = fittingMeasurement();
  if (nal) {
    NALMeasurement& n = s.nal;
    return {true, n.stopRequested, n.kind, n.curveGroup, n.sourceLevel, n.sourceType, n.maxSourceLevel,
            s.nalMeasuredCurve, s.nalInputLevels, kNalMarker, fittingWindowModel().pnlMsg2};
  }
  DSLMeasurement& m = s.dsl;
  return {false, m.stopRequested, m.kind, m.curveGroup, m.sourceLevel, m.sourceType, m.maxSourceLevel,
          s.dslMeasuredCurve, s.dslInputLevels, kDslMarker, s.panels.pnlMsg};
}

void SequenceSide::fillInputsWithLevel() const { inputs.fill(static_cast<float>(level)); }

void SequenceSide::fillInputsWithSpectrum() const {
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto i = static_cast<std::int16_t>(slot);
    const float value = nal ? calcNALInputSgnSpectrumMEASURED(level, i, type) : calcDSLInputSgnSpectrumMeasured(level, i, type);
    inputs[static_cast<std::size_t>(slot)] = static_cast<float>(roundHalfEven(value, 1));
  }
}

void SequenceSide::fastSweep(std::int16_t curve) const { readFastSweepCurve(nal, curve); }
void SequenceSide::currentCurve(std::int16_t curve) const { readCurrentCurve(nal, curve); }

void SequenceSide::store() const {
  // A curve without a single value is no measurement: storing it would mark
  // the level's curve measured with nothing in it. The curve before stays.
  FittingMeasurementState& s = fittingMeasurement();
  // Slot 0 is left out of the test, so a value there alone does not make a curve. Both this side's
  // marker and whatever isMarker recognises count as empty.
  if (std::none_of(measured.begin() + 1, measured.end(), [this](float v) { return v != marker && !isMarker(v); })) {
    ++s.emptyPasses;
    return;
  }
  ++s.storedPasses;
  if (nal) {
    writeMidLToNAL();
    return;
  }
  writeMidLToDSL(0);
  if (dslEnvironment().ShareDSLWithNAL) shareDSLMeasurementWithNAL();
}

void SequenceSide::stopRoutine() const {
  if (nal) stopNALMeasurement();
  else stopDSLMeasurement();
}

void SequenceSide::readMeasurementWord(bool keep) const {
  const ReplyRead read = queryAnalyzer(cmdReadMeasurement);
  // The length test comes first so that a short reply never has its first word examined; it makes
  // dataValid false. NAL, or keep false, discards the reply.
  if (keep && !nal) fittingMeasurement().dsl.dataValid = !read.shortOf(1) && replyBuffer()[0] != 0;
}

std::int16_t minimumSourceLevel() { return linkState().minimumSourceLevel; }

std::string levelText(std::int16_t level) { return std::to_string(level); }

void setTestState(int kind, std::int16_t state) {
  // Kinds other than the two real-ear ones fall to the coupler state 1. For real-ear gain with
  // state 6 nothing is sent.
  std::int16_t target = 1;
  if (kind == kRealEarSpl) target = 23;
  else if (kind == kRealEarGain) target = 6;
  if (state == target) return;
  sendToAnalyzer(cmdSetState, {target, 0});
  syncAnalyzer();
}

}  // namespace orvalis::measure
