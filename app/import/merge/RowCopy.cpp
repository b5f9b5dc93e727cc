#include "import/merge/RowCopy.h"

#include <sqlite3.h>

#include <SQLiteCpp/Database.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "db/HeldModels.h"
#include "db/TextDates.h"
#include "import/common/RowInsert.h"
#include "jet/DbError.h"
#include "jet/RowsFingerprint.h"
#include "jet/SchemaCatalogue.h"
#include "shell/TextCut.h"
#include "textcase/NameCase.h"

namespace orvalis::import::merge {

namespace {

// A value as the log shows it: a text's first characters, a blob's first
// bytes in hexadecimal, a number as written.
std::string shownValue(int type, const void* bytes, int size) {
  if (type == SQLITE_BLOB) {
    std::string shown = "X'";
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < size && i < 16; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", b[i]);
      shown += hex;
    }
    return shown + (size > 16 ? "...'" : "'");
  }
  const std::string text(bytes ? static_cast<const char*>(bytes) : "", bytes ? static_cast<std::size_t>(size) : 0);
  const std::string first = firstCharacters(text, 40);
  return "'" + first + (first.size() < text.size() ? "..." : "") + "'";
}

jet::DbError wrongKind(const std::string& table, const std::string& column, std::int64_t row, const std::string& shown,
                       const std::string& reason) {
  return jet::DbError(jet::ErrorKind::WrongKind, "The value " + shown + " of " + table + "." + column + " in row " +
                                                     std::to_string(row) + " of the imported database " + reason);
}

jet::DbError tooLong(const std::string& table, const std::string& column, std::int64_t row, std::size_t length,
                     int size) {
  return jet::DbError(jet::ErrorKind::TextTooLong,
                      "The field " + table + "." + column +
                          " is too small to accept the amount of data you attempted to add (" + std::to_string(length) +
                          " characters, at most " + std::to_string(size) + ") in row " + std::to_string(row) +
                          " of the imported database");
}

// orvalis_merge_in_order(parent, rowid): 1, noting each parent whose rows
// did not come in stored order. A unit's rows are read parent by parent
// through the index on the parent's key, which for curve points is also
// ordered by frequency: nearly always the order the points were stored in,
// and then nothing needs sorting.
struct OrderWatch {
  std::int64_t parent = 0;
  std::int64_t rowid = 0;
  bool first = true;
  std::vector<std::int64_t> outOfOrder;  // new parent keys
};

// orvalis_merge_in_order(parent, rowid, source parent, values...): the
// same, and each row handed on to the copier whose held rows are read
// (ChildRowCopier::readHeldRow), which adds it to its parent's fingerprint
// sum and checks its values, cheaper there than in SQLite; 0 leaves the
// row out.
ChildRowCopier*& heldRowsReader() {
  static ChildRowCopier* reader = nullptr;
  return reader;
}

OrderWatch& orderWatch() {
  static OrderWatch watch;
  return watch;
}

void inOrderFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  OrderWatch& watch = orderWatch();
  const std::int64_t parent = sqlite3_value_int64(argv[0]);
  const std::int64_t rowid = sqlite3_value_int64(argv[1]);
  if (!watch.first && parent == watch.parent && rowid < watch.rowid &&
      (watch.outOfOrder.empty() || watch.outOfOrder.back() != parent))
    watch.outOfOrder.push_back(parent);
  watch.first = false;
  watch.parent = parent;
  watch.rowid = rowid;
  const bool kept = argc < 3 || !heldRowsReader() || heldRowsReader()->readHeldRow(parent, rowid, argc - 2, argv + 2);
  sqlite3_result_int(context, kept ? 1 : 0);
}

// The values refused inside SQLite since they were last collected, each
// with the new key of the parent whose rows held it.
std::vector<HeldRefusal>& refusedInSqlite() {
  static std::vector<HeldRefusal> refused;
  return refused;
}

// Why `value` does not fit its column (`table`.`column`, of that kind and
// size, 0 for any; `needed` where it must hold one), read from `row` of
// the source; none when it fits.
std::optional<jet::DbError> refusalOf(sqlite3_value* value, const std::string& table, const std::string& column,
                                      jet::ColumnKind kind, int limit, std::int64_t row, bool needed) {
  const int type = sqlite3_value_type(value);
  const auto* bytes = type == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_value_text(value);
  const int size = sqlite3_value_bytes(value);
  const std::string_view text(bytes ? static_cast<const char*>(bytes) : "", bytes ? static_cast<std::size_t>(size) : 0);
  std::optional<jet::DbError> refusal;
  if (type == SQLITE_NULL && needed)
    refusal = jet::DbError(jet::ErrorKind::Other, "The field " + table + "." + column + " in row " + std::to_string(row) +
                                                      " of the imported database holds no value, and it needs one");
  else if (const auto reason = jet::wrongKindOf(kind, type, text))
    refusal = wrongKind(table, column, row, shownValue(type, bytes, size), *reason);
  else if (limit > 0 && type == SQLITE_TEXT && jet::characterCount(text) > static_cast<std::size_t>(limit))
    refusal = tooLong(table, column, row, jet::characterCount(text), limit);
  return refusal;
}

// The same for the arguments of the two functions below.
std::optional<jet::DbError> refusalOf(sqlite3_value** argv) {
  const auto name = [&](int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
    return std::string(t ? t : "");
  };
  return refusalOf(argv[0], name(1), name(2), static_cast<jet::ColumnKind>(sqlite3_value_int(argv[3])),
                   sqlite3_value_int(argv[4]), sqlite3_value_int64(argv[5]), sqlite3_value_int(argv[7]) != 0);
}

// orvalis_merge_fit(value, table, column, kind, size, rowid, parent,
// needed): the value when it fits its column; else the refusal is noted and
// the row gets null there, or 0 where the column needs a value (its test is
// taken out afterwards). Called only for the values a plain comparison
// could not pass, so that the points of a curve go through without a call.
void fitFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  std::optional<jet::DbError> refusal = refusalOf(argv);
  if (!refusal) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  refusedInSqlite().push_back({sqlite3_value_int64(argv[6]), std::move(*refusal), false});
  if (sqlite3_value_int(argv[7]) != 0) sqlite3_result_int(context, 0);
  else sqlite3_result_null(context);
}

// orvalis_merge_keep(the same arguments): 1 when the value fits its
// column; else the refusal is noted, and 0 leaves its row out. For the
// points of curves: one point that cannot be read costs that point alone.
void keepFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  std::optional<jet::DbError> refusal = refusalOf(argv);
  if (refusal) refusedInSqlite().push_back({sqlite3_value_int64(argv[6]), std::move(*refusal), true});
  sqlite3_result_int(context, refusal ? 0 : 1);
}

std::string sqlText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// Where a value of a source column (`column`, qualified as the statement
// names it) could be refused by its target column: a text or blob compares
// above every number and a null below it, so no number needs the check; an
// empty value is looked at only where the column needs one. Empty where
// no value could be refused.
std::string refusableWhen(const std::string& column, const jet::ColumnInfo& target, jet::ColumnKind kind) {
  const int size = target.textSize ? *target.textSize : 0;
  std::string test;
  if (kind != jet::ColumnKind::Any) test = column + " >= ''";
  else if (size > 0) test = "length(" + column + ") > " + std::to_string(size);
  if (target.notNull) test = column + " IS NULL" + (test.empty() ? "" : " OR " + test);
  return test;
}

// A call of one of the two checking functions above for that column.
std::string checkCall(const char* function, const std::string& column, const std::string& table,
                      const jet::ColumnInfo& target, jet::ColumnKind kind, const std::string& parent) {
  const int size = target.textSize ? *target.textSize : 0;
  return std::string(function) + "(" + column + ", " + sqlText(table) + ", " + sqlText(target.name) + ", " +
         std::to_string(static_cast<int>(kind)) + ", " + std::to_string(size) + ", d.rowid, " + parent + ", " +
         (target.notNull ? "1" : "0") + ")";
}

// The source column as the copy reads it, checked where its target could
// refuse it.
std::string checkedExpression(const std::string& column, const std::string& table, const jet::ColumnInfo& target,
                              jet::ColumnKind kind, const std::string& parent) {
  const std::string test = refusableWhen(column, target, kind);
  if (test.empty()) return column;
  return "CASE WHEN " + test + " THEN " + checkCall("orvalis_merge_fit", column, table, target, kind, parent) +
         " ELSE " + column + " END";
}

// The same check as a condition that keeps the row only when the value
// fits; empty where no value of the column could be refused.
std::string keptCondition(const std::string& column, const std::string& table, const jet::ColumnInfo& target,
                          jet::ColumnKind kind, const std::string& parent) {
  const std::string test = refusableWhen(column, target, kind);
  if (test.empty()) return {};
  return " AND CASE WHEN " + test + " THEN " + checkCall("orvalis_merge_keep", column, table, target, kind, parent) +
         " ELSE 1 END";
}

// The rows of these tables are the points of curves.
bool holdsPoints(const std::string& table) {
  for (const char* points : {"CurveData", "CrvDistData", "CrvInSrcData", "DSLData", "PolarTestCurveData",
                             "PolarTestDifferenceData"})
    if (names::sameName(table, points)) return true;
  return false;
}

constexpr const char* kHeldSchema = "orvalis_merge_held";

// The parent keys under which rows are held until the end of their unit:
// rows without keys of their own, and the curves of tests.
constexpr std::array<const char*, 6> kHeldParents = {"TstCode", "CurCode", "AudCode", "HitCode", "DSLDataCode",
                                                      "PolarTstCurvesCode"};

}  // namespace

MergeDatabases::MergeDatabases(jet::Connection& source, jet::Connection& current)
    : source(source), current(current), sourceTests(source, current) {
  current.attachUnchanging(source, kSourceSchema);
  sqlite3* handle = current.database().getHandle();
  sqlite3_create_function_v2(handle, "orvalis_merge_in_order", -1, SQLITE_UTF8, nullptr, inOrderFunction, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(handle, "orvalis_merge_fit", 8, SQLITE_UTF8, nullptr, fitFunction, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(handle, "orvalis_merge_keep", 8, SQLITE_UTF8, nullptr, keepFunction, nullptr, nullptr,
                             nullptr);
  // The held parents live in a database of their own in memory: the temporary
  // database is emptied whenever the place of temporary files is changed.
  try {
    current.execute("ATTACH DATABASE ':memory:' AS " + jet::quoteName(kHeldSchema));
    for (const char* parent : kHeldParents) {
      const std::string held = std::string(kHeldSchema) + "." + jet::quoteName(parent);
      // A parent's new key, its source key and the new key of its test; for
      // rows copied with new keys of their own, also the new key of their
      // parent and their row in the source.
      current.execute("CREATE TABLE " + held +
                      " (new INTEGER PRIMARY KEY, old INTEGER, test INTEGER, parent INTEGER, row INTEGER)");
      heldTables_.emplace(parent, held);
      // Emptied after every unit that held rows there: prepared once, not
      // read again each time.
      clearHeld_.emplace(parent, std::make_unique<jet::Statement>(current, "DELETE FROM " + held));
    }
  } catch (...) {
    clearHeld_.clear();
    try {
      if (current.scalar("SELECT count(*) FROM pragma_database_list WHERE name = ?", {jet::Value(kHeldSchema)})
              .asInteger() > 0)
        current.detach(kHeldSchema);
    } catch (const std::exception&) {
    }
    current.detach(kSourceSchema);
    throw;
  }
}

MergeDatabases::~MergeDatabases() {
  holding_.clear();
  copiers_.clear();  // their statements read the source
  inserts_.clear();
  clearHeld_.clear();
  try {
    current.detach(kHeldSchema);
    current.detach(kSourceSchema);
  } catch (const std::exception&) {
    // The connection keeps reading the source until it closes: only read.
  }
}

std::vector<RefusedTest> MergeDatabases::copyHeldRows() {
  std::vector<HeldRefusal> refusedParents;
  std::vector<RefusedTest> refused;
  std::set<std::string> used;  // the parent columns whose tables held rows
  for (ChildRowCopier* copier : holding_) {
    refusedParents.clear();
    if (copier->copyHeld(refusedParents)) {
      used.insert(copier->parentColumn());
      if (!copier->heldKeyColumn().empty()) used.insert(copier->heldKeyColumn());
    }
    if (refusedParents.empty()) continue;
    const std::string& held = heldTables_.at(copier->parentColumn());
    for (HeldRefusal& r : refusedParents) {
      const std::int64_t test =
          current.scalar("SELECT test FROM " + held + " WHERE new = ?", {jet::Value(static_cast<long long>(r.parent))})
              .asInteger();
      // Each point left out is named; a test that fails is named once.
      bool known = false;
      for (const auto& t : refused) known = known || (t.newTest == test && !t.rowLeftOut && !r.rowLeftOut);
      if (!known) refused.push_back({test, std::move(r.refusal), r.rowLeftOut});
    }
  }
  for (const std::string& parent : used) {
    jet::Statement& clear = *clearHeld_.at(parent);
    struct Reset {
      jet::Statement& s;
      ~Reset() { s.reset(); }
    } reset{clear};
    clear.step();
  }
  return refused;
}

void MergeDatabases::forgetHeldRowsOf(std::int64_t newTest) {
  for (const auto& [parent, held] : heldTables_)
    current.execute("DELETE FROM " + held + " WHERE test = ?", {jet::Value(static_cast<long long>(newTest))});
}

bool MergeDatabases::sourceHas(const std::string& table) {
  auto found = sourceTables_.find(table);
  if (found == sourceTables_.end()) found = sourceTables_.emplace(table, source.tableExists(table)).first;
  return found->second;
}

bool MergeDatabases::sourceHasRows(const std::string& table) {
  auto found = sourceRows_.find(table);
  if (found == sourceRows_.end()) {
    const bool rows = sourceHas(table) &&
                      source.scalar("SELECT EXISTS (SELECT 1 FROM " + jet::quoteName(table) + ")").asInteger() != 0;
    found = sourceRows_.emplace(table, rows).first;
  }
  return found->second;
}

ChildRowCopier& MergeDatabases::childCopier(const std::string& table, const std::string& parentColumn,
                                            const std::string& keyColumn, bool inBulk) {
  // The steps name each table and column always alike: the names themselves key the copiers.
  std::string key = table;
  key.append(1, '\x1f').append(parentColumn).append(1, '\x1f').append(keyColumn);
  auto found = copiers_.find(key);
  if (found == copiers_.end()) {
    const auto heldUnder = [this](const std::string& column) {
      const auto heldTable = heldTables_.find(column);
      if (heldTable == heldTables_.end())
        throw jet::DbError(jet::ErrorKind::Other, "No rows are held under '" + column + "'");
      return heldTable->second;
    };
    const bool held = keyColumn.empty() || inBulk;
    found = copiers_
                .emplace(std::move(key), std::make_unique<ChildRowCopier>(
                                             source, current, table, parentColumn, keyColumn,
                                             held ? heldUnder(parentColumn) : std::string(),
                                             inBulk && !keyColumn.empty() ? heldUnder(keyColumn) : std::string()))
                .first;
    if (held) holding_.push_back(found->second.get());
  }
  return *found->second;
}

ChildRowCopier::ChildRowCopier(jet::Connection& source, jet::Connection& current, const std::string& table,
                               const std::string& parentColumn, const std::string& keyColumn, const std::string& held,
                               const std::string& heldKeys)
    : current_(current),
      currentTable_(current.tableInfo(table)),
      keyed_(!keyColumn.empty() && heldKeys.empty()),
      parentColumn_(parentColumn),
      heldKeyColumn_(heldKeys.empty() ? std::string() : keyColumn) {
  const jet::TableInfo sourceTable = source.tableInfo(table);
  // A name SQLite cannot resolve in a double-quoted column would be taken as
  // a text, and the copy would find no rows instead of failing.
  for (const std::string* needed : {&parentColumn, &keyColumn})
    if (!needed->empty() && !sourceTable.find(*needed))
      throw jet::DbError(jet::ErrorKind::NoSuchColumn,
                         "The imported table '" + sourceTable.name + "' has no column '" + *needed + "'.");
  std::vector<std::string> taken{parentColumn};
  if (!keyColumn.empty()) taken.push_back(keyColumn);  // the current table's keys are new
  for (const auto& column : sourceTable.columns) {
    const jet::ColumnInfo* target = currentTable_.find(column.name);
    if (!target) continue;  // a column the current table lacks is dropped
    bool seen = false;
    for (const auto& name : taken) seen = seen || names::sameName(name, target->name);
    if (seen) continue;
    taken.push_back(target->name);
    checked_.push_back({target, jet::columnKindOf(*target), column.name});
  }
  std::string inserted = jet::quoteName(parentColumn), marks = "?";
  for (const auto& c : checked_) {
    inserted += ", " + jet::quoteName(c.target->name);
    marks += ", ?";
  }
  const std::string into = "INSERT INTO main." + jet::quoteName(currentTable_.name) + " (" + inserted + ") ";
  const std::string sourceName = std::string(kSourceSchema) + "." + jet::quoteName(sourceTable.name);
  if (!held.empty())
    hold_ = std::make_unique<jet::Statement>(current,
                                             "INSERT OR IGNORE INTO " + held + " (new, old, test) VALUES (?, ?, ?)");
  if (!heldKeys.empty()) {
    // The rows of all the parents a unit holds, with new keys above the
    // largest the table has had, given in the order the rows were stored:
    // the keys mapped first, for the rows' own held rows, then the rows
    // copied with them. A statement a row, with the table's counter of keys
    // read and written each time, would cost more than the rows.
    const std::string key = jet::quoteName(keyColumn);
    const std::string name = jet::quoteName(currentTable_.name);
    const std::string largest = "coalesce((SELECT max(" + key + ") FROM main." + name + "), 0)";
    const bool counted =
        current.scalar("SELECT count(*) FROM main.sqlite_master WHERE name = 'sqlite_sequence'").asInteger() > 0;
    largestKeyText_ = counted ? "SELECT max(coalesce((SELECT seq FROM main.sqlite_sequence WHERE name = " +
                                    sqlText(currentTable_.name) + "), 0), " + largest + ")"
                              : "SELECT " + largest;
    // The keys follow the largest, held for the while as a row of no
    // parent: a row added without a key gets the next above the largest
    // held, in the order the rows are read (their parents', then their
    // own stored order, which the index on the parent gives as it is).
    startKeys_ = std::make_unique<jet::Statement>(current, "INSERT OR IGNORE INTO " + heldKeys + " (new) VALUES (?1)");
    mapKeys_ = std::make_unique<jet::Statement>(
        current, "INSERT INTO " + heldKeys + " (new, old, test, parent, row) SELECT NULL, d." + key +
                     ", h.test, h.new, d.rowid FROM " + held + " AS h CROSS JOIN " + sourceName + " AS d ON d." +
                     jet::quoteName(parentColumn) + " = h.old ORDER BY h.new, d.rowid");
    endKeys_ = std::make_unique<jet::Statement>(current, "DELETE FROM " + heldKeys + " WHERE new = ?1 AND old IS NULL");
    std::string selected;
    for (const auto& c : checked_)
      selected += ", " + checkedExpression("d." + jet::quoteName(c.sourceName), sourceTable.name, *c.target, c.kind, "k.parent");
    insert_ = std::make_unique<jet::Statement>(
        current, "INSERT INTO main." + name + " (" + key + ", " + inserted + ") SELECT k.new, k.parent" + selected +
                     " FROM " + heldKeys + " AS k CROSS JOIN " + sourceName + " AS d ON d.rowid = k.row WHERE k.new > ?1 "
                     "ORDER BY k.new");
    return;
  }
  if (keyed_) {
    std::string selected = jet::quoteName(keyColumn);
    for (const auto& c : checked_) selected += ", " + jet::quoteName(c.sourceName);
    select_ = std::make_unique<jet::Statement>(source, "SELECT " + selected + " FROM " +
                                                           jet::quoteName(sourceTable.name) + " WHERE " +
                                                           jet::quoteName(parentColumn) + " = ? ORDER BY rowid");
    insert_ = std::make_unique<jet::Statement>(current, into + "VALUES (" + marks + ")");
    return;
  }
  // With no column to copy but the link, the rows are still counted. The
  // held parents are read in the order they were held (their new keys
  // rise), each parent's rows through their index; where that is not their
  // stored order (points stored from the highest frequency down), that
  // parent's rows are added again sorted.
  // A point with a value its column refuses is left out, its curve kept;
  // in other rows the refused value fails its test.
  const bool points = holdsPoints(currentTable_.name);
  std::string selected, sorted, kept, keptSorted;
  for (const auto& c : checked_) {
    const std::string column = "d." + jet::quoteName(c.sourceName);
    if (points) {
      selected += ", " + column;
      sorted += ", " + column;
      kept += keptCondition(column, sourceTable.name, *c.target, c.kind, "h.new");
      keptSorted += keptCondition(column, sourceTable.name, *c.target, c.kind, "?1");
    } else {
      selected += ", " + checkedExpression(column, sourceTable.name, *c.target, c.kind, "h.new");
      sorted += ", " + checkedExpression(column, sourceTable.name, *c.target, c.kind, "?1");
    }
  }
  const std::string parent = "d." + jet::quoteName(parentColumn);
  // The rows read are summed as they go, as the fingerprint of their test
  // sums them: the test's own rows are then not read a second time for it.
  // A point's values are checked there too, with the values in hand: one
  // call a row costs less than a comparison in SQLite for each value.
  std::string read;
  summing_ = checked_.size() <= jet::kRowsFingerprintMostValues;
  if (summing_) {
    read = ", h.old";
    for (const auto& c : checked_) read += ", d." + jet::quoteName(c.sourceName);
    sourceTableName_ = sourceTable.name;
    checkedWhileRead_ = points;
  }
  insert_ = std::make_unique<jet::Statement>(
      current, into + "SELECT h.new" + selected + " FROM " + held + " AS h CROSS JOIN " + sourceName + " AS d ON " +
                   parent + " = h.old WHERE orvalis_merge_in_order(h.new, d.rowid" + read + ")" +
                   (checkedWhileRead_ ? std::string() : kept));
  sortedInsertText_ = into + "SELECT ?1" + sorted + " FROM " + sourceName + " AS d WHERE " + parent +
                      " = (SELECT old FROM " + held + " WHERE new = ?1)" + keptSorted + " ORDER BY d.rowid";
}

void ChildRowCopier::checkKeyedValue(const CheckedColumn& checked, int column) const {
  const int type = select_->columnType(column);
  if (checked.kind == jet::ColumnKind::Any && !(checked.target->textSize && type == SQLITE_TEXT)) return;
  const std::string_view text = type == SQLITE_TEXT || type == SQLITE_BLOB ? select_->columnText(column) : std::string_view();
  const std::int64_t row = select_->column(0).asInteger();
  if (const auto reason = jet::wrongKindOf(checked.kind, type, text))
    throw wrongKind(currentTable_.name, checked.target->name, row, shownValue(type, text.data(), static_cast<int>(text.size())),
                    *reason);
  if (checked.target->textSize && type == SQLITE_TEXT) {
    const std::size_t length = jet::characterCount(text);
    if (length > static_cast<std::size_t>(*checked.target->textSize))
      throw tooLong(currentTable_.name, checked.target->name, row, length, *checked.target->textSize);
  }
}

void ChildRowCopier::copy(std::int64_t sourceParent, std::int64_t newParent, std::int64_t newTest,
                          const Copied& onCopied) {
  const jet::Value parent(static_cast<long long>(newParent));
  const jet::Value source(static_cast<long long>(sourceParent));
  if (!keyed_) {
    struct Reset {
      jet::Statement& s;
      ~Reset() { s.reset(); }
    } reset{*hold_};
    hold_->bind(1, parent);
    hold_->bind(2, source);
    hold_->bind(3, jet::Value(static_cast<long long>(newTest)));
    hold_->step();
    holding_ = true;
    return;
  }
  struct Reset {
    jet::Statement& a;
    jet::Statement& b;
    ~Reset() {
      a.reset();
      b.reset();
    }
  } reset{*select_, *insert_};
  select_->bind(1, source);
  while (select_->step()) {
    insert_->bind(1, parent);
    for (std::size_t i = 0; i < checked_.size(); ++i) {
      const int column = static_cast<int>(i) + 1;  // after the source key
      checkKeyedValue(checked_[i], column);
      insert_->bindColumn(column + 1, *select_, column);
    }
    insert_->step();
    insert_->reset();
    if (onCopied) onCopied(select_->column(0).asInteger(), current_.lastInsertKey());
  }
}

bool ChildRowCopier::copyHeld(std::vector<HeldRefusal>& refused) {
  summed_.clear();
  if (!holding_) return false;
  holding_ = false;
  orderWatch() = OrderWatch{};
  refusedInSqlite().clear();
  const auto step = [](jet::Statement& statement) {
    struct Reset {
      jet::Statement& s;
      ~Reset() { s.reset(); }
    } reset{statement};
    statement.step();
  };
  if (mapKeys_) {
    const jet::Value largest = current_.scalar(largestKeyText_);
    startKeys_->bind(1, largest);
    step(*startKeys_);
    step(*mapKeys_);
    endKeys_->bind(1, largest);
    step(*endKeys_);
    insert_->bind(1, largest);
    step(*insert_);
    for (ChildRowCopier* rows : heldRows_) rows->holding_ = true;
    for (auto& r : refusedInSqlite()) refused.push_back(std::move(r));
    refusedInSqlite().clear();
    return true;
  }
  lastSummed_ = nullptr;
  if (summing_) heldRowsReader() = this;
  struct StopReading {
    ~StopReading() { heldRowsReader() = nullptr; }
  } stopReading;
  step(*insert_);
  heldRowsReader() = nullptr;
  const std::vector<std::int64_t> outOfOrder = std::move(orderWatch().outOfOrder);
  if (!outOfOrder.empty() && !sortedInsert_) sortedInsert_ = std::make_unique<jet::Statement>(current_, sortedInsertText_);
  for (std::int64_t parent : outOfOrder) {
    // The parent's key is new: every row under it was added just now.
    current_.execute("DELETE FROM main." + jet::quoteName(currentTable_.name) + " WHERE " +
                         jet::quoteName(parentColumn_) + " = ?",
                     {jet::Value(static_cast<long long>(parent))});
    std::erase_if(refusedInSqlite(), [parent](const HeldRefusal& r) { return r.parent == parent; });
    sortedInsert_->bind(1, jet::Value(static_cast<long long>(parent)));
    step(*sortedInsert_);
  }
  for (auto& r : refusedInSqlite()) refused.push_back(std::move(r));
  refusedInSqlite().clear();
  return true;
}

bool ChildRowCopier::readHeldRow(std::int64_t parent, std::int64_t rowid, int count, sqlite3_value** values) {
  // A point's values are checked first, as SQLite holds them: the sum below
  // reads a blob as text.
  bool kept = true;
  if (checkedWhileRead_) {
    // As refusableWhen tells SQLite: no number is refused, and no empty
    // value where the column takes none.
    for (std::size_t i = 0; i < checked_.size() && static_cast<int>(i) + 1 < count; ++i) {
      sqlite3_value* value = values[i + 1];
      const int type = sqlite3_value_type(value);
      const CheckedColumn& c = checked_[i];
      if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || (type == SQLITE_NULL && !c.target->notNull)) continue;
      if (auto refusal = refusalOf(value, sourceTableName_, c.target->name, c.kind,
                                   c.target->textSize ? *c.target->textSize : 0, rowid, c.target->notNull)) {
        refusedInSqlite().push_back({parent, std::move(*refusal), true});
        kept = false;
        break;
      }
    }
  }
  const std::int64_t sourceParent = sqlite3_value_int64(values[0]);
  // The rows come parent by parent.
  if (!lastSummed_ || lastSourceParent_ != sourceParent) {
    lastSummed_ = &summed_[sourceParent];
    lastSourceParent_ = sourceParent;
  }
  Summed& summed = *lastSummed_;
  if (summed.rows.rows == 0) summed.newParent = parent;
  else if (summed.newParent != parent) summed.whole = false;
  ++summed.rows.rows;
  summed.rows.sum += jet::rowFingerprintOf(count - 1, values + 1);
  return kept;
}

std::optional<db::SummedRows> ChildRowCopier::rowsSummed(std::int64_t sourceParent) const {
  const auto found = summed_.find(sourceParent);
  if (found == summed_.end() || !found->second.whole) return std::nullopt;
  return found->second.rows;
}

std::optional<db::SummedRows> MergeDatabases::heldRowsSummed(const char* table, const char* parentColumn,
                                                             std::int64_t sourceParent) const {
  std::string key = table;
  key.append(1, '\x1f').append(parentColumn).append(1, '\x1f');
  const auto found = copiers_.find(key);
  return found == copiers_.end() ? std::nullopt : found->second->rowsSummed(sourceParent);
}

std::vector<jet::Field> copiedFields(MergeDatabases& dbs, const std::string& table, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut) {
  return copiedFields(dbs.currentTable(table), row, leftOut);
}

std::vector<jet::Field> copiedFields(const jet::TableInfo& info, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut) {
  std::vector<jet::Field> fields;
  fields.reserve(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string& name = row.names()[i];
    bool skip = false;
    for (auto left : leftOut) skip = skip || names::sameName(name, left);
    if (skip) continue;
    const jet::ColumnInfo* column = info.find(name);
    if (!column) continue;  // a column the current table lacks is dropped
    bool seen = false;
    for (const auto& f : fields) seen = seen || names::sameName(f.name, column->name);
    if (!seen) fields.push_back({column->name, row.at(i)});
  }
  return fields;
}

void setField(std::vector<jet::Field>& fields, std::string_view name, jet::Value value) {
  for (auto& f : fields)
    if (names::sameName(f.name, name)) {
      f.value = std::move(value);
      return;
    }
  fields.push_back({std::string(name), std::move(value)});
}

const jet::Value* fieldValue(const std::vector<jet::Field>& fields, std::string_view name) {
  for (const auto& f : fields)
    if (names::sameName(f.name, name)) return &f.value;
  return nullptr;
}

namespace {

// The fields the current table takes, each refusal kept as the database
// layer's error; each kept field named as the table names its column. A
// text too long for its column is cut to fit, and `cuts` says what was cut.
std::vector<jet::Field> fitted(jet::Connection& current, const jet::TableInfo& info, std::vector<jet::Field> fields,
                               std::int64_t sourceKey, std::vector<jet::DbError>& refused,
                               std::vector<ImportError>& cuts) {
  std::vector<jet::Field> kept;
  kept.reserve(fields.size());
  for (auto& field : fields) {
    const jet::ColumnInfo* column = info.find(field.name);
    if (!column) {
      refused.emplace_back(jet::ErrorKind::NoSuchColumn,
                           "Item not found in this collection: the table " + info.name + " has no column " + field.name);
      continue;
    }
    // A name or identifier is stored as the office stores what people type
    // ("S-1 " is the serial S-1): the copy is found again, and asked about,
    // as the office's own.
    if (field.value.isText() && db::holdsTypedName(info.name, column->name))
      field.value = jet::Value(db::typedName(field.value.asText()));
    const jet::ColumnKind kind = jet::columnKindOf(*column);
    // A date of an older file, kept as it was typed, is a date all the
    // same: it takes the stored form, read as the office's windows wrote it.
    if (kind == jet::ColumnKind::Date && field.value.isText() && jet::wrongKindOf(kind, field.value)) {
      if (const std::string iso = db::storedIsoDate(field.value); !iso.empty()) field.value = jet::Value(iso);
    }
    if (const auto reason = jet::wrongKindOf(kind, field.value)) {
      const std::string text = field.value.asText();
      refused.push_back(wrongKind(info.name, column->name, sourceKey,
                                  shownValue(SQLITE_TEXT, text.data(), static_cast<int>(text.size())), *reason));
      continue;
    }
    try {
      current.checkTextSize(info, *column, field.value);
    } catch (const jet::DbError& e) {
      const CutText cut = cutToSize(column->name, static_cast<std::size_t>(*column->textSize), field.value.asText());
      ImportError error = importErrorOf(e);
      error.description += " in row " + std::to_string(sourceKey) + " of the imported database. " + cutDescription(cut);
      cuts.push_back(std::move(error));
      field.value = jet::Value(cut.kept);
    }
    field.name = column->name;
    kept.push_back(std::move(field));
  }
  return kept;
}

}  // namespace

const jet::TableInfo& MergeDatabases::currentTable(const std::string& table) {
  auto found = currentTables_.find(table);
  if (found == currentTables_.end()) found = currentTables_.emplace(table, current.tableInfo(table)).first;
  return found->second;
}

std::int64_t MergeDatabases::insertRow(const std::string& table, const std::vector<jet::Field>& fields) {
  std::string key = table;
  for (const auto& f : fields) key.append(1, '\x1f').append(f.name);
  auto& insert = inserts_[key];
  if (!insert) {
    std::string columns, marks;
    for (const auto& f : fields) {
      columns += (columns.empty() ? "" : ", ") + jet::quoteName(f.name);
      marks += marks.empty() ? "?" : ", ?";
    }
    const std::string name = jet::quoteName(currentTable(table).name);
    insert = std::make_unique<jet::Statement>(
        current, fields.empty() ? "INSERT INTO main." + name + " DEFAULT VALUES"
                                : "INSERT INTO main." + name + " (" + columns + ") VALUES (" + marks + ")");
  }
  struct Reset {
    jet::Statement& s;
    ~Reset() { s.reset(); }
  } reset{*insert};
  for (std::size_t i = 0; i < fields.size(); ++i) insert->bind(static_cast<int>(i) + 1, fields[i].value);
  insert->step();
  return current.lastInsertKey();
}

std::vector<jet::Field> fittedFields(MergeDatabases& dbs, const std::string& table, std::vector<jet::Field> fields,
                                     std::int64_t sourceKey, std::vector<ImportError>& refused) {
  return fittedFields(dbs.current, dbs.currentTable(table), std::move(fields), sourceKey, refused);
}

std::vector<jet::Field> fittedFields(jet::Connection& current, const jet::TableInfo& info,
                                     std::vector<jet::Field> fields, std::int64_t sourceKey,
                                     std::vector<ImportError>& refused) {
  std::vector<jet::DbError> errors;
  fields = fitted(current, info, std::move(fields), sourceKey, errors, refused);
  for (const auto& e : errors) refused.push_back(importErrorOf(e));
  return fields;
}

std::int64_t insertLeavingOutRefused(MergeDatabases& dbs, const std::string& table, std::vector<jet::Field> fields,
                                     std::int64_t sourceKey, std::vector<ImportError>& refused) {
  return dbs.insertRow(table, fittedFields(dbs, table, std::move(fields), sourceKey, refused));
}

std::int64_t insertWhole(MergeDatabases& dbs, const std::string& table, std::vector<jet::Field> fields,
                         std::int64_t sourceKey) {
  std::vector<jet::DbError> refused;
  std::vector<ImportError> cuts;
  fields = fitted(dbs.current, dbs.currentTable(table), std::move(fields), sourceKey, refused, cuts);
  if (!refused.empty()) throw refused.front();
  for (const auto& cut : cuts) reportError(cut, {}, ".");
  return dbs.insertRow(table, fields);
}

std::optional<std::int64_t> codeOf(const jet::Value& value) {
  if (value.isInteger()) return value.asInteger();
  if (value.isReal() && std::floor(value.asReal()) == value.asReal()) return static_cast<std::int64_t>(value.asReal());
  if (value.isText()) {
    const std::string text = value.asText();
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
      const long long number = std::stoll(text, &used);
      if (used == text.size()) return number;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

jet::Value mappedOrNull(std::int64_t answer) { return answer > 0 ? jet::Value(static_cast<long long>(answer)) : jet::Value(); }

}  // namespace orvalis::import::merge
