/*
 * Brings manufacturers, instruments and personnel into the current database through one shared
 * routine, driven by a ReferenceTable description for each. A source row is looked up by its
 * natural key; a match only has its delete flag updated, and otherwise the row is added, counted
 * and logged. Either way the source key is recorded in the run's code map, which later lookups
 * use. Manufacturers have to be imported before instruments, whose maker code is translated
 * through the manufacturer map.
 */
#include <functional>

#include "import/merge/MergeSteps.h"
#include "jet/Transaction.h"

namespace orvalis::import::merge {

namespace {

// Describes one table to importReferenceTable. The map is a pointer to a member of MergeState, so
// the description names which code map to fill without holding the state itself.
struct ReferenceTable {
  const char* table;
  const char* key;
  std::vector<const char*> match;
  const char* deleteFlag;
  Counter counter;
  CodeMap MergeState::*map;
  std::function<std::string(const jet::Row&)> progress;
  std::function<std::string(const jet::Row&)> logEntry;
};

// One reference table: each source row found in the current table by its
// natural key (its delete flag taken over) or added, and mapped.
void importReferenceTable(MergeDatabases& dbs, const ReferenceTable& table) {
  auto& state = mergeImport();
  // For instruments this gives "SELECT InsCode FROM Instrument WHERE InsModel = ? AND InsSerialNo
  // = ? ORDER BY InsCode LIMIT 1". When several rows match, the lowest key is taken.
  std::string lookup = std::string("SELECT ") + table.key + " FROM " + table.table + " WHERE ";
  for (std::size_t i = 0; i < table.match.size(); ++i)
    lookup += std::string(i ? " AND " : "") + table.match[i] + " = ?";  // a null name matches nothing
  lookup += std::string(" ORDER BY ") + table.key + " LIMIT 1";

  const auto rows = dbs.source.query(std::string("SELECT * FROM ") + table.table + " ORDER BY " + table.key);
  CommitSlices slices(dbs.current, mergeSlices());
  for (const jet::Row& row : rows) {
    if (state.importCancelFlag) break;
    slices.betweenUnits();  // a Cancel clicked now stops before this row
    if (state.importCancelFlag) break;
    const std::int64_t imported = row[table.key].asInteger();
    const std::array<int, 11> countersBefore = state.counters;
    try {
      slices.beginUnit();
      jet::Transaction unit(dbs.current);
      jet::Params params;
      // Bound in the order of table.match, the same order in which the placeholders were written.
      for (const char* column : table.match) params.push_back(jet::Value(text(row, column)));
      // No match reads as 0, which sends the row to the adding branch.
      const std::int64_t existing = dbs.current.scalar(lookup, params).asInteger(0);
      std::int64_t current = existing;
      if (existing > 0) {
        // Only the delete flag is overwritten, in both directions: a row deleted here becomes
        // active again if the source holds it active. Its other columns stay, and nothing is
        // counted or logged.
        dbs.current.update(table.table, {{table.deleteFlag, jet::Value(row[table.deleteFlag].asBool())}}, table.key, existing);
      } else {
        count(table.counter);
        showImportProgress(table.progress(row));
        writeImportLog(table.logEntry(row));
        auto fields = copiedFields(dbs, table.table, row, {table.key});
        // If source maker 7 was recorded as 42, the new instrument gets 42; the raw 7 could name a
        // different manufacturer here.
        if (std::string(table.table) == "Instrument") {
          // The instrument's maker is a key of the source: translated, or none.
          if (const auto maker = codeOf(row["ManCode"])) setField(fields, "ManCode", mappedOrNull(GetManCode(*maker)));
          else setField(fields, "ManCode", jet::Value());
        }
        std::vector<ImportError> refused;
        current = insertLeavingOutRefused(dbs, table.table, fields, imported, refused);
        for (const auto& r : refused)
          reportError(r, {}, ". " + std::string(table.table) + " row " + std::to_string(imported) +
                                 " was added without the refused value.");
      }
      // The key is mapped only after the unit is stored, so a failure before this point leaves the
      // key free for the 0 recorded in the catch block.
      CommitSlices::storeUnit(unit);
      (state.*table.map).record(imported, current);
      // Undoes the bookkeeping if the stored unit is taken back later. The pair must be forgotten
      // first, since record ignores a key it already holds. The key and counters are captured by
      // value because they end with this pass of the loop.
      slices.unitDone(std::string(table.table) + " row " + std::to_string(imported), [&table, imported, countersBefore] {
        auto& state = mergeImport();
        restoreCounters(countersBefore);
        (state.*table.map).forget(imported);
        (state.*table.map).record(imported, 0);
      });
    } catch (const std::exception& e) {
      (state.*table.map).record(imported, 0);
      // One failed row does not end the step: it is reported and the loop goes on with the next.
      reportError(importErrorOf(e), {}, ". " + std::string(table.table) + " row " + std::to_string(imported) +
                                           " was rolled back and is not imported.");
    }
  }
}

}  // namespace

// The name alone decides: a source manufacturer whose ManName is already here is mapped to that
// row, whatever its other columns say.
void importManufacturers(MergeDatabases& dbs) {
  importReferenceTable(dbs, {"Manufacturer", "ManCode", {"ManName"}, "ManDel", kManufacturers,
                             &MergeState::manufacturerCodes,
                             [](const jet::Row& r) { return "Importing New Manufacturer: " + text(r, "ManName") + ". "; },
                             [](const jet::Row& r) { return "Added -  New Manufacturer: " + text(r, "ManName") + ". "; }});
}

// Model and serial number must both match, so a second device of a known model is added as a new
// row.
void importInstruments(MergeDatabases& dbs) {
  importReferenceTable(
      dbs, {"Instrument", "InsCode", {"InsModel", "InsSerialNo"}, "InsDel", kInstruments, &MergeState::instrumentCodes,
            [](const jet::Row& r) {
              return "Importing New Test Instrument: " + text(r, "InsModel") + ", " + text(r, "InsSerialNo") + ". ";
            },
            [](const jet::Row& r) {
              return "Added - New Test Instrument: " + text(r, "InsModel") + ", " + text(r, "InsSerialNo") + ". ";
            }});
}

void importPersonnel(MergeDatabases& dbs) {
  importReferenceTable(
      dbs, {"Personel", "PerCode", {"PerName", "PerLastName"}, "PerDel", kPersonnel, &MergeState::personnelCodes,
            [](const jet::Row& r) { return "Importing New Personnel: " + text(r, "PerName") + " " + text(r, "PerLastName") + ". "; },
            [](const jet::Row& r) { return "Added - New Personnel: " + text(r, "PerName") + " " + text(r, "PerLastName") + ". "; }});
}

}  // namespace orvalis::import::merge
