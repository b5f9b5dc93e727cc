// Removing a stored test with every row that belongs to it. The schema
// declares no relations, so the cascade is written out once (testsBy in
// RecordRows.h) for every caller that deletes tests, and for the deletes
// that check a test is still as their question showed it.
#pragma once

#include <cstdint>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::db {

// Deletes the test `tstCode` and all its rows (parameters, curves with their
// points, audiometric lines and impedance rows, fitting curves and points,
// saved selections, directional curves) in one transaction. Tables a file
// lacks are passed over. Returns the number of Test rows removed (0 or 1).
// Throws jet::DbError; nothing is removed then.
int deleteTestWithRows(jet::Connection& db, std::int64_t tstCode);

// The test `into` takes what the test `from` holds: its rows below the Test
// row (its own go), and its date, time and comment; `from` is gone after.
// A test an import copied and the source changed since is so changed in
// place, keeping its key (the NOAH hand-over and other tests' links name
// it). Tables a file lacks are passed over. Throws jet::DbError; nothing
// is changed then.
void takeTestContent(jet::Connection& db, std::int64_t into, std::int64_t from);

// Deletes the curves of a test (CurveParam rows and their points, distortion
// points, header codes and source rows) in one transaction; the test stays.
int deleteCurvesOfTest(jet::Connection& db, std::int64_t tstCode);

}  // namespace orvalis::db
