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
  const int removed =
      db.tableExists("CurveParam")
          ? static_cast<int>(db.scalar("SELECT count(*) FROM CurveParam WHERE TstCode = ?", {tstCode}).asInteger())
          : 0;
  deleteWithRows(db, curves, tstCode);
  transaction.commit();
  return removed;
}

int deleteTestWithRows(jet::Connection& db, std::int64_t tstCode) {
  static const RowKind test = testsBy("TstCode");
  return deleteWithRows(db, test, tstCode);
}

}  // namespace orvalis::db
