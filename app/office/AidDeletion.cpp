#include "office/AidDeletion.h"

#include <vector>

#include "db/TestDeletion.h"
#include "jet/Transaction.h"

namespace orvalis::office {

void deleteIndividualAid(jet::Connection& db, std::int64_t cliAidCode) {
  jet::Transaction transaction(db);
  std::vector<std::int64_t> tests;
  for (const jet::Row& row : db.query("SELECT TstCode FROM Test WHERE CliAidCode = ?", {jet::Value(cliAidCode)}))
    tests.push_back(row.at(0).asInteger());
  for (std::int64_t test : tests) db::deleteTestWithRows(db, test);
  db.execute("DELETE FROM AidRepair WHERE CliAidCode = ?", {jet::Value(cliAidCode)});
  db.execute("DELETE FROM CliAid WHERE CliAidCode = ?", {jet::Value(cliAidCode)});
  transaction.commit();
}

}  // namespace orvalis::office
