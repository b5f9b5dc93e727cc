// The driver entry is bound at the first call: taken from the process when the
// driver library is already loaded, else loaded from `$TOVREX_LIBRARY` or by
// its file name beside the program.
#include "link/DriverBinding.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  std::string candidates[4];
  if (const char* path = std::getenv("TOVREX_LIBRARY"); path && *path) candidates[0] = path;
  const auto dir = programDirectory();
  // The driver lies beside the program, or in the build's bin folder beside
  // the folder of a test program.
  if (!dir.empty()) {
    candidates[1] = (dir / driverLibraryName).string();
    candidates[2] = (dir.parent_path() / "bin" / driverLibraryName).string();
  }
  candidates[3] = driverLibraryName;
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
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
