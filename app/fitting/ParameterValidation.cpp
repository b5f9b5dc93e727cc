/*
 * Compares the transform choices in the current ear's record with the transducer and with the
 * measurements that hold at least one value. The reporting path reads the record's curves and the
 * ear's individual NAL tables, stops at its first blocking finding and returns false. The
 * correcting path reads the record's curves alone, edits a copy, stores it back and returns true.
 * An exception in either path ends in a message box and a true result, so the return value does
 * not tell a failed check from a passed one.
 */
#include "fitting/ParameterValidation.h"

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"

namespace orvalis {

namespace {

// Texts of the reporting check: the first four go with a false result, kV5 is advice given with a
// true one.
constexpr const char* kV1 =
    "DSL Parameters Error: Trancducer is selected as TDH. "
    "HL To SPL Transform cannot be selected as RECD. "
    "Please change your DSL Parameters.";
constexpr const char* kV2 =
    "DSL Parameters Error: Chosen settings require measurement of "
    "RECD in Audiometric Information screen ";
constexpr const char* kV3 =
    "DSL Parameters Error:  Chosen settings require measurement of "
    "REDD in Audiometric Information screen. ";
constexpr const char* kV4 =
    "DSL Parameters Error:   Chosen settings require measurement of "
    "REUR in Audiometric Information screen. ";
constexpr const char* kV5 =
    "For custom coupler target, measure RECD "
    " in Audiometric Information Screen. For average coupler target,"
    " select RE to 2cc transform to 'predicted' in the DSL parameters. ";
// Texts of the correcting check, shown unless it runs silently; kN1 to kN4 each name the change
// made along with them.
constexpr const char* kN1 =
    "DSL Parameters Error: Trancducer has been selected as TDH. "
    "HL To SPL Transform cannot be selected as RECD. "
    "HL To SPL Transform has been changed to predicted.";
constexpr const char* kN2 =
    "DSL Parameters Error: For HL to SPL transform RECD-measured "
    "is selected but no RECD has been entered. Please use Audiometric "
    "Information screen to enter RECD. RECD setting has been changed to predicted.";
constexpr const char* kN3 =
    "DSL Parameters Error: For HL to SPL transform REDD "
    "is selected but no REDD has been entered. Please use Audiometric "
    "Information screen to enter REDD. HL to SPL transform has been changed to Predicted.";
constexpr const char* kN4 =
    "DSL Parameters Validation Error: For HL to SPL transform REUR "
    "is selected but no REUR has been entered. Please use Audiometric "
    "Information screen to enter REUR. HL to SPL transform has been changed to Predicted.";

constexpr int kTDH = 1;

// Looks at the first nine points, so a curve whose one value lies beyond them counts as absent.
bool curvePresent(const DSLEarData& record, int code) {
  for (std::size_t i = 0; i < 9; ++i)
    if (record.curve(code).DSLYDataVal[i] != kDslNoValue) return true;
  return false;
}

// Both -999 and 999 mark a point without a value here; testing for one alone could take an empty
// table for a measurement.
bool tablePresent(const std::array<double, kDslPoints>& table) {
  for (std::size_t i = 0; i < 9; ++i)
    if (table[i] != -999.0 && table[i] != 999.0) return true;
  return false;
}

struct Presence {
  bool recd, redd, reur;
};

// From the record's curves, and for the reporting check also from the ear's
// individual NAL transforms.
Presence presenceOf(const DSLEarData& record, bool withNal) {
  Presence p{curvePresent(record, DSLAudRECD), curvePresent(record, DSLAudREDD), curvePresent(record, DSLAudREUG)};
  if (!withNal) return p;
  const FittingState& state = fittingState();
  const std::int32_t ear = state.session.DSLCurrentEar;
  // The ear number indexes the NAL tables below, so one outside 0 to 3 keeps what the record's
  // curves gave.
  if (ear < 0 || ear > 3) return p;
  const auto e = static_cast<std::size_t>(ear);
  // The coupling type picks the RECD table that counts; with a type other than 1 or 2 neither is
  // looked at. These tests can turn a flag on, never off.
  const std::int32_t recdType = state.nal.NALmeasRECDType[e];
  if (recdType == 1 && tablePresent(state.transforms.recdIndividualHA1[e])) p.recd = true;
  if (recdType == 2 && tablePresent(state.transforms.recdIndividualHA2[e])) p.recd = true;
  if (tablePresent(state.transforms.reddIndividual[e])) p.redd = true;
  if (tablePresent(state.transforms.reurIndividual[e])) p.reur = true;
  return p;
}

void reportValidationError(const char* name, const std::exception& e) {
  fittingBox(std::string(name) + ": DSL Data Validation Error occured: " + descriptionAndNumber(fittingError(e)));
}

// The two correcting strengths; `silent` runs every check after the TDH one.
void correct(bool silent) {
  FittingState& state = fittingState();
  DSLEarData& target = state.currentEarRecord();
  // The checks edit a copy, so an exception before the write-back leaves the record's fields as
  // they were.
  DSLEarData r = target;
  auto say = [&](const char* text) {
    if (!silent) fittingBox(text);
  };
  bool tdhCorrected = false;
  bool recdToPredicted = false;
  if (r.DSLTransducer == kTDH && r.DSLHLToSPLTransform == 1) {
    say(kN1);
    r.DSLHLToSPLTransform = 0;
    tdhCorrected = true;
  }
  // After a TDH correction the transform is 0 and none of the three branches below can match, so
  // skipping or running them gives the same record.
  if (!tdhCorrected || silent) {
    const Presence p = presenceOf(r, false);
    // The transform stays 1 in this case; the RECD choice is what goes back to predicted, once the
    // copy has been stored.
    if (r.DSLHLToSPLTransform == 1 && r.DSLRECD == 1 && !p.recd) {
      say(kN2);
      recdToPredicted = true;
    } else if (r.DSLHLToSPLTransform == 3 && !p.redd) {
      say(kN3);
      r.DSLHLToSPLTransform = 0;
    } else if (r.DSLHLToSPLTransform == 2 && !p.reur) {
      say(kN4);
      r.DSLHLToSPLTransform = 0;
    }
  }
  // Stored before the RECD entry type is set: in the other order the copy would overwrite anything
  // that call changes in the record.
  target = r;
  // The RE-to-2cc choice goes back to predicted on both of its faces.
  if (recdToPredicted) state.setRecdEntryType(state.session.DSLCurrentEar, 0);
}

}  // namespace

bool DSL_ValidateAllData() {
  try {
    const DSLEarData& r = fittingState().currentEarRecord();
    if (r.DSLTransducer == kTDH && r.DSLHLToSPLTransform == 1) {
      fittingBox(kV1);
      return false;
    }
    const Presence p = presenceOf(r, true);
    if (r.DSLHLToSPLTransform == 1 && r.DSLRECD == 1 && !p.recd) {
      fittingBox(kV2);
      return false;
    }
    if (r.DSLHLToSPLTransform == 3 && !p.redd) {
      fittingBox(kV3);
      return false;
    }
    if (r.DSLHLToSPLTransform == 2 && !p.reur) {
      fittingBox(kV4);
      return false;
    }
    // Transform 1 without an RECD has already returned above, so this concerns the other
    // transforms, and the check still passes.
    if (r.DSLMidLInput == 2 && r.DSLRECD == 1 && !p.recd) fittingBox(kV5);
    return true;
  } catch (const std::exception& e) {
    reportValidationError("DSL_ValidateAllData", e);
    return true;
  }
}

bool DSL_ValidateAllDataNoMsg() {
  try {
    correct(false);
  } catch (const std::exception& e) {
    reportValidationError("DSL_ValidateAllDataNoMsg", e);
  }
  return true;
}

bool DSL_ValidateAllDataREALLYNoMsg() {
  try {
    correct(true);
  } catch (const std::exception& e) {
    reportValidationError("DSL_ValidateAllDataREALLYNoMsg", e);
  }
  return true;
}

}  // namespace orvalis
