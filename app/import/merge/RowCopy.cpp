#include "import/merge/RowCopy.h"

#include <algorithm>
#include <cmath>

#include "import/common/RowInsert.h"
#include "import/merge/MergeState.h"
#include "jet/DbError.h"
#include "jet/SchemaCatalogue.h"

namespace orvalis::import::merge {

namespace {
// Rows added by one statement: a whole curve of the usual 80 points.
constexpr std::size_t kBatchRows = 100;
}  // namespace

bool MergeDatabases::sourceHas(const std::string& table) {
  const std::string key = jet::lowerName(table);
  auto found = sourceTables_.find(key);
  if (found == sourceTables_.end()) found = sourceTables_.emplace(key, source.tableExists(table)).first;
  return found->second;
}

ChildRowCopier& MergeDatabases::childCopier(const std::string& table, const std::string& parentColumn,
                                            const std::string& keyColumn) {
  const std::string key = jet::lowerName(table) + "." + jet::lowerName(parentColumn) + "." + jet::lowerName(keyColumn);
  auto found = copiers_.find(key);
  if (found == copiers_.end())
    found = copiers_
                .emplace(key, std::make_unique<ChildRowCopier>(source, current, table, parentColumn, keyColumn))
                .first;
  return *found->second;
}

ChildRowCopier::ChildRowCopier(jet::Connection& source, jet::Connection& current, const std::string& table,
                               const std::string& parentColumn, const std::string& keyColumn)
    : current_(current), currentTable_(current.tableInfo(table)), keyed_(!keyColumn.empty()) {
  const jet::TableInfo sourceTable = source.tableInfo(table);
  // A name SQLite cannot resolve in a double-quoted column would be taken as
  // a text, and the copy would find no rows instead of failing.
  for (const std::string* needed : {&parentColumn, &keyColumn})
    if (!needed->empty() && !sourceTable.find(*needed))
      throw jet::DbError(jet::ErrorKind::NoSuchColumn,
                         "The imported table '" + sourceTable.name + "' has no column '" + *needed + "'.");
  std::string selected = keyed_ ? jet::quoteName(keyColumn) : std::string();
  std::string inserted = jet::quoteName(parentColumn), marks = "?";
  std::vector<std::string> taken{parentColumn};
  if (keyed_) taken.push_back(keyColumn);  // the current table gives its own keys
  for (const auto& column : sourceTable.columns) {
    const jet::ColumnInfo* target = currentTable_.find(column.name);
    if (!target) continue;  // a column the current table lacks is dropped
    bool seen = false;
    for (const auto& name : taken) seen = seen || jet::sameName(name, target->name);
    if (seen) continue;
    taken.push_back(target->name);
    selected += (selected.empty() ? "" : ", ") + jet::quoteName(column.name);
    inserted += ", " + jet::quoteName(target->name);
    marks += ", ?";
    sized_.push_back(target->textSize ? target : nullptr);
  }
  // With no column to copy but the link, the rows are still counted. Rows
  // without a key of their own are put in stored order here rather than by
  // SQLite: their index orders them otherwise (points by frequency), and a
  // sort of its own for each curve would cost more than reading it.
  const std::string where = " FROM " + jet::quoteName(sourceTable.name) + " WHERE " + jet::quoteName(parentColumn) + " = ?";
  if (keyed_)
    select_ = std::make_unique<jet::Statement>(source, "SELECT " + selected + where + " ORDER BY rowid");
  else
    select_ = std::make_unique<jet::Statement>(source, "SELECT rowid" + (selected.empty() ? "" : ", " + selected) + where);
  insertHead_ = "INSERT INTO " + jet::quoteName(currentTable_.name) + " (" + inserted + ") VALUES ";
  rowMarks_ = "(" + marks + ")";
  insert_ = std::make_unique<jet::Statement>(current, insertHead_ + rowMarks_);
  if (!keyed_) {
    // Well inside the fewest values one statement may bind (999).
    const std::size_t values = sized_.size() + 1;
    batchRows_ = std::max<std::size_t>(1, std::min<std::size_t>(kBatchRows, 999 / values));
  }
}

jet::Statement& ChildRowCopier::insertOf(std::size_t rows) {
  if (rows == 1) return *insert_;
  auto& statement = batchInserts_[rows];
  if (!statement) {
    std::string sql = insertHead_ + rowMarks_;
    for (std::size_t r = 1; r < rows; ++r) sql += ", " + rowMarks_;
    statement = std::make_unique<jet::Statement>(current_, sql);
  }
  return *statement;
}

void ChildRowCopier::insertHeld(const HeldRow* rows, std::size_t count, std::int64_t newParent) {
  jet::Statement& insert = insertOf(count);
  struct Reset {
    jet::Statement& s;
    ~Reset() { s.reset(); }
  } reset{insert};
  const std::size_t width = sized_.size();
  const jet::Value parent(static_cast<long long>(newParent));
  int index = 1;
  for (std::size_t r = 0; r < count; ++r) {
    insert.bind(index++, parent);
    for (std::size_t i = 0; i < width; ++i) insert.bindHeld(index++, held_[rows[r].first * width + i]);
  }
  insert.step();
}

int ChildRowCopier::copyHeldRows(std::int64_t newParent) {
  // All rows of the parent are read and checked first, then added in stored
  // order a batch at a time: a refused text adds none of them.
  const std::size_t width = sized_.size();
  order_.clear();
  while (select_->step()) {
    const std::size_t slot = order_.size();
    if (held_.size() < (slot + 1) * width) held_.resize((slot + 1) * width);
    for (std::size_t i = 0; i < width; ++i) {
      const int column = static_cast<int>(i) + 1;  // after the rowid
      if (sized_[i] && select_->columnIsText(column))
        current_.checkTextSize(currentTable_, *sized_[i], jet::Value(std::string(select_->columnText(column))));
      select_->hold(column, held_[slot * width + i]);
    }
    order_.emplace_back(slot, select_->column(0).asInteger());
  }
  const auto byStoredOrder = [](const HeldRow& a, const HeldRow& b) { return a.second < b.second; };
  if (!std::is_sorted(order_.begin(), order_.end(), byStoredOrder))
    std::sort(order_.begin(), order_.end(), byStoredOrder);
  for (std::size_t done = 0; done < order_.size(); done += batchRows_)
    insertHeld(order_.data() + done, std::min(batchRows_, order_.size() - done), newParent);
  return static_cast<int>(order_.size());
}

int ChildRowCopier::copy(std::int64_t sourceParent, std::int64_t newParent, const Copied& onCopied) {
  struct Reset {
    jet::Statement& a;
    jet::Statement& b;
    ~Reset() {
      a.reset();
      b.reset();
    }
  } reset{*select_, *insert_};
  select_->bind(1, jet::Value(static_cast<long long>(sourceParent)));
  if (!keyed_) return copyHeldRows(newParent);
  const int first = 1;  // the copied columns follow the source key
  int copied = 0;
  while (select_->step()) {
    insert_->bind(1, jet::Value(static_cast<long long>(newParent)));
    for (std::size_t i = 0; i < sized_.size(); ++i) {
      const int column = first + static_cast<int>(i);
      if (sized_[i] && select_->columnIsText(column))
        current_.checkTextSize(currentTable_, *sized_[i], jet::Value(std::string(select_->columnText(column))));
      insert_->bindColumn(static_cast<int>(i) + 2, *select_, column);
    }
    insert_->step();
    insert_->reset();
    ++copied;
    if (keyed_ && onCopied) onCopied(select_->column(0).asInteger(), current_.lastInsertKey());
  }
  return copied;
}

std::vector<jet::Field> copiedFields(jet::Connection& current, std::string_view table, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut) {
  const jet::TableInfo info = current.tableInfo(table);
  std::vector<jet::Field> fields;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string& name = row.names()[i];
    bool skip = false;
    for (auto left : leftOut) skip = skip || jet::sameName(name, left);
    if (skip) continue;
    const jet::ColumnInfo* column = info.find(name);
    if (!column) continue;  // a column the current table lacks is dropped
    bool seen = false;
    for (const auto& f : fields) seen = seen || jet::sameName(f.name, column->name);
    if (!seen) fields.push_back({column->name, row.at(i)});
  }
  return fields;
}

void setField(std::vector<jet::Field>& fields, std::string_view name, jet::Value value) {
  for (auto& f : fields)
    if (jet::sameName(f.name, name)) {
      f.value = std::move(value);
      return;
    }
  fields.push_back({std::string(name), std::move(value)});
}

const jet::Value* fieldValue(const std::vector<jet::Field>& fields, std::string_view name) {
  for (const auto& f : fields)
    if (jet::sameName(f.name, name)) return &f.value;
  return nullptr;
}

std::int64_t insertLeavingOutRefused(jet::Connection& current, std::string_view table, std::vector<jet::Field> fields,
                                     std::optional<ImportError>& refused) {
  return import::insertLeavingOutRefused(current, table, std::move(fields),
                                         [&refused](const jet::DbError& e) { refused = importErrorOf(e); });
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
