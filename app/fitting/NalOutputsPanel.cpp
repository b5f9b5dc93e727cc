/*
 * Fills the outputs panel from the ear's settings and the calculator. NALParameterUpdate sets the
 * option buttons, transforms, channel visibility and level lists, then calls
 * NALParameterOutputUpdate, which works out the cross-overs first and from them the test bands,
 * thresholds, ratios and gains. Each of these steps feeds later ones, so their order matters. The
 * calculator keeps state between calls, so the ear's RECD and REUR are set just before the gains
 * are asked for. screenLoading is true while controls are being filled, and each way out has to
 * settle it again.
 */
#include "fitting/NalOutputsPanel.h"

#include <array>
#include <cmath>
#include <vector>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/NalCalculator.h"
#include "fitting/NalTargets.h"
#include "fitting/NalTransforms.h"
#include "fitting/SessionReset.h"
#include "fitting/TransformColumns.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

// At most one button of the group ends up on, and -1 switches them all off. Buttons outside the
// group keep their state.
void choose(std::array<OptionControl, 12>& options, int chosen, std::initializer_list<int> group) {
  for (int i : group) options[static_cast<std::size_t>(i)].Value = i == chosen;
}

// 999.0 marks a result without a value and becomes an empty text, so that it is not read as a
// number.
std::string wholeText(double v) { return v == 999.0 ? std::string() : numberText(roundToEvenWhole(v)); }

void emptyChannelBoxes(FittingWindowModel& w, std::size_t k) {
  w.NALtstCompTh[k].Text.clear();
  w.NALTstCompRt[k].Text.clear();
  w.NALtstGainAt1[k].Text.clear();
  w.NALtstGainAt2[k].Text.clear();
  w.NALtstGainAt3[k].Text.clear();
}

}  // namespace

void NALParameterUpdate() {
  try {
    screenLoading() = true;
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    NALSettings& n = s.nal;
    const auto e = static_cast<std::size_t>(s.session.NALCurrentEar);
    const bool showPredictedInDsl = dslEnvironment().ShowPredictedInDSL;
    const std::int32_t out1 = n.NALprmOutputType1.at(e), out2 = n.NALprmOutputType2.at(e);
    choose(w.NALOption, out1 == 1 ? 1 : out1 == 0 ? 0 : -1, {0, 1});
    // The second output type sits two places further on among the buttons: 0 to 3 give buttons 2
    // to 5, and any other value clears the group.
    choose(w.NALOption, out2 >= 0 && out2 <= 3 ? out2 + 2 : -1, {2, 3, 4, 5});

    const std::int32_t redd = n.NALREDDEntryType[e];
    if (redd == 0) {
      choose(w.NALOption, 6, {6, 7});
      // The fetch comes before the display and runs even when ShowPredictedInDSL is set; that
      // setting only keeps the predicted values from being put in the grid here. RECD and REUG
      // follow the same pattern.
      callNALgetREDD();
      if (!showPredictedInDsl) showPredictedTransform(14, s.transforms.reddPredicted[e]);
    } else if (redd == 1) {
      choose(w.NALOption, 7, {6, 7});
      showMeasuredTransform(14, s.transforms.reddIndividual[e]);
    }
    const std::int32_t recd = n.NALRECDEntryType[e];
    if (recd == 0) {
      choose(w.NALOption, 8, {8, 9});
      callNALgetRECD();
      if (!showPredictedInDsl) showPredictedTransform(12, s.transforms.recdPredicted[e]);
    } else {
      choose(w.NALOption, 9, {8, 9});
      // Any entry type but 0 counts as measured here. The coupling then picks the HA1 or HA2
      // values, and with any other coupling nothing is shown.
      const std::int32_t coupling = n.NALmeasRECDType[e];
      if (coupling == 1) showMeasuredTransform(12, s.transforms.recdIndividualHA1[e]);
      else if (coupling == 2) showMeasuredTransform(12, s.transforms.recdIndividualHA2[e]);
    }
    const std::int32_t reug = n.NALREUGEntryType[e];
    if (reug == 0) {
      choose(w.NALOption, 10, {10, 11});
      callNALgetREUR();
      if (!showPredictedInDsl) showPredictedTransform(13, s.transforms.reurPredicted[e]);
    } else if (reug == 1) {
      choose(w.NALOption, 11, {10, 11});
      showMeasuredTransform(13, s.transforms.reurIndividual[e]);
    }

    // Held by reference, so that a count below 1 is raised to 1 in the settings themselves before
    // the output update reads them.
    std::int32_t& channels = n.NALChannels[e];
    if (channels < 1) channels = 1;
    for (std::size_t k = 0; k < 4; ++k) w.NALChannels[k].Visible = static_cast<std::int32_t>(k) < channels;
    const bool crossOvers = channels > 1;
    w.NALCFFrame.Visible = w.NALCFLabel.Visible = crossOvers;
    // There is one cross-over fewer than channels: with three channels, boxes 0 and 1 are visible.
    for (std::size_t k = 0; k < 3; ++k)
      w.NALtstCrossOver[k].Visible = crossOvers && static_cast<std::int32_t>(k) <= channels - 2;

    const std::int16_t levels[] = {n.NALprmGainAt1Selection[e], n.NALprmGainAt2Selection[e],
                                   n.NALprmGainAt3Selection[e]};
    for (std::size_t k = 0; k < 3; ++k) {
      ListControl& list = w.NALTstdBList[k];
      for (int i = 0; i < list.ListCount(); ++i)
        if (list.itemData[static_cast<std::size_t>(i)] == levels[k]) {
          list.ListIndex = i;
          list.Text = list.items[static_cast<std::size_t>(i)];
          break;
        }
    }
    // With false, each channel goes back to its centre band. This runs after the channel count is
    // settled, because the outputs are laid out by it.
    NALParameterOutputUpdate(false);
    screenLoading() = false;
  } catch (const std::exception& e) {
    screenLoading() = false;
    fittingBox("NALParameterUpdate_ERROR: " + fittingError(e).description);
  }
}

void NALParameterOutputUpdate(bool keepSelectedBands) {
  // The state found on entry is put back on success, since the caller may itself still be loading.
  const bool before = screenLoading();
  bool saved = false;
  try {
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    const std::int32_t ear = nalEarForced();
    const auto e = static_cast<std::size_t>(ear);
    // The outputs are worked out from the levels the targets are: none
    // past its field, nor the value it took the place of.
    const bool stand = nalLevelsStand() && setNALData();
    NalAudiogram a = nalAudiogramCopied(ear);
    // Levels that do not stand, or data that could not be set, are handled like an incomplete
    // audiogram: the boxes are emptied further down.
    if (!stand) a.incomplete = true;
    nalFillGaps(a.ac);
    nalFillGaps(a.acOther);
    nalAudiogramCorrected(a);

    const NALSettings& n = s.nal;
    const DSLEnvironment& env = dslEnvironment();
    const std::int32_t channels = n.NALChannels[e];
    const auto count = static_cast<std::size_t>(std::clamp(channels, 1, 4));
    // The RECD the gains are computed with is the one the targets use.
    const std::int32_t coupling = nalRecdCouplingUsed(ear);
    // A refused orientation leaves the boxes as they were, unlike an incomplete audiogram. The
    // check is skipped when the levels or data have already failed.
    if (stand && !nalOrientationAccepted(ear)) {
      screenLoading() = false;
      return;
    }
    const std::int32_t orientation = n.NALOrientation[e];
    if (a.incomplete) {
      // The cross-over boxes go with the audiogram: another audiogram's
      // values would read as this one's.
      for (std::size_t k = 0; k < count; ++k) emptyChannelBoxes(w, k);
      for (TextControl& box : w.NALtstCrossOver) box.Text.clear();
      screenLoading() = false;
      return;
    }
    // The choices are read before the lists are cleared, which would lose them. Slot 0 stays
    // unused: as in the calculator's arrays, the channel of box k is kept at k + 1.
    std::array<std::int32_t, 5> remembered{};
    for (std::size_t k = 0; k < count; ++k) {
      ListControl& list = w.NALtstFreq[k];
      if (list.ListCount() > 0 && list.hasSelection()) remembered[k + 1] = list.selectedData();
      list.clear();
      list.Text.clear();
    }
    // From here on a failure puts back the entry state; an earlier one leaves screenLoading false.
    saved = true;
    screenLoading() = true;

    const NalCalculator& calc = nalCalculator();
    std::array<double, 5> crossOver{};
    std::array<std::int32_t, kNalBands> bandChannel{};
    calc.CrossOverFrequencies(crossOver.data(), channels, a.ac.data(), a.bc.data(), bandChannel.data());
    if (channels > 1)
      for (std::size_t k = 0; k + 2 <= count; ++k) {
        w.NALtstCrossOver[k].Visible = true;
        w.NALtstCrossOver[k].Text = numberText(roundToEvenWhole(crossOver[k + 1]));
      }
    for (std::size_t j = 0; j < kNalBands; ++j) {
      // bandChannel counts channels from 1. The item data is the band index that selectBand looks
      // for; a band without a channel in range is listed nowhere.
      const std::int32_t c = bandChannel[j] - 1;
      if (c >= 0 && c < static_cast<std::int32_t>(count))
        w.NALtstFreq[static_cast<std::size_t>(c)].addItem(std::to_string(kNalBandFrequencies[j]),
                                                          static_cast<std::int32_t>(j));
    }
    calc.setBWC(channels, crossOver.data());
    // Holds band indexes, not Hz: they are matched with the item data and used as subscripts of
    // the thresholds.
    std::array<double, 5> centre{};
    calc.CenterFrequencies(centre.data(), crossOver.data(), channels);
    auto selectBand = [](ListControl& list, std::int32_t band) {
      list.ListIndex = -1;
      list.Text.clear();
      for (int i = 0; i < list.ListCount(); ++i)
        if (list.itemData[static_cast<std::size_t>(i)] == band) {
          list.ListIndex = i;
          list.Text = list.items[static_cast<std::size_t>(i)];
        }
    };
    for (std::size_t k = 0; k < count; ++k) {
      if (keepSelectedBands) {
        // A kept choice also replaces the centre, so that threshold, ratio and gains are worked
        // out for the band chosen in the list.
        if (remembered[k + 1] != 0) {
          centre[k + 1] = remembered[k + 1];
          selectBand(w.NALtstFreq[k], remembered[k + 1]);
        }
      } else {
        selectBand(w.NALtstFreq[k], static_cast<std::int32_t>(centre[k + 1]));
      }
    }
    std::array<std::uint8_t, kNalBands> flags;
    flags.fill(1);
    std::array<double, kNalBands> ct{};
    calc.CompressionThreshold(ct.data(), n.NALprmOutputType1[e], n.NALprmOutputType2[e], n.NALCompThWBSignal[e],
                              n.NALAidType[e], orientation, env.NALrefPosition, flags.data());
    std::array<std::int32_t, 5> testBand{};
    for (std::size_t k = 0; k < count; ++k) {
      const auto band = static_cast<std::size_t>(std::clamp(static_cast<int>(centre[k + 1]), 0, kNalBands - 1));
      w.NALtstCompTh[k].Text = wholeText(ct[band]);
      testBand[k + 1] = static_cast<std::int32_t>(roundToEvenWhole(centre[k + 1]));
    }
    std::array<double, 5> cr{};
    calc.CompressionRatio(cr.data(), channels, crossOver.data(), testBand.data(), a.ac.data(), a.bc.data(), orientation,
                          env.NALrefPosition, env.NALLimiting, a.acOther.data(), n.NALNumOfAids[e]);
    for (std::size_t k = 0; k < count; ++k)
      w.NALTstCompRt[k].Text = cr[k + 1] == 999.0 ? std::string() : numberText(roundHalfEven(cr[k + 1], 2));
    // The calculator keeps the last RECD handed to it, whichever ear that
    // was for: the gains are this ear's only with this ear's RECD.
    callNALSetRECD();
    callNALSetREUR();
    const std::int16_t levels[] = {n.NALprmGainAt1Selection[e], n.NALprmGainAt2Selection[e],
                                   n.NALprmGainAt3Selection[e]};
    std::array<TextControl, 4>* columns[] = {&w.NALtstGainAt1, &w.NALtstGainAt2, &w.NALtstGainAt3};
    // Each round takes one input level: round g uses levels[g] and writes column g, so the two
    // arrays must keep the same order.
    for (std::size_t g = 0; g < 3; ++g) {
      std::array<double, 5> gain{};
      calc.GainAt(gain.data(), levels[g], channels, n.NALprmOutputType1[e], n.NALprmOutputType2[e], testBand.data(),
                  a.ac.data(), a.bc.data(), orientation, env.NALrefPosition, env.NALLimiting,
                  env.NALTargetTypeSelection, n.NALAidType[e], a.acOther.data(), n.NALNumOfAids[e], n.NALTubing[e],
                  n.NALventing[e], coupling);
      for (std::size_t k = 0; k < count; ++k) (*columns[g])[k].Text = wholeText(gain[k + 1]);
    }
    // With more than two channels, the first channel is emptied when the first value of ac is
    // still missing after nalFillGaps has run.
    if ((a.ac[0] == 999 || a.ac[0] == -999) && channels > 2) emptyChannelBoxes(w, 0);
    screenLoading() = before;
  } catch (const std::exception& e) {
    screenLoading() = saved ? before : false;
    fittingBox("NALParameterOutputUpdate_ERROR: " + fittingError(e).description);
  }
}

}  // namespace orvalis
