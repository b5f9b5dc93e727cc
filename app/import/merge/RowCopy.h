// Rows of the source database copied into the current one by column name, so
// that a source of an older layout never puts a value into another column.
// Keys and links are left out and written by the step that knows them. Every
// value is checked against the column it goes into: a value of the wrong
// kind (a word in a number column, a text that is no date in a date column)
// or a text longer than its column is refused, never stored.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/SameStoredTest.h"
#include "import/common/ImportReporting.h"
#include "jet/Connection.h"
#include "jet/ValueKinds.h"

struct sqlite3_value;

namespace orvalis::import::merge {

// The name under which the current database's connection reads the source
// while a merge runs.
inline constexpr const char* kSourceSchema = "orvalis_source";

// A test whose rows without keys held a value their table refuses: the
// test is taken out again, whole, and the refusal reported; or, for a
// point of a curve, the point alone is left out and named.
struct RefusedTest {
  std::int64_t newTest = 0;
  jet::DbError refusal;
  bool rowLeftOut = false;
};

// A value refused while held rows were added, with the new key of the
// parent whose rows held it; `rowLeftOut` when the row (a point) was left
// out for it and its test stays.
struct HeldRefusal {
  std::int64_t parent = 0;
  jet::DbError refusal;
  bool rowLeftOut = false;
};

// Copies the rows of one table that hang under a parent row, linked to the
// parent's new key, with statements prepared once for the whole run: the
// detail rows of tests (curve points above all) are most of what a merge
// copies. Every column both tables have is copied as it is.
//
// A table with a key of its own gets new keys at once; each copied row is
// handed on with its source key and its new one, for its own detail rows,
// and a value its column refuses fails the row's test there and then.
// Rows without a key of their own (the points) are copied inside SQLite,
// from the source read beside the current database, in one statement for
// all the parents a unit (a client or a model, with their tests) holds:
// the parents are held until the unit is done, then `copyHeld` adds their
// rows, before the unit is stored. A statement for each parent, or each
// point read into the program and bound back, would cost more than the
// points. Only values that could be refused (a text or blob where a number
// belongs, a text longer than its column) are looked at closely; each one
// refused names its test, which the unit then takes out.
class ChildRowCopier {
 public:
  using Copied = std::function<void(std::int64_t sourceKey, std::int64_t newKey)>;
  // `keyColumn` empty: the rows have no key of their own; `held` then names
  // the table in which the unit's parents wait (new key, source key, test).
  // With `heldKeys` as well, rows with keys are copied in the same way, all
  // those of the unit at once, and their new keys wait in `heldKeys` for
  // the rows held under them.
  ChildRowCopier(jet::Connection& source, jet::Connection& current, const std::string& table,
                 const std::string& parentColumn, const std::string& keyColumn, const std::string& held,
                 const std::string& heldKeys = {});
  // Copies the rows under `sourceParent`, in stored order; rows without keys
  // are held, with the test `newTest` they belong to, for `copyHeld`.
  // Throws the refusal of a value of a row with a key.
  void copy(std::int64_t sourceParent, std::int64_t newParent, std::int64_t newTest, const Copied& onCopied = {});
  // Adds the rows of the parents held since the last call, and adds to
  // `refused` the parents (new keys) whose rows held a refused value;
  // false when none was held.
  bool copyHeld(std::vector<HeldRefusal>& refused);
  // The rows under the source parent `sourceParent` that the last copyHeld
  // read, summed as a fingerprint sums them (every column both tables
  // have, as the source holds it); nullopt where that copy read none, or
  // read them under two copies of the parent.
  std::optional<db::SummedRows> rowsSummed(std::int64_t sourceParent) const;
  // Called by SQLite for each held row copyHeld reads, with its new parent,
  // its row in the source, and its source parent followed by its values:
  // sums them, and checks a point's values; false leaves the point out.
  bool readHeldRow(std::int64_t parent, std::int64_t rowid, int count, sqlite3_value** values);
  const std::string& parentColumn() const { return parentColumn_; }
  // The column under whose name rows with keys copied a unit at once hold
  // their new keys; empty for other rows.
  const std::string& heldKeyColumn() const { return heldKeyColumn_; }
  // Rows held under the keys this copier gives, copied after its own.
  void thenCopy(ChildRowCopier& rows) { heldRows_.push_back(&rows); }
  bool hasHeldRows() const { return !heldRows_.empty(); }

 private:
  struct CheckedColumn {
    const jet::ColumnInfo* target;
    jet::ColumnKind kind;
    std::string sourceName;
  };
  // Throws the refusal of the keyed row's value at `column` of the select.
  void checkKeyedValue(const CheckedColumn& checked, int column) const;

  jet::Connection& current_;
  jet::TableInfo currentTable_;
  bool keyed_ = false;                  // the source key is selected first
  std::vector<CheckedColumn> checked_;  // per copied column
  std::unique_ptr<jet::Statement> select_;
  std::unique_ptr<jet::Statement> insert_;
  // Rows without keys: their parents held, and the copy of one parent's
  // rows sorted into stored order.
  std::unique_ptr<jet::Statement> hold_;
  bool holding_ = false;
  std::string parentColumn_;
  std::string heldKeyColumn_;
  // What the copy of held rows read under each source parent, summed as it
  // went: the test's fingerprint kept with its link takes them from there.
  struct Summed {
    std::int64_t newParent = 0;
    bool whole = true;  // read under one new parent
    db::SummedRows rows;
  };
  bool summing_ = false;
  bool checkedWhileRead_ = false;  // the points' values checked by readHeldRow
  std::string sourceTableName_;
  std::unordered_map<std::int64_t, Summed> summed_;
  Summed* lastSummed_ = nullptr;
  std::int64_t lastSourceParent_ = 0;
  std::string sortedInsertText_;
  std::unique_ptr<jet::Statement> sortedInsert_;
  // Rows with keys copied a unit at once.
  std::unique_ptr<jet::Statement> startKeys_, mapKeys_, endKeys_;
  std::string largestKeyText_;
  std::vector<ChildRowCopier*> heldRows_;
};

// The two databases of a run, and which tables the source holds. While it
// lives, the current database's connection reads the source as well.
class MergeDatabases {
 public:
  MergeDatabases(jet::Connection& source, jet::Connection& current);
  ~MergeDatabases();
  MergeDatabases(const MergeDatabases&) = delete;
  MergeDatabases& operator=(const MergeDatabases&) = delete;

  bool sourceHas(const std::string& table);
  // Whether the source holds the table with at least one row.
  bool sourceHasRows(const std::string& table);
  // The run's copier of `table`'s rows under `parentColumn`; `keyColumn`
  // names the rows' own key, empty when they have none. Rows with keys are
  // copied `inBulk` at the end of the unit, as rows without keys always are.
  ChildRowCopier& childCopier(const std::string& table, const std::string& parentColumn,
                              const std::string& keyColumn = {}, bool inBulk = false);
  // Adds the rows without keys of the parents the unit in hand holds; a
  // unit calls it last, before it is stored. Returns the tests whose rows
  // held a refused value (each once, with its first refusal), and each
  // point left out.
  std::vector<RefusedTest> copyHeldRows();
  // Lets go of the rows held for the test `newTest`, taken out again.
  void forgetHeldRowsOf(std::int64_t newTest);
  // The rows of `table` under the source parent `sourceParent` (its
  // `parentColumn`) that the last copyHeldRows read, summed (as
  // ChildRowCopier::rowsSummed).
  std::optional<db::SummedRows> heldRowsSummed(const char* table, const char* parentColumn,
                                               std::int64_t sourceParent) const;

  // A table of the current database as the run found it: a merge changes
  // no table's columns, so each is read once.
  const jet::TableInfo& currentTable(const std::string& table);
  // Adds a row whose columns the table has (as `fittedFields` leaves them)
  // with a statement prepared once for its set of columns; its new key.
  std::int64_t insertRow(const std::string& table, const std::vector<jet::Field>& fields);

  jet::Connection& source;
  jet::Connection& current;
  // The new key of the test whose rows are being copied.
  std::int64_t testInHand = 0;
  // The source's tests compared with those the current database holds.
  db::TestsOfAnotherDatabase sourceTests;

 private:
  std::map<std::string, bool> sourceTables_;
  std::map<std::string, bool> sourceRows_;
  std::map<std::string, std::unique_ptr<ChildRowCopier>> copiers_;
  std::vector<ChildRowCopier*> holding_;            // copiers of rows without keys, in the order made
  std::map<std::string, std::string> heldTables_;  // parent column to the table its parents wait in
  std::map<std::string, std::unique_ptr<jet::Statement>> clearHeld_;  // by parent column
  std::map<std::string, jet::TableInfo> currentTables_;
  std::map<std::string, std::unique_ptr<jet::Statement>> inserts_;  // by table and columns
};

// Every column of `row` that the current `table` has, except those named in
// `leftOut` (compared without regard to case).
std::vector<jet::Field> copiedFields(MergeDatabases& dbs, const std::string& table, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut);
std::vector<jet::Field> copiedFields(const jet::TableInfo& table, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut);
// Sets (or adds) one field.
void setField(std::vector<jet::Field>& fields, std::string_view name, jet::Value value);
const jet::Value* fieldValue(const std::vector<jet::Field>& fields, std::string_view name);

// The fields of a row of the source's `table` (its key `sourceKey`) that its
// columns in the current database take: a date in another form is given the
// stored form; a text too long is cut to its column, what was cut added to
// `refused` to be said; a value of the wrong kind and a column the table
// lacks are left out, each refusal added to `refused`.
std::vector<jet::Field> fittedFields(MergeDatabases& dbs, const std::string& table, std::vector<jet::Field> fields,
                                     std::int64_t sourceKey, std::vector<ImportError>& refused);
std::vector<jet::Field> fittedFields(jet::Connection& current, const jet::TableInfo& table,
                                     std::vector<jet::Field> fields, std::int64_t sourceKey,
                                     std::vector<ImportError>& refused);
// Adds the row of `fittedFields` and returns its key. Throws when the row
// itself cannot be added.
std::int64_t insertLeavingOutRefused(MergeDatabases& dbs, const std::string& table, std::vector<jet::Field> fields,
                                     std::int64_t sourceKey, std::vector<ImportError>& refused);
// The same for a detail row of a test, which is stored whole or not at all:
// the first refusal is thrown; a text cut to fit is said at once.
std::int64_t insertWhole(MergeDatabases& dbs, const std::string& table, std::vector<jet::Field> fields,
                         std::int64_t sourceKey);

// A source key as a whole number, nullopt when it holds none.
std::optional<std::int64_t> codeOf(const jet::Value& value);

// A translated key: the map's answer above 0, else null (no such row).
jet::Value mappedOrNull(std::int64_t answer);

}  // namespace orvalis::import::merge
