// What the DSL library gives back, whatever it holds: every curve record of
// every call (the library may rewrite its inputs as well as fill its
// outputs), label and values, and the text of its about call. The fitting
// window's DSL calculation of an ear takes them in; whatever they hold, it
// ends with its targets or its own boxes.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dsl/DslLibrary.h"
#include "fitting/CalculationChain.h"
#include "fitting/DslWrappers.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/ShellTables.h"

namespace {

using namespace orvalis;

// A library that answers with the input's bytes, one after the other; zeros
// once they run out.
class ReplyingLibrary : public DslLibrary {
 public:
  explicit ReplyingLibrary(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  void call(DslFunction, const std::vector<dsl::DslInt>&, const std::vector<dsl::DslCurveWire*>& curves) override {
    for (dsl::DslCurveWire* curve : curves) {
      for (char& c : curve->label) c = static_cast<char>(next());
      for (std::int16_t& value : curve->values) value = static_cast<std::int16_t>(next() | (next() << 8));
    }
  }
  void about(void* variant) override {
    const std::uint16_t type = static_cast<std::uint16_t>(next() | (next() << 8));
    std::memcpy(variant, &type, sizeof type);
    // The library's text ends at its NUL, as a library's own string does.
    while (at_ < bytes_.size() && bytes_[at_] != 0) text_.push_back(static_cast<char>(bytes_[at_++]));
    const char* text = text_.c_str();
    std::memcpy(static_cast<unsigned char*>(variant) + 8, &text, sizeof text);
  }

 private:
  std::uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::string text_;
};

// The session the calculation starts from: an ear with a flat loss.
const FittingState& startingSession() {
  static const std::unique_ptr<FittingState> session = [] {
    SetGlobalVariables();
    assignCompositeSpectrums();
    auto state = std::make_unique<FittingState>();
    state->session.DSLCurrentEar = 1;
    state->session.DSLClientAgeMonths = 100;
    DSLEarData& ear = state->DSLEarRight;
    ear.DSLCircuitType = 2;
    ear.DSLMidLInput = 1;
    ear.DSLCompTh = 50;
    for (std::size_t i = 0; i < 9; ++i) ear.curve(DSLAudThHL).DSLYDataVal[i] = 40;
    return state;
  }();
  return *session;
}

}  // namespace

ORVALIS_FUZZ_TARGET(dsl_replies) {
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  fittingState() = startingSession();
  fittingWindowModel().tTxtInput_HA.Text = "65";
  fittingWindowModel().tTxtReserveGain.Text = "5";
  screenLoading() = false;
  ReplyingLibrary library(bytes);
  DslLibraryOverride answering(&library);
  MakeDSLDLLCalls32();
  (void)DSL_AboutText();
  scratch.forgetBoxes();
}
