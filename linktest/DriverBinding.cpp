#include "linktest/DriverBinding.h"

#include <dlfcn.h>

namespace orvalis::linktest {

CallTovrexEntry bindDriver() {
  static CallTovrexEntry entry = nullptr;
  if (entry) return entry;
  void* library = dlopen(kDriverLibraryName, RTLD_NOW | RTLD_LOCAL);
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
