/*
 * Runs the office window, where a tab's number picks its OfficeKind, its RecordSource and its
 * texts. load fills the lists and opens the sources; from then on a source that moves to another
 * row makes its kind refill the boxes, and commands act on the kind of the shown tab.
 * newRecordKind is the state they share: 0 when no record is being added, else the kind plus one,
 * and many commands refuse to start while it is set. Moves, sort, search and exit ask about
 * unsaved edits through settleChanges. Lists, counts and the balance note the tables they were
 * read from, so that followCommits can read again what another commit made stale.
 */
#include "office/OfficeManager.h"
#include "office/services/ServicesHook.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "db/AidOwnerNow.h"
#include "db/TextDates.h"
#include "office/ClientRecord.h"
#include "office/OfficeDeletes.h"
#include "office/GuardedSave.h"
#include "office/KindRecords.h"
#include "office/Money.h"
#include "office/OfficeState.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/NotInstalled.h"
#include "textcase/NameCase.h"

namespace orvalis::office {
namespace {

// The pickers load empties before the sources are read, so that one no row fills starts as "",
// which stands for no date.
const char* const kEveryDatePicker[] = {"TDate1(2)", "TDate1(3)", "TDate1(4)", "TDate1(5)", "TDate1(6)", "BDate", "RDate", "LDate"};

// Clears first, so that a second load does not list the items twice.
void fillCombo(ItemList& list, const std::vector<orvalis::ListItem>& items) {
  list.clear();
  for (const auto& item : items) list.add(item.text, item.code);
}

}  // namespace


// The slots must match the Kind enum, as kind(k), source(k) and kindTexts(k) are used with one
// number. The kinds receive this manager while it is still being built and before openSources has
// made any source, so their constructors may keep the reference but must not ask it for a source.
OfficeManager::OfficeManager(std::shared_ptr<jet::Connection> db) : db_(std::move(db)) {
  kinds_[kClient] = std::make_unique<ClientRecord>(*this);
  kinds_[kAidModel] = std::make_unique<AidModelRecord>(*this);
  kinds_[kManufacturer] = std::make_unique<ManufacturerRecord>(*this);
  kinds_[kInstrument] = std::make_unique<InstrumentRecord>(*this);
  kinds_[kPersonnel] = std::make_unique<PersonnelRecord>(*this);
}

OfficeManager::~OfficeManager() = default;

// The callback is optional. Commands call this last, once controls, captions and pointer have
// their new state.
void OfficeManager::notify() {
  if (changed) changed();
}

// Works in three steps: make all five sources, fill the lists, then read the rows. The sources
// must exist before the lists, because the maker and personnel queries take their ORDER BY from
// them; the rows come last, because reading them shows a record, which relies on the lists.
void OfficeManager::openSources() {
  for (int k = 0; k < kKindCount; ++k) {
    auto source = std::make_unique<db::RecordSource>(db_, recordSourceDefinition(k));
    source->setSortOrder(officeSortOrder(k));
    OfficeKind* kind = kinds_[static_cast<std::size_t>(k)].get();
    // The handler keeps a bare pointer to the kind, so the objects in kinds_ must not be replaced
    // while a source can still reposition.
    source->setRepositionHandler([kind] { kind->repositioned(); });
    sources_[static_cast<std::size_t>(k)] = std::move(source);
  }
  // The combos first: the instrument tab shows its maker by them.
  fillManufacturerCombos();
  refreshPersonnelList();
  for (auto& source : sources_) source->refresh();
}

// Returns false when the database fails on the way, after telling the operator. What was filled
// before the failure stays filled.
bool OfficeManager::load() {
  setScreenPointer(kPointerHourglass);
  try {
    for (const char* picker : kEveryDatePicker) controls_.setText(picker, "");
    // The adding flags and newRecordKind are cleared before openSources, since reading the sources
    // already shows records, and these must be shown as stored ones.
    for (auto& kind : kinds_) kind->adding = false;
    officeState().newIndividualAid = false;
    newRecordKind = 0;
    const OfficeLists lists = FillOfficeLists();
    fillCombo(controls_.list("AType"), lists.AType);
    fillCombo(controls_.list("BType1"), lists.BType1);
    fillCombo(controls_.list("IType1"), lists.IType1);
    ItemList& loss = controls_.list("cliLossList");
    loss.clear();
    for (const char* degree : {"mild", "moderate", "severe", "profound"}) loss.add(degree, 0);

    openSources();
    statusPanels[0] = "Database: " + shellState().currentDatabasePath;
    statusPanels[2] = "Record Position:";
    statusPanels[3] = "Unique Record Code:";
    // Gives an empty box "0.00" and leaves an amount that was put there while the sources were
    // being read.
    controls_.setText("cliAccount", controls_.text("cliAccount").empty() ? "0.00" : controls_.text("cliAccount"));
    Totalrecs();
    listeYap1();
    TotAids();
    ItemList& kinds = controls_.list("ListView1");
    kinds.clear();
    // The item data is the tab number plus one, the same counting as newRecordKind, while select
    // below takes the plain index.
    for (int k = 0; k < kKindCount; ++k) kinds.add(kindTexts(k).listText, k + 1);
    // The list says which kind of record is shown from the first look, as it
    // does after every change of kind.
    kinds.select(tab_);

    // Asked when the client source has no row. tab_ is set before Office_new, which starts the new
    // record on whichever tab is shown.
    if (newRecordKind == 0 && source(kClient).bof() &&
        messageBox("Do you want to create a new 'client' record?", BoxButtons::YesNo, "Data Input") == BoxAnswer::Yes) {
      tab_ = kClient;
      Office_new();
    }
  } catch (const jet::DbError& e) {
    setScreenPointer(kPointerArrow);
    messageBox("Form_Load_Error: " + e.description());
    notify();
    return false;
  }
  setScreenPointer(kPointerArrow);
  notify();
  return true;
}

// ---- tabs and counts ------------------------------------------------------

void OfficeManager::Office_changeTab(int currentTab, int newTab) {
  // A number outside the tabs is ignored, and nothing is notified. Edits on the tab being left are
  // not asked about here; they stay in its boxes until a move, a sort, a search or the exit asks.
  if (newTab < 0 || newTab >= kKindCount) return;
  try {
    if (currentTab != newTab) {
      // With newRecordKind set, Office_new cancels the pending record rather than starting one,
      // and leaves the number at 0. It has to run while tab_ still names the old tab.
      if (newRecordKind != 0) Office_new();
      if (currentTab >= 0 && currentTab < kKindCount) kind(currentTab).adding = false;
    }
    tab_ = newTab;
    controls_.list("ListView1").select(newTab);
    caption = std::string(kCaptionPrefix) + kindTexts(newTab).listText;
    if (newTab != kClient) ClearRECText();
    // A tab without records goes straight to a new one. Office_new works on tab_, which is why
    // that was set above, and the return skips the delete tip, the focus and the count, which
    // belong to a tab with records.
    if (newRecordKind == 0 && source(newTab).bof()) {
      if (newTab == kClient) ClearRECText();
      Office_new();
      notify();
      return;
    }
    deleteTip = kindTexts(newTab).deleteTip;
    if (view.focus) view.focus(kindTexts(newTab).firstControl);
    Totalrecs();
  } catch (const jet::DbError& e) {
    messageBox("Office_changeTab_Error: " + std::to_string(e.number()) + ". " + e.description());
  }
  notify();
}

// Shares status panel 1 with ClearRECText, so the later of the two calls is what the operator
// sees. With 12 clients in the source the panel reads "Total number of clients: 12".
void OfficeManager::Totalrecs() {
  if (tab_ < 0 || tab_ >= kKindCount) return;
  try {
    // The count the source holds: taken when it was read and kept by the
    // saves and deletes of this window, so showing it reads no table.
    statusPanels[1] = kindTexts(tab_).countText + std::to_string(source(tab_).count());
  } catch (const jet::DbError& e) {
    messageBox("Totalrecs_Error: " + e.description() + ". " + std::to_string(e.number()));
  }
}

namespace {
// The tables each list and count of the window is read from.
const std::vector<std::string> kTotalAidsTables = {"CliAid", "HearingAid"};
// A table missing from one of these lists means that a commit to it goes unnoticed by
// followCommits. When a query gains a join, its table has to be added here as well.
const std::vector<std::string> kAvailableAidsTables = {"CliAid", "HearingAid", "Manufacturer"};
const std::vector<std::string> kClientAidsTables = {"CliAid", "HearingAid"};
// Client and AidRepair are watched too, so a commit to either makes the model's list be read again
// even when no aid was written.
const std::vector<std::string> kModelAidsTables = {"CliAid", "Client", "AidRepair"};
const std::vector<std::string> kMakerTables = {"Manufacturer"};
const std::vector<std::string> kPersonnelTables = {"Personel"};

// Notes the tables a copy is about to be read from.
void readingFrom(db::TablesRead& read, jet::Connection& db, const std::vector<std::string>& tables) {
  // Must run before the query it covers. A commit that lands between the two then makes the copy
  // look stale and costs one more read; noted after the query, the same commit would be taken as
  // already seen.
  read = db::TablesRead(tables);
  read.reading(db);
}

}  // namespace

// Also called by followCommits, so an error raises no box and the old number stays.
void OfficeManager::TotAids() {
  try {
    readingFrom(totalAidsRead_, *db_, kTotalAidsTables);
    // With no model in the source the total is shown as "0" without a query.
    controls_.setText("TAids", source(kAidModel).bof() ? "0" : std::to_string(totalAids(*db_)));
  } catch (const jet::DbError&) {
  }
}

void OfficeManager::ClearRECText() { statusPanels[1] = kNoRecordsText; }

// ---- commands -------------------------------------------------------------

void OfficeManager::runOfficeCommand(const std::string& word, int tab) {
  // Lower-cased first, so "Print" and "print" are one command. A word that matches no branch does
  // nothing but notify the view.
  const std::string w = names::lowerName(word);
  (void)tab;  // the record card printed is the shown tab's
  if (w == "new") Office_new();
  else if (w == "save") Office_save();
  else if (w == "delete") Office_delete();
  else if (w == "print") {
    // A missing hook and a hook that returns false end alike, in the not-installed message; the
    // order of the test keeps an empty hook from being called.
    if (!servicesWindowHooks().printCard || !servicesWindowHooks().printCard(*this, tab_))
      showNotInstalled("Printing the record card");
  }
  else if (w == "search") Office_search();
  else if (w == "sort") Office_sort();
  else if (w == "list") showOfficeList();
  else if (w == "test") openAidTestMenu();
  else if (w == "picture" && (tab_ == kClient || tab_ == kPersonnel)) {
    officeState().openedBy = 1;
    if (officeLinks().openPictureWindow) officeLinks().openPictureWindow(*this);
    else showNotInstalled("The picture window");
  } else if (w == "movenext") Office_moveNext();
  else if (w == "moveprevious") Office_movePrevious();
  else if (w == "movefirst") Office_moveFirst();
  else if (w == "movelast") Office_moveLast();
  else if (w == "exit") Office_exit();
  notify();
}

// Stops for a pending new record but does not ask about edits to a stored one. showRecord asks
// about those when it is told to show another record.
void OfficeManager::showOfficeList() {
  if (CancelOnMsg(false)) return;
  officeState().openedBy = 1;
  if (officeLinks().showOfficeList) officeLinks().showOfficeList(*this);
  else showNotInstalled("The records list");
}

void OfficeManager::Office_sort() {
  setScreenPointer(kPointerHourglass);
  // The order matters: a pending new record stops the command at once, and the save question is
  // put only when there is none. On either refusal the pointer must be set back before returning.
  if (CancelOnMsg(false) || !settleChanges(tab_, kindTexts(tab_).savePrompt)) {
    setScreenPointer(kPointerArrow);
    return;
  }
  officeState().openedBy = 1;
  setScreenPointer(kPointerArrow);
  if (officeLinks().openSortEditor) officeLinks().openSortEditor(*this, tab_);
  else showNotInstalled("The sort window");
}

void OfficeManager::Office_search() {
  setScreenPointer(kPointerHourglass);
  if (CancelOnMsg(false) || !settleChanges(tab_, kindTexts(tab_).savePrompt)) {
    setScreenPointer(kPointerArrow);
    return;
  }
  // One more than the tab, so the manufacturer tab, 2, gives 3. searchAvailableAid uses 10,
  // outside the 1 to 5 that tabs can give.
  officeState().searchKind = static_cast<std::uint8_t>(tab_ + 1);
  officeState().openedBy = 1;
  setScreenPointer(kPointerArrow);
  if (officeLinks().openRecordSearch) officeLinks().openRecordSearch(*this, false);
  else showNotInstalled("The record search window");
}

// 's' and 'S' both save. A letter without a case runs no command, though the view is still
// notified.
void OfficeManager::ctrlKey(char letter) {
  switch (names::upperAscii(letter)) {
    case 'B': Office_exit(); break;
    case 'D': Office_delete(); break;
    case 'L': runOfficeCommand("list", tab_); break;
    case 'N': Office_new(); break;
    case 'O': runOfficeCommand("sort", tab_); break;
    case 'P': runOfficeCommand("print", tab_); break;
    case 'R': runOfficeCommand("search", tab_); break;
    case 'S': Office_save(); break;
    case 'U': Office_movePrevious(); break;
    case 'X': Office_moveNext(); break;
    default: break;
  }
  notify();
}

// Changes only how the button and the menu look. Whether a record is pending is newRecordKind,
// which the caller has to set or clear itself.
void OfficeManager::showNewButton(bool pending) {
  newButtonPicture = pending ? kCancelPicture : kNewPicture;
  newButtonTip = pending ? kCancelTip : kNewTip;
  newMenuCaption = pending ? kCancelCaption : kNewCaption;
}

// True when the caller may go on; on false it must leave the record on screen as it is. The save
// is handed over as a callback, for the question to run if the answer calls for it. `k` need not
// be the shown tab: showRecord and mayLeaveWindow pass other kinds.
bool OfficeManager::settleChanges(int k, const std::string& prompt) {
  const Unsaved unsaved = kind(k).hasChanged() ? Unsaved::Changes : Unsaved::Nothing;
  return mayLeave(unsaved, {prompt, prompt, BoxButtons::YesNoCancel, ""}, [&] { return kind(k).save(); });
}

// One command with two meanings: it starts a new record when newRecordKind is 0 and cancels the
// pending one otherwise. Callers that want just one of the two must check the number first, as
// Office_changeTab does.
void OfficeManager::Office_new() {
  try {
    if (newRecordKind == 0) {
      showNewButton(true);
      // Edits to the shown record are settled while newRecordKind is still 0, so a save made here
      // is that of the stored record. When the operator stays, the button goes back to New and
      // nothing else has changed.
      if (!settleChanges(tab_, kindTexts(tab_).savePrompt)) {
        showNewButton(false);
        setScreenPointer(kPointerArrow);
        notify();
        return;
      }
      // Stored as the tab plus one, so that client, tab 0, differs from "none pending": the client
      // tab stores 1, personnel 5. It is set before beginNew, which thus already runs with a
      // record pending.
      newRecordKind = static_cast<std::uint8_t>(tab_ + 1);
      kind(tab_).beginNew();
    } else {
      showNewButton(false);
      // Taken from the pending number before that is cleared below.
      const int k = newRecordKind - 1;
      OfficeKind& pending = kind(k);
      // Both marks are cleared before findKey, because finding a record refills the boxes and it
      // must be shown as a stored one.
      pending.adding = false;
      newRecordKind = 0;
      // Cancel writes nothing: back to the record shown before New, found
      // by its key rather than by reading the source again.
      bool found = false;
      // Three tries in order: the fitting window's client when the office was opened for it, then
      // the record shown before New, then a fresh read of the source when neither key is found,
      // for instance when codeBeforeNew names no row.
      if (k == kClient && shellTables().newClientForFitting && officeLinks().fittingClientCode)
        found = source(k).findKey(officeLinks().fittingClientCode());
      if (!found) found = source(k).findKey(pending.codeBeforeNew);
      if (!found) source(k).refresh();
    }
  } catch (const jet::DbError& e) {
    newRecordKind = 0;
    messageBox("Office_new_Error: " + e.description());
  }
  setScreenPointer(kPointerArrow);
  notify();
}

// True means that a new record is pending and the caller must stop. With `silent` the pending
// state is dropped without a message, but the answer is still true, so the caller stops this time
// as well.
bool OfficeManager::CancelOnMsg(bool silent) {
  if (newRecordKind == 0) return false;
  const std::string name = kindTexts(newRecordKind - 1).pendingName;
  if (silent) DoCancelOFF();
  else messageBox("'Save' the new " + name + " or 'Cancel' the operation before beginning another process.");
  return true;
}

// Resets the pending number and the button. Unlike the cancel in Office_new, it leaves the kind's
// adding flag alone and looks up no earlier record.
void OfficeManager::DoCancelOFF() {
  newRecordKind = 0;
  showNewButton(false);
}

void OfficeManager::Office_save() {
  // A pending record may be saved only from its own tab. With a new client pending the number is
  // 1; on the manufacturer tab it is compared with 3 and the save is refused, on the client tab
  // with 1 and it goes on.
  if (newRecordKind != 0 && newRecordKind != tab_ + 1) {
    messageBox("'Save' the new " + std::string(kindTexts(newRecordKind - 1).pendingName) +
               " or 'Cancel' the operation before beginning another process.");
    return;
  }
  setScreenPointer(kPointerHourglass);
  kind(tab_).save();
  setScreenPointer(kPointerDefault);
  notify();
}

void OfficeManager::Office_delete() {
  if (CancelOnMsg(false)) return;
  setScreenPointer(kPointerHourglass);
  kind(tab_).remove();
  setScreenPointer(kPointerDefault);
  notify();
}

// The four Office_move commands refuse while a new record is pending. The DataMove functions
// behind them make no such check, so a direct caller has to know that none is.
void OfficeManager::Office_moveFirst() {
  if (!CancelOnMsg(false)) DataMoveFirst();
}
void OfficeManager::Office_movePrevious() {
  if (!CancelOnMsg(false)) DataMovePrevious();
}
void OfficeManager::Office_moveNext() {
  if (!CancelOnMsg(false)) DataMoveNext();
}
void OfficeManager::Office_moveLast() {
  if (!CancelOnMsg(false)) DataMoveLast();
}

// The one body of the four moves; `move` is the RecordSource member to call and `errorPrefix`
// opens its error message.
void OfficeManager::moveShown(void (db::RecordSource::*move)(), const char* errorPrefix) {
  setScreenPointer(kPointerHourglass);
  try {
    OfficeKind& shown = kind(tab_);
    shown.adding = false;
    if (source(tab_).bof()) {
      messageBox(kindTexts(tab_).noRecordText);
    } else if (settleChanges(tab_, kindTexts(tab_).savePrompt)) {
      // Must come after settleChanges: boxes emptied earlier would differ from the row and be
      // asked about as changes. It must also come before the move, which fills them for the new
      // row.
      shown.emptyBeforeMove();
      (source(tab_).*move)();
    }
  } catch (const jet::DbError& e) {
    messageBox(errorPrefix + e.description());
  }
  setScreenPointer(kPointerArrow);
  notify();
}

void OfficeManager::DataMoveFirst() { moveShown(&db::RecordSource::moveFirst, "DataMoveFirst_Error: "); }
void OfficeManager::DataMovePrevious() { moveShown(&db::RecordSource::movePrevious, "DataMovePrevious_Error: "); }
void OfficeManager::DataMoveNext() { moveShown(&db::RecordSource::moveNext, "DataMoveNext_Error: "); }
void OfficeManager::DataMoveLast() { moveShown(&db::RecordSource::moveLast, "DataMoveLast_Error: "); }

// Answers whether the window may go, and closes nothing itself. A pending new record refuses the
// exit command outright, while the close box gets a question about it.
bool OfficeManager::mayLeaveWindow(bool byCloseBox) {
  if (!byCloseBox && CancelOnMsg(false)) return false;
  int pending = -1;
  if (newRecordKind != 0) {
    // The close box on a new record: asked about when something was typed
    // in it, else dropped as Cancel drops it.
    pending = newRecordKind - 1;
    // Judged by what was typed rather than by hasChanged, since a new record has no stored row to
    // compare with.
    const Unsaved unsaved = kind(pending).boundEntered() ? Unsaved::NewRecord : Unsaved::Nothing;
    const std::string prompt = kindTexts(pending).exitPrompt;
    if (!mayLeave(unsaved, {prompt, prompt, BoxButtons::YesNoCancel, ""}, [&] { return kind(pending).save(); })) {
      notify();
      return false;
    }
  }
  // Every kind is checked, not just the shown one, because changing tabs does not ask and edits
  // may be waiting on any of them. The pending kind was dealt with above. The first refusal ends
  // the loop, but saves already made for earlier kinds remain.
  for (int k : {kClient, kAidModel, kPersonnel, kInstrument, kManufacturer}) {
    if (k == pending) continue;
    if (!settleChanges(k, kindTexts(k).exitPrompt)) {
      notify();
      return false;
    }
  }
  return true;
}

bool OfficeManager::Office_exit() {
  // A record changed is asked about in either way of leaving: back to the
  // menus, or handing a client back to the fitting window.
  if (!mayLeaveWindow(false)) return false;
  if (!shellTables().newClientForFitting) {
    Office_closeRecordsets();
    closed = true;
    if (view.close) view.close();
    return true;
  }
  // Handed back to the fitting window: the client shown when it is stored,
  // else the fitting window's own client.
  auto& links = officeLinks();
  // Starts from the fitting window's client, or 0 without that link, and is replaced below only
  // when the shown client is found in the table. A database error in that check leaves this value
  // standing.
  std::int64_t client = links.fittingClientCode ? links.fittingClientCode() : 0;
  try {
    // The key has to be read before Office_closeRecordsets closes the source it comes from.
    if (auto key = source(kClient).currentKey())
      if (!db_->query("SELECT CliCode FROM Client WHERE CliCode = ?", {jet::Value(*key)}).empty()) client = *key;
  } catch (const jet::DbError&) {
  }
  Office_closeRecordsets();
  closed = true;
  if (view.close) view.close();
  if (links.openFittingForClient) links.openFittingForClient(client);
  else showNotInstalled("The fitting window");
  // Cleared once the client has been handed over; left set, the next exit would go to the fitting
  // window again.
  shellTables().newClientForFitting = false;
  return true;
}

// A slot stays null until openSources has filled it, so after a load that failed early there may
// be nothing to close.
void OfficeManager::Office_closeRecordsets() {
  for (auto& source : sources_)
    if (source) source->close();
}

// Makes the record with `key` current on `tab` and returns whether it was found. `cliAidCode` also
// selects that aid in the model's list. False covers a bad tab, a pending new record, an operator
// who chose to stay, a missing record and a database error.
bool OfficeManager::showRecord(int tab, std::int64_t key, std::optional<std::int64_t> cliAidCode) {
  if (tab < 0 || tab >= kKindCount) return false;
  if (CancelOnMsg(false)) return false;
  bool found = false;
  try {
    // Asks about the tab that is about to move, which may not be the one on screen. Edits on other
    // tabs are not disturbed and keep waiting.
    if (!settleChanges(tab, kindTexts(tab).savePrompt)) {
      notify();
      return false;
    }
    // A list or search row can outlive its record (deleted meanwhile in
    // this window). Nothing on screen is touched before the record is known
    // to be there: emptied boxes on a record that stays shown would read as
    // a change, and a Yes to the save question would store them.
    if (!source(tab).holdsKey(key)) {
      messageBox(kRecordGoneMessage, BoxIcon::Exclamation);
      notify();
      return false;
    }
    kind(tab).adding = false;
    tab_ = tab;
    controls_.list("ListView1").select(tab);
    caption = std::string(kCaptionPrefix) + kindTexts(tab).listText;
    found = source(tab).findKey(key);
    // Done after findKey, so that the aid is looked up while its model is the current one.
    if (found && cliAidCode) {
      ItemList& aids = controls_.list("aidListBox");
      aids.select(aids.indexOfData(*cliAidCode));
    }
    Totalrecs();
  } catch (const jet::DbError& e) {
    messageBox("ShowRecord_Error: " + e.description());
  }
  notify();
  return found;
}

// ---- the client's hearing aids and account -----------------------------------

namespace {
// Refills a list keeping the aid selected in it, when it is still listed:
// a refill after another workstation's commit takes nothing from the
// operator's hands.
void refill(ItemList& list, std::vector<ListItem> items) {
  // Read before clear, which would lose it. The match is by aid code and not by position, so an
  // aid that moves from the third row to the fifth stays selected.
  const std::optional<std::int64_t> selected = list.selectedData();
  list.clear();
  for (auto& item : items) {
    const int index = list.add(std::move(item.text), item.data);
    if (selected && *selected == item.data) list.select(index);
  }
}
}  // namespace

// An error empties the list without a box, as followCommits also calls this unasked.
void OfficeManager::listeYap1() {
  ItemList& list = controls_.list("List2");
  try {
    readingFrom(availableAidsRead_, *db_, kAvailableAidsTables);
    refill(list, availableAids(*db_, shellTables().sortOrderTexts.officeAvailableAids));
  } catch (const jet::DbError&) {
    list.clear();
  }
}

void OfficeManager::ListClientsAids() {
  // Without a current client the list is left as it is.
  auto key = source(kClient).currentKey();
  if (!key) return;
  ItemList& list = controls_.list("List1");
  try {
    // Remembers whose aids these are, so that followCommits reads them again only while the same
    // client is shown.
    clientAidsOf_ = key;
    readingFrom(clientAidsRead_, *db_, kClientAidsTables);
    refill(list, clientsAids(*db_, *key));
  } catch (const jet::DbError& e) {
    list.clear();
    messageBox("ListClientsAids_error: " + e.description());
  }
}

// One change of an aid can show in all four places: the available aids, the client's, the model's
// list with its owners, and the total.
void OfficeManager::refillAidLists() {
  listeYap1();
  ListClientsAids();
  makeAidListViewOfModel();
  TotAids();
}

// `verb` and `party` complete the sentence: "assigned" with " to '...'" gives "it was not assigned
// to '...'", and a delete passes no party. The pointer goes back to the arrow before the box comes
// up.
void OfficeManager::tellAidChangedMeanwhile(std::int64_t cliAidCode, const std::string& verb,
                                            const std::string& party) {
  setScreenPointer(kPointerArrow);
  db::tellAidChanged(*db_, cliAidCode, "it was not " + verb + party,
                     " The lists now show the hearing aids as they are stored.");
  refillAidLists();
}

// Built from the source's current row and not from the boxes, so a name typed but not saved does
// not appear. A null part becomes empty text; the blank between the two parts stays.
std::string OfficeManager::shownClientName() {
  const auto text = [this](const char* field) {
    const jet::Value v = source(kClient).value(field);
    return v.isNull() ? std::string() : v.asText();
  };
  return text("CliName") + " " + text("CliLastName");
}

// Gives the aid selected in List2 to the current client: read its owner as stored, ask when it has
// one, write on the condition that nothing changed since, then move its row to List1.
void OfficeManager::AssignAidToClient() {
  setScreenPointer(kPointerHourglass);
  try {
    ItemList& available = controls_.list("List2");
    // Nothing to do here, as CancelOnMsg has told the operator why; the pointer and the notify at
    // the end still run.
    if (CancelOnMsg(false)) {
    } else if (available.selected() < 0) {
      messageBox("Please select a hearing aid from the 'Available Hearing Aids' list. ");
    } else if (source(kClient).bof() || kind(kClient).adding) {
      messageBox("Related Client Record must exist: Can Not Add the Hearing Aid!", BoxIcon::Exclamation, "Warning!");
    } else {
      const int index = available.selected();
      const ListItem item = available.item(index);
      const std::int64_t client = *source(kClient).currentKey();
      const db::AidClient now = db::aidClient(*db_, item.data);
      // A null owner and an owner of 0 both mean that the aid is free, and then no question is
      // asked.
      const bool owned = now.cliCode && *now.cliCode != 0;
      if (!now.exists) {
        tellAidChangedMeanwhile(item.data, "assigned", " to '" + shownClientName() + "'");
      } else if (!owned || messageBox(" This Aid is already belong to '" + now.ownerName + "' " +
                                          " Do you want to change it?",
                                      BoxButtons::YesNo, "Warning!") == BoxAnswer::Yes) {
        // Given to the client shown only while that client is still one, and
        // only away from the owner the operator saw (none, or the one he
        // agreed to take it from): another workstation may have changed
        // either since, even while the question was up.
        db::StillAsShown shown;
        // The order of the two conditions is used below: the client is index 0 and the aid is
        // index 1, and the index of the one that failed picks the message.
        db::stillAClient(shown, client);
        // Checks for the owner exactly as it was read: 0 is expected back as 0 and null as null,
        // although both counted as free above.
        shown.holds("hearing aid", "CliAid", "CliAidCode", item.data, "CliCode",
                    now.cliCode ? jet::Value(*now.cliCode) : jet::Value());
        const db::Acted acted = db::actOnStillAsShown(*db_, shown, [&] { return setAidOwner(*db_, item.data, client); });
        if (acted.written) {
          // The row moves between the two lists without a new read. The model's list is read again
          // because it also keeps each aid's owner, which deleteAid relies on.
          controls_.list("List1").add(item.text, item.data);
          available.removeAt(index);
          makeAidListViewOfModel();
        } else if (acted.departure && acted.departure->index == 0) {
          setScreenPointer(kPointerArrow);
          db::tellDeparture(*acted.departure, "no hearing aid was assigned to it");
          refillAidLists();
        } else if (acted.departure) {
          tellAidChangedMeanwhile(item.data, "assigned", " to '" + shownClientName() + "'");
        }
      }
    }
  } catch (const jet::DbError&) {
    setScreenPointer(kPointerArrow);
    messageBox("An error occured while assigning an hearing aid to the client.");
  }
  setScreenPointer(kPointerArrow);
  notify();
}

// The reverse of AssignAidToClient: the aid selected in List1 loses its owner and its row moves to
// List2. The owner is checked twice, before the question and again as the change is written.
void OfficeManager::removeAidFromClient() {
  setScreenPointer(kPointerHourglass);
  try {
    ItemList& owned = controls_.list("List1");
    if (CancelOnMsg(false)) {
    } else if (owned.selected() < 0) {
      messageBox("Please select a hearing aid from the 'Client's Hearing Aids' list. ");
    } else {
      const int index = owned.selected();
      const ListItem item = owned.item(index);
      const std::optional<std::int64_t> client =
          source(kClient).hasCurrent() ? source(kClient).currentKey() : std::nullopt;
      // An aid is taken only from the client it is listed under: another
      // workstation may have given it to someone else, taken it back or
      // deleted it since the list was filled, and then nothing is asked.
      const db::AidClient now = db::aidClient(*db_, item.data);
      // An aid that has no owner now also fails this test, since an empty optional is unequal to
      // one holding a client. So an aid already taken back is reported as changed instead of being
      // removed again.
      if (client && (!now.exists || now.cliCode != client)) {
        tellAidChangedMeanwhile(item.data, "removed", " from '" + shownClientName() + "'");
        notify();
        return;
      }
      if (client) {
        if (messageBox(" Do you want to remove the aid from this Client? ", BoxButtons::YesNo, "Warning!") !=
            BoxAnswer::Yes) {
          setScreenPointer(kPointerArrow);
          notify();
          return;
        }
        // Checked again as it is written: the question may have been up
        // while the other workstation wrote.
        db::StillAsShown shown;
        shown.holds("hearing aid", "CliAid", "CliAidCode", item.data, "CliCode", jet::Value(*client));
        // Setting the owner to nullopt frees the aid. It happens only if CliCode still holds this
        // client at the time of the write.
        const db::Acted acted = db::actOnStillAsShown(*db_, shown, [&] { return setAidOwner(*db_, item.data, std::nullopt); });
        if (acted.departure) {
          tellAidChangedMeanwhile(item.data, "removed", " from '" + shownClientName() + "'");
          notify();
          return;
        }
        // Rows move only after a write, so the two lists keep agreeing with what is stored.
        if (acted.written) {
          controls_.list("List2").add(item.text, item.data);
          owned.removeAt(index);
        }
      }
      makeAidListViewOfModel();
    }
  } catch (const jet::DbError&) {
    setScreenPointer(kPointerArrow);
    messageBox("An error occured while resigning hearing aid from the client.");
  }
  setScreenPointer(kPointerArrow);
  notify();
}

void OfficeManager::searchAvailableAid() {
  officeState().searchKind = 10;
  officeState().openedBy = 1;
  if (officeLinks().openRecordSearch) officeLinks().openRecordSearch(*this, true);
  else showNotInstalled("The record search window");
}

void OfficeManager::OpenClientServices() {
  if (source(kClient).bof()) {
    messageBox("There is no current client. ");
    return;
  }
  if (servicesWindowHooks().openServices) servicesWindowHooks().openServices(*this);
  else showNotInstalled("The services window");
}

// The client and the selected aid are passed as optionals, and either may be empty. The menu is
// asked for tab 1 from the model tab and for tab 0 from any other.
void OfficeManager::openAidTestMenu() {
  if (CancelOnMsg(false)) return;
  std::optional<std::int64_t> client;
  if (source(kClient).hasCurrent()) client = source(kClient).currentKey();
  const std::optional<std::int64_t> aid = controls_.list("aidListBox").selectedData();
  const int testTab = tab_ == kAidModel ? 1 : 0;
  auto& links = officeLinks();
  if (links.openTestMenu) links.openTestMenu(client, aid, testTab);
  else showNotInstalled("The test menu");
}

// ---- the individual aids of the shown model -----------------------------------

void OfficeManager::fillManufacturerCombos() {
  // Read once into a vector and then copied to both combos, so the two hold the same makers in the
  // same order. If the read fails, both are refilled with the rows that came before the failure,
  // perhaps none.
  std::vector<ListItem> makers;
  try {
    readingFrom(makersRead_, *db_, kMakerTables);
    db_->forEach("SELECT Manufacturer.ManCode, Manufacturer.ManName FROM Manufacturer WHERE Manufacturer.ManDel = 0 " +
                     source(kManufacturer).orderBy(),
                 {}, [&](const jet::Row& row) {
                   makers.push_back({row.at(1).asText(), row.at(0).asInteger()});
                   return true;
                 });
  } catch (const jet::DbError&) {
  }
  for (const char* combo : {"Manfcr", "DBCombo2"}) {
    ItemList& list = controls_.list(combo);
    list.clear();
    for (const ListItem& maker : makers) list.add(maker.text, maker.data);
  }
}

// A failed refresh of the source is passed over, and the combos are still read, by their own
// query.
void OfficeManager::refreshManufacturers() {
  try {
    source(kManufacturer).refresh();
  } catch (const jet::DbError&) {
  }
  fillManufacturerCombos();
}

void OfficeManager::refreshPersonnelList() {
  ItemList& list = controls_.list("text1");
  list.clear();
  try {
    readingFrom(personnelRead_, *db_, kPersonnelTables);
    // Builds perShow by the same expression as the personnel record source. The ORDER BY comes
    // from that source and may name perShow, so the alias has to exist here too.
    db_->forEach("SELECT Personel.PerCode, COALESCE(Personel.PerName, '') || ' ' || COALESCE(Personel.PerLastName, '') "
                 "AS perShow FROM Personel WHERE Personel.PerDel = 0 " +
                     source(kPersonnel).orderBy(),
                 {}, [&](const jet::Row& row) {
                   list.add(row.at(1).asText(), row.at(0).asInteger());
                   return true;
                 });
  } catch (const jet::DbError&) {
  }
}

// ---- the individual aids of the shown model -----------------------------------

void OfficeManager::makeAidListViewOfModel() {
  // Without a current model the list, the owners and the count all stay as they were.
  auto model = source(kAidModel).currentKey();
  if (!model) return;
  ItemList& list = controls_.list("aidListBox");
  const std::optional<std::int64_t> selected = list.selectedData();
  list.clear();
  listedAidOwners_.clear();
  try {
    modelAidsOf_ = model;
    readingFrom(modelAidsRead_, *db_, kModelAidsTables);
    for (auto& aid : modelAids(*db_, *model, shellTables().sortOrderTexts.officeAid)) {
      // Keeps the owner each aid had when it was listed. deleteAid compares it with the stored
      // one, so the map has to be refilled together with the list.
      listedAidOwners_[aid.item.data] = aid.cliCode;
      const int index = list.add(std::move(aid.item.text), aid.item.data);
      if (selected && *selected == aid.item.data) list.select(index);
    }
  } catch (const jet::DbError& e) {
    messageBox("makeAidListViewOfModel_Error: " + e.description());
  }
  // A separate try, so that the count is still shown when the list could not be read, and a
  // failing count leaves the old number without a box.
  try {
    controls_.setText("MAids", std::to_string(db_->scalar("SELECT COUNT(*) FROM CliAid WHERE AidCode = ?", {jet::Value(*model)}).asInteger()));
  } catch (const jet::DbError&) {
  }
}

namespace {
// The individual hearing-aid window is entering a new aid: what would act
// on the selected aid waits for it.
bool aidWindowAdding() {
  // Both must hold: the flag by itself does not stop a command when the aid window is not loaded.
  if (!(shellState().aidWindowLoaded && officeState().newIndividualAid)) return false;
  messageBox("'Save' or 'Cancel' the operation of, 'Adding New Record' on Individual Hearing Aids. Before another process.");
  return true;
}
}  // namespace

void OfficeManager::addHearingAid() {
  OfficeKind& models = kind(kAidModel);
  // An empty source is accepted while a new model is being added, because the save just below can
  // still give the aid a model to belong to.
  if (source(kAidModel).bof() && !models.adding) {
    messageBox("The Hearing Aid Module must be saved, before adding an individual hearing aid. ");
    return;
  }
  // The new model is saved first; when that save is refused, the aid window does not open.
  if (models.adding && !models.save()) {
    notify();
    return;
  }
  // Set before the window opens. editHearingAid opens the same window with the flag cleared, and
  // this is how the two are told apart.
  officeState().newIndividualAid = true;
  if (officeLinks().openAidWindow) officeLinks().openAidWindow(*this);
  else showNotInstalled("The hearing aid window");
  notify();
}

void OfficeManager::editHearingAid() {
  const ItemList& aids = controls_.list("aidListBox");
  if (source(kAidModel).bof()) messageBox("The Hearing Aid Module must be saved, before adding an individual hearing aid. ");
  else if (aids.count() == 0) messageBox("There is no individual hearing aid to edit. ");
  else if (aids.selected() < 0) messageBox("Please select a hearing aid to edit. ");
  else {
    officeState().newIndividualAid = false;
    if (officeLinks().openAidWindow) officeLinks().openAidWindow(*this);
    else showNotInstalled("The hearing aid window");
  }
}

// Deletes the selected aid and what goes with it, provided that the aid and its dependent rows are
// still as they were when the operator was asked.
void OfficeManager::deleteAid() {
  if (CancelOnMsg(false) || aidWindowAdding()) return;
  setScreenPointer(kPointerHourglass);
  const ItemList& aids = controls_.list("aidListBox");
  if (aids.count() == 0) {
    messageBox("There are no individual hearing aids to delete. ");
  } else if (aids.selected() < 0) {
    messageBox("There is no hearing aid selected to delete. ");
  } else {
    try {
      // The aid goes only while it belongs to whom the list said: another
      // workstation may have sold it, taken it back or deleted it since;
      // and with the tests and repairs it had as the question was put.
      const std::int64_t code = *aids.selectedData();
      db::StillAsShown taken;
      // Recorded before the question goes up, so that a test or repair added while it is open is
      // noticed when the delete runs.
      db::stillTheSameRows(taken, *db_, "hearing aid", individualAidDelete(), code);
      if (messageBox("Do you really want to delete the selected hearing aid and all related tests?",
                     BoxButtons::YesNo, "Attention") != BoxAnswer::Yes) {
        setScreenPointer(kPointerArrow);
        notify();
        return;
      }
      db::StillAsShown shown;
      // The expected owner is the one the list was filled with, not one read now, so a sale made
      // since then stops the delete. This condition has index 0, and those of `taken` follow from
      // index 1.
      shown.holds("hearing aid", "CliAid", "CliAidCode", code, "CliCode", listedAidOwners_[code]);
      shown.then(taken);
      const db::Acted acted = db::actOnStillAsShown(*db_, shown, [&] {
        deleteIndividualAid(*db_, code);
        return true;
      });
      // An index above 0 means that the rows under the aid changed. A failed owner check has index
      // 0 and falls to the branch below, which reports on the aid itself.
      if (acted.departure && acted.departure->index > 0) {
        setScreenPointer(kPointerArrow);
        db::tellDeparture(*acted.departure, "it was not deleted", " The lists now show the hearing aids as they are stored.");
        refillAidLists();
        notify();
        return;
      }
      if (!acted.written) {
        tellAidChangedMeanwhile(code, "deleted");
        notify();
        return;
      }
      makeAidListViewOfModel();
      ListClientsAids();
      listeYap1();
      TotAids();
      auto& links = officeLinks();
      // Rebuilt only while the test menu is loaded; any of these links may be empty, hence the
      // checks before the calls.
      if (links.testMenuLoaded && links.testMenuLoaded() && links.rebuildTestMenuAids) links.rebuildTestMenuAids();
    } catch (const jet::DbError& e) {
      messageBox("deleteAid_ERROR: " + e.description());
    }
  }
  setScreenPointer(kPointerArrow);
  notify();
}

void OfficeManager::OpenRepair() {
  // Stopped by a new record pending in this window as well as by a new aid being entered in the
  // aid window. The first message ends the test, so the operator sees just one.
  if (CancelOnMsg(false) || aidWindowAdding()) return;
  const ItemList& aids = controls_.list("aidListBox");
  if (aids.count() == 0) messageBox("You must add an individual hearing aid before adding a repair record. ");
  else if (aids.selected() < 0) messageBox("No hearing aid has been selected.");
  else if (officeLinks().openRepairWindow) officeLinks().openRepairWindow(*this);
  else showNotInstalled("The repair records window");
}

void OfficeManager::aidrepair_List() {
  if (CancelOnMsg(false)) return;
  officeState().repairListFromOffice = true;
  officeState().openedBy = 4;
  if (officeLinks().showRepairList) officeLinks().showRepairList(*this);
  else showNotInstalled("The records list");
}

namespace {

// Text and colour are set together: red when the client owes, blue otherwise.
void showBalance(FormControls& controls, const Balance& balance) {
  controls.setText("cliAccount", centsText(balance.balanceCents()));
  controls.setColour("cliAccount", balance.owes() ? rgb(255, 0, 0) : rgb(19, 68, 196));
}

}  // namespace

// Shows the client's balance and returns it in cents. A failed read also returns 0, after its own
// message, so the result alone does not tell a settled account from an error.
std::int64_t OfficeManager::FindClientBalance(std::int64_t cliCode) {
  try {
    // Noted before the read, so that followBalance knows whose balance the box shows.
    balanceClient_ = cliCode;
    balanceRead_ = db::TablesRead(balanceTables());
    balanceRead_.reading(*db_);
    const Balance balance = clientBalance(*db_, cliCode);
    showBalance(controls_, balance);
    return balance.balanceCents();
  } catch (const jet::DbError& e) {
    controls_.setText("cliAccount", "0");
    controls_.setColour("cliAccount", rgb(19, 68, 196));
    messageBox("FindClientBalance_Error: " + e.description());
    return 0;
  }
}

// Shows the balance again when a table behind it was written since, and returns whether it did. It
// holds back while a new record is pending or when the current client is not the one the balance
// was read for.
bool OfficeManager::followBalance() {
  try {
    if (!balanceClient_ || newRecordKind != 0 || !balanceRead_.changedSince(*db_)) return false;
    db::RecordSource& clients = source(kClient);
    if (!clients.hasCurrent() || clients.currentKey() != balanceClient_) return false;
    // The new note is taken before the balance is read but stored only after it is shown. If the
    // read throws, the old note stays and the next call tries again.
    db::TablesRead now(balanceTables());
    now.reading(*db_);
    showBalance(controls_, clientBalance(*db_, *balanceClient_));
    balanceRead_ = now;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Brings the window up to date with commits made since its lists were read, and returns whether
// anything was read again. It puts up no question of its own and lets each copy decide by its own
// note.
bool OfficeManager::followCommits() {
  bool followed = followBalance();
  // Each copy is read again only when a table it was read from has been
  // written since, and only for the record it shows.
  auto follow = [&](db::TablesRead& read, bool applies, const std::function<void()>& again) {
    // Exceptions stop here, so one copy that cannot be read does not keep the later ones from
    // being followed. `followed` is set only after the read has returned.
    try {
      if (!applies || !read.changedSince(*db_)) return;
      again();
      followed = true;
    } catch (const std::exception&) {
    }
  };
  if (newRecordKind == 0 && tab_ >= 0 && tab_ < kKindCount) {
    db::TablesRead& counted = countRead_[static_cast<std::size_t>(tab_)];
    // Made at the first look at a tab, since the table's name comes from the definition of its
    // source. Each tab keeps its own note, so changing tabs does not lose what was seen for the
    // others.
    if (counted.empty()) counted = db::TablesRead({source(tab_).definition().table});
    follow(counted, !source(tab_).bof(), [&] {
      readingFrom(counted, *db_, counted.tables());
      source(tab_).recount();
      Totalrecs();
    });
  }
  follow(totalAidsRead_, true, [&] { TotAids(); });
  follow(availableAidsRead_, true, [&] { listeYap1(); });
  const db::RecordSource& clients = source(kClient);
  // Skipped while a client is being added or when the current one is not the one the list was read
  // for; a refill then would put aids under the wrong client.
  follow(clientAidsRead_, !kind(kClient).adding && clients.hasCurrent() && clients.currentKey() == clientAidsOf_,
         [&] { ListClientsAids(); });
  const db::RecordSource& models = source(kAidModel);
  follow(modelAidsRead_, !kind(kAidModel).adding && models.hasCurrent() && models.currentKey() == modelAidsOf_,
         [&] { makeAidListViewOfModel(); });
  // The makers and the personnel do not depend on the record shown, so a commit to their table is
  // reason enough.
  follow(makersRead_, true, [&] { fillManufacturerCombos(); });
  follow(personnelRead_, true, [&] { refreshPersonnelList(); });
  return followed;
}

}  // namespace orvalis::office
