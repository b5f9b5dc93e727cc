#include "db/TestDeletion.h"

#include <string>
#include <vector>

#include "jet/Connection.h"
#include "jet/Transaction.h"

namespace orvalis::db {

namespace {

struct Cascade {
  jet::Connection& db;
  std::int64_t tstCode;

  bool has(const char* table) { return db.tableExists(table); }
  void run(const std::string& sql) { db.execute(sql, {tstCode}); }
};

}  // namespace

int deleteCurvesOfTest(jet::Connection& db, std::int64_t tstCode) {
  jet::Transaction transaction(db);
  Cascade c{db, tstCode};
  int removed = 0;
  if (c.has("CurveParam")) {
    const std::string curves = "(SELECT CurCode FROM CurveParam WHERE TstCode = ?)";
    for (const char* child : {"CurveData", "CrvDistData", "CrvInSrcData", "HitCurve"})
      if (c.has(child)) c.run(std::string("DELETE FROM ") + child + " WHERE CurCode IN " + curves);
    if (c.has("RefCurve")) c.run("DELETE FROM RefCurve WHERE CurCode IN " + curves);
    removed = db.execute("DELETE FROM CurveParam WHERE TstCode = ?", {tstCode});
  }
  transaction.commit();
  return removed;
}

int deleteTestWithRows(jet::Connection& db, std::int64_t tstCode) {
  jet::Transaction transaction(db);
  Cascade c{db, tstCode};
  deleteCurvesOfTest(db, tstCode);
  if (c.has("RefCurve")) c.run("DELETE FROM RefCurve WHERE TstCode = ?");

  if (c.has("HitTest")) {
    for (const char* child : {"HitPm1", "HitPm2", "HitPm3"})
      if (c.has(child))
        c.run(std::string("DELETE FROM ") + child + " WHERE HitCode IN (SELECT HitCode FROM HitTest WHERE TstCode = ?)");
    c.run("DELETE FROM HitTest WHERE TstCode = ?");
  }

  if (c.has("AudioTest")) {
    for (const char* child : {"AudioParam", "AudioImpedance"})
      if (c.has(child))
        c.run(std::string("DELETE FROM ") + child + " WHERE AudCode IN (SELECT AudCode FROM AudioTest WHERE TstCode = ?)");
    c.run("DELETE FROM AudioTest WHERE TstCode = ?");
  }

  if (c.has("DSLTest")) {
    const std::string ears = "(SELECT DSLTstCode FROM DSLTest WHERE TstCode = ?)";
    if (c.has("DSLTestData")) {
      if (c.has("DSLData"))
        c.run("DELETE FROM DSLData WHERE DSLDataCode IN (SELECT DSLDataCode FROM DSLTestData WHERE DSLTstCode IN " +
              ears + ")");
      c.run("DELETE FROM DSLTestData WHERE DSLTstCode IN " + ears);
    }
    c.run("DELETE FROM DSLTest WHERE TstCode = ?");
  }
  // The fitting window keeps a test's selections under the Test row's own
  // code (its DSLTstCode column holds a TstCode, not a DSLTest key), so they
  // go by that code, whatever DSLTest rows the test has.
  if (c.has("DSLSaveSelections")) c.run("DELETE FROM DSLSaveSelections WHERE DSLTstCode = ?");

  if (c.has("PolarTest")) {
    const std::string polar = "(SELECT PolarTstCode FROM PolarTest WHERE TstCode = ?)";
    if (c.has("PolarTestCurves")) {
      const std::string curves =
          "(SELECT PolarTstCurvesCode FROM PolarTestCurves WHERE PolarTstCode IN " + polar + ")";
      for (const char* child : {"PolarTestCurveData", "PolarTestDifferenceData"})
        if (c.has(child)) c.run(std::string("DELETE FROM ") + child + " WHERE PolarTstCurvesCode IN " + curves);
      c.run("DELETE FROM PolarTestCurves WHERE PolarTstCode IN " + polar);
    }
    c.run("DELETE FROM PolarTest WHERE TstCode = ?");
  }

  const int removed = db.execute("DELETE FROM Test WHERE TstCode = ?", {tstCode});
  transaction.commit();
  return removed;
}

}  // namespace orvalis::db
