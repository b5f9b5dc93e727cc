#include "office/ClientDuplicates.h"

#include "shell/MessageBox.h"
#include "office/OfficeKinds.h"

namespace orvalis::office {
namespace {

bool exists(jet::Connection& db, const std::string& where, const jet::Params& params) {
  return !db.query("SELECT 1 FROM Client WHERE CliDel = 0 AND " + where + " LIMIT 1", params).empty();
}

bool ask(const char* text) { return messageBox(text, BoxButtons::YesNo, "Warning!") == BoxAnswer::Yes; }

}  // namespace

bool clientDuplicatesAccepted(jet::Connection& db, const ClientIdentity& client, std::int64_t exclude) {
  const jet::Value other(exclude);
  // Each check first matches the column in its own letter-case-blind way,
  // which its index serves, then with letter case: a save takes the same
  // time in any size of office.
  if (exists(db,
             "CliName = ? AND CliLastName = ? AND CliName = ? COLLATE BINARY AND CliLastName = ? COLLATE BINARY "
             "AND CliCode <> ?",
             {client.firstName, client.lastName, client.firstName, client.lastName, other}) &&
      !ask(" Another Client already have the same full name, Do you want to Continue?"))
    return false;
  if (!client.socSec.empty() && client.socSec != kEmptySocSec &&
      exists(db, "CliSocSec = ? AND CliSocSec = ? COLLATE BINARY AND CliCode <> ?", {client.socSec, client.socSec, other}) &&
      !ask(" Another Client already have the same social security #, Do you want to Continue?"))
    return false;
  if (!client.number.empty() &&
      exists(db, "CliNo = ? AND CliNo = ? COLLATE BINARY AND CliCode <> ?", {client.number, client.number, other}) &&
      !ask(" Another Client already have the same Client #, Do you want to Continue?"))
    return false;
  return true;
}

}  // namespace orvalis::office
