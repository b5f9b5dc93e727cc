// The office file as rows, for the roads that open a stored record and save
// it again: every table's rows with their values as text. A save that
// rewrites a test's curves gives them new keys; the rows number every
// table's own keys, and the columns that name them, by their order (a
// test's rows within their test), so a rewrite that stores what it read
// compares equal and any changed value does not.
#pragma once

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "textcase/NameCase.h"

namespace orvalis::roads {

using OfficeRows = std::map<std::string, std::multiset<std::string>>;

namespace office_rows_detail {

struct TableKey {
  std::string table, column;
  bool ofATest = false;  // the table's rows name their test (TstCode)
};

// Column names and types fold by ASCII alone: a Turkish shell's tolower
// leaves the "I" of "INTEGER" as it is, and no key would be found.
inline std::string lower(const std::string& s) { return names::lowerName(s); }

// Each table's own key: its INTEGER PRIMARY KEY column, which the database numbers.
inline std::vector<TableKey> numberedKeys(jet::Connection& db, const std::vector<std::string>& tables) {
  std::vector<TableKey> keys;
  for (const std::string& t : tables) {
    const auto columns = db.query("PRAGMA table_info([" + t + "])");
    bool ofATest = false;
    for (const jet::Row& c : columns) ofATest = ofATest || lower(c["name"].asText()) == "tstcode";
    for (const jet::Row& c : columns)
      if (c["pk"].asInteger() == 1 && lower(c["type"].asText()).find("int") != std::string::npos)
        keys.push_back({t, c["name"].asText(), ofATest && lower(c["name"].asText()) != "tstcode"});
  }
  return keys;
}

}  // namespace office_rows_detail

// Every row of every table, its values as text, the numbered keys (and the
// columns of the same name elsewhere) replaced by the key's place in order.
inline OfficeRows officeRows() {
  using namespace office_rows_detail;
  auto db = db::currentDatabase();
  std::vector<std::string> tables;
  for (const jet::Row& r :
       db->query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
    tables.push_back(r["name"].asText());
  std::map<std::string, std::map<std::string, std::string>> places;  // key column -> value -> place
  for (const TableKey& k : numberedKeys(*db, tables)) {
    int place = 0;
    auto& of = places[lower(k.column)];
    // Rows of a test are numbered by their test first, so that one test's
    // rows written again in their own order keep their places among the others'.
    const std::string order = (k.ofATest ? "[TstCode], [" : "[") + k.column + "]";
    for (const jet::Row& r : db->query("SELECT [" + k.column + "] FROM [" + k.table + "] ORDER BY " + order))
      of[r.at(0).asText()] = k.table + "#" + std::to_string(++place);
  }
  OfficeRows all;
  for (const std::string& t : tables) {
    auto& rows = all[t];
    for (const jet::Row& r : db->query("SELECT * FROM [" + t + "]")) {
      std::string text;
      for (std::size_t i = 0; i < r.size(); ++i) {
        const jet::Value& v = r.at(i);
        std::string value = v.isNull() ? "NULL" : (v.isText() ? "'" + v.asText() + "'" : v.asText());
        const auto keyed = places.find(lower(r.names()[i]));
        if (!v.isNull() && keyed != places.end()) {
          const auto at = keyed->second.find(v.asText());
          if (at != keyed->second.end()) value = at->second;
        }
        text += r.names()[i] + "=" + value + " ";
      }
      rows.insert(text);
    }
  }
  return all;
}

// What differs, table by table, for a failed comparison.
inline std::string differences(const OfficeRows& before, const OfficeRows& after) {
  std::string said;
  for (const auto& [table, rows] : after) {
    const auto was = before.find(table);
    const std::multiset<std::string> empty;
    const auto& old = was == before.end() ? empty : was->second;
    if (old == rows) continue;
    std::vector<std::string> gone, came;
    std::set_difference(old.begin(), old.end(), rows.begin(), rows.end(), std::back_inserter(gone));
    std::set_difference(rows.begin(), rows.end(), old.begin(), old.end(), std::back_inserter(came));
    said += "\n" + table + ":";
    for (const std::string& g : gone) said += "\n  - " + g;
    for (const std::string& c : came) said += "\n  + " + c;
  }
  return said;
}

}  // namespace orvalis::roads
