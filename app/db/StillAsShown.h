// What a window showed when the operator gave a command that writes because
// of it: "this aid is Ann's" when he takes it from Ann, "Ann is a client"
// when he books a payment for her, "this charge reads 20.00" when he deletes
// it. Another workstation may have changed any of it since the window read
// it. The command names here what it takes as given, and checks it inside
// its own transaction just before it writes, so that nothing can come
// between the check and the write; when something no longer holds, the
// command writes nothing and says what happened. Every such command of the
// office windows checks through this one class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/RowAsRead.h"
#include "jet/Connection.h"

namespace orvalis::db {

class StillAsShown {
 public:
  // One thing taken as given that no longer holds.
  struct Departure {
    enum class How { Removed, Changed };
    How how = How::Changed;
    std::string record;    // what the command calls the record: "client", "hearing aid"
    std::int64_t key = 0;  // the record's key
    std::size_t index = 0; // which of the things given, in the order they were named
  };

  // The record with that key is there and, where its table hides rows by a
  // yes/no flag (`deleteFlag`, empty where rows are removed outright), not
  // hidden.
  StillAsShown& live(std::string record, std::string table, std::string keyColumn, std::string deleteFlag,
                     std::int64_t key);
  // The record's column holds `value` (null included, and of the same kind:
  // 0 is not null). Removed when the record has gone.
  StillAsShown& holds(std::string record, std::string table, std::string keyColumn, std::int64_t key,
                      std::string column, jet::Value value);
  // Every column of the record holds what was read (RowAsRead); an empty
  // row (a record not stored yet) is taken as holding.
  StillAsShown& unchanged(std::string record, RowAsRead row);
  // The rows of `table` whose `column` holds `value` are exactly those
  // with the `keys` given, no more and no fewer (the aids of a model that
  // a delete takes with it). Changed otherwise, with the key `value`.
  StillAsShown& exactly(std::string record, std::string table, std::string keyColumn, std::string column,
                        std::int64_t value, std::vector<std::int64_t> keys);

  bool empty() const { return given_.empty(); }
  std::size_t size() const { return given_.size(); }

  // The first thing named that no longer holds; nothing when all do. Run it
  // in the transaction that writes. Table and column names come from the
  // program, never from input; every value is bound. Throws jet::DbError.
  std::optional<Departure> firstDeparture(jet::Connection& db) const;

 private:
  enum class Kind { Live, Holds, Unchanged, Exactly };
  struct Given {
    Kind kind = Kind::Live;
    std::string record, table, keyColumn, column, deleteFlag;
    std::int64_t key = 0;
    jet::Value value;
    RowAsRead row;
    std::vector<std::int64_t> keys;
  };
  Given& add(Kind kind, std::string record, std::string table, std::string keyColumn, std::int64_t key);
  std::vector<Given> given_;
};

}  // namespace orvalis::db
