// The NAL-NL1 calculator library Targcalc as the fitting procedures call it.
// The library is loaded by name at the first call: `$TARGCALC_LIBRARY` when
// set, else `libTargcalc.so` beside the program (or in the build's bin folder
// beside a test program's folder); every export the fitting side calls is
// bound by name then. The library keeps one calculator object whose RECD,
// REUR, REDD, band-width corrections and compression thresholds persist
// between calls, whoever set them, so callers hand it the ear's transforms
// again before each computation.
#pragma once

#include <stdexcept>
#include <string>

#include "targcalc/Targcalc.h"

namespace orvalis {

#define NAL_CALCULATOR_EXPORTS(X)                                                                          \
  X(CrossOverFrequencies) X(setBWC) X(CenterFrequencies) X(CompressionThreshold) X(CompressionRatio)      \
  X(GainAt) X(RealEarAidedGain) X(TccCouplerGain) X(RealEarInsertionGain) X(getMPO) X(SetREURindiv9)      \
  X(GetREURindiv9) X(GetREURindiv) X(SetREDDindiv9) X(GetREDDindiv9) X(SetRECDindiv9) X(GetRECDindiv9)

struct NalCalculator {
#define NAL_CALCULATOR_MEMBER(name) decltype(&::name) name = nullptr;
  NAL_CALCULATOR_EXPORTS(NAL_CALCULATOR_MEMBER)
#undef NAL_CALCULATOR_MEMBER
};

// The library cannot be loaded or lacks a function; what() says which.
class NalCalculatorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kTargcalcLibraryVariable = "TARGCALC_LIBRARY";
inline constexpr const char* kTargcalcLibraryFileName = "libTargcalc.so";

// The bound calculator; loads the library at the first call. Throws
// NalCalculatorError.
const NalCalculator& nalCalculator();
// Forgets the loaded library, so the next call loads it again (a test that
// changes `$TARGCALC_LIBRARY`).
void unloadNalCalculator();

}  // namespace orvalis
