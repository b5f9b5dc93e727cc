#include "db/SameStoredTest.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <map>

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/RowsFingerprint.h"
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

// Which columns of a level's rows are compared, and where its key stands.
struct Columns {
  std::vector<int> compared;
  std::optional<int> key;
  int count = 0;
};

}  // namespace

// A level's table read with one statement prepared for it, and its columns.
struct ContentReading::PreparedRead {
  std::unique_ptr<jet::Statement> statement;
  Columns columns;
  // Rows with none under them counted and summed by SQLite, once tried.
  std::unique_ptr<jet::Statement> summed;
  bool summedTried = false;
};

namespace {

// A column of the current row as appendValue writes its value.
void appendColumn(std::string& out, const jet::Statement& statement, int column) {
  switch (statement.columnType(column)) {
    case 5: out += 'N'; return;
    case 3: {
      const std::string_view text = statement.columnText(column);
      char number[24];
      const auto [end, ec] = std::to_chars(number, number + sizeof number, text.size());
      out += 'T';
      out.append(number, end);
      out += ':';
      out += text;
      return;
    }
    default: appendValue(out, statement.column(column));
  }
}

using jet::ValueHash;
using jet::spreadHash;

class ContentReader {
 public:
  ContentReader(jet::Connection& db, const ComparedColumns& columns, ContentReading& reading,
                const KnownRowSums* known = nullptr)
      : db_(db), columns_(columns), reading_(reading), known_(known) {}

  std::string rowsUnder(const std::vector<Level>& levels, std::int64_t parentKey) {
    std::string out;
    for (const Level& level : levels) {
      const ContentReading::Held held = this->held(level.table);
      if (held == ContentReading::Held::None) continue;
      if (held == ContentReading::Held::Empty) {
        out += std::string(level.table) + "[0]";
        continue;
      }
      std::vector<std::string> rows;
      ContentReading::PreparedRead& read = preparedRead(level);
      jet::Statement& statement = *read.statement;
      statement.bind(1, jet::Value(static_cast<long long>(parentKey)));
      while (statement.step()) {
        // A table changed under a statement kept for it is read anew.
        if (statement.columnCount() != read.columns.count) read.columns = columnsOf(level, statement);
        rows.push_back(rowText(level, read.columns, statement));
      }
      statement.reset();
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

  // The same rows as rowsUnder reads, as a fingerprint of 64 bits: what
  // they hold, in any order, without building their text.
  std::uint64_t fingerprintUnder(const std::vector<Level>& levels, std::int64_t parentKey) {
    ValueHash levelsHash;
    for (const Level& level : levels) {
      const ContentReading::Held held = this->held(level.table);
      if (held == ContentReading::Held::None) continue;
      levelsHash.bytes(level.table, std::strlen(level.table));
      std::uint64_t rows = 0, sum = 0;
      if (held == ContentReading::Held::Rows) {
        ContentReading::PreparedRead& prepared = preparedRead(level);
        std::optional<SummedRows> known;
        if (level.children.empty() && known_ && *known_) known = (*known_)(level.table, level.parent, parentKey);
        if (known) {
          rows = known->rows;
          sum = known->sum;
        } else if (jet::Statement* summed = summedRead(level, prepared)) {
          // Rows with none under them (the points of curves, most of what a
          // test holds): counted and summed inside SQLite.
          summed->bind(1, jet::Value(static_cast<long long>(parentKey)));
          if (summed->step()) {
            rows = static_cast<std::uint64_t>(summed->column(0).asInteger());
            sum = static_cast<std::uint64_t>(summed->column(1).asInteger());
          }
          summed->reset();
        } else {
          std::vector<std::pair<std::uint64_t, std::int64_t>> read;  // each row's fingerprint and key
          jet::Statement& statement = *prepared.statement;
          statement.bind(1, jet::Value(static_cast<long long>(parentKey)));
          while (statement.step()) {
            if (statement.columnCount() != prepared.columns.count) prepared.columns = columnsOf(level, statement);
            ValueHash row;
            for (int i : prepared.columns.compared) row.column(statement, i);
            const std::int64_t key = !level.children.empty() && prepared.columns.key
                                         ? statement.column(*prepared.columns.key).asInteger()
                                         : 0;
            read.emplace_back(row.hash, key);
          }
          statement.reset();
          for (auto& [hash, key] : read) {
            if (!level.children.empty() && prepared.columns.key)
              hash = spreadHash(hash) ^ fingerprintUnder(level.children, key);
            sum += spreadHash(hash);
          }
          rows = read.size();
        }
      }
      levelsHash.bytes(&rows, sizeof rows);
      levelsHash.bytes(&sum, sizeof sum);
    }
    return levelsHash.hash;
  }

 private:
  ContentReading::Held held(const char* table) {
    const auto found = reading_.tables.find(table);
    if (found != reading_.tables.end()) return found->second;
    ContentReading::Held held = db_.tableExists(table) ? ContentReading::Held::Rows : ContentReading::Held::None;
    if (held == ContentReading::Held::Rows && reading_.unchanging &&
        db_.query("SELECT 1 FROM " + jet::quoteName(table) + " LIMIT 1").empty())
      held = ContentReading::Held::Empty;
    return reading_.tables.emplace(table, held).first->second;
  }

  ContentReading::PreparedRead& preparedRead(const Level& level) {
    std::shared_ptr<ContentReading::PreparedRead>& read = reading_.reads[level.table];
    if (!read) {
      read = std::make_shared<ContentReading::PreparedRead>();
      read->statement = std::make_unique<jet::Statement>(
          db_, "SELECT * FROM " + jet::quoteName(level.table) + " WHERE " + jet::quoteName(level.parent) + " = ?");
      read->columns.count = -1;
    }
    return *read;
  }

  // The statement that counts and sums a level's rows inside SQLite, for a
  // level with no rows under its own, in a database whose tables keep
  // their columns while it is read (another office, read only): null
  // where the rows are read one by one.
  jet::Statement* summedRead(const Level& level, ContentReading::PreparedRead& read) {
    if (!level.children.empty() || !reading_.unchanging) return nullptr;
    if (!read.summedTried) {
      read.summedTried = true;
      read.columns = columnsOf(level, *read.statement);
      if (read.columns.compared.size() <= jet::kRowsFingerprintMostValues) {
        const jet::TableInfo info = db_.tableInfo(level.table);
        std::string values;
        for (int i : read.columns.compared)
          values += (values.empty() ? "" : ", ") + jet::quoteName(info.columns[static_cast<std::size_t>(i)].name);
        read.summed = std::make_unique<jet::Statement>(
            db_, "SELECT count(*), " + std::string(jet::kRowsFingerprintFunction) + "(" + values + ") FROM " +
                     jet::quoteName(level.table) + " WHERE " + jet::quoteName(level.parent) + " = ?");
      }
    }
    return read.summed.get();
  }

  Columns columnsOf(const Level& level, const jet::Statement& statement) {
    Columns columns;
    columns.count = statement.columnCount();
    const jet::TableInfo info = db_.tableInfo(level.table);
    for (int i = 0; i < columns.count && i < static_cast<int>(info.columns.size()); ++i) {
      const std::string& name = info.columns[static_cast<std::size_t>(i)].name;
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
  static std::string rowText(const Level& level, const Columns& columns, const jet::Statement& row) {
    std::string text;
    if (!level.children.empty() && columns.key) text = std::to_string(row.column(*columns.key).asInteger()) + '|';
    text += '(';
    for (int i : columns.compared) {
      text += ',';
      appendColumn(text, row, i);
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
  ContentReading& reading_;
  const KnownRowSums* known_;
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
  // Found through the index of the owner's tests by day (Test_ClientDay,
  // Test_AidDay; "+" keeps the key's range from being chosen instead): the
  // tests of one day, or below one key, may be every test of the office,
  // those of one client or aid on one day are a few.
  const std::string sameWhen = " AND TstDate IS ? AND TstTypeNo IS ? AND TstTime IS ? AND TstDel = 0 AND "
                               "+TstCode < ? ORDER BY TstCode";
  const std::string sql = ofAid ? "SELECT TstCode FROM Test WHERE CliAidCode = ?" + sameWhen
                                : "SELECT TstCode FROM Test WHERE CliCode = ? AND IFNULL(CliAidCode, 0) = 0" + sameWhen;
  std::vector<std::int64_t> found;
  for (const jet::Row& row : db.query(sql, {ofAid ? identity.aid : identity.client, identity.date, identity.kind,
                                            identity.time, jet::Value(static_cast<long long>(below))}))
    found.push_back(row.at(0).asInteger());
  return found;
}

std::string storedTestContent(jet::Connection& db, std::int64_t tstCode, const ComparedColumns& columns) {
  ContentReading reading;
  return storedTestContent(db, tstCode, columns, reading);
}

std::string storedTestContent(jet::Connection& db, std::int64_t tstCode, const ComparedColumns& columns,
                              ContentReading& reading) {
  return ContentReader(db, columns, reading).rowsUnder(testLevels(), tstCode);
}

namespace {

// FNV-1a, 64 bits: two reads of one content give one fingerprint.
std::string fingerprintOfContent(const std::string& content) {
  const std::uint64_t hash = jet::fnv1a(jet::kFnv1aStart, content.data(), content.size());
  return std::string(reinterpret_cast<const char*>(&hash), sizeof hash);
}

}  // namespace

std::vector<StoredTestGroups::Held>& StoredTestGroups::group(const TestIdentity& identity) {
  std::string key;
  const bool ofAid = !identity.aid.isNull() && identity.aid.asInteger() != 0;
  key += ofAid ? 'A' : 'C';
  appendValue(key, ofAid ? identity.aid : identity.client);
  for (const jet::Value* v : {&identity.kind, &identity.date, &identity.time}) appendValue(key, *v);
  auto found = groups_.find(key);
  if (found != groups_.end()) return found->second;
  std::vector<Held> held;
  for (std::int64_t code : storedTestsLike(db_, identity, std::numeric_limits<std::int64_t>::max()))
    held.push_back({code, {}});
  return groups_.emplace(std::move(key), std::move(held)).first->second;
}

std::string StoredTestGroups::contentOf(std::int64_t tstCode) {
  return storedTestContent(db_, tstCode, columns_, reading_);
}

std::vector<std::int64_t> StoredTestGroups::holding(const TestIdentity& identity, std::int64_t below,
                                                    const std::string& content) {
  std::vector<std::int64_t> found;
  std::vector<Held>& tests = group(identity);
  if (tests.empty()) return found;
  const std::string fingerprint = fingerprintOfContent(content);
  for (Held& test : tests) {
    if (test.code >= below) continue;
    if (test.fingerprint.empty()) test.fingerprint = fingerprintOfContent(contentOf(test.code));
    // A fingerprint alike is read again whole: two contents may share one.
    if (test.fingerprint == fingerprint && contentOf(test.code) == content) found.push_back(test.code);
  }
  return found;
}

bool StoredTestGroups::any(const TestIdentity& identity, std::int64_t below) {
  const std::vector<Held>& tests = group(identity);
  return std::any_of(tests.begin(), tests.end(), [below](const Held& test) { return test.code < below; });
}

std::int64_t earlierSameTest(jet::Connection& db, std::int64_t tstCode, std::int64_t below,
                             const std::set<std::int64_t>& passedOver, StoredTestGroups* groups) {
  const TestIdentity identity = identityOfStoredTest(db, tstCode);
  if (groups) {
    if (!groups->any(identity, below)) return 0;
    for (std::int64_t candidate : groups->holding(identity, below, groups->contentOf(tstCode)))
      if (candidate != tstCode && !passedOver.count(candidate)) return candidate;
    return 0;
  }
  const std::vector<std::int64_t> candidates = storedTestsLike(db, identity, below);
  if (candidates.empty()) return 0;
  const std::string content = storedTestContent(db, tstCode);
  for (std::int64_t candidate : candidates)
    if (candidate != tstCode && !passedOver.count(candidate) && storedTestContent(db, candidate) == content)
      return candidate;
  return 0;
}

TestsOfAnotherDatabase::TestsOfAnotherDatabase(jet::Connection& from, jet::Connection& into)
    : from_(from),
      into_(into),
      intoGroups_(into, [this](const std::string& table, const std::string& column) { return inBoth(table, column); }) {
  // Another database is a merge's source, read only: it does not change
  // while the tests are compared.
  fromReading_.unchanging = &from != &into;
}

bool TestsOfAnotherDatabase::inBoth(const std::string& table, const std::string& column) {
  return hasColumn(from_, table, column) && hasColumn(into_, table, column);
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
  const bool any = intoGroups_.any(identity, below);
  if (likeOnes) *likeOnes = any;
  if (!any) return 0;
  const std::vector<std::int64_t> same = intoGroups_.holding(identity, below, rowsOf(fromTest));
  return same.empty() ? 0 : same.front();
}

std::string TestsOfAnotherDatabase::rowsOf(std::int64_t fromTest) {
  if (fromTest == lastRead_ && fromTest != 0) return lastRows_;
  const ComparedColumns both = [this](const std::string& table, const std::string& column) {
    return inBoth(table, column);
  };
  lastRows_ = storedTestContent(from_, fromTest, both, fromReading_);
  lastRead_ = fromTest;
  return lastRows_;
}

std::vector<std::int64_t> TestsOfAnotherDatabase::copiesOfDay(std::int64_t fromTest, const jet::Value& date,
                                                               const jet::Value& kind, const jet::Value& time) {
  std::string key;
  for (const jet::Value* v : {&date, &kind, &time}) appendValue(key, *v);
  auto day = days_.find(key);
  if (day == days_.end()) {
    std::vector<std::pair<std::int64_t, std::string>> tests;
    // A test an import linked to its source record is that record's copy,
    // found by its link: the tests of a day without one are those looked
    // through.
    const bool links = into_.tableExists("CopiedRecords");
    for (const jet::Row& row : into_.query(std::string("SELECT t.TstCode FROM Test t WHERE t.TstDate = ? AND t.TstTypeNo = ? "
                                                       "AND t.TstTime IS ? AND IFNULL(t.CliAidCode, 0) = 0 AND "
                                                       "t.TstDel = 0") +
                                               (links ? " AND NOT EXISTS (SELECT 1 FROM CopiedRecords r WHERE "
                                                        "r.OfficeTable = 'Test' AND r.OfficeKey = t.TstCode)"
                                                      : "") +
                                               " ORDER BY t.TstCode",
                                           {date, kind, time}))
      tests.emplace_back(row.at(0).asInteger(),
                         fingerprintOfContent(intoGroups_.contentOf(row.at(0).asInteger())));
    day = days_.emplace(std::move(key), std::move(tests)).first;
  }
  std::vector<std::int64_t> copies;
  if (day->second.empty()) return copies;
  const std::string content = rowsOf(fromTest);
  const std::string fingerprint = fingerprintOfContent(content);
  for (const auto& [code, print] : day->second)
    if (print == fingerprint && intoGroups_.contentOf(code) == content) copies.push_back(code);
  return copies;
}

namespace {

// The values of a test's own row a copy takes along as they are, as text:
// its date the caller compares, in the form each database keeps it.
constexpr const char* kTestRowCompared[] = {"TstTypeNo", "TstTime", "TstComment"};

std::string testRowText(jet::Connection& db, std::int64_t tstCode) {
  std::string out;
  for (const jet::Row& row : db.query("SELECT TstTypeNo, TstTime, TstComment FROM Test WHERE TstCode = ?",
                                      {jet::Value(static_cast<long long>(tstCode))}))
    for (std::size_t i = 0; i < 3; ++i) appendValue(out, row.at(i));
  return out;
}

}  // namespace

bool TestsOfAnotherDatabase::sameContent(std::int64_t fromTest, std::int64_t intoTest) {
  return testRowText(from_, fromTest) == testRowText(into_, intoTest) && rowsOf(fromTest) == intoGroups_.contentOf(intoTest);
}

std::string TestsOfAnotherDatabase::fingerprintOf(std::int64_t fromTest, const std::string& date,
                                                  const KnownRowSums& known, const jet::Row* ownRow) {
  ValueHash hash;
  hash.bytes(date.data(), date.size());
  std::string row;
  for (const char* column : kTestRowCompared) {
    const jet::Value* value = ownRow ? ownRow->find(column) : nullptr;
    if (!value) {
      row = testRowText(from_, fromTest);
      break;
    }
    appendValue(row, *value);
  }
  hash.bytes(row.data(), row.size());
  const ComparedColumns both = [this](const std::string& table, const std::string& column) {
    return inBoth(table, column);
  };
  const std::uint64_t rows =
      ContentReader(from_, both, fromReading_, &known).fingerprintUnder(testLevels(), fromTest);
  hash.bytes(&rows, sizeof rows);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.hash));
  return text;
}

std::string TestsOfAnotherDatabase::contentOf(std::int64_t fromTest) {
  return testRowText(from_, fromTest) + rowsOf(fromTest);
}

std::int64_t nextTestKey(jet::Connection& db) {
  return db.scalar("SELECT IFNULL(max(TstCode), 0) + 1 FROM Test").asInteger(1);
}

}  // namespace orvalis::db
