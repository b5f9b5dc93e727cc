/*
 * Turns a tree of row kinds hanging on a record into the SQL that deletes, frees or flags those
 * rows, and into fingerprints that tell whether they have changed. Both walks carry a chain of
 * pointers from the record down to the kind at hand and take their WHERE text from the same
 * builder, so a kind means the same rows to both. The delete works from the deepest rows up to the
 * record, inside one transaction; the fingerprint reads parents before children and writes
 * nothing. The chain points into the caller's tree, which must not change during a walk.
 */
#include "db/RecordRows.h"

#include <cstring>

#include "jet/Connection.h"
#include "jet/RowsFingerprint.h"
#include "jet/Transaction.h"

namespace orvalis::db {

namespace {

// Rows that go with the rows above them, found by their column naming them.
RowKind removed(std::string table, std::string key, std::string column, std::vector<RowKind> rows = {}) {
  // The name stays empty because a fingerprint takes its name from the kind directly under the
  // record, not from those deeper down.
  return rowKind("", std::move(table), std::move(key), std::move(column), Fate::Removed, std::move(rows));
}

// The condition on the rows of the last kind of `chain` (the record first),
// its one mark bound to the record's key.
std::string conditionOf(const std::vector<const RowKind*>& chain) {
  if (chain.size() == 1) return chain.front()->key + " = ?";
  const RowKind& above = *chain[chain.size() - 2];
  const RowKind& kind = *chain.back();
  // A kind directly under the record compares its column with the bound key, so the record's own
  // table is not read.
  if (chain.size() == 2) return kind.column + " = ?";
  const std::vector<const RowKind*> upper(chain.begin(), chain.end() - 1);
  // Each further level wraps one more subselect: for client, Test, CurveParam this gives "TstCode
  // IN (SELECT TstCode FROM Test WHERE CliCode = ?)".
  return kind.column + " IN (SELECT " + above.key + " FROM " + above.table + " WHERE " + conditionOf(upper) + ")";
}

// Runs the kind's fate on its rows, what hangs on removed rows first.
// Kinds whose table the file lacks are passed over with all below them.
void apply(jet::Connection& db, std::vector<const RowKind*>& chain, std::int64_t key) {
  const RowKind& kind = *chain.back();
  if (!db.tableExists(kind.table)) return;
  // Children go first because their conditions select through this table: with the CurveParam rows
  // gone, the subselect for CurveData would find nothing and the points would stay behind. Rows
  // that are kept, freed or flagged survive, so what hangs on them is left alone.
  if (kind.fate == Fate::Removed)
    for (const RowKind& below : kind.rows) {
      chain.push_back(&below);
      apply(db, chain, key);
      chain.pop_back();
    }
  const std::string where = " WHERE " + conditionOf(chain);
  switch (kind.fate) {
    case Fate::Kept: break;
    case Fate::Freed: db.execute("UPDATE " + kind.table + " SET " + kind.column + " = NULL" + where, {key}); break;
    case Fate::Removed: db.execute("DELETE FROM " + kind.table + where, {key}); break;
    case Fate::Flagged: db.execute("UPDATE " + kind.table + " SET " + kind.flag + " = 1" + where, {key}); break;
  }
}

// 64-bit FNV-1a over the values, each with its kind and length, so that no
// two different rows run together into the same bytes.
struct Digest {
  std::uint64_t value = jet::kFnv1aStart;
  void bytes(const void* data, std::size_t size) { value = jet::fnv1a(value, data, size); }
  void tag(unsigned char t) { bytes(&t, 1); }
  // The leading tag keeps integer 1 apart from real 1.0, and null apart from empty text.
  void add(const jet::Value& v) {
    if (v.isNull()) {
      tag(0);
    } else if (v.isInteger()) {
      tag(1);
      const std::int64_t i = v.asInteger();
      bytes(&i, sizeof i);
    } else if (v.isReal()) {
      tag(2);
      const double d = v.asReal();
      std::uint64_t bits = 0;
      // The bit pattern is hashed, so 0.0 and -0.0 count as different.
      std::memcpy(&bits, &d, sizeof bits);
      bytes(&bits, sizeof bits);
    } else {
      tag(3);
      const std::string text = v.asText();
      // The length goes in before the characters, so "ab", "c" and "a", "bc" give different bytes.
      const std::uint64_t size = text.size();
      bytes(&size, sizeof size);
      bytes(text.data(), text.size());
    }
  }
};

void fingerprintKind(jet::Connection& db, std::vector<const RowKind*>& chain, std::int64_t key,
                     KindFingerprint& print) {
  const RowKind& kind = *chain.back();
  if (!db.tableExists(kind.table)) {
    // A count of -1 tells a missing table from an empty one, which counts 0. This single entry
    // stands for the whole branch, as the kinds below are not visited.
    print.counts.push_back(-1);
    print.digests.push_back(0);
    return;
  }
  std::int64_t count = 0;
  Digest digest;
  db.forEach(rowsOfKind(chain, kind), {key}, [&](const jet::Row& row) {
    ++count;
    // Marks the start of a row with a tag no value uses.
    digest.tag(9);
    for (std::size_t i = 0; i < row.size(); ++i) digest.add(row.at(i));
    return true;
  });
  print.counts.push_back(count);
  print.digests.push_back(digest.value);
  // Goes down whatever the fate, unlike the delete, so rows under a kept or freed kind are checked
  // too. Counts and digests grow together, parent first, so equal positions describe the same
  // kind.
  for (const RowKind& below : kind.rows) {
    chain.push_back(&below);
    fingerprintKind(db, chain, key, print);
    chain.pop_back();
  }
}

}  // namespace

// The flag column is not a parameter: a Flagged kind needs its `flag` set on the result, or the
// UPDATE names no column.
RowKind rowKind(std::string what, std::string table, std::string key, std::string column, Fate fate,
                std::vector<RowKind> rows) {
  RowKind kind;
  kind.what = std::move(what);
  kind.table = std::move(table);
  kind.key = std::move(key);
  kind.column = std::move(column);
  kind.fate = fate;
  kind.rows = std::move(rows);
  return kind;
}

RowKind curvesOfTest() {
  // Kinds with nothing below them give "rowid" as key, which no condition then reads.
  return removed("CurveParam", "CurCode", "TstCode",
                 {removed("CurveData", "rowid", "CurCode"), removed("CrvDistData", "rowid", "CurCode"),
                  removed("CrvInSrcData", "rowid", "CurCode"), removed("HitCurve", "rowid", "CurCode"),
                  removed("RefCurve", "rowid", "CurCode")});
}

RowKind testsBy(const std::string& column, Fate fate, const std::string& what) {
  std::vector<RowKind> rows;
  // With another fate the list stays empty, so a fingerprint then covers the Test rows alone.
  if (fate == Fate::Removed)
    rows = {curvesOfTest(),
            removed("RefCurve", "rowid", "TstCode"),
            removed("HitTest", "HitCode", "TstCode",
                    {removed("HitPm1", "rowid", "HitCode"), removed("HitPm2", "rowid", "HitCode"),
                     removed("HitPm3", "rowid", "HitCode")}),
            removed("AudioTest", "AudCode", "TstCode",
                    {removed("AudioParam", "rowid", "AudCode"), removed("AudioImpedance", "rowid", "AudCode")}),
            removed("DSLTest", "DSLTstCode", "TstCode",
                    {removed("DSLTestData", "DSLDataCode", "DSLTstCode", {removed("DSLData", "rowid", "DSLDataCode")})}),
            // The fitting window keeps a test's selections under the Test
            // row's own code (its DSLTstCode column holds a TstCode, not a
            // DSLTest key), so they go by that code.
            removed("DSLSaveSelections", "DSLSaveSelCode", "DSLTstCode"),
            removed("PolarTest", "PolarTstCode", "TstCode",
                    {removed("PolarTestCurves", "PolarTstCurvesCode", "PolarTstCode",
                             {removed("PolarTestCurveData", "rowid", "PolarTstCurvesCode"),
                              removed("PolarTestDifferenceData", "rowid", "PolarTstCurvesCode")})})};
  return rowKind(what, "Test", "TstCode", column, fate, std::move(rows));
}

std::string rowsOfKind(const std::vector<const RowKind*>& above, const RowKind& kind) {
  std::vector<const RowKind*> chain = above;
  // Compared by address: a chain already ending in this very object is used as it is, while an
  // equal copy would be appended as one more level.
  if (chain.empty() || chain.back() != &kind) chain.push_back(&kind);
  return "SELECT * FROM " + kind.table + " WHERE " + conditionOf(chain) + " ORDER BY rowid";
}

int deleteWithRows(jet::Connection& db, const RowKind& record, std::int64_t key) {
  jet::Transaction transaction(db);
  std::vector<const RowKind*> chain{&record};
  // The kinds directly below are handled whatever the record's own fate; a record that is Kept or
  // Freed is itself left unwritten and gives 0.
  for (const RowKind& below : record.rows) {
    chain.push_back(&below);
    apply(db, chain, key);
    chain.pop_back();
  }
  int written = 0;
  if (record.fate == Fate::Removed)
    written = db.execute("DELETE FROM " + record.table + " WHERE " + record.key + " = ?", {key});
  else if (record.fate == Fate::Flagged)
    written = db.execute("UPDATE " + record.table + " SET " + record.flag + " = 1 WHERE " + record.key + " = ?", {key});
  transaction.commit();
  return written;
}

KindFingerprint fingerprintOf(jet::Connection& db, const RowKind& record, std::size_t index, std::int64_t key) {
  const RowKind& kind = record.rows.at(index);
  KindFingerprint print;
  print.what = kind.what;
  // The record heads the chain although its own row is not digested, since the chain's length
  // decides the form of the condition.
  std::vector<const RowKind*> chain{&record, &kind};
  fingerprintKind(db, chain, key, print);
  return print;
}

std::vector<KindFingerprint> fingerprintOf(jet::Connection& db, const RowKind& record, std::int64_t key) {
  std::vector<KindFingerprint> prints;
  for (std::size_t i = 0; i < record.rows.size(); ++i) prints.push_back(fingerprintOf(db, record, i, key));
  return prints;
}

}  // namespace orvalis::db
