// Every order the sort editor offers, on an office filled as a real one is
// (accented and repeated names, missing first names, dates and zip codes,
// deleted clients): the Office Manager's record sources walked forwards and
// backwards, and the records list read page by page in both directions and
// by jumps, hold the rows of a plain ORDER BY of the same columns, NULLs
// where SQLite puts them, equal rows by their key. Each field alone both
// ways, seven fields, and a field named twice. The client orders are read
// through indexes only: no statement a move or a page runs scans the
// clients or sorts them. The hearing-aid list's orders across its joined
// tables and the hearing-aid search are read from a sorted copy of their
// rows, which follows every change to the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "ListsFixture.h"
#include "support/BoundByFilePermissions.h"
#include "db/records/OrderIndex.h"
#include "office/OfficeKinds.h"
#include "office/aids/IndividualAidRecord.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/SortCatalogue.h"
#include "office/lists/SortEditor.h"
#include "jet/ConnectionRegistry.h"
#include "support/OfficeWriterProcess.h"
#include "support/RealisticOffice.h"

namespace orvalis::testing {
namespace {

using office::lists::SortField;

struct Order {
  std::string name;
  std::vector<int> fields;  // positions in the kind's catalogue
  bool descending = false;
};

// Each field alone both ways, then longer orders of the catalogue's fields.
std::vector<Order> ordersOf(const std::vector<SortField>& catalogue, const std::vector<std::vector<int>>& longer) {
  std::vector<Order> out;
  for (int i = 0; i < static_cast<int>(catalogue.size()); ++i)
    for (bool descending : {false, true}) out.push_back({catalogue[static_cast<std::size_t>(i)].caption, {i}, descending});
  for (const auto& fields : longer)
    for (bool descending : {false, true}) out.push_back({"several", fields, descending});
  return out;
}

// Public, so that the walks below run on any connection of the fixture's file.
class SortOrdersTest : public ListsFixture {
 public:
  using ListsFixture::count;
  using ListsFixture::list;
  using ListsFixture::manager;
  void SetUp() override {
    ListsFixture::SetUp();
    loadSmallRealisticOffice();
  }

  // Whether the file holds the index made for that order, under the name
  // the program gives it.
  bool indexInFile(const db::OrderIndexRequest& order) {
    return db->scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                      {db::orderIndexName(order)})
               .asInteger() == 1;
  }

  // The kind's live rows in a plain ORDER BY of the same columns, the key
  // closing it the way the last column runs.
  std::vector<std::int64_t> plainOrder(const std::string& select, const std::string& fromWhere,
                                       const std::vector<SortField>& catalogue, const Order& order,
                                       const std::string& key) {
    std::string sql = "SELECT " + select + " FROM " + fromWhere + " ORDER BY ";
    for (int f : order.fields) sql += catalogue[static_cast<std::size_t>(f)].column + (order.descending ? " DESC, " : ", ");
    std::vector<std::int64_t> keys;
    for (const jet::Row& r : db->query(sql + key + (order.descending ? " DESC" : "")))
      keys.push_back(r.at(0).isNull() ? -1 : r.at(0).asInteger());
    return keys;
  }

  std::string settingsText(const std::vector<SortField>& catalogue, const Order& order) {
    std::string text = " ";
    for (std::size_t i = 0; i < order.fields.size(); ++i)
      text += (i ? ", " : "") + catalogue[static_cast<std::size_t>(order.fields[i])].column +
              (order.descending ? " DESC" : "");
    return text + " ";
  }

  // A record source walked from its first row to its last and from its
  // last to its first, by key.
  void expectWalks(db::RecordSource& source, const std::vector<std::int64_t>& expected) {
    std::vector<std::int64_t> forwards, backwards;
    source.moveFirst();
    for (std::size_t i = 0; i < expected.size() + 1 && source.hasCurrent(); ++i) {
      forwards.push_back(*source.currentKey());
      const auto at = source.currentKey();
      source.moveNext();
      if (source.currentKey() == at) break;
    }
    source.moveLast();
    for (std::size_t i = 0; i < expected.size() + 1 && source.hasCurrent(); ++i) {
      backwards.push_back(*source.currentKey());
      const auto at = source.currentKey();
      source.movePrevious();
      if (source.currentKey() == at) break;
    }
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(forwards, expected);
    EXPECT_EQ(backwards, expected);
  }

  // The list's rows by key column, read three ways: scrolling down from the
  // top, scrolling up from the bottom, and jumping to pages with no
  // neighbour held.
  // A row's key: its key column, or for a model with its aid both keys in
  // one number (a model without aids has no aid key).
  static std::int64_t keyOf(const jet::Row& r, const std::string& keyColumn) {
    if (keyColumn == "model and aid") {
      const jet::Value& aid = r["CliAidCode"];
      return r["HearingAid.AidCode"].asInteger() * 1000000 + (aid.isNull() ? 0 : aid.asInteger());
    }
    const jet::Value& v = r[keyColumn];
    return v.isNull() ? -1 : v.asInteger();
  }

  void expectPages(office::lists::RecordsList& list, const std::string& keyColumn,
                   const std::vector<std::int64_t>& expected) {
    auto keyAt = [&](int row) -> std::int64_t {
      const jet::Row* r = list.source().row(row);
      return r ? keyOf(*r, keyColumn) : -2;
    };
    ASSERT_EQ(list.rowCount(), static_cast<int>(expected.size()));
    std::vector<std::int64_t> down, up(expected.size()), jumps(expected.size(), -3);
    list.source().refresh();
    for (int r = 0; r < list.rowCount(); ++r) down.push_back(keyAt(r));
    list.source().refresh();
    for (int r = list.rowCount(); r-- > 0;) up[static_cast<std::size_t>(r)] = keyAt(r);
    constexpr int page = office::lists::ListSource::kPageSize;
    const int pages = (list.rowCount() + page - 1) / page;
    for (int p : {pages / 2, 1, pages - 2, 3, pages / 3}) {
      if (p < 0 || p >= pages) continue;
      list.source().refresh();
      for (int r = p * page; r < std::min(list.rowCount(), (p + 1) * page); ++r)
        jumps[static_cast<std::size_t>(r)] = keyAt(r);
    }
    EXPECT_EQ(down, expected);
    EXPECT_EQ(up, expected);
    for (std::size_t r = 0; r < expected.size(); ++r) {
      if (jumps[r] != -3) {
        EXPECT_EQ(jumps[r], expected[r]) << "row " << r;
      }
    }
  }

  // No statement over the clients scans their table or sorts its rows.
  void expectIndexOnly(const StatementTrace& trace, jet::Connection& on) {
    for (const std::string& sql : trace.statements()) {
      if (sql.find("FROM Client") == std::string::npos) continue;
      std::string plan;
      on.forEach("EXPLAIN QUERY PLAN " + sql, {}, [&](const jet::Row& r) {
        plan += r.at(3).asText() + "\n";
        return true;
      });
      EXPECT_EQ(plan.find("SCAN Client"), std::string::npos) << sql << "\n" << plan;
      EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
    }
  }
};

// The Office Manager's clients in every order of the editor, on a
// connection to the office file as it is: orders read through an index, or
// past the room order indexes have, in memory.
void walkEveryClientOrder(SortOrdersTest& t, std::shared_ptr<jet::Connection> on, int share, int shares) {
  const auto& catalogue = office::lists::officeSortFields(1);
  // Zip Code, Last Name, First Name, D.O.B., Gender, City, Social Security #;
  // Gender, Last Name, Gender.
  int dealt = 0;
  for (const Order& order : ordersOf(catalogue, {{8, 1, 0, 4, 3, 6, 2}, {3, 1, 3}})) {
    if (dealt++ % shares != share) continue;
    SCOPED_TRACE(t.settingsText(catalogue, order));
    const auto expected = t.plainOrder("CliCode", "Client WHERE CliDel = 0", catalogue, order, "CliCode");
    db::RecordSource source(on, office::recordSourceDefinition(office::kClient));
    EXPECT_TRUE(source.setSortOrder(t.settingsText(catalogue, order)));
    source.refresh();
    StatementTrace trace(*on);
    t.expectWalks(source, expected);
    t.expectIndexOnly(trace, *on);
  }
}

// The client list likewise, page by page and by jumps.
void pageEveryClientOrder(SortOrdersTest& t, std::shared_ptr<jet::Connection> on, int share, int shares) {
  const auto& catalogue = office::lists::listSortFields(0);
  int dealt = 0;
  for (const Order& order : ordersOf(catalogue, {{8, 1, 0, 4, 3, 6, 2}, {3, 1, 3}, {12, 11, 10, 9, 7, 5, 4}})) {
    if (dealt++ % shares != share) continue;
    SCOPED_TRACE(t.settingsText(catalogue, order));
    shellTables().sortOrderTexts.listClient = t.settingsText(catalogue, order);
    const auto expected = t.plainOrder("CliCode", "Client WHERE CliDel = 0", catalogue, order, "CliCode");
    ASSERT_TRUE(t.list.fill(on, 0, 1, t.manager.get()));
    StatementTrace trace(*on);
    t.expectPages(t.list, "CliCode", expected);
    t.expectIndexOnly(trace, *on);
  }
}

// The office file as it is; a copy of it on a write-protected file, opened
// by a user whom its permissions bind; and the file while another program
// holds its write lock. On the last two every order of the editor still
// gives its rows, moves and pages without scanning or sorting, nothing is
// written to the file and nothing waits for the lock.
enum class OfficeFile { AsItIs, ReadOnly, Locked };
const char* const kOfficeFileNames[] = {"AsItIs", "ReadOnly", "Locked"};
enum class Reading { OfficeManager, ClientList };
struct OrderRun {
  OfficeFile file;
  Reading reading;
  int share;  // the orders are dealt out in turn to shares, each a test of
              // its own: all in one ran for minutes under the sanitizers
};
constexpr int kOrderShares = 2;

class ClientOrdersTest : public SortOrdersTest, public ::testing::WithParamInterface<OrderRun> {};

TEST_P(ClientOrdersTest, EveryOrderOfTheEditorGivesTheRowsOfAPlainOrderBy) {
  const OrderRun run = GetParam();
  int waits = 0;
  jet::ConnectionRegistry::setLockWaitObserver([&](bool waiting) { waits += waiting ? 1 : 0; });
  const auto indexes = count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'");
  std::shared_ptr<jet::Connection> on = db;
  std::unique_ptr<HeldOfficeLock> lock;
  if (run.file == OfficeFile::ReadOnly) {
    const std::string copy = (folder / "ReadOnlyCopy.mdb").string();
    db->compactCopyTo(copy);
    ::chmod(copy.c_str(), 0444);
    boundByFilePermissions([&] { on = jet::Connection::openFile(copy); });
    ASSERT_TRUE(on->isReadOnly());
  } else if (run.file == OfficeFile::Locked) {
    lock = std::make_unique<HeldOfficeLock>(db->path());
    ASSERT_TRUE(lock->held());
  }
  if (run.reading == Reading::OfficeManager)
    walkEveryClientOrder(*this, on, run.share, kOrderShares);
  else
    pageEveryClientOrder(*this, on, run.share, kOrderShares);
  lock.reset();
  jet::ConnectionRegistry::setLockWaitObserver(nullptr);
  if (run.file != OfficeFile::AsItIs) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"), indexes);
    EXPECT_EQ(waits, 0);
  }
}

std::vector<OrderRun> everyOrderRun() {
  std::vector<OrderRun> runs;
  for (OfficeFile file : {OfficeFile::AsItIs, OfficeFile::ReadOnly, OfficeFile::Locked})
    for (Reading reading : {Reading::OfficeManager, Reading::ClientList})
      for (int share = 0; share < kOrderShares; ++share) runs.push_back({file, reading, share});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(EachFile, ClientOrdersTest, ::testing::ValuesIn(everyOrderRun()),
                         [](const ::testing::TestParamInfo<OrderRun>& info) {
                           return std::string(kOfficeFileNames[static_cast<int>(info.param.file)]) +
                                  (info.param.reading == Reading::OfficeManager ? "_OfficeManager" : "_ClientList") +
                                  "_Share" + std::to_string(info.param.share + 1);
                         });

TEST_F(SortOrdersTest, TheOtherKindsOfTheOfficeManagerInEveryOrderOfTheEditor) {
  struct Kind {
    int editorKind;
    int kind;
    const char* key;
    const char* fromWhere;
  };
  const Kind kinds[] = {
      {2, office::kAidModel, "HearingAid.AidCode", "HearingAid WHERE AidDel = 0"},
      {3, office::kManufacturer, "ManCode", "Manufacturer WHERE ManDel = 0"},
      {4, office::kInstrument, "InsCode", "Instrument WHERE InsDel = 0"},
      {5, office::kPersonnel, "PerCode", "Personel WHERE PerDel = 0"},
  };
  for (const Kind& k : kinds) {
    const auto& catalogue = office::lists::officeSortFields(k.editorKind);
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(catalogue.size()) && i < 7; ++i) all.push_back(i);
    std::reverse(all.begin(), all.end());
    for (const Order& order : ordersOf(catalogue, {all})) {
      SCOPED_TRACE(settingsText(catalogue, order));
      db::RecordSource source(db, office::recordSourceDefinition(k.kind));
      EXPECT_TRUE(source.setSortOrder(settingsText(catalogue, order)));
      source.refresh();
      expectWalks(source, plainOrder(k.key, k.fromWhere, catalogue, order, k.key));
    }
  }
}

TEST_F(SortOrdersTest, TheOtherListsInEveryOrderOfTheEditor) {
  struct Kind {
    int kind;
    const char* keyColumn;  // as the list's rows name it
    const char* select;
    const char* fromWhere;
    const char* key;
  };
  const Kind kinds[] = {
      // Models with their aids: a model without aids is one row without an aid.
      {1, "model and aid", "HearingAid.AidCode * 1000000 + COALESCE(CliAid.CliAidCode, 0)",
       "HearingAid LEFT JOIN CliAid ON HearingAid.AidCode = CliAid.AidCode LEFT JOIN Manufacturer ON "
       "Manufacturer.ManCode = HearingAid.ManCode WHERE HearingAid.AidDel = 0",
       "HearingAid.AidCode"},
      {2, "ManCode", "ManCode", "Manufacturer WHERE ManDel = 0", "ManCode"},
      {3, "InsCode", "InsCode", "Instrument WHERE InsDel = 0", "InsCode"},
      {4, "PerCode", "PerCode", "Personel WHERE PerDel = 0", "PerCode"},
  };
  // Rows a join leaves out or shows alone: an aid without a model, one of a
  // model the file lacks, the aids of a deleted model; a model without
  // aids, and one whose maker the file lacks.
  const auto modelWithAids = db->scalar("SELECT MIN(AidCode) FROM CliAid").asInteger();
  db->execute("UPDATE HearingAid SET AidDel = 1 WHERE AidCode = ?", {jet::Value(modelWithAids)});
  db->execute("INSERT INTO CliAid (AidCode, AidSerialNo) VALUES (NULL, 'SN no model'), (987654, 'SN gone model')");
  db->execute("INSERT INTO HearingAid (ManCode, AidModel, AidDel) VALUES (NULL, 'Alone 1', 0), (4242, 'Alone 2', 0)");
  for (const Kind& k : kinds) {
    const auto& catalogue = office::lists::listSortFields(k.kind);
    std::vector<int> all;
    for (int i = static_cast<int>(catalogue.size()); i-- > 0 && all.size() < 7;) all.push_back(i);
    for (const Order& order : ordersOf(catalogue, {all, {0, 6}, {5, 0, 6}})) {
      if (*std::max_element(order.fields.begin(), order.fields.end()) >= static_cast<int>(catalogue.size())) continue;
      SCOPED_TRACE(std::to_string(k.kind) + settingsText(catalogue, order));
      std::string* held[] = {nullptr, &shellTables().sortOrderTexts.listAidModel,
                             &shellTables().sortOrderTexts.listManufacturer,
                             &shellTables().sortOrderTexts.listInstrument, &shellTables().sortOrderTexts.listPersonnel};
      *held[k.kind] = settingsText(catalogue, order);
      ASSERT_TRUE(list.fill(db, k.kind, 1, manager.get()));
      // The aid list closes its order with the model and then the aid.
      const std::string key =
          k.kind == 1 ? std::string(k.key) + (order.descending ? " DESC" : "") + ", CliAid.CliAidCode" : k.key;
      expectPages(list, k.keyColumn, plainOrder(k.select, k.fromWhere, catalogue, order, key));
    }
  }
}

// The hearing-aid list in orders across its three tables, and the
// hearing-aid search, read pages without sorting anything: the rows were
// sorted once in memory, and a page reads its rows by key.
TEST_F(SortOrdersTest, OrdersAcrossTheAidTablesReadPagesWithoutSorting) {
  const auto& catalogue = office::lists::listSortFields(1);
  for (const Order& order : {Order{"maker", {5}, false}, Order{"serial, ear", {6, 7}, true},
                             Order{"purchase, maker, model", {9, 5, 0}, false}}) {
    SCOPED_TRACE(settingsText(catalogue, order));
    shellTables().sortOrderTexts.listAidModel = settingsText(catalogue, order);
    ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
    office::lists::RecordSearch search;
    search.setUp(db, 2, 1, manager.get());
    search.boxChanged(3, "sn1");
    StatementTrace trace(*db);
    constexpr int page = office::lists::ListSource::kPageSize;
    for (int r : {list.rowCount() / 2, page, list.rowCount() / 2 + page, list.rowCount() - 1, 0})
      ASSERT_NE(list.source().row(r), nullptr);
    ASSERT_GT(search.rowCount(), 0);
    for (int r = 0; r < search.rowCount(); ++r) search.row(r);
    for (const std::string& sql : trace.statements()) {
      if (sql.find("SELECT") != 0) continue;
      std::string plan;
      db->forEach("EXPLAIN QUERY PLAN " + sql, {}, [&](const jet::Row& r) {
        plan += r.at(3).asText() + "\n";
        return true;
      });
      EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
      EXPECT_EQ(plan.find("SCAN CliAid"), std::string::npos) << sql << "\n" << plan;
    }
  }
}

TEST_F(SortOrdersTest, OrdersAcrossTheAidTablesFollowEveryChange) {
  const auto& catalogue = office::lists::listSortFields(1);
  const Order order{"maker, serial", {5, 6}, true};
  shellTables().sortOrderTexts.listAidModel = settingsText(catalogue, order);
  ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
  const std::string joined =
      "HearingAid LEFT JOIN CliAid ON HearingAid.AidCode = CliAid.AidCode LEFT JOIN Manufacturer ON "
      "Manufacturer.ManCode = HearingAid.ManCode WHERE HearingAid.AidDel = 0";
  office::lists::RecordSearch search;
  search.setUp(db, 2, 1, manager.get());

  auto listed = [&](office::lists::RecordsList& l) {
    // Read as an operator scrolls after a change: from a page not held.
    EXPECT_NE(l.source().row(l.rowCount() - 1), nullptr);
    std::vector<std::int64_t> keys;
    for (int r = 0; r < l.rowCount(); ++r) keys.push_back(keyOf(*l.source().row(r), "model and aid"));
    for (int r = l.rowCount(); r-- > 0;) l.source().row(r);  // the top pages held again
    return keys;
  };
  auto found = [&](int box, const std::string& typed) {
    search.boxChanged(box, typed);
    std::vector<std::int64_t> keys;
    for (int i = 0; i < search.rowCount(); ++i) keys.push_back(search.row(i).key.value_or(-1));
    search.boxChanged(box, "");
    return keys;
  };
  auto plainSearch = [&](const std::string& column, const std::string& typed) {
    std::vector<std::int64_t> keys;
    for (const jet::Row& r :
         db->query("SELECT CliAid.CliAidCode FROM CliAid JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
                   "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode WHERE HearingAid.AidDel = 0 "
                   "AND " + column + " LIKE ? || '%' ORDER BY ManName, AidModel, AidSerialNo, CliAid.CliAidCode",
                   {jet::Value(typed)}))
      keys.push_back(r.at(0).asInteger());
    return keys;
  };
  auto expectAsPlain = [&](const std::string& when, const std::string& maker, const std::string& serial) {
    SCOPED_TRACE(when);
    const auto expected = plainOrder("HearingAid.AidCode * 1000000 + COALESCE(CliAid.CliAidCode, 0)", joined,
                                     catalogue, order, "HearingAid.AidCode DESC, CliAid.CliAidCode");
    EXPECT_EQ(listed(list), expected);
    office::lists::RecordsList opened;
    ASSERT_TRUE(opened.fill(db, 1, 1, manager.get()));
    EXPECT_EQ(listed(opened), expected);
    const auto byMaker = plainSearch("Manufacturer.ManName", maker);
    EXPECT_FALSE(byMaker.empty());
    EXPECT_EQ(found(0, maker), byMaker);
    const auto bySerial = plainSearch("CliAid.AidSerialNo", serial);
    EXPECT_FALSE(bySerial.empty());
    EXPECT_EQ(found(3, serial), bySerial);
  };
  expectAsPlain("as filled", "a", "sn1");

  // An aid saved with a serial number that sorts first, and a new aid.
  const auto someAid = db->scalar("SELECT MIN(CliAidCode) FROM CliAid").asInteger();
  auto saved = office::loadIndividualAid(*db, someAid);
  ASSERT_TRUE(saved.has_value());
  saved->serial = "00000";
  ASSERT_TRUE(office::saveIndividualAid(*db, *saved));
  office::IndividualAid added = *saved;
  added.cliAidCode = 0;
  added.serial = "00001";
  ASSERT_TRUE(office::saveIndividualAid(*db, added));
  expectAsPlain("after an aid is saved", "a", "0000");

  // A maker renamed in the Office Manager so that its aids sort last.
  const auto maker = db->scalar("SELECT ManCode FROM HearingAid WHERE AidCode = ?", {saved->aidCode});
  ASSERT_FALSE(maker.isNull());
  ASSERT_TRUE(manager->showRecord(office::kManufacturer, maker.asInteger()));
  type("ComName", "Zzyzx Hearing");
  boxes.clear();
  manager->Office_save();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  ASSERT_EQ(db->scalar("SELECT ManName FROM Manufacturer WHERE ManCode = ?", {maker}).asText(), "Zzyzx Hearing");
  expectAsPlain("after a maker is renamed", "Zz", "0000");

  // Another program changes a serial number, deletes an aid and adds one.
  {
    auto other = jet::Connection::openFile(db->path());
    other->execute("UPDATE CliAid SET AidSerialNo = '0' WHERE CliAidCode = ?", {jet::Value(added.cliAidCode)});
    other->execute("DELETE FROM CliAid WHERE CliAidCode = ?", {jet::Value(someAid)});
    other->insert("CliAid", {{"AidCode", saved->aidCode}, {"AidSerialNo", "0002"}});
  }
  expectAsPlain("after another program wrote", "Zz", "000");
}

// The order in memory is sorted again only after a change that can touch
// its rows: a client saved in the Office Manager leaves it as it is; a
// DELETE without WHERE counts its rows too.
TEST_F(SortOrdersTest, OrdersAcrossTheAidTablesAreSortedAgainOnlyAfterChangesThatCanTouchThem) {
  const auto& catalogue = office::lists::listSortFields(1);
  const Order order{"maker", {5}, false};
  shellTables().sortOrderTexts.listAidModel = settingsText(catalogue, order);
  ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
  // Openings that read the whole list to sort it.
  auto copiesMadeOpening = [&] {
    StatementTrace trace(*db);
    office::lists::RecordsList opened;
    EXPECT_TRUE(opened.fill(db, 1, 1, manager.get()));
    return trace.wholeAidReads();
  };
  EXPECT_EQ(copiesMadeOpening(), 0);

  const auto named = db->scalar("SELECT MIN(CliCode) FROM Client WHERE CliDel = 0 AND CliName IS NOT NULL AND "
                                "CliLastName IS NOT NULL").asInteger();
  ASSERT_TRUE(manager->showRecord(office::kClient, named));
  type("PText1(0)", "(555) 123-4567");
  boxes.clear();
  manager->Office_save();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  ASSERT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliPhone1 = '(555) 123-4567'"), 1);
  EXPECT_EQ(copiesMadeOpening(), 0) << "a client saved";

  // Changes to the models' tables alone: each model's columns are read
  // again and the aids keep theirs, unless a model comes that was not
  // there, whose aids were never read.
  const std::string joined =
      "HearingAid LEFT JOIN CliAid ON HearingAid.AidCode = CliAid.AidCode LEFT JOIN Manufacturer ON "
      "Manufacturer.ManCode = HearingAid.ManCode WHERE HearingAid.AidDel = 0";
  const struct {
    const char* what;
    const char* sql;
    int wholeReads;
  } changes[] = {
      {"every maker gone", "DELETE FROM Manufacturer", 0},
      {"a model with aids deleted", "UPDATE HearingAid SET AidDel = 1 WHERE AidCode = (SELECT MIN(AidCode) FROM CliAid)", 0},
      {"that model brought back", "UPDATE HearingAid SET AidDel = 0 WHERE AidCode = (SELECT MIN(AidCode) FROM CliAid)", 1},
      {"a model renamed and a maker added",
       "UPDATE HearingAid SET AidModel = 'Aaa', ManCode = 77 WHERE AidCode = (SELECT MAX(AidCode) FROM CliAid)", 0},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    db->execute(change.sql);
    if (std::string(change.what).find("maker added") != std::string::npos)
      db->execute("INSERT INTO Manufacturer (ManCode, ManName, ManDel) VALUES (77, 'Aardvark', 0)");
    EXPECT_EQ(copiesMadeOpening(), change.wholeReads);
    ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
    expectPages(list, "model and aid",
                plainOrder("HearingAid.AidCode * 1000000 + COALESCE(CliAid.CliAidCode, 0)", joined, catalogue, order,
                           "HearingAid.AidCode, CliAid.CliAidCode"));
  }
}

// While another workstation writes the file, an order new to it is read
// in memory, rather than making its index and keeping that workstation's
// saves waiting while the index is made; once the file has been quiet for
// a while, the index is made.
TEST_F(SortOrdersTest, AnOrderIndexIsMadeOnlyWhileNoOtherWorkstationWrites) {
  constexpr std::chrono::milliseconds quiet{300};
  const db::OrderIndexRequest byCity{"Client", "CliDel", {{"CliCity", false}}, {"CliCode", false}};
  const db::OrderIndexRequest byZip{"Client", "CliDel", {{"CliZipCode", false}}, {"CliCode", false}};
  EXPECT_TRUE(db::ensureOrderIndex(*db, byCity, quiet)) << "nobody else has written";

  auto other = jet::Connection::openFile(db->path());
  other->execute("UPDATE Client SET CliCity = 'Ashford' WHERE CliCode = 1");
  EXPECT_FALSE(db::ensureOrderIndex(*db, byZip, quiet));
  EXPECT_FALSE(indexInFile(byZip));
  // The list in that order meanwhile: in memory, in the right order.
  const auto& catalogue = office::lists::listSortFields(0);
  const Order zip{"zip", {8}, false};
  ASSERT_EQ(catalogue[8].column, "Client.CliZipCode");
  shellTables().sortOrderTexts.listClient = settingsText(catalogue, zip);
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  EXPECT_TRUE(readsOrderInMemory(list.source(), *db));
  EXPECT_FALSE(indexInFile(byZip));
  expectPages(list, "CliCode", plainOrder("CliCode", "Client WHERE CliDel = 0", catalogue, zip, "CliCode"));

  std::this_thread::sleep_for(quiet + std::chrono::milliseconds(50));
  EXPECT_TRUE(db::ensureOrderIndex(*db, byZip, quiet)) << "the file quiet again";
  EXPECT_TRUE(indexInFile(byZip));
}

// Save Settings makes the index of an order new to the file, so that the
// next start reads in that order at once; Sort made it too.
TEST_F(SortOrdersTest, AnOrderChosenInTheEditorHasItsIndexInTheFile) {
  office::lists::SortEditor editor;
  editor.open(1, {{"Clients", 1}}, 0, manager.get());
  editor.add(8);  // Zip Code
  editor.add(6);  // City
  editor.descending = true;
  db::OrderIndexRequest zipAndCity{"Client", "CliDel", {{"CliZipCode", true}, {"CliCity", true}}, {"CliCode", true}};
  EXPECT_FALSE(indexInFile(zipAndCity));
  ASSERT_TRUE(editor.saveSortOrders());
  EXPECT_TRUE(indexInFile(zipAndCity));

  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  office::lists::SortEditor listEditor;
  listEditor.open(3, {{"Client ", 1}}, 0, nullptr, &list);
  listEditor.add(10);  // Phone
  listEditor.applySortOrder();
  EXPECT_TRUE(indexInFile({"Client", "CliDel", {{"CliPhone1", false}}, {"CliCode", false}}));
}

// An operator trying every order the editor offers, in the Office Manager
// and in the client list, leaves made indexes within their room: the file
// grows by less than a sixth, and the orders past the room are read in
// memory, as the walks above show.
TEST_F(SortOrdersTest, MadeOrderIndexesKeepWithinTheirRoom) {
  auto fileBytes = [&] { return count("PRAGMA page_count") * count("PRAGMA page_size"); };
  const auto before = fileBytes();
  const auto& catalogue = office::lists::officeSortFields(1);
  for (const Order& order : ordersOf(catalogue, {{8, 1, 0, 4, 3, 6, 2}, {3, 1, 3}})) {
    db::RecordSource source(db, office::recordSourceDefinition(office::kClient));
    source.setSortOrder(settingsText(catalogue, order));
    source.refresh();
  }
  const auto& listCatalogue = office::lists::listSortFields(0);
  for (const Order& order : ordersOf(listCatalogue, {{12, 11, 10, 9, 7, 5, 4}})) {
    shellTables().sortOrderTexts.listClient = settingsText(listCatalogue, order);
    ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  }
  const auto made = db::madeOrderIndexes(*db);
  EXPECT_GT(made.size(), 0u);
  EXPECT_LE(static_cast<double>(fileBytes()), static_cast<double>(before) * 1.15);
  double madeBytes = 0;
  for (const std::string& index : made)
    madeBytes += db->scalar("SELECT SUM(pgsize) FROM dbstat WHERE name = ?", {jet::Value(index)}).asReal();
  EXPECT_LE(madeBytes, db::kMadeOrderIndexesShare * (static_cast<double>(fileBytes()) - madeBytes));
}

}  // namespace
}  // namespace orvalis::testing
