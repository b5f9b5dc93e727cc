// The repair records of one individual aid (AidRepair rows) and the repair
// window's state over them: the aid it was opened for, the rows in sent-date
// order, the current row, and the adding mode in which New becomes Cancel.
// The window shows this model; tests drive it directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/RowAsRead.h"
#include "jet/Connection.h"
#include "shell/LeavingQuestion.h"

namespace orvalis::office {

struct RepairRecord {
  std::int64_t repCode = 0;
  std::int64_t cliAidCode = 0;
  std::optional<std::int64_t> manCode;
  std::string sentDate;  // ISO or empty
  std::string backDate;  // ISO or empty
  std::string comment;
  // The row as read: what the save leaves alone goes back as read, and a
  // change by another user meanwhile is asked about.
  db::RowAsRead asRead;
};

// What the operator entered in the repair window. The company is chosen
// from the list of existing manufacturers, never typed: a repair cannot
// create a manufacturer.
struct RepairEntry {
  std::string sentDate;
  std::string backDate;
  std::string comment;
  std::optional<std::int64_t> company;  // ManCode of the chosen maker
};

// The repair companies offered: the live manufacturers in the Office
// Manager's manufacturer order (its ORDER BY clause). Throws jet::DbError.
struct RepairCompany {
  std::int64_t manCode = 0;
  std::string name;
};
std::vector<RepairCompany> repairCompanies(jet::Connection& db, const std::string& orderBy);

inline constexpr const char* kRepairAddingMessage =
    "'Save' or 'Cancel' the operation of, 'Adding New Record' on Repair Records. Before another process.";
// What leaving a repair with something unsaved asks, as the hearing-aid
// window asks of its aid.
inline const LeavingQuestion kRepairLeavingQuestion{"Do you want to save the new repair record? ",
                                                    "Do you want to save the changes to the repair record? ",
                                                    BoxButtons::YesNo, ""};
inline constexpr const char* kRepairAddingNextMessage =
    "'Save' or 'Cancel', adding New Record on 'Repair Records Menu'. Before another process.";

// The aid's repairs in the "Aid Repair" office sort order as the settings
// keep it (" RepSentDate " when empty or naming an unknown column). Throws
// jet::DbError.
std::vector<RepairRecord> repairsOfAid(jet::Connection& db, std::int64_t cliAidCode,
                                       std::string_view sortOrder = {});

class RepairBook {
 public:
  // Loads the aid's repairs; an aid without repairs starts adding.
  RepairBook(jet::Connection& db, std::int64_t cliAidCode);

  std::int64_t cliAidCode() const { return cliAidCode_; }
  bool adding() const { return mode_ == 1; }
  const std::vector<RepairRecord>& rows() const { return rows_; }
  // The shown repair; none while adding a new one.
  const RepairRecord* current() const;
  // How many times the rows were read from the office: a window keeps the
  // typing of a refused save on screen only while this stands, for a save
  // that read them again (another user's change shown as stored) put other
  // values behind what the window shows.
  int reads() const { return reads_; }
  // The company name of the shown repair (empty when none).
  std::string currentCompany() const;

  // What `entry` (the window's boxes) holds that the office does not: a new
  // repair with anything entered, or a shown repair with any field changed
  // (a date set, cleared or retyped, the comments, the company).
  Unsaved unsaved(const RepairEntry& entry) const;

  // New while browsing, Cancel while adding (back to the first repair, or
  // adding again when there is none).
  void newOrCancel();
  // Checks the dates and writes the entry: a new row while a new repair is
  // pending, else the shown row. Emptied comments or company store NULL.
  // True when it wrote (the window then shows the saved row); false with
  // the message shown.
  bool save(const RepairEntry& entry);
  // Asks, then deletes the shown repair. True when a row went.
  bool deleteCurrent();
  // "movefirst", "moveprevious", "movenext", "movelast"; refused while adding.
  void move(const std::string& key);
  // The records list puts a stored repair in front; refused while adding.
  bool positionOn(std::int64_t repCode);

 private:
  void reload(std::optional<std::int64_t> show);
  void startAdding();

  jet::Connection& db_;
  std::int64_t cliAidCode_;
  std::vector<RepairRecord> rows_;
  int currentRow_ = -1;
  int mode_ = 0;
  int reads_ = 0;
  bool newRepairPending_ = false;
};

}  // namespace orvalis::office
