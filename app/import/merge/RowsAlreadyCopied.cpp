#include "import/merge/RowsAlreadyCopied.h"

#include "jet/SchemaCatalogue.h"
#include "textcase/NameCase.h"

namespace orvalis::import::merge {

RowsAlreadyCopied::RowsAlreadyCopied(jet::Connection& current, std::string table, std::string key, std::string owner)
    : current_(current), table_(std::move(table)), key_(std::move(key)), owner_(std::move(owner)) {}

std::int64_t RowsAlreadyCopied::take(std::int64_t owner, const std::vector<jet::Field>& stored,
                                     std::initializer_list<std::string_view> notCompared) {
  // Texts are compared as written: two charges whose comments differ only
  // in letter case are two charges. A missing value is the same as a
  // missing value (IS).
  std::string sql = "SELECT " + jet::quoteName(key_) + " FROM " + jet::quoteName(table_) + " WHERE " +
                    jet::quoteName(owner_) + " = ?";
  jet::Params params{jet::Value(static_cast<long long>(owner))};
  for (const jet::Field& field : stored) {
    bool compared = !names::sameName(field.name, key_) && !names::sameName(field.name, owner_);
    for (auto name : notCompared) compared = compared && !names::sameName(field.name, name);
    if (!compared) continue;
    sql += " AND " + jet::quoteName(field.name) + " IS ? COLLATE BINARY";
    params.push_back(field.value);
  }
  for (const jet::Row& row : current_.query(sql + " ORDER BY " + jet::quoteName(key_), params)) {
    const std::int64_t key = row.at(0).asInteger();
    if (taken_.insert(key).second) return key;
  }
  return 0;
}

}  // namespace orvalis::import::merge
