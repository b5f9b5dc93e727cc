// One reader of outside bytes, fed whatever bytes it is given. In the fuzzing
// build (clang, libFuzzer, the address and undefined-behaviour sanitizers)
// each target is a program of its own that libFuzzer drives; in the ordinary
// builds every target is linked into one test that feeds it its seed inputs
// and every input that once made it fail, so those stay fixed in both suites.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#ifdef ORVALIS_FUZZING

#define ORVALIS_FUZZ_TARGET(name)                                                     \
  static void fuzzTarget_##name(std::span<const std::uint8_t> bytes);                 \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    fuzzTarget_##name(std::span<const std::uint8_t>(data, size));                     \
    return 0;                                                                         \
  }                                                                                   \
  static void fuzzTarget_##name(std::span<const std::uint8_t> bytes)

#else

namespace orvalis::fuzz {
using Target = void (*)(std::span<const std::uint8_t>);
// Records a target under its name; called by ORVALIS_FUZZ_TARGET at start-up.
bool registerTarget(const char* name, Target target);
// The target of that name, or nullptr.
Target findTarget(const char* name);
}  // namespace orvalis::fuzz

#define ORVALIS_FUZZ_TARGET(name)                                       \
  static void fuzzTarget_##name(std::span<const std::uint8_t> bytes);   \
  [[maybe_unused]] static const bool fuzzTargetRegistered_##name =      \
      ::orvalis::fuzz::registerTarget(#name, &fuzzTarget_##name);       \
  static void fuzzTarget_##name(std::span<const std::uint8_t> bytes)

#endif
