// Whether the office already holds a test: one of the same hearing aid (or,
// for a test of no aid, the same client), of the same kind, date and time,
// holding the same values in every row under it. The imports ask it of each
// test they copy, so that a source imported twice, or an import run again
// after it was stopped, adds no test a second time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jet/Value.h"

namespace orvalis::jet {
class Connection;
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

// Everything a test holds in the rows under its Test row (the audiometric
// lines, curves and points, parameters, fitting and directional curves),
// but their keys, the links between them and the codes of other records a
// copy translates, in a form two tests compare by: the rows of a table in
// any order, each with the rows under it.
std::string storedTestContent(jet::Connection& db, std::int64_t tstCode, const ComparedColumns& columns = {});

// The earliest test stored with a key below `below` that is the same as
// the test `tstCode` (its owner, kind, date and time, and its content);
// 0 when there is none. Tests in `passedOver` are not taken: each already
// stands for another copy of the same test.
std::int64_t earlierSameTest(jet::Connection& db, std::int64_t tstCode, std::int64_t below,
                             const std::set<std::int64_t>& passedOver = {});

// The key the next test stored will have at least: tests stored before now
// have keys below it.
std::int64_t nextTestKey(jet::Connection& db);

// Tests of one database compared with those of another (a merge's source
// and the office it goes into), by the columns both have: what a copy of
// the test would hold that the other's test does not is nothing to compare.
class TestsOfAnotherDatabase {
 public:
  TestsOfAnotherDatabase(jet::Connection& from, jet::Connection& into) : from_(from), into_(into) {}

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

 private:
  bool hasColumn(jet::Connection& db, const std::string& table, const std::string& column);

  jet::Connection& from_;
  jet::Connection& into_;
  std::map<std::pair<const jet::Connection*, std::string>, std::vector<std::string>> columns_;
};

}  // namespace orvalis::db
