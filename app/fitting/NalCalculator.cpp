/*
 * Opens the Targcalc library once, binds every listed export by name and keeps the result in one
 * function-local static, so later calls return the same table without going back to the loader. A
 * failed load throws before that static is filled, so the next call starts the search again. The
 * reference handed out points into the static and must not be used after `unloadNalCalculator`.
 */
#include "fitting/NalCalculator.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "process/ProgramDirectory.h"

namespace orvalis {

namespace {

struct LoadedCalculator {
  void* handle = nullptr;
  NalCalculator functions;
};

std::optional<LoadedCalculator>& slot() {
  static std::optional<LoadedCalculator> loaded;
  return loaded;
}

LoadedCalculator load() {
  std::vector<std::string> candidates;
  // A path in the variable is the sole candidate: the places beside the program are not tried when
  // it fails to open. A variable that is set but empty counts as unset.
  if (const char* path = std::getenv(kTargcalcLibraryVariable); path && *path) {
    candidates.emplace_back(path);
  } else {
    candidates = pathsBesideProgram(kTargcalcLibraryFileName);
  }
  std::string reason = "Targcalc library not found";
  for (const std::string& candidate : candidates) {
    if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      LoadedCalculator loaded;
      loaded.handle = handle;
// A library that opens but lacks a function ends the search with an error, and later candidates
// are not tried. The handle is closed before the throw because nothing else holds it yet.
#define NAL_CALCULATOR_BIND(name)                                                          \
  loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));       \
  if (!loaded.functions.name) {                                                            \
    dlclose(handle);                                                                       \
    throw NalCalculatorError("Targcalc library " + candidate + " has no function " #name); \
  }
      NAL_CALCULATOR_EXPORTS(NAL_CALCULATOR_BIND)
#undef NAL_CALCULATOR_BIND
      return loaded;
    }
    // Each failure replaces the one before, so the error names the trouble with the last candidate
    // tried.
    if (const char* error = dlerror()) reason = error;
  }
  throw NalCalculatorError(reason);
}

}  // namespace

const NalCalculator& nalCalculator() {
  auto& loaded = slot();
  if (!loaded) loaded = load();
  return loaded->functions;
}

void unloadNalCalculator() {
  auto& loaded = slot();
  if (loaded && loaded->handle) dlclose(loaded->handle);
  loaded.reset();
}

}  // namespace orvalis
