// Loading the DSL library and calling through it. The program holds the one
// handle for the process; nothing unloads it except `unloadDslLibrary`.
#include "dsl/DslLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "process/ProgramDirectory.h"

namespace orvalis {

using dsl::DslCurveWire;
using dsl::DslInt;

DSLCurve DSLCurve::filled(char fill) {
  DSLCurve curve;
  curve.Label.assign(dsl::kLabelBytes, fill);
  return curve;
}

DslCurveWire toWire(const DSLCurve& curve) {
  DslCurveWire wire{};
  for (int i = 0; i < dsl::kLabelBytes; ++i)
    wire.label[i] = i < static_cast<int>(curve.Label.size()) ? curve.Label[static_cast<std::size_t>(i)] : '\0';
  wire.pad = 0;
  for (int i = 0; i < dsl::kCurvePoints; ++i) wire.values[i] = curve.Values[static_cast<std::size_t>(i)];
  return wire;
}

DSLCurve fromWire(const DslCurveWire& wire) {
  DSLCurve curve;
  // The label is taken by its fixed length, not as a C string, so embedded NULs survive and the
  // result has 41 characters even if the record sent had fewer.
  curve.Label.assign(wire.label, wire.label + dsl::kLabelBytes);
  for (int i = 0; i < dsl::kCurvePoints; ++i) curve.Values[static_cast<std::size_t>(i)] = wire.values[i];
  return curve;
}

// bind passes these names to dlsym, so each must match the library's exported symbol letter for
// letter.
const char* dslFunctionName(DslFunction function) {
  switch (function) {
    case DslFunction::CalcThreshold: return "CalcThreshold";
    case DslFunction::CalcOutput: return "CalcOutput";
    case DslFunction::CalcAidedSF: return "CalcAidedSF";
    case DslFunction::CalcCompRatio: return "CalcCompRatio";
    case DslFunction::CalcLtass: return "CalcLtass";
    case DslFunction::GetRETo2cc: return "GetRETo2cc";
    case DslFunction::ShowDSLDLLAbout: return "ShowDSLDLLAbout";
  }
  return "";
}

// These counts and those of dslCurveCount must agree with the function pointer types in
// DslCurveWire.h, because call checks its vectors against them before indexing. CalcOutput, for
// example, has 7 integers and 8 curves for its 15 parameters.
int dslIntegerCount(DslFunction function) {
  switch (function) {
    case DslFunction::CalcThreshold: return 5;
    case DslFunction::CalcOutput: return 7;
    case DslFunction::CalcAidedSF: return 8;
    case DslFunction::CalcCompRatio: return 6;
    case DslFunction::CalcLtass: return 4;
    case DslFunction::GetRETo2cc: return 3;
    case DslFunction::ShowDSLDLLAbout: return 0;
  }
  return 0;
}

int dslCurveCount(DslFunction function) {
  switch (function) {
    case DslFunction::CalcThreshold: return 5;
    case DslFunction::CalcOutput: return 8;
    case DslFunction::CalcAidedSF: return 6;
    case DslFunction::CalcCompRatio: return 6;
    case DslFunction::CalcLtass: return 3;
    case DslFunction::GetRETo2cc: return 3;
    case DslFunction::ShowDSLDLLAbout: return 0;
  }
  return 0;
}

namespace {

std::function<std::string()>& configuredPathReader() {
  static std::function<std::string()> reader;
  return reader;
}

// The library on disk. Loaded at the first call, each function bound at its
// own first call and kept.
class LoadedDslLibrary : public DslLibrary {
 public:
  ~LoadedDslLibrary() override { unload(); }

  void call(DslFunction function, const std::vector<DslInt>& n, const std::vector<DslCurveWire*>& c) override {
    // Checked before bind, so a wrong count neither loads the library nor lets the indexing below
    // run past a vector.
    if (static_cast<int>(n.size()) != dslIntegerCount(function) || static_cast<int>(c.size()) != dslCurveCount(function))
      throw DslCallError(std::string("Wrong arguments for ") + dslFunctionName(function));
    void* entry = bind(function);
    // dlsym returns an untyped address, so the cast in each case is the only statement of the
    // signature; a wrong one would compile and corrupt the call.
    switch (function) {
      case DslFunction::CalcThreshold:
        reinterpret_cast<dsl::CalcThresholdFn>(entry)(n[0], n[1], n[2], n[3], n[4], c[0], c[1], c[2], c[3], c[4]);
        break;
      case DslFunction::CalcOutput:
        reinterpret_cast<dsl::CalcOutputFn>(entry)(n[0], n[1], n[2], n[3], n[4], n[5], n[6], c[0], c[1], c[2], c[3],
                                                   c[4], c[5], c[6], c[7]);
        break;
      case DslFunction::CalcAidedSF:
        reinterpret_cast<dsl::CalcAidedSFFn>(entry)(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], c[0], c[1], c[2],
                                                    c[3], c[4], c[5]);
        break;
      case DslFunction::CalcCompRatio:
        reinterpret_cast<dsl::CalcCompRatioFn>(entry)(n[0], n[1], n[2], n[3], n[4], n[5], c[0], c[1], c[2], c[3], c[4],
                                                      c[5]);
        break;
      case DslFunction::CalcLtass:
        reinterpret_cast<dsl::CalcLtassFn>(entry)(n[0], n[1], n[2], n[3], c[0], c[1], c[2]);
        break;
      case DslFunction::GetRETo2cc:
        reinterpret_cast<dsl::GetRETo2ccFn>(entry)(n[0], n[1], n[2], c[0], c[1], c[2]);
        break;
      case DslFunction::ShowDSLDLLAbout:
        // Two empty vectors pass the count check for this function, so this case is what turns it
        // away; it has to go through about instead.
        throw DslCallError("ShowDSLDLLAbout takes a variant");
    }
  }

  void about(void* variant) override {
    reinterpret_cast<dsl::ShowDSLDLLAboutFn>(bind(DslFunction::ShowDSLDLLAbout))(variant);
  }

  void unload() {
    std::lock_guard lock(mutex_);
    // The stored addresses point into the library, so they are dropped together with the handle.
    // The null handle makes the next bind load again, and a repeated unload closes nothing.
    bound_.clear();
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

 private:
  void* bind(DslFunction function) {
    // Held across lookup and loading, so two threads making their first calls share one handle.
    std::lock_guard lock(mutex_);
    if (auto it = bound_.find(function); it != bound_.end()) return it->second;
    // A failed load leaves the handle null and a missing function is not stored, so a later call
    // tries again.
    if (!handle_) handle_ = load();
    if (!handle_) throw DslCallError("DSL library not found");
    void* entry = dlsym(handle_, dslFunctionName(function));
    if (!entry) throw DslCallError(std::string("DSL library has no function ") + dslFunctionName(function));
    bound_[function] = entry;
    return entry;
  }

  static void* load() {
    std::vector<std::string> candidates;
    // The sources are alternatives, not a chain: when a non-empty variable names a file that
    // cannot be opened, neither the configured path nor the program's directory is tried. An empty
    // variable counts as unset.
    if (const char* path = std::getenv(kDslLibraryVariable); path && *path) {
      candidates.emplace_back(path);
    } else if (auto& reader = configuredPathReader(); reader && !reader().empty()) {
      candidates.push_back(reader());
    } else {
      candidates = pathsBesideProgram(kDslLibraryFileName);
    }
    // The first candidate that opens wins. RTLD_NOW makes unresolved symbols fail here instead of
    // in the middle of a calculation, and RTLD_LOCAL keeps the library's symbols from resolving
    // those of libraries loaded later.
    for (const std::string& candidate : candidates)
      if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    return nullptr;
  }

  std::mutex mutex_;
  void* handle_ = nullptr;
  std::map<DslFunction, void*> bound_;
};

LoadedDslLibrary& loadedLibrary() {
  static LoadedDslLibrary library;
  return library;
}

// Returns a reference so that the guards can write the slot; null means the library from disk is
// used.
DslLibrary*& overrideSlot() {
  static DslLibrary* library = nullptr;
  return library;
}

}  // namespace

DslLibrary& dslLibrary() {
  if (DslLibrary* library = overrideSlot()) return *library;
  return loadedLibrary();
}

// The old slot value is saved before it is overwritten. Guards must end in reverse order: with A
// and then B installed, ending B restores A, and ending A restores null.
DslLibraryOverride::DslLibraryOverride(DslLibrary* library) : previous_(overrideSlot()) { overrideSlot() = library; }
DslLibraryOverride::~DslLibraryOverride() { overrideSlot() = previous_; }

void setDslLibraryConfiguredPath(std::function<std::string()> reader) {
  configuredPathReader() = std::move(reader);
  // Drops a library opened from the earlier path, so the next call consults the new reader.
  unloadDslLibrary();
}

// Acts on the library from disk even while an override is installed.
void unloadDslLibrary() { loadedLibrary().unload(); }

void callDslFunction(DslFunction function, const std::vector<std::int16_t>& integers,
                     const std::vector<DSLCurve*>& curves) {
  std::vector<DslInt> slots;
  slots.reserve(integers.size());
  // The 16 bits are kept and zero-extended, so -999 travels as 64537 (0xFC19), not as a
  // sign-extended 32-bit value.
  for (std::int16_t value : integers) slots.push_back(dsl::toDslInt(value));
  std::vector<DslCurveWire> wires;
  wires.reserve(curves.size());
  for (const DSLCurve* curve : curves) wires.push_back(toWire(*curve));
  std::vector<DslCurveWire*> pointers;
  // Addresses are taken only once wires is complete, since growing the vector could move its
  // records.
  for (DslCurveWire& wire : wires) pointers.push_back(&wire);
  dslLibrary().call(function, slots, pointers);
  // Skipped when the call throws, so the caller's records then keep their values. A record listed
  // twice crosses as two separate copies, and the one at the later position is what remains.
  for (std::size_t i = 0; i < curves.size(); ++i) *curves[i] = fromWire(wires[i]);
}

std::string dslAboutText() {
  // Zeroed so that a library that writes nothing leaves type 0, which reads as no text; aligned
  // for the pointer at byte 8.
  alignas(8) unsigned char variant[16] = {};
  try {
    dslLibrary().about(variant);
  } catch (...) {
    return std::string();
  }
  std::uint16_t type = 0;
  std::memcpy(&type, variant, sizeof type);
  if (type != dsl::kVariantText) return std::string();
  const char* text = nullptr;
  std::memcpy(&text, variant + 8, sizeof text);
  // The text is copied, so the result does not depend on the library staying loaded.
  return text ? std::string(text) : std::string();
}

}  // namespace orvalis
