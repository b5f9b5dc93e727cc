/*
 * Carries out the commands of the test menu for its two tabs, clients (0) and hearing aids (1):
 * open, new, delete, paging and refresh. Open and New take the selected outline line or the
 * current record of data1 or data2, put the client, aid or test code into the shared menu state,
 * and then call a window through the hooks of testWindowOpeners(). The kind of a stored test
 * travels separately in couplerTestState().testState, so it must be set before a stored test is
 * dispatched. Paging writes the page bounds into shellTables() and has the outline rebuilt from
 * them.
 */
#include "testmenu/TestMenuCommands.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "db/OfficeDatabaseFile.h"
#include "db/StillAsShown.h"
#include "db/TestDeletion.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/NotInstalled.h"
#include "coupler/CouplerTestState.h"
#include "textcase/NameCase.h"

namespace orvalis::navigator {
namespace {

// An unset hook is passed over silently here, while callOr reports one in a box.
void changed() {
  if (testWindowOpeners().stateChanged) testWindowOpeners().stateChanged();
}

// The arguments are taken by value, so a hook that changes the menu state while it runs still
// works with the codes it was called with. `what` is used only when the hook is unset.
template <class F, class... A>
void callOr(const F& hook, const char* what, A... args) {
  if (hook) hook(args...);
  else showNotInstalled(what);
}

// rfind with position 0 can match only at the start of the text, so this tests the prefix without
// searching the rest.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string errorText(const std::string& prefix, const std::exception& e, bool withNumber) {
  return errorMessageText(prefix, ErrorInfo::from(e), false) +
         (withNumber ? ". " + std::to_string(ErrorInfo::from(e).number) : std::string());
}

}  // namespace

// One set of hooks is made at the first call and shared by every caller; a hook set through the
// returned reference takes effect at the next command.
TestWindowOpeners& testWindowOpeners() {
  static TestWindowOpeners openers;
  return openers;
}

// ---- reading and dispatching a stored test -----------------------------------------

StoredTestOwner readStoredTest(std::int64_t testCode) {
  StoredTestOwner owner;
  // Cleared before the query, so that a missing row or a null type leaves kind 0.
  // dispatchStoredAidTest then shows its box instead of opening a window for the kind of the test
  // read before.
  couplerTestState().testState = 0;
  auto db = db::currentDatabase();
  const auto rows = db->query("SELECT TstTypeNo, CliCode, CliAidCode FROM Test WHERE TstCode = ?", {testCode});
  if (rows.empty()) return owner;
  owner.found = true;
  if (!rows[0]["TstTypeNo"].isNull()) couplerTestState().testState = static_cast<std::int32_t>(rows[0]["TstTypeNo"].asInteger());
  owner.clientCode = rows[0]["CliCode"].asInteger(0);
  owner.aidCode = rows[0]["CliAidCode"].asInteger(0);
  return owner;
}

std::string unknownTestKindText(std::int32_t kind) {
  return "Test Type: " + std::to_string(kind) + " is not recognized. Unable to open the selected test ";
}

// The kind comes from the shared coupler state, not from a parameter, so readStoredTest must have
// run for this test first. Some windows also get state.currentClientCode, which the caller has to
// set before. For example, kind 6 opens the ANSI session window with that client and this aid,
// while kinds 1 and 15, a client's own tests, end in the box.
void dispatchStoredAidTest(std::int64_t aidNumber) {
  TestMenuState& state = testMenuState();
  const std::int32_t kind = couplerTestState().testState;
  TestWindowOpeners& o = testWindowOpeners();
  switch (kind) {
    case 2: case 3: case 10: case 14:
      // The flag is cleared before the hook runs, so that a window opened there already finds it
      // saying that the test is a stored one.
      state.newResponseTestFlag = false;
      callOr(o.openStoredResponseTest, "The response curves window", kind, aidNumber);
      break;
    case 4: case 6: case 20:
      couplerTestState().newTestFlag = false;
      callOr(o.openStoredAnsiSessionTest, "The ANSI test session window", state.currentClientCode, aidNumber);
      break;
    case 5:
      callOr(o.openStoredAnsi92Test, "The ANSI S3.42-1992 test window", aidNumber);
      break;
    case 7: case 8: case 13:
      couplerTestState().newTestFlag = false;
      callOr(o.openStoredCouplerTest, "The coupler-test window", kind, aidNumber);
      break;
    case 21:
      callOr(o.openStoredPolarTest, "The coupler directional test window", state.currentClientCode, aidNumber);
      break;
    default:
      messageBox(unknownTestKindText(kind), BoxIcon::Exclamation, "Open Test Session");
  }
}

// ---- open ---------------------------------------------------------------------------

namespace {

// What a click on the selected line of the hearing-aid outline does: it
// makes its aid current, or, on a test line, its aid current and the test
// the one the next click opens. `opens`: the click's second half too (a
// new test on the aid that was current already, a test given Open twice).
// The keys that reach a line do the first half alone.
void actOnAidLine(bool opens) {
  TestMenuState& state = testMenuState();
  state.tab = 1;
  const Outline& outline = state.aidOutline;
  const int sel = outline.selected();
  if (sel < 0) return;
  const OutlineLine line = outline.line(sel);
  if (line.level == 2) {
    const auto before = state.data2.currentCode("CliAidCode");
    if (state.data2.findFirst("CliAidCode", line.key) && before && *before == line.key && opens) New_AidTest();
  } else if (line.level == 3) {
    try {
      // The key of a level 3 line is a test code, so its aid has to be looked up in the outline.
      const std::int64_t aidOfLine = GetAidCodeOfTest(line.key);
      state.data2.findFirst("CliAidCode", aidOfLine);
      state.currentTestCode = line.key;
      // Compared before lastAidTestCode is overwritten below. With 40 remembered, a click on 41
      // only selects it and the next click on 41 opens it. A line reached by the keys is
      // remembered too, so the first Open on it opens the test.
      const bool open = opens && line.key == state.lastAidTestCode;
      state.lastAidTestCode = line.key;
      // Besides the owner, this call sets the test kind that dispatchStoredAidTest switches on.
      const StoredTestOwner owner = readStoredTest(line.key);
      if (owner.found) state.currentClientCode = owner.clientCode;
      if (open) {
        HourglassScope busy;
        // The aid number comes from the stored test; the outline only when the row has none.
        dispatchStoredAidTest(owner.aidCode > 0 ? owner.aidCode : aidOfLine);
      }
    } catch (const std::exception& e) {
      clearMousePointers();
      messageBox("Open_AidTest_Error: " + ErrorInfo::from(e).description, BoxIcon::Exclamation, "Fail to Load");
      return;
    }
  }
  changed();
}

// The same for the client outline: a client line makes its client current,
// an aid line its client and aid (the hearing-aid outline shows that aid),
// a test line its client, and a client's own test line the test the next
// click opens; an aid's test line opens at a click, and only makes its
// client current when the keys reach it.
void actOnClientLine(bool opens) {
  TestMenuState& state = testMenuState();
  state.tab = 0;
  const Outline& outline = state.clientOutline;
  const int sel = outline.selected();
  if (sel < 0) return;
  const OutlineLine line = outline.line(sel);
  try {
    if (line.level == 2) {
      // Read before findFirst moves the record set, as in actOnAidLine; 0 stands for no current
      // client.
      const std::int64_t before = state.data1.currentCode("CliCode").value_or(0);
      if (state.data1.findFirst("CliCode", line.key) && before == line.key && opens) New_CliTest();
    } else if (line.level == 3 && startsWith(line.text, "AID")) {
      state.currentClientCode = clientOfSelectedLine();
      const std::int64_t before = state.data2.currentCode("CliAidCode").value_or(0);
      state.data1.findFirst("CliCode", state.currentClientCode);
      const bool found = state.data2.findFirst("CliAidCode", line.key);
      // Settled before ShowInAidOutline, which leaves data2 holding this aid alone; asked
      // afterwards, the aid would look current at its first click.
      const bool wasCurrent = found && before == line.key;
      ShowInAidOutline(line.key);
      // Set again after the rebuild, so that the menu ends on the client tab where the click was
      // made.
      state.tab = 0;
      // The launcher starts its test on this aid, not on the aid an
      // earlier New of the hearing-aid tab left behind.
      if (wasCurrent && opens) {
        state.currentAidCode = line.key;
        ShowHearingAidTests();
      }
    } else if (line.level == 4 && !opens) {
      state.data1.findFirst("CliCode", clientOfSelectedLine());
    } else if (line.level == 4) {
      // No remembered code is compared here, so a single click opens the test. If its row is gone,
      // the kind stays 0 and the dispatch ends in the box for an unknown kind.
      state.currentTestCode = line.key;
      const StoredTestOwner owner = readStoredTest(line.key);
      if (owner.found) state.currentClientCode = owner.clientCode;
      HourglassScope busy;
      dispatchStoredAidTest(owner.aidCode);
    } else if (line.level == 3 && startsWith(line.text, "TEST")) {
      state.currentTestCode = line.key;
      // The client outline remembers its last test apart from the hearing-aid outline, so a click
      // in one tab does not count as the first click in the other.
      const bool open = opens && line.key == state.lastClientTestCode;
      state.lastClientTestCode = line.key;
      state.currentClientCode = clientOfSelectedLine();
      couplerTestState().testState = FindTestType(line.key);
      state.data1.findFirst("CliCode", state.currentClientCode);
      state.newAudiogramFlag = false;
      if (open) {
        // These hooks take no arguments: the test, client, kind and the cleared new-audiogram flag
        // must all be in the shared state by now. Any kind other than 1 or 15 opens nothing.
        if (couplerTestState().testState == 1) callOr(testWindowOpeners().openStoredAudiogram, "The audiogram window");
        else if (couplerTestState().testState == 15)
          callOr(testWindowOpeners().openStoredFittingTest, "The DSL/NAL test window");
      }
    }
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("Open_CliTest_ERROR: " + ErrorInfo::from(e).description + ". " + std::to_string(ErrorInfo::from(e).number));
    return;
  }
  changed();
}

}  // namespace

void Open_AidTest() { actOnAidLine(true); }
void Open_CliTest() { actOnClientLine(true); }

// Tab 0 is the client outline; any other number is taken as the hearing-aid outline.
void chooseSelectedLine(int tab) {
  if (tab == 0) actOnClientLine(false);
  else actOnAidLine(false);
}

// ---- new ----------------------------------------------------------------------------

bool launcherCheckState() { return testMenuState().data2.hasCurrent(); }

// Checks only that data2 has a current record. The aid to be tested is currentAidCode, which
// callers set beforehand.
void ShowHearingAidTests() {
  if (!launcherCheckState()) {
    messageBox("There is no Hearing Aid to run a test.");
    return;
  }
  callOr(testWindowOpeners().showLauncher, "The hearing-aid test launcher");
}

void New_AidTest() {
  TestMenuState& state = testMenuState();
  const Outline& outline = state.aidOutline;
  const int sel = outline.selected();
  if (sel < 0) {
    // With no line selected the current record names the aid. If there is none either, the code
    // stays as it was and ShowHearingAidTests shows its box instead of the launcher.
    if (auto code = state.data2.currentCode("CliAidCode")) state.currentAidCode = *code;
  } else if (outline.line(sel).level == 2) {
    state.currentAidCode = outline.line(sel).key;
  } else if (outline.line(sel).level == 3) {
    // A test line carries the test's code, so the aid is taken from the line it stands under.
    state.currentAidCode = GetAidCodeOfTest(outline.line(sel).key);
  }
  state.tab = 1;
  changed();
  ShowHearingAidTests();
}

void New_CliTest() {
  TestMenuState& state = testMenuState();
  state.tab = 0;
  // Told before the check, so that the switch to the client tab shows even when no client is
  // current.
  changed();
  if (!state.data1.hasCurrent()) {
    messageBox("There is no Client selected. Cannot Open DSL Test. ");
    return;
  }
  callOr(testWindowOpeners().showClientTests, "The Client Tests window");
}

// ---- the Client Tests window ---------------------------------------------------------

bool clientTestsCheckState() { return testMenuState().data1.hasCurrent(); }

void newAudiometricTest() {
  TestMenuState& state = testMenuState();
  if (!state.data1.hasCurrent()) {
    messageBox("There is no client to run an 'Audiometric test'. ");
    return;
  }
  // The audiogram hook gets no arguments, so the kind, the client and the new-test flag are stored
  // first. The flag is what tells this call from opening a stored audiogram, where actOnClientLine
  // clears it.
  HourglassScope busy;
  couplerTestState().testState = 1;
  state.currentClientCode = state.data1.currentCode("CliCode").value_or(0);
  state.newAudiogramFlag = true;
  callOr(testWindowOpeners().openNewAudiogram, "The audiogram window");
}

void newDSLNALTest() {
  TestMenuState& state = testMenuState();
  couplerTestState().testState = 15;
  if (!state.data1.hasCurrent()) {
    messageBox("There is no Client selected. Cannot Open DSL Test. ");
    return;
  }
  state.currentClientCode = state.data1.currentCode("CliCode").value_or(0);
  callOr(testWindowOpeners().openNewFittingTest, "The DSL/NAL test window");
}

// The result says whether there is a client, not whether a test was started: index 3 with `start`
// shows the box and still returns true. With `start` false only the check is made.
bool clientTestOptions(int index, bool start) {
  if (!clientTestsCheckState()) {
    messageBox("There is no Client to make a test'. ");
    return false;
  }
  if (start) {
    if (index == 1) newAudiometricTest();
    else if (index == 2) newDSLNALTest();
    else messageBox("Select a Test Type", BoxIcon::Exclamation, "Hearing Aid Test");
  }
  return true;
}

// ---- delete -------------------------------------------------------------------------

namespace {

// Deletes the test with all its rows; false when no Test row went.
bool deleteStoredTest(std::int64_t testCode) {
  auto db = db::currentDatabase();
  return db::deleteTestWithRows(*db, testCode) > 0;
}

// The aid line a test line of the client outline stands under; 0 for a
// client's own test.
std::int64_t aidAboveLine(const Outline& outline, int index) {
  // Lines are listed in outline order, so the nearest level 3 line above an aid test is its aid.
  // With tests at indexes 6 and 7 under an aid with key 12 at index 5, index 7 steps past 6 and
  // returns 12.
  if (outline.line(index).level != 4) return 0;
  for (int i = index - 1; i >= 0; --i)
    if (outline.line(i).level == 3) return outline.line(i).key;
  return 0;
}

// Yes means this call removed the test; Gone, that there was nothing left to remove; AidChanged,
// that the test was left alone because its aid no longer matched what the outline showed.
enum class TestDeleted { Yes, Gone, AidChanged };

// The test of an aid's line under a client is deleted only while the aid
// still belongs to that client: another workstation may have given it to
// someone else since the outline was built, and the test then is no longer
// the one the person chose to delete from this client. Checked in the
// delete's own transaction.
TestDeleted deleteTestOfClientsAid(std::int64_t testCode, std::int64_t client, std::int64_t aid) {
  auto db = db::currentDatabase();
  db::StillAsShown shown;
  db::stillOwnedBy(shown, aid, client);
  const db::Acted acted = db::actOnStillAsShown(*db, shown, [&] { return db::deleteTestWithRows(*db, testCode) > 0; });
  if (acted.written) return TestDeleted::Yes;
  // An aid deleted meanwhile took its tests along: the test is gone, as
  // when its row alone went.
  const bool moved = acted.departure && acted.departure->how == db::Departure::How::Changed;
  // Only a changed aid asks for rebuilt outlines; any other departure counts as Gone and gets the
  // plain message.
  return moved ? TestDeleted::AidChanged : TestDeleted::Gone;
}

bool confirmDelete() {
  return messageBox(" Do you really want to delete this test ?", BoxButtons::YesNo, "Attention !") == BoxAnswer::Yes;
}

}  // namespace

void deleteSelectedTest() {
  TestMenuState& state = testMenuState();
  state.tab = 1;
  const int sel = state.aidOutline.selected();
  // Index 0 is the root line and a negative index means no selection; neither can be deleted.
  if (sel <= 0) return;
  const OutlineLine line = state.aidOutline.line(sel);
  if (line.level < 3) {
    messageBox(" You might select a test to delete.");
    return;
  }
  if (!confirmDelete()) return;
  try {
    HourglassScope busy;
    // The level is tested first, so only a test line's key reaches the database, and the line is
    // removed only once the stored test is gone.
    if (line.level == 3 && deleteStoredTest(line.key)) state.aidOutline.remove(sel);
    else messageBox(" Couldn't Delete the Test. ", BoxIcon::Exclamation);
  } catch (const std::exception&) {
    clearMousePointers();
    messageBox("An error occured while deleting the test!");
  }
  changed();
}

void deleteSelectedCliTest() {
  TestMenuState& state = testMenuState();
  state.tab = 0;
  const int sel = state.clientOutline.selected();
  if (sel <= 0) return;
  if (!confirmDelete()) return;
  // A copy, because the level and key are still needed after the outlines may have been rebuilt
  // below.
  const OutlineLine line = state.clientOutline.line(sel);
  // Read while the selection still stands. It is also the owner that deleteTestOfClientsAid
  // expects the aid to have.
  state.currentClientCode = clientOfSelectedLine();
  // Level 3 holds both aids and the client's own tests, so the text has to decide; without it an
  // aid's code would be used as a test code.
  const bool isTest = (line.level == 3 && startsWith(line.text, "TEST")) || line.level == 4;
  if (!isTest) {
    messageBox("The selected item is not a test. ", BoxIcon::Exclamation);
    return;
  }
  try {
    HourglassScope busy;
    const std::int64_t aid = aidAboveLine(state.clientOutline, sel);
    // A test under an aid is deleted only after the ownership check; aid 0 marks a client's own
    // test, which has no aid to check.
    const TestDeleted deleted = aid ? deleteTestOfClientsAid(line.key, state.currentClientCode, aid)
                                    : deleteStoredTest(line.key) ? TestDeleted::Yes
                                                                 : TestDeleted::Gone;
    if (deleted == TestDeleted::AidChanged) {
      clearMousePointers();
      db::tellAidChanged(*db::currentDatabase(), aid, "the test was not deleted",
                         " The outlines now show the client and the hearing aids as they are stored.");
      PosCliOutline();
      refreshOutline(1);
    } else if (deleted == TestDeleted::Gone) {
      messageBox(" Couldn't Delete the Test. ", BoxIcon::Exclamation);
    } else {
      if (line.level == 4) refreshOutline(1);
      // Looked up again by level and key instead of using `sel`, so that the removal does not
      // depend on the index from before the refresh.
      state.clientOutline.remove(state.clientOutline.find(line.level, line.key));
    }
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorText("An error occured while deleting the test.", e, true));
  }
  changed();
}

// ---- pages --------------------------------------------------------------------------

namespace {
// The bounds must be stored before PosCliOutline, which builds its page from them. A start beyond
// the last record is left for the rebuild to clamp.
void clientPage(int start) {
  testMenuState().tab = 0;
  shellTables().clientOutlinePageFirst = start;
  shellTables().clientOutlinePageLast = start + outlinePageSize;
  PosCliOutline({}, PageKeeps::ThePage);
  changed();
}
void aidPage(int start) {
  testMenuState().tab = 1;
  shellTables().aidOutlinePageFirst = start;
  shellTables().aidOutlinePageLast = start + outlinePageSize;
  PosAidOutline(PageKeeps::ThePage);
  changed();
}
// Never goes below the first record: with pages of 30, start 45 gives 15 and start 20 gives 0.
int previousStart(int start) { return start - outlinePageSize > 0 ? start - outlinePageSize : 0; }
}  // namespace

void First_Clients() { clientPage(0); }
void Previous_Clients() { clientPage(previousStart(shellTables().clientOutlinePageFirst)); }
void Next_Clients() { clientPage(shellTables().clientOutlinePageFirst + outlinePageSize); }
void Last_Clients() {
  HourglassScope busy;
  const int count = testMenuState().data1.count();
  shellTables().clientOutlinePageLast = count;
  testMenuState().tab = 0;
  // The last page is counted back from the end, not aligned to whole pages: 70 records start at
  // 40, and Previous then goes to 10. With 12 records the start is -18, which the rebuild clamps.
  shellTables().clientOutlinePageFirst = count - outlinePageSize;
  PosCliOutline({}, PageKeeps::ThePage);
  changed();
}
void First_Aids() { aidPage(0); }
void Previous_Aids() { aidPage(previousStart(shellTables().aidOutlinePageFirst)); }
void Next_Aids() { aidPage(shellTables().aidOutlinePageFirst + outlinePageSize); }
void Last_Aids() {
  HourglassScope busy;
  // PosAidOutline does not reload data2, so this count is the one the page is built from.
  const int count = testMenuState().data2.count();
  shellTables().aidOutlinePageLast = count;
  testMenuState().tab = 1;
  shellTables().aidOutlinePageFirst = count - outlinePageSize;
  PosAidOutline(PageKeeps::ThePage);
  changed();
}

void refreshOutline(int tab) {
  try {
    HourglassScope busy;
    // The list read again keeps the record the person stands on: the page
    // that lists it is shown, with the keyboard on it.
    if (tab == 0) {
      shellTables().clientOutlinePageFirst = 0;
      shellTables().clientOutlinePageLast = outlinePageSize;
      PosCliOutline();
    } else if (tab == 1) {
      auto db = db::currentDatabase();
      // PosCliOutline reloads its own records, but PosAidOutline shows data2 as it stands, so the
      // reload is done here. It also brings back the full list after ShowInAidOutline has left a
      // single aid in data2.
      testMenuState().data2.reload(*db, allAidsQuery(false), "CliAidCode");
      shellTables().aidOutlinePageFirst = 0;
      shellTables().aidOutlinePageLast = outlinePageSize;
      PosAidOutline();
    }
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorText("refreshOutline_Error: ", e, true));
  }
  changed();
}

// ---- dispatcher ------------------------------------------------------------------------

bool runTestMenuCommand(const std::string& word, int tab) {
  std::string w = word;
  // The word is folded to lower case because the comparisons below are exact.
  w = names::lowerName(w);
  const bool clients = tab == 0;
  if (w == "open") clients ? Open_CliTest() : Open_AidTest();
  else if (w == "new") clients ? New_CliTest() : New_AidTest();
  else if (w == "delete") clients ? deleteSelectedCliTest() : deleteSelectedTest();
  else if (w == "first") clients ? First_Clients() : First_Aids();
  else if (w == "previous") clients ? Previous_Clients() : Previous_Aids();
  else if (w == "next") clients ? Next_Clients() : Next_Aids();
  else if (w == "last") clients ? Last_Clients() : Last_Aids();
  else return false;
  // True means only that the word is a known command; a command that was refused or failed has
  // shown its own box and still counts.
  return true;
}

// ---- launcher -----------------------------------------------------------------------------

const LauncherItem& launcherItem(int index) {
  // The index counts from 1 and is clamped, so 3 gives the ANSI92 entry and 0 gives the Coupler
  // entry instead of reading outside the table. The number in each entry is one of the kinds
  // dispatchStoredAidTest handles, so a new entry needs a case there for its stored tests to open.
  static const LauncherItem items[launcherItemCount] = {
      {"Coupler", "Response Curves", 3}, {"ANSI87", "ANSI 87 Test", 4},  {"ANSI92", "ANSI 92 Test", 5},
      {"ANSI96", "ANSI 96 Test", 6},     {"ACIC", "ACIC Test", 13},       {"IEC", "IEC Test", 7},
      {"JIS", "JIS Test", 8},            {"Probe", "Real Ear Test", 10},  {"ANSI03", "ANSI 03 Test", 20},
      {"PolarTest", "Coupler Directional Test", 21},
  };
  return items[std::clamp(index, 1, launcherItemCount) - 1];
}

}  // namespace orvalis::navigator
