#include "fitting/NalTargets.h"

#include <array>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingTypedValues.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalCalculator.h"
#include "fitting/MeasuredTables.h"
#include "fitting/NalTransforms.h"
#include "fitting/SessionReset.h"
#include "fitting/TargetsWithheld.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

bool missing(std::int32_t v) { return v == 999 || v == -999; }

bool holdsData(const NalThresholds& t) {
  for (std::int32_t v : t)
    if (!missing(v)) return true;
  return false;
}

// 500, 1000, 2000 and 4000 Hz.
bool hasRequired(const NalThresholds& t) {
  for (std::size_t i : {1u, 2u, 4u, 6u})
    if (missing(t[i])) return false;
  return true;
}

std::int32_t mean(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>(roundToEvenWhole((a + b) / 2.0)); }

bool anyTicked(const CheckControl* boxes, int count) {
  for (int i = 0; i < count; ++i)
    if (boxes[i].Value) return true;
  return false;
}

// A ticked target curve of the view on show.
bool targetsShown() {
  const FittingWindowModel& w = fittingWindowModel();
  const auto& opt = w.NALTargetOpt;
  if (opt[0].Value) {
    if (opt[3].Value) return w.NALCrvSPLre[0].Value;
    return opt[4].Value && w.NALCrvSPLc[0].Value;
  }
  if (opt[1].Value) {
    if (opt[3].Value) return anyTicked(w.NALCrvRA.data(), 3);
    return opt[4].Value && anyTicked(w.NALCrv2cc.data(), 3);
  }
  return opt[2].Value && anyTicked(w.NALCrvRI.data(), 3);
}

// The level of a curve's amplitude list: its item, or 65 chosen for it.
std::int16_t levelOf(ListControl& list) {
  if (list.hasSelection()) return static_cast<std::int16_t>(list.selectedData());
  ScreenLoadingGuard guard;
  if (list.ListCount() > 5) {
    list.ListIndex = 5;
    list.Text = list.items[5];
  }
  return 65;
}

// The signal type of a curve's type list: its item, or the first chosen.
std::int32_t typeOf(ListControl& list) {
  if (list.hasSelection()) return list.selectedData();
  ScreenLoadingGuard guard;
  if (list.ListCount() > 0) {
    list.ListIndex = 0;
    list.Text = list.items[0];
  }
  return 5;
}

}  // namespace

std::int32_t nalEarForced() {
  std::int32_t& ear = fittingState().session.NALCurrentEar;
  if (ear != 1 && ear != 2) ear = 2;
  return ear;
}

NalAudiogram nalAudiogramCopied(std::int32_t ear) {
  FittingState& s = fittingState();
  const auto e = static_cast<std::size_t>(ear);
  const auto o = static_cast<std::size_t>(ear == 1 ? 2 : 1);
  NalAudiogram a;
  a.ac = s.NALAudiogramAC[e];
  a.bc = s.NALAudiogramBC[e];
  a.acOther = s.NALAudiogramAC[o];
  // "Use BC Data for NAL" No: the ear is calculated as one without bone
  // data, whatever the audiogram holds, so the choice shown is the one used.
  a.bcHeldData = dslEnvironment().UseBCForNAL[e] && holdsData(a.bc);
  if (!(a.bcHeldData && hasRequired(a.bc))) a.bc = a.ac;
  if (!(holdsData(a.acOther) && hasRequired(a.acOther))) a.acOther = a.ac;
  a.incomplete = !holdsData(a.ac) || !hasRequired(a.ac);
  return a;
}

void nalFillGaps(NalThresholds& t) {
  if (missing(t[3])) t[3] = mean(t[2], t[4]);
  if (missing(t[5])) t[5] = mean(t[4], t[6]);
  if (missing(t[7]) && !missing(t[8])) t[7] = mean(t[6], t[8]);
}

void nalAudiogramCorrected(NalAudiogram& a) {
  NALInternalHLCorrections(a.ac, a.acOther);
  if (a.bcHeldData) nalFillGaps(a.bc);
  else a.bc = a.ac;
  // A band without a bone value (bone is seldom measured above 4000 Hz) is
  // one without an air-bone gap: handed over as missing, the calculator
  // would give no target there at all.
  for (std::size_t i = 0; i < a.bc.size(); ++i)
    if (missing(a.bc[i])) a.bc[i] = a.ac[i];
}

bool nalOrientationAccepted(std::int32_t ear) {
  std::int32_t& orientation = fittingState().nal.NALOrientation.at(static_cast<std::size_t>(ear));
  if (orientation != 2) return true;
  const BoxAnswer answer =
      messageBox("Orientation will be changed to 45 Degrees to be  able to obtain NAL targets. ", BoxButtons::OKCancel,
                 "Attention");
  if (answer != BoxAnswer::OK) return false;
  orientation = 1;
  return true;
}

bool nalLevelsStand() {
  // A person's control (a list, a view, a button) hears why; a test opened,
  // or a view set up by the program, finds the value marked on view.
  if (fittingState().session.DSLOpening || screenLoading()) return !levelWithholdingTargets(TargetFamily::Nal);
  return fittingValuesStand("The NAL-NL1 targets are not calculated");
}

void emptyNalTargets(std::int32_t ear) {
  NALTargetTables& t = fittingState().NALTargets;
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  for (std::size_t k = 0; k < 3; ++k) {
    t.reigTargets[e][k] = NALTargetTables::emptyBands();
    t.reagTargets[e][k] = NALTargetTables::emptyBands();
    t.couplerGainTargets[e][k] = NALTargetTables::emptyBands();
  }
  t.mpoCouplerTargets[e] = NALTargetTables::emptyBands();
  t.mpoRealEarTargets[e] = NALTargetTables::emptyBands();
}

bool calcNALTargets() {
  bool levelsStood = true;
  try {
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    const std::int32_t ear = nalEarForced();
    const auto e = static_cast<std::size_t>(ear);
    // A measured table's points without a value are calculated with the
    // predicted values there (never as levels): the window says which.
    w.StatusBar1[3] = measuredTableGapsNote(ear);
    // No target from a level past its field, nor from the value it took
    // the place of: the look runs on the screen and on both ears' records
    // whichever control asked, and the records are looked at again as the
    // audiograms are derived from them.
    const bool stand = nalLevelsStand() && setNALData();
    levelsStood = stand;
    s.NALTargets.withheld[e] = !stand;
    const bool shown = targetsShown();
    NalAudiogram a = nalAudiogramCopied(ear);
    if (!stand) a.incomplete = true;
    else if (a.incomplete && !s.session.DSLOpening && shown)
      messageBox(
          "NAL-NL1 requires the input of 500, 1000, 2000, and 4000 Hz air conduction"
          " HTL values. Please enter them in order to get correct NAL-NL1 targets.",
          BoxButtons::OK);
    nalFillGaps(a.ac);
    nalFillGaps(a.acOther);
    NALTargetTables& t = s.NALTargets;
    // Each row's level is the one its amplitude list shows, with targets or
    // without: the row's measured curve is found by it.
    for (std::size_t k = 0; k < 3; ++k) {
      t.reagLevels[e][k] = levelOf(w.NALTargetSrcRA[k]);
      t.couplerGainLevels[e][k] = levelOf(w.NALTargetSrc2cc[k]);
      t.reigLevels[e][k] = levelOf(w.NALTargetSrcRI[k]);
    }
    t.unaidedLevel[e] = levelOf(w.NALTargetSrcRA[3]);
    if (a.incomplete) {
      emptyNalTargets(ear);
      return levelsStood;
    }
    nalAudiogramCorrected(a);
    if (!nalOrientationAccepted(ear)) return levelsStood;

    const NALSettings& n = s.nal;
    const DSLEnvironment& env = dslEnvironment();
    const NalCalculator& calc = nalCalculator();
    const std::int32_t orientation = n.NALOrientation[e], channels = n.NALChannels[e];
    const std::int32_t coupling = nalRecdCouplingUsed(ear);
    std::array<std::uint8_t, kNalBands> flags;
    flags.fill(1);
    std::array<double, 5> crossOver{};
    std::array<std::int32_t, kNalBands> bandChannel{};
    std::array<double, kNalBands> thresholds{};
    auto compression = [&](std::int32_t perBandLevel) {
      calc.CompressionThreshold(thresholds.data(), perBandLevel, n.NALprmOutputType2[e], n.NALCompThWBSignal[e],
                                n.NALAidType[e], orientation, env.NALrefPosition, flags.data());
    };
    callNALSetREUR();
    calc.CrossOverFrequencies(crossOver.data(), channels, a.ac.data(), a.bc.data(), bandChannel.data());
    callNALSetRECD();
    callNALSetREUR();
    calc.setBWC(channels, crossOver.data());
    compression(n.NALCrvSignalOutputType[e]);

    t.unaidedLevel[e] = levelOf(w.NALTargetSrcRA[3]);

    std::array<double, kNalBands> out{};
    auto family = [&](ListControl& levels, ListControl& types, std::int16_t& levelStore, auto compute,
                      NALTargetTables::Bands& store, int decimals) {
      const std::int16_t level = levelOf(levels);
      levelStore = level;
      const std::int32_t pureTone = typeOf(types) == 5 ? 1 : 0;
      out.fill(999.0);
      callNALSetRECD();
      callNALSetREUR();
      calc.setBWC(channels, crossOver.data());
      compression(pureTone);
      compute(level, pureTone);
      for (std::size_t b = 0; b < kNalBands; ++b) store[b] = out[b] == 999.0 ? 999.0 : roundHalfEven(out[b], decimals);
    };
    for (std::size_t k = 0; k < 3; ++k) {
      family(w.NALTargetSrcRA[k], w.NALTargetTypRA[k], t.reagLevels[e][k],
             [&](std::int32_t level, std::int32_t pureTone) {
               calc.RealEarAidedGain(out.data(), a.ac.data(), a.bc.data(), level, orientation, env.NALrefPosition,
                                     env.NALLimiting, channels, a.acOther.data(), n.NALNumOfAids[e], 0, 0, pureTone);
             },
             t.reagTargets[e][k], 2);
      family(w.NALTargetSrc2cc[k], w.NALTargetTyp2cc[k], t.couplerGainLevels[e][k],
             [&](std::int32_t level, std::int32_t pureTone) {
               std::array<std::int32_t, kNalBands> bandResults{};
               calc.TccCouplerGain(out.data(), a.ac.data(), a.bc.data(), level, orientation, env.NALrefPosition,
                                   env.NALLimiting, channels, env.NALTargetTypeSelection, n.NALAidType[e],
                                   a.acOther.data(), n.NALNumOfAids[e], 0, 0, n.NALTubing[e], n.NALventing[e],
                                   coupling, bandResults.data(), pureTone);
             },
             t.couplerGainTargets[e][k], 2);
      family(w.NALTargetSrcRI[k], w.NALTargetTypRI[k], t.reigLevels[e][k],
             [&](std::int32_t level, std::int32_t pureTone) {
               std::array<std::int32_t, 7> echo{};
               calc.RealEarInsertionGain(echo.data(), out.data(), a.ac.data(), a.bc.data(), level, env.NALLimiting,
                                         channels, orientation, env.NALrefPosition, a.acOther.data(),
                                         n.NALNumOfAids[e], pureTone);
             },
             t.reigTargets[e][k], 5);
    }

    callNALSetRECD();
    callNALSetREUR();
    calc.setBWC(channels, crossOver.data());
    auto mpo = [&](std::int32_t mode, NALTargetTables::Bands& store) {
      out.fill(999.0);
      calc.getMPO(out.data(), mode, a.ac.data(), a.bc.data(), channels, env.NALLimiting);
      for (std::size_t b = 0; b < kNalBands; ++b) store[b] = out[b] == 999.0 ? 999.0 : roundHalfEven(out[b], 2);
    };
    mpo(0, t.mpoRealEarTargets[e]);
    mpo(1, t.mpoCouplerTargets[e]);
  } catch (const std::exception& e) {
    fittingBox("calcNALTargets_ERROR: " + fittingError(e).description);
  }
  return levelsStood;
}

}  // namespace orvalis
