/*
 * Gathers what a command takes as given in a list of entries, then compares them with the database
 * in the order they were added, stopping at the first that no longer holds. Methods such as live,
 * holds and exactly each store one entry and return the object, so calls chain; they read nothing
 * from the database. actOnStillAsShown runs that comparison and the command's write in one
 * transaction, and a departure it returns goes to the tell functions to be put into words. The
 * helpers at the end name the tables and columns of the common cases.
 */
#include "db/StillAsShown.h"

#include <algorithm>

#include "db/AidOwnerNow.h"
#include "jet/Transaction.h"
#include "shell/RecordFailures.h"

namespace orvalis::db {

// The reference points into the vector, so it is good only until the next entry is added; each
// caller fills in its remaining fields at once.
StillAsShown::Given& StillAsShown::add(Kind kind, std::string record, std::string table, std::string keyColumn,
                                       std::int64_t key) {
  Given& g = given_.emplace_back();
  g.kind = kind;
  g.record = std::move(record);
  g.table = std::move(table);
  g.keyColumn = std::move(keyColumn);
  g.key = key;
  return g;
}

StillAsShown& StillAsShown::live(std::string record, std::string table, std::string keyColumn,
                                 std::string deleteFlag, std::int64_t key) {
  add(Kind::Live, std::move(record), std::move(table), std::move(keyColumn), key).deleteFlag = std::move(deleteFlag);
  return *this;
}

StillAsShown& StillAsShown::holds(std::string record, std::string table, std::string keyColumn, std::int64_t key,
                                  std::string column, jet::Value value) {
  Given& g = add(Kind::Holds, std::move(record), std::move(table), std::move(keyColumn), key);
  g.column = std::move(column);
  g.value = std::move(value);
  return *this;
}

StillAsShown& StillAsShown::ownedBy(std::string record, std::string table, std::string keyColumn, std::int64_t key,
                                    std::string column, std::optional<std::int64_t> owner) {
  Given& g = add(Kind::OwnedBy, std::move(record), std::move(table), std::move(keyColumn), key);
  g.column = std::move(column);
  // With no owner the value stays null, which firstDeparture reads back as nullopt.
  if (owner) g.value = jet::Value(*owner);
  return *this;
}

StillAsShown& StillAsShown::unchanged(std::string record, RowAsRead row) {
  // The key is read before the row is moved into the entry. Table and key column stay empty, since
  // the row makes its own comparison.
  const std::int64_t key = row.key();
  add(Kind::Unchanged, std::move(record), {}, {}, key).row = std::move(row);
  return *this;
}

StillAsShown& StillAsShown::exactly(std::string record, std::string table, std::string keyColumn,
                                    std::string column, std::int64_t value, std::vector<std::int64_t> keys) {
  // The names are joined into the query's text and only the value is bound, so the names must come
  // from the program. All three forms of `exactly` end in the one taking Params.
  return exactly(std::move(record), "SELECT " + keyColumn + " FROM " + table + " WHERE " + column + " = ?", value,
                 std::move(keys));
}

StillAsShown& StillAsShown::exactly(std::string record, std::string select, std::int64_t value,
                                    std::vector<std::int64_t> keys) {
  return exactly(std::move(record), std::move(select), jet::Params{jet::Value(value)}, std::move(keys));
}

StillAsShown& StillAsShown::exactly(std::string record, std::string select, jet::Params params,
                                    std::vector<std::int64_t> keys) {
  // The key serves only to report a departure: a single integer parameter gives it, so {7} reports
  // 7, while a text or several parameters report 0.
  const std::int64_t key = params.size() == 1 && params.front().isInteger() ? params.front().asInteger() : 0;
  Given& g = add(Kind::Exactly, std::move(record), {}, {}, key);
  g.select = std::move(select);
  g.params = std::move(params);
  // Sorted as keysFound sorts, so order makes no difference: 5, 3 given matches 3, 5 found.
  // Repeats do count: 3, 3 does not match a single 3.
  std::sort(keys.begin(), keys.end());
  g.keys = std::move(keys);
  return *this;
}

StillAsShown& StillAsShown::sameRows(std::string recordName, const RowKind& record, std::size_t index,
                                     std::int64_t key, KindFingerprint print) {
  Given& g = add(Kind::Rows, std::move(recordName), {}, {}, key);
  // The entry holds its own copy of the description, so the caller's may go out of scope; copies
  // of the entry share it.
  g.rows = std::make_shared<const RowKind>(record);
  g.index = index;
  g.print = std::move(print);
  return *this;
}

StillAsShown& StillAsShown::then(const StillAsShown& more) {
  // The added entries are numbered on from those here: with two already held, the first of `more`
  // is reported as index 2.
  given_.insert(given_.end(), more.given_.begin(), more.given_.end());
  return *this;
}

// The query's first column must be the key, as it is the one read from each row.
std::vector<std::int64_t> keysFound(jet::Connection& db, const std::string& select, const jet::Params& params) {
  std::vector<std::int64_t> keys;
  for (const jet::Row& r : db.query(select, params)) keys.push_back(r.at(0).asInteger());
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::optional<StillAsShown::Departure> StillAsShown::firstDeparture(jet::Connection& db) const {
  using How = Departure::How;
  for (std::size_t i = 0; i < given_.size(); ++i) {
    const Given& g = given_[i];
    std::optional<How> how;
    switch (g.kind) {
      case Kind::Live: {
        // A table without a flag selects the constant 0: a row comes back while the record exists,
        // and reads as not deleted. A missing row and a set flag both count as Removed.
        const std::string flag = g.deleteFlag.empty() ? std::string("0") : g.deleteFlag;
        const auto rows =
            db.query("SELECT " + flag + " FROM " + g.table + " WHERE " + g.keyColumn + " = ?", {jet::Value(g.key)});
        if (rows.empty() || rows.front().at(0).asBool()) how = How::Removed;
        break;
      }
      case Kind::Holds: {
        const auto rows = db.query("SELECT " + g.column + " FROM " + g.table + " WHERE " + g.keyColumn + " = ?",
                                   {jet::Value(g.key)});
        if (rows.empty()) how = How::Removed;
        else if (!(rows.front().at(0) == g.value)) how = How::Changed;
        break;
      }
      case Kind::OwnedBy: {
        const auto rows = db.query("SELECT " + g.column + " FROM " + g.table + " WHERE " + g.keyColumn + " = ?",
                                   {jet::Value(g.key)});
        // Both sides are compared as optional owners, not as raw values as in Holds, so the
        // different stored forms of "no owner" do not count as a change.
        const std::optional<std::int64_t> shownOwner =
            g.value.isNull() ? std::optional<std::int64_t>() : g.value.asInteger();
        if (rows.empty()) how = How::Removed;
        else if (storedOwner(rows.front().at(0)) != shownOwner) how = How::Changed;
        break;
      }
      case Kind::Unchanged:
        switch (g.row.compareWithStored(db)) {
          case RowAsRead::Now::Removed: how = How::Removed; break;
          case RowAsRead::Now::Changed: how = How::Changed; break;
          case RowAsRead::Now::Unchanged: break;
        }
        break;
      case Kind::Exactly:
        // A key gone from the result or a new one in it is reported as Changed, not Removed,
        // because the entry is about the set and not about one record.
        if (keysFound(db, g.select, g.params) != g.keys) how = How::Changed;
        break;
      case Kind::Rows:
        if (fingerprintOf(db, *g.rows, g.index, g.key) != g.print) how = How::Changed;
        break;
    }
    if (how) {
      // The kind of row is added to the name, so the message can say which rows under the record
      // differ, as in "client (payments)".
      const std::string record =
          g.kind == Kind::Rows ? g.record + " (" + g.rows->rows.at(g.index).what + ")" : g.record;
      return Departure{*how, record, g.key, i};
    }
  }
  return std::nullopt;
}

Acted actOnStillAsShown(jet::Connection& db, const StillAsShown& shown, const std::function<bool()>& write,
                        jet::CallPlace caller) {
  Acted acted;
  // Opened before the check, so that the check and the write see the same state. Returning without
  // a commit, on a departure or when `write` refuses, leaves nothing written.
  jet::Transaction transaction(db, caller);
  acted.departure = shown.firstDeparture(db);
  if (acted.departure || !write()) return acted;
  transaction.commit();
  // Set after the commit has returned, so a commit that throws is not reported as written. With
  // `written` false, an empty departure means `write` itself refused.
  acted.written = true;
  return acted;
}

std::string departureText(const Departure& departure, const std::string& notDone, const std::string& after) {
  const char* what = departure.how == Departure::How::Removed ? "deleted" : "changed";
  // The full stop is added here, so `notDone` comes without one; `after` follows it directly and
  // must bring its own leading blank or line break.
  return std::string("Another user has ") + what + " this " + departure.record + " since it was shown here, so " +
         notDone + "." + after;
}

void tellDeparture(const Departure& departure, const std::string& notDone, const std::string& after) {
  sayRecordFailure(departureText(departure, notDone, after), BoxIcon::Exclamation,
                   departure.how == Departure::How::Removed ? kDeletedByOtherUserTitle : kOtherUserTitle);
}

void tellAidChanged(jet::Connection& db, std::int64_t cliAidCode, const std::string& notDone,
                    const std::string& after) {
  Departure departure{Departure::How::Changed, "hearing aid", cliAidCode, 0};
  std::string whose;
  // The aid is read again to say whose it is now. If that read fails, the box still appears with
  // the plain "changed" words; if the aid is gone, the departure becomes Removed, which alters
  // both words and title. An owner of 0 counts as no client, like null.
  try {
    const AidClient now = aidClient(db, cliAidCode);
    if (!now.exists) departure.how = Departure::How::Removed;
    else if (now.cliCode && *now.cliCode != 0) whose = " This Aid is already belong to '" + now.ownerName + "' \n\n";
    else whose = "This Aid belongs to no client now.\n\n";
  } catch (const jet::DbError&) {
  }
  sayRecordFailure(whose + departureText(departure, notDone, after), BoxIcon::Exclamation,
                   departure.how == Departure::How::Removed ? kDeletedByOtherUserTitle : kOtherUserTitle);
}

StillAsShown& stillAClient(StillAsShown& shown, std::int64_t cliCode) {
  return shown.live("client", "Client", "CliCode", "CliDel", cliCode);
}

StillAsShown& stillAnAid(StillAsShown& shown, std::int64_t cliAidCode) {
  // With no delete flag given, the aid counts as removed only when its row is gone.
  return shown.live("hearing aid", "CliAid", "CliAidCode", "", cliAidCode);
}

StillAsShown& stillOwnedBy(StillAsShown& shown, std::int64_t cliAidCode, std::optional<std::int64_t> cliCode) {
  return shown.ownedBy("hearing aid", "CliAid", "CliAidCode", cliAidCode, "CliCode", cliCode);
}

StillAsShown& stillAModel(StillAsShown& shown, std::int64_t aidCode) {
  return shown.live("hearing aid model", "HearingAid", "AidCode", "AidDel", aidCode);
}

StillAsShown& stillTheSameRows(StillAsShown& shown, jet::Connection& db, const std::string& recordName,
                               const RowKind& record, std::int64_t key) {
  // Each kind of row gets its own entry, so a departure can name the kind that changed. The
  // fingerprints are taken here and again in firstDeparture, so this must run when the question is
  // asked, not just before the write.
  for (std::size_t i = 0; i < record.rows.size(); ++i)
    shown.sameRows(recordName, record, i, key, fingerprintOf(db, record, i, key));
  return shown;
}

}  // namespace orvalis::db
