/*
 * Holds one client's account as the services window shows it: the rows, the selected row, the
 * totals and the client's name. Opening the account reads rows and balance together and notes the
 * state of the tables read; the follow methods compare against such notes and read again only
 * after a change. Adding and editing go out through the openEntry callback, and deleting first
 * checks that the stored row is still the one listed. Commands report database errors in a message
 * box, while the follow methods stay silent and return false.
 */
#include "office/services/ClientServices.h"

#include <exception>

#include "jet/DbError.h"
#include "office/GuardedSave.h"
#include "office/Money.h"
#include "office/services/ServicesStatement.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportSavedNotice.h"

namespace orvalis::office {

ClientServices::ClientServices(std::shared_ptr<jet::Connection> db, ServicesClient client)
    // The client as the opener read it, read again at the first look.
    : db_(std::move(db)), client_(std::move(client)), clientRead_({"Client"}) {}

// Total, balance and colour come from one Balance, so they cannot disagree.
void ClientServices::showTotals(const Balance& b) {
  totalText = centsText(b.chargesCents);
  balanceText = centsText(b.balanceCents());
  balanceColour = b.owes() ? kOwesColour : kInCreditColour;
}

// `kind` is 0 for a charge and anything else for a payment; it is needed because the codes of the
// two tables may coincide. Key 12 with kind 1 selects payment 12, not charge 12. Key 0, or a row
// that has gone, falls back to the first row, and an empty list has no selection.
void ClientServices::showAccount(std::vector<AccountRow> rows, const Balance& balance, std::int64_t key, int kind) {
  rows_ = std::move(rows);
  selected_.reset();
  for (std::size_t i = 0; i < rows_.size() && key != 0; ++i)
    if (rows_[i].key == key && rows_[i].service == (kind == 0)) selected_ = i;
  if (!selected_ && !rows_.empty()) selected_ = 0;
  showTotals(balance);
}

void ClientServices::OpenClientServices(std::int64_t key, int kind) {
  try {
    db::TablesRead read(balanceTables());
    // Noted before the queries, so that a change made while they run is found by the next
    // followAccount. The note is kept only after both queries succeed; an error leaves the former
    // rows and note in place.
    read.reading(*db_);
    auto rows = accountRows(*db_, client_.cliCode);
    showAccount(std::move(rows), clientBalance(*db_, client_.cliCode), key, kind);
    accountRead_ = read;
  } catch (const std::exception& e) {
    messageBox(std::string("OpenClientServices_Error: ") + e.what());
  }
  notify();
}

bool ClientServices::followAccount() {
  try {
    if (!accountRead_.changedSince(*db_)) return false;
    // Key and kind are copied out before showAccount replaces the rows, so the person stays on the
    // same record even if it moved.
    const AccountRow* shown = currentRow();
    const std::int64_t key = shown ? shown->key : 0;
    const int kind = shown && !shown->service ? 1 : 0;
    db::TablesRead read(balanceTables());
    read.reading(*db_);
    auto rows = accountRows(*db_, client_.cliCode);
    showAccount(std::move(rows), clientBalance(*db_, client_.cliCode), key, kind);
    accountRead_ = read;
  } catch (const std::exception&) {
    // The old note stays, so the next call tries again.
    return false;
  }
  notify();
  return true;
}

bool ClientServices::followClient() {
  try {
    if (!clientRead_.changedSince(*db_)) return false;
    db::TablesRead read = clientRead_;
    read.reading(*db_);
    const auto rows = db_->query("SELECT CliNo, CliName, CliLastName, CliBirthDate FROM Client WHERE CliCode = ?",
                                 {jet::Value(client_.cliCode)});
    // A client deleted elsewhere keeps its row: the name stays readable.
    if (!rows.empty()) {
      auto text = [&](int column) { return rows.front().at(column).isNull() ? std::string() : rows.front().at(column).asText(); };
      ServicesClient now{client_.cliCode, text(0), text(1), text(2), text(3)};
      const bool same = now.cliNo == client_.cliNo && now.name == client_.name && now.lastName == client_.lastName &&
                        now.birthDate == client_.birthDate;
      // The note moves on even when this client's fields are the same, as after a change to
      // another client's row. Otherwise each later look would query again for nothing.
      client_ = std::move(now);
      clientRead_ = read;
      if (same) return false;
    } else {
      clientRead_ = read;
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  notify();
  return true;
}

// Reads the balance from the database instead of adding up the listed rows. A result of 0 means
// either a settled account or a failed reading; after a failure the totals keep their former
// texts.
std::int64_t ClientServices::FindClientBalance() {
  try {
    const Balance b = clientBalance(*db_, client_.cliCode);
    showTotals(b);
    notify();
    return b.balanceCents();
  } catch (const std::exception& e) {
    messageBox(std::string("FindClientBalance_Error: ") + e.what());
    return 0;
  }
}

void ClientServices::addService() {
  // Both flags are set alike, true here and false in editService, and before openEntry runs so
  // that the entry finds them ready.
  isNewService = isNewPayment = true;
  if (openEntry) openEntry();
}

void ClientServices::editService() {
  if (rows_.empty()) {
    messageBox("There is no service or payment to edit. ");
    return;
  }
  if (!selected_) {
    messageBox("Please select a service or payment to edit. ");
    return;
  }
  isNewService = isNewPayment = false;
  if (openEntry) openEntry();
}

void ClientServices::deleteCurrent() {
  const AccountRow* row = currentRow();
  if (!row) return;
  // Copied because the erase below ends the row that `row` points to, while the catch block still
  // needs the kind.
  const bool service = row->service;
  const std::string question =
      service ? "Do you really want to delete the selected charge?" : "Do you really want to delete the selected payment?";
  if (messageBox(question, BoxStyle(BoxButtons::YesNo), "Attention") != BoxAnswer::Yes) return;
  setScreenPointer(kPointerHourglass);
  try {
    // The row goes only as the list shows it: another workstation may have
    // changed or deleted it since the list was read.
    db::StillAsShown shown;
    shown.unchanged(service ? "charge" : "payment", row->asRead);
    bool found = true;
    const db::Acted acted = db::actOnStillAsShown(*db_, shown, [&] {
      found = service ? deleteService(*db_, row->key) : deletePayment(*db_, row->key);
      return found;
    });
    // Put back before any message box, so the person does not answer one under an hourglass; the
    // catch block does the same.
    setScreenPointer(kPointerArrow);
    // The row can be gone in two ways: the check finds it removed, or the delete itself matches no
    // row.
    if (!found || (acted.departure && acted.departure->how == db::Departure::How::Removed)) {
      messageBox("Record not found in the database. ");
      return;
    }
    // The row is still stored but differs from the list, so it was kept. The list is read again
    // with the same row selected.
    if (acted.departure) {
      db::tellDeparture(*acted.departure, "it was not deleted", " The list now shows it as it is stored.");
      OpenClientServices(row->key, service ? 0 : 1);
      return;
    }
    // Reached only once the stored row is deleted. The index stays, so the selection passes to the
    // row that followed; after deleting the last of three rows, index 2 exceeds the two left and
    // becomes 1.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*selected_));
    if (rows_.empty()) selected_.reset();
    else if (*selected_ >= rows_.size()) selected_ = rows_.size() - 1;
    FindClientBalance();
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    messageBox(std::string(service ? "deleteService_Error: " : "deletePayment_Error: ") + e.what());
  }
  notify();
}

void ClientServices::printTransactions() {
  if (messageBox("Would you like to print this list? ", BoxStyle(BoxButtons::YesNo)) != BoxAnswer::Yes) return;
  try {
    if (!openPrinter) return;
    auto printer = openPrinter();
    StatementInput in;
    // Rows and totals are taken as the window shows them, without a new reading, so the paper
    // matches the screen.
    for (const auto& r : rows_) in.rows.push_back({r.type, r.date, r.credit, r.charge, r.explanation});
    in.totalCharges = totalText;
    in.balance = balanceText;
    in.client = {client_.cliNo, client_.name + " " + client_.lastName, client_.birthDate};
    PrnServices(*printer, in);
    // A statement saved as a PDF file says where, as the cards do.
    tellWhereReportWent(*printer);
  } catch (const std::exception& e) {
    messageBox(std::string("printTransactions_Error: ") + e.what());
  }
}

// Closes nothing itself; it lets the opener bring its own balance up to date, if it set the
// callback.
void ClientServices::exit() {
  if (refreshOfficeBalance) refreshOfficeBalance();
}

}  // namespace orvalis::office
