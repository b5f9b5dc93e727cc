#include "import/merge/SourceCheck.h"

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/SchemaCatalogue.h"

#include <optional>
#include <string>

namespace orvalis::import::merge {

namespace {

// Pages of the source the quick check keeps at once.
constexpr int kCheckCachePages = 64;

struct ReadTable {
  const char* name;
  bool mayBeAbsent;  // older layouts have no such table, and so none of its rows
  std::vector<const char*> columns;
};

// Every table the steps read, with the columns they name, in the order of
// the steps. The copy carries all other columns by name and needs none of them.
const std::vector<ReadTable>& tablesRead() {
  static const std::vector<ReadTable> tables = {
      {"Manufacturer", false, {"ManCode", "ManName", "ManDel"}},
      {"Instrument", false, {"InsCode", "InsModel", "InsSerialNo", "InsDel", "ManCode"}},
      {"Personel", false, {"PerCode", "PerName", "PerLastName", "PerDel"}},
      {"Client", false, {"CliCode", "CliName", "CliLastName", "CliNo", "CliDel"}},
      {"Services", true, {"SerCode", "CliCode", "AidCode"}},
      {"Payments", true, {"payCode", "CliCode", "serCode"}},
      {"Test", false, {"TstCode", "TstTypeNo", "CliCode", "CliAidCode", "InsCode", "PerCode", "TstDate", "TstTime", "TstComment"}},
      {"AudioTest", true, {"TstCode", "AudCode"}},
      {"AudioParam", true, {"AudCode"}},
      {"AudioImpedance", true, {"AudCode", "ImpCode"}},
      {"CurveParam", true, {"TstCode", "CurCode"}},
      {"CurveData", true, {"CurCode"}},
      {"CrvDistData", true, {"CurCode"}},
      {"CrvInSrcData", true, {"CurCode"}},
      {"HitCurve", true, {"CurCode"}},
      {"HitTest", true, {"TstCode", "HitCode"}},
      {"HitPm1", true, {"HitCode"}},
      {"HitPm2", true, {"HitCode"}},
      {"HitPm3", true, {"HitCode"}},
      {"PolarTest", true, {"TstCode", "PolarTstCode"}},
      {"PolarTestCurves", true, {"PolarTstCode", "PolarTstCurvesCode"}},
      {"PolarTestCurveData", true, {"PolarTstCurvesCode"}},
      {"PolarTestDifferenceData", true, {"PolarTstCurvesCode"}},
      {"DSLTest", true, {"DSLTstCode", "TstCode", "DSLAidCode"}},
      {"DSLTestData", true, {"DSLTstCode", "DSLDataCode"}},
      {"DSLData", true, {"DSLDataCode"}},
      {"HearingAid", false, {"AidCode", "AidModel", "ManCode"}},
      {"CliAid", false, {"CliAidCode", "AidCode", "AidSerialNo", "CliCode"}},
      {"AidRepair", true, {"RepCode", "CliAidCode", "ManCode"}},
  };
  return tables;
}

}  // namespace

void checkMergeSource(jet::Connection& source, const std::string& sourcePath) {
  const std::string refused = "The database '" + sourcePath + "' cannot be imported: ";
  // A damaged file would be read in part: rows that an index no longer
  // finds would be left behind without a word. SQLite's own quick check
  // reads the whole file once and names what is wrong with it.
  constexpr std::size_t kFaultsNamed = 10;
  std::string faults;
  std::size_t found = 0;
  // The check reads each page of the file once, and the run reads few of
  // them again through this connection (the copy reads the points beside
  // the current database): through a small cache, whose pages are used
  // again, not one that takes new memory for tens of megabytes of pages.
  struct SmallCache {
    jet::Connection& db;
    long long before = 0;
    explicit SmallCache(jet::Connection& db) : db(db) {
      before = db.scalar("PRAGMA cache_size").asInteger(0);
      if (before != 0) db.execute("PRAGMA cache_size = " + std::to_string(kCheckCachePages));
    }
    ~SmallCache() {
      try {
        if (before != 0) db.execute("PRAGMA cache_size = " + std::to_string(before));
      } catch (const std::exception&) {
        // The connection reads on with the small cache: slower, never wrong.
      }
    }
  };
  std::optional<SmallCache> smallCache;
  try {
    smallCache.emplace(source);
  } catch (const std::exception&) {
  }
  for (const jet::Row& row : source.query("PRAGMA quick_check")) {
    const std::string words = row.at(0).asText();
    if (words == "ok") break;
    if (++found <= kFaultsNamed) faults += (faults.empty() ? "" : "; ") + words;
  }
  if (found > kFaultsNamed) faults += "; and " + std::to_string(found - kFaultsNamed) + " more";
  if (found > 0) throw jet::DbError(jet::ErrorKind::NotADatabase, refused + "it is damaged (" + faults + ").");
  for (const ReadTable& table : tablesRead()) {
    if (!source.tableExists(table.name)) {
      if (table.mayBeAbsent) continue;
      throw jet::DbError(jet::ErrorKind::NoSuchTable, refused + "it has no table '" + table.name + "'.");
    }
    const jet::TableInfo info = source.tableInfo(table.name);
    for (const char* column : table.columns)
      if (!info.find(column))
        throw jet::DbError(jet::ErrorKind::NoSuchColumn, refused + "its table '" + info.name +
                                                             "' has no column '" + column + "'.");
  }
}

std::vector<std::string> sourceColumnsLeftOut(jet::Connection& source, jet::Connection& current) {
  std::vector<std::string> leftOut;
  for (const ReadTable& table : tablesRead()) {
    if (!source.tableExists(table.name) || !current.tableExists(table.name)) continue;
    const jet::TableInfo ours = current.tableInfo(table.name);
    std::string names;
    for (const auto& column : source.tableInfo(table.name).columns)
      if (!ours.find(column.name)) names += (names.empty() ? "" : ", ") + column.name;
    if (!names.empty()) leftOut.push_back(ours.name + ": " + names);
  }
  return leftOut;
}

}  // namespace orvalis::import::merge
