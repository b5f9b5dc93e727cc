// The shared error box.
#include "shell/helpers/ErrorBox.h"

#include "jet/DbError.h"
#include "jet/DbaseFolder.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

ErrorInfo ErrorInfo::from(const std::exception& e) {
  if (auto* numbered = dynamic_cast<const NumberedError*>(&e)) return {numbered->number(), numbered->what()};
  // The office's own errors carry their numbers too: a save refused by a
  // lock says 3218, by a full disk 3026.
  if (auto* db = dynamic_cast<const jet::DbError*>(&e)) return {db->number(), db->description()};
  if (auto* dbase = dynamic_cast<const jet::DbaseError*>(&e)) return {dbase->number(), dbase->description()};
  return {0, e.what()};
}

std::string errorMessageText(const std::string& prompt, const ErrorInfo& error, bool withNumber) {
  if (!withNumber) return prompt + error.description;
  return followedByNumber(prompt, error.number) + ". " + error.description;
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
