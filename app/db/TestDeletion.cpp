/*
 * Empties, replaces or removes a stored test by handing a RowKind tree, built once from testsBy,
 * to deleteWithRows. Fate::Kept at the root spares the Test row, so one cascade serves both
 * emptying a test and deleting it whole. The functions that take several steps commit last, so an
 * exception part way leaves the office as it was.
 */
#include "db/TestDeletion.h"

#include "db/RecordRows.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"

namespace orvalis::db {

int deleteCurvesOfTest(jet::Connection& db, std::int64_t tstCode) {
  // The test itself stays; only its curves, with their points, go.
  static const RowKind curves = [] {
    RowKind test = testsBy("TstCode", Fate::Kept);
    test.rows = {curvesOfTest()};
    return test;
  }();
  jet::Transaction transaction(db);
  // Counted before the delete, while the rows still exist; curves only, not their points.
  const int removed =
      db.tableExists("CurveParam")
          ? static_cast<int>(db.scalar("SELECT count(*) FROM CurveParam WHERE TstCode = ?", {tstCode}).asInteger())
          : 0;
  deleteWithRows(db, curves, tstCode);
  transaction.commit();
  return removed;
}

void takeTestContent(jet::Connection& db, std::int64_t into, std::int64_t from) {
  static const RowKind below = [] {
    RowKind test = testsBy("TstCode");
    test.fate = Fate::Kept;
    return test;
  }();
  jet::Transaction transaction(db);
  // These rows must go before the re-keying below, or both tests' rows would mix under one key.
  deleteWithRows(db, below, into);
  // The rows right below a test name it; those below them name their own
  // parents, whose keys stay.
  for (const RowKind& rows : below.rows)
    if (db.tableExists(rows.table))
      db.execute("UPDATE " + rows.table + " SET " + rows.column + " = ? WHERE " + rows.column + " = ?",
                 {jet::Value(static_cast<long long>(into)), jet::Value(static_cast<long long>(from))});
  const auto taken = db.query("SELECT TstDate, TstTime, TstComment FROM Test WHERE TstCode = ?",
                              {jet::Value(static_cast<long long>(from))});
  if (!taken.empty())
    db.update("Test",
              {{"TstDate", taken.front().at(0)}, {"TstTime", taken.front().at(1)}, {"TstComment", taken.front().at(2)}},
              "TstCode", into);
  // Nothing right below names `from` any more, so its row goes without a cascade.
  db.execute("DELETE FROM Test WHERE TstCode = ?", {jet::Value(static_cast<long long>(from))});
  transaction.commit();
}

int deleteTestWithRows(jet::Connection& db, std::int64_t tstCode) {
  static const RowKind test = testsBy("TstCode");
  return deleteWithRows(db, test, tstCode);
}

}  // namespace orvalis::db
