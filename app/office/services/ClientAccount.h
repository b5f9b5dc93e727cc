// A client's account in the office database: the service charges
// (`Services`) and payments (`Payments`) as the client services list shows
// them, and the saves and deletes of single rows. Each save and delete is one
// transaction; dates are stored ISO so that rows sort by date, and shown in
// the general date format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/RowAsRead.h"
#include "jet/Connection.h"
#include "office/Money.h"

namespace orvalis::office {

// One row of the list: its five cells and what tells the kinds apart.
struct AccountRow {
  bool service = false;  // the check mark: set on charges, clear on payments
  std::int64_t key = 0;  // SerCode or payCode
  std::string type;      // "Charge: " or "Payment: "
  std::string date;
  std::string credit;
  std::string charge;
  std::string explanation;
  // The stored row as the list read it: a delete goes ahead only while it
  // is still so.
  db::RowAsRead asRead;
};

// Every charge of the client (by date, undated first), then every payment.
std::vector<AccountRow> accountRows(jet::Connection& db, std::int64_t cliCode);

// What the entry window writes for a charge.
struct ServiceRecord {
  std::optional<std::int64_t> serCode;  // none: a new row
  std::int64_t cliCode = 0;
  std::string type;
  std::string isoDate;  // empty: today
  std::optional<std::int64_t> aidCode;  // none: left as it is
  std::int64_t charge = 0;  // ten-thousandths
  std::string comments;
};

// What the entry window writes for a payment.
struct PaymentRecord {
  std::optional<std::int64_t> payCode;  // none: a new row
  std::int64_t cliCode = 0;
  std::string isoDate;  // empty: today
  std::int64_t amount = 0;  // ten-thousandths
  std::string comments;
};

// The code of the row written; nullopt when the stored row has gone (nothing
// is written then). Database errors are thrown with nothing written. A
// stored record's fields that are as `shown` (the record as the window
// opened it) go back as `asRead` holds them; a payment's time of save is
// written only with a change.
std::optional<std::int64_t> saveService(jet::Connection& db, const ServiceRecord& entry,
                                        const ServiceRecord& shown = {}, const db::RowAsRead& asRead = {});
std::optional<std::int64_t> savePayment(jet::Connection& db, const PaymentRecord& entry,
                                        const PaymentRecord& shown = {}, const db::RowAsRead& asRead = {});

// False when the row was no longer there.
bool deleteService(jet::Connection& db, std::int64_t serCode);
bool deletePayment(jet::Connection& db, std::int64_t payCode);

// "Charge: " / "Payment: " as the list and the statement show them.
inline constexpr const char* kChargeType = "Charge: ";
inline constexpr const char* kPaymentType = "Payment: ";

}  // namespace orvalis::office
