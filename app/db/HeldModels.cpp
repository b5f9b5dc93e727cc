/*
 * Trims typed names and finds the hearing-aid models that a name stands for. modelsNamed trims the
 * model's and the maker's name before it queries, and returns the matches by ascending AidCode.
 * makersOf and modelOfMaker then work on that list alone, without the database, and take a null
 * maker in it as a model with none.
 */
#include "db/HeldModels.h"

#include <algorithm>

#include "db/QueryBuilder.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

std::string typedName(std::string_view typed) {
  // The no-break space is two bytes in UTF-8 (C2 A0).
  const auto trimFront = [&] {
    if (typed.empty()) return false;
    if (typed.front() == ' ' || typed.front() == '\t') return typed.remove_prefix(1), true;
    if (typed.substr(0, 2) == "\xC2\xA0") return typed.remove_prefix(2), true;
    return false;
  };
  const auto trimBack = [&] {
    if (typed.empty()) return false;
    if (typed.back() == ' ' || typed.back() == '\t') return typed.remove_suffix(1), true;
    // Without the size test, size() - 2 would wrap round on a one-byte text and substr would
    // throw.
    if (typed.size() >= 2 && typed.substr(typed.size() - 2) == "\xC2\xA0") return typed.remove_suffix(2), true;
    return false;
  };
  // Each pass takes one blank, so a mixed run of spaces, tabs and no-break spaces goes too; blanks
  // alone end as the empty text.
  while (trimFront()) {
  }
  while (trimBack()) {
  }
  return std::string(typed);
}

const std::vector<TypedNameColumn>& typedNameColumns() {
  static const std::vector<TypedNameColumn> columns = {
      {"Client", "CliName"},      {"Client", "CliLastName"},     {"Client", "CliNo"},   {"Client", "CliSocSec"},
      {"Manufacturer", "ManName"}, {"HearingAid", "AidModel"},   {"CliAid", "AidSerialNo"},
      {"Personel", "PerName"},    {"Personel", "PerLastName"},   {"Personel", "PerSocSec"},
      {"Instrument", "InsModel"},
      {"Instrument", "InsSerialNo"}};
  return columns;
}

bool holdsTypedName(std::string_view table, std::string_view column) {
  for (const TypedNameColumn& c : typedNameColumns())
    if (names::sameName(c.table, table) && names::sameName(c.column, column)) return true;
  return false;
}

std::vector<ModelOfMaker> modelsNamed(jet::Connection& db, const std::string& model, bool withDeleted,
                                      const std::string& makerName) {
  jet::Params params;
  std::vector<SameText> names = {{"HearingAid.AidModel", typedName(model)}};
  const std::string maker = typedName(makerName);
  if (!maker.empty()) names.push_back({"Manufacturer.ManName", maker});
  // The ManDel test stands in the join, not in WHERE, so that a deleted maker's model can still be
  // found, with a null maker.
  const std::string sql =
      "SELECT HearingAid.AidCode, Manufacturer.ManCode, Manufacturer.ManName FROM HearingAid "
      "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode" +
      std::string(withDeleted ? "" : " AND Manufacturer.ManDel = 0") + " WHERE " +
      sameTexts(names, params) + (withDeleted ? "" : " AND HearingAid.AidDel = 0") + " ORDER BY HearingAid.AidCode";
  std::vector<ModelOfMaker> found;
  for (const jet::Row& row : db.query(sql, params))
    found.push_back({row.at(0).asInteger(), row.at(1), row.at(2).isNull() ? std::string() : row.at(2).asText()});
  return found;
}

std::vector<std::string> makersOf(const std::vector<ModelOfMaker>& models) {
  std::vector<jet::Value> codes;
  std::vector<std::string> names;
  for (const ModelOfMaker& m : models) {
    // Makers are told apart by code, so two with the same name are both listed.
    if (std::find(codes.begin(), codes.end(), m.maker) != codes.end()) continue;
    codes.push_back(m.maker);
    names.push_back(m.makerName);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::int64_t modelOfMaker(const std::vector<ModelOfMaker>& models, const jet::Value& maker) {
  if (!maker.isNull()) {
    for (const ModelOfMaker& m : models)
      if (!m.maker.isNull() && m.maker.asInteger() == maker.asInteger()) return m.code;
    // No namesake stands in: maker 7 asked of models of maker 4 and of none gives 0.
    return 0;
  }
  if (models.empty()) return 0;
  // One maker may have several models of the name; the first in the list is taken.
  if (makersOf(models).size() == 1) return models.front().code;
  // Makers 4, 7 and null give the null one's model; 4 and 7 alone give 0.
  for (const ModelOfMaker& m : models)
    if (m.maker.isNull()) return m.code;
  return 0;
}

}  // namespace orvalis::db
