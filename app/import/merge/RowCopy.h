// Rows of the source database copied into the current one by column name, so
// that a source of an older layout never puts a value into another column.
// Keys and links are left out and written by the step that knows them.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/common/ImportReporting.h"
#include "jet/Connection.h"

namespace orvalis::import::merge {


// The two databases of a run, and which tables the source holds.
class MergeDatabases {
 public:
  MergeDatabases(jet::Connection& source, jet::Connection& current) : source(source), current(current) {}
  bool sourceHas(const std::string& table);

  jet::Connection& source;
  jet::Connection& current;

 private:
  std::map<std::string, bool> sourceTables_;
};

// Every column of `row` that the current `table` has, except those named in
// `leftOut` (compared without regard to case).
std::vector<jet::Field> copiedFields(jet::Connection& current, std::string_view table, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut);
// Sets (or adds) one field.
void setField(std::vector<jet::Field>& fields, std::string_view name, jet::Value value);
const jet::Value* fieldValue(const std::vector<jet::Field>& fields, std::string_view name);

// Adds the row, leaving out each column whose value the table refuses; the
// refusal is returned so that the caller reports it. Throws when the row
// itself cannot be added.
std::int64_t insertLeavingOutRefused(jet::Connection& current, std::string_view table,
                                     std::vector<jet::Field> fields, std::optional<ImportError>& refused);

// A source key as a whole number, nullopt when it holds none.
std::optional<std::int64_t> codeOf(const jet::Value& value);

// A translated key: the map's answer above 0, else null (no such row).
jet::Value mappedOrNull(std::int64_t answer);

}  // namespace orvalis::import::merge
