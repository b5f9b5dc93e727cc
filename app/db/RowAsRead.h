// A row of one office table as a window read it. A save keeps it for two
// things: every field the operator left alone is written back exactly as it
// was read (a NULL stays NULL, an empty text stays empty, an old date text
// stays as typed), and before it writes, the save can tell whether another
// workstation has changed or removed the row in the meantime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jet/Connection.h"

namespace orvalis::db {

class RowAsRead {
 public:
  RowAsRead() = default;
  // `row` holds every column of `table` (it may hold joined or computed
  // columns beside them, which are not compared). `deleteFlag` names the
  // yes/no column that hides a row; empty where rows are removed outright.
  RowAsRead(std::string table, std::string keyColumn, std::string deleteFlag, jet::Row row);
  // Reads the row with that key now; nothing when there is none. Throws jet::DbError.
  static std::optional<RowAsRead> read(jet::Connection& db, std::string table, std::string keyColumn,
                                       std::string deleteFlag, std::int64_t key);

  bool empty() const { return !row_.has_value(); }
  std::int64_t key() const { return key_; }
  // The value read for a column (names without regard to case); null for a
  // column the row does not hold.
  jet::Value operator[](std::string_view column) const;

  // The field a save writes for a column: what the operator entered when he
  // changed the field, else the value exactly as it was read.
  jet::Field field(std::string column, bool changed, jet::Value entered) const;

  enum class Now { Unchanged, Changed, Removed };
  // How the stored row stands against this one: Removed when it is gone or
  // hidden by its delete flag since; Changed when any of the table's columns
  // holds another value, or the same value as another kind, than was read.
  // Throws jet::DbError.
  Now compareWithStored(jet::Connection& db) const;
  // The stored row as it is now, in place of this one (nothing when removed).
  std::optional<RowAsRead> readAgain(jet::Connection& db) const;

 private:
  std::string table_, keyColumn_, deleteFlag_;
  std::int64_t key_ = 0;
  std::optional<jet::Row> row_;
};

}  // namespace orvalis::db
