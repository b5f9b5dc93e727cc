#include "office/ClientDuplicates.h"

#include "db/ComparedForms.h"
#include "db/HeldModels.h"
#include "office/OfficeKinds.h"
#include "office/OthersLike.h"

namespace orvalis::office {

std::optional<db::StillAsShown> clientDuplicateQuestions(jet::Connection& db, const ClientIdentity& client,
                                                         std::int64_t exclude) {
  db::StillAsShown answered;
  const auto clientsWhere = [&](const std::string& where, jet::Params params) {
    return othersLike("client", "Client", "CliCode", "CliDel", where, std::move(params), exclude);
  };
  // The full name compares as the office compares names, the case of every
  // letter aside ("ann lee" is "Ann Lee", "ismail çelik" "İsmail ÇELİK"):
  // a clerk who types a name in other capitals means the same client. The
  // numbers compare by the same rule, without the blanks at their ends: "c1"
  // and "C1 " are the client number C1 ("C1" and "c1" stored side by side
  // would be two clients no search tells apart). Each check finds the
  // clients through the stored, indexed compared forms of their names and
  // numbers, so a save takes the same time in any size of office, whatever
  // letters the name holds.
  db::fillWaitingComparedForms(db);
  const auto ask = [&](const std::vector<db::SameText>& texts, const std::string& question) {
    jet::Params params;
    const std::string holding = db::clientsHolding(db, "CliCode", texts, params);
    return askAboutOthers(db, clientsWhere(holding, std::move(params)), question, answered);
  };
  if (!ask({{"CliName", client.firstName}, {"CliLastName", client.lastName}},
           " Another Client already have the same full name, Do you want to Continue?"))
    return std::nullopt;
  const std::string socSec = db::typedName(client.socSec), number = db::typedName(client.number);
  if (!socSec.empty() && socSec != kEmptySocSec &&
      !ask({{"CliSocSec", socSec}}, " Another Client already have the same social security #, Do you want to Continue?"))
    return std::nullopt;
  if (!number.empty() && !ask({{"CliNo", number}}, " Another Client already have the same Client #, Do you want to Continue?"))
    return std::nullopt;
  return answered;
}

}  // namespace orvalis::office
