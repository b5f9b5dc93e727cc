#include "fitting/DslSpinners.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/InputLevels.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis {

std::optional<double> leadingNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  // The longest prefix that reads as a number.
  for (std::size_t end = text.size(); end > start; --end) {
    const std::string_view part = text.substr(start, end - start);
    if (part.back() == ' ') continue;
    if (auto value = parseNumber(part)) return value;
  }
  return std::nullopt;
}

namespace {

// A spin steps from the value the box shows; from the value in use where
// the box holds one outside its field, whoever put it there, which is no
// value to step from: the box shows the value in use again (brought into
// the field, where a stored record held one outside), and the spin steps
// from there.
double startNumber(TextControl& box, const NumberField& field, std::int16_t inUse) {
  if (outsideOfField(box.Text, field, true)) {
    box.Text = numberText(std::clamp<double>(inUse, field.lowest, field.highest));
    return *leadingNumber(box.Text);
  }
  return leadingNumber(box.Text).value_or(0.0);
}

// The box's value as a whole number, from the number its text begins with.
std::int16_t stored(const TextControl& box) {
  return static_cast<std::int16_t>(roundToEvenWhole(leadingNumber(box.Text).value_or(0.0)));
}

void inputStep(bool up) {
  FittingWindowModel& w = fittingWindowModel();
  DSLEarData& record = fittingState().currentEarRecord();
  TextControl& box = w.tTxtInput_HA;
  const double x = startNumber(box, inputLevelField(), record.DSLResInput);
  const auto threshold = static_cast<std::int16_t>(record.DSLCompTh);
  const double next = up ? x + 5 : x - 5;
  if (next < threshold) {
    messageBox("Input Level for 2cc Target gain cannot be less than Compression Threshold.", BoxButtons::OK);
    box.Text = numberText(threshold > 40 ? threshold : 40);
  } else if (!up && x >= 45) {
    box.Text = numberText(x - 5);
  } else if (!up && x < 40) {
    box.Text = "40";
  } else if (up && x <= 60) {
    box.Text = numberText(x + 5);
  } else if (up && x > 65) {
    box.Text = "65";
  }
  record.DSLResInput = stored(box);
  box.Typed = false;
  fittingState().session.DSLTestChanged = true;
  OnClickRefreshDLL();
}

void reserveStep(bool up) {
  FittingWindowModel& w = fittingWindowModel();
  DSLEarData& record = fittingState().currentEarRecord();
  TextControl& box = w.tTxtReserveGain;
  const double x = startNumber(box, reserveGainField(), record.DSLResGain);
  if (!up) {
    if (x > 0) box.Text = numberText(x - 1);
    else if (x < 0) box.Text = "0";
  } else {
    if (x < 20) box.Text = numberText(x + 1);
    else if (x > 20) box.Text = "20";
  }
  record.DSLResGain = stored(box);
  box.Typed = false;
  fittingState().session.DSLTestChanged = true;
  OnClickRefreshDLL();
}

// One box's typed text into the record; whether the value in use changed.
bool takeBox(TextControl& box, std::int16_t& inUse, const NumberField& field, const std::string& refusal) {
  if (!box.Typed) return false;
  // A number outside the field stays as typed, still to be read: nothing
  // takes it, and what needs it says so (FittingTypedValues.h).
  if (outsideOfField(box.Text, field, true)) return false;
  box.Typed = false;
  const std::optional<double> value = typedNumberValue(box.Text, field);
  if (!value) {
    box.Text = std::to_string(inUse);
    messageBox(refusal, BoxButtons::OK);
    return false;
  }
  const auto typed = static_cast<std::int16_t>(*value);
  box.Text = std::to_string(typed);
  if (typed == inUse) return false;
  inUse = typed;
  return true;
}

std::string rangeRefusal(const NumberField& field, const char* caption) {
  return "Please enter an integer value between " + numberText(field.lowest) + " and " + numberText(field.highest) +
         " for " + caption + ".";
}

}  // namespace

NumberField reserveGainField() { return {.lowest = 0, .highest = 20, .unit = "dB"}; }

NumberField inputLevelField() {
  return {.lowest = 40,
          .highest = std::max<double>(65, fittingState().currentEarRecord().DSLCompTh),
          .maxLength = 3,
          .unit = "dB"};
}

bool takeDerivationBoxes(bool refreshAfter) {
  FittingWindowModel& w = fittingWindowModel();
  DSLEarData& record = fittingState().currentEarRecord();
  bool changed = takeBox(w.tTxtReserveGain, record.DSLResGain, reserveGainField(),
                         rangeRefusal(reserveGainField(), "Reserve Gain (dB)"));
  if (w.tTxtInput_HA.Typed) {
    const std::int16_t before = record.DSLResInput;
    std::int16_t level = before;
    if (takeBox(w.tTxtInput_HA, level, inputLevelField(), rangeRefusal(inputLevelField(), "Input (dB)"))) {
      if (level < record.DSLCompTh) {
        w.tTxtInput_HA.Text = std::to_string(before);
        messageBox("Input Level for 2cc Target gain cannot be less than Compression Threshold.", BoxButtons::OK);
      } else {
        record.DSLResInput = level;
        changed = true;
      }
    }
  }
  if (!changed) return false;
  fittingState().session.DSLTestChanged = true;
  if (refreshAfter) OnClickRefreshDLL();
  return true;
}

void SpinButton5_SpinDown() { inputStep(false); }
void SpinButton5_SpinUp() { inputStep(true); }
void SpinButton6_SpinDown() { reserveStep(false); }
void SpinButton6_SpinUp() { reserveStep(true); }

}  // namespace orvalis
