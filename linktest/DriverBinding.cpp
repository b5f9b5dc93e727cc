#include "linktest/DriverBinding.h"

#include <dlfcn.h>

#include <string>

#include "process/ProgramDirectory.h"

namespace orvalis::linktest {

CallTovrexEntry bindDriver() {
  static CallTovrexEntry entry = nullptr;
  if (entry) return entry;
  // The program's own folder first, named in full: a bare name is looked up
  // on the run path of whoever calls dlopen, which is not always the program
  // (a sanitizer runtime intercepts the call and has none).
  void* library = nullptr;
  if (const auto dir = programDirectory(); !dir.empty())
    library = dlopen((dir / kDriverLibraryName).string().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) library = dlopen(kDriverLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  void* symbol = dlsym(library, "CallTovrex");
  if (!symbol) {
    dlclose(library);
    return nullptr;
  }
  entry = reinterpret_cast<CallTovrexEntry>(symbol);
  return entry;
}

}  // namespace orvalis::linktest
