#include "TargcalcLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace orvalis::testing {

namespace fs = std::filesystem;

std::string builtLibraryPath() {
    if (const char* dir = std::getenv("ORVALIS_BUILD_DIR"); dir != nullptr && *dir != '\0')
        return (fs::path(dir) / "bin" / "libTargcalc.so").string();
    // Run outside CTest, the library is where this build put it.
    return TARGCALC_BUILT_LIBRARY;
}

TargcalcLibrary::TargcalcLibrary() {
    const std::string built = builtLibraryPath();
    if (built.empty()) {
        error_ = "no library path";
        return;
    }
    static std::atomic<int> serial{0};
    const fs::path copy = fs::temp_directory_path() /
                          ("libTargcalc-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".so");
    std::error_code ec;
    fs::copy_file(built, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error_ = "cannot copy " + built + ": " + ec.message();
        return;
    }
    open(copy.string());
    // The mapping stays valid after the file is gone.
    fs::remove(copy, ec);
}

TargcalcLibrary::TargcalcLibrary(const std::string& path) { open(path); }

void TargcalcLibrary::open(const std::string& path) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : "dlopen failed";
        return;
    }
#define TARGCALC_BIND(name) name = reinterpret_cast<decltype(name)>(::dlsym(handle_, #name));
    TARGCALC_EXPORTS(TARGCALC_BIND)
    TARGCALC_BIND(TargcalcSetToday)
#undef TARGCALC_BIND
}

TargcalcLibrary::~TargcalcLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

void* TargcalcLibrary::symbol(const char* name) const {
    return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace orvalis::testing
