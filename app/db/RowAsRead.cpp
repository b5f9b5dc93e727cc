/*
 * Holds one row in memory and sets it against the database on demand. The first read, the
 * comparison and the re-read all fetch by key through storedRow, which ignores the delete flag, so
 * the callers that care test it themselves. An object without a row answers null, Unchanged or
 * nothing and runs no query.
 */
#include "db/RowAsRead.h"

#include "textcase/NameCase.h"

namespace orvalis::db {

namespace {

std::optional<jet::Row> storedRow(jet::Connection& db, const std::string& table, const std::string& keyColumn,
                                  std::int64_t key) {
  // Table and key names come from the program's own record definitions,
  // never from input; the key is bound.
  auto rows = db.query("SELECT * FROM " + table + " WHERE " + keyColumn + " = ?", {jet::Value(key)});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

}  // namespace

RowAsRead::RowAsRead(std::string table, std::string keyColumn, std::string deleteFlag, jet::Row row)
    : table_(std::move(table)), keyColumn_(std::move(keyColumn)), deleteFlag_(std::move(deleteFlag)) {
  // The key is taken out before the row is moved into row_.
  key_ = row[keyColumn_].asInteger();
  row_ = std::move(row);
}

std::optional<RowAsRead> RowAsRead::read(jet::Connection& db, std::string table, std::string keyColumn,
                                         std::string deleteFlag, std::int64_t key) {
  auto row = storedRow(db, table, keyColumn, key);
  if (!row) return std::nullopt;
  return RowAsRead(std::move(table), std::move(keyColumn), std::move(deleteFlag), std::move(*row));
}

jet::Value RowAsRead::operator[](std::string_view column) const {
  if (!row_) return {};
  // The first match wins: where a join brings a second column of the same name, the earlier one
  // answers.
  for (std::size_t i = 0; i < row_->size(); ++i)
    if (names::sameName(row_->names()[i], column)) return row_->at(i);
  return {};
}

jet::Field RowAsRead::field(std::string column, bool changed, jet::Value entered) const {
  // Without a row there is no value to keep, so the entered one is used even when unchanged.
  if (changed || !row_) return {std::move(column), std::move(entered)};
  jet::Value asRead = (*this)[column];
  return {std::move(column), std::move(asRead)};
}

RowAsRead::Now RowAsRead::compareWithStored(jet::Connection& db) const {
  if (!row_) return Now::Unchanged;
  const auto now = storedRow(db, table_, keyColumn_, key_);
  if (!now || (!deleteFlag_.empty() && (*now)[deleteFlag_].asBool())) return Now::Removed;
  // Walks the stored row's columns, so a joined column held only here is passed over, while a
  // stored column not held here compares as null.
  for (std::size_t i = 0; i < now->size(); ++i) {
    // Value equality holds the kind too: 5 and "5", or '' and NULL, differ.
    if (!(now->at(i) == (*this)[now->names()[i]])) return Now::Changed;
  }
  return Now::Unchanged;
}

std::optional<RowAsRead> RowAsRead::readAgain(jet::Connection& db) const {
  if (!row_) return std::nullopt;
  auto again = read(db, table_, keyColumn_, deleteFlag_, key_);
  // read also returns a row hidden by its flag, so it is dropped here.
  if (again && !deleteFlag_.empty() && (*again)[deleteFlag_].asBool()) return std::nullopt;
  return again;
}

}  // namespace orvalis::db
