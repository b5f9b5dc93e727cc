// The commands of the test menu (`frmujotest`): its dispatcher, Open, New and
// Delete on either tab, the page commands and Reset List, and what the
// hearing-aid test launcher decides. Windows that these commands open are
// reached through `testWindowOpeners()`, which the window layer fills; an
// opener nobody installed says that its window is not part of this installation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/helpers/HookList.h"

namespace orvalis::navigator {

struct TestWindowOpeners {
  // The hearing-aid test launcher (`HitTest2`) and the Client Tests window.
  std::function<void()> showLauncher;
  std::function<void()> showClientTests;
  // A stored coupler test of kind 7, 8 or 13 in window I; `aidNumber` for its AidNo box.
  std::function<void(std::int32_t kind, std::int64_t aidNumber)> openStoredCouplerTest;
  // Stored tests of the other windows.
  std::function<void(std::int32_t kind, std::int64_t aidNumber)> openStoredResponseTest;
  std::function<void(std::int64_t aidNumber)> openStoredAnsi92Test;
  std::function<void(std::int64_t clientCode, std::int64_t aidCode)> openStoredAnsiSessionTest;
  std::function<void(std::int64_t clientCode, std::int64_t aidCode)> openStoredPolarTest;
  std::function<void()> openStoredAudiogram;
  std::function<void()> openStoredFittingTest;
  // New client tests of the Client Tests window.
  std::function<void()> openNewAudiogram;
  std::function<void()> openNewFittingTest;
  // The record search (modal) and the sort window on the client tab (0) or
  // the hearing-aid tab (1).
  std::function<void(int tab)> openRecordSearch;
  std::function<void(int tab)> openSortEditor;
  // The window follows the state: tab in front, status texts, outlines.
  std::function<void()> stateChanged;
};
TestWindowOpeners& testWindowOpeners();

inline HookList hookList(const TestWindowOpeners& o) {
  static_assert(holdsHooks<TestWindowOpeners>(14), "a new opener joins this list");
  return HookList("testWindowOpeners()")
      .add("showLauncher", o.showLauncher)
      .add("showClientTests", o.showClientTests)
      .add("openStoredCouplerTest", o.openStoredCouplerTest)
      .add("openStoredResponseTest", o.openStoredResponseTest)
      .add("openStoredAnsi92Test", o.openStoredAnsi92Test)
      .add("openStoredAnsiSessionTest", o.openStoredAnsiSessionTest)
      .add("openStoredPolarTest", o.openStoredPolarTest)
      .add("openStoredAudiogram", o.openStoredAudiogram)
      .add("openStoredFittingTest", o.openStoredFittingTest)
      .add("openNewAudiogram", o.openNewAudiogram)
      .add("openNewFittingTest", o.openNewFittingTest)
      .add("openRecordSearch", o.openRecordSearch)
      .add("openSortEditor", o.openSortEditor)
      .add("stateChanged", o.stateChanged);
}

// ---- the dispatcher -----------------------------------------------------------

// "open", "new", "delete", "first", "previous", "next", "last", ... in any
// case; tab 0 the client variant, any other the hearing-aid one. False for
// a word it does not know (search, sort, office and help are the window's).
bool runTestMenuCommand(const std::string& word, int tab);

// ---- open, new, delete ----------------------------------------------------------

void Open_AidTest();
void Open_CliTest();
// The selected line of the tab's outline made the current record as a
// click makes it, with nothing opened: the line the keys reached (Open on
// it then opens as a second click does).
void chooseSelectedLine(int tab);
void New_AidTest();
void New_CliTest();
// Opens the launcher for the current aid, or says there is none.
void ShowHearingAidTests();
void deleteSelectedTest();
void deleteSelectedCliTest();

// Reads the stored test's kind into testState (0 for a missing row) and its
// client and aid codes (0 when empty).
struct StoredTestOwner {
  std::int64_t clientCode = 0;
  std::int64_t aidCode = 0;
  bool found = false;
};
StoredTestOwner readStoredTest(std::int64_t testCode);

// Hands a stored aid test to the window of its kind, or says the kind is unknown.
void dispatchStoredAidTest(std::int64_t aidNumber);
std::string unknownTestKindText(std::int32_t kind);

// ---- the Client Tests window ------------------------------------------------------

// True when the test menu has a current client.
bool clientTestsCheckState();
// Starts the test of list index 1 (audiometric) or 2 (DSL/NAL) when `start`;
// false when the window is to stay open.
bool clientTestOptions(int index, bool start);
void newAudiometricTest();
void newDSLNALTest();

// ---- pages ------------------------------------------------------------------------

void First_Clients();
void Previous_Clients();
void Next_Clients();
void Last_Clients();
void First_Aids();
void Previous_Aids();
void Next_Aids();
void Last_Aids();
void refreshOutline(int tab);

// ---- the launcher -------------------------------------------------------------------

struct LauncherItem {
  const char* key;
  const char* text;
  std::int32_t testState;
};
// Items 1 to 10 of the launcher's list.
const LauncherItem& launcherItem(int index);
inline constexpr int launcherItemCount = 10;
inline constexpr const char* noHearingAidText = "There is no Hearing Aid to run a test. ";
// True when the test menu has a current hearing aid.
bool launcherCheckState();

}  // namespace orvalis::navigator
