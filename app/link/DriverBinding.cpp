// The driver entry is bound at the first call: taken from the process when the
// driver library is already loaded, else loaded from `$TOVREX_LIBRARY` or by
// its file name beside the program.
#include "link/DriverBinding.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "process/ProgramDirectory.h"

namespace orvalis {

namespace {

constexpr const char* driverLibraryName = tovrex::libraryFileName;

TovrexEntry& installedEntry() {
  static TovrexEntry entry = nullptr;
  return entry;
}

TovrexEntry bindDriver() {
  if (void* symbol = dlsym(RTLD_DEFAULT, "CallTovrex")) return reinterpret_cast<TovrexEntry>(symbol);
  std::vector<std::string> candidates;
  if (const char* path = std::getenv("TOVREX_LIBRARY"); path && *path) candidates.emplace_back(path);
  for (std::string& beside : pathsBesideProgram(driverLibraryName)) candidates.push_back(std::move(beside));
  candidates.emplace_back(driverLibraryName);
  for (const std::string& candidate : candidates) {
    if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (void* symbol = dlsym(library, "CallTovrex")) return reinterpret_cast<TovrexEntry>(symbol);
    }
  }
  return nullptr;
}

}  // namespace

void callTovrex(LinkRegisters& registers) {
  TovrexEntry& entry = installedEntry();
  if (!entry) entry = bindDriver();
  if (!entry) {
    // No driver: every function refuses, as the driver does with a bad call.
    registers.ax = -1;
    registers.cx = 0;
    return;
  }
  entry(&registers);
}

void setTovrexEntry(TovrexEntry entry) { installedEntry() = entry; }

}  // namespace orvalis
