/*
 * Carries the current ear's REUR, REDD and RECD between the fitting state and the NAL calculator.
 * The state keeps ten points for each transform and the calculator's records nine, so values cross
 * through `nalTenToNine` and `nalNineToTen`. The `Set` functions hand over the measured table with
 * its gaps filled, or else a prediction; the `get` functions store predictions and leave measured
 * tables untouched. No calculator call here names an ear, so the transforms must be set again for
 * the current ear before targets are computed, as `calcNALTargets` does.
 * `NALInternalHLCorrections` uses the same predictions to adjust a young child's thresholds.
 */
#include "fitting/NalTransforms.h"

#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/MeasuredTables.h"
#include "fitting/NalCalculator.h"
#include "fitting/TestSession.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

// In the packed form of `nalBirthNumber`. It serves for a birth date that cannot be read and as
// the adult side of the child corrections.
constexpr std::int32_t kAdultBirthNumber = 19801212;

// Lets through 0 to 3, the slots of the per-ear arrays. The functions below index with `[e]` after
// this check, so it has to come first; inside `trapped` the throw ends as a message.
std::size_t currentEar() {
  const std::int32_t ear = fittingState().session.NALCurrentEar;
  if (ear < 0 || ear > 3) throw std::out_of_range("Subscript out of range");
  return static_cast<std::size_t>(ear);
}

// An exception derived from `std::exception` ends here in a box, so the caller carries on and gets
// no sign of the failure. A `return` in the body leaves only the body.
template <class Body>
void trapped(const char* name, Body body) {
  HourglassScope busy;
  try {
    body();
  } catch (const std::exception& e) {
    fittingBox(std::string(name) + ": " + fittingError(e).description);
  }
}


using TenPoints = std::array<double, 10>;

// A measured table as the calculator takes it: the predicted value of the
// calculator stands in at every point that holds none. `predicted` is asked
// for only where a point is empty.
template <class Predicted>
TenPoints measuredInUse(const TenPoints& measured, Predicted predicted) {
  if (!emptyPointsOf(measured).any()) return measured;
  return predictedAtEmptyPoints(measured, predicted());
}

}  // namespace

// A measured table with no value at all counts as coupling 0, the prediction. One with some values
// keeps its coupling, since `callNALSetRECD` fills the gaps.
std::int32_t nalRecdCouplingUsed(std::int32_t ear) {
  return measuredTableGaps(ear).recd.all() ? 0 : nalRecdCoupling(ear);
}

// Packs the date into one number: year 2015, month 3, day 7 gives 20150307. A date that cannot be
// read makes the client an adult.
std::int32_t nalBirthNumber() {
  const auto birth = readStoredDate(fittingState().DSLClient.CliBirthDate);
  if (!birth) return kAdultBirthNumber;
  return birth->year * 10000 + birth->month * 100 + birth->day;
}

// The coupling as chosen, 0 for predicted, without asking whether the measured table holds
// anything; `nalRecdCouplingUsed` adds that test.
std::int32_t nalRecdCoupling(std::int32_t ear) {
  const NALSettings& nal = fittingState().nal;
  const auto e = static_cast<std::size_t>(ear);
  return nal.NALRECDEntryType.at(e) != 0 ? nal.NALmeasRECDType.at(e) : 0;
}

// Leaves out the third of the ten points, which the calculator's records lack. From there on the
// target index trails by one: ten[3] goes to nine[2] and ten[9] to nine[8].
std::array<double, 9> nalTenToNine(const std::array<double, 10>& ten, bool roundToTenth) {
  std::array<double, 9> nine{};
  for (int k = 0, j = 0; k < 10; ++k) {
    if (k == 2) continue;
    const double v = ten[static_cast<std::size_t>(k)];
    nine[static_cast<std::size_t>(j++)] = roundToTenth ? roundHalfEven(v, 1) : v;
  }
  return nine;
}

std::array<double, 10> nalNineToTen(const std::array<double, 9>& nine) {
  std::array<double, 10> ten{};
  ten[0] = nine[0];
  ten[1] = nine[1];
  // The extra point is the mean of its neighbours: 4 and 7 give 5.5. Nine values taken to ten and
  // back return unchanged, but ten taken to nine and back lose their own third point to this mean.
  ten[2] = (nine[1] + nine[2]) / 2.0;
  for (int j = 2; j < 9; ++j) ten[static_cast<std::size_t>(j + 1)] = nine[static_cast<std::size_t>(j)];
  return ten;
}

// A measured REUR goes over with flag 0, the average with flag 1. An entry type other than 0 and 1
// leaves the calculator as it stands.
void callNALSetREUR() {
  trapped("callNALSetREUR", [] {
    const auto e = currentEar();
    FittingState& s = fittingState();
    const NalCalculator& calc = nalCalculator();
    const std::int32_t orientation = s.nal.NALOrientation[e];
    const std::int32_t position = dslEnvironment().NALrefPosition;
    const std::int32_t type = s.nal.NALREUGEntryType[e];
    // A measured table that is empty throughout is handled as the average.
    const bool measured = type == 1 && !measuredTableGaps(static_cast<std::int32_t>(e)).reug.all();
    if (measured) {
      const TenPoints used = measuredInUse(s.transforms.reurIndividual[e], [&] {
        std::array<double, 9> average{};
        calc.GetREURindiv9(average.data(), 1, nalBirthNumber(), orientation, position);
        return nalNineToTen(average);
      });
      auto nine = nalTenToNine(used, true);
      calc.SetREURindiv9(nine.data(), 0, nalBirthNumber(), orientation, position);
    } else if (type == 0 || type == 1) {
      std::array<double, 9> nine{};
      // Fetched for this client and orientation and handed straight back, so that a curve from an
      // earlier call does not stay in force.
      calc.GetREURindiv9(nine.data(), 1, nalBirthNumber(), orientation, position);
      calc.SetREURindiv9(nine.data(), 1, nalBirthNumber(), orientation, position);
    }
  });
}

void callNALSetREDD() {
  trapped("callNALSetREDD", [] {
    const auto e = currentEar();
    FittingState& s = fittingState();
    const std::int32_t type = s.nal.NALREDDEntryType[e];
    const bool measured = type == 1 && !measuredTableGaps(static_cast<std::int32_t>(e)).redd.all();
    if (measured) {
      const TenPoints used = measuredInUse(s.transforms.reddIndividual[e], [] {
        std::array<double, 9> average{};
        nalCalculator().GetREDDindiv9(average.data(), 1);
        return nalNineToTen(average);
      });
      auto nine = nalTenToNine(used, true);
      nalCalculator().SetREDDindiv9(nine.data(), 0);
    } else if (type == 0 || type == 1) {
      // Taken from the state, not asked of the calculator, so it is whatever `callNALgetREDD` or
      // another writer last stored there.
      auto nine = nalTenToNine(s.transforms.reddPredicted[e], true);
      nalCalculator().SetREDDindiv9(nine.data(), 1);
    }
  });
}

void callNALSetRECD() {
  trapped("callNALSetRECD", [] {
    const auto e = currentEar();
    FittingState& s = fittingState();
    // The coupling in use, not the one chosen, so an empty measured table falls through to the
    // prediction below.
    const std::int32_t c = nalRecdCouplingUsed(static_cast<std::int32_t>(e));
    const NalCalculator& calc = nalCalculator();
    std::array<double, 9> nine{};
    if (c == 1 || c == 2) {
      // The prediction for the same coupling: the calculator adds vent and
      // tubing to an "HA1" RECD itself, and finds them in an own mold's.
      const TenPoints used =
          measuredInUse((c == 1 ? s.transforms.recdIndividualHA1 : s.transforms.recdIndividualHA2)[e], [&] {
            std::array<double, 9> predicted{};
            calc.GetRECDindiv9(predicted.data(), c, 0, nalBirthNumber(), s.nal.NALAidType[e], s.nal.NALTubing[e],
                               s.nal.NALventing[e]);
            return nalNineToTen(predicted);
          });
      nine = nalTenToNine(used, true);
    } else if (c == 0) {
      // The prediction goes over as fetched; only the measured branch rounds to tenths.
      calc.GetRECDindiv9(nine.data(), 0, 0, nalBirthNumber(), s.nal.NALAidType[e], s.nal.NALTubing[e],
                         s.nal.NALventing[e]);
    } else {
      return;
    }
    calc.SetRECDindiv9(nine.data());
  });
}

void callNALgetREUR() {
  trapped("callNALgetREUR", [] {
    const auto e = currentEar();
    FittingState& s = fittingState();
    const NalCalculator& calc = nalCalculator();
    const std::int32_t orientation = s.nal.NALOrientation[e];
    const std::int32_t position = dslEnvironment().NALrefPosition;
    const std::int32_t type = s.nal.NALREUGEntryType[e];
    if (type != 0 && type != 1) return;
    // Only the average REUR is fetched. A measured REUR is never written
    // back from the calculator: what it holds at a point without a value is
    // the prediction it was handed there, and the unaided response reads
    // the average bands whatever the entry type.
    std::array<double, 9> nine{};
    // The band values go straight into the state; the nine points need a buffer first, because the
    // state holds ten.
    calc.GetREURindiv(s.transforms.reurPredictedBands[e].data(), 1, nalBirthNumber(), orientation, position);
    calc.GetREURindiv9(nine.data(), 1, nalBirthNumber(), orientation, position);
    s.transforms.reurPredicted[e] = nalNineToTen(nine);
  });
}

void callNALgetREDD() {
  trapped("callNALgetREDD", [] {
    const auto e = currentEar();
    FittingState& s = fittingState();
    const std::int32_t type = s.nal.NALREDDEntryType[e];
    if (type != 0 && type != 1) return;
    // The average REDD only; a measured REDD is never written back.
    std::array<double, 9> nine{};
    nalCalculator().GetREDDindiv9(nine.data(), 1);
    s.transforms.reddPredicted[e] = nalNineToTen(nine);
  });
}

void callNALgetRECD() {
  trapped("callNALgetRECD", [] {
    const auto e = currentEar();
    FittingState& s = fittingState();
    // Only the predicted RECD is fetched. A measured RECD ("HA1" or an own
    // mold) is the one typed or measured: a fetch never writes over it.
    if (nalRecdCoupling(static_cast<std::int32_t>(e)) != 0) return;
    std::array<double, 9> nine{};
    nalCalculator().GetRECDindiv9(nine.data(), 0, 0, nalBirthNumber(), s.nal.NALAidType[e], s.nal.NALTubing[e],
                                  s.nal.NALventing[e]);
    auto ten = nalNineToTen(nine);
    // Rounded after the conversion so that the averaged third point is covered too: 4.0 and 4.5
    // give 4.25, stored as 4.2 with halves going to even.
    for (double& v : ten) v = roundHalfEven(v, 1);
    s.transforms.recdPredicted[e] = ten;
  });
}

// Adds the difference between a child's and an adult's ear to the thresholds, point by point. It
// changes both arrays in place, so it should get copies, as from `nalAudiogramCopied`; a second
// run would add the difference again.
void NALInternalHLCorrections(NalThresholds& ac, NalThresholds& acOther) {
  trapped("NALInternalHLCorrections", [&] {
    if (!dslEnvironment().ApplyHLCorrections) return;
    const auto e = currentEar();
    FittingState& s = fittingState();
    const std::int32_t aid = s.nal.NALAidType[e], orientation = s.nal.NALOrientation[e];
    const std::int32_t vent = s.nal.NALventing[e], tubing = s.nal.NALTubing[e], thType = s.nal.NALThType[e];
    const std::int32_t coupling = nalRecdCoupling(static_cast<std::int32_t>(e));
    const std::int32_t position = dslEnvironment().NALrefPosition;
    const int age = getClientAgeMonths(s.DSLClient.CliBirthDate);
    // 0 months is a newborn; 100 stands for an unknown birth date.
    if (age < 0 || age > 60) return;
    // Thresholds of this type are left as entered.
    if (thType == 1) return;
    const NalCalculator& calc = nalCalculator();
    const std::int32_t birth = nalBirthNumber();
    std::array<double, 9> childRecd{}, adultRecd{}, adultReur{}, childReur{};
    // Each child and adult pair differs only in the birth number, so subtracting them leaves the
    // effect of age alone.
    calc.GetRECDindiv9(childRecd.data(), coupling, 0, birth, aid, tubing, vent);
    calc.GetRECDindiv9(adultRecd.data(), coupling, 0, kAdultBirthNumber, aid, tubing, vent);
    calc.GetREURindiv9(adultReur.data(), 1, kAdultBirthNumber, orientation, position);
    calc.GetREURindiv9(childReur.data(), 1, birth, orientation, position);
    auto correct = [](std::int32_t& value, double d) {
      // The other ear's missing values stay missing: a correction would turn
      // the marker into a threshold.
      if (isNoValuePoint(value)) return;
      // Halves go to the even number: a threshold of 40 with a difference of 6.5 gives 46.5,
      // stored as 46.
      value = static_cast<std::int32_t>(roundToEvenWhole(d + value));
    };
    for (std::size_t i = 0; i < 9; ++i) {
      double d;
      // Types 3 and 5 use the REUR, adult minus child; the others use the RECD, child minus adult.
      // A child RECD of 10.5 against an adult 4.0 raises the threshold by 6.5 before rounding.
      if (thType == 3 || thType == 5) {
        if (adultReur[i] == 999.0 || ac[i] == 999 || adultRecd[i] == 999.0) continue;
        d = adultReur[i] - childReur[i];
      } else {
        if (childRecd[i] == 999.0 || ac[i] == 999) continue;
        d = childRecd[i] - adultRecd[i];
      }
      correct(ac[i], d);
      // The other ear gets the same difference, worked out from the current ear's aid, vent,
      // tubing and coupling.
      correct(acOther[i], d);
    }
  });
}

}  // namespace orvalis
