/*
 * Colours the curve check boxes of the fitting window from the settings file, and gives other code
 * access to the same boxes by array name. The three get functions share one pattern: they read all
 * the sections they need through readColours and only then set ForeColor in the window model, so a
 * value that is no number ends in a message box with nothing repainted. FittingBoxOwner wraps the
 * model's arrays in ModelBoxes adapters that work on the same CheckControl objects, so a colour
 * set by either route is seen by both.
 */
#include "fitting/CurveColours.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/IniSettings.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/colours/CurveColours.h"

namespace orvalis {

namespace {

constexpr const char* kRight = "Orvalis DSL AUDIOMETRIC Color Settings EAR: RIGHT";
constexpr const char* kLeft = "Orvalis DSL AUDIOMETRIC Color Settings EAR: LEFT";
constexpr const char* kDslMeasurement = "Orvalis DSL Measurement Color Settings";
constexpr const char* kDslTarget = "Orvalis DSL Target Color Settings";
constexpr const char* kDslAudioSpl = "Orvalis DSL AUDIO SPL Color Settings";
constexpr const char* kNalMeasurement = "Orvalis NAL Measurement Color Settings";
constexpr const char* kNalTarget = "Orvalis NAL Target Color Settings";

// Each list is in key order, from Curve1 on. readColours indexes it up to the count its caller
// passes, without a length test, so a list needs at least that many entries: three for an ear,
// four for DSL, five for the SPL and NAL lists.
constexpr std::int32_t kRightDefaults[] = {255, 128, 192};
constexpr std::int32_t kLeftDefaults[] = {12582912, 8388736, 16711680};
constexpr std::int32_t kDslDefaults[] = {10900520, 32768, 4210688, 4210752};
constexpr std::int32_t kAudioSplDefaults[] = {8388608, 255, 16711680, 8388608, 16744576};
constexpr std::int32_t kNalDefaults[] = {10900520, 32768, 4210688, 4210752, 16576};

// Keys "Curve1".."Curve<n>" of a section; a value that is no number throws.
std::vector<std::int32_t> readColours(const char* section, const std::int32_t* defaults, int n) {
  std::vector<std::int32_t> colours;
  for (int i = 0; i < n; ++i) {
    // Keys count from 1 and the list from 0: entry 0 comes from Curve1, entry 4 from Curve5.
    const std::string text =
        ReadIniValue(shellState().settingsFilePath, section, "Curve" + std::to_string(i + 1), IniValue(defaults[i]));
    const auto value = parseNumber(text);
    if (!value) throw NumberedError(13, "Type mismatch");
    // The cast drops a fraction, so 255.9 gives 255.
    colours.push_back(static_cast<std::int32_t>(*value));
  }
  return colours;
}

// An index past the end is ignored instead of written out of bounds. N is deduced from the array,
// so the same call serves arrays of different lengths.
template <std::size_t N>
void set(std::array<CheckControl, N>& boxes, std::size_t index, std::int32_t colour) {
  if (index < N) boxes[index].ForeColor = colour;
}

}  // namespace

void getDSLCurveColors() {
  try {
    // Both ears are read although one is shown, so a bad value in either section leaves the boxes
    // as they were.
    const auto right = readColours(kRight, kRightDefaults, 3);
    const auto left = readColours(kLeft, kLeftDefaults, 3);
    const auto& colours = fittingState().session.DSLCurrentEar == 1 ? right : left;
    FittingWindowModel& w = fittingWindowModel();
    // CrvLbl3 has five boxes; the last two keep their colour.
    for (std::size_t i = 0; i < 3; ++i) w.CrvLbl3[i].ForeColor = colours[i];
  } catch (const std::exception& e) {
    fittingBox("getDSLCurveColors_ERR: " + fittingError(e).description);
  }
}

void getDSLVerificationCurveColors() {
  try {
    const auto measured = readColours(kDslMeasurement, kDslDefaults, 4);
    const auto targets = readColours(kDslTarget, kDslDefaults, 4);
    const auto spl = readColours(kDslAudioSpl, kAudioSplDefaults, 5);
    FittingWindowModel& w = fittingWindowModel();
    // Targets take the even boxes 0 to 6 and measurements the odd boxes 1 to 7: with k = 1, box 3
    // gets the second measurement colour and box 2 the second target colour.
    for (std::size_t k = 0; k < 4; ++k) {
      w.CrvLbl4[2 * k + 1].ForeColor = measured[k];
      w.CrvLbl4[2 * k].ForeColor = targets[k];
    }
    // These colours follow in boxes 8 to 12; box 13, the last, is not coloured here.
    for (std::size_t k = 0; k < 5; ++k) w.CrvLbl4[8 + k].ForeColor = spl[k];
  } catch (const std::exception& e) {
    fittingBox("getDSLCurveColors_ERR: " + fittingError(e).description);
  }
}

void getNALCurveColors() {
  try {
    const auto m = readColours(kNalMeasurement, kNalDefaults, 5);
    const auto t = readColours(kNalTarget, kNalDefaults, 5);
    FittingWindowModel& w = fittingWindowModel();
    // Boxes 0 to 2 take target colours and 3 to 5 measurement colours, so i = 1 sets boxes 1 and
    // 4. NALCrvRA has two more boxes for the fifth colours, in the reverse order: measurement in
    // 6, target in 7.
    for (std::size_t i = 0; i < 3; ++i) {
      set(w.NALCrvRA, i, t[i]);
      set(w.NALCrvRA, 3 + i, m[i]);
      set(w.NALCrvRI, i, t[i]);
      set(w.NALCrvRI, 3 + i, m[i]);
      set(w.NALCrv2cc, i, t[i]);
      set(w.NALCrv2cc, 3 + i, m[i]);
    }
    set(w.NALCrvRA, 7, t[4]);
    set(w.NALCrvRA, 6, m[4]);
    // Both arrays have four boxes and so the same type, which this list of pointers requires; an
    // array of another length could not join it.
    for (auto* boxes : {&w.NALCrvSPLre, &w.NALCrvSPLc}) {
      set(*boxes, 0, t[0]);
      set(*boxes, 1, t[1]);
      set(*boxes, 2, m[0]);
      set(*boxes, 3, m[1]);
    }
  } catch (const std::exception& e) {
    fittingBox("getNALCurveColors_ERR: " + fittingError(e).description);
  }
}

namespace {

// One array of check boxes of the model as curve boxes.
template <std::size_t N>
class ModelBoxes : public CurveBoxes {
 public:
  // Holds a reference and not a copy, so changes go straight into the model, and the array must
  // outlive the adapter.
  explicit ModelBoxes(std::array<CheckControl, N>& boxes) : boxes_(boxes) {}
  int count() const override { return static_cast<int>(N); }
  bool has(int index) const override { return index >= 0 && index < static_cast<int>(N); }
  std::string caption(int index) const override { return at(index).Caption; }
  void setCaption(int index, const std::string& caption) override { at(index).Caption = caption; }
  bool visible(int index) const override { return at(index).Visible; }
  ColourValue foreColour(int index) const override { return at(index).ForeColor; }
  void setForeColour(int index, ColourValue colour) override { at(index).ForeColor = colour; }
  std::string tag(int) const override { return {}; }

 private:
  // A negative index turns into a huge unsigned one, so at() throws for it just as for one past
  // the end. The box stays writable from a const method because boxes_ is a reference.
  CheckControl& at(int index) const { return boxes_.at(static_cast<std::size_t>(index)); }
  std::array<CheckControl, N>& boxes_;
};

class FittingBoxOwner : public CurveBoxOwner {
 public:
  // The window model lives as long as the program, so the adapters made once
  // always point at its arrays.
  FittingBoxOwner() {
    FittingWindowModel& w = fittingWindowModel();
    // The length given here must equal that of the model's array, or the reference does not bind
    // and the build fails. The string is the name curveBoxes looks up.
    arrays_["CrvLbl3"] = std::make_unique<ModelBoxes<5>>(w.CrvLbl3);
    arrays_["CrvLbl4"] = std::make_unique<ModelBoxes<14>>(w.CrvLbl4);
    arrays_["NALCrvRA"] = std::make_unique<ModelBoxes<8>>(w.NALCrvRA);
    arrays_["NALCrvRI"] = std::make_unique<ModelBoxes<6>>(w.NALCrvRI);
    arrays_["NALCrv2cc"] = std::make_unique<ModelBoxes<6>>(w.NALCrv2cc);
    arrays_["NALCrvSPLre"] = std::make_unique<ModelBoxes<4>>(w.NALCrvSPLre);
    arrays_["NALCrvSPLc"] = std::make_unique<ModelBoxes<4>>(w.NALCrvSPLc);
  }
  // The name must match exactly; an unknown one gives null. The owner keeps the adapter, so
  // callers must not delete it.
  CurveBoxes* curveBoxes(const std::string& name) override {
    auto found = arrays_.find(name);
    return found == arrays_.end() ? nullptr : found->second.get();
  }
  int currentTab() const override { return fittingWindowModel().SSTab1; }
  int currentEar() const override { return fittingState().session.DSLCurrentEar == 1 ? 1 : 2; }

 private:
  std::map<std::string, std::unique_ptr<CurveBoxes>> arrays_;
};

}  // namespace

// Built on the first call and kept until the program ends, so the adapters it hands out stay valid
// between calls.
CurveBoxOwner& fittingCurveBoxOwner() {
  static FittingBoxOwner owner;
  return owner;
}

}  // namespace orvalis
