// The shared error box. Procedures that trap a failure report it here with a
// prefix naming themselves ("GeneralTextPrintANSI_ERR: "), optionally the
// error number, and the description, under the title "Orvalis".
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "shell/ErrorNumberText.h"
#include "shell/MessageBox.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis {

// A trapped error: its number (0 when it has none) and its description.
// Every box that shows an error's number takes it from here.
struct ErrorInfo {
  long number = 0;
  std::string description;

  static ErrorInfo from(const std::exception& e);
};

// prompt + (withNumber ? number + ". " : "") + description, the number set
// off from the prompt as followedByNumber does.
std::string errorMessageText(const std::string& prompt, const ErrorInfo& error, bool withNumber);

// Clears the busy-pointer stack, then shows the error text with the given
// style and the title "Orvalis". The answer is not returned.
void showErrorMessage(const std::string& prompt, const ErrorInfo& error, bool withNumber, BoxStyle style = BoxStyle());

// Box with OK and the application title: the way small helpers report what
// they trapped before returning as if done.
void reportTrappedError(const std::string& text);
// The same for a failed operation: "<operation>_ERR: <what went wrong>".
void reportTrappedFailure(const std::string& operation, const std::exception& e);

}  // namespace orvalis
