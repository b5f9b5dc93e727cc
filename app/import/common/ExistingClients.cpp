#include "import/common/ExistingClients.h"

#include "shell/MessageBox.h"

namespace orvalis::import {

ExistingClientDecision decideExistingClient(int policy, const std::string& report, const std::string& title) {
  switch (policy) {
    case kAddAsNew: return ExistingClientDecision::AddNew;
    case kTestsOnly: return ExistingClientDecision::TestsOnly;
    case kPromptPolicy: break;
    default: return ExistingClientDecision::Skip;
  }
  const BoxAnswer answer = messageBox(
      report + "If you want to add new client click 'YES'. If you want to import tests to existing clients record" +
          " click 'NO'. If you don't want to import this Client and STOP Importing click 'CANCEL'.",
      BoxButtons::YesNoCancel, title);
  if (answer == BoxAnswer::Yes) return ExistingClientDecision::AddNew;
  if (answer == BoxAnswer::No) return ExistingClientDecision::TestsOnly;
  return ExistingClientDecision::Stop;
}

std::int64_t findClientByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                       const std::string& lastName, ClientNumberMatch match, const std::string& number) {
  // Three fixed texts, so each is prepared once for a whole run. The
  // columns compare without regard to case, as the office's texts do; a
  // missing value compares as an empty text.
  switch (match) {
    case ClientNumberMatch::Ignored:
      return office
          .scalar("SELECT CliCode FROM Client WHERE CliName = ? AND IFNULL(CliLastName, '') = ? COLLATE NOCASE "
                  "ORDER BY CliCode LIMIT 1",
                  {firstName, lastName})
          .asInteger(0);
    case ClientNumberMatch::ClientNo:
      return office
          .scalar("SELECT CliCode FROM Client WHERE CliName = ? AND IFNULL(CliLastName, '') = ? COLLATE NOCASE "
                  "AND IFNULL(CliNo, '') = ? COLLATE NOCASE ORDER BY CliCode LIMIT 1",
                  {firstName, lastName, number})
          .asInteger(0);
    case ClientNumberMatch::ClientNoOrSocialSecurity:
      return office
          .scalar("SELECT CliCode FROM Client WHERE CliName = ? AND IFNULL(CliLastName, '') = ? COLLATE NOCASE "
                  "AND (IFNULL(CliNo, '') = ? COLLATE NOCASE OR IFNULL(CliSocSec, '') = ? COLLATE NOCASE) ORDER BY CliCode LIMIT 1",
                  {firstName, lastName, number, number})
          .asInteger(0);
  }
  return 0;
}

}  // namespace orvalis::import
