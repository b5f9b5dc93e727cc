#include "fitting/DslSpinners.h"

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

double startNumber(const TextControl& box) { return leadingNumber(box.Text).value_or(0.0); }

// The box's value as a whole number, from the number its text begins with.
std::int16_t stored(const TextControl& box) {
  return static_cast<std::int16_t>(roundToEvenWhole(leadingNumber(box.Text).value_or(0.0)));
}

void inputStep(bool up) {
  FittingWindowModel& w = fittingWindowModel();
  DSLEarData& record = fittingState().currentEarRecord();
  TextControl& box = w.tTxtInput_HA;
  const double x = startNumber(box);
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
  fittingState().session.DSLTestChanged = true;
  OnClickRefreshDLL();
}

void reserveStep(bool up) {
  FittingWindowModel& w = fittingWindowModel();
  DSLEarData& record = fittingState().currentEarRecord();
  TextControl& box = w.tTxtReserveGain;
  const double x = startNumber(box);
  if (!up) {
    if (x > 0) box.Text = numberText(x - 1);
    else if (x < 0) box.Text = "0";
  } else {
    if (x < 20) box.Text = numberText(x + 1);
    else if (x > 20) box.Text = "20";
  }
  record.DSLResGain = stored(box);
  fittingState().session.DSLTestChanged = true;
  OnClickRefreshDLL();
}

}  // namespace

void SpinButton5_SpinDown() { inputStep(false); }
void SpinButton5_SpinUp() { inputStep(true); }
void SpinButton6_SpinDown() { reserveStep(false); }
void SpinButton6_SpinUp() { reserveStep(true); }

}  // namespace orvalis
