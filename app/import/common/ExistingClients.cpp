#include "import/common/ExistingClients.h"

#include "db/QueryBuilder.h"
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
                                       const std::string& lastName, ClientNumberMatch match, const std::string& number,
                                       const std::string& birthDate) {
  const auto found = clientsByNameAndNumber(office, firstName, lastName, match, number, birthDate);
  return found.empty() ? 0 : found.front();
}

std::vector<std::int64_t> clientsByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                                 const std::string& lastName, ClientNumberMatch match,
                                                 const std::string& number, const std::string& birthDate) {
  // The columns compare without regard to the case of any letter, as the
  // office compares names (db::caseBlindText); a missing value compares as
  // an empty text. A given text is compared so that the column's index
  // finds the few candidates (a first name alone is shared by many clients).
  // The texts built here are few and fixed, so each is prepared once for a
  // whole run.
  jet::Params params;
  auto sameText = [&params](const char* column, const std::string& value) {
    if (value.empty()) return "IFNULL(" + std::string(column) + ", '') = ''";
    return db::sameTexts({{column, value}}, params);
  };
  std::string sql = "SELECT CliCode FROM Client WHERE ";
  if (firstName.empty() && match != ClientNumberMatch::Ignored)
    sql += "(IFNULL(CliName, '') = '' OR CliName = 'Auto:' || CliCode)";
  else
    sql += sameText("CliName", firstName);
  sql += " AND " + sameText("CliLastName", lastName);
  switch (match) {
    case ClientNumberMatch::Ignored:
      break;
    case ClientNumberMatch::ClientNo:
      sql += " AND " + sameText("CliNo", number);
      break;
    case ClientNumberMatch::ClientNoOrSocialSecurity: {
      // One after the other: the values go in the order of their marks.
      const std::string byNumber = sameText("CliNo", number);
      sql += " AND (" + byNumber + " OR " + sameText("CliSocSec", number) + ")";
      break;
    }
  }
  if (!birthDate.empty()) {
    sql += " AND (IFNULL(CliBirthDate, '') = '' OR CliBirthDate = ?)";
    params.push_back(jet::Value(birthDate));
  }
  std::vector<std::int64_t> codes;
  for (const jet::Row& row : office.query(sql + " ORDER BY CliCode", params)) codes.push_back(row.at(0).asInteger());
  return codes;
}

}  // namespace orvalis::import
