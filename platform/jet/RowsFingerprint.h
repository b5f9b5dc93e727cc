// A fingerprint of a set of rows, 64 bits: what they hold, in any order,
// built without the rows' text. Each row's values are hashed (a whole
// number alike whether stored as an integer or as a real), the row's hash
// spread over all 64 bits, and the rows' hashes summed, so that the order
// in which they are read changes nothing. The same sum is taken inside
// SQLite by the aggregate kRowsFingerprintFunction, registered on every
// connection: a table of many small rows (the points of curves) is then
// fingerprinted without handing each row to the program.
#pragma once

#include <cstddef>
#include <cstdint>

struct sqlite3;
struct sqlite3_value;

namespace orvalis::jet {

class Statement;

// rows_fingerprint(v1, v2, ...): the sum, over the rows read, of each row's
// spread hash of its values (as a whole number; 0 for no rows).
inline constexpr const char* kRowsFingerprintFunction = "orvalis_rows_fingerprint";
// At most this many values a row: SQLite's limit of a function's arguments.
inline constexpr std::size_t kRowsFingerprintMostValues = 100;

// 64-bit FNV-1a: `hash` (kFnv1aStart at first) carried on over more
// bytes; the same everywhere the program runs, so a fingerprint kept in a
// file is found again by any workstation.
inline constexpr std::uint64_t kFnv1aStart = 14695981039346656037ull;
inline std::uint64_t fnv1a(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// FNV-1a over the values of one row.
struct ValueHash {
  std::uint64_t hash = kFnv1aStart;
  void bytes(const void* data, std::size_t size) { hash = fnv1a(hash, data, size); }
  void tag(char c) { bytes(&c, 1); }
  void integer(long long n) {
    tag('I');
    bytes(&n, sizeof n);
  }
  void real(double value);
  void text(const void* data, std::size_t size);
  // A column of a statement's current row, and a value SQLite hands to a
  // function: the same value gives the same hash either way.
  void column(const Statement& statement, int column);
  void value(sqlite3_value* value);
};

// Spreads a row's hash over all 64 bits (splitmix64), so that the sum of a
// set of rows tells sets apart.
std::uint64_t spreadHash(std::uint64_t x);

// One row's part of the sum: the spread hash of the `count` values SQLite
// hands to a function, as kRowsFingerprintFunction adds it for each row.
std::uint64_t rowFingerprintOf(int count, sqlite3_value** values);

// Registers kRowsFingerprintFunction on a connection.
void registerRowsFingerprint(sqlite3* handle);

}  // namespace orvalis::jet
