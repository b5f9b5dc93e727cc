// The Office Manager `frmdataenter` without its widgets: its five record
// kinds with their record sources, the controls of every tab (FormControls),
// the window state, the commands of its toolbar and menus, the new-record
// mode, navigation, the client's hearing aids and account. The Qt window
// shows this model and forwards the operator's commands to it; tests and
// the windows of other groups call it directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "db/ChangeCounters.h"
#include "db/records/RecordSource.h"
#include "jet/Connection.h"
#include "office/AidLists.h"
#include "office/FormControls.h"
#include "office/OfficeKind.h"
#include "office/OfficeKinds.h"

namespace orvalis::office {

// Said when a list or search row names a record that has gone since the
// row was listed.
inline constexpr const char* kRecordGoneMessage =
    "The selected record no longer exists. It may have been deleted.";

class OfficeManager {
 public:
  // What the model asks of its window.
  struct View {
    std::function<void(const std::string& control)> focus;
    std::function<void()> close;
    // True when the file is an image the window can show.
    std::function<bool(const std::string& path)> pictureLoads;
  };

  explicit OfficeManager(std::shared_ptr<jet::Connection> db);
  ~OfficeManager();
  OfficeManager(const OfficeManager&) = delete;
  OfficeManager& operator=(const OfficeManager&) = delete;

  View view;

  // The window's load: pickers emptied, lists filled, record sources opened
  // on the current database, counts shown, and on an empty client table the
  // question whether to create a client. False when the load failed (its
  // message shown).
  bool load();

  FormControls& controls() { return controls_; }
  const FormControls& controls() const { return controls_; }
  jet::Connection& db() { return *db_; }
  std::shared_ptr<jet::Connection> sharedConnection() const { return db_; }
  db::RecordSource& source(int kind) { return *sources_.at(static_cast<std::size_t>(kind)); }
  OfficeKind& kind(int k) { return *kinds_.at(static_cast<std::size_t>(k)); }

  // SSTab1: the tab shown. Setting it directly changes nothing else, as the
  // windows that open the Office Manager on a tab do.
  int tab() const { return tab_; }
  void setTab(int tab) { tab_ = tab; }

  // ---- window state ----------------------------------------------------
  std::uint8_t newRecordKind = 0;  // kind + 1 of a pending new record, 0 none
  std::string caption = kDesignCaption;
  std::array<std::string, 4> statusPanels{};
  int newButtonPicture = kNewPicture;
  std::string newButtonTip = kNewTip;
  std::string newMenuCaption = kNewCaption;
  std::string deleteTip = "Delete record";
  bool closed = false;
  // Called after every command, so the window shows the model again.
  std::function<void()> changed;

  // ---- window operations -----------------------------------------------
  void Office_changeTab(int currentTab, int newTab);
  void Totalrecs();
  void TotAids();
  void ClearRECText();

  // ---- commands --------------------------------------------------------
  // The toolbar's and buttons' command words, matched without case.
  void runOfficeCommand(const std::string& word, int tab);
  void Office_new();
  void Office_save();
  void Office_delete();
  void Office_moveFirst();
  void Office_movePrevious();
  void Office_moveNext();
  void Office_moveLast();
  // True when the window closed.
  bool Office_exit();
  // What every way out of the window asks first: each kind's changed record
  // is asked about (Yes saves it). Exit refuses while a new record is
  // pending (it is to be saved or cancelled first); the close box asks about
  // a new record with something typed in it as about a changed one, and
  // drops one nothing was typed in. False when the window is to stay.
  bool mayLeaveWindow(bool byCloseBox);
  void Office_closeRecordsets();
  // True when a new record is pending; says so unless silent.
  bool CancelOnMsg(bool silent);
  void DoCancelOFF();
  // The records list of the shown tab, the sort window and the record
  // search on it; sort and search offer to save the shown record first and
  // go on after Yes only when the save wrote.
  void showOfficeList();
  void Office_sort();
  void Office_search();
  // Ctrl with a letter, as the window's key release runs it.
  void ctrlKey(char letter);

  // Moves of the shown tab, after the save question.
  void DataMoveFirst();
  void DataMovePrevious();
  void DataMoveNext();
  void DataMoveLast();

  // The one entry through which other windows (test menu, records list,
  // search) put a record of a tab in front: a pending new record gets its
  // message, a changed record the save question; then the tab shows the
  // record with that key and, for a model, selects the individual aid.
  // False when the record was not shown.
  bool showRecord(int tab, std::int64_t key, std::optional<std::int64_t> cliAidCode = std::nullopt);

  // ---- the client's hearing aids and account ---------------------------
  void listeYap1();
  void ListClientsAids();
  void AssignAidToClient();
  void removeAidFromClient();
  void searchAvailableAid();
  void OpenClientServices();
  void openAidTestMenu();
  // Shows the balance in `cliAccount`; returns it in cents.
  std::int64_t FindClientBalance(std::int64_t cliCode);
  // A colleague's charge or payment for the client shown: the balance is
  // reckoned again when Services or Payments has been written since it was
  // shown; true when it was. Quiet: a read that fails keeps what is shown
  // and is tried again at the next look.
  bool followBalance();
  // Another workstation's commits: every count, list and balance the
  // window shows of office records is read again when a table it was read
  // from has been written since (by anyone, this window included), and
  // only then; the record shown, the operator's typing and the selections
  // stay. True when anything was read again. Quiet: a read that fails
  // keeps what is shown and is tried again at the next look.
  bool followCommits();

  // ---- lists of other tabs' records -------------------------------------
  // Manfcr and DBCombo2 list the live manufacturers, text1 the personnel.
  void fillManufacturerCombos();
  // The manufacturer tab's records read again, and both combos refilled.
  void refreshManufacturers();
  void refreshPersonnelList();

  // ---- the individual aids of the shown model ---------------------------
  void makeAidListViewOfModel();
  void addHearingAid();
  void editHearingAid();
  void deleteAid();
  void OpenRepair();
  // The list of all repair records.
  void aidrepair_List();

  // The save question of a kind before leaving its record: true to go on
  // (No, or Yes with a save that wrote), false to stay.
  bool settleChanges(int kind, const std::string& prompt);

  // Dates as the window shows them, in the general date format.

 private:
  void openSources();
  void moveShown(void (db::RecordSource::*move)(), const char* errorPrefix);
  void showNewButton(bool pending);
  void notify();
  // After another workstation gave the aid to someone else, took it back
  // or deleted it since the lists showed it: says whose it is now, that it
  // was not `verb` (+ `party`: " from 'Ann Lee'"), and shows the aid lists
  // as stored.
  void tellAidChangedMeanwhile(std::int64_t cliAidCode, const std::string& verb, const std::string& party = {});
  // The client the window shows, as "first last".
  std::string shownClientName();
  void refillAidLists();

  std::shared_ptr<jet::Connection> db_;
  FormControls controls_;
  std::array<std::unique_ptr<db::RecordSource>, kKindCount> sources_;
  std::array<std::unique_ptr<OfficeKind>, kKindCount> kinds_;
  int tab_ = 0;
  // The client whose balance `cliAccount` shows, and the tables as they were then.
  std::optional<std::int64_t> balanceClient_;
  db::TablesRead balanceRead_;
  // The tables each count and list shown was read from, as they were then,
  // and the record it was read for.
  std::array<db::TablesRead, kKindCount> countRead_;
  db::TablesRead totalAidsRead_, availableAidsRead_, clientAidsRead_, modelAidsRead_, makersRead_, personnelRead_;
  std::optional<std::int64_t> clientAidsOf_, modelAidsOf_;
  // The CliCode of each aid of the model's list as it was listed.
  std::map<std::int64_t, jet::Value> listedAidOwners_;
};

}  // namespace orvalis::office
