// The DSL i/o library as the fitting calculation calls it. The library is
// loaded at the first call of any of its functions and each function is bound
// by name at its own first call. Where from: `$ORVALIS_DSL_LIBRARY` when set,
// else the path the settings give (installed with `setDslLibraryConfiguredPath`),
// else `libDSL32v42.so` beside the program. A library that cannot be loaded, or
// that lacks the function called, fails that one call with error 440, which
// each caller reports in its own box.
//
// Curves cross as `DSLCurve` records, converted to and from the library's
// 62-byte form around every call, so a change the library makes to an input
// record reaches the caller's record too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsl/DslCurveWire.h"

namespace orvalis {

// One ten-point curve as the program holds it: a fixed 41-character label
// (8-bit text, never interpreted) and ten values in tenths of a dB at 250 to
// 8000 Hz; -999 means no value.
struct DSLCurve {
  std::string Label = std::string(dsl::kLabelBytes, '\0');
  std::array<std::int16_t, dsl::kCurvePoints> Values{};

  // A record whose label is 41 copies of `fill` and whose values are all 0.
  static DSLCurve filled(char fill);
};

// The 62-byte form and back. The label is cut or padded with NULs to 41 bytes.
dsl::DslCurveWire toWire(const DSLCurve& curve);
DSLCurve fromWire(const dsl::DslCurveWire& wire);

enum class DslFunction {
  CalcThreshold,
  CalcOutput,
  CalcAidedSF,
  CalcCompRatio,
  CalcLtass,
  GetRETo2cc,
  ShowDSLDLLAbout,
};

const char* dslFunctionName(DslFunction function);
// How many integers and curve records the function takes, in that order.
int dslIntegerCount(DslFunction function);
int dslCurveCount(DslFunction function);

// A failed library call: 440 with what failed.
class DslCallError : public std::runtime_error {
 public:
  static constexpr long kAutomationError = 440;
  explicit DslCallError(const std::string& description) : std::runtime_error(description) {}
  long number() const { return kAutomationError; }
};

// Whatever answers the calls: the loaded library, or a test's fake.
class DslLibrary {
 public:
  virtual ~DslLibrary() = default;
  // One call with its integer slots and its curves in the library's order.
  // Throws DslCallError when the function cannot be reached.
  virtual void call(DslFunction function, const std::vector<dsl::DslInt>& integers,
                    const std::vector<dsl::DslCurveWire*>& curves) = 0;
  // The about call, with the address of an empty 16-byte variant.
  virtual void about(void* variant) = 0;
};

// Calls `function` through the library in use: converts each curve to the
// library's form, calls once, converts every curve back into the caller's
// records. Throws DslCallError.
void callDslFunction(DslFunction function, const std::vector<std::int16_t>& integers,
                     const std::vector<DSLCurve*>& curves);

// The about text of the library in use; empty when the call fails or gives no
// text.
std::string dslAboutText();

// The library in use: a test's override when one is installed, else the
// library loaded from disk.
DslLibrary& dslLibrary();

// Replaces the library for the life of the guard (tests). Guards nest.
class DslLibraryOverride {
 public:
  explicit DslLibraryOverride(DslLibrary* library);
  ~DslLibraryOverride();
  DslLibraryOverride(const DslLibraryOverride&) = delete;
  DslLibraryOverride& operator=(const DslLibraryOverride&) = delete;

 private:
  DslLibrary* previous_;
};

// The path the settings give for the library (empty: none). The program
// installs a reader of its settings file at start-up.
void setDslLibraryConfiguredPath(std::function<std::string()> reader);

// Forgets the loaded library and its bound functions, so that the next call
// loads it again (after the settings or the environment changed).
void unloadDslLibrary();

// The file name the program ships its library under.
inline constexpr const char* kDslLibraryFileName = "libDSL32v42.so";
// The environment variable that names another library.
inline constexpr const char* kDslLibraryVariable = "ORVALIS_DSL_LIBRARY";

}  // namespace orvalis
