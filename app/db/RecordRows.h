// What a delete does with a record and with the rows that hang on it, said
// once: a client's aids are freed, her tests removed with every row of
// theirs, her services and payments kept; a model's aids removed with their
// tests and repair records, the services booked on them kept. The same
// description gives the delete's statements and the rows its question is
// asked about, so the two cannot drift apart: a kind of rows named here is
// both written and checked, and no kind can be checked and forgotten, or
// written and not checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::db {

// What the delete of the record does with one kind of rows.
enum class Fate {
  Kept,     // left as they are, and still checked: they must be as shown
  Freed,    // their column naming the record above set to null
  Removed,  // deleted, after what hangs on them
  Flagged,  // hidden by their yes/no delete flag (the record itself only)
};

// A kind of rows, found by one column holding the key of the row above
// (the record's own key for the record itself), and the kinds that hang on
// them. Table and column names come from the program, never from input.
struct RowKind {
  std::string what;    // what the boxes call them: "its hearing aids"
  std::string table;   // "CliAid"
  std::string key;     // the column the kinds below name ("CliAidCode")
  std::string column;  // the column naming the row above ("CliCode")
  Fate fate = Fate::Kept;
  std::string flag;    // Flagged: the yes/no column ("CliDel")
  std::vector<RowKind> rows;
};

// A kind of rows as the fields above say.
RowKind rowKind(std::string what, std::string table, std::string key, std::string column, Fate fate,
                std::vector<RowKind> rows = {});

// A test with every row of it (parameters, curves with their points,
// audiometric lines and impedance rows, fitting curves and points, saved
// selections, directional curves), found by `column` of Test: "TstCode"
// for the one test, "CliCode" for a client's tests.
RowKind testsBy(const std::string& column, Fate fate = Fate::Removed, const std::string& what = "its tests");
// The curves of a test, each with its points, by the test's key.
RowKind curvesOfTest();

// The SQL that finds the rows of `kind` (every column, in the order they
// were stored) under the record with the key bound to its one mark, where
// `above` are the kinds between the record and it, the record's first:
// "SELECT * FROM CurveData WHERE CurCode IN (SELECT CurCode FROM CurveParam
// WHERE TstCode = ?) ORDER BY rowid".
std::string rowsOfKind(const std::vector<const RowKind*>& above, const RowKind& kind);

// Does to the record with `key` and to every row under it what `record`
// says, children first, in one transaction; kinds whose table the file
// lacks are passed over with what hangs on them. Returns the number of
// the record's own rows removed or flagged (0 or 1). Throws jet::DbError;
// nothing is written then.
int deleteWithRows(jet::Connection& db, const RowKind& record, std::int64_t key);

// What every kind under the record holds now, as a fingerprint per kind
// the record names directly (its aids, its tests with their curves): the
// number of rows of each kind below and a digest of every value of every
// column of them. Two fingerprints differ when a row was added, removed or
// changed in any column, in that kind or any kind below it.
struct KindFingerprint {
  std::string what;
  std::vector<std::int64_t> counts;
  std::vector<std::uint64_t> digests;
  bool operator==(const KindFingerprint&) const = default;
};
std::vector<KindFingerprint> fingerprintOf(jet::Connection& db, const RowKind& record, std::int64_t key);
// The same for one kind the record names directly (`record.rows[index]`).
KindFingerprint fingerprintOf(jet::Connection& db, const RowKind& record, std::size_t index, std::int64_t key);

}  // namespace orvalis::db
