// The shared error box.
#include "shell/helpers/ErrorBox.h"

#include "shell/helpers/BusyPointer.h"

namespace orvalis {

ErrorInfo ErrorInfo::from(const std::exception& e) {
  if (auto* numbered = dynamic_cast<const NumberedError*>(&e)) return {numbered->number(), numbered->what()};
  return {0, e.what()};
}

std::string errorMessageText(const std::string& prompt, const ErrorInfo& error, bool withNumber) {
  std::string text = prompt;
  if (withNumber) text += std::to_string(error.number) + ". ";
  text += error.description;
  return text;
}

void showErrorMessage(const std::string& prompt, const ErrorInfo& error, bool withNumber, BoxStyle style) {
  clearMousePointers();
  messageBox(errorMessageText(prompt, error, withNumber), style, "Orvalis");
}

void reportTrappedError(const std::string& text) { messageBox(text, BoxButtons::OK); }

void reportTrappedFailure(const std::string& operation, const std::exception& e) {
  reportTrappedError(operation + "_ERR: " + e.what());
}

}  // namespace orvalis
