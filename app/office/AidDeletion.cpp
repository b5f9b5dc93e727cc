/*
 * Deletes one hearing aid together with its dependent rows, and supplies the queries that list
 * those rows for one aid or for a whole model. The queries and the delete have to cover the same
 * tables, Test and AidRepair.
 */
#include "office/AidDeletion.h"

#include <vector>

#include "db/TestDeletion.h"
#include "jet/Transaction.h"

namespace orvalis::office {

const std::vector<db::DependentRows>& rowsOfIndividualAid() {
  static const std::vector<db::DependentRows> rows = {
      {"hearing aid (its tests)", "SELECT TstCode FROM Test WHERE CliAidCode = ?"},
      {"hearing aid (its repair records)", "SELECT RepCode FROM AidRepair WHERE CliAidCode = ?"}};
  return rows;
}

const std::vector<db::DependentRows>& rowsOfAidsOfModel() {
  static const std::vector<db::DependentRows> rows = {
      {"hearing aid model (the tests of its aids)",
       "SELECT TstCode FROM Test WHERE CliAidCode IN (SELECT CliAidCode FROM CliAid WHERE AidCode = ?)"},
      {"hearing aid model (the repair records of its aids)",
       "SELECT RepCode FROM AidRepair WHERE CliAidCode IN (SELECT CliAidCode FROM CliAid WHERE AidCode = ?)"}};
  return rows;
}

void deleteIndividualAid(jet::Connection& db, std::int64_t cliAidCode) {
  jet::Transaction transaction(db);
  // The keys are collected first, so that no query is still reading Test while its rows are being
  // deleted.
  std::vector<std::int64_t> tests;
  for (const jet::Row& row : db.query("SELECT TstCode FROM Test WHERE CliAidCode = ?", {jet::Value(cliAidCode)}))
    tests.push_back(row.at(0).asInteger());
  for (std::int64_t test : tests) db::deleteTestWithRows(db, test);
  db.execute("DELETE FROM AidRepair WHERE CliAidCode = ?", {jet::Value(cliAidCode)});
  // The aid goes last, after the rows that refer to it; leaving before the commit undoes every
  // step.
  db.execute("DELETE FROM CliAid WHERE CliAidCode = ?", {jet::Value(cliAidCode)});
  transaction.commit();
}

}  // namespace orvalis::office
