// Builds the test menu's outlines from the office database: one client or one
// hearing aid alone, or a page of 30 records of the client or hearing-aid
// record set; finds the aid or client that owns a line; and refreshes the
// outlines around a hearing aid after one of its tests was stored.
//
// Line texts, levels and keys are what every reader of the outlines relies
// on: in the client outline the root (1), clients (2), aids "AID:..." and the
// client's own tests "TEST:..." (3) and aid tests (4); in the hearing-aid
// outline the root (1), aids (2) and their tests (3).
#pragma once

#include <optional>

#include <cstdint>
#include <string>

#include "jet/Connection.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::navigator {

// ---- record sources --------------------------------------------------------

// Every client not deleted, in the Test Client order (or `orderText`).
BoundQuery allClientsQuery(const std::string& orderText = {});
BoundQuery oneClientQuery(std::int64_t clientCode);
// Every individual aid whose model is not deleted, with its owner and maker;
// `ordered` false gives the database's own order (Reset List).
BoundQuery allAidsQuery(bool ordered = true, const std::string& orderText = {});
BoundQuery oneAidQuery(std::int64_t aidCode);

// ---- line texts --------------------------------------------------------------

// A stored date as the office shows it (storedDateShown), else as stored.
std::string outlineDateText(const jet::Value& stored);
// A stored time ("HH:MM:SS") in the general time format of the settings; a
// value that is no time shows as stored.
std::string outlineTimeText(const jet::Value& stored);
std::string clientLineText(const jet::Row& client);
std::string aidPartsText(const jet::Row& aid, bool dotAfterEar);
std::string testPartsText(const jet::Row& test);

// ---- builders (each reports its own failure in a box) --------------------------

// The client outline for one client; Data1 holds that client alone.
void ShowInCliOutline(std::int64_t clientCode);
// The hearing-aid outline for one aid; Data2 holds that aid alone.
void ShowInAidOutline(std::int64_t aidCode);
// What a page rebuild keeps of the record the person stood on (the record
// set's current row and the selected line): a rebuild of the list as it is
// (Reset List, a new order, a record saved elsewhere) shows the page that
// lists that record and stands on it; a page command shows the page asked
// for and stands on the record there, else on the page's first. Either way
// the record set and the selection stand on the same record, shown.
enum class PageKeeps { TheRecord, ThePage };
// The client outline for the client page; Data1 reloaded (with `orderTail`
// as its order when given).
void PosCliOutline(const std::string& orderTail = {}, PageKeeps keeps = PageKeeps::TheRecord);
// The hearing-aid outline for the aid page of Data2 as it stands.
void PosAidOutline(PageKeeps keeps = PageKeeps::TheRecord);

// The page shown for `count` records from page start `start` (clamped as
// the rebuild clamps it, `end` too): the first record and how many.
struct PageWindow {
  int first = 0;
  int size = 0;
};
PageWindow pageWindow(int count, int& start, int& end);

// ---- finders -------------------------------------------------------------------

void ExpandAidNode(std::int64_t aidCode);
// The CliAidCode of the aid line above the first aid test line with that key; 0 when none.
std::int64_t GetAidCodeOfTest(std::int64_t testCode);
// The client of the selected client-outline line, read from the line's parent
// client line, never from a search by key.
std::int64_t clientOfSelectedLine();
void PosCliTestNode(std::int64_t aidCode);

// A test a window has just stored, new or over a stored one, and whom it
// is filed under: the aid it is a test of (none for a client's own test)
// and the client.
struct SavedTest {
  std::int64_t test = 0;
  std::optional<std::int64_t> client;
  std::optional<std::int64_t> aid;
};
// After every save of a test, from any window: the test menu shows the
// tests as stored, with the window told. A test of an aid: the aid page
// rebuilt with the test under its expanded aid, the client outline around
// the aid when its selection was there, else as it was built (one client or
// the page); a client's own test (audiogram, fitting test): the client
// outline for that client, the aid page rebuilt. The selection stays on
// the line it was on when that line is still listed, else it goes to the
// saved test's line when listed, else to none; the lines above it are
// expanded, so that Open and Delete act on the line the person sees.
// Nothing but a client's own outline when the test menu was never opened:
// it reads the office when it opens.
void testMenuFollowsSave(const SavedTest& saved);

// The TstTypeNo of a stored test; 0 when there is none.
std::int16_t FindTestType(std::int64_t testCode);

}  // namespace orvalis::navigator
