/*
 * Values are fed one after another into a running hash, each led by a tag byte for its kind, and
 * the finished row hash is spread and added to a sum that wraps modulo 2^64. The values may come
 * from a statement's columns or from SQLite's function arguments; both ways must use the same tags
 * and conversions, or fingerprints taken inside and outside SQLite would no longer agree.
 */
#include "jet/RowsFingerprint.h"

#include <sqlite3.h>

#include <cmath>

#include "jet/Connection.h"

namespace orvalis::jet {

void ValueHash::real(double value) {
  // Below 9.0e15, just under 2^53, a double holds whole numbers exactly and the cast cannot
  // overflow, so 3.0 hashes as the integer 3 and -0.0 as 0. A NaN fails the first comparison and
  // is hashed by its bytes.
  if (std::floor(value) == value && std::fabs(value) < 9.0e15) return integer(static_cast<long long>(value));
  tag('R');
  bytes(&value, sizeof value);
}

void ValueHash::text(const void* data, std::size_t size) {
  tag('T');
  // The length goes in before the bytes so that neighbouring texts cannot run together: "ab", "c"
  // and "a", "bc" give different input.
  const std::uint64_t length = size;
  bytes(&length, sizeof length);
  bytes(data, size);
}

void ValueHash::column(const Statement& statement, int column) {
  switch (statement.columnType(column)) {
    case SQLITE_NULL: tag('N'); return;
    case SQLITE_INTEGER: integer(statement.column(column).asInteger()); return;
    case SQLITE_FLOAT: real(statement.column(column).asReal()); return;
    default: {
      const std::string_view t = statement.columnText(column);
      text(t.data(), t.size());
    }
  }
}

void ValueHash::value(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: tag('N'); return;
    case SQLITE_INTEGER: integer(sqlite3_value_int64(v)); return;
    case SQLITE_FLOAT: real(sqlite3_value_double(v)); return;
    default: {
      // As a statement's column reads it: a blob's bytes as they are.
      const auto* t = sqlite3_value_text(v);
      // Asked for after the text, because reading a value as text may convert it and change its
      // length.
      const int size = sqlite3_value_bytes(v);
      text(t ? t : reinterpret_cast<const unsigned char*>(""), t ? static_cast<std::size_t>(size) : 0);
    }
  }
}

std::uint64_t spreadHash(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

std::uint64_t rowFingerprintOf(int count, sqlite3_value** values) {
  ValueHash row;
  for (int i = 0; i < count; ++i) row.value(values[i]);
  return spreadHash(row.hash);
}

namespace {

void rowsFingerprintStep(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // SQLite zeroes this memory on the first call of a group and returns the same block for each
  // later row, so the sum starts at 0 by itself.
  auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, sizeof(std::uint64_t)));
  if (!sum) {
    sqlite3_result_error_nomem(context);
    return;
  }
  *sum += rowFingerprintOf(argc, argv);
}

void rowsFingerprintFinal(sqlite3_context* context) {
  // A size of 0 asks for the block without allocating one: null means no row was stepped.
  const auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, 0));
  sqlite3_result_int64(context, static_cast<sqlite3_int64>(sum ? *sum : 0));
}

}  // namespace

void registerRowsFingerprint(sqlite3* handle) {
  sqlite3_create_function(handle, kRowsFingerprintFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                          nullptr, nullptr, &rowsFingerprintStep, &rowsFingerprintFinal);
}

}  // namespace orvalis::jet
