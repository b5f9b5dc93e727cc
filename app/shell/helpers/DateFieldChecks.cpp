/*
 * Tests the text of a date field and, on refusal, shows a message box before giving the focus back
 * to the named field. The false result is what tells the caller to stop, as nothing is stored
 * here.
 */
#include "shell/helpers/DateFieldChecks.h"

#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis {

std::string officeDateFormatSentence(std::string_view before, std::string_view after) {
  return std::string(before) + generalDateFormatShown() + std::string(after);
}

bool pickedDateAccepted(const std::string& picked, std::string_view before, std::string_view after,
                        const std::string& picker) {
  if (isPickedDate(picked)) return true;
  messageBox(officeDateFormatSentence(before, after));
  focusRefusedDate(picker);
  return false;
}

// Malformed text passes, so pickedDateAccepted has to refuse it separately. Today's own date
// passes too.
bool birthDateNotAfterToday(const std::string& picked, std::string_view name, const std::string& picker) {
  // ISO dates compare as their texts do.
  if (picked.empty() || !isPickedDate(picked) || picked <= isoDateText(programClock().now())) return true;
  messageBox("'" + std::string(name) + "' " + storedDateShown(picked) + " is after today. The record is not saved!");
  focusRefusedDate(picker);
  return false;
}

}  // namespace orvalis
