// The fitting fixture with the NAL-NL1 calculator taken from a given file:
// the recording stand-in or the real library, loaded afresh for each test.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FittingFixture.h"
#include "fitting/GridTransfer.h"
#include "fitting/NalCalculator.h"

namespace orvalis::testing {

class NalFixture : public FittingFixture {
 protected:
  void useLibrary(const std::string& path) {
    ::setenv(kTargcalcLibraryVariable, path.c_str(), 1);
    unloadNalCalculator();
    path_ = path;
  }
  void SetUp() override {
    FittingFixture::SetUp();
    fittingState().session.DSLCurrentEar = fittingState().session.NALCurrentEar = 1;
  }
  void TearDown() override {
    unloadNalCalculator();
    ::unsetenv(kTargcalcLibraryVariable);
  }

  // Sets the air (and bone) thresholds of an ear at 250..8000 Hz (ten DSL
  // points, 750 Hz included); -999 for none. The current ear's go through the
  // assessment grid, as the operator's would.
  static void audiogram(int ear, std::vector<float> ac, std::vector<float> bc = {}) {
    DSLEarData& record = fittingState().earRecord(ear);
    for (std::size_t i = 0; i < 10; ++i) {
      record.curve(DSLAudThHL).DSLYDataVal[i] = i < ac.size() ? ac[i] : -999.0f;
      record.curve(DSLAudThBCHL).DSLYDataVal[i] = i < bc.size() ? bc[i] : -999.0f;
    }
    if (ear == fittingState().session.DSLCurrentEar) DSL_FillGrids();
  }

  std::string path_;
};

// The recording stand-in's log, one call a line.
class FakeCalculatorLog {
 public:
  explicit FakeCalculatorLog(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle_) handle_ = dlopen(path.c_str(), RTLD_NOW);
  }
  ~FakeCalculatorLog() {
    if (handle_) dlclose(handle_);
  }
  std::vector<std::string> lines() const {
    auto read = reinterpret_cast<const char* (*)()>(dlsym(handle_, "fakeTargcalcLog"));
    std::vector<std::string> out;
    std::istringstream in(read());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The calls' names only.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const std::string& line : lines()) out.push_back(line.substr(0, line.find(' ')));
    return out;
  }
  void reset() const { reinterpret_cast<void (*)()>(dlsym(handle_, "fakeTargcalcReset"))(); }

 private:
  void* handle_ = nullptr;
};

}  // namespace orvalis::testing
