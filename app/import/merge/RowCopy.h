// Rows of the source database copied into the current one by column name, so
// that a source of an older layout never puts a value into another column.
// Keys and links are left out and written by the step that knows them.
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
#include <utility>
#include <vector>

#include "import/common/ImportReporting.h"
#include "jet/Connection.h"

namespace orvalis::import::merge {


// Copies the rows of one table that hang under a parent row, linked to the
// parent's new key, with two statements prepared once for the whole run:
// the detail rows of tests (curve points above all) are most of what a
// merge copies. Every column both tables have is copied as it is; a text
// longer than the current column takes is refused as `insert` refuses it.
// A table with a key of its own gets new keys; each copied row is then
// handed on with its source key and its new one, for its own detail rows.
// Rows without a key of their own (the points) are added many at a time,
// one statement for a whole curve: a statement run per point costs more
// than the point itself.
class ChildRowCopier {
 public:
  using Copied = std::function<void(std::int64_t sourceKey, std::int64_t newKey)>;
  // `keyColumn` empty: the rows have no key of their own.
  ChildRowCopier(jet::Connection& source, jet::Connection& current, const std::string& table,
                 const std::string& parentColumn, const std::string& keyColumn);
  // Copies the rows under `sourceParent`, in stored order; how many.
  int copy(std::int64_t sourceParent, std::int64_t newParent, const Copied& onCopied = {});

 private:
  jet::Connection& current_;
  jet::TableInfo currentTable_;
  bool keyed_ = false;                         // the source key is selected first
  std::vector<const jet::ColumnInfo*> sized_;  // per copied column: its size limit, or null
  using HeldRow = std::pair<std::size_t, std::int64_t>;  // its place in `held_`, its stored order
  int copyHeldRows(std::int64_t newParent);
  // Adds `count` held rows under `newParent` with one statement.
  void insertHeld(const HeldRow* rows, std::size_t count, std::int64_t newParent);
  jet::Statement& insertOf(std::size_t rows);

  std::unique_ptr<jet::Statement> select_;
  std::unique_ptr<jet::Statement> insert_;
  std::string insertHead_, rowMarks_;  // the insert's text before VALUES, and one row's marks
  std::size_t batchRows_ = 1;          // rows added by one statement at most
  std::vector<jet::HeldValue> held_;   // the rows read but not yet added, column by column
  std::vector<HeldRow> order_;
  std::map<std::size_t, std::unique_ptr<jet::Statement>> batchInserts_;  // by their row count
};

// The two databases of a run, and which tables the source holds.
class MergeDatabases {
 public:
  MergeDatabases(jet::Connection& source, jet::Connection& current) : source(source), current(current) {}
  bool sourceHas(const std::string& table);
  // The run's copier of `table`'s rows under `parentColumn`; `keyColumn`
  // names the rows' own key, empty when they have none.
  ChildRowCopier& childCopier(const std::string& table, const std::string& parentColumn,
                              const std::string& keyColumn = {});

  jet::Connection& source;
  jet::Connection& current;

 private:
  std::map<std::string, bool> sourceTables_;
  std::map<std::string, std::unique_ptr<ChildRowCopier>> copiers_;
};

// Every column of `row` that the current `table` has, except those named in
// `leftOut` (compared without regard to case).
std::vector<jet::Field> copiedFields(jet::Connection& current, std::string_view table, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut);
// Sets (or adds) one field.
void setField(std::vector<jet::Field>& fields, std::string_view name, jet::Value value);
const jet::Value* fieldValue(const std::vector<jet::Field>& fields, std::string_view name);

// Adds the row, leaving out each column whose value the table refuses; the
// refusal is returned so that the caller reports it. Throws when the row
// itself cannot be added.
std::int64_t insertLeavingOutRefused(jet::Connection& current, std::string_view table,
                                     std::vector<jet::Field> fields, std::optional<ImportError>& refused);

// A source key as a whole number, nullopt when it holds none.
std::optional<std::int64_t> codeOf(const jet::Value& value);

// A translated key: the map's answer above 0, else null (no such row).
jet::Value mappedOrNull(std::int64_t answer);

}  // namespace orvalis::import::merge
