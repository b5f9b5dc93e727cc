/*
 * Presets the session's DSL and NAL data, and turns both ears' threshold curves into the
 * whole-number audiograms NAL works from. The functions share one FittingState; the NAL reset also
 * writes the DSLEnvironment. Each traps std::exception and reports it in a box, so a reset that
 * fails still returns normally, with only the values set up to that point. Empty points carry a
 * marker (kDslNoValue, kNalNoValue or 999) that a reader must test for before calculating.
 */
#include "fitting/SessionReset.h"

#include <cmath>

#include "fitting/AudiogramRead.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/GridTransfer.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis {

void initializeCurrentDSLData() {
  try {
    FittingState& state = fittingState();
    for (DSLEarData* record : {&state.DSLEarRight, &state.DSLEarLeft}) {
      for (int i = 0; i < kDslCurveKinds; ++i) {
        DSLEarCurve& curve = record->DSLCurves[static_cast<std::size_t>(i)];
        // Kinds count from 1 and the array from 0: index 0 holds kind 1.
        curve.DSLDataType = i + 1;
        curve.DSLGridFlag = false;
        // 0 is a real threshold level, so an empty point needs the marker instead.
        curve.DSLYDataVal.fill(kDslNoValue);
        curve.DSLInputVal.fill(0);
      }
    }
    // Whatever an earlier session read from an audiogram is none of this one's.
    clearAudiogramRead();
    // Ears are indexed 1 and 2 here; slot 0 stays untouched.
    for (std::size_t ear = 1; ear <= 2; ++ear)
      for (std::size_t place = 0; place < 2; ++place)
        for (std::size_t n = 0; n < 14; ++n)
          for (std::size_t t = 0; t < 9; ++t) {
            DSLMeasuredCurve& c = state.DSLMeasuredCurves[ear][place][n][t];
            c.crvState = 0;
            c.crvDataType = place == 0 ? DSLMidLMedM_RE : DSLMidLMedM_Coup;
            c.crvSpcWeightType = static_cast<std::int32_t>(t);
            // Only t 5 gets source type 1. The NAL reset agrees: its c 0 has weight type 5 and
            // source type 1.
            c.crvSrcType = t == 5 ? 1 : 0;
            // Levels climb in steps of 5: n 0 gives 40, n 13 gives 105.
            c.crvSrcVal = static_cast<std::int16_t>(40 + 5 * n);
            c.crvInput.fill(0);
            c.crvValue.fill(kDslNoValue);
          }
  } catch (const std::exception& e) {
    fittingBox("initializeCurrentDSLData_ERR: " + fittingError(e).description);
  }
}

void initializeCurrentNALData() {
  try {
    FittingState& state = fittingState();
    DSLEnvironment& environment = dslEnvironment();
    environment.NALLimiting = 2;
    environment.NALMicExist = false;
    environment.NALrefPosition = 1;
    environment.NALTargetTypeSelection = 0;
    environment.NALrefMicrophone = 0;
    environment.ShowPredictedInDSL = false;
    NALSettings& nal = state.nal;
    for (std::size_t e = 0; e < 4; ++e) {
      nal.NALChannels[e] = 1;
      nal.NALNumOfAids[e] = 0;
      nal.NALprmOutputType2[e] = 1;
      nal.NALprmOutputType1[e] = 0;
      nal.NALTubing[e] = 7;
      nal.NALventing[e] = 0;
      nal.NALTransducerTHInputType[e] = 1;
      // With 0, buildNalLists offers four source types; with 1, only Pure Tone.
      nal.NALCrvSignalOutputType[e] = 0;
      nal.NALmeasRECDType[e] = 1;
      nal.NALThType[e] = 1;
      environment.UseBCForNAL[e] = false;
      nal.NALprmGainAt1Selection[e] = 50;
      nal.NALprmGainAt2Selection[e] = 80;
      nal.NALprmGainAt3Selection[e] = 65;
      for (std::size_t m = 0; m < 6; ++m)
        for (std::size_t level = 0; level < 13; ++level)
          for (std::size_t c = 0; c < 4; ++c) {
            NALMeasuredCurve& curve = state.NALMeasuredCurves[e][m][level][c];
            curve.crvState = 0;
            curve.crvSpcWeightType = static_cast<std::int32_t>(c + 5);
            curve.crvSrcVal = shellTables().nalInputLevels[level];
            curve.crvSrcType = c == 0 ? 1 : 0;
            curve.crvInput.fill(0);
            curve.crvValue.fill(kNalNoValue);
          }
    }
    // Replaced whole, so no entry from an earlier calculation survives.
    state.transforms = NALEarTransforms{};
  } catch (const std::exception& e) {
    fittingBox("initializeCurrentNALData_ERR: " + fittingError(e).description);
  }
}

bool setNALData() {
  bool stand = true;
  try {
    // Must run before the loop, which reads the records and not the grid.
    DSL_WriteNALAudioToTest();
    FittingState& state = fittingState();
    const std::int32_t first = state.session.NALCurrentEar;
    const std::int32_t second = first == 1 ? 2 : 1;
    // The NAL ear goes first, then the other. Any value but 1 counts as ear 2, so the pair is 1, 2
    // or 2, 1.
    for (std::int32_t ear : {first == 1 ? 1 : 2, second}) {
      const DSLEarData& record = state.earRecord(ear);
      auto& ac = state.NALAudiogramAC[static_cast<std::size_t>(ear)];
      auto& bc = state.NALAudiogramBC[static_cast<std::size_t>(ear)];
      // A threshold past its field is no level: the ear's audiograms carry
      // none rather than a rounded 250 or what the record held before it.
      if (!earRecordValuesStand(ear, {DSLAudThHL, DSLAudThBCHL})) {
        ac.fill(999);
        bc.fill(999);
        stand = false;
        // The other ear is still converted, though the result is already false.
        continue;
      }
      for (int k = 0; k < kDslPoints; ++k) {
        if (k == 2) continue;  // the calculator has no 750 Hz
        // Closes the gap left by point 2: points 0, 1, 3, 4 go to 0, 1, 2, 3.
        const auto j = static_cast<std::size_t>(k < 2 ? k : k - 1);
        auto whole = [](float v) {
          // Tested before rounding, or the marker would pass for a level.
          if (v == kDslNoValue) return std::int32_t{999};
          // Ties go to the even number: 62.5 becomes 62, 67.5 becomes 68.
          return static_cast<std::int32_t>(std::nearbyint(roundHalfEven(v, 1)));
        };
        ac[j] = whole(record.curve(DSLAudThHL).DSLYDataVal[static_cast<std::size_t>(k)]);
        bc[j] = whole(record.curve(DSLAudThBCHL).DSLYDataVal[static_cast<std::size_t>(k)]);
      }
    }
  } catch (const std::exception& e) {
    fittingBox("setNALData_ERR: " + fittingError(e).description);
    // An exception may leave one ear converted and the other not, so neither should be used.
    stand = false;
  }
  return stand;
}

}  // namespace orvalis
