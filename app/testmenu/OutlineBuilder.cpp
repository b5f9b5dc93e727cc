#include "testmenu/OutlineBuilder.h"

#include <exception>

#include "db/AidOwnerNow.h"
#include "db/OfficeDatabaseFile.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestSortOrders.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::navigator {
namespace {

constexpr const char* kClientColumns =
    "SELECT Client.*, IFNULL(Client.CliName, '') || ' ' || IFNULL(Client.CliLastName, '') AS cliFullName "
    "FROM Client WHERE Client.CliDel = 0";

constexpr const char* kAidColumns =
    "SELECT HearingAid.*, CliAid.*, Client.CliName, Client.CliLastName, "
    "IFNULL(Client.CliName, '') || ' ' || IFNULL(Client.CliLastName, '') AS ClifullName, "
    "Client.CliBirthDate, Manufacturer.ManName, Client.CliNo "
    "FROM CliAid JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
    "LEFT JOIN Client ON Client.CliCode = CliAid.CliCode "
    "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode "
    "WHERE HearingAid.AidDel = 0";

// The test kind's name from the first row of its code (old files may hold a code twice).
constexpr const char* kTestTypeName =
    "(SELECT t.TestType FROM \"Test Type\" t WHERE t.TstTypeNo = Test.TstTypeNo LIMIT 1) AS TestType";

std::string aidTestsSql() {
  return std::string("SELECT Test.*, ") + kTestTypeName +
         " FROM Test WHERE Test.CliAidCode = ? AND Test.TstDel = 0 AND IFNULL(Test.TstTypeNo, 0) <> 1 " +
         orderByClause(TestSortOrder::AidTests);
}

std::string clientTestsSql() {
  return std::string("SELECT Test.TstCode, Test.TstComment, Test.CliCode, Test.TstDate, Test.TstTypeNo, "
                     "Test.TstTime, ") +
         kTestTypeName +
         " FROM Test JOIN Client ON Client.CliCode = Test.CliCode WHERE Test.CliCode = ? AND Test.TstDel = 0 "
         "AND Client.CliDel = 0 AND (Test.TstTypeNo = 1 OR Test.TstTypeNo = 15) " +
         orderByClause(TestSortOrder::ClientTests);
}

std::string clientAidsSql() {
  return "SELECT CliAid.*, HearingAid.AidModel, HearingAid.AidDel, Manufacturer.ManName "
         "FROM CliAid JOIN Client ON Client.CliCode = CliAid.CliCode "
         "LEFT JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
         "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode "
         "WHERE Client.CliDel = 0 AND CliAid.CliCode = ? " +
         orderByClause(TestSortOrder::Aid);
}

bool present(const jet::Row& row, const char* column) {
  const jet::Value& v = row[column];
  return !v.isNull() && !(v.isText() && v.asText().empty());
}

void addAidTests(jet::Connection& db, Outline& outline, std::int64_t aidCode, int level) {
  int counter = 0;
  for (const jet::Row& test : db.query(aidTestsSql(), {aidCode})) {
    ++counter;
    outline.add(std::to_string(counter) + "." + testPartsText(test), level, test["TstCode"].asInteger(), 2);
  }
}

// Aid lines of one client with their tests, then the client's own tests.
void addClientSubtree(jet::Connection& db, Outline& outline, std::int64_t clientCode) {
  for (const jet::Row& aid : db.query(clientAidsSql(), {clientCode})) {
    const std::int64_t aidCode = aid["CliAidCode"].asInteger();
    outline.add("AID:" + aidPartsText(aid, true), 3, aidCode, 2);
    addAidTests(db, outline, aidCode, 4);
  }
  for (const jet::Row& test : db.query(clientTestsSql(), {clientCode}))
    outline.add("TEST:" + testPartsText(test), 3, test["TstCode"].asInteger(), 2);
}

// Empties an outline and opens it with its expanded top line.
void startOutline(Outline& outline, const char* topLine) {
  outline.clear();
  outline.line(outline.add(topLine, 1)).expanded = true;
}

// A client's line with everything under it; gives the client's line.
int addClientBranch(jet::Connection& db, Outline& outline, const jet::Row& client) {
  const int line = outline.add(clientLineText(client), 2, client["CliCode"].asInteger());
  addClientSubtree(db, outline, client["CliCode"].asInteger());
  return line;
}

// An aid's line, marked "*" when a client owns the aid, with the aid's tests under it.
void addAidBranch(jet::Connection& db, Outline& outline, const jet::Row& aid) {
  outline.add(aidPartsText(aid, false).insert(0, db::storedOwner(aid["CliCode"]).has_value() ? "*" : ""), 2,
              aid["CliAidCode"].asInteger());
  addAidTests(db, outline, aid["CliAidCode"].asInteger(), 3);
}

// The key of the level-2 line above the first level-3 line carrying `key`, 0 when there is none.
std::int64_t ownerOfLevel3Line(const Outline& outline, std::int64_t key) {
  std::int64_t owner = 0;
  for (const OutlineLine& line : outline.lines()) {
    if (line.level == 2) owner = line.key;
    else if (line.level == 3 && line.key == key) return owner;
  }
  return 0;
}

std::string failureText(const std::string& prefix, const std::exception& e, bool numberFirst) {
  const ErrorInfo error = ErrorInfo::from(e);
  return numberFirst ? prefix + std::to_string(error.number) + ". " + error.description
                     : prefix + error.description + ". " + std::to_string(error.number);
}

}  // namespace

// ---- record sources ----------------------------------------------------------

BoundQuery allClientsQuery(const std::string& orderText) {
  const std::string order = orderText.empty() ? orderByClause(TestSortOrder::Client)
                                              : orderByClause(TestSortOrder::Client, orderText);
  return {std::string(kClientColumns) + " " + order, {}};
}

BoundQuery oneClientQuery(std::int64_t clientCode) {
  return {std::string(kClientColumns) + " AND Client.CliCode = ? " + orderByClause(TestSortOrder::Client),
          {clientCode}};
}

BoundQuery allAidsQuery(bool ordered, const std::string& orderText) {
  std::string sql = kAidColumns;
  if (ordered)
    sql += " " + (orderText.empty() ? orderByClause(TestSortOrder::Aid) : orderByClause(TestSortOrder::Aid, orderText));
  return {sql, {}};
}

BoundQuery oneAidQuery(std::int64_t aidCode) {
  return {std::string(kAidColumns) + " AND CliAid.CliAidCode = ?", {aidCode}};
}

// ---- line texts --------------------------------------------------------------

std::string outlineDateText(const jet::Value& stored) { return storedDateShown(stored.asText()); }

std::string outlineTimeText(const jet::Value& stored) { return storedTimeShown(stored.asText()); }

std::string clientLineText(const jet::Row& client) {
  std::string text;
  if (present(client, "CliName")) text += " " + client["CliName"].asText();
  if (present(client, "CliLastName")) text += " " + client["CliLastName"].asText() + ".";
  return text;
}

std::string aidPartsText(const jet::Row& aid, bool dotAfterEar) {
  std::string text;
  if (present(aid, "ManName")) text += " " + aid["ManName"].asText() + ".";
  if (present(aid, "AidModel")) text += " " + aid["AidModel"].asText() + ".";
  if (present(aid, "AidSerialNo")) text += " S/N: " + aid["AidSerialNo"].asText() + ".";
  if (present(aid, "AidEar")) text += " Ear: " + aid["AidEar"].asText() + (dotAfterEar ? "." : "");
  return text;
}

std::string testPartsText(const jet::Row& test) {
  std::string text;
  if (present(test, "TestType")) text += " " + test["TestType"].asText() + ".";
  if (present(test, "TstDate")) text += " Date: " + outlineDateText(test["TstDate"]) + ".";
  if (present(test, "TstTime")) text += " Time: " + outlineTimeText(test["TstTime"]) + ".";
  return text;
}

// ---- builders ------------------------------------------------------------------

void ShowInCliOutline(std::int64_t clientCode) {
  TestMenuState& state = testMenuState();
  Outline& outline = state.clientOutline;
  try {
    startOutline(outline, "Clients");
    auto db = db::currentDatabase();
    state.data1.load(*db, oneClientQuery(clientCode));
    int clientLine = 0;
    for (int i = 0; i < state.data1.count(); ++i) {
      clientLine = addClientBranch(*db, outline, state.data1.row(i));
    }
    state.data1.moveFirst();
    outline.line(clientLine).expanded = true;
  } catch (const std::exception& e) {
    messageBox("ShowInCliOutline_Error: " + ErrorInfo::from(e).description);
  }
}

void ShowInAidOutline(std::int64_t aidCode) {
  TestMenuState& state = testMenuState();
  Outline& outline = state.aidOutline;
  try {
    startOutline(outline, "Hearing Aids");
    auto db = db::currentDatabase();
    state.data2.load(*db, oneAidQuery(aidCode));
    for (int i = 0; i < state.data2.count(); ++i) {
      addAidBranch(*db, outline, state.data2.row(i));
    }
    state.data2.moveFirst();
  } catch (const std::exception& e) {
    messageBox("ShowInAidOutline_Error: " + ErrorInfo::from(e).description);
  }
}

PageWindow pageWindow(int count, int& start, int& end) {
  if (count <= 0) return {};
  if (start > count) start = count > outlinePageSize ? count - outlinePageSize : count;
  if (end > count) end = count;
  int first = 0;
  if (start > 0) {
    first = start < count ? start : count;
    // Past the end: the last page, or everything when there is less than a page.
    if (first >= count) first = count > outlinePageSize ? count - outlinePageSize : 0;
  }
  const int size = count - first < outlinePageSize ? count - first : outlinePageSize;
  return {first, size};
}

namespace {

// A line as the person sees it: its level, key and kind (in the client
// outline an aid line and a client's test line share level 3; their keys
// are of two tables).
struct LineSeen {
  int level = 0;
  std::int64_t key = 0;
  bool aidLine = false;
};

std::optional<LineSeen> selectedLine(const Outline& outline) {
  const int i = outline.selected();
  if (i < 0 || i >= outline.count()) return std::nullopt;
  const OutlineLine& line = outline.line(i);
  return LineSeen{line.level, line.key, line.text.rfind("AID", 0) == 0};
}

int findLine(const Outline& outline, const LineSeen& seen) {
  for (int i = 0; i < outline.count(); ++i) {
    const OutlineLine& line = outline.line(i);
    if (line.level == seen.level && line.key == seen.key && (line.text.rfind("AID", 0) == 0) == seen.aidLine) return i;
  }
  return -1;
}

// The first test line of `test`: aid test lines and a client's test lines.
int findTestLine(const Outline& outline, std::int64_t test) {
  for (int i = 0; i < outline.count(); ++i) {
    const OutlineLine& line = outline.line(i);
    if (line.level >= 3 && line.key == test && line.text.rfind("AID", 0) != 0) return i;
  }
  return -1;
}

// Selects the line and opens the lines above it, so that it is seen.
void selectShown(Outline& outline, int index) {
  outline.select(index);
  if (index < 0) return;
  int level = outline.line(index).level;
  for (int i = index - 1; i >= 0 && level > 1; --i)
    if (outline.line(i).level < level) {
      outline.line(i).expanded = true;
      level = outline.line(i).level;
    }
}

// The record a page rebuild keeps: the one its record set stood on, and
// the line the person stood on.
struct KeptPlace {
  std::optional<std::int64_t> record;
  std::optional<LineSeen> line;
};

KeptPlace keptPlace(const RecordSet& set, const char* column, const Outline& outline) {
  return {set.currentCode(column), selectedLine(outline)};
}

// The page start that shows the record at `at` when the page does not:
// the page of 30 it falls in.
void followRecord(int at, int& start, int& end, int count) {
  int s = start, e = end;
  const PageWindow page = pageWindow(count, s, e);
  if (at < 0 || (at >= page.first && at < page.first + page.size)) return;
  start = at / outlinePageSize * outlinePageSize;
  end = start + outlinePageSize;
}

// After a page is built: the record set stands on the kept record and the
// outline's selection on the line the person stood on (else on that
// record's line) while the page lists it; else both on the page's first
// record, so that the fields, the highlighted line and the commands agree.
void standOnKept(RecordSet& set, const char* column, Outline& outline, const PageWindow& page, const KeptPlace& kept) {
  const int at = kept.record ? set.indexOf(column, *kept.record) : -1;
  const bool listed = at >= page.first && at < page.first + page.size;
  if (page.size <= 0) {
    set.moveFirst();
    return;
  }
  set.moveTo(listed ? at : page.first);
  const std::int64_t record = set.currentCode(column).value_or(0);
  int line = listed && kept.line ? findLine(outline, *kept.line) : -1;
  if (line < 0) line = outline.find(2, record);
  selectShown(outline, line);
}

// The client outline for the client page of Data1 read with `source`.
void buildClientPage(const BoundQuery& source, PageKeeps keeps) {
  TestMenuState& state = testMenuState();
  Outline& outline = state.clientOutline;
  ShellTables& pages = shellTables();
  const KeptPlace kept = keptPlace(state.data1, "CliCode", outline);
  try {
    startOutline(outline, "Clients");
    auto db = db::currentDatabase();
    state.data1.load(*db, source);
    if (keeps == PageKeeps::TheRecord && kept.record)
      followRecord(state.data1.indexOf("CliCode", *kept.record), pages.clientOutlinePageFirst,
                   pages.clientOutlinePageLast, state.data1.count());
    const PageWindow page = pageWindow(state.data1.count(), pages.clientOutlinePageFirst, pages.clientOutlinePageLast);
    for (int i = page.first; i < page.first + page.size; ++i) {
      addClientBranch(*db, outline, state.data1.row(i));
    }
    standOnKept(state.data1, "CliCode", outline, page, kept);
  } catch (const std::exception& e) {
    messageBox(failureText("Position Client Error: ", e, false));
  }
}

}  // namespace

void PosCliOutline(const std::string& orderTail, PageKeeps keeps) { buildClientPage(allClientsQuery(orderTail), keeps); }

void PosAidOutline(PageKeeps keeps) {
  TestMenuState& state = testMenuState();
  Outline& outline = state.aidOutline;
  ShellTables& pages = shellTables();
  const KeptPlace kept = keptPlace(state.data2, "CliAidCode", outline);
  try {
    startOutline(outline, "Hearing Aids");
    auto db = db::currentDatabase();
    // Data2 keeps its record source; it is re-read so that new tests and aids show.
    if (!state.data2.source().sql.empty()) state.data2.load(*db, state.data2.source());
    if (keeps == PageKeeps::TheRecord && kept.record)
      followRecord(state.data2.indexOf("CliAidCode", *kept.record), pages.aidOutlinePageFirst, pages.aidOutlinePageLast,
                   state.data2.count());
    const PageWindow page = pageWindow(state.data2.count(), pages.aidOutlinePageFirst, pages.aidOutlinePageLast);
    for (int i = page.first; i < page.first + page.size; ++i) {
      addAidBranch(*db, outline, state.data2.row(i));
    }
    standOnKept(state.data2, "CliAidCode", outline, page, kept);
  } catch (const std::exception& e) {
    messageBox(failureText("PosAidOutline_Error: ", e, true));
  }
}

// ---- finders -------------------------------------------------------------------

void ExpandAidNode(std::int64_t aidCode) {
  Outline& outline = testMenuState().aidOutline;
  const int i = outline.find(2, aidCode);
  if (i >= 0) outline.line(i).expanded = true;
}

std::int64_t GetAidCodeOfTest(std::int64_t testCode) {
  return ownerOfLevel3Line(testMenuState().aidOutline, testCode);
}

std::int64_t clientOfSelectedLine() {
  const Outline& outline = testMenuState().clientOutline;
  for (int i = outline.selected(); i >= 0; --i)
    if (outline.line(i).level == 2) return outline.line(i).key;
  return 0;
}

void PosCliTestNode(std::int64_t aidCode) {
  try {
    Outline& outline = testMenuState().clientOutline;
    int l = outline.selected();
    if (l < 0) return;
    if (outline.line(l).level > 3) {
      const int level = outline.line(l).level;
      while (l > 0 && outline.line(l).level >= level) --l;
    }
    if (outline.line(l).key != aidCode || outline.line(l).level != 3) return;
    int c = l;
    while (c > 0 && outline.line(c).level >= 3) --c;
    ShowInCliOutline(outline.line(c).key);
    for (int i = 0; i < outline.count(); ++i) {
      if (outline.line(i).level == 3 && outline.line(i).key == aidCode &&
          outline.line(i).text.rfind("AID", 0) == 0) {
        outline.line(i).expanded = true;
        break;
      }
    }
  } catch (const std::exception&) {
  }
}

namespace {

void selectAgain(Outline& outline, const std::optional<LineSeen>& before, std::int64_t savedTest) {
  int line = before ? findLine(outline, *before) : -1;
  if (line < 0) line = findTestLine(outline, savedTest);
  selectShown(outline, line);
}

// The client outline rebuilt over Data1's own record source: the one
// client it holds, or the page of all clients in the order it was read.
void rebuildClientOutline() {
  const RecordSet& data1 = testMenuState().data1;
  const BoundQuery source = data1.source();
  if (source.sql.empty()) return;
  if (source.params.size() == 1 && source.sql == oneClientQuery(0).sql)
    ShowInCliOutline(source.params.front().asInteger());
  else
    buildClientPage(source, PageKeeps::TheRecord);
}

}  // namespace

void testMenuFollowsSave(const SavedTest& saved) {
  TestMenuState& state = testMenuState();
  // A menu never opened has nothing to follow (it reads the office when it
  // opens), but for the client outline a client's own test rebuilds.
  const bool clientsOwnTest = saved.client && !saved.aid;
  if (!clientsOwnTest && state.data1.source().sql.empty() && state.data2.source().sql.empty()) return;
  const std::optional<LineSeen> clientLine = selectedLine(state.clientOutline);
  const std::optional<LineSeen> aidLine = selectedLine(state.aidOutline);
  // The records the menu's fields show stay shown, as the lines the person
  // stood on stay selected: New and Open go on acting on what he chose.
  const std::optional<std::int64_t> clientShown = state.data1.currentCode("CliCode");
  const std::optional<std::int64_t> aidShown = state.data2.currentCode("CliAidCode");
  if (saved.aid) {
    PosAidOutline();
    ExpandAidNode(*saved.aid);
    // Around the aid when the person stood on it (the rebuild leaves no
    // line selected), else as it was built.
    const bool stoodOnALine = state.clientOutline.selected() >= 0;
    PosCliTestNode(*saved.aid);
    if (!stoodOnALine || state.clientOutline.selected() >= 0) rebuildClientOutline();
  } else {
    if (saved.client) ShowInCliOutline(*saved.client);
    else rebuildClientOutline();
    PosAidOutline();
  }
  if (clientShown) state.data1.findFirst("CliCode", *clientShown);
  if (aidShown) state.data2.findFirst("CliAidCode", *aidShown);
  selectAgain(state.clientOutline, clientLine, saved.test);
  selectAgain(state.aidOutline, aidLine, saved.test);
  // The window's lines must be the rebuilt ones, or a click on an old line
  // would act on whatever the new outline holds at that place.
  if (testWindowOpeners().stateChanged) testWindowOpeners().stateChanged();
}

std::int16_t FindTestType(std::int64_t testCode) {
  try {
    auto db = db::currentDatabase();
    const auto rows = db->query("SELECT TstTypeNo FROM Test WHERE TstCode = ?", {testCode});
    if (rows.empty()) return 0;
    return static_cast<std::int16_t>(rows.front().at(0).asInteger());
  } catch (const std::exception& e) {
    messageBox(failureText("FindTestType_Error: ", e, false));
    return 0;
  }
}

}  // namespace orvalis::navigator
