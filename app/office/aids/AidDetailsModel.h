// The individual hearing-aid window `aidDetailsForm` without its widgets:
// the aid it shows, the copy it compares against, the adding mode, and its
// commands. It stays on the hearing-aid model it was loaded for, even when
// the Office Manager moves on, and after every save and delete has the
// Office Manager rebuild its aid lists and counters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "office/OfficeManager.h"
#include "shell/LeavingQuestion.h"
#include "office/aids/IndividualAidRecord.h"

namespace orvalis::office {

class AidDetailsModel {
 public:
  explicit AidDetailsModel(OfficeManager& office);
  ~AidDetailsModel();
  AidDetailsModel(const AidDetailsModel&) = delete;
  AidDetailsModel& operator=(const AidDetailsModel&) = delete;

  // What the window shows and the operator edits. `entry.aidCode` is the
  // model the window was loaded for; `entry.cliCode` is the owner box.
  IndividualAid entry;
  std::string manufacturerLabel;  // "Manufacturer: ..."
  std::string modelLabel;         // "Model: ..."
  std::string clientLabel = "Client: None";

  bool adding() const { return addingState_ == 1; }
  std::int64_t currentAidCode() const { return entry.cliAidCode; }
  std::int64_t modelCode() const { return entry.aidCode; }

  void openExistingAid(std::int64_t cliAidCode);
  // New, or Cancel while adding.
  void newAid();
  // The window's New: the shown aid's changes asked about first.
  void newCommand();
  // True when it wrote.
  bool saveHearingAid();
  // True when the aid went.
  bool AidDelete();
  bool AidDATAEntered() const;
  bool dataHasChanged() const;
  // What the window holds that the office does not: a new aid entered and
  // never saved, or the shown aid changed.
  Unsaved unsaved() const;

  // The search hands a found client back here (kind 11).
  void attachClient(std::int64_t cliCode, const std::string& firstName, const std::string& lastName);
  void removeClient();
  // OpenRepair: refused while adding, and without a current aid; true when
  // the repair window may open on the shown aid.
  bool OpenRepair();
  // The questions of closing; false when the window is to stay open (Yes
  // with a save that did not write).
  bool unloadPrompts();

  // Called after every change, so the window shows the model again.
  std::function<void()> changed;

 private:
  void initializeData();
  void refreshOffice(bool countChange, int delta);
  void notify();

  OfficeManager& office_;
  IndividualAid remembered_;
  // The shown aid's row as it was read: fields left alone are saved back
  // as read, and a change by another user meanwhile is asked about.
  db::RowAsRead read_;
  int addingState_ = 0;
  bool aidShown_ = false;
  bool openedOnListAid_ = false;
};

// Where the record search hands a found client back, by its search kind:
// 11 the individual hearing-aid window, 12 the quick hearing-aid window.
// Each window registers itself while it is open; a kind nobody registered
// hands nothing back.
using ClientHandBack = std::function<void(std::int64_t cliCode, const std::string& firstName,
                                          const std::string& lastName)>;
std::map<int, ClientHandBack>& clientHandBackTargets();

}  // namespace orvalis::office
