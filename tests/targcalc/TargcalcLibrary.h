// Loads the built calculator library the way the main program does: by file
// name with dlopen, every export bound by name with dlsym. Each instance loads
// its own copy of the file, so every test starts from a freshly loaded
// calculator whatever ran before it in the same process.
#pragma once

#include <cstdint>
#include <string>

#include "targcalc/Targcalc.h"

namespace orvalis::testing {

// The 42 exports in the order of their ordinals.
#define TARGCALC_EXPORTS(X)                                                                             \
    X(dllVersion) X(GetRECDindiv) X(GetRECDindiv9) X(GetT) X(GetReir) X(RealEarInsertionGain)          \
    X(RealEarAidedGain) X(TccCouplerGain) X(EarSimulatorGain) X(RealEarInputOutputCurve)                \
    X(TccInputOutputCurve) X(EarSimulatorInputOutputCurve) X(Speech_o_Gram) X(AidedThreshold)          \
    X(SetREURindiv) X(GetREURindiv) X(GetREURindiv9) X(SetRECDindiv) X(CrossOverFrequencies)           \
    X(CenterFrequencies) X(CompressionThreshold) X(CompressionRatio) X(GainAt) X(Gain50) X(Gain80)     \
    X(setBWC) X(getMPO) X(GetConversion) X(GetREDDindiv) X(GetREDDindiv9) X(SetREDDindiv)              \
    X(SetREDDindiv9) X(SetREURindiv9) X(SetRECDindiv9) X(GetMLE) X(ReturnValues) X(ReturnCtValues)     \
    X(GetTubing) X(GetTubing9) X(GetVentOut) X(GetVentOut9) X(Discrim)

// Where the build put the library: under $ORVALIS_BUILD_DIR/bin when CTest
// names the build folder, else the path this build was configured with.
std::string builtLibraryPath();

class TargcalcLibrary {
public:
    // Loads a private copy of the built library (fails the test on error).
    TargcalcLibrary();
    // Loads the given file as it is.
    explicit TargcalcLibrary(const std::string& path);
    ~TargcalcLibrary();

    TargcalcLibrary(const TargcalcLibrary&) = delete;
    TargcalcLibrary& operator=(const TargcalcLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    void* symbol(const char* name) const;

#define TARGCALC_MEMBER(name) decltype(&::name) name = nullptr;
    TARGCALC_EXPORTS(TARGCALC_MEMBER)
#undef TARGCALC_MEMBER
    decltype(&::TargcalcSetToday) TargcalcSetToday = nullptr;

private:
    void open(const std::string& path);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace orvalis::testing
