#include "fitting/FittingErrors.h"

#include <cstdint>

#include "dsl/DslLibrary.h"
#include "fitting/FittingState.h"
#include "shell/MessageBox.h"
#include "shell/SettingsConversion.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis {

FittingError fittingError(const std::exception& e) {
  if (auto* dsl = dynamic_cast<const DslCallError*>(&e)) return {dsl->number(), dsl->what()};
  if (auto* setting = dynamic_cast<const SettingsValueError*>(&e)) return {setting->number(), setting->what()};
  const ErrorInfo info = ErrorInfo::from(e);
  return {info.number, info.description};
}

std::string descriptionAndNumber(const FittingError& error) {
  return error.description + ". " + std::to_string(error.number);
}

void fittingBox(const std::string& text) { messageBox(text, BoxButtons::OK); }

std::int16_t toInt16Checked(long long value) {
  if (value < INT16_MIN || value > INT16_MAX) throw NumberedError(kErrOverflow, "Overflow");
  return static_cast<std::int16_t>(value);
}

void operatorHandler(const std::string& prefix, const std::function<void()>& body) {
  if (screenLoading()) return;
  try {
    body();
  } catch (const std::exception& e) {
    fittingBox(prefix + fittingError(e).description);
  }
}

}  // namespace orvalis
