/*
 * Keeps one aid's repairs in memory and lets a window step through, add, save and delete them.
 * repairsOfAid fills the list, and each record carries its row as read, which unsaved, save and
 * deleteCurrent compare with or check against the database. The book is either on a row of the
 * list or on a new repair not yet stored. A successful save or delete reads the list again, so a
 * pointer from current() must not be kept across either.
 */
#include "office/aids/RepairRecords.h"

#include "jet/Transaction.h"
#include "office/GuardedSave.h"
#include "office/OfficeKind.h"
#include "db/QueryBuilder.h"
#include "shell/ShellTables.h"
#include "shell/MessageBox.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis::office {

namespace {
// Columns the "Aid Repair" sort order may name.
const db::KnownColumns& repairSortColumns() {
  static const db::KnownColumns known = {
      {"RepSentDate", "AidRepair.RepSentDate", db::ColumnKind::Date},
      {"RepBackDate", "AidRepair.RepBackDate", db::ColumnKind::Date},
      {"RepComment", "AidRepair.RepComment"},
      {"ManCode", "AidRepair.ManCode", db::ColumnKind::Number},
      {"RepCode", "AidRepair.RepCode", db::ColumnKind::Number},
  };
  return known;
}

// Tries the given order first and the sent date second; a text that does not parse, holds no keys
// or cannot be built from the known columns falls through to the next. RepCode is added as the
// last key, so that repairs sent on the same day keep one fixed order from read to read.
std::string repairOrderBy(std::string_view sortOrder) {
  for (std::string_view text : {sortOrder, std::string_view(" RepSentDate ")}) {
    auto keys = db::parseSortOrder(text);
    if (!keys || keys->empty()) continue;
    db::BuiltClause clause = db::buildOrderBy(repairSortColumns(), *keys);
    if (clause.ok) return clause.sql + ", AidRepair.RepCode";
  }
  return "ORDER BY AidRepair.RepCode";
}
}  // namespace

std::vector<RepairRecord> repairsOfAid(jet::Connection& db, std::int64_t cliAidCode, std::string_view sortOrder) {
  std::vector<RepairRecord> out;
  for (jet::Row& r :
       db.query("SELECT AidRepair.* FROM AidRepair WHERE CliAidCode = ? " + repairOrderBy(sortOrder), {cliAidCode})) {
    RepairRecord rec;
    rec.repCode = r["RepCode"].asInteger();
    rec.cliAidCode = r["CliAidCode"].asInteger();
    // A null ManCode is not read as a number, so "no company" stays distinct from a company with
    // code 0.
    if (!r["ManCode"].isNull()) rec.manCode = r["ManCode"].asInteger();
    rec.sentDate = r["RepSentDate"].asText();
    rec.backDate = r["RepBackDate"].asText();
    rec.comment = r["RepComment"].asText();
    // The row is moved away here, so every column has to be read out of it before this line.
    rec.asRead = db::RowAsRead("AidRepair", "RepCode", "", std::move(r));
    out.push_back(std::move(rec));
  }
  return out;
}

// orderBy is joined to the query as it stands, so it must be a complete ORDER BY clause or empty.
// Companies marked deleted are left out.
std::vector<RepairCompany> repairCompanies(jet::Connection& db, const std::string& orderBy) {
  std::vector<RepairCompany> out;
  db.forEach("SELECT Manufacturer.ManCode, Manufacturer.ManName FROM Manufacturer WHERE Manufacturer.ManDel = 0 " +
                 orderBy,
             {}, [&](const jet::Row& row) {
               out.push_back({row.at(0).asInteger(), row.at(1).asText()});
               return true;
             });
  return out;
}

// An aid without repairs opens straight on a new one, since there is no row to show.
RepairBook::RepairBook(jet::Connection& db, std::int64_t cliAidCode) : db_(db), cliAidCode_(cliAidCode) {
  reload(std::nullopt);
  if (rows_.empty()) startAdding();
}

// Null while a new repair is pending, even though currentRow_ still holds a row's index. The
// pointer leads into rows_ and is good only until the next reload.
const RepairRecord* RepairBook::current() const {
  if (newRepairPending_ || currentRow_ < 0 || currentRow_ >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<std::size_t>(currentRow_)];
}

// ManDel is not tested here, unlike in repairCompanies, so an old repair still shows the name of a
// company since marked deleted.
std::string RepairBook::currentCompany() const {
  const RepairRecord* r = current();
  if (!r || !r->manCode) return {};
  return db_.scalar("SELECT ManName FROM Manufacturer WHERE ManCode = ?", {*r->manCode}).asText();
}

// Lands on the first row, or on -1 for an empty list, then moves to the asked repair if the list
// has it. A code that is no longer there leaves the first row current.
void RepairBook::reload(std::optional<std::int64_t> show) {
  rows_ = repairsOfAid(db_, cliAidCode_, shellTables().sortOrderTexts.officeAidRepair);
  ++reads_;
  currentRow_ = rows_.empty() ? -1 : 0;
  if (show) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].repCode == *show) currentRow_ = static_cast<int>(i);
  }
}

void RepairBook::startAdding() {
  mode_ = 1;
  newRepairPending_ = true;
}

// A pending repair counts as unsaved once one field is filled. A stored one is compared with the
// row as it was read, not with the database as it is now.
Unsaved RepairBook::unsaved(const RepairEntry& entry) const {
  if (newRepairPending_) {
    const bool entered =
        !entry.sentDate.empty() || !entry.backDate.empty() || !entry.comment.empty() || entry.company.has_value();
    return entered ? Unsaved::NewRecord : Unsaved::Nothing;
  }
  const RepairRecord* shown = current();
  if (!shown) return Unsaved::Nothing;
  const db::RowAsRead& read = shown->asRead;
  // Null becomes an empty optional, so it equals an entry without a company and choosing or
  // removing one counts as a change.
  const std::optional<std::int64_t> company =
      read["ManCode"].isNull() ? std::nullopt : std::optional<std::int64_t>(read["ManCode"].asInteger());
  const bool changed = dateDiffers(entry.sentDate, read["RepSentDate"]) ||
                       dateDiffers(entry.backDate, read["RepBackDate"]) ||
                       textDiffers(entry.comment, read["RepComment"]) || entry.company != company;
  return changed ? Unsaved::Changes : Unsaved::Nothing;
}

// Works as a toggle: from mode 0 it starts a new repair, otherwise it drops the pending one.
// Cancelling shows the first row, not the one shown before; with an empty list it goes right back
// to adding.
void RepairBook::newOrCancel() {
  if (mode_ == 0) {
    startAdding();
    return;
  }
  mode_ = 0;
  newRepairPending_ = false;
  if (rows_.empty()) startAdding();
  else currentRow_ = 0;
}

// Dates are checked before anything touches the database. True comes back only when the row was
// written; the other ways out return false.
bool RepairBook::save(const RepairEntry& entry) {
  if (!pickedDateAccepted(entry.sentDate, "You should enter 'Aid sent date' in this format: '",
                          "'. The record has not saved!", "TDate1(0)") ||
      !pickedDateAccepted(entry.backDate, "You should enter 'Aid back date' in this format: '",
                          "'. The record has not saved!", "TDate1(1)"))
    return false;
  // Yes only switches to adding and still returns false; the entry is written by the next call to
  // save, which then takes the insert path.
  if (!newRepairPending_ && !current()) {
    if (messageBox("There is no current record!Do You want to create a new record?", BoxButtons::YesNo) ==
        BoxAnswer::Yes)
      startAdding();
    return false;
  }
  try {
    const db::RowAsRead asRead = newRepairPending_ ? db::RowAsRead() : current()->asRead;
    std::int64_t repCode = 0;
    // No repair is written under an aid another workstation has deleted.
    db::StillAsShown alsoShown;
    db::stillAnAid(alsoShown, cliAidCode_);
    const SaveResult result = saveOverRowAsRead(db_, asRead, "repair record", [&] {
      // What the operator left alone goes back exactly as it was read.
      const std::vector<jet::Field> fields = {
          asRead.field("CliAidCode", false, cliAidCode_),
          asRead.field("RepSentDate", dateDiffers(entry.sentDate, asRead["RepSentDate"]), textOrNull(entry.sentDate)),
          asRead.field("RepBackDate", dateDiffers(entry.backDate, asRead["RepBackDate"]), textOrNull(entry.backDate)),
          asRead.field("RepComment", textDiffers(entry.comment, asRead["RepComment"]), textOrNull(entry.comment)),
          asRead.field("ManCode", entry.company != (asRead["ManCode"].isNull()
                                                        ? std::nullopt
                                                        : std::optional<std::int64_t>(asRead["ManCode"].asInteger())),
                       entry.company ? jet::Value(*entry.company) : jet::Value()),
      };
      // The key is kept from either branch, so that the reload after the write can show the repair
      // just saved.
      if (newRepairPending_) {
        repCode = db_.insert("AidRepair", fields);
      } else {
        repCode = asRead.key();
        db_.update("AidRepair", fields, "RepCode", repCode);
      }
      return true;
    }, alsoShown);
    // The list is read afresh around the same repair, but the save still counts as not done.
    if (result == SaveResult::Reload) reload(asRead.key());
    if (result != SaveResult::Written) return false;
    // Cleared only after a successful write: left set, the next Save would insert the repair a
    // second time. After a refusal or an error the pending repair stays pending.
    newRepairPending_ = false;
    mode_ = 0;
    reload(repCode);
    return true;
  } catch (const jet::DbError& e) {
    messageBox("Repair Record Save Error: " + std::to_string(e.number()) + ". " + e.description());
    return false;
  }
}

bool RepairBook::deleteCurrent() {
  if (adding()) {
    messageBox(kRepairAddingMessage);
    return false;
  }
  const RepairRecord* r = current();
  if (!r) {
    messageBox("There is no record to delete.", BoxIcon::Exclamation);
    return false;
  }
  if (messageBox("Do you want to delete the current repair record?", BoxButtons::YesNo, "Attention") !=
      BoxAnswer::Yes)
    return false;
  try {
    // The repair goes only as the window shows it.
    db::StillAsShown shown;
    shown.unchanged("repair record", r->asRead);
    // The code is copied out because reload replaces rows_, after which r points at nothing valid.
    const std::int64_t repCode = r->repCode;
    const db::Acted acted = db::actOnStillAsShown(db_, shown, [&] {
      db_.execute("DELETE FROM AidRepair WHERE RepCode = ?", {repCode});
      return true;
    });
    // A departure means that nothing was deleted here. A removed repair sends the window to the
    // first row; one that was changed stays current with its stored values.
    if (acted.departure) {
      const bool gone = acted.departure->how == db::Departure::How::Removed;
      if (gone) db::tellDeparture(*acted.departure, "there was nothing left to delete");
      else db::tellDeparture(*acted.departure, "it was not deleted", " The window now shows it as it is stored.");
      reload(gone ? std::nullopt : std::optional<std::int64_t>(repCode));
      if (rows_.empty()) startAdding();
      return false;
    }
  } catch (const jet::DbError&) {
    messageBox("An error occured while deleting the record!");
    return false;
  }
  reload(std::nullopt);
  if (rows_.empty()) startAdding();
  return true;
}

// Steps stop at the ends: with three rows last is 2, and "movenext" on row 2 stays there. A key
// other than these four leaves the row as it is.
void RepairBook::move(const std::string& key) {
  if (adding()) {
    messageBox(key == "movenext" ? kRepairAddingNextMessage : kRepairAddingMessage);
    return;
  }
  if (rows_.empty()) return;
  const int last = static_cast<int>(rows_.size()) - 1;
  if (key == "movefirst") currentRow_ = 0;
  else if (key == "movelast") currentRow_ = last;
  else if (key == "movenext") currentRow_ = std::min(currentRow_ + 1, last);
  else if (key == "moveprevious") currentRow_ = std::max(currentRow_ - 1, 0);
}

// False when a new repair is being added or the code is not in the list; in both cases the current
// row does not move.
bool RepairBook::positionOn(std::int64_t repCode) {
  if (adding()) {
    messageBox(kRepairAddingMessage);
    return false;
  }
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].repCode == repCode) {
      currentRow_ = static_cast<int>(i);
      return true;
    }
  return false;
}

}  // namespace orvalis::office
