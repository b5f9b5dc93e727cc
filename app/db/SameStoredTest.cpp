#include "db/SameStoredTest.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <optional>
#include <map>

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/SchemaCatalogue.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

namespace {

// The rows under a test, level by level: each table with the column that
// links it to its parent, its own key (none for rows without one) and the
// codes of other records a copy translates, none of which say anything of
// the test itself.
struct Level {
  const char* table;
  const char* parent;
  const char* key;
  std::vector<const char*> translated;
  std::vector<Level> children;
};

const std::vector<Level>& testLevels() {
  static const std::vector<Level> levels = {
      {"AudioTest", "TstCode", "AudCode", {},
       {{"AudioParam", "AudCode", nullptr, {}, {}}, {"AudioImpedance", "AudCode", "ImpCode", {}, {}}}},
      {"CurveParam", "TstCode", "CurCode", {},
       {{"CurveData", "CurCode", nullptr, {}, {}},
        {"CrvDistData", "CurCode", nullptr, {}, {}},
        {"CrvInSrcData", "CurCode", nullptr, {}, {}},
        {"HitCurve", "CurCode", nullptr, {}, {}}}},
      {"HitTest", "TstCode", "HitCode", {},
       {{"HitPm1", "HitCode", nullptr, {}, {}},
        {"HitPm2", "HitCode", nullptr, {}, {}},
        {"HitPm3", "HitCode", nullptr, {}, {}}}},
      {"DSLTest", "TstCode", "DSLTstCode", {"DSLAidCode", "DSLInsCode_1", "DSLInsCode_2"},
       {{"DSLTestData", "DSLTstCode", "DSLDataCode", {}, {{"DSLData", "DSLDataCode", nullptr, {}, {}}}}}},
      {"PolarTest", "TstCode", "PolarTstCode", {},
       {{"PolarTestCurves", "PolarTstCode", "PolarTstCurvesCode", {},
         {{"PolarTestCurveData", "PolarTstCurvesCode", nullptr, {}, {}},
          {"PolarTestDifferenceData", "PolarTstCurvesCode", nullptr, {}, {}}}}}},
  };
  return levels;
}

// A value in a form that tells every two values apart: a whole number
// reads alike whether stored as an integer or as a real.
void appendValue(std::string& out, const jet::Value& value) {
  char number[40];
  const auto appendNumber = [&](char kind, auto n) {
    out += kind;
    const auto [end, ec] = std::to_chars(number, number + sizeof number, n);
    out.append(number, end);
  };
  if (value.isNull()) {
    out += 'N';
  } else if (value.isInteger()) {
    appendNumber('I', value.asInteger());
  } else if (value.isReal()) {
    const double real = value.asReal();
    if (std::floor(real) == real && std::fabs(real) < 9.0e15) appendNumber('I', static_cast<long long>(real));
    else appendNumber('R', real);  // the shortest text that reads back as the same number
  } else {
    const std::string text = value.asText();
    appendNumber('T', text.size());
    out += ':';
    out += text;
  }
}

class ContentReader {
 public:
  ContentReader(jet::Connection& db, const ComparedColumns& columns) : db_(db), columns_(columns) {}

  std::string rowsUnder(const std::vector<Level>& levels, std::int64_t parentKey) {
    std::string out;
    for (const Level& level : levels) {
      if (!has(level.table)) continue;
      std::vector<std::string> rows;
      Columns columns;
      db_.forEach("SELECT * FROM " + jet::quoteName(level.table) + " WHERE " + jet::quoteName(level.parent) + " = ?",
                  {jet::Value(static_cast<long long>(parentKey))}, [&](const jet::Row& row) {
                    if (rows.empty()) columns = columnsOf(level, row.names());
                    rows.push_back(rowText(level, columns, row));
                    return true;
                  });
      // A row's own rows are read once the table's rows are all in hand: a
      // statement is not run again inside its own reading.
      if (!level.children.empty())
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] += childrenOf(level, rows[i]);
      std::sort(rows.begin(), rows.end());
      out += std::string(level.table) + '[' + std::to_string(rows.size()) + ']';
      for (const auto& row : rows) out += row;
    }
    return out;
  }

 private:
  bool has(const char* table) {
    const auto found = tables_.find(table);
    if (found != tables_.end()) return found->second;
    return tables_.emplace(table, db_.tableExists(table)).first->second;
  }

  // Which columns of a level's rows are compared, and where its key stands.
  struct Columns {
    std::vector<std::size_t> compared;
    std::optional<std::size_t> key;
  };
  Columns columnsOf(const Level& level, const std::vector<std::string>& names) {
    Columns columns;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      if (level.key && names::sameName(name, level.key)) {
        columns.key = i;
        continue;
      }
      if (names::sameName(name, level.parent)) continue;
      bool translated = false;
      for (const char* code : level.translated) translated = translated || names::sameName(name, code);
      if (translated || (columns_ && !columns_(level.table, name))) continue;
      columns.compared.push_back(i);
    }
    return columns;
  }

  // The row's values; the key of a row with rows under it kept in front
  // until they are read.
  static std::string rowText(const Level& level, const Columns& columns, const jet::Row& row) {
    std::string text;
    if (!level.children.empty() && columns.key) text = std::to_string(row.at(*columns.key).asInteger()) + '|';
    text += '(';
    for (std::size_t i : columns.compared) {
      text += ',';
      appendValue(text, row.at(i));
    }
    if (level.children.empty()) text += ')';
    return text;
  }

  std::string childrenOf(const Level& level, std::string& row) {
    const std::size_t bar = row.find('|');
    if (bar == std::string::npos) return ")";  // a table without its key: no rows to find under it
    const std::int64_t key = std::stoll(row.substr(0, bar));
    row.erase(0, bar + 1);
    return rowsUnder(level.children, key) + ')';
  }

  jet::Connection& db_;
  const ComparedColumns& columns_;
  std::map<std::string, bool> tables_;
};

}  // namespace

TestIdentity identityOfStoredTest(jet::Connection& db, std::int64_t tstCode) {
  const auto rows = db.query("SELECT CliCode, CliAidCode, TstTypeNo, TstDate, TstTime FROM Test WHERE TstCode = ?",
                             {jet::Value(static_cast<long long>(tstCode))});
  if (rows.empty()) throw jet::DbError(jet::ErrorKind::Other, "There is no test " + std::to_string(tstCode));
  const jet::Row& row = rows.front();
  return {row.at(0), row.at(1), row.at(2), row.at(3), row.at(4)};
}

std::vector<std::int64_t> storedTestsLike(jet::Connection& db, const TestIdentity& identity, std::int64_t below) {
  const bool ofAid = !identity.aid.isNull() && identity.aid.asInteger() != 0;
  if (!ofAid && identity.client.isNull()) return {};
  const std::string sameWhen =
      " AND TstTypeNo IS ? AND TstDate IS ? AND TstTime IS ? AND TstDel = 0 AND TstCode < ? ORDER BY TstCode";
  const std::string sql = ofAid ? "SELECT TstCode FROM Test WHERE CliAidCode = ?" + sameWhen
                                : "SELECT TstCode FROM Test WHERE CliCode = ? AND IFNULL(CliAidCode, 0) = 0" + sameWhen;
  std::vector<std::int64_t> found;
  for (const jet::Row& row : db.query(sql, {ofAid ? identity.aid : identity.client, identity.kind, identity.date,
                                            identity.time, jet::Value(static_cast<long long>(below))}))
    found.push_back(row.at(0).asInteger());
  return found;
}

std::string storedTestContent(jet::Connection& db, std::int64_t tstCode, const ComparedColumns& columns) {
  return ContentReader(db, columns).rowsUnder(testLevels(), tstCode);
}

std::int64_t earlierSameTest(jet::Connection& db, std::int64_t tstCode, std::int64_t below,
                             const std::set<std::int64_t>& passedOver) {
  const std::vector<std::int64_t> candidates = storedTestsLike(db, identityOfStoredTest(db, tstCode), below);
  if (candidates.empty()) return 0;
  const std::string content = storedTestContent(db, tstCode);
  for (std::int64_t candidate : candidates)
    if (candidate != tstCode && !passedOver.count(candidate) && storedTestContent(db, candidate) == content)
      return candidate;
  return 0;
}

bool TestsOfAnotherDatabase::hasColumn(jet::Connection& db, const std::string& table, const std::string& column) {
  auto found = columns_.find({&db, table});
  if (found == columns_.end()) {
    std::vector<std::string> names;
    if (const auto info = db.findTable(table))
      for (const auto& c : info->columns) names.push_back(c.name);
    found = columns_.emplace(std::make_pair(&db, table), std::move(names)).first;
  }
  for (const auto& name : found->second)
    if (names::sameName(name, column)) return true;
  return false;
}

std::int64_t TestsOfAnotherDatabase::sameAs(std::int64_t fromTest, const TestIdentity& identity, std::int64_t below,
                                            bool* likeOnes) {
  const std::vector<std::int64_t> candidates = storedTestsLike(into_, identity, below);
  if (likeOnes) *likeOnes = !candidates.empty();
  if (candidates.empty()) return 0;
  const ComparedColumns both = [this](const std::string& table, const std::string& column) {
    return hasColumn(from_, table, column) && hasColumn(into_, table, column);
  };
  const std::string content = storedTestContent(from_, fromTest, both);
  for (std::int64_t candidate : candidates)
    if (storedTestContent(into_, candidate, both) == content) return candidate;
  return 0;
}

namespace {

// The values of a test's own row a copy takes along as they are, as text:
// its date the caller compares, in the form each database keeps it.
std::string testRowText(jet::Connection& db, std::int64_t tstCode) {
  std::string out;
  for (const jet::Row& row : db.query("SELECT TstTypeNo, TstTime, TstComment FROM Test WHERE TstCode = ?",
                                      {jet::Value(static_cast<long long>(tstCode))}))
    for (std::size_t i = 0; i < 3; ++i) appendValue(out, row.at(i));
  return out;
}

}  // namespace

bool TestsOfAnotherDatabase::sameContent(std::int64_t fromTest, std::int64_t intoTest) {
  const ComparedColumns both = [this](const std::string& table, const std::string& column) {
    return hasColumn(from_, table, column) && hasColumn(into_, table, column);
  };
  return testRowText(from_, fromTest) == testRowText(into_, intoTest) &&
         storedTestContent(from_, fromTest, both) == storedTestContent(into_, intoTest, both);
}

std::string TestsOfAnotherDatabase::contentOf(std::int64_t fromTest) {
  const ComparedColumns both = [this](const std::string& table, const std::string& column) {
    return hasColumn(from_, table, column) && hasColumn(into_, table, column);
  };
  return testRowText(from_, fromTest) + storedTestContent(from_, fromTest, both);
}

std::int64_t nextTestKey(jet::Connection& db) {
  return db.scalar("SELECT IFNULL(max(TstCode), 0) + 1 FROM Test").asInteger(1);
}

}  // namespace orvalis::db
