// The client services window `CliServicesForm` without its widgets: the
// account list of one client (taken when the window loads, so every fill,
// delete and statement works on that client whatever the Office Manager
// shows meanwhile), its totals and the commands Edit, Delete, Print and Exit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/ChangeCounters.h"
#include "jet/Connection.h"
#include "office/services/ClientAccount.h"
#include "print/Printer.h"

namespace orvalis::office {

struct ServicesClient {
  std::int64_t cliCode = 0;
  std::string cliNo, name, lastName, birthDate;  // birth date as stored; the page header formats it
};

class ClientServices {
 public:
  ClientServices(std::shared_ptr<jet::Connection> db, ServicesClient client);

  // Called when the account changed, so the window shows the model again.
  std::function<void()> changed;
  // The Office Manager's balance box brought up to date on Exit.
  std::function<void()> refreshOfficeBalance;
  // Where the statement goes; a test hands in its recording printer.
  std::function<std::unique_ptr<print::Printer>()> openPrinter;
  // Opens the entry window modally (after the flags are set).
  std::function<void()> openEntry;

  const ServicesClient& client() const { return client_; }
  jet::Connection& db() { return *db_; }
  std::string statusText() const { return "Client: " + client_.name + " " + client_.lastName; }

  const std::vector<AccountRow>& rows() const { return rows_; }
  std::optional<std::size_t> selected() const { return selected_; }
  void select(std::optional<std::size_t> row) { selected_ = row; }
  const AccountRow* currentRow() const { return selected_ ? &rows_.at(*selected_) : nullptr; }

  std::string totalText = "Total Service Charges";
  std::string balanceText = "Account Balance:";
  int balanceColour = 0;

  // The flags with which the entry window opens.
  bool isNewService = false;
  bool isNewPayment = false;

  // Rebuilds list and totals, selecting the row of `kind` (0 charge, 1
  // payment) with `key`; with no such row the first row is current.
  void OpenClientServices(std::int64_t key = 0, int kind = 0);
  // The totals from the database; returns the balance in cents.
  std::int64_t FindClientBalance();
  // A colleague's charge or payment: list and totals are read again when
  // Services or Payments has been written since the list was, the row shown
  // staying current; true when they were. Quiet: a read that fails keeps
  // what is shown and is tried again at the next look.
  bool followAccount();
  // A colleague's change of the client: the name, number and birth date
  // the window shows (its status bar, the statement's client box) are read
  // again when Client has been written since; true when they were.
  bool followClient();
  // Both, as the window's look at the file runs them.
  bool followCommits() {
    const bool account = followAccount();
    return followClient() || account;
  }

  void addService();
  void editService();
  // The current row's kind decides which record goes, after the question.
  void deleteCurrent();
  void printTransactions();
  void exit();

 private:
  void showTotals(const Balance& balance);
  // The account as read, the row of `kind` with `key` selected, else the first.
  void showAccount(std::vector<AccountRow> rows, const Balance& balance, std::int64_t key, int kind);
  void notify() {
    if (changed) changed();
  }

  std::shared_ptr<jet::Connection> db_;
  ServicesClient client_;
  std::vector<AccountRow> rows_;
  std::optional<std::size_t> selected_;
  db::TablesRead accountRead_;  // the account's tables as they were when the list was read
  db::TablesRead clientRead_;   // the client's table as it was when the client was read
};

inline constexpr int kServiceRowColour = 255 + 256 * 128;       // RGB(255, 128, 0)
inline constexpr int kPaymentRowColour = 40 + 256 * 84 + 65536 * 166;
inline constexpr int kOwesColour = 255;                          // RGB(255, 0, 0)
inline constexpr int kInCreditColour = 19 + 256 * 68 + 65536 * 196;

}  // namespace orvalis::office
