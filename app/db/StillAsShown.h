// What a window showed when the operator gave a command that writes because
// of it: "this aid is Ann's" when he takes it from Ann, "Ann is a client"
// when he books a payment for her, "this charge reads 20.00" when he deletes
// it. Another workstation may have changed any of it since the window read
// it. The command names here what it takes as given, and checks it inside
// its own transaction just before it writes, so that nothing can come
// between the check and the write; when something no longer holds, the
// command writes nothing and says what happened. Every such command (the
// office windows', the test windows' saves, the test menu's delete) checks
// through this one class and `actOnStillAsShown`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include "jet/CallPlace.h"
#include <string>
#include <vector>

#include "db/RecordRows.h"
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
  // The record's `column` names `owner` as the one it belongs to; none
  // (nullopt) is held by null, 0 and empty text alike, as older files keep
  // "no owner" in any of them. Removed when the record has gone.
  StillAsShown& ownedBy(std::string record, std::string table, std::string keyColumn, std::int64_t key,
                        std::string column, std::optional<std::int64_t> owner);
  // Every column of the record holds what was read (RowAsRead); an empty
  // row (a record not stored yet) is taken as holding.
  StillAsShown& unchanged(std::string record, RowAsRead row);
  // The rows of `table` whose `column` holds `value` are exactly those
  // with the `keys` given, no more and no fewer (the aids of a model that
  // a delete takes with it). Changed otherwise, with the key `value`.
  StillAsShown& exactly(std::string record, std::string table, std::string keyColumn, std::string column,
                        std::int64_t value, std::vector<std::int64_t> keys);
  // The same for the keys a program-written query yields ("SELECT TstCode
  // FROM Test WHERE CliCode = ?", its one mark bound to `value`).
  StillAsShown& exactly(std::string record, std::string select, std::int64_t value, std::vector<std::int64_t> keys);
  // The same with every mark of the query bound to its value in `params`:
  // the records a question was asked about ("the clients named Ann Lee").
  StillAsShown& exactly(std::string record, std::string select, jet::Params params, std::vector<std::int64_t> keys);
  // The rows of the kind `record.rows[index]` under the record with `key`
  // (and every kind below them) hold what `print` says they held.
  StillAsShown& sameRows(std::string recordName, const RowKind& record, std::size_t index, std::int64_t key,
                         KindFingerprint print);

  // Everything `more` takes as given, after what this takes.
  StillAsShown& then(const StillAsShown& more);

  bool empty() const { return given_.empty(); }
  std::size_t size() const { return given_.size(); }

  // The first thing named that no longer holds; nothing when all do. Run it
  // in the transaction that writes. Table and column names come from the
  // program, never from input; every value is bound. Throws jet::DbError.
  std::optional<Departure> firstDeparture(jet::Connection& db) const;

 private:
  enum class Kind { Live, Holds, OwnedBy, Unchanged, Exactly, Rows };
  struct Given {
    Kind kind = Kind::Live;
    std::string record, table, keyColumn, column, deleteFlag, select;
    std::int64_t key = 0;
    jet::Value value;
    RowAsRead row;
    std::vector<std::int64_t> keys;
    jet::Params params;  // Exactly: the query's values
    std::shared_ptr<const RowKind> rows;
    std::size_t index = 0;
    KindFingerprint print;
  };
  Given& add(Kind kind, std::string record, std::string table, std::string keyColumn, std::int64_t key);
  std::vector<Given> given_;
};

using Departure = StillAsShown::Departure;

struct Acted {
  bool written = false;                 // `write` ran and was committed
  std::optional<Departure> departure;   // what no longer held; nothing written
};

// The keys the query yields now, in key order: what `exactly` takes as
// given when the command asks its question. Throws jet::DbError.
std::vector<std::int64_t> keysFound(jet::Connection& db, const std::string& select, const jet::Params& params);

// Runs `write` in one transaction when everything `shown` takes as given
// still holds, checked inside it; otherwise nothing is written and the
// departure comes back for the command to tell and to show the records as
// stored. `write` returns false to refuse, which rolls back. Every question
// and refusal is put before this is called, with what its answer rests on
// named in `shown`: `write` runs while the office is held for this program
// alone and never waits for a person. Database errors are thrown, with
// nothing written.
Acted actOnStillAsShown(jet::Connection& db, const StillAsShown& shown, const std::function<bool()>& write,
                        jet::CallPlace caller = jet::CallPlace::here());

// "Another user has deleted this <record> since it was shown here, so
// <notDone>." (or "changed"), with `after` behind it; the box titled
// "Deleted by Another User" or "Changed by Another User". Said as a record's
// failure (shell/RecordFailures.h): a run that holds the office keeps the
// words for after its transaction.
std::string departureText(const Departure& departure, const std::string& notDone, const std::string& after = {});
void tellDeparture(const Departure& departure, const std::string& notDone, const std::string& after = {});

// The box of a command refused because another user changed or deleted
// the individual aid it acts on: what the aid is now (whose it is, or
// that it belongs to no client) above the departure's words.
void tellAidChanged(jet::Connection& db, std::int64_t cliAidCode, const std::string& notDone,
                    const std::string& after = {});

// What the commands take as given most often: the client a record is
// written under is still a client (stored and not deleted), the individual
// aid one is written under is still stored and still belongs to the client
// it was shown with (none: to no client), the model a new aid is of.
StillAsShown& stillAClient(StillAsShown& shown, std::int64_t cliCode);
StillAsShown& stillAnAid(StillAsShown& shown, std::int64_t cliAidCode);
StillAsShown& stillOwnedBy(StillAsShown& shown, std::int64_t cliAidCode, std::optional<std::int64_t> cliCode);
StillAsShown& stillAModel(StillAsShown& shown, std::int64_t aidCode);

// The rows that hang on a record and that its delete takes, frees or
// leaves on it (RecordRows.h: a client's aids, tests with their curves,
// services and payments), read now, each kind named to `shown` as holding
// exactly that: read when the command asks its question and checked when
// it writes, so that a row another workstation added, changed or removed
// meanwhile (an aid sold to the client or corrected, a curve added to her
// test, a payment booked on her) stops the command, which then says what
// changed: "<recordName> (<what>)". Throws jet::DbError.
StillAsShown& stillTheSameRows(StillAsShown& shown, jet::Connection& db, const std::string& recordName,
                               const RowKind& record, std::int64_t key);

inline constexpr const char* kOtherUserTitle = "Changed by Another User";
inline constexpr const char* kDeletedByOtherUserTitle = "Deleted by Another User";

}  // namespace orvalis::db
