#include "import/merge/RowCopy.h"

#include <cmath>

#include "import/merge/MergeState.h"
#include "jet/DbError.h"
#include "jet/SchemaCatalogue.h"

namespace orvalis::import::merge {

bool MergeDatabases::sourceHas(const std::string& table) {
  const std::string key = jet::lowerName(table);
  auto found = sourceTables_.find(key);
  if (found == sourceTables_.end()) found = sourceTables_.emplace(key, source.tableExists(table)).first;
  return found->second;
}

std::vector<jet::Field> copiedFields(jet::Connection& current, std::string_view table, const jet::Row& row,
                                     std::initializer_list<std::string_view> leftOut) {
  const jet::TableInfo info = current.tableInfo(table);
  std::vector<jet::Field> fields;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string& name = row.names()[i];
    bool skip = false;
    for (auto left : leftOut) skip = skip || jet::sameName(name, left);
    if (skip) continue;
    const jet::ColumnInfo* column = info.find(name);
    if (!column) continue;  // a column the current table lacks is dropped
    bool seen = false;
    for (const auto& f : fields) seen = seen || jet::sameName(f.name, column->name);
    if (!seen) fields.push_back({column->name, row.at(i)});
  }
  return fields;
}

void setField(std::vector<jet::Field>& fields, std::string_view name, jet::Value value) {
  for (auto& f : fields)
    if (jet::sameName(f.name, name)) {
      f.value = std::move(value);
      return;
    }
  fields.push_back({std::string(name), std::move(value)});
}

const jet::Value* fieldValue(const std::vector<jet::Field>& fields, std::string_view name) {
  for (const auto& f : fields)
    if (jet::sameName(f.name, name)) return &f.value;
  return nullptr;
}

std::int64_t insertLeavingOutRefused(jet::Connection& current, std::string_view table, std::vector<jet::Field> fields,
                                     std::optional<ImportError>& refused) {
  std::vector<jet::Field> accepted;
  for (auto& field : fields) {
    try {
      current.checkFields(table, {field});
      accepted.push_back(std::move(field));
    } catch (const jet::DbError& e) {
      if (e.kind() == jet::ErrorKind::NoSuchTable) throw;
      refused = importErrorOf(e);
    }
  }
  return current.insert(table, accepted);
}

std::optional<std::int64_t> codeOf(const jet::Value& value) {
  if (value.isInteger()) return value.asInteger();
  if (value.isReal() && std::floor(value.asReal()) == value.asReal()) return static_cast<std::int64_t>(value.asReal());
  if (value.isText()) {
    const std::string text = value.asText();
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
      const long long number = std::stoll(text, &used);
      if (used == text.size()) return number;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

jet::Value mappedOrNull(std::int64_t answer) { return answer > 0 ? jet::Value(static_cast<long long>(answer)) : jet::Value(); }

}  // namespace orvalis::import::merge
