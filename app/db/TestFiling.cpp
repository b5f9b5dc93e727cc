#include "db/TestFiling.h"

#include <map>

#include "db/RecordRows.h"
#include "db/SameStoredTest.h"
#include "jet/ConnectionRegistry.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::db {

TestFiling TestFiling::newAidTest(std::optional<std::int64_t> owner, std::int64_t aid) {
  TestFiling filing;
  filing.client = owner;
  filing.aid = aid;
  filing.aidOwner = owner;
  return filing;
}

TestFiling TestFiling::newClientTest(std::int64_t client) {
  TestFiling filing;
  filing.client = client;
  return filing;
}

TestFiling TestFiling::storedTestOf(std::int64_t test) {
  TestFiling filing;
  filing.storedTest = test;
  return filing;
}

std::optional<std::int64_t> keyOrNone(std::int64_t key) {
  return key > 0 ? std::optional<std::int64_t>(key) : std::nullopt;
}

StillAsShown stillAsFiled(const TestFiling& filing) {
  StillAsShown shown;
  // The client first: deleting a client also takes its aids from it, and
  // the box then names the client, which is what went.
  if (filing.client) stillAClient(shown, *filing.client);
  if (filing.aid) {
    stillAnAid(shown, *filing.aid);
    stillOwnedBy(shown, *filing.aid, filing.aidOwner);
  }
  if (filing.storedTest) shown.live("test", "Test", "TstCode", "TstDel", *filing.storedTest);
  return shown;
}

namespace {

// A stored test as read: its row and what hangs under it, kind by kind.
struct TestPrint {
  RowAsRead row;
  std::vector<KindFingerprint> rows;
};

// The tests this program's windows show, as they showed them, by office
// file: a connection closes when no window holds it, the windows' tests
// stay shown.
std::map<std::int64_t, TestPrint>& testsAsShown(jet::Connection& db) {
  static std::map<std::string, std::map<std::int64_t, TestPrint>> offices;
  return offices[jet::ConnectionRegistry::canonicalKey(db.path())];
}

const RowKind& testRows() {
  static const RowKind kind = testsBy("TstCode");
  return kind;
}

std::optional<TestPrint> printOf(jet::Connection& db, std::int64_t tstCode) {
  std::optional<RowAsRead> row = RowAsRead::read(db, "Test", "TstCode", "TstDel", tstCode);
  if (!row) return std::nullopt;
  return TestPrint{std::move(*row), fingerprintOf(db, testRows(), tstCode)};
}

// What a save over the test takes as given: it is as it was shown.
void stillAsPrinted(StillAsShown& shown, const TestPrint& print) {
  shown.unchanged("test", print.row);
  for (std::size_t i = 0; i < print.rows.size(); ++i)
    shown.sameRows("test", testRows(), i, print.row.key(), print.rows[i]);
}

void keep(jet::Connection& db, std::int64_t tstCode, std::optional<TestPrint> print) {
  auto& tests = testsAsShown(db);
  if (print) tests.insert_or_assign(tstCode, std::move(*print));
  else tests.erase(tstCode);
}

// Says what another user did to the client, aid or test a save is filed
// under; false, for the save that was not written.
bool tellFilingDeparture(jet::Connection& db, const Departure& departure, const std::string& notDone,
                         const std::string& after) {
  if (departure.record == "hearing aid")
    tellAidChanged(db, departure.key, notDone, after);
  else
    tellDeparture(departure, notDone, after);
  return false;
}

}  // namespace

void rememberTestAsShown(jet::Connection& db, std::int64_t tstCode) { keep(db, tstCode, printOf(db, tstCode)); }

std::optional<jet::Row> storedTestToShow(jet::Connection& db, std::int64_t tstCode, bool deletedToo) {
  // Kept before the window reads: a change another workstation makes in
  // between is then asked about at the save, never taken as shown.
  rememberTestAsShown(db, tstCode);
  auto rows = db.query(std::string("SELECT * FROM Test WHERE TstCode = ?") + (deletedToo ? "" : " AND TstDel = 0"),
                       {jet::Value(tstCode)});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

bool writeTestAsFiled(jet::Connection& db, const TestFiling& filing, const std::function<void()>& write,
                      const std::string& notDone, const std::string& after) {
  auto& shownTests = testsAsShown(db);
  // The stored test as this program showed it, or as it was stored when the
  // person chose to save over another user's change.
  std::optional<TestPrint> expected;
  if (filing.storedTest)
    if (const auto kept = shownTests.find(*filing.storedTest); kept != shownTests.end()) expected = kept->second;
  for (;;) {
    StillAsShown shown = stillAsFiled(filing);
    const std::size_t printAt = shown.size();
    if (expected) stillAsPrinted(shown, *expected);
    std::int64_t writtenTest = 0;
    std::optional<TestPrint> written;
    const Acted acted = actOnStillAsShown(db, shown, [&] {
      const std::int64_t firstNew = nextTestKey(db);
      write();
      // The test written: the stored one, or the one Test row the write
      // added (the office is held for this program alone meanwhile).
      writtenTest = filing.storedTest.value_or(0);
      if (!writtenTest) {
        const auto added = db.query("SELECT TstCode FROM Test WHERE TstCode >= ?", {jet::Value(firstNew)});
        if (added.size() == 1) writtenTest = added.front().at(0).asInteger();
      }
      if (writtenTest) written = printOf(db, writtenTest);
      return true;
    });
    if (acted.written) {
      if (writtenTest) keep(db, writtenTest, std::move(written));
      return true;
    }
    // As an error box does: no hourglass stays up over the box.
    clearMousePointers();
    const Departure& departure = *acted.departure;
    if (departure.index >= printAt) {
      if (messageBox(kTestChangedText, BoxStyle(BoxButtons::YesNo, BoxIcon::Exclamation, 2), kOtherUserTitle) !=
          BoxAnswer::Yes)
        return false;
      // Over the test as stored now; a third change meanwhile is asked about too.
      expected = printOf(db, *filing.storedTest);
      if (!expected) {
        tellDeparture(Departure{Departure::How::Removed, "test", *filing.storedTest, 0}, notDone, after);
        return false;
      }
      continue;
    }
    return tellFilingDeparture(db, departure, notDone, after);
  }
}

}  // namespace orvalis::db
