// Where a test window files the test it saves: the client and the
// individual hearing aid it was opened for. Another workstation may have
// deleted the client or the aid, or given the aid to another client, while
// the window was open. A test written then would lie under a client no list
// shows again, or under an owner the window never showed (a test is filed
// under the owner of its aid). So every save of a test, and everything else
// that writes a test under a client or an aid, writes through
// `writeTestAsFiled`: it checks the filing in the save's own transaction and
// otherwise writes nothing and says what another user did.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "db/StillAsShown.h"
#include "jet/Connection.h"

namespace orvalis::db {

struct TestFiling {
  std::optional<std::int64_t> client;  // the client the test is written under: still a client
  std::optional<std::int64_t> aid;     // the individual aid it is written under: still stored
  // With an aid: whom it belonged to when the window opened (none: no
  // client); it still belongs to them. A window that took the aid's owner
  // as the test's client names the same code twice.
  std::optional<std::int64_t> aidOwner;
  // A stored test saved again: still stored, not deleted.
  std::optional<std::int64_t> storedTest;

  // A new test of an aid, filed under the aid's owner as the window read it
  // (none when the aid had no client).
  static TestFiling newAidTest(std::optional<std::int64_t> owner, std::int64_t aid);
  // A new test of a client of their own (an audiogram, a fitting test).
  static TestFiling newClientTest(std::int64_t client);
  // A stored test written again. Its client and aid are not asked about:
  // deleting either deletes its tests, and a moved aid takes its tests along.
  static TestFiling storedTestOf(std::int64_t test);
};

// A stored test as a window of this program last read or wrote it: its
// Test row and every row under it. Another workstation may change the test
// while the window shows it (a colleague moves its date, retypes a level);
// a save over it then asks first. Kept per office file, for the one window
// of this program that shows the test.
//
// Every window that opens a stored test says so here before it reads the
// test; every save through writeTestAsFiled keeps the test as it wrote it.
void rememberTestAsShown(jet::Connection& db, std::int64_t tstCode);
// The Test row of a stored test a window opens, its test kept as shown
// first (rememberTestAsShown): every window that opens a stored test reads
// its row here. Nothing when there is no such test, or only a deleted one
// and `deletedToo` is false. Throws jet::DbError.
std::optional<jet::Row> storedTestToShow(jet::Connection& db, std::int64_t tstCode, bool deletedToo = false);

// The question put when the stored test changed since it was shown, with
// Yes and No, titled "Changed by Another User".
inline constexpr const char* kTestChangedText =
    "Another user has changed this test since it was shown here.\n\n"
    "Yes: save what this window shows over it; the other user's changes are lost.\n\n"
    "No: keep the test as the other user stored it; nothing is saved here, and what was entered here is still "
    "on the screen.";

// A key as the windows hold one: 0 or less is none.
std::optional<std::int64_t> keyOrNone(std::int64_t key);

// What a save of the test takes as given, in the order it is told: the
// client, the aid, the aid's owner, the stored test.
StillAsShown stillAsFiled(const TestFiling& filing);

// Runs `write` in one transaction when the filing still holds, checked
// inside it. Otherwise nothing is written, a box titled "Deleted by
// Another User" or "Changed by Another User" says what another user did
// and that <notDone> ("the test was not saved"), followed by `after`, and
// the result is false. A stored test written again must also still be as
// this program last showed it (rememberTestAsShown): when another user
// changed it meanwhile, kTestChangedText asks, outside the transaction,
// whether to save over it (Yes) or keep the other user's (No: false,
// nothing written). The test written is then kept as shown. Database
// errors are thrown, with nothing written.
bool writeTestAsFiled(jet::Connection& db, const TestFiling& filing, const std::function<void()>& write,
                      const std::string& notDone = "the test was not saved",
                      const std::string& after = " The test is still on the screen.");

}  // namespace orvalis::db
