// Whether the office already holds a test: one of the same hearing aid (or,
// for a test of no aid, the same client), of the same kind, date and time,
// holding the same values in every row under it. The imports ask it of each
// test they copy, so that a source imported twice, or an import run again
// after it was stopped, adds no test a second time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jet/Value.h"

namespace orvalis::jet {
class Connection;
class Row;
}  // namespace orvalis::jet

namespace orvalis::db {

// Who a test belongs to and when it was made, as its Test row says.
struct TestIdentity {
  jet::Value client;  // CliCode
  jet::Value aid;     // CliAidCode: null or 0 for a test of no aid
  jet::Value kind;    // TstTypeNo
  jet::Value date;    // TstDate, as stored
  jet::Value time;    // TstTime, as stored
};

// The Test row of `tstCode`; throws jet::DbError when there is none.
TestIdentity identityOfStoredTest(jet::Connection& db, std::int64_t tstCode);

// The undeleted tests with that owner, kind, date and time whose key is
// below `below`, lowest first: found through the owner's index. A test of
// no client and no aid has none.
std::vector<std::int64_t> storedTestsLike(jet::Connection& db, const TestIdentity& identity, std::int64_t below);

// Which columns of a table take part in a comparison; every column when empty.
using ComparedColumns = std::function<bool(const std::string& table, const std::string& column)>;

// What reading the contents of tests from one database needs, found out
// once: which of some twenty tables the file has (an older file lacks
// some), the statement each is read with, prepared once, and, of a
// database that does not change while it is read (a merge's source),
// which tables hold no row at all, which no test is then read from.
struct ContentReading {
  bool unchanging = false;
  enum class Held { None, Rows, Empty };
  std::map<std::string, Held> tables;
  struct PreparedRead;
  std::map<std::string, std::shared_ptr<PreparedRead>> reads;
};

// Everything a test holds in the rows under its Test row (the audiometric
// lines, curves and points, parameters, fitting and directional curves),
// but their keys, the links between them and the codes of other records a
// copy translates, in a form two tests compare by: the rows of a table in
// any order, each with the rows under it.
std::string storedTestContent(jet::Connection& db, std::int64_t tstCode, const ComparedColumns& columns = {});
// The same with what the reading of `db` found out before (`columns` the
// same each time).
std::string storedTestContent(jet::Connection& db, std::int64_t tstCode, const ComparedColumns& columns,
                              ContentReading& reading);

// The rows under one parent key of a table with no rows under its own, as
// a fingerprint takes them: how many, and the sum of their spread hashes
// (jet::rowFingerprintOf of the values both databases' columns hold).
struct SummedRows {
  std::uint64_t rows = 0;
  std::uint64_t sum = 0;
};
// Those rows where another reading of the same database has summed them
// already (the copy of a unit's points): nullopt where it has not.
using KnownRowSums =
    std::function<std::optional<SummedRows>(const char* table, const char* parentColumn, std::int64_t parentKey)>;

// The tests of one database looked up by owner, kind, date and time and by
// what they hold: each group of tests of one owner, kind, date and time is
// read once, with a fingerprint of each test's content (as
// storedTestContent reads it with `columns`), so that finding those of a
// group that hold a given content costs the same however many tests the
// group holds (an untimed day of hundreds of audiograms of one client). A
// group read does not learn of tests stored afterwards: keep one for a time
// in which the database gains no tests but those the caller keeps out by
// their keys (one unit of an import, one client of a file), then forget.
class StoredTestGroups {
 public:
  explicit StoredTestGroups(jet::Connection& db, ComparedColumns columns = {})
      : db_(db), columns_(std::move(columns)) {}

  // The undeleted tests like `identity` with a key below `below` that hold
  // `content`, lowest first.
  std::vector<std::int64_t> holding(const TestIdentity& identity, std::int64_t below, const std::string& content);
  // Whether there is any undeleted test like `identity` with a key below `below`.
  bool any(const TestIdentity& identity, std::int64_t below);
  // What `tstCode` of this database holds, as the groups compare it.
  std::string contentOf(std::int64_t tstCode);
  void forget() { groups_.clear(); }

 private:
  struct Held {
    std::int64_t code;
    std::string fingerprint;  // read when first compared
  };
  std::vector<Held>& group(const TestIdentity& identity);

  jet::Connection& db_;
  ComparedColumns columns_;
  ContentReading reading_;
  std::map<std::string, std::vector<Held>> groups_;
};

// The earliest test stored with a key below `below` that is the same as
// the test `tstCode` (its owner, kind, date and time, and its content);
// 0 when there is none. Tests in `passedOver` are not taken: each already
// stands for another copy of the same test.
// With `groups` (of `db`, all columns compared), the tests like it are
// looked up there.
std::int64_t earlierSameTest(jet::Connection& db, std::int64_t tstCode, std::int64_t below,
                             const std::set<std::int64_t>& passedOver = {}, StoredTestGroups* groups = nullptr);

// The key the next test stored will have at least: tests stored before now
// have keys below it.
std::int64_t nextTestKey(jet::Connection& db);

// Tests of one database compared with those of another (a merge's source
// and the office it goes into), by the columns both have: what a copy of
// the test would hold that the other's test does not is nothing to compare.
// `from`, where it is another connection than `into`, is a database that
// does not change while this lives (a merge's source, read only).
class TestsOfAnotherDatabase {
 public:
  TestsOfAnotherDatabase(jet::Connection& from, jet::Connection& into);
  TestsOfAnotherDatabase(const TestsOfAnotherDatabase&) = delete;
  TestsOfAnotherDatabase& operator=(const TestsOfAnotherDatabase&) = delete;

  // The earliest test of `into` with a key below `below` that is the test
  // `fromTest` of `from` as a copy would store it for `identity` (its owner,
  // kind, date and time in `into`); 0 when there is none. `likeOnes` tells
  // whether `into` held tests of that owner, kind, date and time at all.
  std::int64_t sameAs(std::int64_t fromTest, const TestIdentity& identity, std::int64_t below,
                      bool* likeOnes = nullptr);

  // Whether the test `fromTest` of `from` holds what the test `intoTest` of
  // `into` holds: its kind, time and comment, and every row under it (its
  // date, kept in another form by an older source, is for the caller to
  // compare).
  bool sameContent(std::int64_t fromTest, std::int64_t intoTest);
  // What `fromTest` holds as sameContent compares it, in a short form: a
  // fingerprint of it stays the same while the test does.
  std::string contentOf(std::int64_t fromTest);
  // A short fingerprint of `fromTest` of `from` dated `date` (its date in
  // the stored form): its own row and every row under it, as sameContent
  // compares them, without their text. It stays the same while the test
  // does; an import keeps it with its link to the copy, to tell a test
  // changed at the source from one as it copied it. Rows `known` has
  // summed are not read again, nor the test's own row where `ownRow` holds
  // it (read whole).
  std::string fingerprintOf(std::int64_t fromTest, const std::string& date, const KnownRowSums& known = {},
                            const jet::Row* ownRow = nullptr);
  // The rows under `fromTest` alone, as sameAs compares them.
  std::string rowsOf(std::int64_t fromTest);

  // The undeleted tests of `into` of no aid, whoever's, of the date, kind
  // and time given that hold what `fromTest` holds and that no import
  // linked to a source record of its own (such a test is found by its
  // link), lowest first: the tests of a day are read once, however many
  // look for their copies there.
  std::vector<std::int64_t> copiesOfDay(std::int64_t fromTest, const jet::Value& date, const jet::Value& kind,
                                        const jet::Value& time);

  // The tests of `into` found so far by their owner, kind, date and time
  // (StoredTestGroups): to be forgotten once `into` may have gained tests
  // of those owners that the keys given as `below` do not keep out (at the
  // end of each unit of a run).
  void forgetGroups() { intoGroups_.forget(); }

 private:
  bool hasColumn(jet::Connection& db, const std::string& table, const std::string& column);
  bool inBoth(const std::string& table, const std::string& column);

  jet::Connection& from_;
  jet::Connection& into_;
  std::map<std::pair<const jet::Connection*, std::string>, std::vector<std::string>> columns_;
  ContentReading fromReading_;
  // The rows of the test of `from` read last, which a copy reads twice.
  std::int64_t lastRead_ = 0;
  std::string lastRows_;
  StoredTestGroups intoGroups_;
  // The fingerprints of the tests of a day (copiesOfDay), by date, kind and time.
  std::map<std::string, std::vector<std::pair<std::int64_t, std::string>>> days_;
};

}  // namespace orvalis::db
