/*
 * Describes each delete as a tree: the record at the root, the rows that hang on it below, each
 * with a fate of Flagged, Removed, Freed or Kept. The same tree serves db::deleteWithRows, which
 * carries it out, and the reading of dependents before the question is put. Each tree is built on
 * the first call and then shared by reference.
 */
#include "office/OfficeDeletes.h"

namespace orvalis::office {

namespace {

using db::Fate;
using db::RowKind;

using db::rowKind;

// The record itself, found by its key; hidden by `flag`, or removed.
RowKind record(std::string table, std::string key, std::string flag, std::vector<RowKind> rows) {
  // The key column is passed twice because the record is found by its own key. A flag such as
  // "CliDel" makes the fate Flagged, an empty one Removed.
  RowKind k = rowKind("", std::move(table), key, key, flag.empty() ? Fate::Removed : Fate::Flagged, std::move(rows));
  k.flag = std::move(flag);
  return k;
}

// Individual aids found by `column` of CliAid, removed with their tests and
// repair records; the services booked on them are kept, and checked.
RowKind aidsRemovedBy(std::string what, std::string column) {
  // `column` decides which aids are meant: "AidCode" takes all aids of a model, "CliAidCode" the
  // single aid. In Services the column AidCode is matched with the aid's own key, although in
  // CliAid that name links to the model.
  return rowKind(std::move(what), "CliAid", "CliAidCode", std::move(column), Fate::Removed,
              {db::testsBy("CliAidCode", Fate::Removed, "its tests"),
               rowKind("its repair records", "AidRepair", "RepCode", "CliAidCode", Fate::Removed),
               rowKind("the services booked on it", "Services", "SerCode", "AidCode", Fate::Kept)});
}

}  // namespace

const RowKind& clientDelete() {
  static const RowKind k =
      record("Client", "CliCode", "CliDel",
             {rowKind("its hearing aids", "CliAid", "CliAidCode", "CliCode", Fate::Freed),
              db::testsBy("CliCode"),
              rowKind("its services", "Services", "SerCode", "CliCode", Fate::Kept),
              rowKind("its payments", "Payments", "payCode", "CliCode", Fate::Kept)});
  return k;
}

const RowKind& aidModelDelete() {
  // Three levels deep: the model, its aids, then the tests, repairs and services of each aid.
  static const RowKind k = record("HearingAid", "AidCode", "", {aidsRemovedBy("its hearing aids", "AidCode")});
  return k;
}

const RowKind& individualAidDelete() {
  static const RowKind k = [] {
    // The helper's result describes a dependent row, so only its table, key and child rows are
    // taken over into a root record.
    RowKind aid = aidsRemovedBy("", "CliAidCode");
    return record(aid.table, aid.key, "", std::move(aid.rows));
  }();
  return k;
}

const RowKind& manufacturerDelete() {
  // Repair records keep the company that did the repair.
  static const RowKind k =
      record("Manufacturer", "ManCode", "ManDel",
             {rowKind("its hearing aid models", "HearingAid", "AidCode", "ManCode", Fate::Freed),
              rowKind("its test instruments", "Instrument", "InsCode", "ManCode", Fate::Freed)});
  return k;
}

const RowKind& instrumentDelete() {
  // The tests' fate is given outright here, as in personnelDelete; clientDelete leaves it to the
  // default of testsBy.
  static const RowKind k = record("Instrument", "InsCode", "InsDel", {db::testsBy("InsCode", Fate::Freed)});
  return k;
}

const RowKind& personnelDelete() {
  static const RowKind k = record("Personel", "PerCode", "PerDel", {db::testsBy("PerCode", Fate::Freed)});
  return k;
}

void deleteIndividualAid(jet::Connection& db, std::int64_t cliAidCode) {
  db::deleteWithRows(db, individualAidDelete(), cliAidCode);
}

}  // namespace orvalis::office
