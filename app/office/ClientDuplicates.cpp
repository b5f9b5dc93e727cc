#include "office/ClientDuplicates.h"

#include "db/HeldModels.h"
#include "db/QueryBuilder.h"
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
  // would be two clients no search tells apart). Each check matches its
  // columns through their indexes, so a save takes the same time in any
  // size of office.
  jet::Params names;
  const std::string sameName =
      db::sameTexts({{"CliName", db::typedName(client.firstName)}, {"CliLastName", db::typedName(client.lastName)}},
                    names);
  if (!askAboutOthers(db, clientsWhere(sameName, names),
                      " Another Client already have the same full name, Do you want to Continue?", answered))
    return std::nullopt;
  const std::string socSec = db::typedName(client.socSec), number = db::typedName(client.number);
  if (!socSec.empty() && socSec != kEmptySocSec) {
    jet::Params socSecs;
    const std::string sameSocSec = db::sameTexts({{"CliSocSec", socSec}}, socSecs);
    if (!askAboutOthers(db, clientsWhere(sameSocSec, socSecs),
                        " Another Client already have the same social security #, Do you want to Continue?", answered))
      return std::nullopt;
  }
  if (!number.empty()) {
    jet::Params numbers;
    const std::string sameNumber = db::sameTexts({{"CliNo", number}}, numbers);
    if (!askAboutOthers(db, clientsWhere(sameNumber, numbers),
                        " Another Client already have the same Client #, Do you want to Continue?", answered))
      return std::nullopt;
  }
  return answered;
}

}  // namespace orvalis::office
