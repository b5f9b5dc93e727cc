#include "office/ClientDuplicates.h"

#include "db/HeldModels.h"
#include "db/QueryBuilder.h"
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
  // The full name compares as the office compares names, the case of every
  // letter aside ("ann lee" is "Ann Lee", "ismail çelik" "İsmail ÇELİK"):
  // a clerk who types a name in other capitals means the same client. The
  // numbers compare with letter case. Each check matches its columns
  // through their indexes, so a save takes the same time in any size of
  // office.
  jet::Params names;
  const std::string sameName =
      db::sameTexts({{"CliName", db::typedName(client.firstName)}, {"CliLastName", db::typedName(client.lastName)}},
                    names);
  names.push_back(other);
  if (exists(db, sameName + " AND CliCode <> ?", names) &&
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
