// The office fixture with the records list, its criteria and sort, and the
// search over a small office: clients, models with aids, a repair.
#pragma once

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>
#include <string>

#include "../office/OfficeFixture.h"
#include "office/lists/RecordsList.h"
#include "shell/IniSettings.h"
#include "support/RealisticOffice.h"

namespace orvalis::testing {

// The statements a reader runs, as prepared (values as marks).
class StatementTrace {
 public:
  explicit StatementTrace(jet::Connection& db) : handle_(db.database().getHandle()) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementTrace::record, this);
  }
  ~StatementTrace() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  const std::set<std::string>& statements() const { return statements_; }
  // Statements that read every hearing aid to sort them: the aid table read
  // whole beside its models, or the list's joined tables without a key list.
  int wholeAidReads() const {
    int n = 0;
    for (const std::string& sql : statements_) {
      const bool aidTableWhole = sql.rfind("SELECT CliAid.CliAidCode, CliAid.AidCode", 0) == 0 &&
                                 sql.size() >= 12 && sql.compare(sql.size() - 12, 12, " FROM CliAid") == 0;
      const bool joinedWhole = sql.find("FROM HearingAid NOT INDEXED LEFT JOIN CliAid") != std::string::npos &&
                               sql.find(" IN (") == std::string::npos && sql.rfind("SELECT COUNT", 0) != 0;
      n += aidTableWhole || joinedWhole;
    }
    return n;
  }

 private:
  static int record(unsigned, void* self, void* statement, void*) {
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
      static_cast<StatementTrace*>(self)->statements_.insert(sql);
    return 0;
  }
  sqlite3* handle_;
  std::set<std::string> statements_;
};

// Whether a name holds no letter beyond A to Z (every byte below 0x80): the
// names whose case the database could fold alone.
inline bool onlyAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether a list reads its order from its rows sorted in memory: a page
// read from there asks the tables for its rows by their keys, where a list
// read in its tables' order asks them for the next rows of that order
// ("... LIMIT ?"). Reads the list's last row, a page the fill has not read.
inline bool readsOrderInMemory(office::lists::ListSource& source, jet::Connection& db) {
  const int rows = std::as_const(source).count();
  if (rows <= office::lists::ListSource::kPageSize) return false;
  StatementTrace trace(db);
  if (!source.row(rows - 1)) return false;
  bool readByKeys = false;
  for (const std::string& sql : trace.statements()) {
    if (sql.find("LIMIT ?") != std::string::npos) return false;
    readByKeys = readByKeys || sql.rfind("SELECT", 0) == 0;
  }
  return readByKeys;
}

class ListsFixture : public OfficeFixture {
 protected:
  // A small office with every kind of record, read into the program.
  void loadSmallRealisticOffice() {
    RealisticOfficeSize size;
    size.clients = 700;
    size.models = 40;
    size.manufacturers = 9;
    fillRealisticOffice(*db, size);
    load();
  }
  // Texts of one grid column, top to bottom.
  std::vector<std::string> column(office::lists::RecordsList& list, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < list.rowCount(); ++r) out.push_back(list.cellText(r, c));
    return out;
  }
  std::string ini(const std::string& section, const std::string& key) {
    return ReadIniValue(shellState().settingsFilePath, section, key, IniValue("absent"));
  }
  office::lists::RecordsList list;
};

}  // namespace orvalis::testing
