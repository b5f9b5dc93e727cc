/*
 * Builds both lists from the current database, querying afresh on each call, so a list reflects
 * the records at that moment.
 */
#include "coupler/TestHeaderChoices.h"

#include "db/TestOperators.h"

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"

namespace orvalis::coupler {

std::vector<HeaderChoice> operatorChoices() {
  std::vector<HeaderChoice> choices;
  for (const jet::Row& r : db::currentDatabase()->query(
           std::string("SELECT PerCode, ") + db::kPersonShownName +
           " AS PerShow FROM Personel WHERE PerDel = 0 ORDER BY PerName, PerLastName"))
    choices.emplace_back(r["PerCode"].asInteger(), r["PerShow"].asText());
  return choices;
}

std::vector<HeaderChoice> analyzerChoices(const std::string& serialLabel) {
  std::vector<HeaderChoice> choices;
  // Joining text with a null gives null, so IFNULL keeps an analyzer without a model or serial
  // number readable. It also keeps instruments without a type, which a bare comparison would drop.
  for (const jet::Row& r : db::currentDatabase()->query(
           "SELECT InsCode, IFNULL(InsModel, '') || ? || IFNULL(InsSerialNo, '') AS InsShow "
           "FROM Instrument WHERE InsDel = 0 AND IFNULL(InsType, '') <> 'Audiometer' "
           "ORDER BY InsModel, InsSerialNo",
           {jet::Value(serialLabel)}))
    choices.emplace_back(r["InsCode"].asInteger(), r["InsShow"].asText());
  return choices;
}

}  // namespace orvalis::coupler
